#pragma once
// A chit's records read as the pure rules of sold lines and tender parts take them
// (chit/sold_lines.h, chit/tender_parts.h), which know no records.
#include <QList>

#include "chit/sold_lines.h"
#include "chit/tender_parts.h"

struct PanChitRec;
struct PanGodsRec;
struct PanListRec;

namespace orv::chit {

// The sold lines of gods (the chit as read), those of goods with a plus quantity.
QList<SoldLine> SoldLinesOf(const PanGodsRec &gods);

// The lines of gods that give goods back (a minus quantity).
QList<ReturnLine> ReturnLinesOf(const PanGodsRec &gods);

// A return chit's parts, turned positive: what its save gives back by each, its cash what the
// others leave of its total (CashLeft), never the cash handed over with its change.
TenderParts ReturnPartsOf(const PanChitRec &chit, const PanListRec &list);

}  // namespace orv::chit
