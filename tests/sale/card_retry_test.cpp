// A card sale whose save fails after the card was charged, as the cashier meets it: the sale
// stays on the sale screen, Enter on the empty code cell opens the payment screen again, and
// whichever key saves books the approval once, as card, without charging the card again.
// The approval is never lost: a sale that would come back later (held, a delivery chit) is
// refused while it holds one, a sale given up offers its cancellation with the card network,
// and a crash leaves it on disk for the next start. The failure itself reaches the cashier in
// words, and the day's log keeps the error.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <sqlite3.h>

#include "../van/sim_process.h"
#include "checkout/checkout_globals.h"
#include "checkout/frmCash.h"
#include "checkout/frmKeptCard.h"
#include "checkout/frmPrintOnOff.h"
#include "checkout/kept_approval.h"
#include "chit/card_money.h"
#include "chit/pair_commit.h"
#include "core/daily_log.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "platform/codepage.h"
#include "platform/db.h"
#include "platform/grid.h"
#include "card_sale_fixture.h"
#include "sale_screen_fixture.h"
#include "startup/demo_shop.h"
#include "van/frmCardChk.h"
#include "van/frmCardOK.h"
#include "van/card_log.h"
#include "van/frmDisCard.h"
#include "van/issuer_codes.h"
#include "van/van_wait.h"

using saletest::CardSaleTest;
using saletest::SaleScreenTest;
namespace dialogs = orv::dialogs;
namespace kept = orv::checkout;

namespace {

enum class Retry { Save, CashKeyThenSave, CardKey, ByHandKey, EnterEnter };

// Online, and offline with the sale on the POS database alone.
class CardRetryTest : public CardSaleTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    CardSaleTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(Start());
  }
  void Start(bool callerScript = false) { StartSale(GetParam(), callerScript); }
};

TEST_P(CardRetryTest, EveryRoadBackBooksTheFirstApprovalOnceAsCard) {
  const struct {
    Retry road;
    const char *name;
  } roads[] = {{Retry::Save, "기 록"},
               {Retry::CashKeyThenSave, "F2, then 기 록"},
               {Retry::CardKey, "F3"},
               {Retry::ByHandKey, "PgUp"},
               {Retry::EnterEnter, "Enter, Enter"}};
  int charges = 0;
  const int before = Chits();  // the demo's own
  for (const auto &r : roads) {
    SCOPED_TRACE(r.name);
    Ring();
    {
      dialogs::Script s;
      ChargeAndFail(s);
      ++charges;
      ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
      // The failure's box names the approval taken.
      EXPECT_TRUE(s.Texts()[0].contains(QString::number(40000000 + charges)))
          << s.Texts()[0].toStdString();
    }
    ASSERT_EQ(agent_->Journal().size(), charges);
    const QString approval = QString::number(40000000 + charges);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(Chits() - before, charges - 1);

    dialogs::Script s;
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCardChk", [](QWidget &w) {
      ADD_FAILURE() << "the card form opened again";
      static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmCardOK", [](QWidget &w) {
      ADD_FAILURE() << "the record-by-hand form opened";
      static_cast<QDialog &>(w).reject();
    });
    QString cardBox;
    s.OnForm("frmCash", [&](QWidget &w) {
      auto &f = static_cast<frmCash &>(w);
      QApplication::processEvents();
      cardBox = f.txtCard->text();
      switch (r.road) {
        case Retry::Save:
          QTest::mouseClick(f.cmdSave, Qt::LeftButton);
          break;
        case Retry::CashKeyThenSave:
          Press(&w, Qt::Key_F2);
          QTest::mouseClick(f.cmdSave, Qt::LeftButton);
          break;
        case Retry::CardKey:
          Press(&w, Qt::Key_F3);
          break;
        case Retry::ByHandKey:
          Press(&w, Qt::Key_PageUp);
          break;
        case Retry::EnterEnter:
          Press(&w, Qt::Key_F2);
          Press(&w, Qt::Key_Return);
          if (f.isVisible()) Press(&w, Qt::Key_Return);
          break;
      }
      QApplication::processEvents();
      if (f.isVisible()) {
        ADD_FAILURE() << "the payment screen stayed open";
        static_cast<QDialog &>(w).reject();
      }
    });
    Press(main_, Qt::Key_Return);  // the empty code cell, after the failure
    EXPECT_EQ(cardBox, "900") << "the approval stands in the card box";
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(agent_->Journal().size(), charges) << "no second charge";
    EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='%1' And PctCard=900 And PctMoney=0").arg(approval)), 1);
    EXPECT_EQ(Chits() - before, charges);
  }
}

// A sale that would come back later to be paid (held with PgDn, saved as a delivery chit
// with 4444) is refused while it holds its approval; paid, it books the approval once.
// Cancelled from the refusal's box, the approval is gone and the sale is held unpaid; a
// cancellation the agent declines keeps both the approval and the sale.
TEST_P(CardRetryTest, AHoldOrADeliveryChitIsRefusedWhileTheSaleHoldsItsApproval) {
  const struct {
    const char *name;
    const char *code;  // typed into the empty code cell before the key
    Qt::Key key;
    const char *table;
    const char *says;
  } roads[] = {{"PgDn", "", Qt::Key_PageDown, "WatChitT", "보류할"},
               {"4444", "4444", Qt::Key_Return, "BdlChit", "배달전표로 저장할"}};
  int charges = 0;
  for (const auto &r : roads) {
    SCOPED_TRACE(r.name);
    Ring();
    {
      dialogs::Script s;
      ChargeAndFail(s);
    }
    ASSERT_EQ(Requests("D1").size(), ++charges);
    const QString approval = SaleApprovalNo();
    ASSERT_FALSE(approval.isEmpty());
    const int before = Rows(r.table);
    {
      dialogs::Script s;
      s.No();
      Type(QString::fromLatin1(r.code));
      Press(main_, r.key);
      ASSERT_EQ(s.Texts().size(), 1);
      EXPECT_TRUE(s.Texts()[0].contains(approval) &&
                  s.Texts()[0].contains(QString::fromUtf8(r.says)))
          << s.Texts()[0].toStdString();
    }
    EXPECT_EQ(Rows(r.table), before);
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColGdsKey).trimmed().isEmpty(), false)
        << "the sale stays";
    ASSERT_EQ(main_->vaSpread1->CellValue(2, ColCode), "") << "the code typed is taken off";
    {
      dialogs::Script s;
      PayByF3(s);
    }
    EXPECT_EQ(giCashSaved, 1);
    EXPECT_EQ(Requests("D1").size(), charges) << "no second charge";
    EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='%1' And PctCard=900").arg(approval)), 1);
    EXPECT_EQ(KeptFiles(), 0);
  }

  Ring();
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  const QString approval = SaleApprovalNo();
  const int held = Rows("WatChitT");
  {
    dialogs::Script s;
    s.Yes();
    CancelByF2(s, "99");
    Press(main_, Qt::Key_PageDown);
    ASSERT_EQ(s.Texts().size(), 2) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[1].contains(QStringLiteral("취소되지 않았습니다")) &&
                s.Texts()[1].contains(approval));
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  EXPECT_EQ(Rows("WatChitT"), held);
  EXPECT_EQ(SaleApprovalNo(), approval);
  EXPECT_EQ(KeptFiles(), 1);
  {
    dialogs::Script s;
    s.Yes();
    CancelByF2(s);
    Press(main_, Qt::Key_PageDown);
    ASSERT_EQ(s.Texts().size(), 2) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[1].contains(QStringLiteral("취소되었습니다")));
  }
  ASSERT_EQ(Requests("D4").size(), 2);
  EXPECT_TRUE(Requests("D4").last().contains(approval)) << Requests("D4").last().toStdString();
  EXPECT_EQ(Rows("WatChitT"), held + 1);
  EXPECT_FALSE(kept::HasKeptApproval());
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_EQ(Requests("D1").size(), charges + 1);
}

// A sale given up over its approval (cleared, the program closed) names it and offers its
// cancellation with the card network. Declined, the approval is kept on disk for the sale
// rung again and the next start; taken, the agent cancels it and it is gone.
TEST_P(CardRetryTest, ASaleGivenUpOffersToCancelItsApproval) {
  Ring();
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  ASSERT_EQ(Requests("D1").size(), 1);
  // The failed save's box left its line in the day's log.
  EXPECT_TRUE(LogText().contains("disk full")) << LogText().toStdString();
  // F10 takes the line above the empty code cell off: the sale is cleared.
  {
    dialogs::Script s;
    s.No();
    Press(main_, Qt::Key_F10);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains("40000001"));
    EXPECT_TRUE(s.Texts()[0].contains("900"));
  }
  EXPECT_TRUE(LogText().contains(QStringLiteral("저장 안 된 카드승인: 승인번호 40000001")))
      << LogText().toStdString();
  EXPECT_EQ(KeptFiles(), 1);
  // Told once: the next sale given up holds no approval of its own.
  Ring();
  {
    dialogs::Script s;
    Press(main_, Qt::Key_F10);
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }

  // The payment screen offers the approval kept; declined, the card is charged for this sale
  // once the cashier says yes to a new charge.
  Ring();
  {
    dialogs::Script s;
    s.No().Yes();
    ChargeAndFail(s);
    EXPECT_TRUE(s.Texts()[0].contains("40000001")) << s.Texts()[0].toStdString();
  }
  const QString cancelled = SaleApprovalNo();
  {
    dialogs::Script s;
    s.Yes();
    CancelByF2(s);
    Press(main_, Qt::Key_F10);
    ASSERT_EQ(s.Texts().size(), 2) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[1].contains(QStringLiteral("취소되었습니다")));
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  EXPECT_TRUE(Requests("D4")[0].contains(cancelled)) << Requests("D4")[0].toStdString();
  EXPECT_TRUE(
      LogText().contains(QStringLiteral("저장 안 된 카드승인 취소: 승인번호 ") + cancelled));
  EXPECT_EQ(KeptFiles(), 1) << "the first approval stays kept";

  // The program closed over a third: the question names every approval kept, then the box
  // offers the cancellation of the sale's own; declined, it stays for the next start.
  Ring();
  {
    dialogs::Script s;
    s.No().Yes();
    ChargeAndFail(s);
  }
  const QString third = SaleApprovalNo();
  dialogs::Script s;
  s.Yes().No();
  main_->cmdExit->click();
  ASSERT_EQ(s.Texts().size(), 2) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(s.Texts()[0].startsWith(QStringLiteral("정말 종료하시겠습니까 ?")));
  EXPECT_TRUE(s.Texts()[0].contains("40000001") && s.Texts()[0].contains(third))
      << s.Texts()[0].toStdString();
  EXPECT_TRUE(s.Texts()[1].contains(third));
  EXPECT_EQ(Requests("D4").size(), 1);
  EXPECT_EQ(KeptFiles(), 2);
  // The exit asked the application to quit; the next test's local event loops would end at once.
  orvtest::TakeBackQuitRequest();
}

// A cancelled approval whose file can be neither removed (a folder stands in its place) nor
// marked ended in the POS database (a view stands in its table's) would come back at the next
// start as money to pay with: the box of the cancellation says so and names the file.
TEST_P(CardRetryTest, ACancelledApprovalWhoseFileStaysIsSaid) {
  Ring();
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  const QString approval = SaleApprovalNo();
  const QStringList names = QDir(KeptFolder()).entryList({"*.json"}, QDir::Files);
  ASSERT_EQ(names.size(), 1);
  const QString file = QDir(KeptFolder()).filePath(names[0]);
  ASSERT_TRUE(QFile::remove(file));
  ASSERT_TRUE(QDir().mkpath(file));
  goDbPos.Execute("Drop Table OrvCardMoney");  // the start made it
  goDbPos.Execute("Create View OrvCardMoney As Select 1 As CmyId");
  {
    dialogs::Script s;
    s.Yes();
    CancelByF2(s);
    Press(main_, Qt::Key_F10);
    ASSERT_EQ(s.Texts().size(), 2) << s.Texts().join(" | ").toStdString();
    for (const QString &part : {QStringLiteral("카드승인이 취소되었습니다"), approval,
                                QStringLiteral("기록 파일을 지우지 못했습니다"), file,
                                QStringLiteral("결제에 쓰지 말고 취소하세요")})
      EXPECT_TRUE(s.Texts()[1].contains(part)) << part.toStdString() << "\n"
                                               << s.Texts()[1].toStdString();
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  EXPECT_TRUE(Requests("D4")[0].contains(approval)) << Requests("D4")[0].toStdString();
  EXPECT_FALSE(kept::HasKeptApproval());
  EXPECT_TRUE(QDir(file).removeRecursively());
}

// The approval is on disk before the save commits. Killed after the failure, the next start
// names it in its form; the sale rung again and paid books it, with the cashier's yes, and
// no second charge. An approval whose chit was committed before the run ended is dropped
// at the next start without a word.
// The sale's last line deleted where it stands (F9) gives the sale up as F10 does: its
// approval is named and offered for cancellation, and kept, it is carried, so the next sale
// is never paid by it without the cashier's yes.
TEST_P(CardRetryTest, TheLastLineDeletedGivesTheSaleUpWithItsApproval) {
  Ring();
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  ASSERT_EQ(SaleApprovalNo(), "40000001");
  Press(main_, Qt::Key_Up);  // onto the line
  dialogs::Script s;
  s.No();
  Press(main_, Qt::Key_F9);
  ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(s.Texts()[0].contains("40000001")) << s.Texts()[0].toStdString();
  EXPECT_EQ(SaleApprovalNo(), "");
  EXPECT_TRUE(kept::HasKeptApproval());
  EXPECT_EQ(KeptFiles(), 1);
}

TEST_P(CardRetryTest, AnApprovalOutlivesACrashAndIsBookedOnce) {
  Ring();
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  EXPECT_EQ(filesAtCommit_, 1) << "written before the commit";
  ASSERT_NE(kept::SaleApproval(), nullptr);
  const CardRetRec taken = *kept::SaleApproval();
  Crash();
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart(
      [this] { Start(true); },
      {taken.CmitNo, taken.CmitDate, QStringLiteral("900"), QStringLiteral("941012******5678")}));
  Ring();
  ASSERT_NO_FATAL_FAILURE(PayWithTheCarried(taken.CmitNo));
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_EQ(Requests("D1").size(), 1) << "no second charge";
  EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='%1' And PctCard=900").arg(taken.CmitNo)), 1);
  EXPECT_EQ(KeptFiles(), 0);

  // Killed between the commit and the removal of the file.
  Ring();
  QString leftName;
  QByteArray leftBytes;
  orv::chit::SetPairStepHook([&](const char *step) {
    if (QLatin1String(step) != QLatin1String("pos-commit")) return;
    const QStringList files = QDir(KeptFolder()).entryList({"*.json"}, QDir::Files);
    if (files.size() != 1) return;
    leftName = QDir(KeptFolder()).filePath(files[0]);
    QFile f(leftName);
    if (f.open(QIODevice::ReadOnly)) leftBytes = f.readAll();
  });
  {
    dialogs::Script s;
    PayByF3(s);
  }
  orv::chit::SetPairStepHook({});
  ASSERT_EQ(giCashSaved, 1);
  ASSERT_EQ(Requests("D1").size(), 2);
  ASSERT_FALSE(leftBytes.isEmpty());
  {
    QFile f(leftName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(leftBytes);
  }
  Crash();
  {
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(Start(true));
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_FALSE(kept::HasKeptApproval());
  EXPECT_EQ(KeptFiles(), 0);
}

// The approval is on disk the moment the agent gives it, while the card form still holds the
// till (its boxes after the approval wait for the cashier): killed there, with the folder as it
// was and nothing saved, the next start names it in its form.
TEST_P(CardRetryTest, AnApprovalIsOnDiskBeforeTheCardFormReturns) {
  Ring();
  QMap<QString, QByteArray> atTheForm;  // the folder when the form had the approval
  {
    dialogs::Script s;
    ChargeAndFail(s, [&] {
      atTheForm = KeptNow();
      // The save that follows fails: no chit holds the approval.
      orv::chit::SetPairStepHook([](const char *step) {
        if (QLatin1String(step) == QLatin1String("main-commit"))
          throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
      });
    });
  }
  ASSERT_EQ(Requests("D1").size(), 1);
  ASSERT_EQ(atTheForm.size(), 1) << "written before the card form returned";
  const CardRetRec taken = *kept::SaleApproval();
  EXPECT_TRUE(atTheForm.first().contains(taken.CmitNo.toUtf8()));
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(atTheForm));
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart(
      [this] { Start(true); }, {taken.CmitNo, QStringLiteral("900"), QStringLiteral("941012******5678")}));
  EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='%1'").arg(taken.CmitNo)), 0);
}

