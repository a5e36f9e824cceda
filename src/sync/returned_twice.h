#pragma once
// A sale given back by more than it sold: two tills each returned it where neither could know
// of the other (a return made offline reaches the main database only with its till's send). The
// money has left by then; the send writes the return all the same and tells, and the closing
// lists every such sale of its day, so the shop can take it up with the customer.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "chit/given_back.h"
#include "chit/saved_money.h"
#include "core/currency.h"

namespace orv::db {
class Connection;
}

namespace orv::sync {

struct ReturnedTwice {
  chit::ChitAt sale;  // by the main database's number
  Currency sold;      // its total
  struct Return {
    chit::ChitAt chit;  // by the main database's number
    Currency given;     // the money it gave back; zero where its link predates the figure
    bool cancelledReceipt = false;  // it cancelled the sale's cash receipt
    Currency card;      // what it gave back to the sale's card
  };
  // How many of the returns cancelled the sale's cash receipt.
  int receiptCancels() const;
  // What the returns gave back to the sale's card together.
  Currency cardGiven() const;
  bool cardOver() const { return cardGiven() > card; }
  QList<Return> returns;
  Currency card;   // its card part (its approval's amount), zero without one
  QString cmitNo;  // that approval
  // The returns together gave back more money or goods than it sold; else only its card went over,
  // or a line or a tender (below).
  bool soldOver = true;
  // A sold line (a goods at its price, "돼지 삼겹살 8,450") given back past its quantity, or a
  // tender but the card ("고객점수", "현금") past what the sale was paid by it: what was sold or
  // paid, and what the returns gave back together.
  struct Over {
    QString what;
    Currency sold, gave;
  };
  QList<Over> linesOver = {};  // quantities
  QList<Over> partsOver = {};  // amounts
  // They gave back more than it sold: its money or goods, a line of it or a tender.
  bool givenOver() const { return soldOver || !linesOver.isEmpty() || !partsOver.isEmpty(); }
};

// What a sale's returns (its links) gave back past what it sold, weighed by the rule the save
// weighs each return by (chit::GivenBackOfLinks): a line as a goods at its price, summed over the
// sale's lines alike (chit::LinesAlike; which of them a return named is the save's choice); each
// tender but the card (weighed by its approval) against what it paid, cash with what the card part
// left (chit::PartsOver), where the sale's parts were read. Nothing where the sale was not read or
// a link gave the whole sale back (chit::ReturnsGiveBackMore weighs those).
struct LinePast {
  qint64 key = 0;
  Currency price, sold, gave;  // the piece price (the first line alike's); quantities
};
struct GivenPast {
  QList<LinePast> lines;
  QList<chit::PartOver> parts;
};
GivenPast GivenPastSold(const chit::SoldChit &sold, const QList<chit::SaleLink> &links);

// The sale's returns on the main database (its links, OrvReturnOf) where together they give
// back more money or goods than it sold (chit::ReturnsGiveBackMore), a line or a tender past it
// (GivenPastSold; the sale read with its list), or more to its card than
// its card part (each a part recorded by hand, or made where the other could not be known; the
// cancellations of its approval as chit/card_given_back.h sums them), or a sale whose figures
// cannot be read; nothing where they fit in it. Each return says whether it cancelled the sale's
// cash receipt (OrvReceiptCancel). Database errors reach the caller.
std::optional<ReturnedTwice> ReturnedTwiceOf(db::Connection &main, const chit::ChitAt &sale);

// The sale a return chit of this till, sent as mainNo, returns, as its link on the main database
// names it; nothing without a link naming one. Database errors reach the caller.
std::optional<chit::ChitAt> SaleReturnedBy(db::Connection &main, const QString &date, int32_t mainNo);

// Every sale returned twice with a return dated day (yyyymmdd), in the order of the sales.
// Database errors reach the caller.
QList<ReturnedTwice> ReturnedTwiceOnDay(db::Connection &main, const QString &day);

// The cashier's words for one: the sale and each return, with their tills and amounts, what went
// over (the goods or money sold, the card's approval, with the figures; each line and tender
// given back past it, "반품 초과: 돼지 삼겹살 8,450 : 판매 1, 반품됨 2", "반품 초과: 고객점수
// -3,300 / 결제 2,000", "반품 초과: 현금 -3,601 / 결제 3,600"), and whether the sale's cash receipt
// was cancelled more than once. inBox: every tender over, and of the lines over as many as fit
// beside them (at least one), the rest counted (the day's log has each).
QString ReturnedTwiceText(const ReturnedTwice &r, bool inBox = false);

// The box's words for found, the send's or the closing's: the first few (ReturnedTwiceText inBox),
// the rest counted (the day's log has each).
QString ReturnedTwiceBox(const QList<ReturnedTwice> &found, bool atClosing);

// The send's own. Inside the POS half of the unit that wrote a return of this till on the main
// database as mainNo (its chit, or its link sent later), the return is kept on the POS database
// (OrvReturnSent) until it is told, so that a send cut off before its box tells it at the next; a
// table that cannot take it is logged, under a savepoint, and the unit goes on.
void KeepToTell(const QString &date, int32_t mainNo);
// After that unit: its sale returned twice is noted (a line of the day's log, and the box at the
// send's end); else the return is no longer kept. A main database that cannot tell keeps it.
void CheckSentReturn(const QString &date, int32_t mainNo);
void NoteReturnedTwice(const ReturnedTwice &r);
// When the send is over, well or not: the noted sales and those kept from a send cut off before
// its box (asked again now) in one box, each sale once; then they are no longer kept.
void TellReturnedTwice();

// The closing's: a box listing the sales of the day returned twice, when there are any; a main
// database that cannot be read (offline) is named in the log only.
void TellReturnedTwiceAtClosing();

}  // namespace orv::sync
