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
class Connection;
class Recordset;
}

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

// What a saved chit is: a collection (kind 9, its charge or its refund), a return (money given
// back), else a sale; Unknown where it was not read.
enum class SavedChitKind { Unknown, Sale, Return, Collection };

// The row that holds the money.
struct SavedRow {
  QString date;  // PctDate / PmoDate
  int32_t no = 0;
  int16_t posNo = 0;
  bool onMain = false;  // read from the main database
  SavedChitKind kind = SavedChitKind::Unknown;  // of a chit found by FindSavedMoney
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
// The statement FindSavedMoney sends to one month's table (PanChitT2501, PanMoney2412, ...).
QString SavedMoneySql(const SavedMoneyAsk &ask, const QString &table);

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

// A link table's question (return_of.h, receipt_cancel.h) asked of the POS database's links and
// then, online, of the main database's where it is another session: the first yes; else cannot
// tell where either could not answer. saved(answer) is its SavedAnswer.
db::Connection &PosLinks();
db::Connection *MainLinksToo();  // null: the POS database's links answer alone
template <typename Answer, typename SavedOf>
Answer PosThenMain(const std::function<Answer(db::Connection &, bool onMain)> &byLinks, SavedOf saved) {
  Answer out = byLinks(PosLinks(), false);
  db::Connection *main = saved(out).yes() ? nullptr : MainLinksToo();
  if (!main) return out;
  Answer onMain = byLinks(*main, true);
  if (saved(onMain).yes()) return onMain;
  if (saved(onMain).cannotTell()) saved(out).saved = Saved::CannotTell;
  return out;
}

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
  // A partner's key: that partner's collection charges (kind 9, card above zero) are passed
  // over, every other chit of the approval answers.
  std::optional<Currency> besidesChargesOf = std::nullopt;
  // The number alone, on any day (cmitDate and dateAsDay aside): a number typed with a wrong day.
  bool anyDay = false;
};
SavedAnswer FindChitOfApproval(const ApprovalOf &of, const SavedReach &reach);
SavedMoneyAsk ChitOfApprovalAsk(const ApprovalOf &of);  // what it asks, its reach aside

// A chit of this approval (number and day) that a charge of card sent at sentAt from till
// posNo cannot have saved: another till's, another amount (a cancellation's among them), or
// written before the charge was sent (to the second). Such a chit answers another request.
SavedAnswer FindChitOfAnotherCharge(const QString &cmitNo, const QString &cmitDate, Currency card,
                                    int16_t posNo, const QDateTime &sentAt, const QStringList &days,
                                    const SavedReach &reach);

// --- Questions of cash receipts (a money row of this receipt, a chit's money rows) ---

// A cash receipt's number is a number: "040000001" is receipt 40000001. The spellings of a
// number of digits that a row may keep for its value, up to the nine places of the networks'
// field (or the number's own length, were it longer); any other text is only itself.
constexpr int kReceiptNoPlaces = 9;
QStringList ReceiptNoSpellings(const QString &cmitNo);
// "column In (?, …)" of those spellings (of the trimmed number), their values appended to args.
QString ReceiptNoIn(const QString &column, const QString &cmitNo, QVariantList &args);

// A money row holding this receipt's number (by its value) on its day (an approval date, YYMMDD or
// YYYYMMDD; a date that is no day does not tell two receipts apart), at any amount and of any
// till, in the months of days.
SavedAnswer FindReceiptNumber(const QString &cmitNo, const QString &cmitDate, const QStringList &days,
                              const SavedReach &reach);
SavedMoneyAsk ReceiptNumberAsk(const QString &cmitNo, const QString &cmitDate,
                               const QStringList &days);  // what it asks, its reach aside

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
SavedMoneyAsk ChitReceiptAsk(const ChitAt &chit);  // what it asks, its reach aside

// The returned chit as the cashier types it after Del: the number alone on the work day
// (yyyymmdd), "yymmdd-number" on another.
QString ChitAsTyped(const QString &chitDate, int32_t chitNo, const QString &workDate);

// A chit of the answer in the cashier's words: "판매전표 : yyyy-MM-dd  전표번호 N  포스 P".
QString SavedChitText(const SavedRow &row);

// What the chit a row names is (a link's row among them), read where the row was found: the main
// database's chits where onMain, else the POS copies. Unknown where it cannot be read (a
// database's error goes to the day's log with what).
SavedChitKind KindOfSavedChit(const SavedRow &row, const QString &what);

}  // namespace orv::chit
