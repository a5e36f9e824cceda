// The offline switch when the main database stops answering mid-sale.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "../chit/chit_fixture.h"
#include "core/application.h"
#include "freezing_proxy.h"
#include "platform/dialogs.h"
#include "sync/go_offline.h"

using chittest::ChitFixture;

// Shortened limits are global, so this fixture puts them back after each test; a leaked 300 ms
// probe limit would follow into later tests. before_ is filled while the object is built, ahead of
// SetUp, so it holds the limits from before the test touched them.
class FrozenMain : public ChitFixture {
 protected:
  void TearDown() override {
    orv::db::SetServerLimits(before_);
    SetProbeLimitMs(kProbeLimitMs, kProbeGraceMs);
    ChitFixture::TearDown();
  }
  orv::db::ServerLimits before_ = orv::db::GetServerLimits();
};

TEST_P(FrozenMain, AServerThatStopsAnsweringSwitchesOfflineWithinTheLimit) {
  SetProbeLimitMs(300, 300);  // other statements keep their long limit: the probe's alone is short
  orvtest::FreezingProxy proxy(mainText_);
  gsSetPosDB = posText_;
  gsSetMainDB = proxy.Text();
  goDbMain.Open(proxy.Text());
  giOnLine = 1;
  orv::dialogs::Script script;
  GoOffline();  // answering: nothing happens
  EXPECT_EQ(giOnLine, 1);
  EXPECT_TRUE(script.Log().isEmpty());

  // Frozen only after one answered call, so the switch below can come from the silence alone and
  // not from a connection that never worked.
  proxy.Freeze();
  QElapsedTimer t;
  t.start();
  GoOffline();
  // The probe may take about 300 + 300 ms; the rest of the 3 s is slack for a slow machine.
  EXPECT_LT(t.elapsed(), 3000);
  EXPECT_EQ(script.Texts(), QStringList{"오프라인으로 전환합니다 !"});
  EXPECT_EQ(giOnLine, 2);
  // Offline, the main connection is not left closed: it works on the POS session, so code that
  // uses goDbMain carries on there.
  EXPECT_TRUE(goDbMain.SharesSessionWith(goDbPos));
}

TEST_P(FrozenMain, APointServerThatStopsAnsweringGoesOfflineWithinTheLimit) {
  SetProbeLimitMs(300, 300);
  orvtest::FreezingProxy proxy(orvtest::NewPgDatabase());
  goDbTs.Open(proxy.Text());
  giCstTsMode = 2;
  orv::dialogs::Script script;
  GoTsOffline();
  EXPECT_EQ(giCstTsMode, 2);
  EXPECT_TRUE(script.Log().isEmpty());

  proxy.Freeze();
  QElapsedTimer t;
  t.start();
  GoTsOffline();
  EXPECT_LT(t.elapsed(), 3000);
  EXPECT_EQ(script.Texts(), QStringList{"통합고객 오프라인으로 전환합니다 !"});
  // The point server has its own switch: 2 while it answers, 1 once it is given up.
  EXPECT_EQ(giCstTsMode, 1);
  goDbTs.Close();
}

// At the program's own limits (a bench measures the 4 s): the probe's short wait ends it,
// well before the wait every other statement gets.
TEST_P(FrozenMain, AtTheProgramsOwnLimitsTheProbeCutsTheWaitShort) {
  const orv::db::ServerLimits limits = orv::db::GetServerLimits();
  orvtest::FreezingProxy proxy(mainText_);
  gsSetPosDB = posText_;
  gsSetMainDB = proxy.Text();
  goDbMain.Open(proxy.Text());
  giOnLine = 1;
  orvtest::FreezingProxy pointServer(orvtest::NewPgDatabase());
  goDbTs.Open(pointServer.Text());
  giCstTsMode = 2;
  orv::dialogs::Script script;
  proxy.Freeze();
  pointServer.Freeze();
  // Each probe gets its own timer, so a slow first one can't use up the second one's allowance.
  // The order here is also the order of the texts expected below.
  for (auto probe : {&GoOffline, &GoTsOffline}) {
    QElapsedTimer t;
    t.start();
    probe();
    EXPECT_LT(t.elapsed(), limits.statementMs + limits.graceMs);
  }
  EXPECT_EQ(script.Texts(), (QStringList{"오프라인으로 전환합니다 !", "통합고객 오프라인으로 전환합니다 !"}));
  EXPECT_EQ(giOnLine, 2);
  EXPECT_EQ(giCstTsMode, 1);
  goDbTs.Close();
}

using Probe = ChitFixture;

TEST_P(Probe, CountsComCodeAndSpoilsNoOpenTransaction) {
  goDbMain.Execute("Delete From ComCode");
  EXPECT_EQ(ProbeMainDb(), orv::Currency::Won(0)) << "an empty table answers";
  {
    orv::db::Transaction tx(goDbMain);
    goDbMain.Execute("Insert Into ComCode(ComNo, ComName) Values(1, 'x')");
    EXPECT_EQ(ProbeMainDb(), orv::Currency::Won(1));
    // The probe's statement must now fail inside the open transaction. PostgreSQL refuses further
    // work after a failed statement unless it is rolled back to a savepoint, so the Create Table
    // below shows that the probe contained its own failure.
    goDbMain.Execute("Drop Table ComCode");
    EXPECT_EQ(ProbeMainDb(), orv::Currency::Won(-1));
    goDbMain.Execute("Create Table KeptRow (a int)");  // the transaction still takes work
    tx.Commit();
  }
  EXPECT_TRUE(goDbMain.TableExists("KeptRow"));
  EXPECT_EQ(goDbMain.StatementLimit(), 0) << "the session's own limit is back";
}

TEST_P(Probe, WithoutThePosDatabaseTheProgramEnds) {
  goDbMain.Close();  // the main database is gone
  // SQLite creates a missing file but not a missing folder, so this open is sure to fail.
  gsSetPosDB = "driver={SQLite};database=/nonexistent/folder/pos.db";
  giOnLine = 1;
  int endedWith = -1;
  const auto before = orv::SetEndProgramHook([&](int code) { endedWith = code; });
  orv::dialogs::Script script;
  EXPECT_THROW(GoOffline(), orv::ProgramEnding);
  // Put back before the ASSERT below, which would leave the test early with a hook pointing at a
  // dead local.
  orv::SetEndProgramHook(before);
  EXPECT_EQ(endedWith, 1);
  ASSERT_EQ(script.Log().size(), 2);
  EXPECT_EQ(script.Log()[1].title, QStringLiteral("DB연결실패"));
  EXPECT_EQ(giOnLine, 1) << "nothing switched";
}

INSTANTIATE_TEST_SUITE_P(Setups, Probe,
                         ::testing::Values(chittest::Setup{orv::db::Engine::SQLite, true},
                                           chittest::Setup{orv::db::Engine::PostgreSQL, true}),
                         chittest::SetupName);

// PostgreSQL only: SQLite runs inside the process and has no server connection to freeze.
INSTANTIATE_TEST_SUITE_P(Setups, FrozenMain,
                         ::testing::Values(chittest::Setup{orv::db::Engine::PostgreSQL, true}),
                         chittest::SetupName);
