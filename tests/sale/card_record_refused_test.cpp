// An approval heard while the data folder refuses its record: the POS database keeps it, and
// after a kill the start names it with its number and card and cancels it at the network once.
#include <gtest/gtest.h>

#include "card_sale_fixture.h"
#include "checkout/checkout_globals.h"
#include "chit/card_money.h"

namespace saletest {
namespace {

namespace cm = orv::chit;

// The KICC agent answering as a scenario says; online and offline.
class CardRecordRefusedTest : public CardSaleTest, public ::testing::WithParamInterface<bool> {
 protected:
  void TearDown() override {
    cm::SetRemovalHook({});
    FreeKeptFolder();
    CardSaleTest::TearDown();
  }
  void Start(const QString &scenario) { StartOnAgent(scenario, GetParam(), 3000); }
  // A start after Crash(): the agent and what it remembers stay.
  void Restart(bool callerScript = true) { RestartOnAgent(GetParam(), 3000, callerScript); }
  // F3 charges 900 (40000001) while the folder turns unwritable with the request in it: the
  // approval is kept in the POS database, the sale not saved; the till killed, the folder
  // mended, its request back in it.
  void LeaveAnApprovalTheFolderRefused() {
    ASSERT_NO_FATAL_FAILURE(Start("delay=800\n"));
    Ring();
    // The folder turned unwritable while the agent holds the reply: the request is in it.
    bool blocked = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
      if (blocked) return;
      for (const QByteArray &b : KeptNow())
        if (b.contains("\"request\"")) {
          BlockKeptFolder();
          blocked = true;
          return;
        }
    });
    watch.start(20);
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      PayByF3(s);
      watch.stop();
      ASSERT_TRUE(blocked);
      // The approval is kept: no box says it was not; the save is refused as its stamp is.
      for (const QString &text : s.Texts())
        EXPECT_FALSE(text.contains(QStringLiteral("보관하지 못했습니다"))) << text.toStdString();
    }
    ASSERT_EQ(Requests("D1").size(), 1);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='40000001'")), 0);
    EXPECT_EQ(Rows(QStringLiteral("OrvCardMoney")), 1);
    Crash();
    ASSERT_NO_FATAL_FAILURE(FreeKeptFolder());
    ASSERT_EQ(KeptFiles(), 1);
  }
  // The start's form: the approval chosen and F2 ("신용카드 취소").
  void CancelAtTheStart(dialogs::Script &s) {
    s.OnForm("frmKeptCard", [](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      EXPECT_TRUE(f.ChooseRecord("40000001") && f.cmdCancel->isEnabled()) << "its cancellation offered";
      Press(&f, Qt::Key_F2);
      if (f.isVisible()) Press(&f, Qt::Key_Return);
    });
    CancelByF2(s);
  }
};

