#pragma once
// A return chit knows the card sale it returns and the chit that sold it: the pair commit writes
// the link (OrvReturnOf) with the chit on the main database and with its POS copy, and the
// settlement that writes a POS copy again writes its link again, so the return made again of
// that chit finds its return (FindReturnOfSale, saved_money.h) whatever approval the chit
// carries (the cancellation's, or one the cashier typed by hand).
#include <QString>
#include <QVariantList>
#include <cstdint>

namespace orv::db {
class Connection;
}

namespace orv::chit {

struct SavingChit;

// A row of a return chit's link table (this one, OrvReceiptCancel), keyed by its first three
// columns (the till, the chit's date and number): written in place of any row of that chit.
void ReplaceLinkRow(db::Connection &c, const QString &table, const QString &columns, const QVariantList &row);

// Inside the save's transactions: a link row of chit on the POS database and, online, on the
// main one. A database without the table (a login that could not make it there) logs it and the
// other's link stands for it; with neither the save fails, as a chit saved without any link would
// be refunded or cancelled again by the return made again. Throws the database's error.
void WriteLinkRow(const SavingChit &chit, const QString &table, const QString &columns, const QVariantList &row);

// Inside the save's transactions: the link of a return chit that books card money to the sale it
// returns (SavingChit::returns), on the POS database and, online, on the main one where the
// login made its table; nothing for any other chit. Throws the database's error.
void WriteReturnOf(const SavingChit &chit);

// Inside the POS transaction that writes this till's chit of date and number again from the
// main database, as POS copy copyNo: its link as the main database holds it, if any, naming
// that copy. Throws the database's error.
void WriteReturnOfAgain(const QString &date, int32_t no, int32_t copyNo);

// The columns of OrvReturnOf in the order a row is written: first the return chit (till, date,
// number), last the chit it returns (date, number, till).
QString ReturnOfColumns();

}  // namespace orv::chit
