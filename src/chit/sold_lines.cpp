#include "chit/sold_lines.h"

#include <QStringList>
#include <algorithm>
#include <functional>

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

// q pieces of a line at its price, rounded toward nothing, so that its last piece takes the rest.
Currency ShareOf(const SoldLine &line, Currency q) {
  if (line.qty <= Currency()) return Currency();
  return line.amount < Currency() ? Currency() - FloorMulDiv(Currency() - line.amount, q, line.qty)
                                  : FloorMulDiv(line.amount, q, line.qty);
}

// a no further than limit from nothing on limit's side (below nothing: no further below).
Currency NoFurther(Currency a, Currency limit) { return limit < Currency() ? std::max(a, limit) : std::min(a, limit); }

}  // namespace

bool PricesAlike(Currency qtyA, Currency amountA, Currency qtyB, Currency amountB) {
  if (qtyA <= Currency() || qtyB <= Currency()) return false;
  const __int128 d = __int128(amountA.raw()) * qtyB.raw() - __int128(amountB.raw()) * qtyA.raw();
  return (d < 0 ? -d : d) <= __int128(std::max(qtyA, qtyB).raw()) * Currency::kScale;
}

bool LinesAlike(const SoldLine &a, const SoldLine &b) {
  return a.key == b.key && PricesAlike(a.qty, a.amount, b.qty, b.amount);
}

std::optional<SoldLine> SoldLineOfRow(int seq, int ordinal, Currency key, Currency qty, Currency amount) {
  if (key.IsZero() || qty <= Currency()) return std::nullopt;
  return SoldLine{seq != 0 ? seq : ordinal, key.raw(), qty, amount};
}

Currency LineLeft::qty() const { return std::max(sold.qty - gaveQty, Currency()); }

// A line keeps its own sign: a gift sold below nothing has its minus money to give back.
Currency LineLeft::amount() const {
  const Currency left = sold.amount - gaveAmount;
  return sold.amount < Currency() ? std::min(left, Currency()) : std::max(left, Currency());
}

Currency LineLeft::AmountFor(Currency q) const {
  if (q >= qty()) return amount();
  if (sold.qty <= Currency()) return Currency();
  const Currency share = ShareOf(sold, q);
  return sold.amount < Currency() ? std::max(share, amount()) : std::min(share, amount());
}