// A sale made smaller than its approval (a line taken off after the failed save) is never
// paid by it: the payment screen names the approval, the sale is paid in cash, and the
// approval stays kept, carried over the sale, for a sale it fits or its cancellation.
TEST_P(CardRetryTest, AnApprovalNeverPaysASmallerSale) {
  Ring();
  Type(QStringLiteral("8801094013007"));
  Press(main_, Qt::Key_Return);  // 1800
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  const QString approval = SaleApprovalNo();
  ASSERT_FALSE(approval.isEmpty());
  Press(main_, Qt::Key_F10);  // the 1800 line off: 900 left
  // The payment screen names the approval and offers its cancellation; taken, the sale is
  // paid another way with nothing of the approval left.
  dialogs::Script s;
  s.Yes();
  CancelByF2(s);
  s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  QString cardBox = "?";
  s.OnForm("frmCash", [&](QWidget &w) {
    auto &f = static_cast<frmCash &>(w);
    QApplication::processEvents();
    cardBox = f.txtCard->text();
    Press(&w, Qt::Key_F2);
    Press(&w, Qt::Key_Return);
    if (f.isVisible()) Press(&w, Qt::Key_Return);
    if (f.isVisible()) static_cast<QDialog &>(w).reject();
  });
  Press(main_, Qt::Key_Return);
  ASSERT_GE(s.Texts().size(), 1);
  EXPECT_TRUE(s.Texts()[0].contains(approval) && s.Texts()[0].contains("2,700"))
      << s.Texts()[0].toStdString();
  EXPECT_EQ(Requests("D4").size(), 1) << "the approval cancelled with the network";
  EXPECT_EQ(cardBox, "");
  EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(Chits(QStringLiteral("PctHab=900 And PctMoney=900 And PctCard=0")), 1);
  EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='%1'").arg(approval)), 0);
  EXPECT_EQ(Requests("D1").size(), 1);
  EXPECT_FALSE(kept::HasKeptApproval());
  EXPECT_EQ(KeptFiles(), 0);
}

// A card sale returned as the cashier does (Del, its chit number, 거래취소): "신용카드 취소"
// through KICC shows the sale's card as the receipts show it, never a row of zeros, and F2
// cancels the approval.
TEST_P(CardRetryTest, AReturnedCardSaleShowsItsCardInTheCancellation) {
  Ring();
  {
    dialogs::Script s;
    PayByF3(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(Chits(QStringLiteral("PctCardNo='941012******5678' And PctCard=900")), 1);
  dialogs::Script s;
  QString cardShown = "?";
  s.OnForm("frmDisCard", [&](QWidget &w) {
    auto &f = static_cast<frmDisCard &>(w);
    cardShown = f.txtiCard->text();
    QApplication::setActiveWindow(&f);
    Press(&f, Qt::Key_F2);
    if (f.isVisible()) static_cast<QDialog &>(f).reject();
  });
  s.OnForm("frmCash", [](QWidget &w) {
    QApplication::processEvents();  // its first activation presses its card key
    if (w.isVisible()) static_cast<QDialog &>(w).reject();
  });
  s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  Press(main_, Qt::Key_Delete);
  ASSERT_EQ(QApplication::focusWidget(), main_->txtChtNoX);
  Type(QString::number(goSetBFChtNo));
  Press(main_, Qt::Key_Return);
  ASSERT_TRUE(main_->cmdSave->isEnabled());
  QTest::mouseClick(main_->cmdSave, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return cardShown != "?"; }, 10000));
  EXPECT_EQ(cardShown, "941012******5678");
  EXPECT_EQ(Requests("D4").size(), 1);
  EXPECT_TRUE(QTest::qWaitFor([&] { return Chits(QStringLiteral("PctCard=-900")) == 1; }, 10000))
      << s.Texts().join(" | ").toStdString();
}

// A card request that cannot be written down is never sent: the card is not charged, the
// cashier reads why and where, and the sale stays on the sale screen.
TEST_P(CardRetryTest, AnApprovalThatCannotBeWrittenDownIsSaid) {
  {
    QDir(KeptFolder()).removeRecursively();  // the start may have made it
    QFile blocker(KeptFolder());  // a file where the folder would be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  const int before = Chits();
  Ring();
  dialogs::Script s;
  ChargeByF3(s);
  EXPECT_EQ(Requests("D1").size(), 0);
  ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("카드요청을 기록하지 못해 카드사에 보내지 않았습니다")) &&
              s.Texts()[0].contains(KeptFolder()))
      << s.Texts()[0].toStdString();
  EXPECT_EQ(giCashSaved, 0);
  EXPECT_EQ(Chits(), before);
  EXPECT_FALSE(main_->vaSpread1->CellValue(1, ColGdsKey).trimmed().isEmpty()) << "the sale stays";
}

// The card box holding the kept approval is left like any other box, by key or click;
// typing over it changes neither the card amount nor the change; and the save books the
// approval once.
TEST_P(CardRetryTest, TheCardBoxOfAKeptApprovalLetsTheCashierMoveOn) {
  const struct {
    const char *name;
    QStringList steps;       // after a click into the card box; the last one saves
    const char *focusAfter;  // where the first step puts the keyboard ("" for no check)
  } cases[] = {
      {"Enter, Enter", {"enter", "enter"}, "cmdSave"},
      {"Tab, Enter", {"tab", "enter"}, "cmdSave"},
      {"F2, 기 록", {"f2", "save"}, "txtPayGum"},
      {"a click on the cash box, 기 록", {"cash", "save"}, "txtPayGum"},
      {"기 록", {"save"}, ""},
      {"typed over, Enter, Enter", {"type100", "enter", "enter"}, "txtCard"},
  };
  int charges = 0;
  const int before = Chits();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Ring();
    {
      dialogs::Script s;
      ChargeAndFail(s);
    }
    ASSERT_EQ(agent_->Journal().size(), ++charges);
    const QString approval = QString::number(40000000 + charges);

    dialogs::Script s;
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCash", [&](QWidget &w) {
      auto &f = static_cast<frmCash &>(w);
      // Pressed and released where the pointer is, with what runs between, as a mouse gives it.
      auto click = [&](QWidget *target) {
        const QPoint at = target->mapTo(&f, target->rect().center());
        QTest::mousePress(f.windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
        QTest::mouseRelease(f.windowHandle(), Qt::LeftButton, {}, at);
        QApplication::processEvents();
      };
      QApplication::processEvents();
      click(f.txtCard);
      ASSERT_EQ(QApplication::focusWidget(), f.txtCard);
      for (int i = 0; i < c.steps.size() && f.isVisible(); ++i) {
        const QString &step = c.steps[i];
        if (step == "enter") Press(&w, Qt::Key_Return);
        else if (step == "tab") Press(&w, Qt::Key_Tab);
        else if (step == "f2") Press(&w, Qt::Key_F2);
        else if (step == "cash") click(f.txtPayGum);
        else if (step == "save") click(f.cmdSave);
        else
          for (QChar ch : step.mid(4)) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        QApplication::processEvents();
        if (!f.isVisible()) break;
        EXPECT_EQ(f.txtCard->text(), "900") << "after " << step.toStdString();
        EXPECT_EQ(f.lblReGum->text(), "0") << "after " << step.toStdString();
        QWidget *focus = QApplication::focusWidget();
        if (i == 0 && *c.focusAfter) {
          EXPECT_EQ(focus ? focus->objectName().toStdString() : "", c.focusAfter);
        }
      }
      if (f.isVisible()) {
        ADD_FAILURE() << "the payment screen stayed open";
        static_cast<QDialog &>(w).reject();
      }
    });
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(agent_->Journal().size(), charges) << "no second charge";
    EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='%1' And PctCard=900 And PctMoney=0 And PctCGum=0")
                        .arg(approval)),
              1);
    EXPECT_EQ(Chits() - before, charges);
  }
}

// A save refused after the card was charged: the cashier reads in one box what failed, the
// day's log keeps the error, and the sale kept on the screen is booked by the retry.
TEST_P(CardRetryTest, AFailedSaveSaysInWordsWhatFailedAndLogsTheError) {
  sqlite3 *other = nullptr;  // another program writing to the database
  const QString file = QDir(dir_->path()).filePath(orv::db::ParseConnectionText(goDbMain.Text()).database);
  const struct {
    const char *name;
    std::function<void()> fail;
    const char *words;
    const char *logged;
  } cases[] = {
      {"the commit refused", {}, "데이터베이스에 기록할 수 없습니다", "disk full"},
      {"the database locked",
       [&] {
         goDbMain.Execute("PRAGMA busy_timeout = 300");  // the wait before "locked", short
         ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
         ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
       },
       "다른 작업이 데이터베이스를 쓰고 있습니다", "database is locked"},
      // The card money's folder unwritable once the approval is in it: the chit is never
      // saved without its stamp on the record.
      {"the card record unwritable", [this] { BlockKeptFolder(); },
       "카드 기록 파일을 쓸 수 없습니다", "폴더를 만들 수 없습니다"},
  };
  int charges = 0;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Ring();
    {
      dialogs::Script s;
      ChargeAndFail(s, c.fail);
      if (other) {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        other = nullptr;
      }
      FreeKeptFolder();
      ExpectOneBoxInWords(s, QString::fromUtf8(c.words), QString::fromUtf8(c.logged),
                          QString::number(40000001 + charges));
    }
    const QString held = QStringLiteral("PctCmitNo='%1'").arg(40000001 + charges);
    EXPECT_EQ(giCashSaved, 0);
    EXPECT_EQ(Chits(held) + PosChits(held), 0);
    EXPECT_EQ(SaleApprovalNo(), QString::number(40000001 + charges)) << "the sale's still";
    // The retry books the approval the failed save left.
    dialogs::Script s;
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F3);
    });
    Press(main_, Qt::Key_Return);
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(agent_->Journal().size(), ++charges) << "no second charge";
    EXPECT_EQ(Chits(held), 1);
    EXPECT_EQ(PosChits(held), 1);
    EXPECT_EQ(KeptFiles(), 0);
  }
}

// The POS database taken by another program while the network works on a card payment: the
// card is approved all the same, the cashier reads in words that its record could not be
// written (the day's log names the rows), and once the database answers the whole exchange
// is in the card log.
TEST_P(CardRetryTest, ACardRecordTheDatabaseRefusesIsKeptAndWrittenOnceItAnswers) {
  sqlite3 *other = nullptr;
  const QString file = QDir(dir_->path()).filePath(orv::db::ParseConnectionText(goDbPos.Text()).database);
  const auto cardRows = [&] {
    QStringList rows;
    orv::db::Recordset rs = goDbPos.OpenRecordset("SELECT ClgData FROM CardLog ORDER BY ClgDate, ClgChtNo");
    for (; !rs.Eof(); rs.MoveNext()) rows << rs.Field(0).toString().trimmed();
    return rows;
  };
  const QStringList before = cardRows();
  // The agent answers a while after the request reached it; the other program writes then.
  agent_ = std::make_unique<vantest::SimProcess>("orvvansim-kicc", dir_->path(), "delay=2000\n");
  ASSERT_NE(agent_->Port(), 0);
  gsSetServerPort = QString::number(agent_->Port());
  QTimer takeTheDatabase;
  QObject::connect(&takeTheDatabase, &QTimer::timeout, [&] {
    if (other || Requests("D1").isEmpty()) return;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  });
  Ring();
  goDbPos.Execute("PRAGMA busy_timeout = 300");  // the wait before "locked", short
  takeTheDatabase.start(10);
  {
    dialogs::Script s;
    PayByF3(s);
    takeTheDatabase.stop();
    ASSERT_NE(other, nullptr);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    QString box;
    for (const auto &shown : s.Log())
      if (shown.title == QStringLiteral("카드기록 실패")) box = shown.text;
    ASSERT_FALSE(box.isEmpty()) << s.Texts().join(" | ").toStdString();
    for (const QString &part : {QStringLiteral("40000001"), QStringLiteral("900"),
                                QStringLiteral("승인은 되었으나"), QStringLiteral("카드기록 저장"),
                                QStringLiteral("데이터베이스가 응답하면 씁니다")})
      EXPECT_TRUE(box.contains(part)) << box.toStdString();
    EXPECT_FALSE(box.contains("WinHttpOpenPOST")) << box.toStdString();
    EXPECT_TRUE(LogText().contains("WinHttpOpenPOST_OutRet_Ok"));
  }
  EXPECT_EQ(giCashSaved, 0);
  EXPECT_EQ(agent_->Journal().size(), 1);
  // The request's row went in before the request; the reply's wait.
  EXPECT_EQ(cardRows().size(), before.size() + 1);
  EXPECT_TRUE(QFile::exists(dir_->filePath(QString::fromLatin1(kCardLogKeptFile))));

  // The retry books the approval; the database answers and takes the rows kept, in order.
  dialogs::Script s;
  s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  s.OnForm("frmCash", [](QWidget &w) {
    QApplication::processEvents();
    Press(&w, Qt::Key_F3);
  });
  Press(main_, Qt::Key_Return);
  EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(agent_->Journal().size(), 1) << "no second charge";
  const QStringList after = cardRows();
  ASSERT_EQ(after.size(), before.size() + 4) << after.join(" | ").toStdString();
  EXPECT_TRUE(after[before.size()].startsWith("WinHttpOpenPOST : "));
  EXPECT_EQ(after.mid(before.size() + 1, 2),
            QStringList({"WinHttpOpenPOST_OutRet", "WinHttpOpenPOST_OutRet_Ok"}));
  EXPECT_TRUE(after.last().startsWith(QStringLiteral("CardAnswer : 00000900 : 승인됨 : 40000001 : ")))
      << after.last().toStdString();
  EXPECT_FALSE(QFile::exists(dir_->filePath(QString::fromLatin1(kCardLogKeptFile))));
}

