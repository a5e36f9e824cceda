#include "chit/sold_lines_of.h"

#include "chit/records.h"
#include "core/money_ops.h"

namespace orv::chit {

using namespace orv::money;

QList<SoldLine> SoldLinesOf(const PanGodsRec &gods) {
  QList<SoldLine> out;
  for (int i = 1; i <= kMaxChitLines; ++i) {
    const PanGodsLine &l = gods[i];
    if (const std::optional<SoldLine> line = SoldLineOfRow(l.PcgSeqNo, i, l.PcgGdsKey, l.PcgSu, l.PcgGum)) out << *line;
  }
  return out;
}

QList<ReturnLine> ReturnLinesOf(const PanGodsRec &gods) {
  QList<ReturnLine> out;
  for (int i = 1; i <= kMaxChitLines; ++i) {
    const PanGodsLine &l = gods[i];
    if (l.PcgGdsKey.IsZero() || l.PcgSu >= Currency()) continue;
    // Turned as the count is: a gift sold at a minus price comes back plus, below nothing here.
    out << ReturnLine{l.PcgGdsKey.raw(), -l.PcgSu, -l.PcgGum, l.soldLine};
  }
  return out;
}

TenderParts ReturnPartsOf(const PanChitRec &h, const PanListRec &l) {
  TenderParts p{};
  p[kPartCard] = Currency() - h.PctCard;
  p[kPartOisang] = Currency() - h.PctOisang;
  p[kPartCSobi] = Currency() - h.PctCSobi;
  p[kPartCustJum] = Currency() - l.PclGum05;
  p[kPartJaSangPum] = Currency() - l.PclJaSangPum;
  p[kPartTaSangPum] = Currency() - l.PclTaSangPum;
  p[kPartDiscount] = Currency() - h.PctSss4;
  // What the other tenders leave, as a sale's cash is read: a chit returned whole by Del mirrors
  // the cash the customer handed over, its change too.
  p[kPartCash] = CashLeft(Currency() - h.PctHab, p);
  return p;
}

}  // namespace orv::chit
