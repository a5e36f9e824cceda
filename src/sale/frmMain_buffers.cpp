// The chit records of the sale on screen: what goes to payment, to the held chits and to
// the delivery chits, filled from the grid and the total labels.
#include <QLabel>
#include <QLineEdit>
#include <limits>
#include <vector>

#include "chit/chit_numbers.h"
#include "chit/etc_chits.h"
#include "chit/field_list.h"
#include "chit/records.h"
#include "chit/saver_state.h"
#include "chit/screen_chit.h"
#include "core/globals.h"
#include "core/options.h"
#include "core/state.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/grid.h"
#include "sale/frmMain.h"
#include "chit/pos_event.h"
#include "sale/sale_calc.h"
#include "sale/sale_globals.h"

using namespace orv;

// Copies the sale screen into global chit records, so that whoever saves a chit works from those
// records and not from the grid or labels. The builders for payment, held and delivery chits run
// inside RunBuilder, which turns a thrown error into text in msChitBuildErr and a false result.
// Held and delivery chits share the FillEtc functions and differ just in the EtcBuild they pass.
// Their head has to be built first, because the goods and snapshot rows copy its chit number.
// SaveScreenChit fills a separate pair of records outside RunBuilder, so its errors reach the
// caller.
QString gsOneMoaGdsCode[151];
QString gsOneMoaGdsName[151];

namespace {

// The loop includes index kSaleLines, because grid rows count from 1 and are used directly as
// indexes. Both arrays must therefore keep at least kSaleLines + 1 elements.
void resetBufferGlobals() {
  for (int i = 0; i <= kSaleLines; ++i) {
    gsOneMoaGdsCode[i].clear();
    gsOneMoaGdsName[i].clear();
  }
}
// The bool exists so that the registration runs while the program's static objects are
// initialised; its value is not read here.
const bool kFrmMainBuffersReset = orv::state::RegisterReset(&resetBufferGlobals);

// A builder's step that ran out of range is as much a failure as a database error.
struct BuildError {
  // Sent to SaveErrText together with the description; this file uses 6 for overflow.
  long number;
  QString description;
};

// Throws BuildError rather than cutting off high bits, so call it only under RunBuilder. For
// int16_t, 32767 passes and 32768 throws. The range test is done on the 64-bit value, before the
// cast could change it.
template <class Int>
Int narrow(Currency v, const char *what) {
  const int64_t n = v.RoundToInt();
  if (n < std::numeric_limits<Int>::min() || n > std::numeric_limits<Int>::max())
    throw BuildError{6, QStringLiteral("overflow: ") + QString::fromLatin1(what)};
  return Int(n);
}

// Currency::Add gives back an empty result when the sum does not fit; here that stops the whole
// builder instead of leaving a wrong total in a record.
Currency add(Currency a, Currency b) {
  const auto r = Currency::Add(a, b);
  if (!r) throw BuildError{6, QStringLiteral("overflow")};
  return *r;
}

// This is the clock's day, which may differ from the working day that WorkDateText and giWrkYear,
// giWrkMonth and giWrkDay supply.
QString nowDate() { return clock::Now().toString(QStringLiteral("yyyyMMdd")); }
QString nowTime() { return clock::Now().toString(QStringLiteral("HHmmss")); }

// A ";" inside a cell would split its snapshot piece in two and move every later piece.
QString snapshotPiece(const QString &cell) {
  QString t = NzStr(cell);
  t.replace(QLatin1Char(';'), QLatin1Char(','));
  return t;
}

}  // namespace

// Runs one builder; any error becomes msChitBuildErr and false.
template <class Fn>
static bool RunBuilder(QString &err, const char *name, Fn fn) {
  // Cleared first, so that after a success no text of an earlier failure is left. After a false
  // result the record may be half filled, since nothing is rolled back.
  err.clear();
  try {
    fn();
    return true;
  } catch (const db::DbError &e) {
    err = chit::SaveErrText(QString::fromLatin1(name), e);
  } catch (const BuildError &e) {
    // BuildError does not derive from std::exception, so without this handler it would pass the
    // one below and leave the builder.
    err = chit::SaveErrText(QString::fromLatin1(name), e.number, e.description);
  } catch (const std::exception &e) {
    err = chit::SaveErrText(QString::fromLatin1(name), 0, QString::fromLocal8Bit(e.what()));
  }
  return false;
}