// A sale shrunk on the sale screen below the approval its failed save kept: whichever key
// saves, the refusal names that approval, nothing is saved and the card is not charged again.
TEST_P(CardRetryTest, ASaleShrunkBelowItsKeptApprovalIsRefusedNamingTheApproval) {
  Ring();
  Ring();  // 1,800
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  Press(main_, Qt::Key_F10);  // the second line off: 900 left
  const QString refusal = QStringLiteral(
      "카드승인(승인번호 40000001, 1,800원)이 남은 결제금액 900원을 넘습니다. "
      "판매를 승인금액에 맞추거나 카드승인을 취소하세요.");
  for (const bool byKey : {true, false}) {
    SCOPED_TRACE(byKey ? "F3" : "기 록");
    dialogs::Script s;
    s.No();  // the offer to cancel the approval as the payment screen opens
    s.OnForm("frmCash", [&](QWidget &w) {
      auto &f = static_cast<frmCash &>(w);
      QApplication::processEvents();
      EXPECT_EQ(f.txtCard->text(), "1,800");
      if (byKey)
        Press(&w, Qt::Key_F3);
      else
        QTest::mouseClick(f.cmdSave, Qt::LeftButton);
      QApplication::processEvents();
      EXPECT_TRUE(f.isVisible());
      static_cast<QDialog &>(w).reject();
    });
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(s.Texts().size(), 2) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains("40000001") && s.Texts()[0].contains("900"))
        << s.Texts()[0].toStdString();
    EXPECT_EQ(s.Texts()[1].toStdString(), refusal.toStdString());
  }
  EXPECT_EQ(giCashSaved, 0);
  EXPECT_EQ(agent_->Journal().size(), 1);
  EXPECT_EQ(SaleApprovalNo(), "40000001");
  EXPECT_EQ(KeptFiles(), 1);
}

// The sale screen over an agent that answers as a scenario says, a line a request ("ok" the
// default answer); a silent agent is given up soon. Online and offline.
class CardDoubtTest : public CardSaleTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The first start, the agent started anew with the scenario.
  void Start(const QString &scenario) { StartOnAgent(scenario, GetParam(), 1500); }
  // A start after Crash(), the agent kept.
  void Restart(bool callerScript = true) { RestartOnAgent(GetParam(), 1500, callerScript); }
  // On the offscreen platform the keys may go to no window after the agent's long wait; on a
  // till the window manager, or without one the focus return of the dialogs, gives them back
  // to the sale screen.
  void KeysBack() {
    if (QApplication::activeWindow()) return;
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
  }
  QString KeptText() const { return QStringList(KeptNow().keys()).join(" ") + " " + KeptBytes(); }
  QString KeptBytes() const {
    QByteArray all;
    for (const QByteArray &b : KeptNow()) all += b;
    return QString::fromUtf8(all);
  }
};

// A kept approval whose cancellation went out and got no answer may be cancelled: it is said
// to be unknown, never "not cancelled", and never pays a sale, however the sale is rung
// again. The form before the closing and the next start name it. Sent again, a refusal leaves
// it in doubt; the network's answer that it was cancelled before settles it.
TEST_P(CardDoubtTest, ACancellationWithoutAnAnswerNeverPaysASaleUntilTheNetworkSettlesIt) {
  ASSERT_NO_FATAL_FAILURE(Start("ok\nsilent\n"));
  Ring();
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  ASSERT_EQ(SaleApprovalNo(), "40000001");
  // The sale given up with F10, its approval's cancellation taken; the agent stays silent.
  {
    dialogs::Script s;
    s.Yes();
    CancelByF2(s);
    Press(main_, Qt::Key_F10);
    ASSERT_EQ(s.Texts().size(), 2) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[1].contains(QStringLiteral("응답이 없어 취소 여부를 알 수 없습니다")) &&
                s.Texts()[1].contains("40000001"))
        << s.Texts()[1].toStdString();
    EXPECT_FALSE(s.Texts()[1].contains(QStringLiteral("취소되지 않았습니다")));
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  EXPECT_EQ(KeptFiles(), 1) << "the approval; its request is gone";
  EXPECT_TRUE(KeptBytes().contains("cancel-unknown")) << KeptBytes().toStdString();

  // Rung again, the sale is charged anew: the approval in doubt is not offered.
  ASSERT_NO_FATAL_FAILURE(KeysBack());
  Ring();
  {
    dialogs::Script s;
    PayByF3(s);
    EXPECT_FALSE(s.Texts().join(" ").contains("40000001")) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(giCashSaved, 1);
  ASSERT_EQ(Requests("D1").size(), 2);
  EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='40000002' And PctCard=900")), 1);
  EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='40000001'")), 0);

  // Named before the day is closed, with nothing promising it to a payment; kept.
  {
    QString named;
    ASSERT_NO_FATAL_FAILURE(ReadKeptAtClosing(
        {"40000001", QStringLiteral("취소 여부를 알 수 없는 승인"), QStringLiteral("결제에 쓰지 않습니다")},
        &named));
    EXPECT_FALSE(named.contains(QStringLiteral("이 승인으로 기록"))) << named.toStdString();
  }
  // Named at the next start; its cancellation sent again and refused, it stays in doubt.
  Crash();
  {
    dialogs::Script s;
    QStringList named;
    AnswerKeptForm(s, &named, {"40000001"});
    CancelByF2(s, "99");
    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_EQ(named.size(), 1);
    EXPECT_TRUE(named[0].contains("40000001") &&
                named[0].contains(QStringLiteral("취소 여부를 알 수 없는 승인")))
        << named[0].toStdString();
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("취소 여부를 알 수 없는 승인으로 보관됩니다")))
        << s.Texts()[0].toStdString();
  }
  ASSERT_EQ(Requests("D4").size(), 2);
  EXPECT_EQ(KeptFiles(), 1);
  EXPECT_TRUE(KeptBytes().contains("cancel-unknown")) << KeptBytes().toStdString();

  // Sent again from the closing's form: the network says it was cancelled before. Settled.
  {
    dialogs::Script s;
    AnswerKeptForm(s, nullptr, {"40000001"});
    CancelByF2(s);
    CloseTheDay(s);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("이미 취소된 승인")) &&
                s.Texts()[0].contains("40000001"))
        << s.Texts()[0].toStdString();
  }
  ASSERT_EQ(Requests("D4").size(), 3);
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_FALSE(kept::HasKeptApproval());
  EXPECT_EQ(Requests("D1").size(), 2) << "never charged again";
}

// Two kept approvals: the first's cancellation went out and got no answer (the network made it),
// the second's sale was given up keeping it. At the closing the first's cancellation sent again is
// answered "already cancelled" and settled; the second's "카드승인취소" closed by Esc sends nothing,
// and that answer is not its own: the approval stays kept, said to be not cancelled.
TEST_P(CardDoubtTest, AKeptApprovalsCancellationClosedUnsentKeepsItWhateverTheRunsLastAnswer) {
  ASSERT_NO_FATAL_FAILURE(Start("ok\nsilent\nok\n"));
  Ring();
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.Yes();
    CancelByF2(s);
    Press(main_, Qt::Key_F10);
  }
  ASSERT_NO_FATAL_FAILURE(KeysBack());
  Ring();
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  ASSERT_EQ(SaleApprovalNo(), "40000002");
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.No();  // the second's cancellation offered with the sale given up: kept
    Press(main_, Qt::Key_F10);
  }
  ASSERT_NO_FATAL_FAILURE(KeysBack());
  ASSERT_EQ(Requests("D4").size(), 1);
  ASSERT_EQ(KeptFiles(), 2);
  dialogs::Script s;
  s.ExpectAllUsed(false);
  AnswerKeptForm(s, nullptr, {"40000001", "40000002"});
  int forms = 0;
  CancelFormsByKeys(s, {Qt::Key_F2, Qt::Key_Escape}, &forms);
  CloseTheDay(s);
  EXPECT_EQ(forms, 2);
  EXPECT_EQ(Requests("D4").size(), 2) << "the second's sent nothing";
  const QStringList said = s.Texts();
  ASSERT_EQ(said.filter(QStringLiteral("이미 취소된 승인")).size(), 1) << said.join(" | ").toStdString();
  EXPECT_TRUE(said.filter(QStringLiteral("이미 취소된 승인"))[0].contains("40000001"));
  const QStringList kept = said.filter(QStringLiteral("카드승인이 취소되지 않았습니다"));
  ASSERT_EQ(kept.size(), 1) << said.join(" | ").toStdString();
  EXPECT_TRUE(kept[0].contains("40000002")) << kept[0].toStdString();
  ASSERT_EQ(orv::chit::CardMoney().size(), 1);
  EXPECT_EQ(orv::chit::CardMoney()[0].card.CmitNo, "40000002");
  EXPECT_EQ(orv::chit::CardMoney()[0].state, orv::chit::CardMoneyState::Kept);
  EXPECT_EQ(KeptFiles(), 1);
}

// Killed while the agent holds the reply to a charge: the request was on disk, and every start
// names it as a request whose result is unknown, with its amount and time, until the cashier
// settles it.
TEST_P(CardDoubtTest, AChargeCutOffByAKillIsNamedAtEveryStartUntilSettled) {
  ASSERT_NO_FATAL_FAILURE(Start("delay=800\n"));
  Ring();
  WatchForRequest();
  {
    dialogs::Script s;
    PayByF3(s);
  }
  ASSERT_EQ(Requests("D1").size(), 1);
  ASSERT_EQ(atTheRequest_.size(), 1) << "the request was on disk during the wait";
  ASSERT_NO_FATAL_FAILURE(CrashAtTheRequest());
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { Restart(); },
                                          {QStringLiteral("결과를 알 수 없는 카드요청"),
                                           QStringLiteral("금액 : 900"), QStringLiteral("요청시각 : ")}));
  ASSERT_EQ(KeptFiles(), 1) << "kept after it was told";
  Crash();
  // Named again; checked with the card company (not approved), the cashier settles it with F3.
  orv::settings_store::SaveSetting("giSetLog", "1");  // the day's log, from the start on
  {
    dialogs::Script s;
    s.Input("2");
    QString named;
    s.OnForm("frmKeptCard", [&](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      named = f.Text();
      EXPECT_TRUE(f.ChooseRecord(QStringLiteral("금액 : 900")) && f.cmdSettle->isEnabled()) << named.toStdString();
      Press(&f, Qt::Key_F3);
      if (f.isVisible()) {
        ADD_FAILURE() << "F3 left the request named";
        f.reject();
      }
    });
    ASSERT_NO_FATAL_FAILURE(Restart());
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(named.contains(QStringLiteral("결과를 알 수 없는 카드요청"))) << named.toStdString();
  }
  EXPECT_TRUE(LogText().contains(QStringLiteral("결과를 알 수 없는 카드요청 정리"))) << LogText().toStdString();
  EXPECT_EQ(KeptFiles(), 0);
  Crash();
  dialogs::Script s;
  ASSERT_NO_FATAL_FAILURE(Restart());
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
}

// A charge the agent never answers while the till runs: the card may be charged, so its
// request stays on the record after the network's box, named before the day is closed and at
// the next start with its amount and masked card.
TEST_P(CardDoubtTest, AChargeWithoutAnAnswerStaysOnTheRecord) {
  ASSERT_NO_FATAL_FAILURE(Start("silent\n"));
  Ring();
  {
    dialogs::Script s;
    s.OnForm("frmCardChk", [](QWidget &w) {
      auto &card = static_cast<frmCardChk &>(w);
      card.txtiHalbu->setText("00");
      card.StartFromMonths();
      if (card.isVisible()) static_cast<QDialog &>(card).reject();
    });
    s.OnForm("frmMsgBox", [](QWidget &w) { static_cast<QDialog &>(w).reject(); });
    PayByF3(s);
  }
  EXPECT_EQ(giCashSaved, 0);
  ASSERT_EQ(Requests("D1").size(), 1);
  ASSERT_EQ(KeptFiles(), 1) << "the request stays";
  EXPECT_TRUE(KeptBytes().contains("\"request\"")) << KeptBytes().toStdString();
  ASSERT_NO_FATAL_FAILURE(KeysBack());
  ASSERT_NO_FATAL_FAILURE(
      ReadKeptAtClosing({QStringLiteral("결과를 알 수 없는 카드요청"), QStringLiteral("금액 : 900")}));
  Crash();
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { Restart(); }, {QStringLiteral("금액 : 900")}));
  EXPECT_EQ(KeptFiles(), 1);
}

// Killed while the agent holds the reply to a kept approval's cancellation: the next start
// names the approval as one whose cancellation is unknown, and it pays no sale.
TEST_P(CardDoubtTest, ACancellationCutOffByAKillLeavesItsApprovalInDoubt) {
  ASSERT_NO_FATAL_FAILURE(Start("ok\ndelay=800\n"));
  Ring();
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  ASSERT_EQ(SaleApprovalNo(), "40000001");
  WatchForRequest();
  {
    dialogs::Script s;
    s.Yes();
    CancelByF2(s);
    Press(main_, Qt::Key_F10);
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  ASSERT_EQ(atTheRequest_.size(), 2) << "the approval and its cancellation's request";
  ASSERT_NO_FATAL_FAILURE(CrashAtTheRequest());
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart(
      [this] { Restart(); }, {"40000001", QStringLiteral("취소 여부를 알 수 없는 승인")}));
  Ring();
  {
    dialogs::Script s;
    PayByF3(s);
    EXPECT_FALSE(s.Texts().join(" ").contains("40000001")) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_EQ(Requests("D1").size(), 2) << "charged anew";
  EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='40000001'")), 0);
  EXPECT_EQ(KeptFiles(), 1);
}

// Two kept approvals may share a number and a date (two card companies, or two amounts): a
// cancellation request cut off by a kill puts in doubt only the one it names by number, date,
// amount and company; the others stay kept, to be booked or cancelled.
TEST_P(CardDoubtTest, ACancellationCutOffByAKillPutsOnlyItsOwnApprovalInDoubt) {
  ASSERT_NO_FATAL_FAILURE(Start(""));
  Crash();
  auto approval = [](const QString &company, int won) {
    orv::chit::CardMoneyRec r;
    r.card.CmitNo = "40000001";
    r.card.CmitDate = "240315";
    r.card.Gum = orv::Currency::Won(won);
    r.card.CardNo = "9410123456781234";
    r.card.MeipCode = company;
    r.wrkDate = "20240315";
    EXPECT_EQ(orv::chit::WriteCardMoney(r), "");
    return r.id;
  };
  const QString cancelled = approval("0200", 900);
  const QString otherCompany = approval("0100", 900);
  const QString otherAmount = approval("0200", 1800);
  orv::chit::CardRequestFor of;
  of.cancelsMeip = "0200";
  ASSERT_FALSE(orv::chit::BeginCardRequest(true, orv::Currency::Won(-900), {}, "40000001", "240315", of).isEmpty());
  orv::chit::ResetCardMoney();  // killed while the agent held the reply
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { Restart(); }, {}));
  ASSERT_EQ(orv::chit::CardMoney().size(), 3) << "the request folded into its approval";
  const struct {
    QString id;
    orv::chit::CardMoneyState state;
  } cases[] = {{cancelled, orv::chit::CardMoneyState::CancelUnknown},
               {otherCompany, orv::chit::CardMoneyState::Kept},
               {otherAmount, orv::chit::CardMoneyState::Kept}};
  for (const auto &c : cases) {
    const orv::chit::CardMoneyRec *r = orv::chit::FindCardMoney(c.id);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->state, c.state) << r->card.MeipCode.toStdString() << " " << r->card.Gum.ToPlainText().toStdString();
  }
}

