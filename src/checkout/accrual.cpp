/*
 * Turns the chit in gtPanChit into customer points, changing gtCstCode and gtPanList in memory.
 * Both entry points set the rounding addend first, since the point formulas read it from the
 * context, then let the tender gates refuse points or pick a rate. A member's sale goes on through
 * the event multiplier and grade bonuses, then gives back a settled credit chit's figures and
 * books customer money and change. A sale without a member leaves its points in the context. The
 * chit header must be filled beforehand, because its total and tenders drive everything.
 */
#include "checkout/accrual.h"

#include <QDate>

#include "checkout/money_ops.h"
#include "chit/records.h"
#include "core/globals.h"
#include "core/options.h"
#include "core/values.h"
#include "platform/db.h"

namespace orv::checkout {

namespace {

// n / d to the nearest whole number, halves to even.
__int128 DivEven(__int128 n, __int128 d) {
  // The sign moves to the numerator and the remainder is made non-negative, so a tie is tested the
  // same way on both sides of zero. 5/2 gives q 2, r 1, a tie with q even, so 2; 7/2 has q 3 and
  // goes to 4; -5/2 becomes q -3, r 1 and goes to -2.
  if (d < 0) n = -n, d = -d;
  __int128 q = n / d, r = n % d;
  if (r < 0) r += d, --q;
  if (2 * r > d || (2 * r == d && (q & 1) != 0)) ++q;
  return q;
}
Currency Raw(__int128 raw) {
  // The 128-bit results are checked before they are narrowed, so a sum out of range throws instead
  // of wrapping into a wrong balance.
  if (raw > INT64_MAX || raw < INT64_MIN) throw std::overflow_error("money out of range");
  return Currency::FromRaw(int64_t(raw));
}
// Cut toward zero to a whole number.
Currency Fix(Currency v) { return Currency::FromRaw(v.raw() / Currency::kScale * Currency::kScale); }
// 2.5 won is raw 25000, which divides to 2 and comes back as raw 20000.
Currency RoundEvenWhole(__int128 raw) { return Raw(DivEven(raw, Currency::kScale) * Currency::kScale); }

int64_t Val(const QString &text) { return NzCur(text).RoundToInt(); }

int16_t Int16Option(const char *key) { return Narrow16(GetRegInt(QLatin1String(key))); }
Currency CurOption(const QString &key) { return Currency::Won(GetRegInt(key)); }

// The member's or the working figures of a sale without a member.
struct Figures {
  CstCodeRec *cst;
  bool member;
};

void ReadPanListGum(AccrualContext &c) {
  // Chit lists are kept in one table a month: work date 20240315 reads PanList2403. The digits are
  // checked because this part goes into the table name, not into a quoted value.
  const QString yymm = c.wrkDate.mid(2, 4);
  for (QChar ch : yymm)
    if (!ch.isDigit()) return;
  orv::db::Recordset rs = goDbMain.OpenRecordset(
      " Select *  From   PanList" + yymm + "  Where  PclDate=" + orv::db::SqlText(c.wrkDate) +
      "    And  PclChtNo=" + QString::number(c.oisangChtNo) + " ");
  // With no row the two figures stay at the zero Gates gave them, and nothing is taken back later.
  if (rs.RecordCount() > 0) {
    c.oisangGum01 = NzCur(rs.Field("PclGum01"));
    c.oisangGum02 = NzCur(rs.Field("PclGum02"));
  }
}

struct Gate {
  bool noPoint = false;
  int32_t rate = 0;
};

// Decides whether the sale earns at all and at which rate. For a return with c.sold set, each
// tender test looks at the original sale and not at gtPanChit.
Gate Gates(AccrualContext &c, const AccrualOptions &o) {
  const PanChitRec &h = gtPanChit;
  const PanListRec &l = gtPanList;
  const bool sold = c.sold.has_value();
  const bool card = !(sold ? c.sold->card : h.PctCard).IsZero();
  const bool oisang = !(sold ? c.sold->oisang : h.PctOisang).IsZero();
  const bool receipt = (sold ? c.sold->receipt : h.PctSss5 == 1) || c.soldWithReceipt;
  Gate g;
  g.noPoint = (card && o.cstCard == 1) ||
              (!(sold ? c.sold->jaSangPum : l.PclJaSangPum).IsZero() && o.sangpumJa == 1) ||
              (!(sold ? c.sold->taSangPum : l.PclTaSangPum).IsZero() && o.sangpumTa == 1);
  if (!g.noPoint) {
    c.oisangGum01 = c.oisangGum02 = {};
    // With oisangNot at 1 a credit sale earns nothing, so its later payment has nothing to give
    // back. Otherwise the credit chit earned when it was sold, and its figures are read here to be
    // subtracted when it is paid.
    if (oisang && o.oisangNot == 1)
      g.noPoint = true;
    else if (!oisang && c.oisangPay == 1 && o.oisangNot != 1)
      ReadPanListGum(c);
  }
  // A card always takes the second rate; credit and cash-receipt sales take it only when their own
  // option is 1.
  const bool second = (oisang && o.oisangCard == 1) || (o.moneyCard == 1 && receipt) || card;
  g.rate = second ? o.rate2 : o.rate1;
  return g;
}

// The addend goes on before the cut to a whole number. For 12.3 points, 0.9 gives 13, 0.5 gives 12
// and 0 gives 12; for 12.6 they give 13, 13 and 12. Another irt leaves jumsuRound as the caller
// set it.
void SetRound(AccrualContext &c) {
  switch (c.irt) {
    case 0: c.jumsuRound = Currency::FromRaw(9000); break;
    case 1: c.jumsuRound = Currency::FromRaw(5000); break;
    case 2: c.jumsuRound = {}; break;
    default: break;
  }
}

// Points before grade and goods points: R × F, times M when M is 2 or more.
Currency EventPoints(const AccrualContext &c, const AccrualOptions &o, Currency base, int32_t rate) {
  const Currency s = RawPoints(base, rate, c.jumsuRound) * Currency::Won(o.factor);
  // The event tiers compare the chit's full total, while the points come from base, which already
  // has jumsuGum taken off.
  const int16_t m = EventMultiplier(o, c.wrkDate, gtPanChit.PctHab, c.now.time());
  return m >= 2 ? s * Currency::Won(m) : s;
}

}  // namespace

int16_t Narrow16(int64_t v) { return v < -32768 || v > 32767 ? 0 : int16_t(v); }

AccrualOptions ReadAccrualOptions() {
  AccrualOptions o;
  o.rate1 = Int16Option("PosCstJumsu");
  o.rate2 = Int16Option("PosCstJumsu2");
  o.factor = Int16Option("PosCstJumsuPoint");
  // The factor multiplies the points and is a divisor in the customer money step, so 0 must not
  // get through.
  if (o.factor == 0) o.factor = 1;
  o.cstCard = Int16Option("PosCstCard");
  o.sangpumJa = Int16Option("PosBnsSangpumJa");
  o.sangpumTa = Int16Option("PosBnsSangpumTa");
  o.oisangNot = Int16Option("PosBnsOisangNot");
  o.oisangCard = Int16Option("PosBnsOisangCard");
  o.moneyCard = Int16Option("PosBnsMoneyCard");
  o.jumSel = Int16Option("PosCstJumSel");
  o.jumDate = GetRegChar("PosCstJumDate");
  o.jumYoil = GetRegChar("PosCstJumYoil");
  o.jumMul = Int16Option("PosCstJumMul");
  for (int t = 0; t < 3; ++t) {
    const QString n = QString::number(t + 1);
    o.gumD[t] = CurOption("PosCstJumGumD" + n);
    o.mulD[t] = CurOption("PosCstJumMulD" + n);
    o.time[t] = GetRegChar("PosCstJumTime" + n);
    o.mul[t] = Narrow16(GetRegInt("PosCstJumMul" + n));
    for (int u = 0; u < 3; ++u) {
      // The key's digits are window then tier, both from 1: gumT[1][2] is read from
      // PosCstJumGumT23.
      const QString wt = n + QString::number(u + 1);
      o.gumT[t][u] = CurOption("PosCstJumGumT" + wt);
      o.mulT[t][u] = CurOption("PosCstJumMulT" + wt);
    }
  }
  o.cstPanPrt = Int16Option("PosCstPanPrt");
  o.moneyPoint = NzCur(GetRegChar("PosBnsMoneyPoint"));
  return o;
}

// Returns 0 when no event applies, which EventPoints treats like 1: the points stay as they are.
int16_t EventMultiplier(const AccrualOptions &o, const QString &wrkDate, Currency total,
                        QTime now) {
  if (o.jumSel != 1) return 0;
  const int64_t day = Val(wrkDate);
  // Both ends count as event days. A text of just eight digits is its own first and last day, so
  // the event lasts one day.
  if (!(Val(o.jumDate.left(8)) <= day && day <= Val(o.jumDate.right(8)))) return 0;
  const QDate date = QDate::fromString(wrkDate, "yyyyMMdd");
  if (!date.isValid()) return 0;
  const int k = date.dayOfWeek() % 7 + 1;  // 1 Sunday .. 7 Saturday
  // One character per weekday, Sunday first; a non-zero digit shuts that day out. Days past the
  // end of a short text stay open.
  if (k <= o.jumYoil.size() && Val(o.jumYoil.mid(k - 1, 1)) != 0) return 0;
  int16_t m = o.jumMul;
  // The last matching tier wins, not the largest multiplier, and a total equal to the limit does
  // not reach it. With limits 10000, 30000, 50000 and multipliers 2, 3, 5, a total of 40000 gives
  // 3 and exactly 30000 gives 2.
  auto tiers = [&](const std::array<Currency, 3> &gum, const std::array<Currency, 3> &mul) {
    for (int t = 0; t < 3; ++t)
      if (mul[t] > Currency() && gum[t] > Currency() && total > gum[t])
        m = Narrow16(mul[t].RoundToInt());
  };
  tiers(o.gumD, o.mulD);
  const int64_t hhmm = now.hour() * 100 + now.minute();
  // An hour window replaces what the day tiers chose, and its own tiers may replace that again.
  // Where windows overlap the later one wins. 14:05 is compared as 1405, so a window whose start
  // is greater than its end matches no time.
  for (int w = 0; w < 3; ++w) {
    const QString &h = o.time[w];
    if (Val(h.left(4)) <= hhmm && hhmm <= Val(h.right(4))) {
      m = o.mul[w];
      tiers(o.gumT[w], o.mulT[w]);
    }
  }
  return m;
}

Currency RawPoints(Currency base, int32_t rate, Currency round) {
  if (rate == 0 || base.IsZero()) return {};
  const Currency q = Raw(DivEven(base.raw(), rate));
  // The addend follows the sign of the base, so a return takes back what the same sale earned:
  // 12345 at rate 100 with 0.5 gives 123.95, cut to 123, and -12345 gives -123.
  return base > Currency() ? Fix(q + round) : Fix(q - round);
}

QString VisitUpdateSql(const VisitWrite &w) {
  return " Update CstCode Set CcdSss2=" + QString::number(w.value) +
         " Where CcdKey=" + w.key.ToPlainText() + " ";
}

// The counter is one number made of month, day and a two-digit count. On 15 March a stored 31502
// is padded to 031502, its 0315 matches, and the new value is 31503. With a count of 3 that visit
// still passes, and the next one, reading 3, is refused. Another day's value starts again at 1.
bool CountCstVisit(AccrualContext &c, int16_t count, bool onPointServer) {
  const QString key = QString::number(c.wrkMonth).rightJustified(2, '0').right(2) +
                      QString::number(c.wrkDay).rightJustified(2, '0').right(2);
  const int32_t stored = c.readVisit ? c.readVisit(onPointServer, gtCstCode.CcdKey) : 0;
  const QString s = ("000000" + QString::number(stored)).right(6);
  bool refused = false;
  int64_t n = 1;
  if (s.left(4) == key) {
    const int64_t e = Val(s.right(2));
    refused = e >= count;
    // Held at 99, so the count never needs a third digit and cannot spill into the date part.
    n = std::min<int64_t>(e + 1, 99);
  }
  // Set for a refused visit too: the counter goes on counting past the limit.
  c.visit.pending = true;
  c.visit.onPointServer = onPointServer;
  c.visit.key = gtCstCode.CcdKey;
  c.visit.value = int32_t(Val(key + QString::number(n).rightJustified(2, '0')));
  return refused;
}

// A grade outside 0 to 4, or one whose gradeSelt is not 1, leaves all three figures at 0 and v
// comes back unchanged.
Currency AddGradeJumsu(AccrualContext &c, Currency v) {
  const int16_t g = gtCstCode.CcdDegree;
  int16_t pct = 0, add = 0, cnt = 0;
  for (int k = 0; k < 5; ++k)
    if (c.gradeSelt[k] == 1 && g == k) {
      pct = c.gradeMulti[k];
      add = c.gradeAdd[k];
      cnt = c.gradeCnt[k];
    }
  Currency x;
  if (pct != 0) {
    // With 120 points and 50 percent the addition is 60. The addend again follows the sign, so a
    // return gives back the same bonus.
    const Currency q = Raw(DivEven(__int128(v.raw()) * pct, 100));
    if (v > Currency()) x = Fix(q + c.jumsuRound);
    else if (v < Currency()) x = Fix(q - c.jumsuRound);
    gtPanList.PclGum08 = x;
  }
  Currency y;
  if (add != 0) {
    // A return earns no fixed bonus and counts no visit, one whose base is nothing (all given
    // back by points) too.
    if (v >= Currency() && gtPanChit.PctHab >= Currency()) {
      y = Currency::Won(add);
      bool refused = false;
      // A cnt of 0 sets no daily limit. If neither branch below applies, the visit is not counted
      // and the fixed bonus is given.
      if (cnt > 0) {
        if (c.cstTsMode == 0 && c.onLine == 1) refused = CountCstVisit(c, cnt, false);
        else if (c.cstTsMode == 2) refused = CountCstVisit(c, cnt, true);
      }
      // Only the fixed bonus falls away; the percentage bonus stays.
      if (refused) y = {};
    }
    gtPanList.PclGum10 = y;
  }
  return v + x + y;
}

void CalcCstJumsu(AccrualContext &c, const AccrualOptions &o) {
  SetRound(c);
  CstCodeRec &cst = gtCstCode;
  PanListRec &l = gtPanList;
  const QString today = c.now.toString("yyyyMMdd");
  const Gate g = Gates(c, o);
  if (!g.noPoint) {
    const Currency b = gtPanChit.PctHab - c.jumsuGum;
    cst.CcdTzerdo += b;
    cst.CcdTcnt += Currency::Won(1);
    cst.CcdZerdo += b;
    cst.CcdCnt += Currency::Won(1);
    cst.CcdLpdate = today;
    Currency t;
    // With a rate of 0 the purchase totals and visit counts still move, but no points are added,
    // those of the goods included.
    if (g.rate != 0) {
      t = AddGradeJumsu(c, EventPoints(c, o, b, g.rate)) + c.gdsJumsu;
      cst.CcdTjumsu += t;
      cst.CcdJumsu += t;
    }
    l.PclGum01 = b;
    l.PclGum02 = t;
    l.PclGum03 = cst.CcdZerdo;
    l.PclGum04 = cst.CcdJumsu;
    if (!c.gdsJumsu.IsZero()) l.PclGum09 = c.gdsJumsu;
  } else {
    // Paying off a credit chit is not counted as another visit here.
    if (c.oisangPay == 0) {
      cst.CcdTcnt += Currency::Won(1);
      cst.CcdCnt += Currency::Won(1);
    }
    cst.CcdLpdate = today;
    l.PclGum03 = cst.CcdZerdo;
    l.PclGum04 = cst.CcdJumsu;
  }

  // The paid-off credit chit's figures give way to those of its payment.
  cst.CcdTzerdo -= c.oisangGum01;
  cst.CcdZerdo -= c.oisangGum01;
  cst.CcdTjumsu -= c.oisangGum02;
  cst.CcdJumsu -= c.oisangGum02;
  l.PclGum01 -= c.oisangGum01;
  l.PclGum02 -= c.oisangGum02;
  // These two hold the balances after the chit, so they are copied again after the steps that move
  // the customer record.
  l.PclGum03 = cst.CcdZerdo;
  l.PclGum04 = cst.CcdJumsu;

  // Customer money taken.
  if ((c.onLine == 1 || c.chitsCustMoney) && c.bnsMnySel != 0 && !c.bnsGum.IsZero() && !c.bnsJumsu.IsZero() &&
      !c.bnsMoney.IsZero()) {
    // The tests above keep bnsMoney from being a zero divisor. This step lowers the current
    // balances and leaves the running CcdT totals alone.
    const Currency money = c.custMoney;
    Currency at, pt;
    if (o.cstPanPrt != 0) {
      // Points are worked out first and the amount follows from them. Money 5000 at 100 points per
      // 1000 is 500 points; with rate1 100 and factor 1 that is an amount of 50000.
      pt = RoundEvenWhole(DivEven(__int128(money.raw()) * c.bnsJumsu.raw(), c.bnsMoney.raw()));
      at = Raw(DivEven(__int128(pt.raw()) * o.rate1, o.factor));
    } else {
      at = RoundEvenWhole(DivEven(__int128(money.raw()) * c.bnsGum.raw(), c.bnsMoney.raw()));
      // Without a first rate no points stand behind the money.
      if (o.rate1 != 0) pt = Raw(DivEven(at.raw(), o.rate1));
    }
    l.PclGum01 -= at;
    l.PclGum02 -= pt;
    cst.CcdZerdo -= at;
    cst.CcdJumsu -= pt;
    l.PclGum03 = cst.CcdZerdo;
    l.PclGum04 = cst.CcdJumsu;
    if (!c.gdsJumsu.IsZero()) l.PclGum09 = c.gdsJumsu;
  }

  // Change turned into points.
  if (c.coinPointAdd != 0 && !o.moneyPoint.IsZero()) {
    Currency v;
    // Change of 1250 books its last two digits, 50. With a negative due the last two digits of the
    // cash text are booked as a minus; a due of 0 books nothing.
    if (c.due > Currency())
      v = NzCur(NzCur(c.changeText).ToPlainText().right(2));
    else if (c.due < Currency())
      v = -NzCur(c.cashText.right(2));
    const Currency w = RoundEvenWhole((v * o.moneyPoint).raw());
    if (!v.IsZero()) {
      // The list and the customer record move by the same v and w, so the balances in PclGum03 and
      // PclGum04 stay in step. PclGum06 and PclGum07 hold the change part by itself.
      l.PclGum01 += v;
      l.PclGum02 += w;
      l.PclGum03 += v;
      l.PclGum04 += w;
      l.PclGum06 += v;
      l.PclGum07 += w;
      cst.CcdZerdo += v;
      cst.CcdJumsu += w;
      cst.CcdTzerdo += v;
      cst.CcdTjumsu += w;
    }
  }
}

void CalcNoCstJumsu(AccrualContext &c, const AccrualOptions &o) {
  SetRound(c);
  // Cleared before the gate, so a sale that earns nothing does not show an earlier figure.
  c.noCstJumsu = {};
  const Gate g = Gates(c, o);
  if (g.noPoint) return;
  const Currency b = gtPanChit.PctHab - c.jumsuGum;
  Currency t;
  // No grade bonus and no visit count here, as both belong to a member.
  if (g.rate != 0) t = EventPoints(c, o, b, g.rate) + c.gdsJumsu;
  c.noCstJumsu = t;
  CstCodeRec &cst = gtCstCode;
  cst.CcdTzerdo -= c.oisangGum01;
  cst.CcdZerdo -= c.oisangGum01;
  cst.CcdTjumsu -= c.oisangGum02;
  cst.CcdJumsu -= c.oisangGum02;
  gtPanList.PclGum01 -= c.oisangGum01;
  gtPanList.PclGum02 -= c.oisangGum02;
  gtPanList.PclGum03 = cst.CcdZerdo;
  gtPanList.PclGum04 = cst.CcdJumsu;
}

}  // namespace orv::checkout
