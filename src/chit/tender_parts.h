#pragma once
// A return of a recalled chit gives back each part the way the chit was paid, in the order of
// TenderPart below: the card, the credit, staff use, the customer money, the shop's gift
// certificates, other gift certificates, the chit's discount; cash takes what none of them has
// left. A return's own split takes the discount first, by its share (SplitReturn); an earlier
// return that recorded no parts is read in the order alone (GivenBeforeOf). The payment screen
// splits a return so and the save weighs each part so, so that both read what earlier returns
// left of each tender one way.
#include <QList>
#include <QString>
#include <array>
#include <optional>
#include <utility>

#include "core/currency.h"

namespace orv::chit {

enum TenderPart { kPartCard, kPartOisang, kPartCSobi, kPartCustJum, kPartJaSangPum, kPartTaSangPum,
                  kPartDiscount, kPartCash, kTenderParts };
using TenderParts = std::array<Currency, kTenderParts>;

// The part's name as the cashier reads it ("외상", "현금").
QString PartName(TenderPart p);

// What money leaves in cash once every other part of parts took its own (parts' cash is not
// read); below nothing where they pass it. Cash is this everywhere: a chit's, a return's.
Currency CashLeft(Currency money, const TenderParts &parts);

// Parts of money (a chit's total as sold, what a return gave back; positive) from its other
// tenders (others; its cash is not read): cash is what they leave (CashLeft), never below nothing.
TenderParts PaidParts(Currency total, TenderParts others);

// Where a return's money lies in its sale's: the sale's lines laid end to end in the chit's order
// (whole: their money together), each line's pieces from the line's start in the order they go
// back; a span is [from, to) of that. SpansOf (chit/sold_lines.h) lays a return's lines so.
struct MoneySpans {
  Currency whole;
  QList<std::pair<Currency, Currency>> spans;
  Currency length() const;
};

// What goes back by each part of given (positive). The discount by the spans given takes: up to
// each span's end the sale's discount rounded up less that up to its start, so that lines given
// back apart, on tills that cannot see each other's returns, in any order, together never give
// back more of the discount nor of the rest than was paid, and all of them exactly that; money
// past the spans (lines the return does not place) at its share rounded up too; all that is left
// of the discount where given takes what is left of the money. The rest filled in the order above
// up to what each has left (paid less before, never below nothing); what no part has left goes
// in cash, and where that passes the cash the sale has left, the discount left takes the rest.
TenderParts SplitReturn(Currency given, const TenderParts &paid, const TenderParts &before,
                        const MoneySpans &spans = {});

// What the earlier returns gave back of each part: the card as their cancellations of the
// chit's approval say (at most what it paid), the rest of the money they gave back in the order
// every return follows.
TenderParts GivenBeforeOf(const TenderParts &paid, Currency moneyBefore, Currency cardBefore);

// A part of a return above what its sale paid by that tender less what the earlier returns
// gave back of it. The card is weighed by its approval, not here. Cash is weighed with the card
// beside it: a card part that did not go back to its card goes back in cash, so cash may take
// what the card leaves; past that it is cash the sale was never paid (a discount's last won taken
// by no return, where two returns each took their share not seeing the other).
struct PartOver {
  TenderPart part = kPartCash;
  Currency paid, before, now;
  Currency cardLeft{};  // cash only: what the card part leaves untaken, which cash may take
  Currency left() const;
};
QList<PartOver> PartsOver(const TenderParts &paid, const TenderParts &before, const TenderParts &now);

}  // namespace orv::chit