// Takes the size of the rate as a percentage of the amount and rounds halves upward; the sign of
// the rate is dropped. Rate -5 on 1250 gives 62.5, plus 0.5 is 63. A product, sum or result that
// does not fit gives 0 points and no error, unlike the other sums in these builders.
int32_t frmMain::CalcRatePoints(int32_t rate, Currency amount) {
  // Widened before the minus, because the lowest int32_t has no positive counterpart in 32 bits.
  const int64_t r = rate < 0 ? -int64_t(rate) : int64_t(rate);
  // Abs(rate) / 100 is exact in four decimals.
  const auto product = Currency::Mul(amount, Currency::FromRaw(r * 100));
  if (!product) return 0;
  const auto half = Currency::Add(*product, Currency::FromRaw(Currency::kScale / 2));
  if (!half) return 0;
  int64_t whole = half->raw() / Currency::kScale;
  // C++ division cuts toward zero, so a negative remainder needs one step further down. Rate 5 on
  // -1240 gives -62, plus 0.5 is -61.5; the division yields -61 and this makes it -62.
  if (half->raw() % Currency::kScale < 0) --whole;  // Int goes down, also below zero
  if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
    return 0;
  return int32_t(whole);
}

bool frmMain::MakePanChitHead() {
  return RunBuilder(msChitBuildErr, "MakePanChitHead", [this] {
    PanChitRec &h = gtPanChit;
    const Currency kong = ValCur(lblKongSum->text());
    const Currency buga = ValCur(lblBugaSum->text());
    h.PctYear = giWrkYear;
    h.PctMon = giWrkMonth;
    h.PctDay = giWrkDay;
    h.PctDate = chit::WorkDateText();
    // No number is drawn at this point, in contrast to FillEtcHead, which takes one while it fills
    // the head.
    h.PctChtNo = 0;
    h.PctPosNo = narrow<int16_t>(NzCur(txtPosNo->text()), "PctPosNo");
    h.PctPsnKey = gcLogPsnKey;
    h.PctTrsKey = gcTcdKey;
    h.PctHab = ValCur(lblHabGum->text());
    h.PctTax = add(kong, buga);
    h.PctGum = kong;
    h.PctBuga = buga;
    h.PctNtx = ValCur(lblNtxSum->text());
    h.PctDc = ValCur(lblDCSum->text());
    // The record is global and outlives a sale, so payment amounts and card details are emptied
    // here; otherwise those of an earlier chit would remain.
    h.PctRGum = h.PctCGum = h.PctMoney = h.PctCard = h.PctOisang = h.PctCSobi = {};
    h.PctCDKey = 0;
    h.PctCDComNo.clear();
    h.PctCDComName.clear();
    h.PctCardNo.clear();
    h.PctCardDate.clear();
    h.PctCDGubun.clear();
    h.PctGaMyNo.clear();
    h.PctCmitNo.clear();
    h.PctCmitDate.clear();
    h.PctCstKey = gtCstCode.CcdKey;
    h.PctGaSel = narrow<int16_t>(NzCur(glGaSel), "PctGaSel");
    h.PctHalSel = narrow<int16_t>(NzCur(glHalSel), "PctHalSel");
    h.PctWrtdate = nowDate();
    h.PctWrttime = nowTime();
    h.PctChk = 0;
    h.PctJunsong = giOnLine == 1 ? 1 : 0;
    h.PctSss1 = h.PctSss2 = h.PctSss3 = h.PctSss5 = 0;
    h.PctSss4 = {};
  });
}

