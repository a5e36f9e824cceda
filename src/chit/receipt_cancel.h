#pragma once
// A return chit that books the cancellation of a cash receipt knows the receipt it cancelled:
// the pair commit writes the link (OrvReceiptCancel) with the chit on the main database and with
// its POS copy, and the settlement that writes a POS copy again writes its link again, so the
// chit returned again names that return (FindReceiptCancel, chit/saved_money.h) instead of
// cancelling the receipt a second time.
#include <QString>
#include <cstdint>

namespace orv::chit {

struct SavingChit;

// Inside the save's transactions: the link of a chit that holds a receipt's cancellation
// (HeldInNextSave), naming the returned chit whose receipt it was, on the POS database and,
// online, on the main one (WriteLinkRow, return_of.h); nothing for any other chit. Throws the
// database's error.
void WriteReceiptCancelOf(const SavingChit &chit);

// Inside the POS transaction that writes this till's chit of date and number again from the
// main database, as POS copy copyNo: its link as the main database holds it, naming that copy;
// where the main database holds none, the link from the receipt's cancellation still on record
// and stamped with that chit's save. Throws the database's error.
void WriteReceiptCancelOfAgain(const QString &date, int32_t no, int32_t copyNo);

// The columns of OrvReceiptCancel in the order a row is written: first the return chit (till,
// date, number), last the chit whose receipt it cancelled (date, number, till).
QString ReceiptCancelColumns();

}  // namespace orv::chit
