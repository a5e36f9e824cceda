#pragma once
// A card approval of the sale on the sale screen that no chit holds yet: the card was
// charged, then the save failed or the payment screen closed unsaved. It is kept apart
// from gtCardRet, which every payment and card form clears, and pays the retry of the
// same sale; a sale that leaves the screen unpaid says so.
#include <QString>

#include "core/card_ret.h"

namespace orv::checkout {

// The approval kept; empty (no approval number) when there is none.
const CardRetRec &KeptApproval();
bool HasKeptApproval();
void KeepApproval(const CardRetRec &approval);
// The sale is saved with it.
void ForgetKeptApproval();

// The sale on the screen is given up (cleared, replaced by a recall, the program closing):
// with an approval kept, the cashier is told in a box that the card was charged, the daily
// log gets a line, and the approval is forgotten. Nothing happens without one.
void AbandonKeptApproval();

}  // namespace orv::checkout