namespace {

// How far a recorded amount may lie from a line's price: a won for each piece the line sold, as
// its pieces' shares round to whole won and the last takes the rest.
Currency Slack(const SoldLine &line) { return std::max(line.qty, Currency::Won(1)); }

bool Agrees(const SoldLine &line, Currency q, Currency a) { return PricesAlike(q, a, line.qty, line.amount); }

// Pieces of a line taken off: its index in what is left, its count and money.
struct Piece {
  qsizetype at = 0;
  Currency qty, amount;
};

// q pieces taken off the lines of order that have room, in that order, each line's pieces at its
// own money (AmountFor); what no line had room for stays in q. With money, the pieces share that
// money instead: none above its line's own, and the last piece taken takes all that is left of it
// (a bag given back at a share a won off the bag it takes).
QList<Piece> TakeOff(QList<LineLeft> &left, const QList<qsizetype> &order, Currency &q,
                     std::optional<Currency> money = std::nullopt) {
  QList<Piece> out;
  for (const qsizetype i : order) {
    if (q <= Currency()) break;
    LineLeft &l = left[i];
    if (l.qty() <= Currency()) continue;
    const Currency take = std::min(q, l.qty());
    q -= take;
    Currency amount = l.AmountFor(take);
    if (money) {
      amount = q <= Currency() ? *money : NoFurther(amount, *money);
      *money -= amount;
    }
    l.gaveQty += take;
    l.gaveAmount += amount;
    out << Piece{i, take, amount};
  }
  return out;
}

// Lines taken off (their index in what is left), the money they make and how far it may lie.
struct Way {
  QList<qsizetype> at;
  QList<Currency> qty, amount;
  Currency total, slack;
  void Add(qsizetype i, const LineLeft &l, Currency q, Currency a, bool exact = false) {
    at << i;
    qty << q;
    amount << a;
    total += a;
    if (!exact) slack += Slack(l.sold);
  }
};

// Bounds the search on a chit of many lines of one goods: past it the goods' order is taken.
constexpr int kMaxSteps = 20000;
constexpr int kMaxWays = 256;

// The ways q of the goods key went back by the lines of it left: q of one line at its share, in
// the chit's order, then whole lines (what is left of each) whose counts make q, in the chit's
// order; with full, then q of one line that has no room for it, at its share of the line as sold
// and to the won (a return that recorded no lines, of a line another gave back already). None
// where the search ran past its bound.
std::optional<QList<Way>> WaysOf(const QList<LineLeft> &left, qint64 key, Currency q, int &steps, bool full) {
  QList<qsizetype> of;
  for (qsizetype i = 0; i < left.size(); ++i)
    if (left[i].sold.key == key && left[i].qty() > Currency()) of << i;
  QList<Way> out;
  for (const qsizetype i : of)
    if (left[i].qty() >= q) {
      Way w;
      w.Add(i, left[i], q, left[i].AmountFor(q));
      out << w;
    }
  Way now;
  bool bounded = true;
  std::function<void(qsizetype, Currency)> whole = [&](qsizetype from, Currency rest) {
    if (rest.IsZero()) {
      if (now.at.size() > 1) out << now;
      return;
    }
    for (qsizetype k = from; k < of.size() && bounded; ++k) {
      if (++steps > kMaxSteps || out.size() > kMaxWays) {
        bounded = false;
        return;
      }
      const LineLeft &l = left[of[k]];
      if (l.qty() > rest) continue;
      const Way was = now;
      now.Add(of[k], l, l.qty(), l.amount());
      whole(k + 1, rest - l.qty());
      now = was;
    }
  };
  whole(0, q);
  if (!bounded) return std::nullopt;
  if (full)
    for (qsizetype i = 0; i < left.size(); ++i) {
      const SoldLine &s = left[i].sold;
      if (s.key != key || s.qty < q || left[i].qty() >= q) continue;
      Way w;
      w.Add(i, left[i], q, q == s.qty ? s.amount : ShareOf(s, q), true);
      out << w;
    }
  return out;
}

// money and goods a return gave back taken off the lines they name: one way for each goods (of
// those the chit sold) whose amounts together make the money, to a won for each piece of the
// lines taken; the first such in the goods' and the chit's order. A return of goods of several
// kinds records one money for them all, so it is their ways together that must make it. False
// where none does (a money no lines make, a search past its bound). With full, a line without room
// for it may take it too where its own amount makes the money (WaysOf).
bool TakeByMoney(QList<LineLeft> &left, const QMap<qint64, Currency> &goods, Currency money, bool full) {
  QList<QList<Way>> ways;
  int steps = 0;
  for (auto it = goods.cbegin(); it != goods.cend(); ++it) {
    if (it.value() <= Currency()) continue;
    bool sold = false;
    for (const LineLeft &l : left) sold = sold || l.sold.key == it.key();
    if (!sold) continue;  // not on the chit: nothing to take it off
    const std::optional<QList<Way>> of = WaysOf(left, it.key(), it.value(), steps, full);
    if (!of || of->isEmpty()) return false;
    ways << *of;
  }
  if (ways.isEmpty()) return false;
  // The nearest to the money, the first of those as near.
  QList<qsizetype> pick(ways.size(), 0), best;
  Currency bestOff;
  std::function<void(qsizetype, Currency, Currency)> find = [&](qsizetype g, Currency total, Currency slack) {
    if (g == ways.size()) {
      const Currency off = Abs(total - money);
      if (off <= slack && (best.isEmpty() || off < bestOff)) {
        best = pick;
        bestOff = off;
      }
      return;
    }
    for (qsizetype k = 0; k < ways[g].size() && steps <= kMaxSteps; ++k) {
      if (!best.isEmpty() && bestOff.IsZero()) return;
      ++steps;
      pick[g] = k;
      find(g + 1, total + ways[g][k].total, slack + ways[g][k].slack);
    }
  };
  find(0, {}, {});
  if (best.isEmpty()) return false;
  pick = best;
  for (qsizetype g = 0; g < ways.size(); ++g) {
    const Way &w = ways[g][pick[g]];
    for (qsizetype k = 0; k < w.at.size(); ++k) {
      left[w.at[k]].gaveQty += w.qty[k];
      left[w.at[k]].gaveAmount += w.amount[k];
    }
  }
  return true;
}

// Goods taken off their lines in the chit's order, each at its share.
void TakeInOrder(QList<LineLeft> &left, const QMap<qint64, Currency> &goods) {
  for (auto it = goods.cbegin(); it != goods.cend(); ++it) {
    QList<qsizetype> order;
    for (qsizetype i = 0; i < left.size(); ++i)
      if (left[i].sold.key == it.key()) order << i;
    Currency rest = it.value();
    TakeOff(left, order, rest);
  }
}

// The lines alike to line i (LinesAlike), the nearest piece price first, in the chit's order.
QList<qsizetype> AlikeTo(const QList<LineLeft> &lines, qsizetype i) {
  QList<qsizetype> out;
  for (qsizetype k = 0; k < lines.size(); ++k)
    if (k != i && LinesAlike(lines[k].sold, lines[i].sold)) out << k;
  const SoldLine &l = lines[i].sold;
  std::stable_sort(out.begin(), out.end(), [&](qsizetype a, qsizetype b) {
    return Off(lines[a].sold, l.qty, l.amount) < Off(lines[b].sold, l.qty, l.amount);
  });
  return out;
}

// Two tills that could not see each other's return each gave back one of two lines alike naming
// the first: what passes a line is of the lines alike with room, else it would be offered again.
// Its pieces go with their money; money past a line's own (a bag given back at a share a won
// above the bag it took) then comes off what the lines alike have left, so that the last piece of
// lines alike gives back the money left of them.
// Each line's money is weighed in its own sign: past a line sold below nothing is further below.
void SpillToLinesAlike(QList<LineLeft> &lines) {
  for (qsizetype i = 0; i < lines.size(); ++i) {
    Currency over = lines[i].gaveQty - lines[i].sold.qty;
    if (over <= Currency()) continue;
    const Currency past = lines[i].gaveAmount - lines[i].sold.amount;
    const Currency money = lines[i].sold.amount < Currency() ? std::min(past, Currency()) : std::max(past, Currency());
    for (const Piece &p : TakeOff(lines, AlikeTo(lines, i), over, money)) {
      lines[i].gaveQty -= p.qty;
      lines[i].gaveAmount -= p.amount;
    }
  }
  for (qsizetype i = 0; i < lines.size(); ++i) {
    LineLeft &l = lines[i];
    const bool minus = l.sold.amount < Currency();
    const auto size = [minus](Currency a) { return minus ? Currency() - a : a; };
    Currency money = size(l.gaveAmount - l.sold.amount);
    for (const qsizetype k : AlikeTo(lines, i)) {
      if (money <= Currency()) break;
      LineLeft &o = lines[k];
      const Currency take = std::min(money, size(o.amount()));
      if (take <= Currency()) continue;
      money -= take;
      o.gaveAmount += size(take);
      l.gaveAmount -= size(take);
    }
  }
}

}  // namespace

