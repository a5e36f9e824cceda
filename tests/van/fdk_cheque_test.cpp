// The cheque inquiry through the First Data agent program (the simulator): one "CHK"
// transaction whose answer is shown in a box and kept nowhere.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "core/card_ret.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "platform/dialogs.h"
#include "card_dialog_fixture.h"
#include "van/card_agent.h"
#include "van/frmCardChk.h"
#include "van/supyo_query.h"
#include "van/van_wait.h"

namespace dlg = orv::dialogs;

namespace {

// Checks the inquiry by the calls the agent receives and the box the user sees. QuerySupyoFdk
// needs no form, so the tests call it directly.
class FdkCheque : public vantest::FdkDialogTest {
 protected:
  void SetUp() override {
    FdkDialogTest::SetUp();
    orv::van::Timeouts() = {10000, 30000, 30000, 30000, 0};  // generous under load: no case here waits for silence
  }
  // The journal's calls by name, the INIT with its command.
  QStringList Calls() {
    QStringList out;
    for (const QString &l : child_->Journal()) {
      // A line without a blank is kept whole, since left() returns the full string for the -1 that
      // indexOf() gives. For INIT the second field is added, giving "INIT CHK".
      const QString verb = l.left(l.indexOf(' '));
      out << (verb == QLatin1String("INIT") ? verb + " " + l.section(QStringLiteral(" | "), 1, 1) : verb);
    }
    return out;
  }
};

TEST_F(FdkCheque, AGoodChequeIsShownAndNothingIsKept) {
  Start();
  // Leftovers of an earlier card approval. The inquiry goes through the same agent, and the
  // message and approval number must still be there afterwards.
  gsFdkResCode = "0000";
  gsFdkResMsg1 = QStringLiteral("이전 승인");
  gtCardRet.CmitNo = "30000001";
  dlg::Script s;
  QuerySupyoFdk();
  ASSERT_EQ(s.Texts(), QStringList{QStringLiteral("정상수표 / 조회응답성공")});
  EXPECT_EQ(s.Log()[0].title, QStringLiteral("수표조회"));
  EXPECT_EQ(Calls(), (QStringList{"STATUS", "MKTRANID", "INIT CHK", "EXECUTE", "OUTPUT", "OUTPUT",
                                  "OUTPUT", "OUTPUT", "OUTPUT", "TERM"}));
  EXPECT_EQ(gsFdkResMsg1, QStringLiteral("이전 승인"));
  EXPECT_EQ(gtCardRet.CmitNo, "30000001");
  EXPECT_TRUE(LogTexts().isEmpty());
}

// The call lists show how far each inquiry gets. A refused cheque is still read in full with five
// OUTPUT calls, a failed Execute reads one, and a failed Status reads none, but all three end with
// TERM. Without an agent nothing is journalled, and the box names the Status call.
TEST_F(FdkCheque, RefusalsAndFailedStepsAreTold) {
  const struct {
    const char *name, *scenario;
    bool start;
    QStringList calls;
    const char *detail;
  } cases[] = {
      {"refused cheque", "code=7001\n", true,
       {"STATUS", "MKTRANID", "INIT CHK", "EXECUTE", "OUTPUT", "OUTPUT", "OUTPUT", "OUTPUT", "OUTPUT", "TERM"},
       "사고수표 / ErrCode [ 7001 ]"},
      {"failed execute", "execute=-5 msg=단말기 오류\n", true,
       {"STATUS", "MKTRANID", "INIT CHK", "EXECUTE", "OUTPUT", "TERM"},
       "FDK_WIN4POS_Execute()"},
      {"failed status", "status=-3\n", true, {"STATUS", "TERM"}, "FDK_WIN4POS_Status()"},
      {"no agent", "", false, {}, "FDK_WIN4POS_Status()"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    // The old simulator files are released before UseChildSim() makes new ones, otherwise Calls()
    // would also return the calls of earlier cases.
    child_.reset();  // a fresh journal
    UseChildSim();
    Scenario(QString::fromUtf8(c.scenario));
    if (c.start) {
      Start();
    } else {
      // Makes sure that no agent is left for the case that needs none.
      orv::van::CurrentCardAgent().Destroy();
    }
    dlg::Script s;
    QuerySupyoFdk();
    ASSERT_EQ(s.Log().size(), 1);
    EXPECT_EQ(s.Log()[0].title, QStringLiteral("수표조회실패"));
    EXPECT_TRUE(s.Log()[0].text.startsWith(QStringLiteral("* 수표조회가 정상처리 되지 않았습니다 !\r\n")));
    EXPECT_TRUE(s.Log()[0].text.contains(QString::fromUtf8(c.detail))) << s.Log()[0].text.toStdString();
    EXPECT_EQ(Calls(), c.calls);
    orv::van::CurrentCardAgent().Destroy();
  }
}

}  // namespace
