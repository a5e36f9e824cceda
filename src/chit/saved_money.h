#pragma once
// Whether money is on a saved row: a chit (its card columns) or a money row (a cash receipt),
// asked of the POS database's copies and, online, of the main database, in the months the row
// can be in. Every "is this money saved" of the till goes through here, so that one month rule
// and one answer for a database that does not answer hold everywhere: CannotTell, and the
// caller leaves its record as it was and tells the cashier.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <functional>
#include <optional>

#include "core/card_ret.h"
#include "core/currency.h"

namespace orv::db {
class Recordset;
}
struct RecalledCardChit;

namespace orv::chit {

// An approval date as a day, yyyyMMdd: the networks keep YYMMDD or YYYYMMDD. A two-digit year is
// of the century of year (0: this year's). Empty when it is neither.
QString ApprovalDay(const QString &date, int year = 0);

// The months (four-digit yymm suffixes) a row of these days can be in: each day's month, the
// month before for a day in the first week of its month (the work date held back over a month's
// end), and the month of the work date. Days are yyyyMMdd or an approval date (YYMMDD); others
// are passed over.
QStringList SavedMonths(const QStringList &days);

enum class Saved { No, Yes, CannotTell };

// The row that holds the money.
struct SavedRow {
  QString date;  // PctDate / PmoDate
  int32_t no = 0;
  int16_t posNo = 0;
  bool onMain = false;  // read from the main database
};

struct SavedAnswer {
  Saved saved = Saved::No;
  SavedRow row;  // Yes: the first row found
  bool yes() const { return saved == Saved::Yes; }
  bool cannotTell() const { return saved == Saved::CannotTell; }
};

enum class SavedTable {
  Chits,      // PanChitT of the POS database, PanChit of the main one
  MoneyRows,  // PanMoney of the working database (and online of the POS one)
};

struct SavedMoneyAsk {
  SavedTable table = SavedTable::Chits;
  // On the table's own columns (Pct…, Pmo…), the values bound to its ? marks.
  QString where;
  QVariantList args;
  QStringList months;  // SavedMonths
  // A row the statement cannot weigh (a day kept in two forms, a card company list): false
  // passes it over. Null takes every row.
  std::function<bool(const db::Recordset &)> accept;
  // The money was saved offline: the POS database alone can hold it, and it answers for all.
  bool posOnly = false;
  // Offline, a row written online may be missing from the POS database: not found there is
  // CannotTell, unless the caller knows the money was never saved online.
  bool offlineMissIsUnknown = true;
  QString what;  // the day log's words when a database fails
};

// Yes with the row; No when every database that could hold it answered without it;
// CannotTell when one that could hold it did not answer (closed, failed, or offline the main).
SavedAnswer FindSavedMoney(const SavedMoneyAsk &ask);

// The till's questions of saved money, each named for what it looks for; their SQL stays in
// this layer. FindSavedMoney above is their common walk over the months and databases.

// Where a question may look, and the day log's words when a database fails.
struct SavedReach {
  bool posOnly = false;  // SavedMoneyAsk::posOnly
  QString what;
};

// A chit by its date, number and till, and what it must carry besides.
struct ChitAt {
  QString date;  // yyyyMMdd
  int32_t no = 0;
  int16_t posNo = 0;
};
struct ChitCarries {
  // An approval's number and card amount (both, or neither)...
  QString cmitNo;
  std::optional<Currency> card;
  // ...and its card company; nullopt: any company.
  std::optional<QString> company;
  bool minusCard = false;  // card money refunded (a return chit)
};
SavedAnswer FindChitAt(const ChitAt &at, const ChitCarries &carries, const SavedReach &reach);

// --- Questions of card approvals (a chit of this approval) ---

// A chit of this approval: its number on its date, and what it must carry besides.
struct ApprovalOf {
  QString cmitNo;
  QString cmitDate;
  // false: PctCmitDate as kept (a record of this program's own); true: as a day, YYMMDD and
  // YYYYMMDD alike (a date the cashier typed).
  bool dateAsDay = false;
  std::optional<Currency> card;      // nullopt: any amount, a cancellation's among them
  std::optional<QString> company;    // nullopt: any company
  std::optional<int16_t> posNo;      // nullopt: any till
  QStringList days;                  // the days the chit may be dated (SavedMonths)
};
SavedAnswer FindChitOfApproval(const ApprovalOf &of, const SavedReach &reach);

// A chit of this approval (number and day) that a charge of card sent at sentAt from till
// posNo cannot have saved: another till's, another amount (a cancellation's among them), or
// written before the charge was sent (to the second). Such a chit answers another request.
SavedAnswer FindChitOfAnotherCharge(const QString &cmitNo, const QString &cmitDate, Currency card,
                                    int16_t posNo, const QDateTime &sentAt, const QStringList &days,
                                    const SavedReach &reach);

// --- Questions of cash receipts (a money row of this receipt, a chit's money rows) ---

// A money row holding this receipt's number on its day (an approval date, YYMMDD or
// YYYYMMDD; a date that is no day does not tell two receipts apart), at any amount and of any
// till, in the months of days.
SavedAnswer FindReceiptNumber(const QString &cmitNo, const QString &cmitDate, const QStringList &days,
                              const SavedReach &reach);

// The money row a save of this till wrote for a receipt: its work day, the till, the receipt's
// number, date and amount, whichever chit (or none) the row is of.
struct ReceiptRowAt {
  QString day;  // PmoDate, yyyyMMdd
  int16_t posNo = 0;
  QString cmitNo, cmitDate;
  Currency amount;
};
SavedAnswer FindReceiptRow(const ReceiptRowAt &at, const SavedReach &reach);

// The receipt a chit carried: its money row of a positive amount, by the chit's date, number and
// till. Yes with the receipt's number, date and amount.
struct ChitReceipt {
  SavedAnswer answer;
  QString cmitNo, cmitDate;
  Currency amount;
};
ChitReceipt FindChitReceipt(const ChitAt &chit, const SavedReach &reach);

// The return of this till that cancelled a receipt: a return chit whose save booked the
// cancellation (OrvReceiptCancel, written with the chit's POS copy and, online, with the chit on
// the main database) and whose POS copy holds it, or online the main database's chit.
// Asked by the receipt (its number and date, the amount it was issued for), or where its number
// is not known (its row out of reach offline) by the returned chit as the cancellation's record
// was owned ("date-no"). A link answers only for the receipt of the returned chit it names (its
// date, number and till). Yes with that return chit, the cancellation and the receipt it cancelled.
struct ReceiptOf {
  QString no, date;
  Currency amount;
  QString owner;
  ChitAt chit;  // the returned chit, whose receipt it is; no 0 where not known
};
struct ReceiptCancelAnswer {
  SavedAnswer answer;
  QString cancelNo, cancelDate;  // the cancellation's own number and date
  ReceiptOf receipt;             // the receipt it cancelled
};
ReceiptCancelAnswer FindReceiptCancel(const ReceiptOf &receipt);

// --- Questions of returns (this till's return of this chit) ---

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

// The returned chit as the cashier types it after Del: the number alone on the work day
// (yyyymmdd), "yymmdd-number" on another.
QString ChitAsTyped(const QString &chitDate, int32_t chitNo, const QString &workDate);

// The lines that name the return chit found for returns (FindReturnOfSale): the chit as the
// cashier types it, the sale's approval, date and amount, and that neither the card nor the
// return is done again.
QString ReturnedBeforeLines(const ReturnsSale &returns, const SavedRow &returnChit);

// A chit of the answer in the cashier's words: "판매전표 : yyyy-MM-dd  전표번호 N  포스 P".
QString SavedChitText(const SavedRow &row);

}  // namespace orv::chit