QList<LineLeft> LeftOfLines(const QList<SoldLine> &sold, const QList<GaveBack> &gave) {
  QList<LineLeft> out;
  for (const SoldLine &s : sold) out << LineLeft{s, {}, {}};
  // What the recorded lines do not account for, of each return: its goods left and their money.
  struct Rest {
    QMap<qint64, Currency> goods;
    Currency money;
  };
  QList<Rest> rests;
  for (const GaveBack &g : gave) {
    if (!g.lines) {
      rests << Rest{g.goods, g.money};
      continue;
    }
    Rest rest{g.goods, {}};
    // Goods whose text did not read: the lines count on their own, one that disagrees by the
    // money of the goods its seq names.
    const bool goodsRead = !g.goods.isEmpty();
    bool disagrees = false;
    for (const LineBack &b : *g.lines) {
      LineLeft *line = nullptr;
      for (LineLeft &l : out)
        if (l.sold.seq == b.seq) line = &l;
      if (line && (!goodsRead || rest.goods.value(line->sold.key) >= b.qty) && Agrees(line->sold, b.qty, b.amount)) {
        if (goodsRead) rest.goods[line->sold.key] -= b.qty;
        line->gaveQty += b.qty;
        line->gaveAmount += b.amount;
      } else {
        if (line && !goodsRead) rest.goods[line->sold.key] += b.qty;
        rest.money += b.amount;
        disagrees = true;
      }
    }
    if (disagrees) rests << rest;
  }
  SpillToLinesAlike(out);
  // A money the lines with room cannot make but one line's own amount makes exactly went back by
  // that line, given back already or not: two tills' returns of one line are then told, where the
  // goods' order would lay the second on a line nobody gave back.
  for (const Rest &r : rests)
    if (!TakeByMoney(out, r.goods, r.money, false) && !TakeByMoney(out, r.goods, r.money, true))
      TakeInOrder(out, r.goods);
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
      if (PricesAlike(r.qty, r.amount, left[i].sold.qty, left[i].sold.amount) ||
          (r.qty == left[i].qty() && r.amount == left[i].amount() && !r.qty.IsZero()))
        atPrice << i;
    }
    if (ofGoods.isEmpty()) return;  // not sold on the chit: not weighed
    // The lines this return line may take: its own, then the lines alike to it (another till gave
    // back its own meanwhile, or two tills named one of lines alike); else those at its price; else
    // (a price typed on the return) any line of its goods.
    const bool priced = own || !atPrice.isEmpty();
    QList<qsizetype> lines = own ? AlikeTo(left, *own) : priced ? atPrice : ofGoods;
    if (own) {
      lines.prepend(*own);
    } else if (priced) {
      std::stable_sort(lines.begin(), lines.end(), [&](qsizetype a, qsizetype b) {
        return Off(left[a].sold, r.qty, r.amount) < Off(left[b].sold, r.qty, r.amount);
      });
    }
    Currency room;
    for (const qsizetype i : lines) room += left[i].qty();
    if (room < r.qty) {
      // What the earlier returns gave back, and this return's own lines taken of them before this
      // one counted with it: never one line's take twice.
      LineOver o{r.key, std::nullopt, {}, {}, r.qty, own ? r.seq : 0, {}};
      for (const qsizetype i : lines) {
        o.sold += left[i].sold.qty;
        o.gave += leftIn[i].gaveQty;
        o.now += left[i].gaveQty - leftIn[i].gaveQty;
      }
      if (priced) o.price = PiecePrice(left[lines[0]].sold);
      for (const qsizetype i : lines) o.lines << left[i].sold.seq;
      std::sort(o.lines.begin(), o.lines.end());
      // Lines of one goods at one price ring as one in the words, whichever of them each row named.
      bool merged = false;
      for (LineOver &was : out.over)
        if (was.key == o.key && was.price == o.price && was.lines == o.lines) {
          was.now += r.qty;
          merged = true;
        }
      if (!merged) out.over << o;
      return;
    }
    Currency rest = r.qty;
    if (own) {
      QList<LineLeft> taken = left;
      Currency pieces;
      for (const Piece &p : TakeOff(taken, lines, rest)) pieces += p.amount;
      if (pieces != r.amount) {
        out.moneyOff << LineMoneyOff{r.key, PiecePrice(left[*own].sold), r.qty, r.amount, pieces};
        left = taken;  // the rows after it take theirs as the screen priced them
        return;
      }
      rest = r.qty;
    }
    for (const Piece &p : TakeOff(left, lines, rest, r.amount)) out.back << LineBack{left[p.at].sold.seq, p.qty, p.amount};
  };
  for (const ReturnLine &r : now)
    if (r.qty > Currency())
      if (const std::optional<qsizetype> own = named(r)) match(r, own);
  for (const ReturnLine &r : now)
    if (r.qty > Currency() && !named(r)) match(r, std::nullopt);
  return out;
}

