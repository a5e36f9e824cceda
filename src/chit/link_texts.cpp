/*
 * Turns the record of what a return gave back into short texts for database columns, and reads
 * them again. The writers join entries with semicolons, and the fields of an entry with colons;
 * the readers take that form apart and refuse a whole text at its first bad entry, so no caller
 * gets half a list. ReadLinkTexts runs the readers over one row's three columns, and a text that
 * fails in one does not stop the others.
 */
#include "chit/link_texts.h"

#include <QStringList>

#include "core/money_ops.h"
#include "platform/db.h"

namespace orv::chit {

using namespace orv::money;

// QMap walks its keys in ascending order, so equal counts always give the same text.
QString GoodsText(const GoodsCount &goods) {
  QStringList parts;
  for (auto it = goods.cbegin(); it != goods.cend(); ++it)
    parts << Currency::FromRaw(it.key()).ToPlainText() + QLatin1Char(':') + it.value().ToPlainText();
  return parts.join(QLatin1Char(';'));
}

// Empty pieces are skipped, so an empty text reads as an empty map, not as a failure.
std::optional<GoodsCount> GoodsOfText(const QString &text) {
  GoodsCount out;
  for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QStringList f = part.split(QLatin1Char(':'));
    if (f.size() != 2) return std::nullopt;
    const std::optional<Currency> key = Currency::FromStoredText(f[0].trimmed());
    const std::optional<Currency> qty = Currency::FromStoredText(f[1].trimmed());
    if (!key || !qty || *qty < Currency()) return std::nullopt;
    // A key named twice is summed: 7:2;7:1 gives one entry of 3.
    out[key->raw()] += *qty;
  }
  return out;
}

QString LinesText(const LinesBack &lines) {
  QStringList parts;
  for (const LineBack &l : lines)
    parts << QString::number(l.seq) + QLatin1Char(':') + l.qty.ToPlainText() + QLatin1Char(':') +
                 l.amount.ToPlainText();
  return parts.join(QLatin1Char(';'));
}

std::optional<LinesBack> LinesOfText(const QString &text) {
  LinesBack out;
  for (const QString &part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QStringList f = part.split(QLatin1Char(':'));
    if (f.size() != 3) return std::nullopt;
    bool ok = false;
    const int seq = f[0].trimmed().toInt(&ok);
    const std::optional<Currency> qty = Currency::FromStoredText(f[1].trimmed());
    const std::optional<Currency> amount = Currency::FromStoredText(f[2].trimmed());
    // A line sold below nothing was given back below nothing: its money keeps its sign.
    if (!ok || seq < 1 || !qty || !amount || *qty < Currency()) return std::nullopt;
    out << LineBack{seq, *qty, *amount};
  }
  return out;
}

QString PartsText(const TenderParts &parts) {
  QStringList out;
  for (const Currency &p : parts) out << p.ToPlainText();
  return out.join(QLatin1Char(';'));
}

std::optional<TenderParts> PartsOfText(const QString &text) {
  // Empty pieces are kept here: a tender is known by its place alone, and dropping one would shift
  // those after it.
  const QStringList f = text.split(QLatin1Char(';'));
  if (f.size() != kTenderParts) return std::nullopt;
  TenderParts out{};
  for (int i = 0; i < kTenderParts; ++i) {
    const std::optional<Currency> v = Currency::FromStoredText(f[i].trimmed());
    if (!v) return std::nullopt;
    out[size_t(i)] = *v;
  }
  return out;
}

LinkTexts ReadLinkTexts(const QVariant &goods, const QVariant &lines, const QVariant &parts, const QString &table,
                        const QString &which) {
  LinkTexts out;
  const auto damaged = [&](const QString &what, const QVariant &v) {
    db::LogFailure(table + QStringLiteral(": ") + which + QStringLiteral("의 ") + what +
                   QStringLiteral("을 읽을 수 없어 없는 것으로 읽습니다: ") + v.toString());
  };
  if (!goods.isNull()) {
    const std::optional<GoodsCount> read = GoodsOfText(goods.toString());
    if (read)
      out.goods = *read;
    else
      damaged(QStringLiteral("반품 상품"), goods);
  }
  if (!lines.isNull()) {
    // A failed read leaves the same empty value as a null column; the log alone tells them apart.
    out.lines = LinesOfText(lines.toString());
    if (!out.lines) damaged(QStringLiteral("반품 줄"), lines);
  }
  if (!parts.isNull()) {
    out.parts = PartsOfText(parts.toString());
    if (!out.parts) damaged(QStringLiteral("결제수단별 반품"), parts);
  }
  return out;
}

}  // namespace orv::chit