// The shop's main database on the PostgreSQL server, the checkout online.
class CardRetryOnServer : public CardSaleTest {
 protected:
  void SetUp() override {
    CardSaleTest::SetUp();
    ORV_REQUIRE_PG();
    ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    StartSale(false);
    ASSERT_EQ(goDbMain.engine(), orv::db::Engine::PostgreSQL);
  }
};

// The server ends the checkout's connection, as a server that stops does, after the card was
// charged: the box says the server cannot be reached, never which statement failed.
TEST_F(CardRetryOnServer, ASaveCutFromTheServerSaysSoInWordsAndLogsTheStatement) {
  Ring();
  dialogs::Script s;
  ChargeAndFail(s, [this] {
    orv::db::Connection admin;
    admin.Open(orvtest::PgServerText());
    admin.OpenRecordset("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = " +
                        orv::db::SqlText(orv::db::ParseConnectionText(pg_).database));
  });
  ExpectOneBoxInWords(s, QStringLiteral("데이터베이스 서버에 연결할 수 없습니다"),
                      QStringLiteral("select "));
  EXPECT_EQ(giCashSaved, 0);
  EXPECT_EQ(agent_->Journal().size(), 1);
}

// Before the day is closed, the closing button names every approval no chit holds and offers
// its cancellation; kept, it goes on to the closing screen. At the next start a record that
// cannot be read is named beside the approval, and the carried approval is offered to the sale
// rung again with No under Enter: only a chosen yes books it.
TEST_P(CardRetryTest, TheClosingAndTheStartNameWhatNoChitHoldsAndOnlyAChosenYesBooksIt) {
  Ring();
  {
    dialogs::Script s;
    ChargeAndFail(s);
  }
  const QString approval = SaleApprovalNo();
  ASSERT_FALSE(approval.isEmpty());
  Press(main_, Qt::Key_Up);
  {
    dialogs::Script s;
    s.No();  // the sale given up, its approval carried
    Press(main_, Qt::Key_F9);
  }
  ASSERT_TRUE(kept::HasKeptApproval());
  {
    dialogs::Script s;
    QString named;
    s.OnForm("frmKeptCard", [&](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      named = f.Text();
      EXPECT_TRUE(f.ChooseRecord(approval) && f.cmdCancel->isEnabled()) << "its cancellation is offered";
      Press(&f, Qt::Key_Return);  // kept
    });
    bool closingOpened = false;
    s.OnForm("frmTerminate", [&](QWidget &w) {
      closingOpened = true;
      w.close();
    });
    Press(main_, Qt::Key_Escape);  // the code column without goods: to the closing button
    ASSERT_EQ(QApplication::focusWidget(), main_->cmdTerMinate);
    Press(main_, Qt::Key_Space);
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(named.contains(QStringLiteral("영업마감")) && named.contains(approval))
        << named.toStdString();
    EXPECT_TRUE(closingOpened);
  }
  EXPECT_EQ(KeptFiles(), 1);

  QDir().mkpath(KeptFolder());
  {
    QFile f(QDir(KeptFolder()).filePath("broken.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{\"CmitNo\":");  // cut short
  }
  Crash();
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { Start(true); }, {approval, "broken.json"}));
  Ring();
  dialogs::Script s;
  s.No();  // the offer of the carried approval: the sale is paid another way
  s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  s.OnForm("frmCash", [](QWidget &w) {
    QApplication::processEvents();
    Press(&w, Qt::Key_F2);
    Press(&w, Qt::Key_Return);
    if (w.isVisible()) Press(&w, Qt::Key_Return);
    if (w.isVisible()) static_cast<QDialog &>(w).reject();
  });
  Press(main_, Qt::Key_Return);
  ASSERT_GE(s.Log().size(), 1);
  EXPECT_TRUE(s.Log()[0].text.contains(approval)) << s.Log()[0].text.toStdString();
  EXPECT_TRUE(s.Log()[0].defaultSecond) << "Enter answers No";
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='%1'").arg(approval)), 0);
  EXPECT_EQ(KeptFiles(), 1) << "the approval stays";
  EXPECT_EQ(QDir(KeptFolder()).entryList({"broken.json.damaged-*"}, QDir::Files).size(), 1)
      << "the damaged file set aside as it was";
}

// Three approvals a run left: the start's form names them all; the cashier chooses the second
// and cancels it with F2, and only that one goes to the network; the form then names the other
// two, and Enter keeps them.
TEST_P(CardRetryTest, TheStartCancelsOnlyTheApprovalTheCashierChooses) {
  QStringList approvals;
  for (int i = 0; i < 3; ++i) {
    Ring();
    {
      dialogs::Script s;
      for (int k = 0; k < i; ++k) s.No();  // the carried ones, offered to this sale
      if (i > 0) s.Yes();                   // a new charge all the same, asked first
      ChargeAndFail(s);
    }
    approvals << SaleApprovalNo();
    Press(main_, Qt::Key_Up);
    dialogs::Script s;
    s.No();  // the sale given up, its approval carried
    Press(main_, Qt::Key_F9);
  }
  ASSERT_EQ(KeptFiles(), 3);
  ASSERT_TRUE(Requests("D4").isEmpty());
  Crash();
  // The start reaches the agent.
  orv::settings_store::SaveSetting("gsSetServerIp", "127.0.0.1");
  orv::settings_store::SaveSetting("gsSetServerPort", QString::number(agent_->Port()));
  dialogs::Script s;
  CancelByF2(s);
  QString before, after;
  s.OnForm("frmKeptCard", [&](QWidget &w) {
    auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
    QApplication::setActiveWindow(&f);
    before = f.Text();
    EXPECT_TRUE(f.ChooseRecord(approvals[1]));
    Press(&f, Qt::Key_F2);
    after = f.Text();
    EXPECT_TRUE(f.isVisible()) << "the others stay named";
    if (f.isVisible()) Press(&f, Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
  });
  ASSERT_NO_FATAL_FAILURE(Start(true));
  for (const QString &a : approvals) EXPECT_TRUE(before.contains(a)) << before.toStdString();
  EXPECT_TRUE(before.contains(QStringLiteral("3건"))) << before.toStdString();
  EXPECT_FALSE(after.contains(approvals[1])) << after.toStdString();
  EXPECT_TRUE(after.contains(approvals[0]) && after.contains(approvals[2])) << after.toStdString();
  ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
  EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("카드승인이 취소되었습니다")) &&
              s.Texts()[0].contains(approvals[1]))
      << s.Texts()[0].toStdString();
  ASSERT_EQ(Requests("D4").size(), 1) << agent_->Requests().join("\n").toStdString();
  EXPECT_TRUE(Requests("D4")[0].contains(approvals[1])) << agent_->Requests().join("\n").toStdString();
  EXPECT_EQ(Requests("D1").size(), 3);
  EXPECT_EQ(KeptFiles(), 2);
}

// After a broken day of 300 records and a damaged file, the start's form and the closing's
// fit a 1024x768 screen with their buttons on it: a count, the oldest few, and the whole list
// in a box that scrolls. A request whose result the cashier has checked is settled from it.
TEST_F(CardSaleTest, ThreeHundredRecordsFitTheScreenWithTheirButtons) {
  namespace cm = orv::chit;
  const QDateTime first = QDateTime::currentDateTime().addDays(-1);
  for (int i = 0; i < 300; ++i) {
    cm::CardMoneyRec r;
    r.kind = i % 30 == 7 ? cm::CardMoneyKind::Request
             : i % 30 == 9 ? cm::CardMoneyKind::Refund
                           : cm::CardMoneyKind::Approval;
    if (r.kind == cm::CardMoneyKind::Approval && i % 10 == 3) r.state = cm::CardMoneyState::CancelUnknown;
    r.card.CmitNo = QString::number(50000000 + i);
    r.card.CmitDate = first.toString("yyMMdd");
    r.card.Gum = orv::Currency::Won(r.kind == cm::CardMoneyKind::Refund ? -1000 - i : 1000 + i);
    r.card.CardNo = "9410123456785678";
    r.card.MeipCode = "01";
    r.givenAt = first.addSecs(60 * (300 - i));  // the last written is the oldest
    ASSERT_EQ(cm::WriteCardMoney(r), "");
  }
  QDir().mkpath(KeptFolder());
  {
    QFile f(QDir(KeptFolder()).filePath("broken.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("{");
  }
  cm::ResetCardMoney();
  orv::settings_store::SaveSetting("giSetLog", "1");  // the day's log, from the start on
  int shown = 0;
  // The form as the screen has it: within 1024x768, its buttons inside it, the list scrolling.
  auto check = [&](orv::checkout::frmKeptCard &f) {
    ++shown;
    QApplication::processEvents();
    EXPECT_LE(f.frameGeometry().width(), 1024);
    EXPECT_LE(f.frameGeometry().height(), 768);
    for (QWidget *b : {static_cast<QWidget *>(f.cmdCancel), static_cast<QWidget *>(f.cmdSettle),
                       static_cast<QWidget *>(f.cmdClose)}) {
      EXPECT_TRUE(b->isVisible());
      EXPECT_TRUE(f.rect().contains(QRect(b->mapTo(&f, QPoint(0, 0)), b->size())))
          << b->objectName().toStdString();
    }
    EXPECT_TRUE(f.lstRecords->verticalScrollBar()->isVisible());
    const QString summary = f.lblSummary->text();
    EXPECT_TRUE(summary.contains(QStringLiteral("건")) && summary.contains("50000299"))
        << "the oldest first: " << summary.toStdString();
    EXPECT_LE(summary.count('\n'), 6) << summary.toStdString();
    // A look at the screen, on an X server: ORVTEST_SHOTS names the folder. Shown modal, as
    // outside the tests, or the sale screen comes over it.
    if (const QByteArray dir = qgetenv("ORVTEST_SHOTS"); !dir.isEmpty()) {
      f.hide();
      f.setWindowModality(Qt::ApplicationModal);
      f.show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&f));
      QApplication::processEvents();
      QGuiApplication::primaryScreen()->grabWindow(0).save(
          QString::fromLocal8Bit(dir) + QStringLiteral("/kept-%1.png").arg(shown));
    }
  };
  int settled = 0;
  {
    dialogs::Script s;
    s.Input("2");  // the card company: not approved
    s.OnForm("frmKeptCard", [&](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      check(f);
      EXPECT_EQ(f.Count(), 301);
      EXPECT_TRUE(f.Text().contains("broken.json"));
      // A request checked with the card company: settled with F3; an approval's F3 does nothing.
      EXPECT_TRUE(f.ChooseRecord(QStringLiteral("금액 : 1,007")));
      EXPECT_TRUE(f.cmdSettle->isEnabled() && !f.cmdCancel->isEnabled());
      Press(&f, Qt::Key_F3);
      settled = 300 + 1 - f.Count();
      EXPECT_TRUE(f.ChooseRecord("50000000"));
      Press(&f, Qt::Key_F3);
      EXPECT_EQ(f.Count(), 300);
      Press(&f, Qt::Key_Return);
      if (f.isVisible()) {
        ADD_FAILURE() << "Enter left the form open";
        f.reject();
      }
    });
    ASSERT_NO_FATAL_FAILURE(StartSale(false, true));
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(settled, 1);
  EXPECT_TRUE(LogText().contains(QStringLiteral("결과를 알 수 없는 카드요청 정리"))) << "the day's log keeps it";
  EXPECT_TRUE(Requests("D4").isEmpty());
  {
    dialogs::Script s;
    s.OnForm("frmKeptCard", [&](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      check(f);
      EXPECT_TRUE(f.lblIntro->text().contains(QStringLiteral("영업마감")));
      Press(&f, Qt::Key_Escape);
      EXPECT_FALSE(f.isVisible()) << "Esc closes it";
    });
    s.OnForm("frmTerminate", [](QWidget &w) { w.close(); });
    main_->cmdTerMinate->click();
  }
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(Requests("D4").isEmpty());
}

// The main database on its SQLite file or on the server.
class MainEngineTest : public CardSaleTest, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    CardSaleTest::SetUp();
    if (GetParam()) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
  }
};