PiecesTaken TakePieces(QList<LineLeft> &left, int seq, Currency q) {
  PiecesTaken out;
  out.rest = std::max(q, Currency());
  qsizetype own = -1;
  for (qsizetype i = 0; i < left.size() && own < 0; ++i)
    if (left[i].sold.seq == seq) own = i;
  if (own < 0) return out;
  QList<qsizetype> order = AlikeTo(left, own);
  order.prepend(own);
  for (const Piece &p : TakeOff(left, order, out.rest)) {
    out.lines << LineBack{left[p.at].sold.seq, p.qty, p.amount};
    out.amount += p.amount;
  }
  const SoldLine &sold = left[own].sold;
  if (out.rest > Currency() && sold.qty > Currency()) out.amount += ShareOf(sold, out.rest);
  return out;
}

std::optional<LinesBack> NamedLinesBack(const QList<ReturnLine> &now) {
  LinesBack out;
  for (const ReturnLine &r : now) {
    if (r.qty <= Currency()) continue;
    if (r.seq == 0) return std::nullopt;
    auto at = std::find_if(out.begin(), out.end(), [&r](const LineBack &b) { return b.seq == r.seq; });
    if (at == out.end()) at = out.insert(out.end(), LineBack{r.seq, {}, {}});
    at->qty += r.qty;
    at->amount += r.amount;
  }
  if (out.isEmpty()) return std::nullopt;
  return out;
}

