#pragma once
// What a sale's returns already gave back: every return chit that names the sale it returns is
// linked to it (OrvReturnOf) with the money and goods it gave back, and a return of that sale is
// saved only for what is left of it. The pair commit asks it inside its own unit, before its first
// write, so that no road saves a second return of what was given; the roads ask it earlier only to
// spare the cashier the typing.
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "chit/return_of.h"
#include "chit/saved_money.h"
#include "chit/sold_lines.h"
#include "chit/tender_parts.h"
#include "core/currency.h"

struct PanChitRec;
struct PanGodsRec;
struct PanListRec;
struct RecalledCardChit;

namespace orv::chit {

// The return of the chit a recall read (Del, 6000, 8888 in return mode), whatever its tender: it
// names that chit (ReturnsSale::chit) and no approval of its own.
ReturnsSale ReturnsChitOf(const RecalledCardChit &recalled);

// A chit as sold (SoldChit, chit/sold_lines.h): its total and goods (by key) in the tables
// chitTable and godsTable of c; read false where it is not there. With listTable, its parts by
// tender too (the list's gift certificates and customer money). Database errors reach the caller.
SoldChit SoldIn(db::Connection &c, const QString &chitTable, const QString &godsTable, const ChitAt &sale,
                const QString &listTable = {});

// The chit as sold that returns names: as its recall read it (ReturnsSale::sold), else read where
// the sale screen reads it (chit/read_back.h). A chit as sold never changes: a caller that takes
// the numbering turn asks it first, outside the turn. Nothing where the sale names no chit; unread
// where the read failed (logged), which every question below refuses. Throws nothing.
std::optional<SoldChit> SoldBeforeTurn(const ReturnsSale &returns);

// What the earlier returns of returns.chit gave back, as every till's links say (online the
// main's, with this till's POS ones) and what other tills' returns under way hold of it: money
// and goods, all of them; card, their cancellations of its approval (returns.sale.CmitNo), a
// hold's as much as it gives back (chit/card_given_back.h). whole: a link of an earlier version
// gave the whole sale back. Throws nothing; a database that holds them and does not answer
// leaves them out, and the save's own question refuses then.
// With named, each of them in words as a refusal names it (its chit and till, or its hold, and
// what it gave back: "반품 전표 43811 (포스 11)  반품금액 -550  카드취소 -550").
struct GivenBackSoFar {
  Currency money;
  Currency card;
  GoodsCount goods;
  bool whole = false;
  // Each of them as its link or hold records it: by line, goods and money (LeftOfLines).
  QList<GaveBack> backs;
  // What they gave back by each tender as they recorded it (their own rows); the money above
  // these is of returns that recorded none.
  TenderParts parts{};
  // By tender, of a chit paid paid: the card as its cancellations say (above), the rest as each
  // return recorded it; a return that recorded none, in the order every return gives back in
  // (GivenBeforeOf) of what the others left. The save weighs a return's parts by the same.
  TenderParts PartsOf(const TenderParts &paid) const;
  // Each sold line less what they gave back of it.
  QList<LineLeft> LeftOf(const QList<SoldLine> &sold) const { return LeftOfLines(sold, backs); }
  QStringList named;
  bool any() const { return whole || !money.IsZero() || !goods.isEmpty(); }
};
GivenBackSoFar GivenBackOf(const ReturnsSale &returns, bool named = false);
// The same of the saved returns alone, by their links: another till's return under way (its hold)
// has booked nothing yet and may never be saved.
GivenBackSoFar SavedReturnsGaveBack(const ReturnsSale &returns, bool named = false);
// The same of a sale's links as read (LinksNamingSale on the main database), its card as the
// cancellations of approval (the sale's) say: the send weighs what they gave back together by the
// rule the save weighs each return by. Reads nothing, throws nothing.
GivenBackSoFar GivenBackOfLinks(const QList<SaleLink> &links, const QString &approval);

// A goods' name in c's codes, for the cashier's words only; empty where it cannot be read.
QString GoodsNameIn(db::Connection &c, qint64 key);

// What every till's returns left of each line of the chit returns.chit, its lines as sold (sold):
// the recall offers each line for what is left, the line check and the payment screen weigh a
// line by it, as the save does. Throws nothing (GivenBackOf).
struct SaleLeft {
  GivenBackSoFar gave;
  QList<LineLeft> lines;  // in the order of sold
  const LineLeft *Of(int seq) const;
};
SaleLeft LeftOfSale(const ReturnsSale &returns, const QList<SoldLine> &sold, bool named = false);

// --- The verdict, without a database ---

// An earlier return of a sale as its link (or hold) says: what it gave back, or whole where its
// link predates the figures (an earlier version's), which gave the whole sale back.
struct Returned {
  Currency money;
  GoodsCount goods;
  bool whole = false;
};

// Whether a return giving back now, after the earlier returns, gives back more than the sale
// sold (a sale not read gave back whole). Goods are weighed only where the sale sold them and the
// return gives them back; money only where the sale's total is above nothing.
struct GivenBackVerdict {
  bool whole = false;      // an earlier return gave the whole sale back, or the sale is not read
  Currency left;           // the sale's money the earlier returns left
  bool moneyOver = false;  // now gives back more money than is left
  struct GoodsOver {
    qint64 key = 0;
    Currency sold, gave, now;  // the quantity sold, given back before, given back now
  };
  QList<GoodsOver> goodsOver;  // by goods key; empty where whole
  bool more() const { return whole || moneyOver || !goodsOver.isEmpty(); }
};
GivenBackVerdict JudgeGivenBack(const SoldChit &sold, const QList<Returned> &earlier, const Given &now);

// The answer to that verdict, for the first return as for a later one: Yes where it gives back
// more; CannotTell where a database that holds the earlier returns did not answer (silent) and
// what was read does not refuse it already; No otherwise, also for a first return whose sale is
// not where it is read now (the recall read it, and the payment screen weighed it as it opened).
Saved AnswerOf(const SoldChit &sold, const QList<Returned> &earlier, bool silent, const GivenBackVerdict &verdict);

// Whether a sale's returns together give back more than it sold: some return, judged against
// all the others, does. One return alone never does.
bool ReturnsGiveBackMore(const SoldChit &sold, const QList<Returned> &returns);

// The answer: No, this return may go on; Yes, its sale's returns already gave back what it would
// (words: the box, naming the earlier return chits and their tills); CannotTell, a database that
// holds the links did not answer (words say so), and nothing may be given back now.
struct GivenBackAnswer {
  Saved saved = Saved::No;
  QString words;
  // Yes: the goods given back past what the sale sold less what came back, each by key with its
  // words ("name : 판매 1, 반품됨 0, 이번 3").
  struct GoodsOver {
    qint64 key = 0;
    QString words;
  };
  QList<GoodsOver> goodsOver;
  // No: what the return gives back of each sold line (the save records it with its link); none
  // where the sale's lines were not read.
  std::optional<LinesBack> lines = {};
  // Yes for a row of a recalled line whose money is not what its pieces take of the lines
  // (LineMoneyOff): the return's own, no earlier return's, and the words say so.
  bool moneyOff = false;
  bool refused() const { return saved != Saved::No; }
};

// The return of returns.chit giving back given: online the links of every till on the main
// database (and this till's on the POS one) and the other tills' returns under way that hold the
// sale there (return_hold.h; never this till's own), offline this till's links, against the chit
// as sold (sold where the caller read it, SoldBeforeTurn; else returns.sold, as the recall read it;
// else read here where the sale screen reads it, chit/read_back.h; unread: the database did not
// answer). The first return of a sale is weighed as every later one: no goods
// above what the chit sold less what came back, no money above its total less what was given
// back. A main without the links' table cannot tell of other tills' returns. An earlier return
// linked without its figures (an earlier version's), or a chit that cannot be read, gave the
// whole sale back. With no earlier return, a chit whose database did not answer cannot be weighed
// (CannotTell, said in words); one not there goes on unweighed (AnswerOf), logged.
// A card part card (negative; the save's, which may be recorded by hand) is weighed too, from the
// same read: above the approval returns.sale.CmitNo's part of the chit (returns.chitCard) less
// every till's saved returns of it (a hold's card part is not known until its save weighs it) it
// is refused (Yes), naming each of them and what is left; not weighed where the chit's card part
// is not known or the links cannot be read. With parts (the return's, ReturnPartsOf), each
// tender but the card is weighed as well: above what the chit paid by it less what every till's
// saved returns and other tills' holds gave back of it (GivenBackSoFar::PartsOf; cash with what
// the card part leaves, PartsOver) it is refused (Yes), naming the tender and what is left, so that
// a split made before another till's return landed (the discount's share taken twice, its last won
// by none) is recalled and split again; not weighed where the chit's parts were not read. A row of
// a recalled line whose money is not what its pieces take of the lines (LineMoneyOff) is refused
// (Yes, moneyOff), naming it, where nothing else refuses. Runs outside or inside a transaction;
// throws nothing.
GivenBackAnswer AskGivenBack(const ReturnsSale &returns, const Given &given,
                             const std::optional<SoldChit> &sold = std::nullopt, Currency card = {},
                             const std::optional<TenderParts> &parts = std::nullopt);

// A recalled chit's return (6000, 8888, Del) gives back something, that chit's lines and nothing
// else. A return whose lines give nothing back (no money, no goods: GivesNothingBack) would save a
// sale under the chit's link. A row of gods is the chit's where it names a sold line of its goods
// and gives it back (a minus count), or, naming none, where the chit holds a line of its goods at
// its price the other way: a line given back as read (Del's whole chit, a row rung at the line's
// price) or one the chit took back, come back plus. Other rows (an exchange's goods, goods of
// another receipt), a total above nothing or past what the rows give back would save what is not
// a return of the chit, or name less than it gives back in its link. The payment screen as it
// opens and the save in its unit ask this one rule, in this one order, and refuse in the words
// NotGivenBackWords gives (the chit as the cashier reads it): a chit whose database did not answer
// first; a return chit recalled whose lines give nothing back, with the count its lines hold; the
// rows not the chit's; nothing given back; the total. Where the sale was not read (not there), a
// minus row naming none goes unweighed as the weighing goes on, and a plus row is refused.
// Reads nothing.
struct NotGivenBack {
  struct Row {
    qint64 key = 0;
    Currency qty, amount;  // as rung on the screen
  };
  QList<Row> rows;     // the rows that are not the chit's
  Currency total;      // the screen's
  Currency rowsMoney;  // what its rows give back, those taking back less those bringing back
  Currency count;      // the screen's goods, their counts summed
  bool unread = false;      // the chit as sold could not be read
  bool nothing = false;     // its lines give nothing back
  bool returnChit = false;  // the chit recalled is a return chit
  bool plus() const { return total > Currency(); }
  bool past() const;
  bool any() const { return unread || nothing || !rows.isEmpty() || plus() || past(); }
};
bool GivesNothingBack(const Given &given);
NotGivenBack NotGivenBackOf(const PanGodsRec &gods, Currency total, const std::optional<SoldChit> &sold);
QString NotGivenBackWords(const QString &chit, const NotGivenBack &notBack);

// Before the request of returns' cancellation (of the approval or receipt cancelsNo, the returned
// chit's refund owner owner) is sent: online, with the sale's chit known, this till holds the sale
// on the main database (return_hold.h), giving back given, unless another till's return (saved,
// or holding it) gave it back already; that answer refuses, as AskGivenBack's, and a main that
// cannot answer refuses too (CannotTell): nothing may be sent. Offline, or without the chit, no
// hold and no refusal here: the answer says which. Throws nothing.
struct HoldAnswer {
  enum class Is { NotNeeded, Taken, Refused };
  Is is = Is::NotNeeded;
  GivenBackAnswer refusal;  // Refused: why, and the box's words
  bool refused() const { return is == Is::Refused; }
  bool taken() const { return is == Is::Taken; }
};
HoldAnswer TakeReturnHold(const ReturnsSale &returns, const Given &given, const QString &owner,
                       const QString &cancelsNo);

}  // namespace orv::chit
