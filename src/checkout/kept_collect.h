#pragma once
// The collection screen's card approvals that no chit holds yet. Each is a record of place
// Collection (chit/card_money.h) owned by the partner it was taken for: written the moment
// the card form has it, removed by the pair commit of the collection chit that holds it.
// Taken in this run, it is at hand for that partner's collection: every save of it books
// the approval, for its approved amount, and never charges the card again. One carried over
// a restart pays only with the cashier's yes. It never pays anything but its partner's
// collection.
#include <optional>

#include "checkout/kept_approval.h"
#include "core/card_ret.h"
#include "core/currency.h"

namespace orv::checkout {

// The owner a collection's card money is kept under: the partner's key.
QString CollectOwner(Currency partnerKey);

// The card form approved the partner's collection: kept and written at once (over the request
// it answers), at hand for that partner. A file that cannot be written is said with the
// approval's number.
void KeepCollectApproval(const CardRetRec &approval, const QString &wrkDate, const QString &owner);

// The partner's approval at hand, or nothing.
std::optional<KeptApprovalRec> CollectApproval(const QString &owner);

// The card key of a partner's collection without an approval at hand: an approval of the
// partner carried over a restart is named and offered (No the default); taken, it is at hand.
std::optional<KeptApprovalRec> OfferCarriedCollectApproval(const QString &owner);

// F4 on the collection screen: the partner's approval no chit holds is named and its
// cancellation with the card network offered. True when the key was spent on it (an approval
// at hand, or a carried one whose cancellation the cashier took); false leaves F4 to cancel a
// saved collection's approval as it always did.
bool OfferCollectCancel(const QString &owner);

// The collection screen closes unsaved with the partner's approval at hand: the box names it
// and offers its cancellation; kept, it stays at hand for the partner's next collection.
void LeaveCollectApproval(const QString &owner);

// The box text of an approval a failed collection save leaves: its number and amount and how
// the cashier books it.
QString CollectApprovalKeptText(const CardRetRec &approval);

}  // namespace orv::checkout
