#pragma once
// A return chit that books the cancellation of a cash receipt knows the receipt it cancelled:
// the pair commit writes the link (OrvReceiptCancel of the POS database) with the chit's POS
// copy, so the chit returned again names that return (FindReceiptCancel, chit/saved_money.h)
// instead of cancelling the receipt a second time.

namespace orv::chit {

struct SavingChit;

// Inside the save's POS transaction: the link of a chit that holds a receipt's cancellation
// (HeldInNextSave); nothing for any other chit. Throws the database's error.
void WriteReceiptCancelOf(const SavingChit &chit);

}  // namespace orv::chit
