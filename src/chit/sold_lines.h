#pragma once
// What is left of each line of a sale once its returns gave back theirs. Weighed goods and
// open-price goods carry one goods code at many amounts, and a bundle shares its price over its
// bags: a line is a goods at its price, and each return records what it gave back of each sold
// line (OrvReturnOf's RofGivenLines) so that none is offered or saved twice. The recall offers
// what is left, the line check and the payment screen ask it, and the save weighs a return's
// lines by the same rule.
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "chit/tender_parts.h"
#include "core/currency.h"

namespace orv::chit {

// A line of the chit as sold: its sequence number on the chit, goods, quantity and amount.
struct SoldLine {
  int seq = 0;
  qint64 key = 0;  // the goods key's raw value
  Currency qty, amount;
};
// The sold line of a chit's row, the ordinal-th in the order of its numbers (the row's number where
// it names none); none for a row of no goods or with no plus quantity. The recall and the save read
// the lines by this one rule.
std::optional<SoldLine> SoldLineOfRow(int seq, int ordinal, Currency key, Currency qty, Currency amount);

// A chit as sold: its total, goods (by key), lines and tenders. The recall reads it with the chit
// it takes back (RecalledCardChit::sold, chit/read_back.h) and the return's questions ask it there,
// reading it no more (SoldBeforeTurn, chit/given_back.h); read false where the chit is not there.
struct SoldChit {
  bool read = false;
  Currency hab;
  QMap<qint64, Currency> goods;  // GoodsCount, chit/link_texts.h
  bool posCopy = false;  // read from this till's POS copy, where its goods' names are too
  Currency card{};       // its card part and the approval it was paid by
  QString cmitNo{};
  // What it was paid by each tender (positive; a card without approval is cash), where
  // partsRead: the return's parts are weighed against them.
  TenderParts paid{};
  bool partsRead = false;
  QList<SoldLine> lines = {};  // its lines of goods sold (a plus quantity), by their sequence numbers
  // Its lines of a minus quantity (goods it took back), turned plus, numbered alike: its return
  // brings them back plus.
  QList<SoldLine> takenBack = {};
  // Its database did not answer (logged): nothing can be weighed against it, and a return of it
  // is refused.
  bool unread = false;
};

// What one return gave back of a sold line: its count and the line's money, in the line's sign.
struct LineBack {
  int seq = 0;
  Currency qty, amount;
};
using LinesBack = QList<LineBack>;
// Recorded beside a return's link and hold as chit/link_texts.h writes and reads them.

// A line a return rings (given back: its quantity and amount turned, a gift's minus money coming
// back plus rings below nothing); seq, the sold line
// it gives back where its row was recalled from one (0: none named).
struct ReturnLine {
  qint64 key = 0;
  Currency qty, amount;
  int seq = 0;
};
// What the return's lines give back of the sold lines they name, as rung: the record of a return
// whose sale could not be weighed (not where the save reads it), so that the send weighs it by its
// lines. None where a line names none (rung, not recalled): such a return is read by its money.
std::optional<LinesBack> NamedLinesBack(const QList<ReturnLine> &now);

// A sold line and what the earlier returns gave back of it. A line keeps its own sign: one sold
// below nothing (a gift at a minus price) gives back its minus money, and what a return gave back
// of it (gaveAmount, a link's line) is below nothing too.
struct LineLeft {
  SoldLine sold;
  Currency gaveQty, gaveAmount;
  Currency qty() const;     // left to give back, never below nothing
  Currency amount() const;  // its money left, never past nothing the other way
  // What giving back qty of what is left gives back: all that is left of its money where it takes
  // what is left, else its share of the line at the line's price (ShareOf), no further than that.
  Currency AmountFor(Currency q) const;
};

// Pieces given back of the sold line seq: of its own line first, then of the lines alike to it
// with room (LinesAlike), the nearest price first, in the chit's order; each line's pieces at its
// own money (AmountFor), so that the last piece of a line takes the money left of it. They are
// taken off left. A recalled row's money is theirs: the recall, a count typed on the row, the line
// check and the save take pieces by this one rule, never a line's money for pieces of two lines.
struct PiecesTaken {
  LinesBack lines;  // each line taken: its pieces and their money
  Currency rest;    // pieces no line had room for
  // The lines' money, and pieces no line had room for at the named line's price as sold.
  Currency amount;
};
PiecesTaken TakePieces(QList<LineLeft> &left, int seq, Currency q);

// What one earlier return gave back, as its link (or hold) records it: its lines where it recorded
// them (none for an earlier version's), its goods (by key; none where its text did not read, when
// its lines count on their own) and its money.
struct GaveBack {
  std::optional<LinesBack> lines;
  QMap<qint64, Currency> goods;
  Currency money;
};

// Each sold line less what the earlier returns gave back of it. A recorded line counts for the
// sold line its seq names only where that line's goods is one the return's goods name and its
// amount is at the line's price (PricesAlike): a chit's rows renumbered or deleted since leave a
// seq naming another line. What passes a line, pieces and money, is of the lines alike to it with
// room (two tills that could not see each other's return each named the first of two lines alike),
// so that the last piece of lines alike gives back their money left. What a return gave back
// otherwise (all of an earlier version's; the lines that do not agree) is taken off by its money,
// after every agreeing line: the lines of its goods with room whose amounts make that money, else
// one line whose own amount makes it exactly though it has no room (given back twice: the send's
// check tells it), else its goods' lines in their order.
QList<LineLeft> LeftOfLines(const QList<SoldLine> &sold, const QList<GaveBack> &gave);

// A return line that takes more than is left of its goods: at a price some sold line had (price
// set, and sold, gave counted over the lines at that price), else of the goods' lines together.
// gave is what the earlier returns gave back of those lines; now, what this return's lines take
// of them, this one's count with what the others took first.
struct LineOver {
  qint64 key = 0;
  std::optional<Currency> price;  // the piece price of the lines weighed
  Currency sold, gave, now;
  int seq = 0;  // the one sold line weighed, where the return line named it
  QList<int> lines;  // the sold lines weighed, by seq in the chit's order: rows of them say them once
};
// A return line that names its sold line at a money other than what its pieces take of the lines
// (TakePieces): a figure typed on its row, or a row priced before another till's return of its line
// landed. Its money is the lines' money or it is not saved: a link never records a line at more or
// less than that.
struct LineMoneyOff {
  qint64 key = 0;
  Currency price;  // the named line's piece price
  Currency qty, now, lines;  // its count, its money, and the money its pieces take of the lines
};
// The return's lines matched to what is left. One that names its sold line (seq, of its goods)
// takes that line, and where it has not room enough the lines alike to it with room, the nearest
// price first; these go first, each piece at its own line's money, as the recall priced the row
// (one at another money is told in moneyOff, and takes its pieces at theirs). Each other takes the
// lines of its goods at its price (PricesAlike, the nearest first, in the chit's order), or, for a
// price no line of its goods was sold at (typed on the return), the goods' lines in their order. A
// line of goods the chit did not sell is not weighed here: the save refuses it first
// (NotGivenBackOf, chit/given_back.h).
struct LinesMatch {
  LinesBack back;
  QList<LineOver> over;
  QList<LineMoneyOff> moneyOff;
};
LinesMatch MatchReturnLines(const QList<LineLeft> &left, const QList<ReturnLine> &now);

// A count of a goods at an amount priced as another: the one rule of a price alike. Each amount
// rounds to whole won, and a bundle's bags share its price to the won (1,334 + 1,333 + 1,333):
// within a won, one of the two priced at the other's piece price.
bool PricesAlike(Currency qtyA, Currency amountA, Currency qtyB, Currency amountB);
// Two sold lines are alike where they are of one goods at a price alike: a piece of one may be given
// back as a piece of the other. The save's match, the reading of what is left and the send's check
// ask this one rule.
bool LinesAlike(const SoldLine &a, const SoldLine &b);

// Where lines back, taken of left (MatchReturnLines), lie in the sale's money (MoneySpans): each
// sold line after the lines before it in the chit's order, its pieces after what the earlier
// returns gave back of it and the pieces back takes of it before. The split takes the discount by
// them (SplitReturn).
MoneySpans SpansOf(const QList<LineLeft> &left, const LinesBack &back);

// A line as the cashier's words name it: its goods (its name, else its key) and, where known, the
// price of a piece ("돼지 삼겹살 8,450").
QString LineWords(const QString &name, qint64 key, std::optional<Currency> price);
// Lines alike weighed together as the cashier's words name them: their goods and each line's
// piece price as sold where they differ, a line of several pieces with its count ("새우깡 1,334 +
// 1,333 + 1,333", "… 1,333 ×2"); their one price where they share it.
QString LinesWords(const QString &name, qint64 key, const QList<SoldLine> &lines);
// A sold line's piece price.
Currency PiecePrice(const SoldLine &line);

}  // namespace orv::chit
