/*
 * Works out the figures of a payment: the amount due, discount, card share, change, coins and
 * receipt, and whether the typed tenders may stand. Most functions take their amounts as arguments
 * and return a result or a refusal, which a matching text function turns into a message;
 * SplitCardShare instead reads and writes the global sale records. Returns carry negative amounts,
 * so several rules flip the sign first and compare both directions as if they were sales.
 * FillSaveTenders completes the boxes, and PaidShort can then weigh its result against the total.
 */
#include "checkout/pay_calc.h"

#include "checkout/money_ops.h"
#include "chit/records.h"
#include "core/text_format.h"
#include "core/values.h"

#include <algorithm>

namespace orv::checkout {

namespace {

// n / d rounded to the nearest whole number, halves to even.
int64_t DivEven(int64_t n, int64_t d) {
  // The divisor is made positive and must not be 0.
  if (d < 0) n = -n, d = -d;
  int64_t q = n / d, r = n % d;
  // A negative remainder is moved up into 0..d-1, which makes q the floor. For -25 / 10, q goes
  // from -2 to -3 with r 5; that is a tie and -3 is odd, so the result is -2.
  if (r < 0) r += d, --q;
  const int64_t twice = 2 * r;
  if (twice > d || (twice == d && (q & 1) != 0)) ++q;
  return q;
}

}  // namespace

Currency DueOf(Currency total, int16_t julsa, bool recalled) {
  // Sales, and returns without a recalled chit, are rounded; a recalled chit's negative total is
  // passed through.
  return recalled && total < Currency() ? total : RoundTens(total, julsa);
}

std::optional<Currency> DiscountOf(Currency total, Currency rate) {
  if (rate < Currency() || rate > Currency::Won(100)) return std::nullopt;
  // Int(total × rate / 100): the exact product in ten-thousandths, floored.
  const Currency prod = total * rate;
  int64_t base = prod.raw() / (Currency::kScale * 100);
  // Integer division cuts towards zero, so a negative product with a remainder needs one less to
  // be floored.
  if (prod.raw() < 0 && prod.raw() % (Currency::kScale * 100) != 0) --base;
  // A total of 12,350 at 10 percent gives 1,235, a tie that goes to 1,240; 12,450 gives 1,245,
  // which also goes to 1,240.
  return Whole(DivEven(base, 10) * 10);
}

void SplitCardShare(int32_t chtNo) {
  const Currency hab = gtPanChit.PctHab, card = gtPanChit.PctCard;
  // The card ratio in hundredths; the cash ratio is what is left of 100.
  int64_t r = 0;
  // 3,000 by card out of 10,000 gives r = 30 and q = 70. If either figure is zero r stays 0, which
  // avoids dividing by zero and puts the whole of each line on cash.
  if (!hab.IsZero() && !card.IsZero()) r = DivEven(card.raw() * 100, hab.raw());
  const int64_t q = 100 - r;
  for (int i = 1; i <= kMaxChitLines; ++i) {
    PanGodsLine &g = gtPanGods[i];
    if (g.PcgGdsKey.IsZero()) continue;
    g.PcgChtNo = chtNo;
    // Quantities to two decimals; amounts to four.
    g.PcgMoneySu = Currency::FromRaw(DivEven(g.PcgSu.raw() * q, 10000) * 100);
    // With r = 30, a quantity of 3 (raw 30,000) gives 90 hundredths, and times 100 that is raw
    // 9,000, or 0.9.
    g.PcgCardSu = Currency::FromRaw(DivEven(g.PcgSu.raw() * r, 10000) * 100);
    g.PcgMoneyGum = Currency::FromRaw(DivEven(g.PcgGum.raw() * q, 100));
    g.PcgCardGum = Currency::FromRaw(DivEven(g.PcgGum.raw() * r, 100));
  }
}

std::optional<int16_t> CoinPayoutAmount(const QString &change, bool pointRule) {
  QString s = DelChar(change, ",").trimmed();
  if (s.isEmpty()) return std::nullopt;
  // Only change owed to the customer: a negative text would pay coins for nothing.
  if (NzCur(s) <= Currency()) return std::nullopt;
  // "1,234" has become "1234" and is cut to "234"; zeroing the last digit makes 230.
  if (s.size() > 3) s = s.right(3);
  s[s.size() - 1] = QLatin1Char('0');
  const int64_t n = NzCur(s).RoundToInt();
  if (n < 10) return std::nullopt;
  if (pointRule) {
    if (s.size() < 3) return std::nullopt;
    // Taking off the last two digits leaves the hundreds: 230 - 30 = 200. A text shorter than
    // three digits has no hundreds and was turned away above.
    return int16_t(n - NzCur(s.right(2)).RoundToInt());
  }
  return int16_t(n);
}

bool TenderBoxesBlock(std::span<const Currency> amounts) {
  for (Currency a : amounts) {
    const Currency m = Abs(a);
    if (m > Currency() && m < Currency::Won(10)) return true;
  }
  return false;
}

CstMoneyRefusal CheckCstMoney(const CstMoneyInput &in) {
  const Currency c = in.typed;
  // An empty amount or a filled change-deduction box ends the check before any limit is looked at.
  if (c.IsZero() || !in.disCoin.IsZero()) return CstMoneyRefusal::None;
  // A negative amount counts as a refund only when the total is negative too. On a sale it falls
  // below a unit of zero or more and is refused by the tests below.
  const bool refund = c < Currency() && in.total < Currency();
  if (refund && in.chitsPart) return CstMoneyRefusal::None;
  if (in.fromPoints) {
    // A refund from points skips the balance test but still has to pass the unit and amount-due
    // tests further down.
    if (!refund && (c > in.usableJum || in.unit > c)) return CstMoneyRefusal::Points;
  } else if (refund) {
    if (Abs(c) > Abs(in.usableGum) || Abs(in.unit) > Abs(c)) return CstMoneyRefusal::Money;
  } else if (c > in.usableGum || in.unit > c) {
    return CstMoneyRefusal::Money;
  }
  // A unit of 0 cannot divide: the amount is refused rather than passed unchecked.
  const int64_t unit = in.unit.RoundToInt();
  // The zero test must stand first, since it keeps the remainder from dividing by 0.
  if (unit == 0 || c.RoundToInt() % unit != 0) return CstMoneyRefusal::BadInput;
  if (Abs(c) > Abs(in.due)) return CstMoneyRefusal::BadInput;
  return CstMoneyRefusal::None;
}

QString CstMoneyText(CstMoneyRefusal r, const CstMoneyInput &in) {
  switch (r) {
    case CstMoneyRefusal::Points:
      return QStringLiteral("사용할수있는 점수가 부족합니다.");
    case CstMoneyRefusal::Money:
      return QStringLiteral("사용할수있는 금액이 부족합니다.");
    case CstMoneyRefusal::BadInput: {
      const QString head = QStringLiteral("고객금액입력이 잘못되었습니다\r\n");
      // BadInput carries no cause, so the checks are repeated in CheckCstMoney's order: zero unit,
      // remainder, then more than is due. Changing the order there means changing it here.
      const int64_t unit = Abs(in.unit).RoundToInt();
      if (unit == 0)
        return head + QStringLiteral("고객점수를 쓰는 단위가 0원으로 설정되어 있어 고객점수를 받을 수 없습니다.\r\n"
                                     "고객점수 칸을 비우고 다른 결제로 받으세요.");
      const int64_t typed = in.typed.RoundToInt();
      const auto won = [](int64_t w) { return Currency::FromRaw(w * Currency::kScale); };
      // 1,250 typed with a unit of 100 leaves 50, so 1,200 is suggested and 50 goes on another
      // tender. When only the remainder was typed, nothing usable is left and the advice is to
      // empty the box.
      if (const int64_t rest = typed % unit; rest != 0) {
        const QString fix =
            typed - rest == 0
                ? QStringLiteral("고객점수 칸을 비우고 다른 결제로 받으세요.")
                : QStringLiteral("고객점수를 ") + FmtAmt(won(typed - rest), 0) + QStringLiteral("원으로 고치고 나머지 ") +
                      FmtAmt(won(rest), 0) + QStringLiteral("원은 다른 결제로 받으세요.");
        return head + QStringLiteral("고객점수는 ") + FmtAmt(won(unit), 0) + QStringLiteral("원 단위로만 쓸 수 있는데 ") +
               FmtAmt(in.typed, 0) + QStringLiteral("원을 입력했습니다.\r\n") + fix;
      }
      return head + QStringLiteral("고객점수 ") + FmtAmt(in.typed, 0) + QStringLiteral("원이 결제할 금액 ") + FmtAmt(in.due, 0) +
             QStringLiteral("원보다 많습니다.\r\n") + FmtAmt(in.due, 0) + QStringLiteral("원까지만 입력하세요.");
    }
    case CstMoneyRefusal::None:
      break;
  }
  return {};
}

TenderRefusal CheckTenderSigns(Currency total, Currency due, const TenderAmounts &a) {
  const bool isReturn = total < Currency();
  // In the sale's own sign every right amount is 0 or above.
  auto own = [isReturn](Currency v) { return isReturn ? -v : v; };
  // Cash is included here, although the limit below leaves it out.
  for (int i = 0; i < kTenderBoxes; ++i)
    if (own(a.box[size_t(i)]) < Currency()) return {TenderFault::WrongSign, TenderBox(i), {}};
  const Currency limit = std::max(Abs(total), Abs(due));
  for (TenderBox b : {kTndCard, kTndOisang}) {
    Currency others = own(a.discount);
    for (int i = 0; i < kTenderBoxes; ++i)
      if (i != kTndCash && i != b) others += own(a.box[size_t(i)]);
    const Currency rest = std::max(limit - others, Currency());
    // For a total and due of 10,000 with 8,000 on card and 3,000 on credit, the card has 7,000
    // left to pay and is refused. The rest is returned in the sale's own sign.
    if (own(a.box[b]) > rest) return {TenderFault::OverRest, b, isReturn ? -rest : rest};
  }
  return {};
}

QString TenderRefusalText(const TenderRefusal &r, bool isReturn) {
  // Indexed by TenderBox, so the captions must keep the order of that enum.
  static const char16_t *const kNames[kTenderBoxes] = {u"현금판매", u"신용판매", u"사내소비",
                                                      u"외상판매", u"자상품권", u"타상품권",
                                                      u"고객점수"};
  const QString name = QString::fromUtf16(kNames[r.box]);
  switch (r.fault) {
    case TenderFault::WrongSign:
      return isReturn ? name + QStringLiteral(" 금액이 잘못되었습니다. 반품은 － 금액으로 입력하세요.")
                      : name + QStringLiteral(" 금액이 잘못되었습니다. 판매는 ＋ 금액으로 입력하세요.");
    case TenderFault::OverRest:
      return name + QStringLiteral(" 금액이 남은 결제금액 ") + FmtAmt(Abs(r.rest), 0) +
             QStringLiteral("원을 넘습니다. 거스름돈은 현금으로만 드립니다.");
    case TenderFault::None:
      break;
  }
  return {};
}

QString ApprovalOverRestText(const QString &cmitNo, Currency approved, Currency rest) {
  return QStringLiteral("카드승인(승인번호 ") + cmitNo + ", " + FmtAmt(approved, 0) +
         QStringLiteral("원)이 남은 결제금액 ") + FmtAmt(Abs(rest), 0) +
         QStringLiteral("원을 넘습니다. 판매를 승인금액에 맞추거나 카드승인을 취소하세요.");
}

Currency ChangeOf(Currency due, Currency received) {
  const Currency change = received - due;
  // With -5,000 due and -3,000 given back, the difference of 2,000 is still owed and shows as 0.
  // On a sale a shortfall stays negative.
  if (due < Currency() && change > Currency()) return {};
  return change;
}

SaveTenders FillSaveTenders(Currency total, int kind, Currency cardGum,
                            const std::array<Currency, kTenderBoxes> &typed) {
  SaveTenders t;
  t.box = typed;
  auto &b = t.box;
  bool empty = true;
  // Customer money is left out of this test, so a sale with only that box filled still gets its
  // remainder filled in.
  for (TenderBox i : {kTndCash, kTndCard, kTndCSobi, kTndOisang, kTndJaSangPum, kTndTaSangPum})
    if (!b[i].IsZero()) empty = false;
  if (empty) {
    const Currency cust = b[kTndCustJum];
    auto fill = [&t](TenderBox box, Currency v) {
      t.box[box] = t.shown = v;
      t.filledBox = box;
      t.filled = true;
    };
    // Kinds 2 to 7 map to boxes 0 to 5 by subtracting 2; 100 becomes 3 and so lands on the card
    // box. Without a card amount, a kind outside 2..8 fills nothing.
    const int marked = kind == 100 ? 3 : kind;
    if (!cardGum.IsZero()) {
      fill(kTndCard, cardGum - cust);
    } else if (marked == 8) {
      t.custMoney = total;
      fill(kTndCustJum, total);
    } else if (marked >= 2 && marked <= 7) {
      fill(TenderBox(marked - 2), total - cust);
    }
  }
  // With a total of 10,000 all typed as cash and a card amount of 4,000, the card box becomes
  // 4,000 and cash drops to 6,000.
  if (!cardGum.IsZero() && b[kTndCard] != cardGum) {
    b[kTndCard] = cardGum;
    b[kTndCash] = total - cardGum - b[kTndCSobi] - b[kTndOisang] - b[kTndJaSangPum] -
                  b[kTndTaSangPum] - t.custMoney;
  }
  return t;
}

std::optional<TenderBox> BoxOfPart(ReturnPart p) {
  switch (p) {
    case kPartCard: return kTndCard;
    case kPartOisang: return kTndOisang;
    case kPartCSobi: return kTndCSobi;
    case kPartCustJum: return kTndCustJum;
    case kPartJaSangPum: return kTndJaSangPum;
    case kPartTaSangPum: return kTndTaSangPum;
    case kPartCash: return kTndCash;
    default: return std::nullopt;
  }
}

Currency CashReceiptAmount(Currency total, Currency cash, Currency rest) {
  const bool back = total < Currency();
  auto own = [back](Currency v) { return back ? -v : v; };
  // Cash of 7,000 with 5,000 left by the other tenders gives 5,000; a negative rest gives 0. The
  // clamping is done in positive figures and the return's sign put back afterwards.
  const Currency amount = std::max(std::min(own(cash), own(rest)), Currency());
  return back ? -amount : amount;
}

bool PaidShort(Currency total, const SaveTenders &t, Currency discount, Currency custMoney) {
  Currency paid = discount + custMoney;
  // The loop stops before the customer money box, as that money comes in as its own argument and
  // would otherwise count twice.
  for (int i = 0; i < kTndCustJum; ++i) paid += t.box[size_t(i)];
  return Abs(paid) < Abs(total);
}

}  // namespace orv::checkout
