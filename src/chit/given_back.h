#pragma once
// What a sale's returns already gave back: every return chit that names the sale it returns is
// linked to it (OrvReturnOf) with the money and goods it gave back, and a return of that sale is
// saved only for what is left of it. The pair commit asks it inside its own unit, before its first
// write, so that no road saves a second return of what was given; the roads ask it earlier only to
// spare the cashier the typing.
#include <QMap>
#include <QString>
#include <cstdint>

#include "chit/return_of.h"
#include "chit/saved_money.h"
#include "core/currency.h"

struct PanChitRec;
struct PanGodsRec;
struct RecalledCardChit;

namespace orv::chit {

// Goods quantities summed by goods key (the key's raw value).
using GoodsCount = QMap<qint64, Currency>;

// The return of the chit a recall read (Del, 6000, 8888 in return mode), whatever its tender: it
// names that chit (ReturnsSale::chit) and no approval of its own.
ReturnsSale ReturnsChitOf(const RecalledCardChit &recalled);

// The goods of a chit, their quantities summed by goods key, as the lines have them.
GoodsCount GoodsOf(const PanGodsRec &gods);

// What a return chit gives back: the money (its total, turned positive; nothing for a chit that
// pays out nothing) and the goods it takes back, their quantities summed by goods key.
struct Given {
  Currency money;
  GoodsCount goods;
};
Given GivenBy(const PanChitRec &chit, const PanGodsRec &gods);

// The goods of a link as text and back ("key:quantity;…"); a text that is no list reads empty.
QString GoodsText(const GoodsCount &goods);
GoodsCount GoodsOfText(const QString &text);

// A chit as sold: its total and goods (by key) in the tables chitTable and godsTable of c; read
// false where it is not there. Database errors reach the caller.
struct SoldChit {
  bool read = false;
  Currency hab;
  GoodsCount goods;
};
SoldChit SoldIn(db::Connection &c, const QString &chitTable, const QString &godsTable, const ChitAt &sale);

// The answer: No, this return may go on; Yes, its sale's returns already gave back what it would
// (words: the box, naming the earlier return chits and their tills); CannotTell, a database that
// holds the links did not answer (words say so), and nothing may be given back now.
struct GivenBackAnswer {
  Saved saved = Saved::No;
  QString words;
  bool refused() const { return saved != Saved::No; }
};

// The return of returns.chit giving back given: online the links of every till on the main
// database (and this till's on the POS one) and the other tills' returns under way that hold the
// sale there (return_hold.h; never this till's own), offline this till's links, against the chit
// as sold (where the sale screen reads it, chit/read_back.h). A main without the links' table
// cannot tell of other tills' returns. An earlier return linked without its figures (an
// earlier version's), or a chit that cannot be read, gave the whole sale back. A sale not returned
// before is never refused. Runs outside or inside a transaction; throws nothing.
GivenBackAnswer AskGivenBack(const ReturnsSale &returns, const Given &given);


}  // namespace orv::chit
