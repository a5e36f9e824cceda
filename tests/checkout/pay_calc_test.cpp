/*
 * Pins down the money arithmetic of the checkout with tables of amounts, from the due and the
 * change to the split of a return, the card's share of goods lines and the use of customer money.
 * SplitCardShare works on gtPanChit and gtPanGods, and PayOutCoins on program settings and the
 * simulated coin changer, so their tests reset that shared state before and after. The other
 * functions tested take their amounts as arguments and need no set-up. GivenBeforeOf builds the
 * same kind of ReturnParts that SplitReturn takes as already given back.
 */
#include <gtest/gtest.h>

#include "checkout/pay_calc.h"
#include "checkout/pay_out.h"
#include "chit/records.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/coin_changer.h"
#include "platform/dialogs.h"
#include "sale/sale_globals.h"
#include "test_money.h"

using orv::Currency;
using namespace orv::checkout;

namespace {

// A recalled chit's return is due as its lines were sold; a sale, and a return typed without a
// chit, are rounded.
TEST(DueOf, RoundsTheLastDigitByTheThresholdButARecalledReturn) {
  // A last digit above the threshold rounds up, others down: with 5, 12346 gives 12350 but 12345
  // gives 12340, and with 10 no digit rounds up. Negative totals round by size the same way, -1237
  // to -1240. The recalled flag spares only returns: 12346 recalled still becomes 12350.
  struct Case {
    int64_t total;
    int16_t julsa;
    bool recalled;
    int64_t due;
  } cases[] = {{12346, 5, false, 12350}, {12345, 5, false, 12340}, {12346, 10, false, 12340},
               {12345, 10, false, 12340}, {12340, 5, false, 12340}, {-1234, 5, false, -1230},
               {-1237, 5, false, -1240},  {0, 5, false, 0},         {-1334, 5, true, -1334},
               {-2666, 10, true, -2666},  {12346, 5, true, 12350}};
  for (const Case &c : cases)
    EXPECT_EQ(DueOf(W(c.total), c.julsa, c.recalled), W(c.due))
        << c.total << " with " << c.julsa << (c.recalled ? ", recalled" : "");
}

TEST(DiscountOf, TensOfTheRateAndRefusesRatesOutsideAHundred) {
  EXPECT_EQ(DiscountOf(W(12250), W(10)), W(1220));  // 122.5 tens: to the even 122
  EXPECT_EQ(DiscountOf(W(12345), W(10)), W(1230));
  EXPECT_EQ(DiscountOf(W(12350), W(10)), W(1240));  // 123.5 tens: to the even 124
  EXPECT_EQ(DiscountOf(W(12345), W(0)), W(0));
  // 1234.5 tens go to the even 1234, so even a rate of 100 leaves 5 won of this total to pay.
  EXPECT_EQ(DiscountOf(W(12345), W(100)), W(12340));
  EXPECT_FALSE(DiscountOf(W(12345), W(101)));
  EXPECT_FALSE(DiscountOf(W(12345), W(-5)));
}

TEST(ChangeOf, AReturnShowsNoChangeUntilItsTendersCoverIt) {
  // On a sale the change is received minus due, negative while money is missing. On a return it
  // stays 0 until more goes back than is due: -2000 against -1750 gives -250.
  struct Case {
    int64_t due, received, change;
  } cases[] = {{4500, 0, -4500},  {4500, 5000, 500},    {4500, 4500, 0},
               {-1750, 0, 0},     {-1750, -1000, 0},    {-1750, -1750, 0},
               {-1750, -2000, -250}};
  for (const Case &c : cases)
    EXPECT_EQ(ChangeOf(W(c.due), W(c.received)), W(c.change)) << c.due << " " << c.received;
}

TEST(FillSaveTenders, TheWholeSaleOnOneKindAndTheCardRoadsAmount) {
  using Boxes = std::array<Currency, kTenderBoxes>;
  auto boxes = [](std::initializer_list<std::pair<TenderBox, int64_t>> typed) {
    Boxes b{};
    for (auto [box, v] : typed) b[box] = W(v);
    return b;
  };
  // Typed tenders that cover the total stand as they are; otherwise the open amount goes into one
  // box. With customer money 1000 typed on 4500, cash takes 3500. The card road's amount replaces
  // a typed card box: 3000 instead of 2000, plus 500 in kTndCSobi, leaves 1000 for cash.
  struct Case {
    const char *name;
    int64_t total;
    int kind;
    int64_t cardGum;
    Boxes typed, stored;
    bool filled;
    int64_t custMoney;
  } cases[] = {
      {"cash kind, nothing typed", 4500, 2, 0, {}, boxes({{kTndCash, 4500}}), true, 0},
      {"by-hand card kind", 4500, 100, 0, {}, boxes({{kTndCard, 4500}}), true, 0},
      {"customer money kind takes the total", 4500, 8, 0, {}, boxes({{kTndCustJum, 4500}}),
       true, 4500},
      {"customer money typed, cash kind", 4500, 2, 0, boxes({{kTndCustJum, 1000}}),
       boxes({{kTndCash, 3500}, {kTndCustJum, 1000}}), true, 0},
      {"the card road's amount", 4500, 2, 4500, {}, boxes({{kTndCard, 4500}}), true, 0},
      {"typed tenders stand", 4500, 2, 0, boxes({{kTndCash, 5000}}), boxes({{kTndCash, 5000}}),
       false, 0},
      {"the card road's amount over a typed card box", 4500, 3, 3000,
       boxes({{kTndCard, 2000}, {kTndCSobi, 500}}),
       boxes({{kTndCard, 3000}, {kTndCSobi, 500}, {kTndCash, 1000}}), false, 0},
      {"a return on cash", -1750, 2, 0, {}, boxes({{kTndCash, -1750}}), true, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const SaveTenders t = FillSaveTenders(W(c.total), c.kind, W(c.cardGum), c.typed);
    EXPECT_EQ(t.box, c.stored);
    EXPECT_EQ(t.filled, c.filled);
    EXPECT_EQ(t.custMoney, W(c.custMoney));
    // The commit counts the customer money typed unless the fill put the total there.
    const Currency cust = t.custMoney.IsZero() ? c.typed[kTndCustJum] : t.custMoney;
    EXPECT_FALSE(PaidShort(W(c.total), t, {}, cust));
  }
  SaveTenders shortOne;
  shortOne.box[kTndCash] = W(4499);
  EXPECT_TRUE(PaidShort(W(4500), shortOne, {}, {}));
  EXPECT_FALSE(PaidShort(W(4500), shortOne, W(1), {}));  // the discount counts as paid
}

// Parts in their order: card, credit, staff, customer money, own and other gift certificates,
// discount, cash.
ReturnParts Parts(std::initializer_list<int64_t> won) {
  // Parts left out stay 0, so Parts({900}) is 900 on the card alone. The list must not be longer
  // than ReturnParts.
  ReturnParts p{};
  size_t i = 0;
  for (int64_t w : won) p[i++] = W(w);
  return p;
}

TEST(SplitReturn, EachPartUpToWhatEarlierReturnsLeftOfItCardFirstCashLast) {
  const ReturnParts cardCash = Parts({1300, 0, 0, 0, 0, 0, 0, 500});
  const ReturnParts cardCredit = Parts({10000, 17800, 0, 0, 0, 0, 0, 0});
  const ReturnParts mixed = Parts({1000, 500, 300, 200, 100, 50, 0, 0});
  const ReturnParts none{};
  // Each part gives at most what was paid on it less what went back before, and cash takes the
  // remainder without a limit. For mixed after 1000 and 300: credit has 200 left, then 300, 200,
  // 100 and 50 bring it to 850 of the 900, and the last 50 goes to cash although no cash was paid.
  struct Case {
    const char *what;
    int64_t given;
    ReturnParts paid, before, now;
  } cases[] = {
      {"whole split sale: its card part, cash the rest", 1800, cardCash, none, Parts({1300, 0, 0, 0, 0, 0, 0, 500})},
      {"a part within the card", 900, cardCash, none, Parts({900})},
      {"the rest after it: what is left of the card", 900, cardCash, Parts({900}), Parts({400, 0, 0, 0, 0, 0, 0, 500})},
      {"the card all given back before", 500, cardCash, Parts({1300}), Parts({0, 0, 0, 0, 0, 0, 0, 500})},
      {"more given back than it paid: never below nothing", 500, cardCash, Parts({3000}),
       Parts({0, 0, 0, 0, 0, 0, 0, 500})},
      {"card and credit, whole: no cash", 27800, cardCredit, none, cardCredit},
      {"card and credit, a part past the card: the credit next", 12000, cardCredit, none, Parts({10000, 2000})},
      {"every tender in its order", 1900, mixed, none, Parts({1000, 500, 300, 100})},
      {"after an earlier return of some", 900, mixed, Parts({1000, 300}), Parts({0, 200, 300, 200, 100, 50, 0, 50})},
      {"nothing given", 0, cardCash, none, none},
  };
  for (const Case &c : cases) EXPECT_EQ(SplitReturn(W(c.given), c.paid, c.before), c.now) << c.what;
}

TEST(GivenBeforeOf, TheCardAsCancelledTheRestInTheOrderEveryReturnFollows) {
  const ReturnParts paid = Parts({10000, 17800, 0, 0, 0, 0, 0, 2000});
  // The card part comes first, capped at the chit's card, and the rest runs through the other
  // parts: 12000 as card gives 10000 and 2000 of credit. With no card given back, 20000 is 17800
  // of credit and 2200 in cash, more than the 2000 paid in cash.
  struct Case {
    const char *what;
    int64_t money, card;
    ReturnParts before;
  } cases[] = {
      {"nothing returned", 0, 0, ReturnParts{}},
      {"a part all to the card", 4000, 4000, Parts({4000})},
      {"past the card: the credit next", 15000, 10000, Parts({10000, 5000})},
      {"no card given back: the credit, then cash", 20000, 0, Parts({0, 17800, 0, 0, 0, 0, 0, 2200})},
      {"a hold counts its whole amount as card: at most the chit's card", 12000, 12000, Parts({10000, 2000})},
  };
  for (const Case &c : cases) EXPECT_EQ(GivenBeforeOf(paid, W(c.money), W(c.card)), c.before) << c.what;
}

TEST(CashReceiptAmount, TheCashPaidOrGivenBackAtMostWhatTheOtherTendersLeave) {
  // The receipt is the smaller in size of cash and rest, with the sign kept: 5000 in cash against
  // a rest of 3800 gives 3800, and -5000 against -3800 gives -3800.
  struct Case {
    int64_t total, cash, rest, receipt;
  } cases[] = {
      {3800, 1000, 3800, 1000},     // cash typed before the card: its own amount, not the sale's
      {3800, 5000, 3800, 3800},     // cash over the sale (change): the sale
      {1800, 500, 500, 500},        // the card typed first: the cash part
      {3800, 0, 3800, 0},           // nothing in cash
      {-3800, -1000, -1000, -1000}, // a return: the cash it gives back
      {-3800, -5000, -3800, -3800},
      {-1750, 0, 0, 0},             // all back to the card
  };
  for (const Case &c : cases)
    EXPECT_EQ(CashReceiptAmount(W(c.total), W(c.cash), W(c.rest)), W(c.receipt))
        << c.total << " " << c.cash << " " << c.rest;
}

TEST(SplitCardShare, SharesByTheCardRatioOnGoodsLinesOnly) {
  orv::state::ResetProgramState();
  gtPanChit.PctHab = W(10000);
  gtPanChit.PctCard = W(3333);
  gtPanGods[1].PcgGdsKey = W(1);
  gtPanGods[1].PcgSu = W(3);
  gtPanGods[1].PcgGum = W(6000);
  gtPanGods[2].PcgChtNo = 77;  // no goods: left alone
  SplitCardShare(5);
  const PanGodsLine &g = gtPanGods[1];
  EXPECT_EQ(g.PcgChtNo, 5);
  // 3333 of 10000 is taken as a ratio of 0.33, not 0.3333. The card's share of quantity 3 is 0.99
  // and cash has the other 2.01; FromRaw counts ten-thousandths, so these are 9900 and 20100. Of
  // 6000 won, 1980 goes to the card and 4020 to cash.
  EXPECT_EQ(g.PcgMoneySu, Currency::FromRaw(20100));
  EXPECT_EQ(g.PcgCardSu, Currency::FromRaw(9900));
  EXPECT_EQ(g.PcgMoneyGum, W(4020));
  EXPECT_EQ(g.PcgCardGum, W(1980));
  EXPECT_EQ(gtPanGods[2].PcgChtNo, 77);

  gtPanChit.PctHab = W(0);  // a zero sale: all cash whatever the card amount
  SplitCardShare(5);
  EXPECT_EQ(g.PcgMoneyGum, W(6000));
  EXPECT_EQ(g.PcgCardGum, W(0));

  gtPanChit.PctHab = W(-6000);  // a return by card keeps a positive ratio
  gtPanChit.PctCard = W(-6000);
  SplitCardShare(5);
  EXPECT_EQ(g.PcgMoneyGum, W(0));
  EXPECT_EQ(g.PcgCardGum, W(6000));
  orv::state::ResetProgramState();
}

TEST(CoinPayoutAmount, TensAndHundredsOfAPositiveChange) {
  // What is paid is the part under 1000 without its last digit; with the rule, whole hundreds
  // only: 1,234 gives 230 or 200.
  struct Case {
    const char *change;
    bool rule;
    int expected;  // -1: nothing paid
  } cases[] = {{"1,234", false, 230}, {"1,234", true, 200}, {"45", false, 40},
               {"45", true, -1},      {"1,050", false, 50}, {"1,050", true, 0},
               {"1,000", false, -1},  {"9", false, -1},     {"", false, -1},
               {"-1234", false, -1},  {"-50", false, -1},   {"0", false, -1}};
  for (const Case &c : cases) {
    const auto got = CoinPayoutAmount(QString::fromUtf8(c.change), c.rule);
    // -1 marks no value. 0 cannot serve for that, because 1,050 under the rule returns a real 0.
    EXPECT_EQ(got ? int(*got) : -1, c.expected) << c.change << " rule " << c.rule;
  }
}

class PayOutCoinsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    orv::state::ResetProgramState();
    orv::coin::ResetCoinSimulator();
    // With giCoinOn at 1 and giSetCoin at 2 the changer pays; the second test changes one at a
    // time to show that either stops it.
    giCoinOn = 1;
    giSetPos = 1;
    giSetCoin = 2;
  }
  void TearDown() override {
    orv::coin::ResetCoinSimulator();
    orv::state::ResetProgramState();
  }
};

