/*
 * Reads a closing's figures from the POS database and rounds them into boxes. A date becomes a
 * month window, ProbeClosingContext flags the months whose tables exist, and UnionOf repeats one
 * SELECT per flagged month so that the months add up as one. A ChitFilter decides which chits
 * count, which lets the open closing and a saved one run the same goods, collection and sale
 * statements. The sale step has to run last, because ApplyChitSums derives the balances from boxes
 * the other reads have filled. The cashier comes from the global gcLogPsnKey at the moment of each
 * read.
 */
#include "closing/closing_figures.h"

#include <QDate>
#include <algorithm>
#include <functional>

#include "closing/main_goods.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "schema/month_tables.h"

namespace orv::closing {

using namespace orv::money;

// Returns nothing until ProbeClosingContext has set the flags, and the chit reads take an empty
// list as "no statement, sums of 0". With only the current and next flags set, 15 January 2024
// gives 2401 and 2402.
QStringList ClosingContext::Months() const {
  QStringList out;
  if (miHasPrev) out << msYyMmPrev;
  if (miHasCur) out << msYyMmCur;
  if (miHasNext) out << msYyMmNext;
  return out;
}

ClosingContext MakeClosingContext(int year, int month, int day) {
  ClosingContext c;
  const QDate d(year, month, day);
  // The empty msWrkDate of this early return is what ProbeClosingContext later recognises as "no
  // date".
  if (!d.isValid()) return c;
  c.msWrkDate = d.toString(QStringLiteral("yyyyMMdd"));
  // Day 1 of the month, so 31 March minus a month is February, not 3 March.
  const QDate first(year, month, 1);
  c.msYyMmPrev = first.addMonths(-1).toString(QStringLiteral("yyMM"));
  c.msYyMmCur = first.toString(QStringLiteral("yyMM"));
  c.msYyMmNext = first.addMonths(1).toString(QStringLiteral("yyMM"));
  return c;
}

ClosingContext MakeClosingContext(const QString &yyyymmdd) {
  const QString t = yyyymmdd.trimmed();
  // Eight digits need not be a date: 20240230 passes here and is turned away by the QDate check of
  // the other overload. The slices count on the fixed width, 20240115 giving 2024, 1 and 15.
  if (t.size() != 8 || IsDigits(t) != 1) return {};
  return MakeClosingContext(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
}

ClosingContext WorkDateContext() { return MakeClosingContext(giWrkYear, giWrkMonth, giWrkDay); }

void ProbeClosingContext(ClosingContext &ctx) {
  // Clears the flags as well, so a context probed earlier cannot keep months that no longer belong
  // to a date.
  if (ctx.msWrkDate.isEmpty()) {
    ctx.miHasPrev = ctx.miHasCur = ctx.miHasNext = 0;
    return;
  }
  // The largest yymm is 9912, which fits an int16_t. The flags are set one by one: when a later
  // probe throws, the earlier ones already hold their new values.
  ctx.miHasPrev = ExistsPanChitTTable({}, int16_t(ctx.msYyMmPrev.toInt()));
  ctx.miHasCur = ExistsPanChitTTable({}, int16_t(ctx.msYyMmCur.toInt()));
  ctx.miHasNext = ExistsPanChitTTable({}, int16_t(ctx.msYyMmNext.toInt()));
}

QByteArray FoldedName(const QString &name) {
  QByteArray bytes = name.toUtf8();
  // Bytes of a multi-byte UTF-8 character lie outside A to Z, so Hangul passes through unchanged.
  for (char &c : bytes)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return bytes;
}

QString ClosingGoodsRow::BarcodeText() const { return GcdBarCode.isEmpty() ? GcdNo : GcdBarCode; }

QString ClosingGoodsRow::NameText() const {
  return GcdKyg.isEmpty() ? GcdName : GcdName + "[" + GcdKyg + "]";
}

// Integer division cuts toward zero and the remainder keeps the sign, so each direction needs its
// own test. 2.5 splits into 2 and a half and becomes 3; -2.5 splits into -2 and minus a half and
// becomes -3; 2.4 stays 2.
Currency Shown(Currency value) {
  int64_t whole = value.raw() / Currency::kScale;
  const int64_t rest = value.raw() % Currency::kScale;
  if (rest * 2 >= Currency::kScale) ++whole;
  if (rest * 2 <= -Currency::kScale) --whole;
  return orv::money::Whole(whole);  // the top won rounds out of range: an error, not a wrap
}

namespace {

// Which chits count: the cashier's open ones, or the ones a saved closing lists.
struct ChitFilter {
  QString join;        // joined to PanChitT A
  QString where;       // conditions on A (and the join)
  // Listed in the order of the ? marks in the text, join before where. Neither filter below has a
  // mark in its join.
  QVariantList args;   // the values of one month's part
};

ChitFilter OpenChits() {
  // Chits of other cashiers stay out even when they are open.
  return {QString(), QStringLiteral("A.PctSss3 = 0 AND A.PctPsnKey = ?"), {BindCur(gcLogPsnKey)}};
}

ChitFilter SavedChits(const SavedClosing &saved) {
  // There is no PctSss3 condition here, since the TemDetail rows alone decide. The join repeats a
  // chit for each matching row, so the sums rely on one TemDetail row per chit.
  return {QStringLiteral(" JOIN TemDetail D ON A.PctDate = D.TmdPctDate AND "
                         "A.PctChtNo = D.TmdPctChtNo AND A.PctPsnKey = D.TmdPsnKey"),
          QStringLiteral("D.TmdDate = ? AND D.TmdChtNo = ? AND A.PctPsnKey = ?"),
          {saved.date, saved.no, BindCur(gcLogPsnKey)}};
}

// One part per flagged month joined by UNION ALL; each part binds the filter's values
// once per use.
QString UnionOf(const QStringList &months, const ChitFilter &filter,
                const std::function<QString(const QString &)> &part, QVariantList &args,
                int usesPerPart = 1) {
  QStringList parts;
  for (const QString &m : months) {
    parts << part(schema::MonthSuffix(m.toInt()));
    // usesPerPart must equal the number of times the part writes filter.where, or marks and values
    // no longer line up. Two months with two uses of a one-value filter bind four values.
    for (int i = 0; i < usesPerPart; ++i) args << filter.args;
  }
  // Plain UNION would drop equal rows: two months that both sum to 50,000 would then count once.
  return parts.join(QStringLiteral(" UNION ALL "));
}

void ReadGoodsColumns(const db::Recordset &rs, ClosingGoodsRow &r) {
  r.GcdNo = NzStr(rs.Field("GcdNo"));
  r.GcdBarCode = NzStr(rs.Field("GcdBarCode"));
  r.GcdName = NzStr(rs.Field("GcdName"));
  r.GcdKyg = NzStr(rs.Field("GcdKyg"));
  r.GcdSel1 = int(NzCur(rs.Field("GcdSel1")).RoundToInt());
}

// The order of the goods statement: folded name with the nameless first (ASCII folded,
// bytes compared, as both engines order it), sold before returned, then the goods key.
bool GoodsOrder(const ClosingGoodsRow &a, const ClosingGoodsRow &b) {
  // This comparison and the ORDER BY in GoodsFigures describe one order and must change together,
  // because the list is sorted here only when a name was filled in.
  if (a.GcdName.isEmpty() != b.GcdName.isEmpty()) return a.GcdName.isEmpty();
  const int byName = FoldedName(a.GcdName).compare(FoldedName(b.GcdName));
  // Names that differ in ASCII case tie here: "Cola" and "COLA" go on to be ordered by direction
  // and then by key.
  if (byName != 0) return byName < 0;
  if (a.Ord != b.Ord) return a.Ord < b.Ord;
  return a.PcgGdsKey < b.PcgGdsKey;
}

// Goods missing from the POS copy (registered since its code copy) take their goods
// columns from the main database online; unknown there, or offline, they stay blank.
void NameGoodsFromMain(std::vector<ClosingGoodsRow> &goods) {
  MainGoodsLookup main;
  bool named = false;
  for (ClosingGoodsRow &r : goods) {
    // One filled column is enough to show that the POS copy knows the goods; such a row keeps its
    // own values.
    if (!r.GcdNo.isEmpty() || !r.GcdBarCode.isEmpty() || !r.GcdName.isEmpty()) continue;
    const std::optional<MainGoods> g = main.Find(r.PcgGdsKey);
    if (!g) continue;
    r.GcdNo = g->GcdNo;
    r.GcdBarCode = g->GcdBarCode;
    r.GcdName = g->GcdName;
    r.GcdKyg = g->GcdKyg;
    r.GcdSel1 = g->GcdSel1;
    named = true;
  }
  // A row named just now still stands among the nameless ones at the front, where the statement
  // put it.
  if (named) std::stable_sort(goods.begin(), goods.end(), GoodsOrder);
}

// SUM over no rows gives a row holding null, as in a month without matching chits, hence the
// NzCur.
Currency Sum(const db::Recordset &rs, const char *field) { return NzCur(rs.Field(QLatin1String(field))); }

void GoodsFigures(const ClosingContext &ctx, const ChitFilter &filter, ClosingFigures &f) {
  const QStringList months = ctx.Months();
  std::vector<ClosingGoodsRow> goods;
  Currency banGum, cmsSu, cmsGum;
  int64_t banSu = 0;
  if (!months.isEmpty()) {
    const db::Dialect d = goDbPos.dialect();
    QVariantList args;
    // Builds one direction of one month. The sign of PcgGum splits the lines, so goods sold for
    // 3,000 and returned for -1,000 yield two rows, and a line with amount 0 appears in neither.
    // The LEFT JOIN keeps goods that GdsCode lacks, for NameGoodsFromMain to fill.
    auto half = [&](const QString &s, int ord) {
      // The first arg call fills %1, the lowest number; the second fills %2 to %5 in one pass.
      return QStringLiteral(
                 "SELECT %1 AS Ord, C.GcdNo, C.GcdBarCode, C.GcdName, C.GcdKyg, C.GcdSel1, "
                 "B.PcgGdsKey, SUM(B.PcgSu) AS PcgSu, SUM(B.PcgGum) AS PcgGum "
                 "FROM PanChitT%2 A JOIN PanGodsT%2 B ON A.PctDate = B.PcgDate "
                 "AND A.PctChtNo = B.PcgChtNo%3 LEFT JOIN GdsCode C ON B.PcgGdsKey = C.GcdKey "
                 "WHERE %4 AND B.PcgGum %5 0 "
                 "GROUP BY C.GcdNo, C.GcdBarCode, C.GcdName, C.GcdKyg, C.GcdSel1, B.PcgGdsKey")
          .arg(ord)
          .arg(s, filter.join, filter.where, ord == 0 ? QStringLiteral(">") : QStringLiteral("<"));
    };
    // Each month holds two halves and so uses the filter twice, which is the 2 passed at the end.
    const QString inner = UnionOf(
        months, filter, [&](const QString &s) { return half(s, 0) + " UNION ALL " + half(s, 1); },
        args, 2);
    // PostgreSQL sorts nulls last in ascending order; the clause brings the nameless goods to the
    // front, as GoodsOrder has them.
    const QString nullsFirst =
        d.engine() == db::Engine::PostgreSQL ? QStringLiteral(" NULLS FIRST") : QString();
    // The inner parts are grouped within their own month, so the outer grouping is needed to join
    // them: 2 sold in January and 3 in February become one row of 5. Keeping Ord in the group
    // stops returns from cancelling sales.
    const QString sql =
        "SELECT A.Ord, A.GcdNo, A.GcdBarCode, A.GcdName, A.GcdKyg, A.GcdSel1, A.PcgGdsKey, "
        "SUM(A.PcgSu) AS PcgSu, SUM(A.PcgGum) AS PcgGum FROM (" + inner + ") A "
        "GROUP BY A.Ord, A.GcdNo, A.GcdBarCode, A.GcdName, A.GcdKyg, A.GcdSel1, A.PcgGdsKey "
        "ORDER BY " + d.Fold("A.GcdName") + nullsFirst + ", A.Ord, A.PcgGdsKey";
    db::Recordset rs = QueryBound(goDbPos, sql, args);
    goods.reserve(size_t(rs.RecordCount()));
    for (; !rs.Eof(); rs.MoveNext()) {
      ClosingGoodsRow r;
      r.Ord = int(NzCur(rs.Field("Ord")).RoundToInt());
      ReadGoodsColumns(rs, r);
      r.PcgGdsKey = NzCur(rs.Field("PcgGdsKey"));
      r.PcgSu = NzCur(rs.Field("PcgSu"));
      r.PcgGum = NzCur(rs.Field("PcgGum"));
      goods.push_back(std::move(r));
    }
    // Must come before the totals, because it can set GcdSel1 and thereby turn a row into a
    // coupon.
    NameGoodsFromMain(goods);
    for (const ClosingGoodsRow &r : goods) {
      // Coupons take both directions, so 10,000 sold and -2,000 returned show as 8,000, and a
      // returned coupon does not enter txtBanGum.
      if (r.IsCoupon()) {
        cmsSu += r.PcgSu;
        cmsGum += r.PcgGum;
      } else if (r.Ord == 1) {
        banGum += r.PcgGum;
      }
    }

    QVariantList cargs;
    // Counts chits by their own total, not by their lines. A chit whose PctHab stays at 0 or above
    // is not counted here, although its returned lines are part of txtBanGum.
    const QString count = UnionOf(
        months, filter,
        [&](const QString &s) {
          return "SELECT COUNT(A.PctChtNo) AS Bansu FROM PanChitT" + s + " A" + filter.join +
                 " WHERE " + filter.where + " AND A.PctHab < 0";
        },
        cargs);
    for (db::Recordset c = QueryBound(goDbPos, count, cargs); !c.Eof(); c.MoveNext())
      banSu += NzCur(c.Field("Bansu")).RoundToInt();
  }
  f.goods = std::move(goods);
  f.txtBanSu = banSu;
  f.txtBanGum = Shown(banGum);
  f.txtCmsSu = cmsSu;
  f.txtCmsGum = Shown(cmsGum);
}

void OiReturnFigures(const ClosingContext &ctx, const ChitFilter &filter, ClosingFigures &f) {
  Currency rGum, money, card;
  const QStringList months = ctx.Months();
  if (!months.isEmpty()) {
    QVariantList args;
    // PctSss2 = 9 picks the collection chits and PanChitSums takes <> 9, so no chit enters both
    // sums. A null PctSss2 matches neither condition.
    const QString sql = UnionOf(
        months, filter,
        [&](const QString &s) {
          return "SELECT SUM(A.PctRGum) AS PctRGum, SUM(A.PctMoney) AS PctMoney, "
                 "SUM(A.PctCard) AS PctCard FROM PanChitT" + s + " A" + filter.join +
                 " WHERE " + filter.where + " AND A.PctSss2 = 9";
        },
        args);
    for (db::Recordset rs = QueryBound(goDbPos, sql, args); !rs.Eof(); rs.MoveNext()) {
      rGum += Sum(rs, "PctRGum");
      money += Sum(rs, "PctMoney");
      card += Sum(rs, "PctCard");
    }
  }
  f.txtOiReturn = Shown(rGum);
  f.txtOiMoney = Shown(money);
  f.txtOiCard = Shown(card);
}

ChitSums PanChitSums(const ClosingContext &ctx, const ChitFilter &filter) {
  ChitSums s;
  const QStringList months = ctx.Months();
  // Without months UnionOf would give an empty statement.
  if (months.isEmpty()) return s;
  QVariantList args;
  const QString sql = UnionOf(
      months, filter,
      [&](const QString &m) {
        // The LEFT JOIN keeps chits without a PanListT row; their Pcl columns are null and SUM
        // skips them. A second PanListT row for a chit would repeat its Pct amounts, so the sums
        // rely on at most one.
        return "SELECT SUM(A.PctHab) AS PctHab, SUM(A.PctRGum) AS PctRGum, "
               "SUM(A.PctMoney) AS PctMoney, SUM(A.PctCard) AS PctCard, "
               "SUM(A.PctOiSang) AS PctOiSang, SUM(A.PctCSobi) AS PctCSobi, "
               "SUM(A.PctSss4) AS PctSss4, SUM(A.PctGum) AS PctGum, "
               "SUM(A.PctBuga) AS PctBuga, SUM(A.PctNtx) AS PctNtx, "
               "SUM(B.PclJaSangPum) AS PclJaSangPum, SUM(B.PclTaSangPum) AS PclTaSangPum, "
               "SUM(B.PclGum05) AS PclGum05, SUM(B.PclGum06) AS PclGum06 "
               "FROM PanChitT" + m + " A" + filter.join + " LEFT JOIN PanListT" + m +
               " B ON A.PctDate = B.PclDate AND A.PctChtNo = B.PclChtNo "
               "WHERE " + filter.where + " AND A.PctSss2 <> 9";
      },
      args);
  // One row per month, added unrounded; rounding waits for ApplyChitSums, so fractions of several
  // months can still add up to a whole won.
  for (db::Recordset rs = QueryBound(goDbPos, sql, args); !rs.Eof(); rs.MoveNext()) {
    s.PctHab += Sum(rs, "PctHab");
    s.PctRGum += Sum(rs, "PctRGum");
    s.PctMoney += Sum(rs, "PctMoney");
    s.PclJaSangPum += Sum(rs, "PclJaSangPum");
    s.PclTaSangPum += Sum(rs, "PclTaSangPum");
    s.PclGum05 += Sum(rs, "PclGum05");
    s.PclGum06 += Sum(rs, "PclGum06");
    s.PctCard += Sum(rs, "PctCard");
    s.PctOiSang += Sum(rs, "PctOiSang");
    s.PctCSobi += Sum(rs, "PctCSobi");
    s.PctGum += Sum(rs, "PctGum");
    s.PctBuga += Sum(rs, "PctBuga");
    s.PctNtx += Sum(rs, "PctNtx");
    s.PctSss4 += Sum(rs, "PctSss4");
  }
  return s;
}

}  // namespace

void ReadGoodsFigures(const ClosingContext &ctx, ClosingFigures &f) {
  GoodsFigures(ctx, OpenChits(), f);
}

void ReadInitGumFigures(ClosingFigures &f) {
  // Ord tells the two sources apart after the union: 0 for a deposit from InitGumLog, 1 for the
  // opening cash. Only the second half is bound to a POS number. The ORDER BY uses column
  // positions, and Seq settles deposits written at the same time.
  const QString sql = QStringLiteral(
      "SELECT 0 AS Ord, IntWrtdate AS IntDate, IntWrttime AS IntTime, IntSeqNo AS Seq, "
      "0 AS IntInitGum, IntMidGum FROM InitGumLog WHERE IntPsnKey = ? AND IntGuBun1 = 2 "
      "UNION ALL "
      "SELECT 1 AS Ord, IntDate, IntTime, 0 AS Seq, IntInitGum, IntMidGum FROM InitGum "
      "WHERE IntPsnKey = ? AND IntPosNo = ? ORDER BY 1, 2, 3, 4");
  db::Recordset rs =
      QueryBound(goDbPos, sql, {BindCur(gcLogPsnKey), BindCur(gcLogPsnKey), int(giSetPosNo)});
  Currency mid, init;
  QString intDate, intTime;
  std::vector<MidDeposit> deposits;
  for (; !rs.Eof(); rs.MoveNext()) {
    if (NzCur(rs.Field("Ord")).IsZero()) {
      const Currency gum = NzCur(rs.Field("IntMidGum"));
      mid += gum;
      deposits.push_back({NzStr(rs.Field("IntDate")), NzStr(rs.Field("IntTime")), gum});
    } else {
      // Without an InitGum row the amount stays 0 and both texts stay empty, which
      // LayoutClosingReport takes as the sign to print the work date instead.
      init = NzCur(rs.Field("IntInitGum"));
      intDate = NzStr(rs.Field("IntDate"));
      intTime = NzStr(rs.Field("IntTime"));
    }
  }
  f.txtInitGum = Shown(init);
  f.txtMidGum = Shown(mid);
  f.msIntDate = intDate;
  f.msIntTime = intTime;
  f.deposits = std::move(deposits);
}

void ReadOiReturnFigures(const ClosingContext &ctx, ClosingFigures &f) {
  OiReturnFigures(ctx, OpenChits(), f);
}

void ApplyChitSums(const ChitSums &s, ClosingFigures &f, bool withDiscount) {
  // Works on a copy, so an overflow in any step leaves the caller's figures as they were.
  ClosingFigures n = f;
  // What PctRGum leaves of PctHab counts as cash: PctMoney 5,000, PctHab 10,000 and PctRGum 9,000
  // give 6,000. The unrounded value is kept for txtRealMoney.
  const Currency cash = s.PctMoney + (s.PctHab - s.PctRGum);
  n.txtPctHab = Shown(s.PctHab);
  n.txtPctMoney = Shown(cash);
  n.txtPclJa = Shown(s.PclJaSangPum);
  n.txtPclTa = Shown(s.PclTaSangPum);
  n.txtPctCard = Shown(s.PctCard);
  n.txtPctOiSang = Shown(s.PctOiSang);
  n.txtPctCSobi = Shown(s.PctCSobi);
  n.txtPclGum05 = Shown(s.PclGum05);
  n.txtPclGum06 = Shown(s.PclGum06);
  n.txtPctGum = Shown(s.PctGum);
  n.txtPctBuga = Shown(s.PctBuga);
  n.txtPctNtx = Shown(s.PctNtx);
  // Needs txtInitGum, txtOiReturn and txtMidGum from the earlier reads. Opening 50,000, sales
  // 200,000, collected 10,000, deposits 30,000, PctOiSang 20,000 and PctCSobi 5,000 leave 205,000.
  // Card sales are not taken off here.
  n.txtNowMoney = Shown(n.txtInitGum + n.txtPctHab + n.txtOiReturn - n.txtMidGum -
                        n.txtPctOiSang - n.txtPctCSobi);
  // Opening 50,000, cash 120,000, txtOiMoney 4,000 and txtPclGum06 500, less 3,000 and 2,000 of
  // PclJaSangPum and PclTaSangPum and 30,000 of deposits, give 139,500.
  n.txtRealMoney = Shown(n.txtInitGum + cash + n.txtOiMoney + n.txtPclGum06 - s.PclJaSangPum -
                         s.PclTaSangPum - n.txtMidGum);
  n.txtRealCard = Shown(n.txtPctCard + n.txtOiCard);
  // Adds the rounded boxes, so the result agrees with the two amounts on show: 0.5 and 0.5 appear
  // as 1 and 1 and make 2.
  n.txtRealSang = Shown(n.txtPclJa + n.txtPclTa);
  if (withDiscount) n.txtDcGum = Shown(s.PctSss4);
  f = std::move(n);
}

void ReadPanChitFigures(const ClosingContext &ctx, ClosingFigures &f) {
  ApplyChitSums(PanChitSums(ctx, OpenChits()), f);
}

void ReadSavedGoodsFigures(const ClosingContext &ctx, const SavedClosing &saved,
                           ClosingFigures &f) {
  GoodsFigures(ctx, SavedChits(saved), f);
}

void ReadSavedInitGumFigures(const SavedClosing &saved, ClosingFigures &f) {
  const db::Recordset rs = QueryBound(
      goDbPos,
      "SELECT TmiIntDate, TmiIntTime, TmiInitGum, TmiMidGum FROM TemInitGum "
      "WHERE TmiDate = ? AND TmiChtNo = ? AND TmiPsnKey = ?",
      {saved.date, saved.no, BindCur(gcLogPsnKey)});
  Currency init, mid;
  QString date, time;
  for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
    // Assigned, not added, unlike the open read, which sums its deposits row by row.
    mid = NzCur(r.Field("TmiMidGum"));
    init = NzCur(r.Field("TmiInitGum"));
    date = NzStr(r.Field("TmiIntDate"));
    time = NzStr(r.Field("TmiIntTime"));
  }
  f.txtMidGum = Shown(mid);
  f.txtInitGum = Shown(init);
  f.msIntDate = date;
  f.msIntTime = time;
}

void ReadSavedOiReturnFigures(const ClosingContext &ctx, const SavedClosing &saved,
                              ClosingFigures &f) {
  OiReturnFigures(ctx, SavedChits(saved), f);
}

void ReadSavedPanChitFigures(const ClosingContext &ctx, const SavedClosing &saved,
                             ClosingFigures &f) {
  // Run it after the saved opening-cash and collection reads, as the balances take their boxes
  // from f.
  ApplyChitSums(PanChitSums(ctx, SavedChits(saved)), f, false);
}

// Expects a probed context. With no month flagged the goods, collections and sales are 0, but the
// opening cash and deposits are still read, since that step does not depend on the months.
ClosingFigures ReadOpenFigures(const ClosingContext &ctx) {
  ClosingFigures f;
  ReadGoodsFigures(ctx, f);
  ReadInitGumFigures(f);
  ReadOiReturnFigures(ctx, f);
  ReadPanChitFigures(ctx, f);
  return f;
}

}  // namespace orv::closing