bool frmMain::MakePanGodsLines() {
  return RunBuilder(msChitBuildErr, "MakePanGodsLines", [this] {
    // Both totals are built up line by line below. Starting from zero lets the builder run again
    // for the same sale without counting points twice.
    gcJumsuGum = {};
    gcGdsJumsu = {};
    Grid *g = vaSpread1;
    const QString date = chit::WorkDateText();
    // The goods record leaves its own point value out unless the shop uses it; the lines
    // follow the same option, so the screen and the points agree.
    const bool ownPoints = GetRegInt(QStringLiteral("PosGdsBnsPoint")) == 1;
    // Prepared once and bound again for each goods row.
    db::Statement look = goDbMain.Prepare(QStringLiteral(
        "Select GcdDanga, GcdMech, GcdDanga2, GcdMech2, GcdSss5 From GdsCode Where GcdKey=?"));
    for (int32_t r = 1; r <= kSaleLines; ++r) {
      auto cell = [g, r](int c) { return NzCur(g->CellValue(r, c)); };
      const Currency key = cell(ColGdsKey);
      // A row without goods is passed over before anything is written, so gtPanGods[r] and the
      // code and name entries keep what they held.
      if (key.IsZero()) continue;
      PanGodsLine &l = gtPanGods[r];
      const Currency q = cell(ColQty), u = cell(ColPrice), a = cell(ColAmt);
      l.PcgYear = giWrkYear;
      l.PcgMon = giWrkMonth;
      l.PcgDay = giWrkDay;
      l.PcgDate = date;
      l.PcgChtNo = 0;
      l.PcgSeqNo = r;
      l.PcgGdsKey = key;
      l.PcgSu = q;
      l.PcgMoneySu = l.PcgCardSu = {};
      l.PcgDanga = u;
      l.PcgGum = a;
      l.PcgMoneyGum = l.PcgCardGum = {};
      // The discount is worked out from the list amount, not read from ColDc as for the other
      // chits. Quantity 3 at 1000 with an amount of 2700 gives 300.
      const auto list = Currency::Mul(q, u);
      if (!list) throw BuildError{6, QStringLiteral("overflow")};
      const auto dc = Currency::Sub(*list, a);
      if (!dc) throw BuildError{6, QStringLiteral("overflow")};
      l.PcgDc = *dc;
      l.PcgTax = cell(ColTaxFree);
      const bool pointEx = !cell(ColPointEx).IsZero();
      // Adds the amount of a marked line whatever its point value is; the test on pointEx further
      // down keeps the same line from being added a second time.
      if (pointEx) gcJumsuGum = add(gcJumsuGum, a);

      look.Bind(0, QVariant(qlonglong(key.RoundToInt())));
      const db::Recordset rs = look.Query();
      if (rs.RecordCount() > 0) {
        l.PcgGDanga = NzCur(rs.Field(QStringLiteral("GcdDanga")));
        l.PcgGDanga2 = NzCur(rs.Field(QStringLiteral("GcdDanga2")));
        l.PcgGMech = NzCur(rs.Field(QStringLiteral("GcdMech")));
        l.PcgGMech2 = NzCur(rs.Field(QStringLiteral("GcdMech2")));
        l.PcgSss5 = ownPoints ? narrow<int16_t>(NzCur(rs.Field(QStringLiteral("GcdSss5"))), "GcdSss5")
                              : int16_t(0);
      } else {
        // Goods not found in GdsCode do not stop the chit. Their prices and point value are set to
        // zero so that values from an earlier chit do not stay in this slot.
        l.PcgGDanga = l.PcgGDanga2 = l.PcgGMech = l.PcgGMech2 = {};
        l.PcgSss5 = 0;
      }
      l.PcgChk = 0;
      l.PcgJunsong = giOnLine == 1 ? 1 : 0;
      l.PcgSss1 = g->CellValue(r, ColKind).trimmed().endsWith(QLatin1Char('O')) ? 1 : 0;
      l.PcgSss2 = 0;
      l.PcgSss3 = l.PcgSss4 = 0;
      // The save weighs a recalled row against the line it gives back (-1 marks a minus line).
      l.soldLine = SoldLineOfGridRow(g, r);

      // The sign selects the rule. A positive value is points per unit: 10 with quantity 3 adds
      // 30. A negative value is a percentage of the line amount: -5 on 1250 adds 63. Zero adds no
      // points and leaves the amount out of gcJumsuGum unless the line is marked.
      const int32_t v = l.PcgSss5;
      if (v != 0) {
        if (v > 0) {
          const auto pts = Currency::Mul(q, Currency::Won(v));
          if (!pts) throw BuildError{6, QStringLiteral("overflow")};
          gcGdsJumsu = add(gcGdsJumsu, *pts);
        } else {
          gcGdsJumsu = add(gcGdsJumsu, Currency::Won(CalcRatePoints(v, a)));
        }
        if (!pointEx) gcJumsuGum = add(gcJumsuGum, a);
      }
      gsOneMoaGdsCode[r] = g->CellValue(r, ColCode);
      gsOneMoaGdsName[r] = g->CellValue(r, ColName);
    }
  });
}

