#pragma once
// What a return of a recalled chit (Del, 6000, F12 + 8888) gives back by which tender: each
// part the way the chit was paid, up to what every till's earlier returns left of it. The
// payment screen only shows the answer and fixes its boxes to it.
#include <QList>
#include <QString>

#include "checkout/pay_calc.h"
#include "chit/sold_lines.h"
#include "core/currency.h"

struct RecalledCardChit;

namespace orv::checkout {

struct ReturnTenders {
  ReturnParts paid;    // what the chit was paid with, by part (PaidPartsOf, chit/read_back.h)
  ReturnParts before;  // what the earlier returns gave back of each part
  ReturnParts now;     // what this return gives back by each part (positive)
  bool whole = false;  // an earlier return gave the whole chit back
  // The card part goes back to the card: the chit carries its approval.
  bool card() const { return !now[kPartCard].IsZero(); }
  // The chit was paid by something besides cash.
  bool split() const;
};

// The return of chit giving back given (positive) by its lines (as rung: its discount share is
// where they lie in the sale, chit::SpansOf), weighed against what every till gave back of it
// before (chit::GivenBackOf). Reads the links; throws nothing.
ReturnTenders ReturnTendersOf(const RecalledCardChit &chit, Currency given,
                              const QList<chit::ReturnLine> &lines = {});

// The payment screen's line: each part by name, the card with its approval, and what the card
// gave back before ("반품: 카드취소 -1,300 (승인번호 …), 현금 -500").
QString ReturnTendersText(const ReturnTenders &t, const RecalledCardChit &chit);

}  // namespace orv::checkout