// Killed between the main commit and the POS commit, then started where the main database
// cannot be reached: the approval may be on a saved chit, so it is named as such, with no
// cancellation offered and no offer to pay the sale rung again, whose new charge asks first
// (No under Enter sends nothing); the next start that reaches the main database finds the
// chit and drops the approval without a word.
TEST_P(MainEngineTest, AnOfflineStartNamesASaveThatMayHaveLandedAndAnOnlineStartSettlesIt) {
  ASSERT_NO_FATAL_FAILURE(StartSale(false));
  Ring();
  const QMap<QString, QByteArray> atPosCommit = PayCutAt("pos-commit");
  ASSERT_EQ(atPosCommit.size(), 1);
  ASSERT_TRUE(atPosCommit.first().contains("saving")) << atPosCommit.first().toStdString();
  const QString approval = QStringLiteral("40000001");
  ASSERT_EQ(Chits(QStringLiteral("PctCmitNo='%1'").arg(approval)), 1) << "on the main database";
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(atPosCommit));
  {
    dialogs::Script s;
    QString named;
    s.OnForm("frmKeptCard", [&](QWidget &w) {
      auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
      QApplication::setActiveWindow(&f);
      named = f.Text();
      EXPECT_TRUE(f.ChooseRecord(approval) && !f.cmdCancel->isEnabled()) << "no cancellation offered";
      Press(&f, Qt::Key_F2);  // does nothing
      Press(&f, Qt::Key_Return);
    });
    ASSERT_NO_FATAL_FAILURE(StartSale(true, true));
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(named.contains(approval) && named.contains(QStringLiteral("저장되었을 수 있는")))
        << named.toStdString();
  }
  Ring();
  {
    dialogs::Script s;
    s.No();
    ChargeByF3(s);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(approval) && s.Texts()[0].contains(QStringLiteral("저장되었을 수 있는")) &&
                s.Texts()[0].contains(QStringLiteral("새로 승인 요청합니다")))
        << s.Texts()[0].toStdString();
    EXPECT_TRUE(s.Log().last().defaultSecond) << "No under Enter";
    EXPECT_EQ(giCashSaved, 0);
  }
  EXPECT_EQ(Requests("D1").size(), 1) << "No sent nothing";
  {
    dialogs::Script s;  // no offer of the approval: a box here fails the test
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F2);
      Press(&w, Qt::Key_Return);
      if (w.isVisible()) Press(&w, Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    Press(main_, Qt::Key_Return);
    for (const QString &t : s.Texts()) EXPECT_FALSE(t.contains(approval)) << t.toStdString();
    EXPECT_EQ(giCashSaved, 1);
  }
  EXPECT_EQ(KeptFiles(), 1);
  Crash();
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ASSERT_NO_FATAL_FAILURE(StartSale(false, true));
    for (const QString &t : s.Texts())
      EXPECT_FALSE(t.contains(QStringLiteral("카드승인번호 : ") + approval)) << t.toStdString();
  }
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_FALSE(kept::HasKeptApproval());
  EXPECT_EQ(Requests("D1").size(), 1);
  EXPECT_EQ(Requests("D4").size(), 0);
  EXPECT_EQ(Chits(QStringLiteral("PctCmitNo='%1'").arg(approval)), 1);
}

// Offline the sale's one commit is the POS database's, and the record says its save went
// there alone: killed inside that commit, nothing is saved, and the offline start that follows
// settles the record at once as not saved: named with its cancellation offered, and the sale
// rung again books it with the cashier's yes, without a second charge.
TEST_F(CardSaleTest, AnOfflineSaveCutShortIsSettledByAnOfflineStartAndBookedOnce) {
  ASSERT_NO_FATAL_FAILURE(StartSale(true));
  Ring();
  const QMap<QString, QByteArray> atCommit = PayCutAt("pos-commit");
  ASSERT_EQ(atCommit.size(), 1);
  const QJsonObject stamp = QJsonDocument::fromJson(atCommit.first()).object();
  ASSERT_EQ(stamp["State"].toString(), "saving");
  ASSERT_EQ(stamp["SavingTo"].toString(), "pos");
  const QString approval = QStringLiteral("40000001");
  const QString held = QStringLiteral("PctCmitNo='%1'").arg(approval);
  ASSERT_EQ(Chits(held) + PosChits(held), 0);
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(atCommit));
  {
    QString named;
    ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { StartSale(true, true); },
                                            {approval, QStringLiteral("전표가 저장되지 않은")}, &named,
                                            approval));
    EXPECT_FALSE(named.contains(QStringLiteral("저장되었을 수 있는"))) << named.toStdString();
  }
  Ring();
  ASSERT_NO_FATAL_FAILURE(PayWithTheCarried(approval));
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_EQ(Requests("D1").size(), 1) << "no second charge";
  EXPECT_EQ(Requests("D4").size(), 0);
  EXPECT_EQ(Chits(held), 1);
  EXPECT_EQ(PosChits(held), 1);
  EXPECT_EQ(KeptFiles(), 0);
}

// Two tills on one main database draw one chit number in the same minute (POS 1 and 11), and
// two networks can give one approval number: a save killed in its main commit is held only by
// a chit of its own till with the approval's amount and company, which the start drops
// without a word. Any other chit of that number leaves the approval kept and offered, and the
// sale rung again books it once. The main database on its SQLite file or on the server.
class TwoTillTest : public MainEngineTest {};

TEST_P(TwoTillTest, OnlyItsOwnTillsChitWithItsMoneyHoldsAStampedApproval) {
  ASSERT_NO_FATAL_FAILURE(StartSale(false));
  Ring();
  const QMap<QString, QByteArray> atCommit = PayCutAt("main-commit");
  ASSERT_EQ(atCommit.size(), 1);
  const QJsonObject stamp = QJsonDocument::fromJson(atCommit.first()).object();
  ASSERT_EQ(stamp["State"].toString(), "saving");
  ASSERT_EQ(stamp["SavingTo"].toString(), "main");
  const int pos = giSetPosNo;
  ASSERT_EQ(stamp["SavingPos"].toInt(), pos);
  const QString date = stamp["SavingDate"].toString(), company = stamp["MeipCode"].toString();
  const int no = stamp["SavingNo"].toInt();
  const QString approval = QStringLiteral("40000001");
  ASSERT_EQ(stamp["CmitNo"].toString(), approval);
  const struct {
    const char *what;
    int pos, card;
    QString company;
    bool holds;
  } cases[] = {{"another till's chit", pos + 10, 900, company, false},
               {"a chit of this till with another amount", pos, 1900, company, false},
               {"a chit of this till with another company", pos, 900, QStringLiteral("9999"), false},
               {"its own chit", pos, 900, company, true}};
  const QString table = "PanChit" + date.mid(2, 4);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    goDbMain.Execute(QStringLiteral("INSERT INTO %1 (PctYear, PctMon, PctDay, PctDate, PctChtNo, "
                                    "PctPosNo, PctPsnKey, PctCard, PctCmitNo, PctCDComNo) VALUES "
                                    "(%2, %3, %4, '%5', %6, %7, 1, %8, '%9', '%10')")
                         .arg(table, date.left(4), date.mid(4, 2), date.mid(6, 2), date)
                         .arg(no)
                         .arg(c.pos)
                         .arg(c.card)
                         .arg(approval, c.company));
    Crash();
    ASSERT_NO_FATAL_FAILURE(PutKeptBack(atCommit));
    {
      dialogs::Script s;
      QStringList named;
      ReadKeptFormOffering(s, &named, approval);
      ASSERT_NO_FATAL_FAILURE(StartSale(false, true));
      EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
      if (c.holds) {
        EXPECT_TRUE(named.isEmpty()) << named.join(" | ").toStdString();
      } else {
        ASSERT_EQ(named.size(), 1);
        EXPECT_TRUE(named[0].contains(approval) &&
                    named[0].contains(QStringLiteral("전표가 저장되지 않은")))
            << named[0].toStdString();
      }
    }
    EXPECT_EQ(KeptFiles(), c.holds ? 0 : 1);
    goDbMain.Execute(QStringLiteral("DELETE FROM %1 WHERE PctDate='%2' AND PctChtNo=%3")
                         .arg(table, date)
                         .arg(no));
    // An online start copies the main's chits of its till it lacks: the case's row went there too.
    saletest::DropPosCopies(date, "PctCmitNo='" + approval + "'");
  }
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(atCommit));
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { StartSale(false, true); }, {}));
  Ring();
  ASSERT_NO_FATAL_FAILURE(PayWithTheCarried(approval));
  EXPECT_EQ(giCashSaved, 1);
  EXPECT_EQ(Requests("D1").size(), 1) << "no second charge";
  const QString held = QStringLiteral("PctCmitNo='%1'").arg(approval);
  EXPECT_EQ(Chits(held), 1);
  EXPECT_EQ(PosChits(held), 1);
  EXPECT_EQ(KeptFiles(), 0);
}

// An approval kept with the number, date, amount and company of an earlier chit of the day
// (a network that numbers again from the start) is still money no chit holds: the start
// names it instead of taking the earlier chit for its own.
TEST_P(CardRetryTest, AnEarlierChitWithTheSameNumberNeverHoldsAKeptApproval) {
  const QDate d = orv::clock::Now().date();
  const QString month = QString("%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
  orv::db::Recordset rs = goDbMain.OpenRecordset(
      "SELECT PctCmitNo, PctCmitDate, PctCard, PctCDComNo FROM " +
      QString(giOnLine == 1 ? "PanChit" : "PanChitT") + month +
      " WHERE PctCard > 0 AND PctCmitNo <> ''");
  ASSERT_FALSE(rs.Eof()) << "the demo has a card chit";
  orv::chit::CardMoneyRec r;
  r.card.CmitNo = NzStr(rs.Field("PctCmitNo"));
  r.card.CmitDate = NzStr(rs.Field("PctCmitDate"));
  r.card.Gum = NzCur(rs.Field("PctCard"));
  r.card.MeipCode = NzStr(rs.Field("PctCDComNo"));
  r.card.CardNo = "9410123456785678";
  ASSERT_EQ(orv::chit::WriteCardMoney(r), "");
  Crash();
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { Start(true); }, {r.card.CmitNo}));
  EXPECT_EQ(KeptFiles(), 1);
}

// ---------------------------------------------------------------- a return's refund

enum class RefundSetup { Online, Offline, OnServer };

