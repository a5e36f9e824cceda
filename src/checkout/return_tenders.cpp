/*
 * Works out which tenders a recalled chit's return gives its money back by, and words that split
 * for the payment screen. ReturnTendersOf fills a ReturnTenders in order: what the chit was paid
 * with, what earlier returns took of it, where the returned lines lie in the sale, and from these
 * three the parts of this return. split() and ReturnTendersText read the filled struct and look
 * nothing up.
 */
#include "checkout/return_tenders.h"

#include <QStringList>

#include "checkout/money_ops.h"
#include "chit/given_back.h"
#include "chit/read_back.h"
#include "core/text_format.h"

namespace orv::checkout {

bool ReturnTenders::split() const {
  // 1,000 in cash with 500 by card answers true; 1,500 in cash alone answers false.
  for (int i = 0; i < kReturnParts; ++i)
    if (i != kPartCash && paid[size_t(i)] > Currency()) return true;
  return false;
}

ReturnTenders ReturnTendersOf(const RecalledCardChit &chit, Currency given, const QList<chit::ReturnLine> &lines) {
  ReturnTenders t;
  chit::ReturnsSale returns = chit::ReturnsChitOf(chit);
  returns.sale.CmitNo = chit.cmitNo;
  returns.sale.CmitDate = chit.cmitDate;
  const chit::GivenBackSoFar so = chit::GivenBackOf(returns);
  t.paid = PaidPartsOf(chit);
  t.whole = so.whole;
  t.before = so.PartsOf(t.paid);  // as the save weighs them
  // The lines placed where the save's match takes them, of what every till's returns left.
  chit::MoneySpans spans;
  // Without lines, or once the whole chit went back, spans stays empty and SplitReturn works from
  // the amounts alone.
  if (!so.whole && !lines.isEmpty()) {
    QList<chit::SoldLine> sold;
    for (const chit::LineLeft &l : chit.left) sold << l.sold;
    const QList<chit::LineLeft> left = so.LeftOf(sold);
    spans = chit::SpansOf(left, chit::MatchReturnLines(left, lines).back);
  }
  t.now = SplitReturn(given, t.paid, t.before, spans);
  return t;
}

QString ReturnTendersText(const ReturnTenders &t, const RecalledCardChit &chit) {
  QStringList parts;
  for (int i = 0; i < kReturnParts; ++i) {
    const Currency v = t.now[size_t(i)];
    if (v.IsZero()) continue;
    // now holds positive amounts, so a part of 1,300 is negated here and shows as -1,300.
    QString part = chit::PartName(ReturnPart(i)) + QLatin1Char(' ') + FmtAmt(Currency() - v, 0);
    if (i == kPartCard) part += QStringLiteral(" (승인번호 ") + chit.cmitNo + QLatin1Char(')');
    parts << part;
  }
  QString text = QStringLiteral("반품: ") + parts.join(QStringLiteral(", "));
  const Currency cardBefore = t.before[kPartCard];
  if (!cardBefore.IsZero() && !t.whole)
    text += QStringLiteral("  (카드 결제 ") + FmtAmt(t.paid[kPartCard], 0) + QStringLiteral(" 중 ") +
            FmtAmt(cardBefore, 0) + QStringLiteral(" 이미 취소)");
  return text;
}

}  // namespace orv::checkout
