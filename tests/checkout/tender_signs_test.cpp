// Tenders against the sale's sign, and card or credit amounts that would pay change.
#include "cash_form_fixture.h"

#include "checkout/pay_calc.h"

namespace {

using namespace cashtest;
using namespace orv::checkout;

// The sign test indexes these names by box number, so they must stand in the order of the box
// constants, with one for each number below kTenderBoxes. They serve only to label a failure.
const char *const kBoxNames[] = {"cash", "card", "in-house", "credit", "own vouchers",
                                 "other vouchers", "customer money"};

TEST(CheckTenderSigns, EveryTenderOnEitherSignAndOverTheRest) {
  for (const bool isReturn : {false, true}) {
    // Turns each case to the sale's sign: on a return the "wrong sign" amount of -1000 becomes
    // +1000 against a total of -4500, and "over the rest" becomes -5000.
    const int64_t s = isReturn ? -1 : 1;
    const Currency total = W(s * 4500);
    for (int b = 0; b < kTenderBoxes; ++b) {
      // Only these two boxes are held to the rest. 5000 against 4500 passes in the others.
      const bool noChange = b == kTndCard || b == kTndOisang;
      struct Case {
        const char *what;
        int64_t amount;  // in the sale's own sign
        TenderFault fault;
      } cases[] = {
          {"right sign", 1000, TenderFault::None},
          {"the whole sale", 4500, TenderFault::None},
          {"wrong sign", -1000, TenderFault::WrongSign},
          {"over the rest", 5000, noChange ? TenderFault::OverRest : TenderFault::None},
      };
      for (const Case &c : cases) {
        TenderAmounts a;
        a.box[size_t(b)] = W(s * c.amount);
        const TenderRefusal r = CheckTenderSigns(total, total, a);
        const std::string name = std::string(kBoxNames[b]) + ", " + c.what +
                                 (isReturn ? ", return" : ", sale");
        EXPECT_EQ(r.fault, c.fault) << name;
        if (c.fault != TenderFault::None) {
          EXPECT_EQ(r.box, b) << name;
        }
        if (c.fault == TenderFault::OverRest) {
          // With no other tender the rest is the whole total, and it keeps the sale's sign: -4500
          // on a return.
          EXPECT_EQ(r.rest, total) << name;
        }
      }
    }
  }
}

TEST(CheckTenderSigns, TheRestIsWhatTheOtherTendersLeave) {
  TenderAmounts a;
  a.box[kTndJaSangPum] = W(2000);
  a.box[kTndCard] = W(3000);
  TenderRefusal r = CheckTenderSigns(W(4500), W(4500), a);
  EXPECT_EQ(r.fault, TenderFault::OverRest);
  EXPECT_EQ(r.box, kTndCard);
  // The vouchers come off first: 4500 - 2000 leaves 2500, which the card's 3000 exceeds.
  EXPECT_EQ(r.rest, W(2500));
  EXPECT_EQ(TenderRefusalText(r, false),
            QStringLiteral("신용판매 금액이 남은 결제금액 2,500원을 넘습니다. "
                           "거스름돈은 현금으로만 드립니다."));
  // Vouchers alone may cover more than the sale: nothing is left for the card.
  a.box[kTndJaSangPum] = W(5000);
  a.box[kTndCard] = W(100);
  // The rest stops at 0 instead of going down to 4500 - 5000 = -500.
  EXPECT_EQ(CheckTenderSigns(W(4500), W(4500), a).rest, W(0));
  // The discount counts as paid; cash over the rest is change.
  a = {};
  a.discount = W(500);
  a.box[kTndOisang] = W(4000);
  a.box[kTndCash] = W(10000);
  // The discount leaves 4500 - 500 = 4000, which the credit fills exactly. The 10000 in cash does
  // not lower that rest, or the credit would be refused.
  EXPECT_EQ(CheckTenderSigns(W(4500), W(4500), a).fault, TenderFault::None);
  a.box[kTndOisang] = W(4010);
  EXPECT_EQ(CheckTenderSigns(W(4500), W(4500), a).fault, TenderFault::OverRest);
  // A total whose last digit is cut off the amount due may still be paid in full.
  a = {};
  a.box[kTndCard] = W(4504);
  // The first argument is the full total and the second the amount due. The limit is the total, so
  // 4504 passes although only 4500 is due.
  EXPECT_EQ(CheckTenderSigns(W(4504), W(4500), a).fault, TenderFault::None);
  EXPECT_EQ(CheckTenderSigns(W(-4504), W(-4500), a).fault, TenderFault::WrongSign);
  // A sale of 0 takes no negative tender.
  a = {};
  a.box[kTndCash] = W(-10);
  EXPECT_EQ(CheckTenderSigns(W(0), W(0), a).fault, TenderFault::WrongSign);
  // The rest is left empty here because the wrong-sign text names no amount. The flag picks the
  // wording for a sale or a return.
  EXPECT_EQ(TenderRefusalText({TenderFault::WrongSign, kTndCash, {}}, false),
            QStringLiteral("현금판매 금액이 잘못되었습니다. 판매는 ＋ 금액으로 입력하세요."));
  EXPECT_EQ(TenderRefusalText({TenderFault::WrongSign, kTndTaSangPum, {}}, true),
            QStringLiteral("타상품권 금액이 잘못되었습니다. 반품은 － 금액으로 입력하세요."));
}

// The save refuses by name, keeps the screen open with the box in focus, writes nothing.
TEST_P(CashFormTest, TheSaveRefusesATenderAgainstTheSaleOrPayingChange) {
  struct Case {
    const char *what;
    int64_t total;
    int van;
    const char *box;
    const char *text;
    const char *message;
  } cases[] = {
      {"pasted negative cash", 4500, 1, "txtPayGum", "-999,999,999",
       "현금판매 금액이 잘못되었습니다. 판매는 ＋ 금액으로 입력하세요."},
      {"credit above the sale", 4500, 1, "txtOisang", "9,999,999,999",
       "외상판매 금액이 남은 결제금액 4,500원을 넘습니다. 거스름돈은 현금으로만 드립니다."},
      {"typed card above the sale", 4500, 3, "txtCard", "5000",
       "신용판매 금액이 남은 결제금액 4,500원을 넘습니다. 거스름돈은 현금으로만 드립니다."},
      {"negative voucher", 4500, 1, "txtTaSangPum", "-1000",
       "타상품권 금액이 잘못되었습니다. 판매는 ＋ 금액으로 입력하세요."},
      {"credit above a return", -4500, 1, "txtOisang", "9999",
       "외상판매 금액이 남은 결제금액 4,500원을 넘습니다. 거스름돈은 현금으로만 드립니다."},
  };
  // In the last case the credit box holds an unsigned 9999 on a return and the refusal is for the
  // amount, not the sign, so the form must give it the return's sign before the check. The message
  // shows the rest without its minus.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    giSetVan = int16_t(c.van);
    gtPanChit.PctHab = W(c.total);
    frmCash &f = Open();
    auto *box = f.findChild<QLineEdit *>(c.box);
    ASSERT_NE(box, nullptr);
    box->setText(c.text);  // as pasted: no key of the box runs
    // Stands before the click so that the refusal lands in its log. Comparing the whole list also
    // shows that no second message followed.
    dlg::Script s;
    f.cmdSave->click();
    QApplication::processEvents();
    ASSERT_EQ(s.Texts(), QStringList{QString::fromUtf8(c.message)});
    EXPECT_EQ(s.Log()[0].title, QStringLiteral("입력오류"));
    EXPECT_FALSE(f.Closed());
    EXPECT_EQ(giCashSaved, 0);
    // A refused save must also drop its busy mark, not just leave the form open.
    EXPECT_EQ(f.miSaveBusy, 0);
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), box);
    // Neither the main table nor its POS copy may gain a row. As no case writes, the count stays 0
    // through the whole loop.
    EXPECT_EQ(Count(goDbMain, "PanChit2403"), 0);
    EXPECT_EQ(Count(goDbPos, "PanChitT2403"), 0);
  }
}

TEST_P(CashFormTest, NoCardFormOpensForACardAmountAboveTheRest) {
  frmCash &f = Open();
  // Cash does not reduce what the card may take: the message below still names 4,500, not 3,000.
  Type(f.txtPayGum, "1500");
  f.txtCard->setText("9,000");
  dlg::Script s;
  bool opened = false;
  s.OnForm("frmCardChk", [&](QWidget &w) {
    opened = true;
    // Should the form open after all, it is closed at once, so the test fails on the flag instead
    // of waiting in a dialog.
    static_cast<QDialog &>(w).reject();
  });
  // The key goes to a box other than the refused one; the refusal has to bring the focus to
  // txtCard.
  Key(Qt::Key_F3, f.txtNo);
  EXPECT_FALSE(opened);
  ASSERT_EQ(s.Texts(), QStringList{QStringLiteral(
                           "신용판매 금액이 남은 결제금액 4,500원을 넘습니다. "
                           "거스름돈은 현금으로만 드립니다.")});
  EXPECT_FALSE(f.Closed());
  EXPECT_EQ(QApplication::focusWidget(), f.txtCard);
  EXPECT_EQ(Count(goDbMain, "PanChit2403"), 0);
}

}  // namespace