TEST_P(CardRecordRefusedTest, AnApprovalTheFolderRefusedIsNamedWithItsNumberAndCardAndCancelledOnce) {
  ASSERT_NO_FATAL_FAILURE(LeaveAnApprovalTheFolderRefused());
  {
    dialogs::Script s;
    QString named;
    s.OnForm("frmKeptCard", [&](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      named = f.Text();
      // What the start holds: the approval, carried, with its number and card, never the request.
      ASSERT_EQ(cm::CardMoney().size(), 1);
      const cm::CardMoneyRec r = cm::CardMoney()[0];
      EXPECT_EQ(r.kind, cm::CardMoneyKind::Approval);
      EXPECT_EQ(r.state, cm::CardMoneyState::Kept);
      EXPECT_EQ(r.card.CmitNo.trimmed(), "40000001");
      EXPECT_FALSE(r.card.CardNo.trimmed().isEmpty());
      EXPECT_FALSE(r.ofTheScreen);
      EXPECT_TRUE(named.contains(QStringLiteral("카드승인번호 : 40000001")) &&
                  named.contains(QStringLiteral("카드번호 : ") + r.card.CardNo.trimmed()) &&
                  !named.contains(QStringLiteral("요청시각")))
          << named.toStdString();
      EXPECT_TRUE(f.ChooseRecord("40000001") && f.cmdCancel->isEnabled()) << "its cancellation offered";
      Press(&f, Qt::Key_F2);
      if (f.isVisible()) Press(&f, Qt::Key_Return);
    });
    CancelByF2(s);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_FALSE(named.isEmpty()) << "the start named it";
    EXPECT_TRUE(s.Texts().join(" ").contains(QStringLiteral("카드승인이 취소되었습니다")))
        << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(Requests("D4").size(), 1) << "cancelled at the network once";
  EXPECT_EQ(Requests("D1").size(), 1);
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_EQ(Rows(QStringLiteral("OrvCardMoney")), 0);
  EXPECT_TRUE(cm::CardMoney().isEmpty());

  Crash();
  dialogs::Script s;
  ASSERT_NO_FATAL_FAILURE(Restart());
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(Requests("D4").size(), 1);
}

// A cancelled approval whose file the folder will not unlink (a folder stands in its place,
// then the file as the refused unlink left it): the POS database says it ended, the box says
// only that it was cancelled, and the next start drops the file without a word or a second
// cancellation.
TEST_P(CardRecordRefusedTest, ACancelledApprovalWhoseFileStaysIsEndedForGood) {
  ASSERT_NO_FATAL_FAILURE(Start("ok\n"));
  Ring();
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  ASSERT_EQ(SaleApprovalNo(), "40000001");
  const QMap<QString, QByteArray> kept = KeptNow();
  ASSERT_EQ(kept.size(), 1);
  const QString file = QDir(KeptFolder()).filePath(kept.firstKey());
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QDir().mkpath(file));
  {
    dialogs::Script s;
    s.Yes();
    CancelByF2(s);
    Press(main_, Qt::Key_F10);
    ASSERT_EQ(s.Texts().size(), 2) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[1].contains(QStringLiteral("카드승인이 취소되었습니다")) &&
                !s.Texts()[1].contains(QStringLiteral("지우지 못했습니다")))
        << s.Texts()[1].toStdString();
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  EXPECT_FALSE(orv::checkout::HasKeptApproval());
  ASSERT_TRUE(QDir(file).removeRecursively());
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(kept));

  Crash();
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_TRUE(cm::CardMoney().isEmpty());
  EXPECT_EQ(KeptFiles(), 0) << "the start drops it";
  EXPECT_EQ(Rows(QStringLiteral("OrvCardMoney")), 0);
  EXPECT_EQ(Requests("D4").size(), 1);
}

// The approval in both places cancelled from the start's form, the till killed in the middle
// of its removal (the ended mark written, the row not yet gone): the next start names
// nothing, offers nothing to a sale or to F2, and drops both copies.
TEST_P(CardRecordRefusedTest, ACancelledApprovalKeptInBothPlacesStaysEndedAfterAKillInItsRemoval) {
  ASSERT_NO_FATAL_FAILURE(LeaveAnApprovalTheFolderRefused());
  QString reached;
  cm::SetRemovalHook([&](const char *step) {
    reached += step;
    return true;  // the run ends at the first step: no later step is taken
  });
  {
    dialogs::Script s;
    CancelAtTheStart(s);
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_TRUE(s.Texts().join(" ").contains(QStringLiteral("카드승인이 취소되었습니다")))
        << s.Texts().join(" | ").toStdString();
  }
  cm::SetRemovalHook({});
  EXPECT_TRUE(reached.startsWith("marked")) << "its removal was of both places";
  ASSERT_EQ(Requests("D4").size(), 1);
  EXPECT_EQ(KeptFiles() + Rows(QStringLiteral("OrvCardMoney")), 2) << "the ended mark and the live row";

  Crash();
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_TRUE(cm::CardMoney().isEmpty()) << "nothing to offer a sale or F2";
  EXPECT_TRUE(orv::checkout::ChargesInDoubt(cm::CardPlace::Sale).isEmpty());
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_EQ(Rows(QStringLiteral("OrvCardMoney")), 0);
  EXPECT_EQ(Requests("D4").size(), 1);
  EXPECT_EQ(Requests("D1").size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, CardRecordRefusedTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Offline" : "Online"; });

}  // namespace
}  // namespace saletest