TEST_F(PayOutCoinsTest, PaysTheCoinPartAndRetriesABusyChanger) {
  PayOutCoins("1,234");
  EXPECT_EQ(orv::coin::CoinOutCalls(), QList<int16_t>{230});

  orv::coin::ResetCoinSimulator();
  // More busy answers than the 11 tries, so the loop stops by its own limit and not because the
  // queue ran out.
  for (int i = 0; i < 20; ++i) orv::coin::QueueCoinStatus(-1);
  orv::dialogs::Script script;
  PayOutCoins("1,234");
  EXPECT_EQ(orv::coin::CoinOutCalls().size(), 11);  // once and ten more, then silence
  EXPECT_TRUE(script.Log().isEmpty());
}

TEST_F(PayOutCoinsTest, StatusMessagesAndSwitchedOffChangers) {
  struct Case {
    int16_t status;
    QString message;
  } cases[] = {{-2, QStringLiteral("입력금액 Error")}, {3, QStringLiteral("인출 부족 금액")},
               {-3, {}}, {0, {}}};
  for (const Case &c : cases) {
    orv::coin::ResetCoinSimulator();
    orv::coin::QueueCoinStatus(c.status);
    orv::dialogs::Script script;
    PayOutCoins("560");
    ASSERT_EQ(script.Log().size(), c.message.isEmpty() ? 0 : 1) << c.status;
    if (!c.message.isEmpty()) {
      EXPECT_EQ(script.Log()[0].text, c.message);
      EXPECT_TRUE(script.Log()[0].title.isEmpty());
    }
  }
  orv::coin::ResetCoinSimulator();
  giSetCoin = 1;
  PayOutCoins("560");
  giSetCoin = 2;
  giCoinOn = 0;
  PayOutCoins("560");
  giCoinOn = 1;
  PayOutCoins("-560");  // a negative change pays nothing
  EXPECT_TRUE(orv::coin::CoinOutCalls().isEmpty());
}

