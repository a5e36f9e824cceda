#pragma once
// A cash receipt the network issued that no money row holds yet, as the till deals with it.
// The tax service holds it from the moment it is issued, so it is written down then (a record
// of kind CashReceipt, chit/card_money.h) and stays until a saved row holds it: the payment
// screen's receipt with the sale's chit (the pair commit removes it), the receipt issued
// without a sale (code 7777) with its own row. It is never issued twice: the sale saved
// again books the one it has; a receipt without a sale whose row could not be written is
// written again by the next 7777, the start and the closing.
#include <QString>
#include <optional>

#include "chit/card_money.h"
#include "chit/saved_money.h"
#include "core/currency.h"

namespace orv::checkout {

// The payment screen's receipt form issued a receipt (gtPanMoney): written down at once as the
// sale's.
void KeepSaleReceipt();
// The sale's receipt, or null.
const chit::CardMoneyRec *SaleReceipt();
// M on the payment screen: true when the sale has its receipt already (kept from a save that
// failed, or a carried one of the amount due that the cashier takes, No the default; on a
// return, the cancellation of its receipt it sent before, said in a box), so that no second one
// is issued or sent.
bool TakeKeptReceipt(Currency due);
// The save about to run holds the sale's receipt: gtPanMoney, the chit's receipt mark and the
// printout's numbers from it, and the pair commit marks it with the chit. Without one the
// money record is emptied: only the sale's own receipt goes with its chit.
void HoldSaleReceiptInSave();
// The line of a failed save's box naming the sale's receipt; empty without one.
QString SaleReceiptFailureText();
// The sale is saved: no receipt is the sale's any more.
void SaleReceiptSaved();
// The sale is given up: its receipt is carried from now on, named, and its cancellation
// offered.
void AbandonSaleReceipt();
// The sale is about to be put aside (held, a delivery chit): false, said, when it has a
// receipt.
bool ReleaseSaleReceipt(const QString &what);

// Code 7777: the form's hook, and after the form the receipt's own row (a failure said in
// words, the receipt kept).
void KeepReceiptAlone();
void BookReceiptAlone();
// The rows of kept receipts issued without a sale written again; those that fail stay (logged).
void BookReceiptsAlone();

// Whether the row a save was writing holds the receipt (chit::FindSavedMoney).
chit::Saved ReceiptLanded(const chit::CardMoneyRec &r);

// A receipt request of a cancellation left without an answer puts the receipt it cancels in
// doubt: never booked on a sale until an answer settles it (the record's CancelUnknown).
void FoldReceiptCancels();

// At a start online: a kept cancellation of a return's receipt (answered, or its request without
// an answer) whose receipt another till's return chit booked the cancellation of (found by the
// receipt, chit::FindReceiptCancel) is that return's: the record ends, logged, and one box names
// each with that return chit.
void EndReceiptCancelsOtherTillsBooked();

// The payment screen opens: the one place that says what a return gives back of its sale's
// receipt, whichever key recalled the sale (Del, 8888 after F12, or 6000). The screen
// returns the chit a recall read (recalled, its mark with it) when Del made it, or when it gives
// money back; then the receipt that chit carried, read from its money row by the chit's date,
// number and till, else from a cancellation of it this chit's return made (empty number and
// date when neither is found), and whether a return of this till cancelled it already
// (chit::FindReceiptCancel). Nothing on a sale, nor for a chit without the mark. What it read
// is the screen's returned receipt (ReturnedReceipt) until the next screen opens.
struct ReturnedReceiptRec {
  QString no, date;
  Currency amount;
  chit::ChitAt chit;  // the returned chit
  // Cancelled by an earlier return (Yes: cancelledBy, that return chit; cancelNo, the
  // cancellation's number), or CannotTell: it is not cancelled again.
  chit::Saved cancelled = chit::Saved::No;
  chit::SavedRow cancelledBy;
  QString cancelNo;
  // What is left of it to cancel: its amount less what every till's returns cancelled of it
  // (chit::CancelledOfReceipt); M sends this. Cancelled in full, it is cancelled (Yes) by the
  // return that filled it.
  Currency left;
};
std::optional<ReturnedReceiptRec> ReadReturnedReceipt(const ::RecalledCardChit &recalled);
const ReturnedReceiptRec *ReturnedReceipt();
// The returned chit's receipt without its number (offline, its sale saved by an earlier
// version): said and logged, and true; nothing is sent for it.
bool ReturnedReceiptUnknown();
// The screen's line naming it, and what M does of it (a cancellation this return sent before
// waits for its save); empty without one.
QString ReturnedReceiptText();

// F3 on a receipt request whose answer never came: the cashier says what the terminal or the
// network said. Issued (1): the number and date typed make an issued receipt written over the
// request, which a sale of its amount is offered on M and F2 cancels; a cancellation settled
// so ends as the cancellation its return made again books (a kept receipt it cancels ends
// with it). Not issued (2): forgotten. Esc keeps it. A number (with its day) another record or
// a money row holds, at any amount, is refused and the box names the holder; a database that
// cannot tell (offline, the main one) refuses too: the request stays as it was. Each settle is
// a row of the card log. False when nothing was settled.
bool SettleReceiptInDoubt(const QString &id);

// The return's save without a cancellation of its chit's receipt. Wait: a cancellation of that
// receipt that a save of unknown outcome may hold waits for the start that can tell (said; the
// return is not made now). Else, without a cancellation on this return, the cashier is asked
// first: CancelFirst (M's cancellation), Save (the receipt left issued, logged) or Back (Esc:
// nothing saved, the payment screen as it was).
enum class ReturnedReceiptChoice { Save, CancelFirst, Wait, Back };
// A return that gives no cash back (cashBack, its sign the return's: all to the card, say) leaves
// the receipt as it is without a word.
ReturnedReceiptChoice AskBeforeReturnKeepsReceipt(Currency cashBack);
// The cashier's word before an "already cancelled" answer to the cancellation of the returned
// chit's receipt is booked as that cancellation: this till's kept record of a cancellation of that
// receipt (kept, or its request never answered; a receipt's record, by number and day), or a doubt
// another till's hold left of it (of that chit's sale, naming the receipt): then whose cancellation
// it was, in the cashier's words (DoubtSentWords), empty for this till's own. A card's record or
// doubt of the same number is another network's and explains nothing. Without one (nullopt) the
// answer books nothing: the sale may have been returned on a till that has not sent that return yet.
std::optional<QString> ReceiptCancelExplained(const ReturnedReceiptRec &receipt);
// M on a return: true (said) when its receipt's cancellation waits as above.
bool ReturnedReceiptCancelWaits();
// M on a return: true (said, nothing sent) when an earlier return cancelled its receipt
// (named), or the till cannot tell whether one did. Enter saves the return without a word of
// a receipt cancelled before; one the till cannot tell of waits (said).
bool ReturnedReceiptCancelledBefore();

// Cancels a kept receipt through the receipt form (amount, number and date filled in; the
// cashier sends it). Cancelled: forgotten. No answer: kept as a cancellation in doubt. A
// kept cancellation is never sent. True when cancelled.
bool CancelKeptReceipt(const chit::CardMoneyRec &kept);

}  // namespace orv::checkout
