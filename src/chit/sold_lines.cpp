#include "chit/sold_lines.h"

#include <QStringList>
#include <algorithm>

#include "chit/records.h"
#include "core/money_ops.h"
#include "core/text_format.h"

namespace orv::chit {

using namespace orv::money;

namespace {

// How far a's amount for q pieces lies from the line's own price (q of its qty at its amount),
// in raw money: nothing where it is the line's.
__int128 Off(const SoldLine &line, Currency q, Currency a) {
  if (line.qty <= Currency()) return 0;
  const __int128 d = __int128(a.raw()) * line.qty.raw() - __int128(line.amount.raw()) * q.raw();
  return (d < 0 ? -d : d) / line.qty.raw();
}

// A piece's amount as the line sold it rounds to whole won: a share within a won is at its price.
bool AtPrice(const SoldLine &line, Currency q, Currency a) { return Off(line, q, a) <= Currency::kScale; }

}  // namespace

std::optional<SoldLine> SoldLineOfRow(int seq, int ordinal, Currency key, Currency qty, Currency amount) {
  if (key.IsZero() || qty <= Currency()) return std::nullopt;
  return SoldLine{seq != 0 ? seq : ordinal, key.raw(), qty, amount};
}

QList<SoldLine> SoldLinesOf(const PanGodsRec &gods) {
  QList<SoldLine> out;
  for (int i = 1; i <= kMaxChitLines; ++i) {
    const PanGodsLine &l = gods[i];
    if (const std::optional<SoldLine> line = SoldLineOfRow(l.PcgSeqNo, i, l.PcgGdsKey, l.PcgSu, l.PcgGum)) out << *line;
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
    if (!ok || !qty || !amount) return std::nullopt;
    out << LineBack{seq, *qty, *amount};
  }
  return out;
}

QList<ReturnLine> ReturnLinesOf(const PanGodsRec &gods) {
  QList<ReturnLine> out;
  for (int i = 1; i <= kMaxChitLines; ++i) {
    const PanGodsLine &l = gods[i];
    if (l.PcgGdsKey.IsZero() || l.PcgSu >= Currency()) continue;
    out << ReturnLine{l.PcgGdsKey.raw(), -l.PcgSu, Abs(l.PcgGum), l.soldLine};
  }
  return out;
}

Currency LineLeft::qty() const { return std::max(sold.qty - gaveQty, Currency()); }

Currency LineLeft::amount() const { return std::max(sold.amount - gaveAmount, Currency()); }

Currency LineLeft::AmountFor(Currency q) const {
  if (q >= qty()) return amount();
  if (sold.qty <= Currency()) return Currency();
  return std::min(FloorMulDiv(sold.amount, q, sold.qty), amount());
}

QList<LineLeft> LeftOfLines(const QList<SoldLine> &sold, const LinesBack &byLine,
                            const QMap<qint64, Currency> &goods) {
  QList<LineLeft> out;
  for (const SoldLine &s : sold) {
    LineLeft l{s, {}, {}};
    for (const LineBack &b : byLine)
      if (b.seq == s.seq) {
        l.gaveQty += b.qty;
        l.gaveAmount += b.amount;
      }
    out << l;
  }
  for (auto it = goods.cbegin(); it != goods.cend(); ++it) {
    Currency rest = it.value();
    for (LineLeft &l : out) {
      if (rest <= Currency()) break;
      if (l.sold.key != it.key() || l.qty() <= Currency()) continue;
      const Currency take = std::min(rest, l.qty());
      l.gaveAmount += l.AmountFor(take);
      l.gaveQty += take;
      rest -= take;
    }
  }
  return out;
}

LinesMatch MatchReturnLines(const QList<LineLeft> &leftIn, const QList<ReturnLine> &now) {
  LinesMatch out;
  QList<LineLeft> left = leftIn;
  // The sold line a return line names, where the chit sold it of the same goods.
  const auto named = [&left](const ReturnLine &r) -> std::optional<qsizetype> {
    if (r.seq == 0) return std::nullopt;
    for (qsizetype i = 0; i < left.size(); ++i)
      if (left[i].sold.seq == r.seq && left[i].sold.key == r.key) return i;
    return std::nullopt;
  };
  const auto match = [&](const ReturnLine &r, std::optional<qsizetype> own) {
    QList<qsizetype> ofGoods, atPrice;
    for (qsizetype i = 0; i < left.size(); ++i) {
      if (left[i].sold.key != r.key) continue;
      ofGoods << i;
      if (AtPrice(left[i].sold, r.qty, r.amount) ||
          (r.qty == left[i].qty() && r.amount == left[i].amount() && !r.qty.IsZero()))
        atPrice << i;
    }
    if (ofGoods.isEmpty()) return;  // not sold on the chit: not weighed
    // The lines this return line may take: its own, else those at its price, else (a price typed
    // on the return) any line of its goods.
    const bool priced = own || !atPrice.isEmpty();
    QList<qsizetype> lines = own ? QList<qsizetype>{*own} : priced ? atPrice : ofGoods;
    if (priced && !own)
      std::stable_sort(lines.begin(), lines.end(), [&](qsizetype a, qsizetype b) {
        return Off(left[a].sold, r.qty, r.amount) < Off(left[b].sold, r.qty, r.amount);
      });
    Currency room;
    for (const qsizetype i : lines) room += left[i].qty();
    if (room < r.qty) {
      LineOver o{r.key, std::nullopt, {}, {}, r.qty, own ? r.seq : 0};
      for (const qsizetype i : lines) {
        o.sold += left[i].sold.qty;
        o.gave += left[i].gaveQty;
      }
      if (priced) o.price = PiecePrice(left[lines[0]].sold);
      // Lines of one goods at one price ring as one in the words.
      bool merged = false;
      for (LineOver &was : out.over)
        if (was.key == o.key && was.price == o.price && was.sold == o.sold && was.seq == o.seq) {
          was.now += o.now;
          merged = true;
        }
      if (!merged) out.over << o;
      return;
    }
    Currency rest = r.qty, money = r.amount;
    for (const qsizetype i : lines) {
      if (rest <= Currency()) break;
      LineLeft &l = left[i];
      if (l.qty() <= Currency()) continue;
      const Currency take = std::min(rest, l.qty());
      rest -= take;
      const Currency amount = rest <= Currency() ? money : std::min(l.AmountFor(take), money);
      money -= amount;
      out.back << LineBack{l.sold.seq, take, amount};
      l.gaveQty += take;
      l.gaveAmount += amount;
    }
  };
  for (const ReturnLine &r : now)
    if (r.qty > Currency())
      if (const std::optional<qsizetype> own = named(r)) match(r, own);
  for (const ReturnLine &r : now)
    if (r.qty > Currency() && !named(r)) match(r, std::nullopt);
  return out;
}

Currency PiecePrice(const SoldLine &line) {
  return line.qty <= Currency() ? line.amount : FloorMulDiv(line.amount, Currency::Won(1), line.qty);
}

QString LineWords(const QString &name, qint64 key, std::optional<Currency> price) {
  QString out = name.isEmpty() ? QStringLiteral("상품키 ") + Currency::FromRaw(key).ToPlainText() : name;
  if (price) out += QLatin1Char(' ') + FmtAmt(*price, 0);
  return out;
}

}  // namespace orv::chit
