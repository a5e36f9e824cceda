#pragma once
// A return's card refund that no chit holds yet, as the payment screen deals with it: the card
// network cancelled the returned sale's approval and the return chit is not saved (the save
// failed, the program went down). It is a record of chit/card_money.h (kind Refund, place
// Return, owned by the returned chit), written the moment the cancellation form has the
// network's yes. The return of the same chit and approval made again books it instead of
// cancelling the card a second time, whatever was saved meanwhile and across restarts; the
// pair commit that saves the return chit removes it.
#include <QString>
#include <cstdint>

#include <QHash>
#include <QList>

#include "chit/card_money.h"
#include "chit/saved_money.h"
#include "chit/return_of.h"
#include "core/card_ret.h"
#include "core/currency.h"
#include "van/card_state.h"
#include "van/van_approval.h"

namespace orv::checkout {

// The owner of the refund of a return: the returned chit (yyyymmdd, number) when the return
// recalled it (Del); empty for a sale whose goods were recalled by their card approval.
QString RefundOwner(const QString &chitDate, int32_t chitNo);

// The refund kept for owner's return (or for a return of no known chit) cancelling sale, the
// approval the recall read (number, date, amount), under its card company; else the refund that sale itself is (a
// return kept on the sale screen after its failed save holds its refund); else one of that approval
// at another amount (a part recorded by the number the terminal showed, whose save failed): the
// return made again books it whatever its card part, the rest another way; null without one.
const chit::CardMoneyRec *KeptRefund(const QString &owner, const CardRetRec &sale);

// The network cancelled sale for owner's return: the refund is written at once (over the
// request it answers), booked under the sale's card company. ownerPos: the till of the chit
// owner names (0: this till's). Its record's id; a refund kept already is not written twice. A
// file that cannot be written is said with the cancellation's number (the refund is kept in
// memory all the same).
QString KeepRefund(const QString &owner, const CardRetRec &sale, CardRetRec cancel,
                   const QString &wrkDate, int16_t ownerPos = 0);

// The refunds in doubt of owner's return (place Return) or collection (place Collection)
// cancelling sale: a cancellation of that approval in doubt (chit::CancellationInDoubt) of its
// amount, which the network never answered, so the card may be refunded. Oldest first.
QList<chit::CardMoneyRec> RefundsInDoubt(chit::CardPlace place, const QString &owner,
                                         const CardRetRec &sale);

// The cancellation of sale, sent again for owner's return or collection (sent: that request as
// it went, and its answer): a refund in doubt from before is settled by it. Refunded now, or no
// answer again: the earlier requests go (the refund or the new request stands for them). Already
// cancelled: the earlier request was the refund, written as a refund record of the sale's
// approval and amount (the cashier told), whose id is returned for the chit to hold. Else
// nothing changes and the id is empty.
QString SettleRefundInDoubt(chit::CardPlace place, const QString &owner, const CardRetRec &sale,
                            const van::SentRequest &sent);

// A return of sale while a cancellation of its approval (chit::CancellationInDoubt: this return's
// card part sale.Gum or any other amount) went out with no answer. Sent again, the network takes it as another part
// and refunds the card twice; only the whole of what the approval has left (leftBefore: its card
// less what saved returns gave back of it), sent again as it went, is answered "already cancelled"
// and goes unasked. The cashier is asked first, 아니요 under Enter, and told to check the terminal
// or the card company: 예 sends at once (SendNow, no key more on the card form). 아니요 sends nothing and asks whether the network made the
// part in doubt, 아니요 under Enter again: 예 and the cancellation's number and day as the terminal
// shows them (a card log row) write it over the request as the refund this return books with no
// request (Recorded, refundId its record, kept until the return that books it is saved; of less
// than this return's card part where the part in doubt was, the rest going back another way); a
// part in doubt of more than this return's card part, or a record that cannot be written, sends
// and books nothing (Back), as does 아니요. Send where no such doubt is.
enum class PartDoubt { Send, SendNow, Recorded, Back };
PartDoubt AskBeforePartSentAgain(const CardRetRec &sale, Currency leftBefore, QString *refundId);

// The cancellation form closed on a refund (a return's or a collection's F4): the refund in
// doubt of the approval its request cancelled settled by the network's answer to that request
// (sent, the form's own: a form that sent nothing settles nothing, whatever another request got
// before; SettleRefundInDoubt). sale: the approval the return recalled; null where the cashier
// typed it into the form, and it is read from the request sent. Where the doubt was the refund
// ("already cancelled") and the form gave none, the card result is that refund (gtCardRet,
// giCardOk 1) and its record's id is returned; else empty.
QString SettleRefundSentAgain(chit::CardPlace place, const QString &owner, const CardRetRec *sale,
                              const van::SentRequest &sent);

// Before a return cancels or records the refund of the sale it returns: this till's saved return
// chit of that sale (chit::FindReturnOfSale: by the chit it returns). Found, the box says the sale
// was returned by that chit, the sale's refunds that no chit holds end with it, and true: nothing
// is sent or booked. A database that cannot answer: the box says so, the records stay, and true.
// words: the box's lines where the caller names every earlier return and what it gave back
// (chit::AskGivenBack's), in place of the one return found.
bool SaleReturnedBefore(const chit::ReturnsSale &returns, const QString &words = {});

// At an online start: this till's kept refunds and refund requests of a return (not stamped by a
// save) that another till's return chit booked (chit::ReturnsBookingCancel: that very cancellation,
// by its own number and amount). That return gave the card's money back, so no return here can
// book it: each is logged and forgotten, and one box names every chit that booked it. A return of
// another part of the sale by its own cancellation leaves the refund kept, for this till's next
// return of the sale to book with no second request; so do chits under the sale's approval (a hand
// record, or the network's "already cancelled"), which may have booked it: each such record is
// logged with them and returned, by its id, for the start's form to name them beside it.
using MayHaveBooked = QHash<QString, QList<chit::SavedRow>>;
MayHaveBooked EndRefundsOtherTillsBooked();

// The words after the line of r, a kept record that the return chits by may have booked.
QString MayHaveBookedText(const chit::CardMoneyRec &r, const QList<chit::SavedRow> &by);

// At the closing online: each approval the network called cancelled ("이미 취소된 거래") to this till
// since the work day began while its returns booked less than its card (the card log's rows,
// van/card_log.h), asked again of every till's returns: those still short are named in one box
// and the day's log, in figures (the card, what the returns booked, each named, the rest).
void TellUnbookedCancelsAtClosing();

// A refund or refund request of owner's return of sale stamped by a save whose outcome is
// unknown (a refund whatever its amount): the return made again waits for the start that settles
// it. Null without one.
const chit::CardMoneyRec *RefundSaving(const QString &owner, const CardRetRec &sale);

// A save whose outcome is unknown may have booked the refund: neither paid with nor asked
// again until the next start settles it. The box that says so, for the payment screen.
QString RefundInDoubtText(const chit::CardMoneyRec &refund);

// The box of a kept refund, or a cancellation in doubt, of more than the return made again gives
// back on the card (part, positive): the lines of the return it was made for are another return's
// goods; nothing is sent or booked.
QString KeptRefundTooLargeText(const chit::CardMoneyRec &kept, Currency part);

// The failed save's lines of the return whose refund is kept: the card was refunded (the
// cancellation's number and amount), and how the return is booked with it.
QString RefundNotSavedText(const chit::CardMoneyRec &refund);

// The returned chit as the cashier types it after Del (chit/saved_money.h).
using chit::ChitAsTyped;

}  // namespace orv::checkout
