#pragma once
// A return chit of this till knows the card sale it returns: the pair commit writes the link
// (OrvReturnOf of the POS database) with the chit's POS copy, and the return made again of that
// sale finds its return through it, whatever approval the chit carries (the cancellation's, or
// one the cashier typed by hand).
#include "chit/saved_money.h"
#include "core/card_ret.h"

namespace orv::chit {

struct SavingChit;

// Inside the save's POS transaction: the link of a return chit that books card money to the sale
// it returns (SavingChit::recalled); nothing for any other chit. Throws the database's error.
void WriteReturnOf(const SavingChit &chit);

// The saved return chit of this till that returns sale (its approval: number, day, amount and
// card company, as a recall reads it), asked of the links and the chits' POS copies. owner: the
// returned chit ("date-no"); a link and a return that both name one are of it alone.
SavedAnswer FindReturnOf(const CardRetRec &sale, const QString &owner);

}  // namespace orv::chit
