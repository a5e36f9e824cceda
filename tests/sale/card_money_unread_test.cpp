// Card money that cannot be read now is not damaged money: the start's form names the file
// or the table it could not read, and the money comes back once it can be read, never twice;
// a row whose amount no approval can have is named as damaged, never offered.
#include <gtest/gtest.h>

#include "card_sale_fixture.h"
#include "checkout/checkout_globals.h"
#include "chit/card_money.h"

namespace saletest {
namespace {

namespace cm = orv::chit;

// The KICC simulator's sale screen, online and offline.
class CardMoneyUnreadTest : public CardSaleTest, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    FreeKeptFolder();
    CardSaleTest::TearDown();
  }
  void Start(bool callerScript = false) { StartSale(GetParam(), callerScript); }
  // F3 charges 900, the save fails: the approval kept, and with the folder refusing a second
  // write, in the POS database's table too. Its number.
  QString KeepInBothPlaces() {
    EXPECT_NO_FATAL_FAILURE(Start());
    Ring();
    {
      dialogs::Script s;
      ChargeAndFail(s);
    }
    const QString approval = SaleApprovalNo();
    EXPECT_FALSE(approval.isEmpty());
    EXPECT_EQ(cm::CardMoney().size(), 1);
    if (cm::CardMoney().size() != 1) return approval;
    cm::CardMoneyRec again = cm::CardMoney()[0];
    EXPECT_NO_FATAL_FAILURE(BlockKeptFolder());
    EXPECT_EQ(cm::WriteCardMoney(again), "");
    EXPECT_NO_FATAL_FAILURE(FreeKeptFolder());
    EXPECT_EQ(KeptFiles(), 1);
    EXPECT_EQ(Rows(QStringLiteral("OrvCardMoney")), 1);
    return approval;
  }
};

// A file that cannot be opened now (a folder stands in its place) is named as unreadable and
// left where it is, never set aside; put back, the next start offers the approval and the
// sale rung again books it once, with no second charge.
TEST_P(CardMoneyUnreadTest, AnApprovalWhoseFileCannotBeReadNowIsNamedThenBookedOnce) {
  ASSERT_NO_FATAL_FAILURE(Start());
  Ring();
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  const QString approval = SaleApprovalNo();
  ASSERT_FALSE(approval.isEmpty());
  const QMap<QString, QByteArray> kept = KeptNow();
  ASSERT_EQ(kept.size(), 1);
  const QString file = QDir(KeptFolder()).filePath(kept.firstKey());
  Crash();
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QDir().mkpath(file));
  QString named;
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { Start(true); },
                                          {kept.firstKey(), QStringLiteral("읽을 수 없습니다")}, &named));
  EXPECT_FALSE(named.contains(approval)) << "nothing read, nothing offered";
  EXPECT_TRUE(QFileInfo(file).isDir()) << "left where it is";
  EXPECT_TRUE(QDir(KeptFolder()).entryList({"*.damaged-*"}, QDir::AllEntries).isEmpty()) << "never set aside";

  ASSERT_TRUE(QDir(file).removeRecursively());
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(kept));
  Crash();
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { Start(true); }, {approval}, &named));
  EXPECT_FALSE(named.contains(QStringLiteral("읽을 수 없습니다"))) << named.toStdString();
  Ring();
  ASSERT_NO_FATAL_FAILURE(PayWithTheCarried(approval));
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_EQ(Requests("D1").size(), 1) << "no second charge";
  EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='%1'").arg(approval)), 1);
  EXPECT_EQ(KeptFiles(), 0);
}

