#include "chit/tender_parts.h"

#include <QList>
#include <QStringList>
#include <algorithm>

#include "core/money_ops.h"

namespace orv::chit {

using namespace orv::money;

namespace {

// given spread over the parts in their order, each up to room; the excess in cash.
TenderParts Fill(Currency given, const TenderParts &room) {
  TenderParts out{};
  Currency left = std::max(given, Currency());
  for (int i = 0; i < kTenderParts; ++i) {
    const Currency take = std::min(left, std::max(room[size_t(i)], Currency()));
    out[size_t(i)] = take;
    left -= take;
  }
  out[kPartCash] += left;
  return out;
}

}  // namespace

QString PartName(TenderPart p) {
  switch (p) {
    case kPartCard: return QStringLiteral("카드취소");
    case kPartOisang: return QStringLiteral("외상");
    case kPartCSobi: return QStringLiteral("사내소비");
    case kPartCustJum: return QStringLiteral("고객점수");
    case kPartJaSangPum: return QStringLiteral("자상품권");
    case kPartTaSangPum: return QStringLiteral("타상품권");
    case kPartDiscount: return QStringLiteral("할인");
    default: return QStringLiteral("현금");
  }
}

Currency CashLeft(Currency money, const TenderParts &parts) {
  for (int i = 0; i < kTenderParts; ++i)
    if (i != kPartCash) money -= parts[size_t(i)];
  return money;
}

TenderParts PaidParts(Currency total, TenderParts others) {
  others[kPartCash] = std::max(CashLeft(total, others), Currency());
  return others;
}

Currency MoneySpans::length() const {
  Currency out;
  for (const auto &[from, to] : spans) out += std::max(to - from, Currency());
  return out;
}

namespace {

// a * b / c rounded up to the won.
Currency CeilMulDiv(Currency a, Currency b, Currency c) { return -FloorMulDiv(-a, b, c); }

// The discount's share of given: by its spans, the rest of given at its share of sold. Rounded up,
// each span as the difference of two rounded sums, so that the money beside it rounds down:
// shares of spans apart sum to no more than the discount and the money, whatever they are.
Currency DiscountShare(Currency discount, Currency sold, Currency given, const MoneySpans &at) {
  Currency share;
  if (at.whole > Currency())
    for (const auto &[from, to] : at.spans) {
      const Currency f = std::clamp(from, Currency(), at.whole), t = std::clamp(to, f, at.whole);
      share += CeilMulDiv(discount, t, at.whole) - CeilMulDiv(discount, f, at.whole);
    }
  const Currency rest = given - at.length();
  if (rest > Currency() && sold > Currency()) share += CeilMulDiv(discount, rest, sold);
  return std::clamp(share, Currency(), given);
}

}  // namespace

TenderParts SplitReturn(Currency given, const TenderParts &paid, const TenderParts &before, const MoneySpans &spans) {
  TenderParts room{};
  Currency sold, left;
  for (size_t i = 0; i < room.size(); ++i) {
    room[i] = paid[i] - before[i];
    sold += paid[i];
    left += std::max(room[i], Currency());
  }
  // The discount took off every line its share: a line given back takes its share of it back.
  const Currency discountLeft = std::max(room[kPartDiscount], Currency());
  Currency discount = discountLeft;
  if (given < left && sold > Currency())
    discount = std::min(DiscountShare(paid[kPartDiscount], sold, std::max(given, Currency()), spans), discountLeft);
  room[kPartDiscount] = Currency();
  // Cash takes what the others cannot, whatever was paid in it.
  const Currency cashRoom = room[kPartCash];
  room[kPartCash] = Currency();
  TenderParts out = Fill(std::max(given, Currency()) - std::min(discount, std::max(given, Currency())), room);
  out[kPartDiscount] = std::min(discount, std::max(given, Currency()));
  // Earlier returns split another way (or a line two tills each gave back as theirs) may have left
  // the discount more than the shares of what is left: cash never goes past what the sale's cash
  // (and a card part not gone back to its card) leaves while the discount has room for it
  // (PartsOver weighs the save so).
  const Currency cashLeft = std::max(cashRoom + std::max(room[kPartCard] - out[kPartCard], Currency()), Currency());
  const Currency shift = std::min(out[kPartCash] - cashLeft, discountLeft - out[kPartDiscount]);
  if (shift > Currency()) {
    out[kPartDiscount] += shift;
    out[kPartCash] -= shift;
  }
  return out;
}

TenderParts GivenBeforeOf(const TenderParts &paid, Currency moneyBefore, Currency cardBefore) {
  const Currency card = std::clamp(cardBefore, Currency(), std::max(paid[kPartCard], Currency()));
  TenderParts room = paid;
  room[kPartCard] = Currency();
  room[kPartCash] = Currency();
  TenderParts out = Fill(moneyBefore - card, room);
  out[kPartCard] = card;
  return out;
}

Currency PartOver::left() const { return std::max(paid - before + cardLeft, Currency()); }

QList<PartOver> PartsOver(const TenderParts &paid, const TenderParts &before, const TenderParts &now) {
  QList<PartOver> out;
  for (int i = 0; i < kTenderParts; ++i) {
    if (i == kPartCard) continue;
    PartOver o{TenderPart(i), paid[size_t(i)], before[size_t(i)], now[size_t(i)]};
    if (i == kPartCash) o.cardLeft = std::max(paid[kPartCard] - before[kPartCard] - now[kPartCard], Currency());
    if (o.now > o.left()) out << o;
  }
  return out;
}

}  // namespace orv::chit