// A card chit returned as the cashier does: Del, the chit number, 거래취소, and F2 in "신용카드
// 취소". Online the demo's 171210 (13,900, 비씨 0001), on its SQLite files or with the main
// database on the PostgreSQL server; offline, where the POS database holds only its own
// chits, a card sale of 900 saved offline first.
class CardRefundTest : public CardSaleTest, public ::testing::WithParamInterface<RefundSetup> {
 protected:
  void SetUp() override {
    CardSaleTest::SetUp();
    if (GetParam() == RefundSetup::OnServer) {
      ORV_REQUIRE_PG();
      ASSERT_NO_FATAL_FAILURE(PutMainOnServer());
    }
    ASSERT_NO_FATAL_FAILURE(Start());
    if (GetParam() == RefundSetup::Offline) {
      ASSERT_NO_FATAL_FAILURE(SellByCard());
    }
  }
  // A card sale of 900 saved here, the chit the test returns.
  void SellByCard() {
    Ring();
    {
      dialogs::Script s;
      PayByF3(s);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    }
    orv::db::Recordset rs = goDbMain.OpenRecordset(
        "SELECT PctChtNo, PctCDComNo FROM PanChit" + Yymm() + " WHERE PctCmitNo='40000001'");
    ASSERT_EQ(rs.RecordCount(), 1);
    chitNo_ = QString::number(rs.Field("PctChtNo").toInt());
    company_ = rs.Field("PctCDComNo").toString();
    amount_ = 900;
    approval_ = "40000001";
    cancelNo_ = "40000002";
  }
  static QString Yymm() {
    const QDate d = orv::clock::Now().date();
    return QString("%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
  }
  void Start(bool callerScript = false) {
    StartSale(GetParam() == RefundSetup::Offline, callerScript);
    if (GetParam() == RefundSetup::OnServer) {
      ASSERT_EQ(goDbMain.engine(), orv::db::Engine::PostgreSQL);
    }
  }
  // The return chits: on the working database and its POS copy.
  int ReturnChits(const QString &where = "1=1") {
    const QString yymm = Yymm();
    const QString all = QStringLiteral("PctCard=-%1 And ").arg(amount_) + where;
    const int main = goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + yymm + " WHERE " + all).RecordCount();
    const int pos = goDbPos.OpenRecordset("SELECT PctChtNo FROM PanChitT" + yymm + " WHERE " + all).RecordCount();
    EXPECT_EQ(main, pos) << "the working database and the POS copy";
    return main;
  }
  // The return's cancellations the network never answered.
  static QList<orv::chit::CardMoneyRec> RefundsInDoubt() {
    QList<orv::chit::CardMoneyRec> out;
    for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney())
      if (r.kind == orv::chit::CardMoneyKind::Request && r.refundRequest) out << r;
    return out;
  }
  // A box naming the refund in doubt: the sale's approval, its card company and the amount,
  // and with the chit known, which chit's return it is.
  void ExpectRefundInDoubtNamed(const QString &box, bool chitKnown = true) {
    QStringList parts{QStringLiteral("환불 여부를 알 수 없습니다"), approval_, company_,
                      QStringLiteral("-") + FmtAmt(orv::Currency::Won(amount_), 0)};
    if (chitKnown) parts << QStringLiteral("-") + chitNo_;
    for (const QString &part : parts)
      EXPECT_TRUE(box.contains(part)) << part.toStdString() << "\n" << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("승인을 다시 하세요"))) << box.toStdString();
  }
  // The return made again: the network says it cancelled the approval before, and one return
  // chit books that refund under the sale's approval and card company; nothing is kept.
  void ExpectAlreadyCancelledBookedOnce(const dialogs::Script &s, int cancels) {
    EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts().join(" ").contains(QStringLiteral("이미 취소된 거래라고")))
        << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(Requests("D4").size(), cancels);
    EXPECT_EQ(ReturnChits(), 1);
    EXPECT_EQ(ReturnChits(QStringLiteral("PctCmitNo='%1' And PctCDComNo='%2'").arg(approval_, company_)), 1);
    EXPECT_TRUE(RefundsInDoubt().isEmpty());
    EXPECT_EQ(KeptFiles(), 0);
  }
  static QList<orv::chit::CardMoneyRec> Refunds() {
    QList<orv::chit::CardMoneyRec> out;
    for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney())
      if (r.kind == orv::chit::CardMoneyKind::Refund) out << r;
    return out;
  }
  // What a test does along the return's road.
  struct Along {
    std::function<void()> screenUp;    // the payment screen up, before its card road
    std::function<void()> cancelled;   // the card form had the cancellation, before it returns
    std::function<void()> screenDone;  // the payment screen's road over, before the sale screen's
    QString months;                    // the cancellation answered as of these: "98" the agent never answers
  };
  // Del, the chit number and 거래취소 by the keys to the control with the focus; the return's payment
  // screen presses its own card key as it comes up, and "신용카드 취소" is answered with F2.
  void ReturnTheCardChit(dialogs::Script &s, const Along &along = {}) {
    s.OnForm("frmDisCard", [along, this](QWidget &w) {
      auto &f = static_cast<frmDisCard &>(w);
      QApplication::setActiveWindow(&f);
      CancelMonths(f, along.months);
      Press(&f, Qt::Key_F2);
      if (along.cancelled) along.cancelled();
      if (f.isVisible()) static_cast<QDialog &>(f).reject();
    });
    cardBoxes_.clear();
    ReadCardBox(s, &cardBoxes_);
    s.OnForm("frmCash", [along](QWidget &w) {
      if (along.screenUp) along.screenUp();
      QApplication::processEvents();  // its first activation runs the card road
      if (along.screenDone) along.screenDone();
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    ASSERT_NO_FATAL_FAILURE(DelAndCancel(chitNo_));
  }
  // The return whose save fails at the main commit, the refund files counted when the card
  // form had the cancellation and at the commit.
  void ReturnAndFail(dialogs::Script &s) {
    orv::chit::SetPairStepHook([this](const char *step) {
      if (QLatin1String(step) != QLatin1String("main-commit")) return;
      filesAtCommit_ = KeptFiles();
      throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
    });
    Along along;
    along.cancelled = [this] { filesAtForm_ = KeptFiles(); };
    ReturnTheCardChit(s, along);
    orv::chit::SetPairStepHook({});
  }
  // The failed save's one box: the words of the fault, the return to make again, the refund.
  void ExpectRefundBox(const dialogs::Script &s, const QString &words) {
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    const QString box = s.Texts()[0];
    for (const QString &part :
         {words, QStringLiteral("반품을 저장하지 못했습니다"), QStringLiteral("판매 화면은 비워졌습니다"),
          QStringLiteral("Del, 전표번호 %1, 거래취소").arg(chitNo_),
          QStringLiteral("카드는 취소(환불)되었습니다: 취소승인번호 ") + cancelNo_ +
              QStringLiteral("  취소금액 -") + FmtAmt(orv::Currency::Won(amount_), 0),
          QStringLiteral("카드를 다시 취소하지 않습니다")})
      EXPECT_TRUE(box.contains(part)) << part.toStdString() << "\n" << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("판매 화면에 그대로"))) << box.toStdString();
    EXPECT_EQ(main_->vaSpread1->CellValue(1, ColCode), "") << "the screen is empty, as said";
    EXPECT_EQ(giCashSaved, 0);
  }
  // A sale of one 900 paid in cash.
  void SellForCash() {
    Ring();
    dialogs::Script s;
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F2);
      Press(&w, Qt::Key_Return);
      if (w.isVisible()) Press(&w, Qt::Key_Return);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  // The return made again books the refund once: no second cancellation, the chit holds the
  // cancellation under the sale's card company, and the record is gone.
  void ExpectBookedOnce() {
    {
      dialogs::Script s;
      ReturnTheCardChit(s);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    }
    EXPECT_EQ(Requests("D4").size(), 1) << "no second cancellation";
    EXPECT_EQ(ReturnChits(), 1);
    EXPECT_EQ(ReturnChits(QStringLiteral("PctCmitNo='%1' And PctCDComNo='%2'").arg(cancelNo_, company_)), 1);
    EXPECT_TRUE(Refunds().isEmpty());
    EXPECT_EQ(KeptFiles(), 0);
  }

  // The agent's card cancellations: KICC's D4, SMARTRO's kind 2101 01.
  int Cancels() const {
    return int(van_ == 5 ? agent_->Requests().filter(QStringLiteral(" | 1=2101 | 2=01 |")).size()
                         : Requests("D4").size());
  }
  // The sale's goods recalled by its approval (6000), Enter to the payment screen and PgUp
  // (카드단순저장): the card typed, the rest as the recall filled it, and the company typed from
  // the list of network listOf.
  void RecordTheReturnByHand(dialogs::Script &s, const QString &typed, int16_t listOf) {
    Type(QStringLiteral("6000"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
    Type(approval_);
    Press(main_, Qt::Key_Return);
    s.Input(typed);  // the card company asked by the form
    s.OnForm("frmCardOK", [](QWidget &w) {
      auto &f = static_cast<frmCardOK &>(w);
      QApplication::setActiveWindow(&f);
      // The card typed; months, amount, the approval and its date as the recall filled them.
      for (const QString &text : {QStringLiteral("9410123456781234"), QString(), QString(),
                                  QString(), QString()}) {
        QWidget *at = QApplication::focusWidget();
        ASSERT_TRUE(at && at->window() == &f);
        if (!text.isEmpty()) QTest::keyClicks(at, text);
        QTest::keyClick(at, Qt::Key_Return);
        if (!f.isVisible()) break;
      }
      if (f.isVisible()) {
        ADD_FAILURE() << "the form did not record";
        f.reject();
      }
    });
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_PageUp);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    giCashSaved = 0;
    const int16_t van = giSetVan;
    giSetVan = listOf;
    Press(main_, Qt::Key_Return);
    giSetVan = van;
  }
  // The return recorded by hand with the sale's own company code on network van's list: saved.
  void ExpectTheSaleOwnCompanyTaken(int16_t van) {
    dialogs::Script s;
    RecordTheReturnByHand(s, company_, van);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts().filter(QStringLiteral("카드사명")).isEmpty()) << s.Texts().join(" | ").toStdString();
    EXPECT_EQ(ReturnChits(QStringLiteral("PctCmitNo='%1' And PctCDComNo='%2'").arg(approval_, company_)), 1);
    EXPECT_EQ(ReturnChits(), 1);
    EXPECT_EQ(Cancels(), 0) << "nothing sent to the network";
    EXPECT_EQ(KeptFiles(), 0);
  }
  // A refund in doubt, the return recorded by hand (cut at cutAt, the run ending there, and
  // started again), and the return made again: one cancellation at the network, one return
  // chit in both databases, nothing kept and nothing named.
  void ExpectReturnByHandEndsTheDoubt(const QString &typed, int16_t listOf, const char *cutAt = nullptr) {
    orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
    {
      dialogs::Script s;
      Along along;
      along.months = "98";
      ReturnTheCardChit(s, along);
    }
    ASSERT_EQ(RefundsInDoubt().size(), 1);
    ASSERT_EQ(Cancels(), 1);
    auto byHand = [&](dialogs::Script &s) { RecordTheReturnByHand(s, typed, listOf); };
    if (cutAt) {
      const QMap<QString, QByteArray> atCut = KeptAtCut(cutAt, byHand);
      ASSERT_EQ(atCut.size(), 1);
      ASSERT_TRUE(atCut.first().contains("saving")) << atCut.first().toStdString();
      Crash();
      ASSERT_NO_FATAL_FAILURE(PutKeptBack(atCut));
      dialogs::Script s;
      QStringList named;
      AnswerKeptForm(s, &named);
      ASSERT_NO_FATAL_FAILURE(Start(true));
      EXPECT_TRUE(named.isEmpty()) << named.join(" | ").toStdString();
    } else {
      dialogs::Script s;
      byHand(s);
      ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
    }
    const QString booked = QStringLiteral("PctCmitNo='%1'").arg(approval_);
    ASSERT_EQ(ReturnChits(booked), 1);
    const QString returnNo = QString::number(
        goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() + " WHERE PctCard=-" +
                               QString::number(amount_) + " And " + booked)
            .Field("PctChtNo")
            .toInt());
    EXPECT_TRUE(RefundsInDoubt().isEmpty()) << "the return chit holds it";
    EXPECT_EQ(KeptFiles(), 0);
    {
      dialogs::Script s;
      s.ExpectAllUsed(false);
      ReturnTheCardChit(s);
      EXPECT_EQ(giCashSaved, 0);
      ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
      for (const QString &part : {QStringLiteral("이미 반품되었습니다: 반품 전표 ") + returnNo, approval_,
                                  QStringLiteral("-") + FmtAmt(orv::Currency::Won(amount_), 0),
                                  QStringLiteral("반품을 다시 기록하지 않습니다")})
        EXPECT_TRUE(s.Texts()[0].contains(part)) << part.toStdString() << "\n" << s.Texts()[0].toStdString();
      EXPECT_TRUE(cardBoxes_.isEmpty()) << cardBoxes_.join(" | ").toStdString();
    }
    EXPECT_EQ(Cancels(), 1) << "one cancellation at the network";
    EXPECT_EQ(ReturnChits(), 1) << "one return chit";
    EXPECT_EQ(KeptFiles(), 0);
    Crash();
    dialogs::Script s;
    ASSERT_NO_FATAL_FAILURE(Start(true));
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
  }

  // The chit returned: its number, amount, approval and card company; the cancellation's number.
  QString chitNo_ = "171210";
  int amount_ = 13900;
  QString approval_ = "30000091", company_ = "0001", cancelNo_ = "40000001";
  int filesAtForm_ = -1;
  QStringList cardBoxes_;  // the network's boxes of the last return
};

// The same returns on a SMARTRO till: online the demo's 100510 (27,800, 삼성 0003), offline a card
// sale of 900 saved offline first.
class SmartroRefundTest : public CardRefundTest {
 protected:
  void SetUp() override {
    UseSmartro();
    CardRefundTest::SetUp();
    if (GetParam() == RefundSetup::Offline) return;
    chitNo_ = "100510";
    amount_ = 27800;
    approval_ = "30000081";
    company_ = "0003";
  }
};

// The refund is on disk before the save commits and named in the failed save's box with how
// to book the return; the return made again books it, failing again it stays, a cash sale
// saved meanwhile leaves it, and the last try books it once without a second cancellation.
TEST_P(CardRefundTest, AFailedReturnKeepsItsRefundUntilTheReturnIsBookedOnce) {
  {
    dialogs::Script s;
    ReturnAndFail(s);
    ASSERT_EQ(Requests("D4").size(), 1);
    EXPECT_TRUE(Requests("D4")[0].contains(approval_)) << Requests("D4")[0].toStdString();
    ExpectRefundBox(s, QStringLiteral("데이터베이스에 기록할 수 없습니다"));
  }
  EXPECT_EQ(filesAtForm_, 1) << "written before the card form returned";
  EXPECT_EQ(filesAtCommit_, 1) << "written before the commit";
  ASSERT_EQ(Refunds().size(), 1);
  const orv::chit::CardMoneyRec r = Refunds()[0];
  EXPECT_EQ(r.place, orv::chit::CardPlace::Return);
  EXPECT_EQ(r.state, orv::chit::CardMoneyState::Kept);
  EXPECT_EQ(r.owner, orv::clock::Now().toString("yyyyMMdd") + "-" + chitNo_);
  EXPECT_EQ(r.cancelsNo, approval_);
  EXPECT_EQ(r.card.CmitNo, cancelNo_);
  EXPECT_EQ(r.card.Gum, orv::Currency::Won(-amount_));
  EXPECT_EQ(r.card.MeipCode, company_) << "the sale's card company";
  EXPECT_EQ(ReturnChits(), 0);
  EXPECT_TRUE(LogText().contains(QStringLiteral("반품 저장 실패, 카드취소 보관"))) << LogText().toStdString();

  // Made again and failing again, on a database another program holds where it can: the
  // refund pays it, no second cancellation, and it stays kept.
  {
    sqlite3 *other = nullptr;
    dialogs::Script s;
    QString words = QStringLiteral("데이터베이스에 기록할 수 없습니다");
    if (goDbMain.engine() == orv::db::Engine::SQLite) {
      const QString file = QDir(dir_->path()).filePath(orv::db::ParseConnectionText(goDbMain.Text()).database);
      goDbMain.Execute("PRAGMA busy_timeout = 300");  // the wait before "locked", short
      words = QStringLiteral("다른 작업이 데이터베이스를 쓰고 있습니다");
      // Held while the payment screen runs: the sale screen around it would go offline.
      auto lock = [&] {
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &other), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
      };
      auto unlock = [&] {
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
      };
      Along along;
      along.screenUp = lock;
      along.screenDone = unlock;
      ReturnTheCardChit(s, along);
    } else {
      ReturnAndFail(s);
    }
    ExpectRefundBox(s, words);
  }
  EXPECT_EQ(Requests("D4").size(), 1) << "no second cancellation";
  ASSERT_EQ(Refunds().size(), 1);
  EXPECT_EQ(Refunds()[0].state, orv::chit::CardMoneyState::Kept);
  EXPECT_EQ(KeptFiles(), 1);
  EXPECT_EQ(ReturnChits(), 0);

  ASSERT_NO_FATAL_FAILURE(SellForCash());
  EXPECT_EQ(Refunds().size(), 1) << "another sale saved leaves the refund";
  EXPECT_EQ(KeptFiles(), 1);

  ExpectBookedOnce();
}

// Killed after the failed save: the next start names the refund, the return made again books
// it once without a second cancellation, and the start after says nothing more.
TEST_P(CardRefundTest, ARefundOutlivesACrashAndIsBookedOnce) {
  {
    dialogs::Script s;
    ReturnAndFail(s);
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  ASSERT_EQ(KeptFiles(), 1);
  Crash();
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart(
      [this] { Start(true); }, {QStringLiteral("카드가 취소(환불)되었으나"), QStringLiteral("[반품] "), cancelNo_,
                                QStringLiteral("-") + FmtAmt(orv::Currency::Won(amount_), 0)}));
  ASSERT_EQ(Refunds().size(), 1);
  ExpectBookedOnce();
  Crash();
  dialogs::Script s;
  ASSERT_NO_FATAL_FAILURE(Start(true));
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
}

// Killed inside the return's commit: online its stamp names the main database, offline the POS
// database alone; either way no chit holds the refund, and the next start (offline too) names
// it as kept, and the return made again books it once without a second cancellation.
TEST_P(CardRefundTest, ARefundCutShortInItsCommitIsBookedOnceAfterTheNextStart) {
  const QMap<QString, QByteArray> atCommit =
      KeptAtCut("main-commit", [this](dialogs::Script &s) { ReturnTheCardChit(s); });
  ASSERT_EQ(atCommit.size(), 1);
  ASSERT_TRUE(atCommit.first().contains("saving")) << atCommit.first().toStdString();
  ASSERT_EQ(Requests("D4").size(), 1);
  EXPECT_EQ(ReturnChits(), 0);
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(atCommit));
  ASSERT_NO_FATAL_FAILURE(
      ReadKeptAtStart([this] { Start(true); }, {QStringLiteral("카드가 취소(환불)되었으나"), cancelNo_}));
  ASSERT_EQ(Refunds().size(), 1);
  EXPECT_EQ(Refunds()[0].state, orv::chit::CardMoneyState::Kept);
  ExpectBookedOnce();
}

// The main database goes away during the return's commit: whether the return chit landed is
// unknown, so the return made again before it is known neither books the refund nor cancels
// the card again; the next start finds the chit not saved, names the refund, and the return
// made again books it once.
TEST_P(CardRefundTest, ARefundWhoseSaveIsInDoubtWaitsForTheNextStart) {
  if (GetParam() == RefundSetup::Offline) GTEST_SKIP() << "offline the two halves are one transaction";
  const QString mainText = goDbMain.Text();
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    orv::chit::SetPairStepHook([](const char *step) {
      if (QLatin1String(step) == QLatin1String("main-commit")) goDbMain.Close();
    });
    // Back once the save is over, before the sale screen asks it again, which would take the
    // till offline.
    Along along;
    along.screenDone = [&] { goDbMain.Open(mainText); };
    ReturnTheCardChit(s, along);
    orv::chit::SetPairStepHook({});
    ASSERT_GE(s.Texts().size(), 1);
    for (const QString &part : {QStringLiteral("메인 저장 여부를 확인할 수 없습니다"),
                                QStringLiteral("카드는 취소(환불)되었습니다: 취소승인번호 ") + cancelNo_,
                                QStringLiteral("메인 데이타베이스에 연결된 다음 시작 때 확인합니다")})
      EXPECT_TRUE(s.Texts()[0].contains(part)) << s.Texts()[0].toStdString();
    EXPECT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(giOnLine, 1);
  ASSERT_EQ(Refunds().size(), 1);
  EXPECT_EQ(Refunds()[0].state, orv::chit::CardMoneyState::Saving);
  {
    dialogs::Script s;
    s.OnForm("frmDisCard", [](QWidget &w) {
      ADD_FAILURE() << "the card cancelled again";
      static_cast<QDialog &>(w).reject();
    });
    ReturnTheCardChit(s);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("저장 결과를 알 수 없는")) &&
                s.Texts()[0].contains(cancelNo_))
        << s.Texts()[0].toStdString();
  }
  EXPECT_EQ(giCashSaved, 0);
  EXPECT_EQ(Requests("D4").size(), 1);
  EXPECT_EQ(ReturnChits(), 0);

  Crash();
  ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { Start(true); }, {QStringLiteral("[반품] "), cancelNo_}));
  ASSERT_EQ(Refunds().size(), 1);
  EXPECT_EQ(Refunds()[0].state, orv::chit::CardMoneyState::Kept);
  ExpectBookedOnce();
}

