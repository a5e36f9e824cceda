#pragma once
// Card money that no chit holds yet, as the till deals with it: the card was charged (or a
// return refunded) and no chit is saved (the save failed, the screen closed unsaved, the
// program went down). The record itself is chit/card_money.h: written the moment the card
// network answers and removed by the pair commit that saves the chit holding it. One
// approval may belong to the sale on the sale screen: it pays that sale's retry without a
// second charge. The others were carried over a sale given up or a restart: they pay a sale
// only when the cashier says so, or are cancelled with the card network. Money taken on the
// collection screen or for a return pays only there.
#include <QList>
#include <QString>

#include "chit/card_money.h"
#include "core/card_ret.h"
#include "core/currency.h"

namespace orv::checkout {

using KeptApprovalRec = orv::chit::CardMoneyRec;

// Writes the record of a network's answer over the request it answers (the one in flight)
// and keeps it; a file that cannot be written is reported with the money named. Its id.
QString KeepAnswer(KeptApprovalRec rec);

// Kept card money taken as the card result, as its form's answer would be: whichever save
// follows books it without a second request. formsOwn: a result of that very money stays
// as it is (the card number as the network gave it).
void TakeAsCardResult(const CardRetRec &money, bool formsOwn = false);

bool HasKeptApproval();
// The approval of the sale on the sale screen, or null.
const CardRetRec *SaleApproval();

// The approval was taken for the sale on the sale screen: kept and written at once (over the
// request it answers). A file that cannot be written is reported with the approval's number.
// byHand: recorded by the cashier (카드단순저장), no request of this till's.
void KeepApproval(const CardRetRec &approval, const QString &wrkDate, bool byHand = false);

// The sale's approval recorded by hand whose save was refused: forgotten, as if never typed.
void ForgetSaleHandRecord();

// The save about to run holds the sale's approval: the pair commit marks it with the chit.
void HoldSaleApprovalInSave();

// A sale chit is saved (both commits): an approval of the sale that the chit does not hold
// is carried from now on.
void SaleSaved();

// The payment screen of a sale of total opens: an approval of the sale larger than the sale
// is named and its cancellation offered (kept, it stays the sale's and no save takes it);
// else, without one, each carried approval the sale can hold is offered (No the default), and
// the one the cashier takes becomes the sale's.
void OfferKeptApproval(Currency total);

// The sale on the screen is given up (cleared, replaced by a recall, the program closing):
// with an approval of the sale kept, the box names it and offers its cancellation with the
// card network; declined or failed, it is carried. Nothing happens without one.
void AbandonKeptApproval();

// The sale on the screen is about to be put aside to come back later (held, saved as a
// delivery chit), as what: true when no approval of the sale is kept or the cashier had it
// cancelled now; false leaves the sale as it is.
bool ReleaseSaleApproval(const QString &what);

// The sale screen's start: the records an earlier run left are read and settled (a save
// under way is asked of the database that can answer; offline a save that may have reached
// the main database is named as such and neither paid with nor cancelled); what stays is
// named in one form (frmKeptCard), where the cashier may cancel each approval chosen; a
// record that cannot be read and a request whose answer never came are named too, and beside a
// return's card refund the other tills' return chits that may have booked it
// (EndRefundsOtherTillsBooked). Before the form, this till's holds of sales under return that no
// record backs any longer go (chit::ReleaseUnbackedReturnHolds; one that stays is said after the
// form), and the form names every doubt on the main, every till's (chit::ReturnDoubtsOnMain),
// until a return books it; a main that cannot be read online is said (offline, beside other
// records only). Enter and Esc close it keeping everything.
void TellKeptApprovalsAtStart();

// Before the day is closed: every record no chit holds and every doubt on the main are named in
// the same form, or that the main cannot be read. Nothing without one.
void TellKeptApprovalsAtClosing();

// Lines naming every record kept, for the question before the program closes; empty
// without one.
QString KeptApprovalLines();

// The cancellation with the card network that a return uses, of one kept approval. Cancelled
// (or the network says it was before): forgotten. No answer: kept as a cancellation whose
// result is unknown, never to pay a sale. Declined: kept as it was. Each is said. One recorded
// by hand is no approval of this till's request: forgotten with nothing sent.
bool CancelKeptApproval(const KeptApprovalRec &kept);

// The cashier settles a request whose answer never came. A charge: the cashier says what the
// network said; not approved, it is forgotten; approved, the approval number and date typed
// (the request's day, or the next near midnight), the card where the request names none and
// the card company from the network's list make it a kept approval written over the
// request, whose cancellation is offered, No the default (kept, a later sale may book it with
// the cashier's yes). One approval answers one request: an approval another request holds (the
// card log's answer to another request, the charge made again included, or its settle; another
// till's chit, a chit or record of another amount or a cancellation, one written before this
// request went out) is refused in words and the request stays; one this request booked itself
// (its sale recorded by hand) is named and the request ends. A database that cannot say (offline, the main one) leaves the
// request as it was, the box saying so. A cash receipt's: SettleReceiptInDoubt. Another request
// is forgotten. Each settle is a row of the card log (a line of the day's log too). False
// when nothing was settled.
bool SettleRequestInDoubt(const QString &id);

// Card money that makes a new charge a question, the customer may be paying it already: a
// charge request whose answer never came (this run's or carried), a carried approval of the
// place that the work on the screen did not take, and one whose save may have landed (an
// online save seen offline).
QList<KeptApprovalRec> ChargesInDoubt(orv::chit::CardPlace place);
// Before a new charge of amount goes out: while ChargesInDoubt holds any, the box names each
// (amount and time, the card where known) and asks, No the default. True to send.
bool AskBeforeNewCharge(orv::chit::CardPlace place, Currency amount);

// Forgets what memory holds; the files stay (the program state's reset).
void ResetKeptApprovals();

}  // namespace orv::checkout
