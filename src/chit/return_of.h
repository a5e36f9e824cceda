#pragma once
// A return chit knows the card sale it returns and the chit that sold it: the pair commit writes
// the link (OrvReturnOf) with the chit on the main database and with its POS copy, and the
// settlement that writes a POS copy again writes its link again, so the return made again of
// that chit finds its return (FindReturnOfSale, below) whatever approval the chit carries (the
// cancellation's, or one the cashier typed by hand).
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <optional>

#include "chit/link_texts.h"
#include "chit/saved_money.h"
#include "chit/sold_lines.h"
#include "chit/sold_lines_of.h"
#include "chit/tender_parts.h"
#include "core/card_ret.h"
#include "core/currency.h"

struct PanChitRec;
struct PanGodsRec;
struct RecalledCardChit;

namespace orv::db {
class Connection;
}

namespace orv::chit {

struct SavingChit;

// A row of a return chit's link table (this one, OrvReceiptCancel), keyed by its first three
// columns (the till, the chit's date and number): written in place of any row of that chit, by
// kept statements; deferred, they go with the session's next statement (Connection::DeferKept),
// whose failure is theirs.
void ReplaceLinkRow(db::Connection &c, const QString &table, const QString &columns, const QVariantList &row,
                    bool deferred = false);
// Its statements: the key's " Where …" (three values), the delete by it, the insert.
struct LinkRowSql {
  QString key, remove, insert;
};
LinkRowSql LinkRowSqlOf(const QString &table, const QString &columns);

// Inside the save's transactions: a link row of chit on the POS database and, online, on the
// main one. A database without the table (a login that could not make it there) logs it and the
// other's link stands for it; with neither the save fails, as a chit saved without any link would
// be refunded or cancelled again by the return made again. The main's row is deferred: it goes
// with the save's commit, not a round trip of its own under the numbering turn. Throws the
// database's error.
void WriteLinkRow(const SavingChit &chit, const QString &table, const QString &columns, const QVariantList &row);

// Inside the POS transaction that writes this till's chit of date and number again from the main
// database, as POS copy copyNo: its link row in table as the main database holds it, else the
// row fallback gives (none: no link), naming that copy. WriteLinkRow's rule: a database without
// the table logs it and the other's link stands for it; a row neither holds fails the write.
// Throws the database's error.
void WriteLinkRowAgain(const QString &table, const QString &columns, const QString &date, int32_t no,
                       int32_t copyNo, const std::function<std::optional<QVariantList>()> &fallback = {});

// Inside the save's transactions: the link of a return chit to the chit it returns
// (SavingChit::returns), whatever its tender, with what it gave back, on the POS database and,
// online, on the main one where the login made its table; nothing for any other chit. Throws the
// database's error.
void WriteReturnOf(const SavingChit &chit);

// WriteLinkRowAgain of OrvReturnOf. Throws the database's error.
void WriteReturnOfAgain(const QString &date, int32_t no, int32_t copyNo);

// The columns of OrvReturnOf in the order a row is written: first the return chit (till, date,
// number), last the chit it returns (date, number, till).
QString ReturnOfColumns();

// --- What a link says a return gave back (RofGivenGum, RofGivenGods; GoodsCount: link_texts.h) ---

// The goods of a chit, their quantities summed by goods key, as the lines have them.
GoodsCount GoodsOf(const PanGodsRec &gods);

// What a return chit gives back: the money (its total, turned positive; nothing for a chit that
// pays out nothing), the goods it takes back, their quantities summed by goods key, and its lines
// as rung; with parts, what it gives back by each tender (a caller that knows them sets them).
struct Given {
  Currency money;
  GoodsCount goods;
  QList<ReturnLine> lines = {};
  std::optional<TenderParts> parts = {};
};
Given GivenBy(const PanChitRec &chit, const PanGodsRec &gods);

// A chit (its number the main's where onMain, else its POS copy's) as the cashier types it on the
// work day, the main's number beside it where the send gave this till's chit another: "43810
// (메인 43811)". Another till's chit by its number alone: its slip's is known on that till only.
QString ChitAsSlip(const ChitAt &chit, bool onMain);

// The chit a card record's owner names ("date-no", a chit of till posNo); no 0 where it names none.
ChitAt OwnerChit(const QString &owner, int16_t posNo);

// --- The questions of this table (this till's return of this chit) ---

// A doubt of a sale (return_hold.h) by its key: the till whose hold was let go, and the approval
// or receipt its cancellation named.
struct DoubtKey {
  int16_t posNo = 0;
  QString cancelsNo;
};

// The card sale a return chit returns: its approval as the recall read it, and the chit that
// sold it (read by Del, or by its approval with 6000), which the return chit names.
struct ReturnsSale {
  CardRetRec sale;  // number, date, card company; the amount the form showed
  // "date-no" of the returned chit, as its refund records name it: the chit Del recalled, or
  // the chit of this till a 6000 recall read; empty for another till's chit or none read.
  QString owner;
  ChitAt chit;      // the returned chit; no 0 where the recall named none
  Currency chitCard;  // the returned chit's own card amount (a split sale's card part)
  // The approval was typed without its card company (the collection's F4): a link of any
  // company names it.
  bool anyCompany = false;
  // The doubts of the sale (return_hold.h) the cashier was asked of on this return and answered
  // 예 to: its save drops these, and no other (one left after the question was never asked).
  QList<DoubtKey> doubtsAnswered;
  // Of those, the doubts whose request this return's own cancellation was answered as (the
  // network's "already cancelled"): the return books that very request.
  QList<DoubtKey> doubtsBooked;
  // The returned chit as sold, as its recall read it (RecalledCardChit::sold): the return's
  // questions ask it, reading it no more (SoldBeforeTurn).
  std::optional<SoldChit> sold = {};
  bool any() const { return !sale.CmitNo.trimmed().isEmpty(); }
};

// The return of sale as its cancellation names it: owner as given ("date-no" of the returned
// chit, or empty), and the chit the return's recall read (chit/read_back.h) where it read this
// approval (number and date).
ReturnsSale ReturnsSaleOf(const CardRetRec &sale, const QString &owner, const RecalledCardChit &recalled);

// The saved return chit (card money refunded) of returns: the link its save wrote naming the
// returned chit (online the main database's, of any till); else a link of an earlier version naming only the sale's approval
// (number, day, amount, company; owner's alone where both name a chit); else, for a chit with
// no link, this till's chit booking the sale's own approval number on its day, at the returned
// chit's card amount or the form's. A link of another returned chit never counts, nor a return
// chit with a link.
SavedAnswer FindReturnOfSale(const ReturnsSale &returns);

// Online, the sales (date, number on the main, till) that every till's links cancelling the
// approval sale (its number, on its day) name, for a record that does not know the returned chit's
// till; none offline or where the main cannot tell (logged). Throws nothing.
QList<ChitAt> SalesReturnedByApproval(const CardRetRec &sale);

// What is left unbooked of the money a cancellation gave back, or may have (a doubt, return_hold.h),
// once returns booked booked of it; never below nothing, and nothing for one whose figure is not
// known (nothing).
Currency LeftUnbooked(Currency gave, Currency booked);

// Online, the saved return chit of another till that booked this till's card cancellation cancel
// (its own approval number, where the network gave one other than the sale's, and its amount) of
// returns.sale, the approval of the returned chit returns.chit: only a chit carrying that number
// at that amount. Chits carrying the sale's own approval are a return recorded by hand or one the
// network answered "already cancelled" of a cancellation made before, which nothing saved tells
// apart: those that together gave back its amount (LeftUnbooked) may have booked it, and book
// nothing. A return that cancelled another part of the sale by a cancellation of its own booked
// none of it. CannotTell where a database did not answer; No offline or without the returned
// chit. Throws nothing.
struct CancelBooked {
  Saved saved = Saved::No;
  QList<SavedRow> by;       // Yes: the chit that booked it
  QList<SavedRow> mayHave;  // otherwise: the chits under the sale's approval, in the order of the links
  bool yes() const { return saved == Saved::Yes; }
};
CancelBooked ReturnsBookingCancel(const ReturnsSale &returns, const CardRetRec &cancel);

// The lines that name the return chit found for returns (FindReturnOfSale): the chit as the
// cashier types it, the sale's approval, date and amount, and that neither the card nor the
// return is done again.
QString ReturnedBeforeLines(const ReturnsSale &returns, const SavedRow &returnChit);

// The links on c (the main database's where onMain, else this till's POS database's) that name
// sale, the returned chit (its date, its number as read there, its till), whichever till's return
// they are. On the POS database this till's sale is named by its slip's number where the return
// was written offline and by the main's where written online: under a number the send moved (one
// sale's slip, another's on the main) a link counts where it names cmitNo, the sale's approval
// (where both have one), else where its return's number is of the kind that names the sale by it.
// Throws the database's error.
struct SaleLink {
  ChitAt returnChit;
  QString cmitNo;      // the card sale's approval the link names; empty for a return without card
  Currency card;       // what that return gave back to the card (its cancellation's amount)
  QVariant givenMoney;  // null: a link of an earlier version, which gave the whole sale back
  // What it gave back of each goods (none where its text does not read), of each sold line and by
  // each tender, as its save recorded them; lines and tenders none in a link of an earlier version.
  GoodsCount givenGoods;
  std::optional<LinesBack> givenLines;
  std::optional<TenderParts> givenParts;
};
QList<SaleLink> LinksNamingSale(db::Connection &c, const ChitAt &sale, bool onMain, const QString &cmitNo = {});

// Whether this till's POS database holds a link naming sale (its date, its number on the main and
// its till) under that number or, for this till's sale, under the slip's number OrvChitSentAs
// pairs with it: a return of it written here, sent or not (LinksNamingSale would take a link of a
// return still unsent for one written online). Throws the database's error.
bool PosLinksNameSale(const ChitAt &sale);
// The return chits of those links (their till, date and number on the POS database).
QList<ChitAt> PosReturnsOfSale(const ChitAt &sale);

// The return chit (its till, date and number as c holds them) of a link on c naming the approval
// cmitNo as the sale's it returns, on any day and of any till; none where c holds none. Throws the
// database's error.
std::optional<ChitAt> ReturnCancellingApproval(db::Connection &c, const QString &cmitNo);

// The sale a return chit (its till, date and number as c holds them) returns, as its link on c
// names it; none without a link naming one. Throws the database's error.
std::optional<ChitAt> SaleOfReturn(db::Connection &c, const ChitAt &returnChit);

// The sales with more than one return linked on c, one of them dated day (yyyymmdd), in the order
// of the sales. Throws the database's error.
QList<ChitAt> SalesReturnedAgainOnDay(db::Connection &c, const QString &day);

// The statements these questions send, their values bound to the ? marks in order:
// the links naming a returned chit (its date, number and till; IX_OrvReturnOfSale);
QString ReturnOfSaleSql();
// this till's links naming the sale's approval (the till, number, the form's and the chit's
// amounts, the day in both forms, and the card company unless anyCompany; IX_OrvReturnOfCmit),
// with chitKnown only those of an earlier version, which name no chit;
QString ReturnOfApprovalSql(bool anyCompany, bool chitKnown);
// a return chit's own link (its till, date and number; the primary key), and the sale it names;
QString ReturnOfChitSql();
QString SaleOfReturnSql();
// the sales every till's links of an approval name (its number, the day in both forms;
// IX_OrvReturnOfCmit);
QString SalesReturnedByApprovalSql();
// the link that cancelled an approval (its number; IX_OrvReturnOfCmit).
QString ReturnCancellingApprovalSql();

}  // namespace orv::chit