TEST(TenderBoxesBlock, OneToNineWonEitherSign) {
  EXPECT_TRUE(TenderBoxesBlock(std::array{W(0), W(5)}));
  EXPECT_TRUE(TenderBoxesBlock(std::array{W(9)}));
  EXPECT_TRUE(TenderBoxesBlock(std::array{W(-5)}));
  EXPECT_FALSE(TenderBoxesBlock(std::array{W(0), W(10), W(10000), W(-10)}));
}

TEST(CheckCstMoney, BalanceUnitAndDue) {
  CstMoneyInput in;
  in.usableGum = W(5000);
  in.usableJum = W(5000);
  in.due = W(12000);
  in.unit = W(1000);
  in.total = W(12000);
  // The balance is 5000 and the unit 1000. 3500 fits the balance but is no multiple of the unit;
  // 500 is below one unit and refused as Money, not BadInput; 6000 exceeds the balance, reported
  // as Money or Points by the mode. 0 passes.
  struct Case {
    int64_t typed;
    bool fromPoints;
    CstMoneyRefusal expected;
  } cases[] = {{3000, false, CstMoneyRefusal::None},  {3500, false, CstMoneyRefusal::BadInput},
               {6000, false, CstMoneyRefusal::Money}, {500, false, CstMoneyRefusal::Money},
               {6000, true, CstMoneyRefusal::Points}, {0, false, CstMoneyRefusal::None}};
  for (const Case &c : cases) {
    in.typed = W(c.typed);
    in.fromPoints = c.fromPoints;
    EXPECT_EQ(CheckCstMoney(in), c.expected) << c.typed << " points " << c.fromPoints;
  }
  // A refund in points mode skips the balance and goes on to the unit and due tests.
  in.total = W(-12000);
  in.due = W(-12000);
  in.fromPoints = true;
  // 9000 is more than the balance of 5000 and still passes as a refund, being whole units within
  // the due; -13000 goes past the due of -12000.
  in.typed = W(-9000);
  EXPECT_EQ(CheckCstMoney(in), CstMoneyRefusal::None);
  in.typed = W(-13000);
  EXPECT_EQ(CheckCstMoney(in), CstMoneyRefusal::BadInput);
  // A recalled chit's own part goes back whatever the unit or the balance: 1,750 of 2,000 paid.
  in.typed = W(-1750);
  EXPECT_EQ(CheckCstMoney(in), CstMoneyRefusal::BadInput) << "typed by the cashier";
  // chitsPart lifts both the unit and the balance test, but only on a return: with a positive
  // total below, 1750 against an empty balance is refused again.
  in.chitsPart = true;
  for (const bool fromPoints : {true, false}) {
    in.fromPoints = fromPoints;
    in.usableGum = in.usableJum = W(0);
    EXPECT_EQ(CheckCstMoney(in), CstMoneyRefusal::None) << "points " << fromPoints;
  }
  in.total = in.due = W(12000);
  in.typed = W(1750);
  EXPECT_EQ(CheckCstMoney(in), CstMoneyRefusal::Money) << "a sale's money is the customer's now";
  in = CstMoneyInput{};
  in.usableGum = in.usableJum = W(5000);
  in.unit = W(1000);
  in.total = in.due = W(-12000);
  in.fromPoints = true;
  // The change deduction box holds an amount: nothing is tested.
  in.disCoin = W(45);
  // -13500 is neither whole units nor within the due of -12000; it passes only because disCoin is
  // not 0.
  in.typed = W(-13500);
  EXPECT_EQ(CheckCstMoney(in), CstMoneyRefusal::None);
  // A unit of 0 refuses instead of dividing.
  in = CstMoneyInput{};
  in.typed = W(1000);
  in.usableGum = W(5000);
  in.due = W(12000);
  in.total = W(12000);
  EXPECT_EQ(CheckCstMoney(in), CstMoneyRefusal::BadInput);
  // The text is made from the refusal and the input together: the same BadInput explains a unit of
  // 0 here, and names the amount and the unit once in holds -500 and 1000.
  EXPECT_EQ(CstMoneyText(CstMoneyRefusal::BadInput, in),
            QStringLiteral("고객금액입력이 잘못되었습니다\r\n고객점수를 쓰는 단위가 0원으로 설정되어 있어 고객점수를 받을 수 "
                           "없습니다.\r\n고객점수 칸을 비우고 다른 결제로 받으세요."));
  // Less than one unit, on a return: nothing of it can be taken.
  in.unit = W(1000);
  in.typed = W(-500);
  EXPECT_EQ(CstMoneyText(CstMoneyRefusal::BadInput, in),
            QStringLiteral("고객금액입력이 잘못되었습니다\r\n고객점수는 1,000원 단위로만 쓸 수 있는데 -500원을 "
                           "입력했습니다.\r\n고객점수 칸을 비우고 다른 결제로 받으세요."));
}

}  // namespace
