/*
 * Checks the closing reports from their SQL text up to the bytes sent to the printer. The
 * statement builders are checked for their month joins, ReadClosingReport is run over planted
 * chits, and the Print functions send their jobs to a capture sink. ClosingUnlisted_ and
 * ClosingReport_ derive from ClosingSections_, whose SetUp plants the chits and saved closings
 * they share. A saved closing is picked through the TemDate and TemChtNo settings, which must be
 * stored first, and a work date's context has to be probed before a report is read with it.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "closing/closing_reports.h"
#include "closing/closing_sections.h"
#include "closing_fixture.h"
#include "core/money_ops.h"
#include "core/values.h"
#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "platform/printer_port.h"
#include "platform/settings_store.h"
#include "print/basPrinter.h"
#include "test_money.h"

using namespace orv::closing;
using closingtest::ClosingFixture;
using orv::Currency;
using namespace orv::money;

namespace {
const Dialect kSqlite(orv::db::Engine::SQLite);

TEST(ClosingSectionSql, MonthsJoinedInOrderAndNoStatementWithoutAMonth) {
  struct Case {
    int prev, cur, next;
    const char *months;  // the suffixes in the order they appear
  } cases[] = {{0, 1, 0, "2501"}, {0, 1, 1, "2501 2502"}, {1, 1, 1, "2412 2501 2502"},
               {1, 0, 1, "2412 2502"}, {0, 0, 0, ""}};
  // The flags tell which month tables exist around January 2025: 2412, 2501 and 2502. Two of them
  // give two SELECTs and one UNION ALL; none gives an empty statement, so there is nothing to run
  // against a missing table.
  for (const Case &c : cases) {
    ClosingContext ctx = MakeClosingContext(2025, 1, 15);
    ctx.miHasPrev = int16_t(c.prev);
    ctx.miHasCur = int16_t(c.cur);
    ctx.miHasNext = int16_t(c.next);
    const SectionSql s = SqlSaleByTrs(kSqlite, ctx, W(7));
    const QStringList months = QString(c.months).split(' ', Qt::SkipEmptyParts);
    if (months.isEmpty()) {
      EXPECT_TRUE(s.IsEmpty());
      EXPECT_TRUE(SqlTemCardByCom(kSqlite, ctx, W(7), {"20250115", 1}).IsEmpty());
      continue;
    }
    EXPECT_EQ(s.text.count(" UNION ALL "), months.size() - 1) << c.months;
    qsizetype at = 0;
    for (const QString &m : months) {
      const qsizetype found = s.text.indexOf("PanGodsT" + m, at);
      // Each search starts at the previous hit, so a month out of order is not found. at - 1
      // accepts a hit right at the start position and still rejects indexOf's −1, even while at is
      // 0.
      EXPECT_GT(found, at - 1) << m.toStdString() << " in order in " << c.months;
      at = found;
    }
    EXPECT_EQ(s.args.size(), months.size()) << "the cashier key once per month";
    // None of the month suffixes contains a 7, so finding one would mean that the key was written
    // into the text.
    EXPECT_FALSE(s.text.contains("7")) << "values are bound";
    const SectionSql tem = SqlTemSaleByTrs(kSqlite, ctx, W(7), {"20250115", 3});
    // Four values are bound for each month, so all three months together give 12.
    EXPECT_EQ(tem.args.size(), 4 * months.size());
    EXPECT_FALSE(tem.text.contains("PctSss3")) << "a saved closing counts closed chits";
  }
}

class ClosingSections_ : public ClosingFixture {
 protected:
  void SetUp() override {
    ClosingFixture::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, and the inserts
    // below need the database it prepares.
    if (IsSkipped() || HasFatalFailure()) return;
    ini_ = orvtest::MakeTempDir();
    orv::settings_store::SetFilePath(ini_->path() + "/OrvZerdo.ini");
    for (int n = 1; n <= 7; ++n) orv::settings_store::SaveSetting(QString("PosSalePrn%1").arg(n), "1");
    // Under 4 the card section names code 0001 비씨 and so merges the two spellings planted below.
    giSetVan = 4;
    Exec("Insert Into TrsCode (TcdKey,TcdNo,TcdName) Values(500,50,'가나상사')");
    Exec("Insert Into TrsCode (TcdKey,TcdNo,TcdName) Values(600,60,'다라''s 유통')");
    Exec("Insert Into ExtCode (EcdKey,EcdIO,EcdNo,EcdName) Values(10,101,1,'식품')");
    Exec("Insert Into ExtCode (EcdKey,EcdIO,EcdNo,EcdName) Values(11,101,2,'유제품')");
    Exec("Insert Into ExtCode (EcdKey,EcdIO,EcdNo,EcdName) Values(20,102,5,'과일')");
    GoodsOf(1, "바나나", 0, 500, 10, 20);
    // The 9 in GcdSel1 makes this goods a coupon, which sends its returned lines to the coupon
    // section and keeps them out of the returns.
    GoodsOf(2, "쿠폰A", 9, 500, 10, 20);
    GoodsOf(3, "우유", 0, 777, 11, 0);  // its supplier has no TrsCode
    Exec("Update GdsCode Set GcdSel1=Null Where GcdKey=3");  // no coupon mark: ordinary goods
    // December: a partner's credit and a BC card chit.
    Chit("20241230", 1, 15, {"PctTrsKey=500", "PctOiSang=3000", "PctCard=5000",
                             "PctCdComNo='0001'", "PctCdComName='비씨카드'"});
    // After the date and chit number come the line number, goods key, quantity and amount.
    Line("20241230", 1, 1, 1, "2", "10000");
    Line("20241230", 1, 2, 99, "1", "500");  // goods missing from GdsCode
    // January: the same partner again, the same card code under another name, a returned
    // coupon line, a coupon sold, a return.
    Chit("20250115", 1, 15, {"PctTrsKey=500", "PctOiSang=2000", "PctCard=7000",
                             "PctCdComNo='0001'", "PctCdComName='BC카드'"});
    Line("20250115", 1, 1, 1, "1", "4000");
    Line("20250115", 1, 2, 2, "-1", "-1000");
    Line("20250115", 1, 3, 2, "1", "1000");
    Line("20250115", 1, 4, 3, "-2", "-3000");
    // Partner 999 has no TrsCode row and the chit has no card code, so its credit is listed
    // without a name and its card amount under 0000.
    Chit("20250115", 2, 15, {"PctTrsKey=999", "PctOiSang=1500", "PctCard=2000"});
    // PctSss2=9 makes this chit a collection: its 6,000 appears among the collections and adds
    // nothing to partner 600's credit.
    Chit("20250115", 3, 15, {"PctSss2=9", "PctTrsKey=600", "PctRGum=6000"});
    Chit("20250115", 4, 15, {"PctTrsKey=600", "PctOiSang=800"}, 1);  // closed
    Line("20250115", 4, 1, 1, "1", "900");
    Chit("20250115", 5, 16, {"PctTrsKey=500", "PctOiSang=4444"});  // another cashier
    Line("20250115", 5, 1, 1, "1", "7777");
    // Saved closings of the 16th: cashier 15's lists chits 1 and the closed 4; cashier
    // 16's lists chit 5 under the same date and number.
    Detail(15, 1, "20250115", 1);
    Detail(15, 2, "20250115", 4);
    Detail(16, 1, "20250115", 5);
  }
  void TearDown() override {
    // The path is cleared while the directory still exists; ini_ removes it later, when the
    // fixture object is destroyed.
    orv::settings_store::SetFilePath({});
    ClosingFixture::TearDown();
  }
  std::unique_ptr<QTemporaryDir> ini_;
  static void Exec(const QString &sql) { goDbPos.Execute(sql); }
  static void GoodsOf(int key, const QString &name, int sel1, int meip, int bmn1, int bmn2) {
    Exec(QString("Insert Into GdsCode (GcdKey,GcdNo,GcdName,GcdSel1,GcdMeipKey,GcdBmn1Key,"
                 "GcdBmn2Key) Values(%1,%2,'%3',%4,%5,%6,%7)")
             .arg(key).arg(key + 1000).arg(name).arg(sel1).arg(meip).arg(bmn1).arg(bmn2));
  }
  // Closing date and number are fixed, so the closings of cashiers 15 and 16 differ by TmdPsnKey
  // alone.
  static void Detail(int psn, int seq, const QString &date, int no) {
    Exec(QString("Insert Into TemDetail (TmdDate,TmdChtNo,TmdPsnKey,TmdSeq,TmdPctDate,"
                 "TmdPctChtNo) Values('20250116',1,%1,%2,'%3',%4)")
             .arg(psn).arg(seq).arg(date).arg(no));
  }
  // Flattens the sections of one kind into code|name|quantity|count|amount, in report order, so an
  // expectation pins the order as well as the values. A missing section and one without rows both
  // give an empty string.
  static QString Rows(const ReportInput &in, SectionKind kind) {
    QStringList out;
    for (const ReportSection &s : in.sections) {
      if (s.kind != kind) continue;
      for (const SectionRow &r : s.rows)
        out << QString("%1|%2|%3|%4|%5").arg(r.code, r.name, r.su.ToPlainText(),
                                             r.count.ToPlainText(), r.amount.ToPlainText());
    }
    return out.join(" ; ");
  }
};

TEST_P(ClosingSections_, OpenChitsOfTheCashier) {
  ClosingContext ctx = WorkDateContext();
  ProbeClosingContext(ctx);
  const ReportInput in = ReadClosingReport(ReportKind::Standard, {}, ctx);
  // Coupons count in the goods sums: 가나상사 has 10,000 + 4,000 − 1,000 + 1,000 = 14,000, and the row
  // without a name 500 − 3,000 = −2,500. No goods has a level 3 department, so Bmn3 puts
  // everything in one row, 11,500. Code 0001 adds up to 5,000 + 7,000 in the card section, while
  // the detail section keeps the chits' two names apart. Credit joins both months, 3,000 + 2,000.
  struct Case {
    SectionKind kind;
    const char *rows;
  } cases[] = {
      // A goods without a supplier or department row (우유, 쿠폰A in level 3) and one
      // missing from GdsCode (offline, unknown) count under none, first.
      {SectionKind::Supplier, "||0|0|-2500 ; |가나상사|0|0|14000"},
      {SectionKind::Bmn1, "||0|0|500 ; |식품|0|0|14000 ; |유제품|0|0|-3000"},
      {SectionKind::Bmn2, "||0|0|-2500 ; |과일|0|0|14000"},
      {SectionKind::Bmn3, "||0|0|11500"},
      {SectionKind::Returns, "|우유|-2|0|-3000"},
      {SectionKind::Coupon, "|쿠폰A|-1|0|-1000"},
      {SectionKind::Card, "0000||0|1|2000 ; 0001|비씨|0|2|12000"},
      {SectionKind::CardDetail, "0000||0|1|2000 ; 0001|BC카드|0|1|7000 ; 0001|비씨카드|0|1|5000"},
      {SectionKind::Credit, "|가나상사|0|0|5000 ; ||0|0|1500"},
      {SectionKind::Collections, "|다라's 유통|0|0|6000"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Rows(in, c.kind), QString::fromUtf8(c.rows)) << int(c.kind);
}

// A coupon sold at a minus price that comes back plus (−1 × +300, its sale closed before) is counted
// among the coupons beside the coupon line returned, in the open chits and a saved closing's alike.
TEST_P(ClosingSections_, ACouponThatCameBackPlusIsCounted) {
  Line("20250115", 1, 5, 2, "-1", "300");
  ClosingContext ctx = WorkDateContext();
  ProbeClosingContext(ctx);
  // The line returned in SetUp and this one make −2, and −1,000 + 300 = −700. The coupon sold, +1
  // at 1,000, stays out, and the returns do not change.
  EXPECT_EQ(Rows(ReadClosingReport(ReportKind::Standard, {}, ctx), SectionKind::Coupon), "|쿠폰A|-2|0|-700");
  EXPECT_EQ(Rows(ReadClosingReport(ReportKind::Standard, {}, ctx), SectionKind::Returns), "|우유|-2|0|-3000");
  orv::settings_store::SaveSetting("TemDate", "20250116");
  orv::settings_store::SaveSetting("TemChtNo", "1");
  // The saved closing lists chit 1, which holds these coupon lines, so it comes to the same
  // result.
  EXPECT_EQ(Rows(ReadClosingReport(ReportKind::TemStandard, {}, ctx), SectionKind::Coupon), "|쿠폰A|-2|0|-700");
}

TEST_P(ClosingSections_, SavedClosingCountsItsChitsClosedOrNotAndOnlyTheCashiers) {
  orv::settings_store::SaveSetting("TemDate", "20250116");
  orv::settings_store::SaveSetting("TemChtNo", "1");
  ClosingContext ctx = WorkDateContext();
  ProbeClosingContext(ctx);
  const ReportInput in = ReadClosingReport(ReportKind::TemStandard, {}, ctx);
  // From chits 1 and 4 of January: 4,000 − 1,000 + 1,000 + 900 = 4,900, the closed chit's 900
  // included. December's chit is not in the list. Taking in cashier 16's row of the same date and
  // number would add chit 5's 7,777.
  EXPECT_EQ(Rows(in, SectionKind::Supplier), "||0|0|-3000 ; |가나상사|0|0|4900");
  EXPECT_EQ(Rows(in, SectionKind::Credit), "|가나상사|0|0|2000 ; |다라's 유통|0|0|800");
  EXPECT_EQ(Rows(in, SectionKind::Card), "0001|비씨|0|1|7000");
  EXPECT_EQ(Rows(in, SectionKind::Collections), "");

  // Outside the window of the work date: nothing.
  ClosingContext later = MakeClosingContext(2025, 4, 1);
  // April's window runs from March to May, so the January chits that the saved closing lists are
  // out of reach.
  ProbeClosingContext(later);
  EXPECT_TRUE(ReadClosingReport(ReportKind::TemStandard, {}, later).sections.empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ClosingSections_, ::testing::ValuesIn(closingtest::kOffline),
                         closingtest::SetupName);

// Goods the POS copy's GdsCode lacks (registered on the main database since the code copy):
// every goods section adds up to what its total counts. Online they are filed as the main
// database files them; offline, or unknown there, under no supplier or department, and
// among the returns under their key.
class ClosingUnlisted_ : public ClosingSections_ {
 protected:
  static Currency Sum(const ReportInput &in, SectionKind kind) {
    Currency total;
    for (const ReportSection &s : in.sections)
      if (s.kind == kind)
        for (const SectionRow &r : s.rows) total += r.amount;
    return total;
  }
};

TEST_P(ClosingUnlisted_, EveryGoodsSectionListsWhatItsTotalCounts) {
  Line("20250115", 1, 5, 99, "-1", "-1800");  // sold in December (500), returned now
  Line("20250115", 1, 6, 98, "-1", "-700");   // known nowhere
  Line("20250115", 1, 7, 97, "-1", "-500");   // a coupon on the main database
  const bool online = GetParam().online;
  // Creates just the tables the main database does not have yet, then files goods 99 under
  // supplier 600 and department 11, and goods 97 as a coupon.
  if (online) {
    for (const char *table : {"GdsCode", "TrsCode", "ExtCode"})
      if (!orv::schema::ExistsTable(goDbMain, QLatin1String(table)))
        orv::schema::CreateTable(goDbMain, QLatin1String(table));
    goDbMain.Execute("Insert Into TrsCode (TcdKey,TcdNo,TcdName) Values(600,60,'다라''s 유통')");
    goDbMain.Execute("Insert Into ExtCode (EcdKey,EcdIO,EcdNo,EcdName) Values(11,101,2,'유제품')");
    goDbMain.Execute("Insert Into GdsCode (GcdKey,GcdNo,GcdName,GcdMeipKey,GcdBmn1Key) "
                     "Values(99,990990001,'보리차',600,11)");
    goDbMain.Execute("Insert Into GdsCode (GcdKey,GcdNo,GcdName,GcdSel1) Values(97,1097,'쿠폰B',9)");
  }
  ClosingContext ctx = WorkDateContext();
  ProbeClosingContext(ctx);
  const ClosingFigures f = ReadOpenFigures(ctx);
  const ReportInput in = ReadClosingReport(ReportKind::Standard, f, ctx);
  Currency lines, couponsBack;  // the coupon section lists returned coupon lines only
  for (const ClosingGoodsRow &g : f.goods) {
    lines += g.PcgGum;
    if (g.IsCoupon() && g.Ord == 1) couponsBack += g.PcgGum;
  }
  // Each grouping has to account for every line, coupons included. Here that is 11,500 − 1,800 −
  // 700 − 500 = 8,500, whichever way the unlisted goods are filed.
  for (SectionKind k : {SectionKind::Supplier, SectionKind::Bmn1, SectionKind::Bmn2, SectionKind::Bmn3})
    EXPECT_EQ(Sum(in, k), lines) << int(k);
  EXPECT_EQ(Sum(in, SectionKind::Returns), f.txtBanGum);
  EXPECT_EQ(Sum(in, SectionKind::Coupon), couponsBack);
  if (online) {
    // Goods 99 moves to its supplier with 500 − 1,800 = −1,300. Goods 3, 98 and 97 have no
    // supplier row and stay together: −3,000 − 700 − 500 = −4,200.
    EXPECT_EQ(Rows(in, SectionKind::Supplier),
              "||0|0|-4200 ; |가나상사|0|0|14000 ; |다라's 유통|0|0|-1300");
    EXPECT_EQ(Rows(in, SectionKind::Bmn1),
              "||0|0|-1200 ; |식품|0|0|14000 ; |유제품|0|0|-4300");
    EXPECT_EQ(Rows(in, SectionKind::Returns),
              "|우유|-2|0|-3000 ; |98|-1|0|-700 ; |보리차|-1|0|-1800");
    EXPECT_EQ(Rows(in, SectionKind::Coupon), "|쿠폰A|-1|0|-1000 ; |쿠폰B|-1|0|-500");
  } else {
    EXPECT_EQ(Rows(in, SectionKind::Supplier), "||0|0|-5500 ; |가나상사|0|0|14000");
    // Offline nothing tells that 97 is a coupon, so it counts as an ordinary return here and is
    // absent from the coupon section below.
    EXPECT_EQ(Rows(in, SectionKind::Returns),
              "|우유|-2|0|-3000 ; |97|-1|0|-500 ; |98|-1|0|-700 ; |99|-1|0|-1800");
    EXPECT_EQ(Rows(in, SectionKind::Coupon), "|쿠폰A|-1|0|-1000");
  }

  // The reprint of a saved closing of chit 1 (and the closed chit 4) the same way.
  orv::settings_store::SaveSetting("TemDate", "20250116");
  orv::settings_store::SaveSetting("TemChtNo", "1");
  // The December line of goods 99 is not part of this closing, so online its supplier shows −1,800
  // and not the −1,300 of the open chits. Offline that amount joins the row without a name: −4,200
  // − 1,800 = −6,000.
  EXPECT_EQ(Rows(ReadClosingReport(ReportKind::TemStandard, {}, ctx), SectionKind::Supplier),
            online ? "||0|0|-4200 ; |가나상사|0|0|4900 ; |다라's 유통|0|0|-1800"
                   : "||0|0|-6000 ; |가나상사|0|0|4900");
}

// Runs on kAllSetups, unlike the other suites here, because the online branch needs a main
// database.
INSTANTIATE_TEST_SUITE_P(Engines, ClosingUnlisted_, ::testing::ValuesIn(schematest::kAllSetups),
                         closingtest::SetupName);

}  // namespace

namespace {

// Collects print jobs in memory in place of a port. With failAt = n the nth job throws before it
// is stored, so jobs does not grow and a retry would fail again; 0 lets every job through. The
// callback holds this, so the destructor has to remove it before the object goes.
struct Sink {
  explicit Sink(int failAt = 0) {
    orv::printer_port::SetCaptureSink(
        [this, failAt](orv::printer_port::Kind, const QString &device, const QByteArray &b) {
          if (failAt > 0 && int(jobs.size()) + 1 == failAt)
            throw orv::printer_port::PortError(QStringLiteral("용지 없음: ") + device);
          jobs << b;
        });
  }
  ~Sink() { orv::printer_port::SetCaptureSink({}); }
  QList<QByteArray> jobs;
};

class ClosingReport_ : public ClosingSections_ {
 protected:
  void SetUp() override {
    ClosingSections_::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    gsSetPrnPort = "LPT1";
    InitPrnCodes();
    ctx_ = WorkDateContext();
    ProbeClosingContext(ctx_);
  }
  ClosingContext ctx_;
};

TEST_P(ClosingReport_, PrintsOneJobAfterTheLastQuery) {
  Sink sink;
  // The total is handed in, while the sections are read from the database during printing.
  ClosingFigures f;
  f.txtPctHab = W(14000);
  PrintTerminate(f, ctx_);
  // The whole report goes out as a single job, so a query that fails midway cannot leave half a
  // report on paper.
  ASSERT_EQ(sink.jobs.size(), 1);
  const QString text = orv::codepage::Decode(sink.jobs[0]);
  EXPECT_TRUE(sink.jobs[0].startsWith(gsPrnWide + orv::codepage::Encode("[영업 마감 내역]") +
                                      gsPrnNormal + gsPrnCrLf));
  for (const char *part : {"[ 매입처 매출현황 ]", "가나상사                          14,000",
                           "[ 카드판매 상세내역 ]", "[ 외매회수내역 ]", "판매합계 :     14,000"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
  EXPECT_TRUE(text.indexOf("[ 카드판매내역 ]") < text.indexOf("[ 카드판매 상세내역 ]"));
  // The hex escape ends before i, which is no hex digit, so this looks for ESC followed by i.
  EXPECT_TRUE(sink.jobs[0].contains("\x1bi")) << "fed and cut";

  // A reprint without a saved closing prints nothing and says nothing.
  PrintTemTerminate(f, ctx_);
  // No TemDate or TemChtNo was stored for this test, so the count stays at the one job printed
  // above.
  EXPECT_EQ(sink.jobs.size(), 1);
}

// The chits do not say which network took them. After a switch from First Data to KICC the
// short card section names a First Data code by the chits' own name where KICC gives the code
// to another company (0007: 국민 there, 신한카드 here) or lists it not at all; a KICC code by
// KICC's list. 비씨계 counts every BC card chit, of either network.
TEST_P(ClosingReport_, AfterANetworkSwitchTheShortCardSectionKeepsEachChitsCompany) {
  Chit("20250115", 6, 15, {"PctCard=10000", "PctCdComNo='0007'", "PctCdComName='국민'"});
  Chit("20250115", 7, 15, {"PctCard=4000", "PctCdComNo='0003'", "PctCdComName='삼성'"});
  Chit("20250115", 8, 15, {"PctCard=3000", "PctCdComNo='0026'", "PctCdComName='시험매입사'"});
  // Both cases split the same six card chits, 31,000 in all. Under 1, code 0026 counts as BC:
  // 5,000 + 7,000 + 3,000 = 15,000 against 16,000 for the rest. Under 4 it belongs to the others:
  // 12,000 against 19,000.
  const struct {
    int16_t van;
    const char *rows;
    const char *bc;
    const char *others;
  } cases[] = {
      {1,
       "0000||0|1|2000 ; 0001|BC카드|0|1|7000 ; 0001|비씨카드|0|1|5000 ; 0003|삼성|0|1|4000 ; "
       "0007|국민|0|1|10000 ; 0026|비씨카드|0|1|3000",
       "비씨계: 3건 15,000", "국민외: 3건 16,000"},
      {4,
       "0000||0|1|2000 ; 0001|비씨|0|2|12000 ; 0003|삼성|0|1|4000 ; 0007|국민|0|1|10000 ; "
       "0026|시험매입사|0|1|3000",
       "비씨계: 2건 12,000", "국민외: 4건 19,000"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.van);
    giSetVan = c.van;
    EXPECT_EQ(Rows(ReadClosingReport(ReportKind::Standard, {}, ctx_), SectionKind::Card),
              QString::fromUtf8(c.rows));
    Sink sink;
    PrintTerminate({}, ctx_);
    ASSERT_EQ(sink.jobs.size(), 1);
    const QString text = orv::codepage::Decode(sink.jobs[0]);
    // Cuts out the text between the two card headings, because the detail section after it lists
    // companies as well. simplified() then reduces the column padding to single spaces, so that
    // the short expected strings can match.
    const QString shortSection = text.section(QStringLiteral("[ 카드판매내역 ]"), 1)
                                     .section(QStringLiteral("[ 카드판매 상세내역 ]"), 0, 0)
                                     .simplified();
    EXPECT_TRUE(shortSection.contains(QString::fromUtf8(c.bc))) << shortSection.toStdString();
    EXPECT_TRUE(shortSection.contains(QString::fromUtf8(c.others))) << shortSection.toStdString();
    EXPECT_FALSE(shortSection.contains(QStringLiteral("신한"))) << shortSection.toStdString();
  }
}

TEST_P(ClosingReport_, AFailureShowsItsBoxAndSendsNothing) {
  struct Case {
    bool dropTable;
    int failAt;
    const char *says;
  } cases[] = {{false, 1, "용지 없음"}, {true, 0, "오류번호 : "}};
  for (const Case &c : cases) {
    // The drop is not undone within the test, so the case that needs it has to come last.
    if (c.dropTable) goDbPos.Execute("Drop Table TemDetail");
    // A saved closing must be named, or the reprint would end silently before reaching TemDetail
    // or the port.
    orv::settings_store::SaveSetting("TemDate", "20250116");
    orv::settings_store::SaveSetting("TemChtNo", "1");
    Sink sink(c.failAt);
    orv::dialogs::Script script;
    PrintTemTerminateByTender({}, ctx_);
    EXPECT_TRUE(sink.jobs.isEmpty()) << c.says;
    ASSERT_EQ(script.Log().size(), 1) << c.says;
    EXPECT_EQ(script.Log()[0].title, "마감출력");
    EXPECT_TRUE(script.Log()[0].text.contains(QString::fromUtf8(c.says))) << c.says;
  }
}

TEST_P(ClosingReport_, NoMonthTableLeavesTheSectionsOut) {
  Sink sink;
  ClosingContext none = MakeClosingContext(2025, 6, 1);
  ProbeClosingContext(none);
  PrintTerminate({}, none);
  ASSERT_EQ(sink.jobs.size(), 1);
  // Section headings have a space after the bracket. The title, [영업 마감 내역], has none, so it may
  // still be printed.
  EXPECT_FALSE(orv::codepage::Decode(sink.jobs[0]).contains("[ "));
}

// The three reports against bytes worked out by hand (tests/fixtures/print/closing_*.md).
QByteArray Golden(const QString &name) {
  QFile f(QStringLiteral(ORVPOS_TEST_FIXTURES "/print/") + name);
  // ADD_FAILURE does not leave the function: a missing fixture is reported by name, and the empty
  // bytes returned then fail the comparison as well.
  if (!f.open(QIODevice::ReadOnly)) ADD_FAILURE() << "missing fixture " << name.toStdString();
  return f.readAll();
}

TEST_P(ClosingReport_, ThreeReportsMatchTheirHandWorkedBytes) {
  // A department-3 row too, so every section prints.
  Exec("Insert Into ExtCode (EcdKey,EcdIO,EcdNo,EcdName) Values(30,103,1,'행사')");
  Exec("Update GdsCode Set GcdBmn3Key=30 Where GcdKey=1");
  giSetPosNo = 2;
  gcPcdNo = W(15);
  gsPcdName = "김계산";
  namespace ss = orv::settings_store;
  // Each count belongs to the denomination at the same index: three of 10,000, none of 5,000,
  // 240,250 in all.
  const int coins[] = {1, 2, 3, 0, 7, 4, 12, 0, 5};
  const char *denominations[] = {"100000", "50000", "10000", "5000", "1000", "500", "100", "50", "10"};
  for (int i = 0; i < 9; ++i)
    ss::SaveSetting(QString("giSetCoin") + denominations[i], QString::number(coins[i]));

  // These figures are given by hand and not read from the chits, so they have to agree among
  // themselves: deposits of 30,000 + 15,000 make txtMidGum, 28,637 + 2,863 make txtPctHab, and
  // 100,000 − 45,000 + 12,500 + 4,000 make txtNowMoney, 71,500.
  ClosingFigures f;
  f.txtInitGum = W(100000);
  f.txtMidGum = W(45000);
  f.msIntDate = "20250115";
  f.msIntTime = "083000";
  f.deposits = {{"20250115", "120500", W(30000)}, {"20250115", "151000", W(15000)}};
  f.txtPctHab = W(31500);
  f.txtDcGum = W(1200);
  f.txtBanSu = 1;
  f.txtBanGum = W(-3000);
  f.txtCmsSu = W(1);
  f.txtCmsGum = W(-1000);
  f.txtPctMoney = W(12500);
  f.txtPclJa = W(1000);
  f.txtPctCard = W(14000);
  f.txtPclGum05 = W(500);
  f.txtPctOiSang = W(6500);
  f.txtOiReturn = W(6000);
  f.txtOiMoney = W(4000);
  f.txtOiCard = W(2000);
  f.txtNowMoney = W(71500);
  f.txtRealMoney = W(70000);
  f.txtRealCard = W(16000);
  f.txtRealSang = W(1000);
  f.txtPclGum06 = W(30);
  f.txtPctGum = W(28637);
  f.txtPctBuga = W(2863);

  // The clock runs on from 18:30:05; a slow machine may print a later second.
  auto printed = [](const QByteArray &job) {
    QByteArray b = job;
    // Turns seconds 06 to 09 back into 05. A job printed at 18:30:10 or later would still differ.
    for (char s = '6'; s <= '9'; ++s) b.replace(QByteArray("18:30:0") + s, "18:30:05");
    return b;
  };
  auto same = [](const QByteArray &expected, const QByteArray &actual, const char *what) {
    // The decoded text gives a readable difference on failure; the byte comparison then catches
    // what decoding might hide.
    EXPECT_EQ(orv::codepage::Decode(actual).toStdString(), orv::codepage::Decode(expected).toStdString())
        << what;
    EXPECT_TRUE(actual == expected) << what << ": the bytes differ";
  };
  Sink sink;
  ss::SaveSetting("PosSalePrn9", "1");
  PrintTerminate(f, ctx_);
  ss::SaveSetting("PosSalePrn9", "0");
  PrintTerminateByTender(f, ctx_);
  // Settings change between the prints, so their order matters: this reprint keeps just
  // PosSalePrn1 and PosSalePrn6 of the seven that SetUp turned on.
  for (int n : {2, 3, 4, 5, 7}) ss::SaveSetting(QString("PosSalePrn%1").arg(n), "0");
  ss::SaveSetting("TemDate", "20250116");
  ss::SaveSetting("TemChtNo", "1");
  ClosingFigures saved = f;
  saved.txtInitGum = {};
  saved.txtMidGum = W(15000);
  saved.msIntDate.clear();
  saved.msIntTime.clear();
  PrintTemTerminateByTender(saved, ctx_);
  // Stops here on a wrong count, since the lines below index all three jobs.
  ASSERT_EQ(sink.jobs.size(), 3);
  same(Golden("closing_standard.bin"), printed(sink.jobs[0]), "standard");
  same(Golden("closing_by_tender.bin"), printed(sink.jobs[1]), "by tender");
  same(Golden("closing_tem_by_tender.bin"), printed(sink.jobs[2]), "reprint by tender");
}

INSTANTIATE_TEST_SUITE_P(Engines, ClosingReport_, ::testing::ValuesIn(closingtest::kOffline),
                         closingtest::SetupName);

}  // namespace
