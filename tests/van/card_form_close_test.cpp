// The card dialogs as the cashier drives them: 닫기 leaves them, a silent agent is waited
// for visibly and the wait leaves nothing behind, a failed request is not sent again by
// Enter, and the card number of a barcode payment shows as kept.
#include <gtest/gtest.h>

#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "chit/records.h"
#include "core/card_ret.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "platform/dialogs.h"
#include "card_dialog_fixture.h"
#include "van/card_agent.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/frmDisCard.h"
#include "van/van_approval.h"

namespace dlg = orv::dialogs;
using orv::Currency;

namespace {

class CardFormUse : public vantest::FdkDialogTest {
 protected:
  void SetUp() override {
    FdkDialogTest::SetUp();
    gtCardRet.Gum = gtPanChit.PctHab = Currency::Won(15000);
  }
  int Executes() const {
    int n = 0;
    for (const QString &l : child_->Journal()) n += l.startsWith("EXECUTE") ? 1 : 0;
    return n;
  }
  static void Months(frmCardChk &f, const QString &months) {
    f.txtiHalbu->setFocus();
    f.txtiHalbu->setText(months);
    QTest::keyClick(f.txtiHalbu, Qt::Key_Return);
  }
};

TEST_F(CardFormUse, CloseLeavesTheApprovalFormFreshOrAfterAFailure) {
  for (const bool failFirst : {false, true}) {
    if (failFirst) Start();
    frmCardChk f;
    f.show();
    QApplication::setActiveWindow(&f);
    if (failFirst) {
      dlg::Script s;
      Months(f, "98");  // the agent stays silent
      ASSERT_EQ(s.Log().size(), 1);
      ASSERT_TRUE(f.isVisible());
    }
    f.cmdiExit->click();
    EXPECT_FALSE(f.isVisible()) << "after a failure: " << failFirst;
    EXPECT_EQ(giCardOk, 0);
    EXPECT_TRUE(gtCardRet.CmitNo.isEmpty());
  }
}

TEST_F(CardFormUse, CloseLeavesTheCancellationForm) {
  CardReturn(15000, "30000001", "240105");
  frmDisCard f;
  f.show();
  f.cmdiExit->click();
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(giCardOk, 0);
}

TEST_F(CardFormUse, TheWaitForASilentAgentIsShownAndEndsWithIt) {
  Start();
  frmCardChk f;
  f.show();
  QApplication::setActiveWindow(&f);
  EXPECT_FALSE(f.lblWait->isVisible());
  // Looked at on every turn of the wait's event loop.
  bool seen = false;
  bool repainted = false;
  QString first;
  QTimer look;
  look.setInterval(0);
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (!f.lblWait->isVisible()) return;
    if (!seen) first = f.lblWait->text();
    seen = true;
    repainted = repainted || f.lblWait->text() != first;
  });
  look.start();
  dlg::Script s;
  Months(f, "98");
  look.stop();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(first.startsWith("카드 승인 응답을 기다리는 중입니다")) << first.toStdString();
  EXPECT_TRUE(repainted) << "the line counts the seconds while the form waits";
  EXPECT_FALSE(f.lblWait->isVisible());
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_TRUE(s.Log()[0].text.contains(NoChargeReplyText()));
}