MoneySpans SpansOf(const QList<LineLeft> &left, const LinesBack &back) {
  MoneySpans out;
  // A line sold below nothing lies in no span: the discount goes back with the lines that paid it.
  QList<Currency> start, taken;
  for (const LineLeft &l : left) {
    start << out.whole;
    taken << std::clamp(l.gaveAmount, Currency(), std::max(l.sold.amount, Currency()));
    out.whole += std::max(l.sold.amount, Currency());
  }
  for (const LineBack &b : back)
    for (qsizetype i = 0; i < left.size(); ++i) {
      if (left[i].sold.seq != b.seq) continue;
      const Currency from = start[i] + taken[i];
      taken[i] += std::max(b.amount, Currency());
      out.spans << std::pair{from, start[i] + taken[i]};
      break;
    }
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

QString LinesWords(const QString &name, qint64 key, const QList<SoldLine> &lines) {
  const bool one = std::all_of(lines.cbegin(), lines.cend(),
                               [&](const SoldLine &l) { return PiecePrice(l) == PiecePrice(lines.first()); });
  if (lines.isEmpty() || one)
    return LineWords(name, key, lines.isEmpty() ? std::nullopt : std::optional(PiecePrice(lines.first())));
  QStringList prices;
  for (const SoldLine &l : lines)
    prices << FmtAmt(PiecePrice(l), 0) +
                  (l.qty == Currency::Won(1) ? QString() : QStringLiteral(" ×") + l.qty.ToPlainText());
  return LineWords(name, key, std::nullopt) + QLatin1Char(' ') + prices.join(QStringLiteral(" + "));
}

}  // namespace orv::chit
