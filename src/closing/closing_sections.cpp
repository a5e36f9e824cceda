/*
 * Builds the SQL text and bound values of the closing's sections, over a cashier's open chits or
 * over the chits a saved closing lists in TemDetail. Goods, Unlisted, Partner and Card each supply
 * a lambda that writes one month's statement; Compose runs it for the flagged months, joins the
 * results and groups them again. A SavedClosingKey pointer, null for the open window, is the
 * switch between the two all the way down. Nothing is executed here: text and args go back
 * together, and args must stand in the order of the question marks.
 */
#include "closing/closing_sections.h"

#include <functional>
#include <vector>

#include "core/values.h"
#include "schema/month_tables.h"

namespace orv::closing {

namespace {

struct OrderCol {
  const char *expr;
  bool text;
};

using InnerFn = std::function<QString(const QString &suffix, QVariantList &args)>;

// The months' statements joined by UNION ALL inside the outer grouping, then an order of
// the group columns (texts folded, nulls first) so both engines list rows alike.
SectionSql Compose(const Dialect &d, const ClosingContext &ctx, const QString &outerSelect,
                   const InnerFn &inner, const QString &outerGroup,
                   const std::vector<OrderCol> &order) {
  // out.args grows while the months' text is made: inner appends its values in the order of its
  // own question marks, so the list matches the joined text from left to right. The outer select,
  // group and order hold no placeholders.
  SectionSql out;
  QString unionText;
  for (const QString &month : ctx.Months()) {
    const QString suffix = orv::schema::MonthSuffix(month.toInt());
    if (suffix.isEmpty()) continue;
    if (!unionText.isEmpty()) unionText += " UNION ALL ";
    unionText += inner(suffix, out.args);
  }
  // No statement at all, rather than an outer select over empty brackets, which would be a syntax
  // error.
  if (unionText.isEmpty()) return {};
  QStringList keys;
  // Two keys per column: for A.TcdName first 0 for null or 1 for a value, then the folded name.
  // The 0 sorts ahead wherever the engine itself would put nulls.
  for (const OrderCol &c : order) {
    const QString e = QString::fromLatin1(c.expr);
    keys << "CASE WHEN " + e + " IS NULL THEN 0 ELSE 1 END" << (c.text ? d.Fold(e) : e);
  }
  out.text = outerSelect + " From      (" + unionText + ") A " + outerGroup + " Order by  " +
             keys.join(", ");
  return out;
}

// Adds three values for its three question marks, so a caller must bind the placeholders standing
// before this text first and those after it later. psnKey is tested on TemDetail here; the callers
// test it on the chit as well.
QString TemLines(const QString &alias, const SavedClosingKey &tem, orv::Currency psnKey,
                 QVariantList &args) {
  args << tem.TemDate << tem.TemChtNo << BindCur(psnKey);
  return " And       " + alias + ".TmdDate=?" + " And       " + alias + ".TmdChtNo=?" +
         " And       " + alias + ".TmdPsnKey=?";
}

// The goods-line statements: supplier, the three department levels, returns and coupons.
// A goods without a supplier or a department of the level counts under a null one, so a
// section lists every line its total counts.
struct GoodsSection {
  // The inner pieces use the aliases of the month's statement, while outerSelect, outerGroup and
  // order see just the union under the alias A: D.TcdNo inside is A.TcdNo outside. The pointers
  // own nothing and are filled with string literals.
  const char *innerSelect;
  const char *codeJoin;  // joined to GdsCode A, or empty
  const char *ownLines;
  const char *tail;
  const char *innerGroup;
  const char *outerSelect;
  const char *outerGroup;
  std::vector<OrderCol> order;
};

// The goods lines of the window's chits: the cashier's open ones, or those the saved
// closing lists. goodsFrom is the GdsCode piece before PanGodsT, goodsLine its condition.
QString LinesOf(const QString &sfx, const QString &goodsFrom, const QString &goodsLine,
                const QString &ownLines, orv::Currency psnKey, const SavedClosingKey *tem,
                QVariantList &args) {
  QString t = " From      " + goodsFrom + "PanGodsT" + sfx + " B, PanChitT" + sfx + " C" +
              (tem ? ", TemDetail E" : "") + " Where     B.PcgDate=C.PctDate" +
              " And       B.PcgChtNo=C.PctChtNo";
  // A saved closing binds four values per month: date, number and psnKey for TemDetail, then
  // psnKey again for the chit. The open window binds psnKey alone.
  if (tem) {
    t += QStringLiteral(" And       B.PcgDate=E.TmdPctDate") +
         " And       B.PcgChtNo=E.TmdPctChtNo" + TemLines("E", *tem, psnKey, args);
  }
  t += goodsLine + ownLines + " And       C.PctPsnKey=?";
  args << BindCur(psnKey);
  // PctSss3=0 keeps to open chits. It is left out for a saved closing, whose chits are chosen by
  // TemDetail whatever their PctSss3 is now.
  if (!tem) t += " And       C.PctSss3=0";
  return t;
}

SectionSql Goods(const Dialect &d, const ClosingContext &ctx, orv::Currency psnKey,
                 const GoodsSection &s, const SavedClosingKey *tem) {
  auto inner = [&](const QString &sfx, QVariantList &args) {
    // codeJoin must follow GdsCode A ahead of the comma: an explicit join binds tighter than a
    // comma, so its On clause sees A and D but not PanGodsT B. The match of PcgGdsKey to A drops
    // lines whose goods GdsCode lacks; Unlisted gathers those.
    return QString::fromUtf8(s.innerSelect) +
           LinesOf(sfx, "GdsCode A" + QString::fromUtf8(s.codeJoin) + ", ",
                   " And       B.PcgGdsKey=A.GcdKey", QString::fromUtf8(s.ownLines), psnKey, tem,
                   args) +
           s.tail + s.innerGroup;
  };
  return Compose(d, ctx, s.outerSelect, inner, s.outerGroup, s.order);
}

// The lines of goods the POS copy's GdsCode lacks, by goods: all lines, and the returned
// ones apart.
SectionSql Unlisted(const Dialect &d, const ClosingContext &ctx, orv::Currency psnKey,
                    const SavedClosingKey *tem) {
  // For one goods with lines of count and amount (2, 5000), (-1, -2500) and (-1, 1000): PcgSu 0,
  // PcgGum 3500; RetCnt 1, RetSu -1, RetGum -2500; CmsCnt 2, CmsSu -2, CmsGum -1500. A returned
  // line stands in both Ret and Cms, so the two must not be added together.
  auto inner = [&](const QString &sfx, QVariantList &args) {
    return " Select    B.PcgGdsKey, Sum(B.PcgSu) As PcgSu, Sum(B.PcgGum) As PcgGum, "
           "Sum(Case When B.PcgGum<0 Then 1 Else 0 End) As RetCnt, "
           "Sum(Case When B.PcgGum<0 Then B.PcgSu Else 0 End) As RetSu, "
           "Sum(Case When B.PcgGum<0 Then B.PcgGum Else 0 End) As RetGum, "
           "Sum(Case When B.PcgGum<0 Or B.PcgSu<0 Then 1 Else 0 End) As CmsCnt, "
           "Sum(Case When B.PcgGum<0 Or B.PcgSu<0 Then B.PcgSu Else 0 End) As CmsSu, "
           "Sum(Case When B.PcgGum<0 Or B.PcgSu<0 Then B.PcgGum Else 0 End) As CmsGum " +
           LinesOf(sfx, {},
                   " And       Not Exists (Select 1 From GdsCode A Where A.GcdKey=B.PcgGdsKey)",
                   {}, psnKey, tem, args) +
           " Group By  B.PcgGdsKey";
  };
  return Compose(d, ctx,
                 " Select    A.PcgGdsKey, Sum(A.PcgSu) As PcgSu, Sum(A.PcgGum) As PcgGum, "
                 "Sum(A.RetCnt) As RetCnt, Sum(A.RetSu) As RetSu, Sum(A.RetGum) As RetGum, "
                 "Sum(A.CmsCnt) As CmsCnt, Sum(A.CmsSu) As CmsSu, Sum(A.CmsGum) As CmsGum ",
                 inner, " Group by  A.PcgGdsKey", {{"A.PcgGdsKey", false}});
}

// The two empty pieces are ownLines and tail: no line is filtered by kind or sign, so returns and
// coupons lower a supplier's PcgGum.
const GoodsSection kSaleByTrs{" Select    D.TcdNo, D.TcdName, Sum(B.PcgGum) As PcgGum ",
                              " Left Join TrsCode D On A.GcdMeipKey=D.TcdKey",
                              "",
                              "",
                              " Group By  D.TcdNo, D.TcdName",
                              " Select    A.TcdNo, A.TcdName, Sum(A.PcgGum) As PcgGum ",
                              " Group by  A.TcdNo, A.TcdName",
                              {{"A.TcdNo", false}, {"A.TcdName", true}}};

// The levels differ just in the join, by GcdBmn key and EcdIO. EcdIO is tested in On because a
// Where test would throw out the null row of goods without a department.
GoodsSection Bmn(const char *codeJoin) {
  return {" Select    D.EcdNo, D.EcdName, Sum(B.PcgGum) As PcgGum ",
          codeJoin,
          "",
          "",
          " Group By  D.EcdNo, D.EcdName",
          " Select    A.EcdNo, A.EcdName, Sum(A.PcgGum) As PcgGum ",
          " Group by  A.EcdNo, A.EcdName",
          {{"A.EcdNo", false}, {"A.EcdName", true}}};
}
const GoodsSection kBmn1 = Bmn(" Left Join ExtCode D On A.GcdBmn1Key=D.EcdKey And D.EcdIO=101");
const GoodsSection kBmn2 = Bmn(" Left Join ExtCode D On A.GcdBmn2Key=D.EcdKey And D.EcdIO=102");
const GoodsSection kBmn3 = Bmn(" Left Join ExtCode D On A.GcdBmn3Key=D.EcdKey And D.EcdIO=103");

GoodsSection Lines(const char *ownLine, const char *tail) {
  return {" Select    B.PcgGdsKey, A.GcdName, Sum(B.PcgSu) As PcgSu, Sum(B.PcgGum) As PcgGum ",
          "",
          ownLine,
          tail,
          " Group By  B.PcgGdsKey, A.GcdName",
          " Select    A.PcgGdsKey, A.GcdName, Sum(A.PcgSu) As PcgSu, Sum(A.PcgGum) As PcgGum ",
          " Group by  A.PcgGdsKey, A.GcdName",
          {{"A.PcgGdsKey", false}, {"A.GcdName", true}}};
}
// Goods filed without the coupon mark (null) are ordinary goods, as the closing screen counts them.
const GoodsSection kReturns = Lines(" And       Coalesce(A.GcdSel1,0)<>9 ", " And       B.PcgGum<0");
// A coupon sold at a minus price that comes back plus (its count below 0) is counted too.
const char *const kCouponLine = " And       (B.PcgGum<0 Or B.PcgSu<0)";
// A coupon sold as count 1, amount -1000 passes by its amount, and one taken back as -1 and 1000
// by its count, so the pair sums to 0. The brackets in kCouponLine keep its Or from loosening the
// And conditions before it.
const GoodsSection kCoupons = Lines(" And       A.GcdSel1=9 ", kCouponLine);

// Credit sales and collections by partner: every chit stays, a partner without TrsCode
// under a null name.
SectionSql Partner(const Dialect &d, const ClosingContext &ctx, orv::Currency psnKey,
                   const char *column, bool collections, const SavedClosingKey *tem) {
  const QString col = QString::fromLatin1(column);
  auto inner = [&](const QString &sfx, QVariantList &args) {
    QString t = " Select    B.PctTrsKey, A.TcdName, Sum(B." + col + ") As " + col + " " +
                " From      PanChitT" + sfx + " B";
    if (tem) t += " Join TemDetail C On B.PctDate=C.TmdPctDate And B.PctChtNo=C.TmdPctChtNo";
    t += " Left Join TrsCode A On B.PctTrsKey=A.TcdKey Where     B.PctPsnKey=?";
    // psnKey is bound ahead of the three values of TemLines because the Where clause opens with
    // PctPsnKey, the reverse of the order in LinesOf.
    args << BindCur(psnKey);
    if (tem) {
      t += TemLines("C", *tem, psnKey, args);
      // The amount is tested per chit and not on the sum: credits of 5000 and -5000 leave the
      // partner listed with 0. Collections are picked by PctSss2=9 without an amount test.
      t += collections ? " And       B.PctSss2=9" : " And       B.PctOiSang<>0";
    } else {
      t += collections ? " And       B.PctSss2=9 And       B.PctSss3=0"
                       : " And       B.PctSss3=0 And       B.PctOiSang<>0";
    }
    return t + " Group By  B.PctTrsKey, A.TcdName";
  };
  return Compose(d, ctx,
                 " Select    A.PctTrsKey, A.TcdName, Sum(A." + col + ") As " + col + " ", inner,
                 " Group by  A.PctTrsKey, A.TcdName",
                 {{"A.PctTrsKey", false}, {"A.TcdName", true}});
}

SectionSql Card(const Dialect &d, const ClosingContext &ctx, orv::Currency psnKey, bool byName,
                const SavedClosingKey *tem) {
  auto inner = [&](const QString &sfx, QVariantList &args) {
    QString t;
    if (!tem) {
      // CardSu is counted per month and summed outside: 3 chits in one month and 2 in the next
      // give 5, where a Count outside would give 2, the number of month rows.
      t = byName ? " Select    PctCdComNo, PctCdComName, Count(PctChtNo) As CardSu, Sum(PctCard) As "
                   "PctCard "
                 : " Select    PctCdComNo, Count(PctChtNo) As CardSu, Sum(PctCard) As PctCard ";
      t += " From      PanChitT" + sfx + " Where     PctPsnKey=?" + " And       PctSss3=0" +
           " And       PctCard<>0";
      args << BindCur(psnKey);
      return t + (byName ? " Group By  PctCdComNo, PctCdComName" : " Group By  PctCdComNo");
    }
    t = byName ? " Select    A.PctCdComNo, A.PctCdComName, Count(A.PctChtNo) As CardSu, "
                 "Sum(A.PctCard) As PctCard "
               : " Select    A.PctCdComNo, Count(A.PctChtNo) As CardSu, Sum(A.PctCard) As PctCard ";
    t += " From      PanChitT" + sfx + (byName ? " A,TemDetail B" : " A, TemDetail B") +
         " Where     PctPsnKey=?" + " And       A.PctDate=B.TmdPctDate" +
         " And       A.PctChtNo=B.TmdPctChtNo";
    args << BindCur(psnKey);
    t += TemLines("B", *tem, psnKey, args) + " And       PctCard<>0";
    return t + (byName ? " Group By  A.PctCdComNo, A.PctCdComName" : " Group By  PctCdComNo");
  };
  const QString amount = tem ? "Sum(A.PctCard)" : "Sum(PctCard)";
  if (byName)
    return Compose(d, ctx,
                   " Select    A.PctCdComNo, A.PctCdComName, Sum(A.CardSu) As CardSu, " + amount +
                       " As PctCard ",
                   inner, " Group by  A.PctCdComNo, A.PctCdComName",
                   {{"A.PctCdComNo", true}, {"A.PctCdComName", true}});
  return Compose(d, ctx,
                 " Select    A.PctCdComNo, Sum(A.CardSu) As CardSu, " + amount + " As PctCard ",
                 inner, " Group by  A.PctCdComNo", {{"A.PctCdComNo", true}});
}

}  // namespace

// Makes a section's two functions from one body, which reads d, ctx, psnKey and the local tem. tem
// is needed just during the call, as the returned SectionSql holds its own values. Commas within
// the body's parentheses do not split the macro argument; those of a bare braced list would.
#define ORV_OPEN(name, temName, body)                                                                \
  SectionSql name(const Dialect &d, const ClosingContext &ctx, orv::Currency psnKey) {      \
    const SavedClosingKey *tem = nullptr;                                                   \
    return body;                                                                            \
  }                                                                                         \
  SectionSql temName(const Dialect &d, const ClosingContext &ctx, orv::Currency psnKey,   \
                       const SavedClosingKey &saved) {                                      \
    const SavedClosingKey *tem = &saved;                                                    \
    return body;                                                                            \
  }

// clang-format off
ORV_OPEN(SqlSaleByTrs, SqlTemSaleByTrs, Goods(d, ctx, psnKey, kSaleByTrs, tem))
ORV_OPEN(SqlSaleByBmn1, SqlTemSaleByBmn1, Goods(d, ctx, psnKey, kBmn1, tem))
ORV_OPEN(SqlSaleByBmn2, SqlTemSaleByBmn2, Goods(d, ctx, psnKey, kBmn2, tem))
ORV_OPEN(SqlSaleByBmn3, SqlTemSaleByBmn3, Goods(d, ctx, psnKey, kBmn3, tem))
ORV_OPEN(SqlReturnGoods, SqlTemReturnGoods, Goods(d, ctx, psnKey, kReturns, tem))
ORV_OPEN(SqlCouponGoods, SqlTemCouponGoods, Goods(d, ctx, psnKey, kCoupons, tem))
ORV_OPEN(SqlCardByCom, SqlTemCardByCom, Card(d, ctx, psnKey, false, tem))
ORV_OPEN(SqlCardByComName, SqlTemCardByComName, Card(d, ctx, psnKey, true, tem))
ORV_OPEN(SqlOiSangByTrs, SqlTemOiSangByTrs, Partner(d, ctx, psnKey, "PctOiSang", false, tem))
ORV_OPEN(SqlRGumByTrs, SqlTemRGumByTrs, Partner(d, ctx, psnKey, "PctRGum", true, tem))
ORV_OPEN(SqlUnlistedGoods, SqlTemUnlistedGoods, Unlisted(d, ctx, psnKey, tem))
// clang-format on
#undef ORV_OPEN

}  // namespace orv::closing