// A start that cannot read the table says so and offers the folder's copy; cancelled there,
// the approval goes from the table too (by its id), so the next start offers nothing and the
// network is asked to cancel once.
TEST_P(CardMoneyUnreadTest, AStartThatCannotReadTheTableSaysSoAndACancellationLeavesNoRowBehind) {
  const QString approval = KeepInBothPlaces();
  ASSERT_FALSE(approval.isEmpty());
  goDbPos.Execute("Alter Table OrvCardMoney Rename Column CmyGum To CmyGumGone");
  Crash();
  {
    dialogs::Script s;
    QStringList shown;
    AnswerKeptForm(s, &shown, {approval});
    CancelByF2(s);
    ASSERT_NO_FATAL_FAILURE(RestartOnAgent(GetParam(), 10000));  // the agent's address from the start on
    ASSERT_EQ(shown.size(), 1);
    for (const QString &part : {approval, QStringLiteral("OrvCardMoney"), QStringLiteral("읽을 수 없습니다")})
      EXPECT_TRUE(shown[0].contains(part)) << part.toStdString() << "\n" << shown[0].toStdString();
    EXPECT_TRUE(s.Texts().join(" ").contains(QStringLiteral("카드승인이 취소되었습니다")))
        << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  goDbPos.Execute("Alter Table OrvCardMoney Rename Column CmyGumGone To CmyGum");
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_EQ(Rows(QStringLiteral("OrvCardMoney")), 0) << "the row went by its id";

  Crash();
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(Start(true));
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_TRUE(cm::CardMoney().isEmpty()) << "nothing comes back as live money";
  EXPECT_EQ(Requests("D4").size(), 1);
}

// The start makes the table, so a table missing later was taken away and may come back with
// its rows: the closing names it as unread (not as empty) and offers the folder's copy;
// cancelled there, the row is asked for by its id, and once the table is back the next start
// offers nothing and the network is asked to cancel once.
TEST_P(CardMoneyUnreadTest, ATableTakenAwayIsUnreadAndItsRowEndsOnceItIsBack) {
  const QString approval = KeepInBothPlaces();
  ASSERT_FALSE(approval.isEmpty());
  goDbPos.Execute("Alter Table OrvCardMoney Rename To OrvCardMoneyAway");
  {
    dialogs::Script s;
    QStringList shown;
    AnswerKeptForm(s, &shown, {approval});
    CancelByF2(s);
    CloseTheDay(s);
    ASSERT_EQ(shown.size(), 1);
    for (const QString &part : {approval, QStringLiteral("OrvCardMoney"), QStringLiteral("읽을 수 없습니다")})
      EXPECT_TRUE(shown[0].contains(part)) << part.toStdString() << "\n" << shown[0].toStdString();
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  goDbPos.Execute("Alter Table OrvCardMoneyAway Rename To OrvCardMoney");
  Crash();
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(Start(true));
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_TRUE(cm::CardMoney().isEmpty()) << "nothing comes back as live money";
  EXPECT_EQ(Rows(QStringLiteral("OrvCardMoney")), 0);
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_EQ(Requests("D4").size(), 1);
}

// A start that finds the table away makes it anew and offers the folder's copy; cancelled there,
// the folder keeps the mark that it ended through the next start, which reads the table made
// anew, so that the old table brought back offers nothing and the network is asked to cancel once.
TEST_P(CardMoneyUnreadTest, AnApprovalCancelledAtAStartWithoutTheTableStaysCancelledWhenItComesBack) {
  const QString approval = KeepInBothPlaces();
  ASSERT_FALSE(approval.isEmpty());
  goDbPos.Execute("Alter Table OrvCardMoney Rename To OrvCardMoneyAway");
  Crash();
  {
    dialogs::Script s;
    QStringList shown;
    AnswerKeptForm(s, &shown, {approval});
    CancelByF2(s);
    ASSERT_NO_FATAL_FAILURE(RestartOnAgent(GetParam(), 10000));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(s.Texts().join(" ").contains(QStringLiteral("카드승인이 취소되었습니다")))
        << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  Crash();
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(Start(true));
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  goDbPos.Execute("Drop Table OrvCardMoney");
  goDbPos.Execute("Alter Table OrvCardMoneyAway Rename To OrvCardMoney");
  Crash();
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(Start(true));
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_TRUE(cm::CardMoney().isEmpty()) << "nothing comes back as live money";
  EXPECT_EQ(Rows(QStringLiteral("OrvCardMoney")), 0);
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_EQ(Requests("D4").size(), 1);
}

// A row whose amount is the engine's number but none an approval can have is named as damaged
// at the start and never offered: the sale rung again is charged anew.
TEST_P(CardMoneyUnreadTest, ARowWithAnAmountNoApprovalHasIsNamedAsDamaged) {
  const QString approval = KeepInBothPlaces();
  ASSERT_FALSE(approval.isEmpty());
  for (const QString &file : QDir(KeptFolder()).entryList({"*.json"}, QDir::Files))
    ASSERT_TRUE(QFile::remove(QDir(KeptFolder()).filePath(file)));  // the table's alone
  for (const char *amount : {"900.5", "-900"}) {
    SCOPED_TRACE(amount);
    goDbPos.Execute(QStringLiteral("Update OrvCardMoney Set CmyGum=") + amount);
    Crash();
    QString named;
    ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { Start(true); },
                                            {QStringLiteral("POS 데이터베이스 OrvCardMoney")}, &named));
    EXPECT_FALSE(named.contains(QStringLiteral("카드승인번호 : ") + approval)) << named.toStdString();
    EXPECT_TRUE(cm::CardMoney().isEmpty());
  }
  Crash();
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { Start(true); }, {QStringLiteral("POS 데이터베이스 OrvCardMoney")}));
  Ring();
  {
    dialogs::Script s;
    PayByF3(s);
    EXPECT_FALSE(s.Texts().join(" ").contains(approval)) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_EQ(Requests("D1").size(), 2) << "charged anew";
  EXPECT_EQ(Rows(QStringLiteral("OrvCardMoney")), 1) << "the damaged row stays named";
}

INSTANTIATE_TEST_SUITE_P(Modes, CardMoneyUnreadTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Offline" : "Online"; });

}  // namespace
}  // namespace saletest