bool frmMain::MakePanListRow() {
  return RunBuilder(msChitBuildErr, "MakePanListRow", [this] {
    PanListRec &l = gtPanList;
    // Checked before the record is reset, so a terminal number out of range leaves gtPanList as it
    // was.
    const int16_t posNo = narrow<int16_t>(NzCur(txtPosNo->text()), "PclPosNo");
    l = PanListRec{};
    l.PclYear = giWrkYear;
    l.PclMon = giWrkMonth;
    l.PclDay = giWrkDay;
    l.PclDate = chit::WorkDateText();
    l.PclPosNo = posNo;
    l.PclPsnKey = gcLogPsnKey;
  });
}

// ---------------------------------------------------------------- held and delivery chits

namespace {

// Bundles what differs between a held and a delivery chit. The members are references to the
// global records, so filling through an EtcBuild changes those globals, and copying one copies no
// chit.
struct EtcBuild {
  EtcChitRec &head;
  EtcGodsRec &gods;
  EtcGodsSpeedRec &speed;
  int16_t logKind;
  int32_t (*next)(const QString &date);
};

EtcBuild held() {
  // NextWatChtNo takes a second argument, so a lambda without captures adapts it to the plain
  // function pointer in EtcBuild.
  return {gtWatChit, gtWatGods, gtWatGodsSpeed, 4,
          [](const QString &d) { return NextWatChtNo(d, 0); }};
}
EtcBuild delivery() { return {gtBdlChit, gtBdlGods, gtBdlGodsSpeed, 301, &NextBdlChtNo}; }

}  // namespace

static void FillEtcHead(frmMain &m, const EtcBuild &b) {
  const QString date = chit::WorkDateText();
  EtcChitRec &h = b.head;
  // A recalled chit held or delivered again keeps its number.
  const int32_t no = h.ChtNo != 0 ? h.ChtNo : b.next(date);
  const Currency kong = ValCur(m.lblKongSum->text());
  const Currency buga = ValCur(m.lblBugaSum->text());
  h.Year = giWrkYear;
  h.Mon = giWrkMonth;
  h.Day = giWrkDay;
  h.Date = date;
  h.ChtNo = no;
  h.PosNo = narrow<int16_t>(NzCur(m.txtPosNo->text()), "PosNo");
  h.TrsKey = gcTcdKey;
  h.PsnKey = gcLogPsnKey;
  h.Hab = ValCur(m.lblHabGum->text());
  h.Tax = buga;
  h.Gum = kong;
  h.Buga = add(buga, kong);
  h.Ntx = ValCur(m.lblNtxSum->text());
  h.GaSel = NzCur(glGaSel);
  h.HalSel = NzCur(glHalSel);
  h.CstKey = gtCstCode.CcdKey;
  h.WrtDate = nowDate();
  h.WrtTime = nowTime();
  h.Commit = 0;
  h.Sss1 = h.Sss2 = h.Sss3 = h.Sss4 = h.Sss5 = 0;
}

