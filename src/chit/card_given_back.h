#pragma once
// What every till's returns gave back of a sale's card: the one rule that the payment screen's
// split of a return, the save's weighing of its card part and the send's and the closing's check
// of a sale given back twice share, so that they never count another approval's cancellation or
// miss one of this approval's.
#include <QList>
#include <QString>

#include "core/currency.h"

namespace orv::chit {

// One return's cancellation of a sale's card, as its link (or another till's hold) names it.
struct CardBack {
  QString cmitNo;         // the approval it cancelled; empty for a return without card
  Currency card;          // how much of it (positive)
  bool underWay = false;  // another till's return holding the sale: its cancellation is not booked yet
};

// The cancellations of backs naming approval (none where it is empty), summed: saved, those of
// saved returns (named by their places in backs, savedAt, where they gave back some); underWay,
// those of returns under way, which may take as much as they give back.
struct CardGivenBack {
  Currency saved, underWay;
  QList<qsizetype> savedAt;
  Currency all() const;
};
CardGivenBack CardGivenBackOf(const QList<CardBack> &backs, const QString &approval);

}  // namespace orv::chit