// The goods of a card chit recalled by its approval (6000) and paid back with F3 stay on the
// sale screen when the save fails: the box says so and names the refund, and the retry books
// the refund without cancelling the cancellation.
TEST_P(CardRefundTest, ARecallByApprovalWhoseSaveFailsIsPaidByItsRefund) {
  auto recall = [this] {
    Type(QStringLiteral("6000"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
    Type(approval_);
    Press(main_, Qt::Key_Return);
  };
  ASSERT_NO_FATAL_FAILURE(recall());
  {
    dialogs::Script s;
    CancelByF2(s);
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F3);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    orv::chit::SetPairStepHook([](const char *step) {
      if (QLatin1String(step) == QLatin1String("main-commit"))
        throw orv::db::DbError(orv::db::kErrGeneric, "disk full");
    });
    Press(main_, Qt::Key_Return);
    orv::chit::SetPairStepHook({});
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    for (const QString &part : {QStringLiteral("판매는 판매 화면에 그대로 있습니다"),
                                QStringLiteral("카드는 취소(환불)되었습니다: 취소승인번호 ") + cancelNo_})
      EXPECT_TRUE(s.Texts()[0].contains(part)) << s.Texts()[0].toStdString();
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  ASSERT_EQ(Refunds().size(), 1);
  EXPECT_EQ(Refunds()[0].cancelsNo, approval_);
  EXPECT_NE(main_->vaSpread1->CellValue(1, ColCode), "") << "the goods stay";

  dialogs::Script s;
  s.OnForm("frmDisCard", [](QWidget &w) {
    ADD_FAILURE() << "the card cancelled again";
    static_cast<QDialog &>(w).reject();
  });
  s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
  s.OnForm("frmCash", [](QWidget &w) {
    QApplication::processEvents();
    Press(&w, Qt::Key_F3);
    if (w.isVisible()) static_cast<QDialog &>(w).reject();
  });
  Press(main_, Qt::Key_Return);
  EXPECT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  EXPECT_EQ(Requests("D4").size(), 1);
  EXPECT_EQ(ReturnChits(QStringLiteral("PctCmitNo='%1' And PctCDComNo='%2'").arg(cancelNo_, company_)), 1);
  EXPECT_TRUE(Refunds().isEmpty());
  EXPECT_EQ(KeptFiles(), 0);
}

// The return's cancellation goes out and its reply never comes: the card may be refunded, so
// the box says the result is unknown and never to approve again, no chit is saved, and the
// request stays the returned chit's refund in doubt with the sale's approval, named before the
// closing and at every start. The return made again after a restart asks the network, which
// cancelled the approval before: one return chit books that refund, and nothing is named since.
TEST_P(CardRefundTest, AReturnWhoseCancellationGotNoAnswerIsBookedOnceWhenMadeAgain) {
  orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
  {
    dialogs::Script s;
    Along along;
    along.months = "98";
    ReturnTheCardChit(s, along);
    ASSERT_EQ(cardBoxes_.size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(cardBoxes_[0].contains(QStringLiteral("카드취소 결과를 알 수 없습니다")) &&
                cardBoxes_[0].contains(QStringLiteral("같은 취소를 다시 하면")))
        << cardBoxes_[0].toStdString();
    EXPECT_FALSE(cardBoxes_[0].contains(QStringLiteral("승인을 다시 하세요"))) << cardBoxes_[0].toStdString();
  }
  EXPECT_EQ(giCashSaved, 0);
  ASSERT_EQ(Requests("D4").size(), 1);
  EXPECT_EQ(ReturnChits(), 0);
  ASSERT_EQ(RefundsInDoubt().size(), 1);
  const orv::chit::CardMoneyRec r = RefundsInDoubt()[0];
  EXPECT_EQ(r.place, orv::chit::CardPlace::Return);
  EXPECT_EQ(r.owner, orv::clock::Now().toString("yyyyMMdd") + "-" + chitNo_);
  EXPECT_EQ(r.cancelsNo, approval_);
  EXPECT_EQ(r.cancelsMeip, company_);
  EXPECT_EQ(r.card.Gum, orv::Currency::Won(-amount_));
  EXPECT_EQ(KeptFiles(), 1);
  {
    QString named;
    ASSERT_NO_FATAL_FAILURE(ReadKeptAtClosing({}, &named));
    ExpectRefundInDoubtNamed(named);
  }
  for (int start = 0; start < 2; ++start) {
    Crash();
    dialogs::Script s;
    QStringList named;
    if (start == 0) {
      // Settled only by the return made again: neither F2 nor F3 touches it from the form.
      s.OnForm("frmKeptCard", [&](QWidget &w) {
        auto &f = static_cast<orv::checkout::frmKeptCard &>(w);
        QApplication::setActiveWindow(&f);
        named << f.Text();
        EXPECT_TRUE(f.ChooseRecord(approval_)) << f.Text().toStdString();
        EXPECT_FALSE(f.cmdCancel->isEnabled() || f.cmdSettle->isEnabled());
        Press(&f, Qt::Key_F2);
        Press(&f, Qt::Key_F3);
        EXPECT_TRUE(f.isVisible() && f.Text() == named[0]) << f.Text().toStdString();
        if (f.isVisible()) Press(&f, Qt::Key_Return);
      });
    } else {
      AnswerKeptForm(s, &named);
    }
    ASSERT_NO_FATAL_FAILURE(Start(true));
    EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
    ASSERT_EQ(named.size(), 1);
    ExpectRefundInDoubtNamed(named[0]);
    EXPECT_EQ(KeptFiles(), 1) << "named at every start";
    EXPECT_EQ(Requests("D4").size(), 1);
  }
  {
    dialogs::Script s;
    ReturnTheCardChit(s);
    ExpectAlreadyCancelledBookedOnce(s, 2);
  }
  Crash();
  dialogs::Script s;
  ASSERT_NO_FATAL_FAILURE(Start(true));
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
}

// Killed while the agent holds the reply to the return's cancellation, before the refund's
// record: the next start names the refund in doubt with the sale it cancels and keeps it; the
// return made again books the refund once on the network's "already cancelled".
TEST_P(CardRefundTest, ARefundCutOffByAKillIsNamedWithItsSaleAndBookedWhenMadeAgain) {
  agent_ = std::make_unique<vantest::SimProcess>("orvvansim-kicc", dir_->path(), "delay=800\n");
  ASSERT_NE(agent_->Port(), 0);
  gsSetServerPort = QString::number(agent_->Port());
  orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
  WatchForRequest();
  {
    dialogs::Script s;
    ReturnAndFail(s);
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  ASSERT_EQ(atTheRequest_.size(), 1) << "the request was on disk during the wait";
  ASSERT_NO_FATAL_FAILURE(CrashAtTheRequest());
  {
    QString named;
    ASSERT_NO_FATAL_FAILURE(ReadKeptAtStart([this] { Start(true); }, {}, &named));
    ExpectRefundInDoubtNamed(named);
  }
  ASSERT_EQ(RefundsInDoubt().size(), 1);
  EXPECT_EQ(ReturnChits(), 0);
  dialogs::Script s;
  ReturnTheCardChit(s);
  ExpectAlreadyCancelledBookedOnce(s, 2);
}

// A card chit's goods recalled by its approval (6000) and paid back with F3, the cancellation
// unanswered: its refund in doubt is kept, owned by the chit the recall read, and the payment made again
// books it once on the network's "already cancelled".
TEST_P(CardRefundTest, ARecallByApprovalWhoseCancellationGotNoAnswerIsBookedOnceWhenPaidAgain) {
  orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
  auto payBack = [this](dialogs::Script &s) {
    s.OnForm("frmCash", [](QWidget &w) {
      QApplication::processEvents();
      Press(&w, Qt::Key_F3);
      if (w.isVisible()) static_cast<QDialog &>(w).reject();
    });
    s.OnForm("frmPrintOnOff", [](QWidget &w) { static_cast<frmPrintOnOff &>(w).ChoosePrintOff(); });
    Press(main_, Qt::Key_Return);
  };
  Type(QStringLiteral("6000"));
  Press(main_, Qt::Key_Return);
  ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
  Type(approval_);
  Press(main_, Qt::Key_Return);
  {
    dialogs::Script s;
    CancelByF2(s, "98");
    payBack(s);
  }
  EXPECT_EQ(giCashSaved, 0);
  ASSERT_EQ(Requests("D4").size(), 1);
  ASSERT_EQ(RefundsInDoubt().size(), 1);
  EXPECT_EQ(RefundsInDoubt()[0].owner, orv::clock::Now().toString("yyyyMMdd") + "-" + chitNo_) << "the chit the recall read";
  EXPECT_EQ(ReturnChits(), 0);
  ASSERT_NE(main_->vaSpread1->CellValue(1, ColCode), "") << "the goods stay";
  dialogs::Script s;
  CancelByF2(s);
  payBack(s);
  ExpectAlreadyCancelledBookedOnce(s, 2);
}

INSTANTIATE_TEST_SUITE_P(Setups, SmartroRefundTest,
                         ::testing::Values(RefundSetup::Online, RefundSetup::Offline,
                                           RefundSetup::OnServer),
                         [](const auto &info) {
                           switch (info.param) {
                             case RefundSetup::Offline: return "Offline";
                             case RefundSetup::OnServer: return "OnServer";
                             default: return "Online";
                           }
                         });
INSTANTIATE_TEST_SUITE_P(Setups, CardRefundTest,
                         ::testing::Values(RefundSetup::Online, RefundSetup::Offline,
                                           RefundSetup::OnServer),
                         [](const auto &info) {
                           switch (info.param) {
                             case RefundSetup::Offline: return "Offline";
                             case RefundSetup::OnServer: return "OnServer";
                             default: return "Online";
                           }
                         });


INSTANTIATE_TEST_SUITE_P(Modes, CardRetryTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Offline" : "Online"; });
INSTANTIATE_TEST_SUITE_P(Main, TwoTillTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "OnServer" : "OnFile"; });
INSTANTIATE_TEST_SUITE_P(Main, MainEngineTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "OnServer" : "OnFile"; });
INSTANTIATE_TEST_SUITE_P(Modes, CardDoubtTest, ::testing::Bool(),
                         [](const auto &info) { return info.param ? "Offline" : "Online"; });

}  // namespace

// ---------------------------------------------------------------- one money movement, one record

namespace {

// The return made again while its refund is in doubt: the network's "already cancelled" settles
// the doubt, so "신용카드 취소" closes on the answer with no box to approve again, and the box that
// books the refund follows at once.
TEST_P(CardRefundTest, TheAnswerThatSettlesARefundInDoubtClosesTheCancellationForm) {
  if (GetParam() != RefundSetup::Online) GTEST_SKIP() << "the form is the same on every database";
  orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
  {
    dialogs::Script s;
    Along along;
    along.months = "98";
    ReturnTheCardChit(s, along);
  }
  ASSERT_EQ(RefundsInDoubt().size(), 1);
  dialogs::Script s;
  bool leftOpen = true;
  s.OnForm("frmDisCard", [&leftOpen](QWidget &w) {
    auto &f = static_cast<frmDisCard &>(w);
    QApplication::setActiveWindow(&f);
    Press(&f, Qt::Key_F2);
    leftOpen = f.isVisible();
    if (f.isVisible()) static_cast<QDialog &>(f).reject();
  });
  ReturnTheCardChit(s);
  EXPECT_FALSE(leftOpen) << "the form closed on the answer";
  EXPECT_TRUE(cardBoxes_.isEmpty()) << cardBoxes_.join(" | ").toStdString();
  for (const QString &t : s.Texts())
    EXPECT_FALSE(t.contains(QStringLiteral("승인을 다시 하세요"))) << t.toStdString();
  ExpectAlreadyCancelledBookedOnce(s, 2);
}

// A refund in doubt (the network made it; its answer was lost), then the sale's goods recalled
// by its approval (6000) and the return recorded by hand (PgUp, 카드단순저장) with the approval and
// the company typed from a network's list: the return chit books the refund, so its doubt ends
// with the save whatever list the company came from and however the form keeps the date. The
// return made again says the sale was returned by that chit and neither cancels nor books
// anything; no start names anything. KICC's list has no code of the demo's First Data sale (0001);
// First Data's has, and the two are compared.
TEST_P(CardRefundTest, ARefundInDoubtRecordedByHandOnTheKiccListIsNeverBookedAgain) {
  ExpectReturnByHandEndsTheDoubt("0026", 1);
}

TEST_P(CardRefundTest, ARefundInDoubtRecordedByHandOnTheFirstDataListIsNeverBookedAgain) {
  if (GetParam() != RefundSetup::Online) GTEST_SKIP() << "the KICC test runs the same road on every database";
  ExpectReturnByHandEndsTheDoubt(company_, 4);
}

// The same on SMARTRO, whose list has no 0003 (0400 비씨카드 typed) and whose form keeps the date in
// eight digits. Online the hand record is cut after its main commit: the next start finds the
// return chit the stamp names and ends the doubt.
TEST_P(SmartroRefundTest, ARefundInDoubtRecordedByHandIsNeverBookedAgain) {
  ExpectReturnByHandEndsTheDoubt("0400", 5, GetParam() == RefundSetup::Offline ? nullptr : "pos-commit");
}

// The return's cancellation unanswered, then the sale's goods recalled by its approval (6000)
// and the return recorded by hand (PgUp) with two digits of the approval number swapped and, on
// KICC's list, the company typed other than the sale's: the form asks first, both values named,
// No under Enter; No leaves the form open with nothing saved; F1 records again and Yes saves. The
// chit returns the sale whatever was typed: its refund in doubt ends, and the return made again
// says the sale was returned by that chit, with no second cancellation or return chit.
TEST_P(CardRefundTest, AReturnRecordedByHandWithASlipIsAskedAndStillReturnsTheSale) {
  orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
  {
    dialogs::Script s;
    Along along;
    along.months = "98";
    ReturnTheCardChit(s, along);
  }
  ASSERT_EQ(RefundsInDoubt().size(), 1);
  const QString slip = approval_.left(6) + approval_.mid(7, 1) + approval_.mid(6, 1);
  const QString company = QStringLiteral("0031");
  const bool companyAsked = !orv::van::CardComName(1, company_).isEmpty();
  bool stayedOnNo = false;
  {
    dialogs::Script s;
    Type(QStringLiteral("6000"));
    Press(main_, Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), main_->txtCommitNo);
    Type(approval_);
    Press(main_, Qt::Key_Return);
    s.Input(company).No().Input(company).Yes();
    s.OnForm("frmCardOK", [&](QWidget &w) {
      auto &f = static_cast<frmCardOK &>(w);
      QApplication::setActiveWindow(&f);
      // The card typed; months and amount as filled; the number typed over; the date as filled.
      for (int box = 0; box < 5 && f.isVisible(); ++box) {
        QWidget *at = QApplication::focusWidget();
        ASSERT_TRUE(at && at->window() == &f);
        if (box == 0) QTest::keyClicks(at, QStringLiteral("9410123456781234"));
        if (box == 3) {
          ASSERT_EQ(at, f.txtiNo);
          for (int i = 0; i < 8; ++i) QTest::keyClick(at, Qt::Key_Backspace);
          QTest::keyClicks(at, slip);
        }
        QTest::keyClick(at, Qt::Key_Return);
      }
      stayedOnNo = f.isVisible();
      if (f.isVisible()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
      if (f.isVisible()) {
        ADD_FAILURE() << "F1 did not record";
        f.reject();
      }
    });
    PayByKey(s, Qt::Key_PageUp);
    EXPECT_TRUE(stayedOnNo) << "No leaves the form open";
    QList<orv::dialogs::Shown> asked;
    for (const orv::dialogs::Shown &b : s.Log())
      if (b.text.contains(QStringLiteral("반품하는 판매의 승인과 다릅니다"))) asked << b;
    ASSERT_EQ(asked.size(), 2) << s.Texts().join(" | ").toStdString();
    const QString box = asked[0].text;
    EXPECT_TRUE(asked[0].defaultSecond) << "No under Enter";
    EXPECT_TRUE(box.contains(QStringLiteral("승인번호 : 입력 %1 / 판매 %2").arg(slip, approval_))) << box.toStdString();
    EXPECT_EQ(box.contains(QStringLiteral("카드사 : 입력 ") + company), companyAsked) << box.toStdString();
    EXPECT_FALSE(box.contains(QStringLiteral("승인일자"))) << box.toStdString();
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(ReturnChits(), 1);
  ASSERT_EQ(ReturnChits(QStringLiteral("PctCmitNo='%1'").arg(slip)), 1);
  EXPECT_TRUE(RefundsInDoubt().isEmpty()) << "the return chit holds it";
  EXPECT_EQ(KeptFiles(), 0);
  const QString returnNo = QString::number(
      goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() + " WHERE PctCmitNo='" + slip + "'")
          .Field("PctChtNo")
          .toInt());
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ReturnTheCardChit(s);
    EXPECT_EQ(giCashSaved, 0);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("이미 반품되었습니다: 반품 전표 ") + returnNo))
        << s.Texts()[0].toStdString();
    EXPECT_TRUE(cardBoxes_.isEmpty()) << cardBoxes_.join(" | ").toStdString();
  }
  EXPECT_EQ(Requests("D4").size(), 1) << "one cancellation at the network";
  EXPECT_EQ(ReturnChits(), 1) << "one return chit";
  Crash();
  dialogs::Script s;
  ASSERT_NO_FATAL_FAILURE(Start(true));
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
}