// Writes all rows up to kSaleLines, empty ones with a zero goods key, so no line of a longer
// earlier chit survives. Rows with goods also go into one event text, such as
// "1,501,2,1000,2000;2,502,1,500,500" for row, goods key, quantity, price and amount.
static void FillEtcGods(frmMain &m, const EtcBuild &b) {
  gsPosLogText.clear();
  Grid *g = m.vaSpread1;
  const QString date = chit::WorkDateText();
  EtcGodsRec &l = b.gods;
  for (int32_t r = 1; r <= kSaleLines; ++r) {
    auto cell = [g, r](int c) { return NzCur(g->CellValue(r, c)); };
    l.Year[r] = giWrkYear;
    l.Mon[r] = giWrkMonth;
    l.Day[r] = giWrkDay;
    l.Date[r] = date;
    l.ChtNo[r] = b.head.ChtNo;
    l.SeqNo[r] = int16_t(r);
    l.GdsKey[r] = cell(ColGdsKey);
    l.Su[r] = cell(ColQty);
    l.Danga[r] = cell(ColPrice);
    l.Gum[r] = cell(ColAmt);
    l.Dc[r] = cell(ColDc);
    l.Tax[r] = cell(ColTaxFree);
    l.Commit[r] = 0;
    l.Sss1[r] = l.Sss2[r] = l.Sss3[r] = l.Sss4[r] = l.Sss5[r] = 0;
    if (!l.GdsKey[r].IsZero())
      gsPosLogText += QString::number(r) + "," + l.GdsKey[r].ToPlainText() + "," +
                      l.Su[r].ToPlainText() + "," + l.Danga[r].ToPlainText() + "," +
                      l.Gum[r].ToPlainText() + ";";
  }
  if (!gsPosLogText.isEmpty()) {
    // Drops the ";" after the last line. A chit without goods logs no event. The event is written
    // after the arrays are filled, so a database error thrown here makes the builder return false
    // with the rows already in place, and every successful run with goods logs again.
    gsPosLogText.chop(1);
    LogPosEvent(1, b.logKind, gsPosLogText, {}, {});
  }
}

// Keeps the grid row as one string, with a ";" after each column, so a piece's position is its
// column number. Two cells "A" and "x;y" become "A;x,y;". A row without goods gets an empty text,
// which also overwrites an older snapshot.
static void FillEtcSpeed(frmMain &m, const EtcBuild &b) {
  Grid *g = m.vaSpread1;
  const QString date = chit::WorkDateText();
  // The number of pieces follows the grid's present width, so adding or moving columns changes the
  // layout of newly built snapshots.
  const int cols = g->MaxCols();
  EtcGodsSpeedRec &s = b.speed;
  for (int32_t j = 1; j <= kSaleLines; ++j) {
    QString text;
    if (!NzCur(g->CellValue(j, ColGdsKey)).IsZero())
      for (int c = 1; c <= cols; ++c) text += snapshotPiece(g->CellValue(j, c)) + ";";
    s.Year[j] = giWrkYear;
    s.Mon[j] = giWrkMonth;
    s.Day[j] = giWrkDay;
    s.Date[j] = date;
    s.ChtNo[j] = b.head.ChtNo;
    s.SeqNo[j] = int16_t(j);
    s.Text[j] = text;
    s.Commit[j] = 0;
    s.Sss1[j] = s.Sss2[j] = s.Sss3[j] = s.Sss4[j] = s.Sss5[j] = 0;
  }
}

bool frmMain::MakeWatChitHead() {
  return RunBuilder(msChitBuildErr, "MakeWatChitHead", [this] { FillEtcHead(*this, held()); });
}
// Needs the number that MakeWatChitHead left in gtWatChit; run before it, the rows would carry the
// previous number or 0.
bool frmMain::MakeWatGodsLines() {
  return RunBuilder(msChitBuildErr, "MakeWatGodsLines", [this] { FillEtcGods(*this, held()); });
}
bool frmMain::MakeWatGodsSpeedLines() {
  return RunBuilder(msChitBuildErr, "MakeWatGodsSpeedLines",
                    [this] { FillEtcSpeed(*this, held()); });
}
bool frmMain::MakeBdlChitHead() {
  return RunBuilder(msChitBuildErr, "MakeBdlChitHead",
                    [this] { FillEtcHead(*this, delivery()); });
}
// Same dependence on the head as for held chits, here on gtBdlChit, and the event goes out under
// kind 301 instead of 4.
bool frmMain::MakeBdlGodsLines() {
  return RunBuilder(msChitBuildErr, "MakeBdlGodsLines",
                    [this] { FillEtcGods(*this, delivery()); });
}
bool frmMain::MakeBdlGodsSpeedLines() {
  return RunBuilder(msChitBuildErr, "MakeBdlGodsSpeedLines",
                    [this] { FillEtcSpeed(*this, delivery()); });
}

