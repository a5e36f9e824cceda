/*
 * Sums what a list of cancellations gave back of one approval, matched by trimmed number, with
 * booked and pending amounts kept apart.
 */
#include "chit/card_given_back.h"

#include "core/money_ops.h"

namespace orv::chit {

using namespace orv::money;

Currency CardGivenBack::all() const { return saved + underWay; }

CardGivenBack CardGivenBackOf(const QList<CardBack> &backs, const QString &approval) {
  CardGivenBack out;
  const QString no = approval.trimmed();
  // Returns without card have an empty number too, and would match a blank approval.
  if (no.isEmpty()) return out;
  for (qsizetype i = 0; i < backs.size(); ++i) {
    const CardBack &b = backs[i];
    if (b.cmitNo.trimmed() != no) continue;
    if (b.underWay) {
      out.underWay += b.card;
    } else {
      out.saved += b.card;
      if (!b.card.IsZero()) out.savedAt << i;
    }
  }
  return out;
}

}  // namespace orv::chit