// The signature prompt is there only while a signature is asked (over 50,000 won); the
// time-out box is not under the hourglass; the form is its size again after the wait.
TEST_F(CardFormUse, TheWaitShowsThePromptOnlyForASignatureAndLeavesNoTrace) {
  Start();
  for (const int amount : {1750, 60000}) {
    gtCardRet.Gum = gtPanChit.PctHab = Currency::Won(amount);
    frmCardChk f;
    f.show();
    QApplication::setActiveWindow(&f);
    QApplication::processEvents();
    const QSize before = f.size();
    bool waited = false;
    bool prompted = false;
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
      if (!f.lblWait->isVisible()) return;
      waited = true;
      prompted = prompted || f.PlzSignLbl->isVisible();
    });
    QList<Qt::CursorShape> pointers;
    const dlg::ModalGuard previous = dlg::SetModalGuard([&pointers] {
      const QCursor *c = QApplication::overrideCursor();
      pointers << (c ? c->shape() : Qt::ArrowCursor);
      return true;
    });
    look.start();
    {
      dlg::Script s;
      Months(f, "98");  // the agent stays silent
      ASSERT_EQ(s.Log().size(), 1) << amount;
    }
    look.stop();
    dlg::SetModalGuard(previous);
    EXPECT_TRUE(waited) << amount;
    EXPECT_EQ(prompted, amount > 50000) << amount;
    ASSERT_FALSE(pointers.isEmpty());
    EXPECT_NE(pointers.first(), Qt::WaitCursor) << amount;
    QApplication::processEvents();
    EXPECT_EQ(f.size(), before) << amount;
    f.cmdiExit->click();
  }
}

TEST_F(CardFormUse, EnterAfterAFailedRequestSendsNothingUntilF1) {
  Start();
  frmCardChk f;
  f.show();
  QApplication::setActiveWindow(&f);
  {
    dlg::Script s;
    Months(f, "98");
    ASSERT_EQ(Executes(), 1);
  }
  {
    // Enter in the months box, as after the failure box: told, nothing sent.
    dlg::Script s;
    Months(f, "00");
    EXPECT_EQ(Executes(), 1);
    ASSERT_EQ(s.Log().size(), 1);
    // The request got no answer: its result is unknown, to be checked first.
    EXPECT_EQ(s.Log()[0].title, "카드승인 확인");
    EXPECT_TRUE(s.Log()[0].text.contains("F1") && s.Log()[0].text.contains(QStringLiteral("알 수 없습니다")))
        << s.Log()[0].text.toStdString();
    EXPECT_TRUE(f.isVisible());
  }
  // F1 is the cashier's own decision to try again.
  QTest::keyClick(f.txtiHalbu, Qt::Key_F1);
  EXPECT_EQ(Executes(), 2);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(giCardOk, 1);
}

TEST_F(CardFormUse, AFreshFormOrARefusalBeforeSendingStartsWithEnter) {
  // No network (3): nothing goes out, so nothing is held against the next Enter.
  giSetVan = 3;
  frmCardChk f;
  f.show();
  QApplication::setActiveWindow(&f);
  for (int i = 0; i < 2; ++i) {
    dlg::Script s;  // no box at all
    Months(f, "00");
    EXPECT_TRUE(s.Log().isEmpty());
  }
}

TEST_F(CardFormUse, ABarcodePaymentShowsAsKeptAndACardMasked) {
  const struct {
    const char *stored, *shown;
  } cases[] = {{"KT24000000001", "KT24000000001"},
               {"941012******1234", "941012******1234"},
               {"9410123456781234", "941012******1234"},
               {"Z8000123", "Z8000123"}};
  // Every network's cancellation shows it so, KICC's and NICE's as First Data's.
  for (const int van : {4, 5, 10, 1, 9}) {
    giSetVan = int16_t(van);
    for (const auto &c : cases) {
      CardReturn(15000, "30000001", "240105", 0, c.stored);
      frmDisCard f;
      EXPECT_EQ(f.txtiCard->text(), c.shown) << van << " " << c.stored;
      EXPECT_EQ(gsDspDisCardiCard, c.shown) << "the customer display too: " << van << " " << c.stored;
    }
  }
  // A chit of no card number shows the empty number.
  CardReturn(15000, "30000001", "240105", 0, "");
  {
    frmDisCard f;
    f.show();
    EXPECT_EQ(f.txtiCard->text(), "0000000000000000");
  }
  giSetVan = 4;
  // What the cancellation sends is the chit's number, not the screen's.
  CardReturn(15000, "30000001", "240105", 0, "KT24000000001");
  frmDisCard f;
  EXPECT_EQ(giKzPayKind, 1);
  EXPECT_EQ(gsKzBarcode, "T24000000001");
}

}  // namespace