// Collects the goods rows and leaves the counting to sale::CalcLinkedGdsQty, with gtGdsCode as the
// goods asked about. It goes through all grid rows, not just kSaleLines, and changes neither grid
// nor records.
Currency frmMain::CalcLinkedGdsQty() const {
  std::vector<sale::FreeQtyLine> lines;
  const Grid *g = vaSpread1;
  for (int32_t r = 1; r <= g->MaxRows(); ++r) {
    const Currency key = NzCur(g->CellValue(r, ColGdsKey));
    if (key.IsZero()) continue;
    lines.push_back({key, NzCur(g->CellValue(r, ColQty)), NzCur(g->CellValue(r, ColCmsNo)),
                     int16_t(NzCur(g->CellValue(r, ColCmsGbn)).RoundToInt())});
  }
  return sale::CalcLinkedGdsQty(gtGdsCode, chit::WorkDateText(), lines);
}

// ---------------------------------------------------------------- screen chits

void frmMain::MakePanChitPHead(const QString &date, const QString &number, int16_t year,
                               int16_t month, int16_t day) {
  // A record apart from gtPanChit, so storing the screen does not disturb a payment. Fields not
  // set here, such as the card details, rely on the clearing done in SaveScreenChit.
  PanChitRec &h = gtPanChitP;
  h.PctYear = year;
  h.PctMon = month;
  h.PctDay = day;
  h.PctDate = date;
  h.PctChtNo = chit::NarrowWhole<int32_t>(NzCur(number), "PctChtNo");
  h.PctPosNo = chit::NarrowWhole<int16_t>(NzCur(txtPosNo->text()), "PctPosNo");
  h.PctTrsKey = gcTcdKey;
  h.PctPsnKey = gcLogPsnKey;
  h.PctHab = ValCur(lblHabGum->text());
  h.PctTax = ValCur(lblBugaSum->text());
  h.PctGum = ValCur(lblKongSum->text());
  h.PctBuga = CurAdd(h.PctTax, h.PctGum, 1);
  h.PctNtx = ValCur(lblNtxSum->text());
  h.PctCstKey = gtCstCode.CcdKey;
  h.PctWrtdate = nowDate();
  h.PctWrttime = nowTime();
}

void frmMain::MakePanGodsPLines(const QString &date, const QString &number, int16_t year,
                                int16_t month, int16_t day) {
  const int32_t no = chit::NarrowWhole<int32_t>(NzCur(number), "PcgChtNo");
  Grid *g = vaSpread1;
  // Rows without goods are written too, with the date and number but a zero goods key, unlike
  // MakePanGodsLines, which skips them.
  for (int32_t r = 1; r <= kSaleLines; ++r) {
    auto cell = [g, r](int c) { return NzCur(g->CellValue(r, c)); };
    PanGodsLine &l = gtPanGodsP[r];
    l.PcgYear = year;
    l.PcgMon = month;
    l.PcgDay = day;
    l.PcgDate = date;
    l.PcgChtNo = no;
    l.PcgSeqNo = r;
    l.PcgGdsKey = cell(ColGdsKey);
    l.PcgSu = cell(ColQty);
    l.PcgDanga = cell(ColPrice);
    l.PcgGum = cell(ColAmt);
    l.PcgDc = cell(ColDc);
    l.PcgTax = cell(ColTaxFree);
  }
}

// Expects the date as eight digits without separators, year first, and cuts it at positions 0, 4
// and 6.
void frmMain::SaveScreenChit(const QString &date, const QString &number) {
  const auto part = [&](int from, int n) {
    return chit::NarrowWhole<int16_t>(NzCur(date.mid(from, n)), "date");
  };
  const int16_t year = part(0, 4), month = part(4, 2), day = part(6, 2);
  // The order matters: clearing comes first because the two fill steps set only some of the
  // fields, and writing comes last because WriteScreenChit is given no arguments and depends on
  // the filled globals.
  ClearPanChitPRecord();
  ClearPanGodsPRecords();
  MakePanChitPHead(date, number, year, month, day);
  MakePanGodsPLines(date, number, year, month, day);
  chit::WriteScreenChit();
}
