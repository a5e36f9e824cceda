#pragma once
// What a return's link (OrvReturnOf) and hold (OrvReturnHold) record it gave back of each sold line
// ("seq:qty:amount;…") and by each tender ("card;외상;…;cash"): written and read here alone, as
// other tills read the same texts.
#include <QString>
#include <QVariant>
#include <optional>

#include "chit/sold_lines.h"
#include "chit/tender_parts.h"

namespace orv::chit {

QString LinesText(const LinesBack &lines);
QString PartsText(const TenderParts &parts);

// The texts as read back; none for a text that is no list of them, and for lines with a sequence
// number below one or a count or amount below nothing (a return gives back positive figures).
std::optional<LinesBack> LinesOfText(const QString &text);
std::optional<TenderParts> PartsOfText(const QString &text);

// The two columns of a row of table as read: null is none (a row of an earlier version); a text
// that does not read is logged naming table and the row (which: its chit and the sale) and read as
// none, so that the row counts as one of an earlier version does.
struct LinkTexts {
  std::optional<LinesBack> lines;
  std::optional<TenderParts> parts;
};
LinkTexts ReadLinkTexts(const QVariant &lines, const QVariant &parts, const QString &table, const QString &which);

}  // namespace orv::chit