// A return chit of another till (POS 11) on the shared main database with this sale's approval
// number, amount and day returns some other sale: this till's return cancels and saves as ever.
// Made again, the return finds this till's return chit through the sale it returns and says so,
// with no second cancellation.
TEST_P(CardRefundTest, AnotherTillsChitNeverBlocksTheReturnAndTheReturnMadeAgainIsRefused) {
  if (GetParam() == RefundSetup::Offline) GTEST_SKIP() << "offline no main database is shared";
  const QString table = "PanChit" + Yymm();
  goDbMain.Execute("CREATE TEMP TABLE OtherTill AS SELECT * FROM " + table + " WHERE PctCmitNo='" +
                   approval_ + "'");
  goDbMain.Execute("UPDATE OtherTill SET PctPosNo=11, PctChtNo=99001, PctCard=-PctCard, PctHab=-PctHab");
  goDbMain.Execute("INSERT INTO " + table + " SELECT * FROM OtherTill");
  goDbMain.Execute("DROP TABLE OtherTill");
  const QString mine = QStringLiteral("PctPosNo<>11");
  {
    dialogs::Script s;
    ReturnTheCardChit(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  EXPECT_EQ(Requests("D4").size(), 1);
  ASSERT_EQ(ReturnChits(mine), 1);
  const QString returnNo = QString::number(
      goDbMain.OpenRecordset("SELECT PctChtNo FROM " + table + " WHERE PctCard<0 And " + mine)
          .Field("PctChtNo")
          .toInt());
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    ReturnTheCardChit(s);
    EXPECT_EQ(giCashSaved, 0);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("이미 반품되었습니다: 반품 전표 ") + returnNo))
        << s.Texts()[0].toStdString();
  }
  EXPECT_EQ(Requests("D4").size(), 1) << "no second cancellation";
  EXPECT_EQ(ReturnChits(mine), 1);
}

// A sale returned by hand, then returned by hand again (a slipped 6000 and PgUp): the second
// time the payment screen says the sale was returned by that chit and opens no hand form, so no
// second return chit books the refund twice.
TEST_P(CardRefundTest, ASaleReturnedByHandIsNotReturnedByHandAgain) {
  {
    dialogs::Script s;
    RecordTheReturnByHand(s, QStringLiteral("0026"), 1);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  ASSERT_EQ(ReturnChits(), 1);
  const QString returnNo = QString::number(
      goDbMain.OpenRecordset("SELECT PctChtNo FROM PanChit" + Yymm() + " WHERE PctCard<0").Field("PctChtNo").toInt());
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.OnForm("frmCardOK", [](QWidget &w) {
      ADD_FAILURE() << "the hand form opened for a sale returned already";
      static_cast<QDialog &>(w).reject();
    });
    RecordTheReturnByHand(s, QStringLiteral("0026"), 1);
    EXPECT_EQ(giCashSaved, 0);
    const QStringList said = s.Texts().filter(QStringLiteral("이미 반품되었습니다"));
    ASSERT_EQ(said.size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("반품 전표 ") + returnNo)) << said[0].toStdString();
  }
  EXPECT_EQ(ReturnChits(), 1) << "one return chit in both databases";
  EXPECT_TRUE(Requests("D4").isEmpty()) << "nothing sent to the network";
  EXPECT_EQ(KeptFiles(), 0);
}

// A sale's goods recalled by its approval (6000) and returned by hand (PgUp) with the sale's own
// card company code, which its network gave and the network's list may lack (the demo's First Data
// 0001 on KICC's; on SMARTRO's the demo's 0003 or the acquirer 0201 of SMARTRO's reply): taken,
// the return chit booked under it in both databases, nothing sent to the network.
TEST_P(CardRefundTest, AReturnByHandTakesTheSaleOwnCompany) { ExpectTheSaleOwnCompanyTaken(1); }
TEST_P(SmartroRefundTest, AReturnByHandTakesTheSaleOwnCompany) { ExpectTheSaleOwnCompanyTaken(5); }

// A return recorded by hand cut by a kill inside its save online (the refund in doubt stamped
// "saving"), and the next start offline, which cannot tell whether the chit landed: the return
// made again waits, neither cancelling the card again nor booking anything.
TEST_P(CardRefundTest, ARefundInDoubtWhoseSaveMayHaveLandedMakesTheReturnWaitOffline) {
  if (GetParam() != RefundSetup::Online) GTEST_SKIP() << "an online save seen from an offline start";
  ASSERT_NO_FATAL_FAILURE(SellByCard());  // its POS copy is what Del reads offline
  orv::van::Timeouts() = {10000, 1500, 400, 400, 0};
  {
    dialogs::Script s;
    Along along;
    along.months = "98";
    ReturnTheCardChit(s, along);
  }
  ASSERT_EQ(RefundsInDoubt().size(), 1);
  const QMap<QString, QByteArray> atCut = KeptAtCut(
      "main-commit", [this](dialogs::Script &s) { RecordTheReturnByHand(s, company_, 1); });
  ASSERT_EQ(atCut.size(), 1);
  ASSERT_TRUE(atCut.first().contains("saving")) << atCut.first().toStdString();
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(atCut));
  {
    dialogs::Script s;
    QStringList named;
    AnswerKeptForm(s, &named);
    ASSERT_NO_FATAL_FAILURE(StartSale(true, true));
  }
  ASSERT_EQ(RefundsInDoubt().size(), 1);
  EXPECT_EQ(RefundsInDoubt()[0].state, orv::chit::CardMoneyState::Saving);
  {
    dialogs::Script s;
    s.ExpectAllUsed(false);
    s.OnForm("frmDisCard", [](QWidget &w) {
      ADD_FAILURE() << "the card cancelled again";
      static_cast<QDialog &>(w).reject();
    });
    ReturnTheCardChit(s);
    EXPECT_EQ(giCashSaved, 0);
    ASSERT_EQ(s.Texts().size(), 1) << s.Texts().join(" | ").toStdString();
    EXPECT_TRUE(s.Texts()[0].contains(QStringLiteral("저장 결과를 알 수 없는")) &&
                s.Texts()[0].contains(approval_))
        << s.Texts()[0].toStdString();
  }
  EXPECT_EQ(Requests("D4").size(), 1) << "no second cancellation";
  EXPECT_EQ(ReturnChits(), 0);
  EXPECT_EQ(KeptFiles(), 1);
}

// A refund in doubt the network never made (its request cut off before it went out), and the
// return made again refunded now: the refund's record is written over the doubt, so a kill
// before the return is saved leaves the refund alone, which the return made again books once.
TEST_P(CardRefundTest, TheRefundOfAReturnMadeAgainTakesThePlaceOfItsDoubt) {
  const QString date =
      NzStr(goDbMain
                .OpenRecordset("SELECT PctCmitDate FROM PanChit" + Yymm() +
                               " WHERE PctCmitNo=" + orv::db::SqlText(approval_))
                .Field("PctCmitDate"));
  orv::chit::CardRequestFor of;
  of.place = orv::chit::CardPlace::Return;
  of.owner = orv::clock::Now().toString("yyyyMMdd") + "-" + chitNo_;
  of.cancelsMeip = company_;
  of.refund = true;
  const QString id = orv::chit::BeginCardRequest(true, orv::Currency::Won(-amount_), {}, approval_,
                                                 date, of);
  ASSERT_FALSE(id.isEmpty());
  orv::chit::EndCardRequest(id, true);
  Crash();
  {
    dialogs::Script s;
    AnswerKeptForm(s, nullptr);
    ASSERT_NO_FATAL_FAILURE(Start(true));
  }
  ASSERT_EQ(RefundsInDoubt().size(), 1);
  QMap<QString, QByteArray> atForm;
  {
    dialogs::Script s;
    Along along;
    along.cancelled = [&] { atForm = KeptNow(); };
    orv::chit::SetPairStepHook([](const char *step) {
      if (QLatin1String(step) == QLatin1String("main-commit"))
        throw orv::db::DbError(orv::db::kErrGeneric, "the run ends here");
    });
    ReturnTheCardChit(s, along);
    orv::chit::SetPairStepHook({});
  }
  ASSERT_EQ(Requests("D4").size(), 1);
  ASSERT_EQ(atForm.size(), 1) << "one record of the refund";
  EXPECT_TRUE(atForm.first().contains("\"refund\"")) << atForm.first().toStdString();
  EXPECT_EQ(atForm.firstKey(), id + ".json") << "written over the doubt";
  Crash();
  ASSERT_NO_FATAL_FAILURE(PutKeptBack(atForm));
  {
    dialogs::Script s;
    QStringList named;
    AnswerKeptForm(s, &named);
    ASSERT_NO_FATAL_FAILURE(Start(true));
    ASSERT_EQ(named.size(), 1);
    EXPECT_TRUE(named[0].contains(cancelNo_)) << named[0].toStdString();
    EXPECT_FALSE(named[0].contains(QStringLiteral("환불 여부를 알 수 없습니다"))) << named[0].toStdString();
  }
  ExpectBookedOnce();
  Crash();
  dialogs::Script s;
  ASSERT_NO_FATAL_FAILURE(Start(true));
  EXPECT_TRUE(s.Texts().isEmpty()) << s.Texts().join(" | ").toStdString();
}

// The sale saved online with its approval whose outcome was lost, saved again offline, and the
// till killed before its record went: the send drops the offline chit as a copy of the online
// one, so the record's own chit is gone. The online start finds the chit of this till that books
// the approval (number, date, amount, company) and never offers the approval as not saved.
TEST_P(TwoTillTest, AnApprovalBookedByTheSaleSavedBeforeIsNeverOfferedAsNotSaved) {
  ASSERT_NO_FATAL_FAILURE(StartSale(false));
  Ring();
  {
    dialogs::Script s;
    PayByF3(s);
    ASSERT_EQ(giCashSaved, 1) << s.Texts().join(" | ").toStdString();
  }
  const QString approval = QStringLiteral("40000001");
  const QDate d = orv::clock::Now().date();
  const QString month = QString("%1").arg((d.year() % 100) * 100 + d.month(), 4, 10, QChar('0'));
  orv::db::Recordset rs = goDbMain.OpenRecordset(
      "SELECT PctCmitDate, PctCard, PctCDComNo FROM PanChit" + month + " WHERE PctCmitNo='" + approval + "'");
  ASSERT_EQ(rs.RecordCount(), 1);
  orv::chit::CardMoneyRec r;
  r.card.CmitNo = approval;
  r.card.CmitDate = NzStr(rs.Field("PctCmitDate"));
  r.card.Gum = NzCur(rs.Field("PctCard"));
  r.card.MeipCode = NzStr(rs.Field("PctCDComNo"));
  r.card.CardNo = "9410123456785678";
  r.state = orv::chit::CardMoneyState::Saving;
  r.savingDate = d.toString("yyyyMMdd");
  r.savingNo = 99999;  // the offline chit the send dropped
  r.savingPos = int16_t(giSetPosNo);
  r.savingPosOnly = true;
  ASSERT_EQ(orv::chit::WriteCardMoney(r), "");
  Crash();
  {
    dialogs::Script s;
    QStringList named;
    AnswerKeptForm(s, &named);
    ASSERT_NO_FATAL_FAILURE(StartSale(false, true));
    EXPECT_TRUE(named.isEmpty()) << named.join(" | ").toStdString();
  }
  EXPECT_EQ(KeptFiles(), 0);
  EXPECT_FALSE(kept::HasKeptApproval());
  EXPECT_EQ(Requests("D1").size(), 1);
  EXPECT_EQ(Requests("D4").size(), 0);
}

}  // namespace
