#pragma once
// What a return's link (OrvReturnOf) and hold (OrvReturnHold) record it gave back of each goods
// ("key:qty;…"), of each sold line ("seq:qty:amount;…") and by each tender ("card;외상;…;cash"):
// written and read here alone, as other tills read the same texts.
#include <QMap>
#include <QString>
#include <QVariant>
#include <optional>

#include "chit/sold_lines.h"
#include "chit/tender_parts.h"

namespace orv::chit {

// Goods quantities summed by goods key (the key's raw value).
using GoodsCount = QMap<qint64, Currency>;

QString GoodsText(const GoodsCount &goods);
QString LinesText(const LinesBack &lines);
QString PartsText(const TenderParts &parts);

// The texts as read back; none for a text that is no list of them, and for goods or lines with a
// count below nothing or a sequence number below one (a return gives back positive counts; a
// line's money keeps the line's sign, below nothing for a gift sold at a minus price).
std::optional<GoodsCount> GoodsOfText(const QString &text);
std::optional<LinesBack> LinesOfText(const QString &text);
std::optional<TenderParts> PartsOfText(const QString &text);

// The three columns of a row of table as read: null is none (lines and parts: a row of an earlier
// version); a text that does not read is logged naming table and the row (which: its chit and the
// sale) and read as none, so that the row counts by its money, as one of an earlier version does.
struct LinkTexts {
  GoodsCount goods;
  std::optional<LinesBack> lines;
  std::optional<TenderParts> parts;
};
LinkTexts ReadLinkTexts(const QVariant &goods, const QVariant &lines, const QVariant &parts, const QString &table,
                        const QString &which);

}  // namespace orv::chit
