#pragma once
// The collection screen's card money that no chit holds yet: an approval (F2, or recorded by
// hand with F3) or the cancellation of a saved collection's approval (F4, a refund). Each is a
// record of place Collection (chit/card_money.h) owned by the partner it was taken for:
// written the moment the card form has it, removed by the pair commit of the collection chit
// that holds it. Taken in this run, it is at hand for that partner's collection: every save of
// it books that money, for its own amount, and the card is never charged or refunded again.
// One carried over a restart is booked only with the cashier's yes. It never pays anything
// but its partner's collection.
#include <optional>

#include "checkout/kept_approval.h"
#include "core/card_ret.h"
#include "core/currency.h"

namespace orv::checkout {

// The owner a collection's card money is kept under: the partner's key.
QString CollectOwner(Currency partnerKey);

// A card form gave the partner's collection card money (a charge, or a refund when the amount
// is below zero): kept and written at once (over the request it answers), at hand for that
// partner. A file that cannot be written is said with the money's number.
void KeepCollectMoney(const CardRetRec &card, const QString &wrkDate, const QString &owner);

// The partner's card money at hand, or nothing.
std::optional<KeptApprovalRec> CollectMoney(const QString &owner);

// A card key of a partner's collection with nothing at hand: the partner's money of that kind
// carried over a restart is named and offered (No the default); taken, it is at hand.
std::optional<KeptApprovalRec> OfferCarriedCollectMoney(const QString &owner,
                                                        chit::CardMoneyKind kind);

// F4 over the partner's approval no chit holds: named, and its cancellation with the card
// network offered. True when the key was spent on it (an approval at hand, or a carried one
// whose cancellation the cashier took); false leaves F4 to its other work.
bool OfferCollectCancel(const QString &owner);

// Before F4's cancellation of an approval the cashier typed for the partner's collection: who
// holds it. A saved chit other than this partner's collection charge (a sale, a return,
// another partner's collection, a refund) or card money kept for any screen is named and the
// cancellation refused: that money is cancelled where it is held, once. A database that
// cannot tell refuses it too. True when the cancellation may go.
bool CollectMayCancel(Currency partnerKey, const CardRetRec &typed);

// The collection screen closes unsaved with the partner's money at hand: the box names it (an
// approval's cancellation offered); kept, it stays at hand for the partner's next collection.
void LeaveCollectMoney(const QString &owner);

// The lines a failed collection save's box adds for the card money in it: what the card
// network did, number and amount, and how the cashier books it.
QString CollectMoneyKeptText(const CardRetRec &card);

}  // namespace orv::checkout
