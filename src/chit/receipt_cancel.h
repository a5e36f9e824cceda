#pragma once
// A return chit that books the cancellation of a cash receipt knows the receipt it cancelled:
// the pair commit writes the link (OrvReceiptCancel) with the chit on the main database and with
// its POS copy, and the settlement that writes a POS copy again writes its link again, so the
// chit returned again names that return (FindReceiptCancel, below) instead of cancelling the
// receipt a second time.
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

#include "chit/saved_money.h"
#include "core/currency.h"

namespace orv::db {
class Connection;
}

namespace orv::chit {

struct SavingChit;

// Inside the save's transactions: the link of a chit that holds a receipt's cancellation
// (HeldInNextSave), naming the returned chit whose receipt it was, on the POS database and,
// online, on the main one (WriteLinkRow, return_of.h); nothing for any other chit. Throws the
// database's error.
void WriteReceiptCancelOf(const SavingChit &chit);
// The receipt whose cancellation the next save books (HeldInNextSave); empty where it books none.
QString ReceiptCancelledInNextSave();

// Inside the POS transaction that writes this till's chit of date and number again from the
// main database, as POS copy copyNo: its link as the main database holds it, naming that copy;
// where the main database holds none, the link from the receipt's cancellation still on record
// and stamped with that chit's save. Throws the database's error.
void WriteReceiptCancelOfAgain(const QString &date, int32_t no, int32_t copyNo);

// The cash receipt of this till's chit saved online, beside its POS copy (OrvChitReceipt): its
// money row is on the main database only, and offline the chit's return must still name the
// receipt it cancels. Written by WriteReceiptCancelOf (the sale's receipt the save holds) and
// WriteReceiptCancelOfAgain (the main database's row of the chit). The receipt of the chit of
// this till, date and number on its POS copy; nothing where none is kept. Throws the database's
// error.
struct KeptChitReceipt {
  QString cmitNo, cmitDate;
  Currency amount;
};
std::optional<KeptChitReceipt> ChitReceiptOfPosCopy(const ChitAt &chit);

// The other way: this till's chit whose POS copy keeps the receipt of this number, by its value
// (ReceiptNoSpellings; offline, a sale saved online), and the receipt as kept. Throws the
// database's error.
struct PosCopyReceipt {
  ChitAt chit;
  KeptChitReceipt receipt;
};
std::optional<PosCopyReceipt> PosCopyOfReceipt(const QString &cmitNo);

// A row the table could not take (a column missing, a view in its name) is logged and waits
// (OrvChitReceiptWait) without failing the save or the copy, whose money is on the main database.
// At the start, once the login made the table right where it can, the waiting rows are written
// (each logged, as is one that still cannot be); the number written. Throws nothing but a
// failure to read the waiting rows.
int SettleWaitingChitReceipts();

// The columns of OrvReceiptCancel in the order a row is written: first the return chit (till,
// date, number), last the chit whose receipt it cancelled (date, number, till).
QString ReceiptCancelColumns();

// --- The questions of this table ---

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

// What every till has cancelled of a cash receipt, whichever chit returned it (a return that
// recalled its sale, or a plain return whose cashier typed the number): the links naming the
// receipt's number (by its value, ReceiptNoSpellings) on this till's POS database and, online, on the main one, on the receipt's day
// where both days are known, each cancellation once (by its own number and date, as the network
// gave it). Offline the POS database's links alone: this till's cancellations. Where the sale
// that holds the receipt is known (saleTill, its till), a link naming a sale of another till is
// that till's receipt of the same number and is not counted; one naming a sale of the same till
// is (one terminal gives a number once). Every road that offers or sends a receipt's
// cancellation asks it, and sends at most what is left.
struct ReceiptCancelBy {
  SavedRow chit;  // the return chit that booked it, as the database that answered names it
  QString cancelNo;
  Currency amount;
};
struct ReceiptCancelled {
  Currency amount;             // cancelled so far
  QList<ReceiptCancelBy> by;   // in the order they were booked
  bool unknown = false;        // a database that could hold a link did not answer (logged)
  // What is left of a receipt issued for issued; zero once it is cancelled in full.
  Currency LeftOf(Currency issued) const;
  // Cancelled in full: the chit whose cancellation filled it, named last.
  const ReceiptCancelBy *Filled(Currency issued) const;
};
ReceiptCancelled CancelledOfReceipt(const QString &cmitNo, const QString &cmitDate,
                                    std::optional<int16_t> saleTill = std::nullopt);

// Whether the return chit returnChit (its till, date and number on c) booked the cancellation of
// the cash receipt of the chit it returned: its link on c. False where c has no such table.
// Throws the database's error.
bool CancelledAReceipt(db::Connection &c, const ChitAt &returnChit);

// The statement it sends, its values bound to the ? marks in order: by the receipt's number and
// amount (IX_OrvReceiptCancelNo), or by the owner (IX_OrvReceiptCancelOwner).
QString ReceiptCancelSql(bool byNumber);

}  // namespace orv::chit
