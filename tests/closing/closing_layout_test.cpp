/*
 * Checks the closing report line by line as text, without a database or printer. Base gives a
 * minimal ReportInput, each test fills in the figures and sections it needs, and
 * LayoutClosingReport turns that into ReportLine entries. Texts flattens them to strings, marking
 * wide lines with "W:", so one comparison covers both wording and width. Spaces count in these
 * comparisons, including those at the end of a line.
 */
#include <gtest/gtest.h>

#include "closing/closing_layout.h"
#include "test_money.h"

using namespace orv::closing;
using orv::Currency;

namespace {

// Figures, sections and the coin table are left at their defaults, so a test that sets nothing
// more sees how zero and empty input prints.
ReportInput Base(ReportKind kind) {
  ReportInput in;
  in.kind = kind;
  in.posNo = 3;
  in.pcdNo = W(15);
  in.pcdName = "김철수";
  in.workDate = "20250115";
  in.nowTime = "18:30:05";
  in.van = 4;
  return in;
}

QStringList Texts(const std::vector<ReportLine> &lines) {
  QStringList out;
  for (const ReportLine &l : lines) out << (l.wide ? "W:" + l.text : l.text);
  return out;
}

// The lines between the first one equal to from (excluded) and the next equal to to.
QStringList Between(const QStringList &all, const QString &from, const QString &to) {
  // The search for the end starts after the opening line, so an earlier rule is not taken for the
  // end. With from at 3 and to at 7, entries 4 to 6 come back. If either is missing the list is
  // empty, and the caller's size check stops the test before it indexes.
  const qsizetype a = all.indexOf(from);
  const qsizetype b = all.indexOf(to, a + 1);
  return a < 0 || b < 0 ? QStringList{} : all.mid(a + 1, b - a - 1);
}

// The expected rules are 42 characters wide and compared whole, so a change of paper width needs a
// change here.
const QString kEq(42, '=');
const QString kDash(42, '-');

// RNum aligns right and gives up layout before digits. "100,000,000" has 11 characters, so in a
// field of 10 it loses its commas and gains one space; "-1234.5" has no commas to drop and
// overruns its 6. Width counts characters, so the Korean counter after a number takes one place.
TEST(ClosingLayout, NumbersNeverLoseDigits) {
  struct Case {
    int n;
    const char *in, *out;
  } cases[] = {{10, "1,234", "     1,234"},
               {10, "100,000,000", " 100000000"},  // too wide: without separators
               {6, "-2", "    -2"},
               {6, "-1234.5", "-1234.5"},  // still too wide: whole
               {10, "12건", "       12건"},
               {10, "12,345,678건", " 12345678건"},
               {12, "", "            "}};
  for (const Case &c : cases)
    EXPECT_EQ(RNum(c.n, QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(ClosingLayout, HeadWithdrawalRowsAndTheirRule) {
  ReportInput in = Base(ReportKind::Standard);
  in.figures.txtInitGum = W(100000);
  in.figures.txtMidGum = W(35000);
  in.figures.msIntDate = "20250115";
  // Five digits stand for a time before ten o'clock: "90000" must print as 09:00:00.
  in.figures.msIntTime = "90000";
  // The number in a withdrawal row is its place in this list, not a count of printed rows, so the
  // first row shown is 02.
  in.figures.deposits = {{"20250115", "101500", W(0)}, {"20250115", "120000", W(30000)},
                         {"20250115", "130000", W(5000)}};
  const QStringList t = Texts(LayoutClosingReport(in));
  EXPECT_EQ(t[0], "W:[영업 마감 내역]");
  EXPECT_EQ(t[1], "계산대번호:  3  판매사원 :    15( 김철수 )");
  EXPECT_EQ(t[3], "날    짜 : 2025.01.15 시    간 : 09:00:00");
  EXPECT_EQ(t[4], "기초잔액 :      100,000");
  EXPECT_EQ(t[5], "중간출금 :       35,000");
  // A first deposit of 0 prints no row but keeps its number; the rule still comes first.
  EXPECT_EQ(t[6], kDash);
  EXPECT_EQ(t[7], "출금02 - 2025-01-15 12:00:00        30,000");
  EXPECT_EQ(t[8], "출금03 - 2025-01-15 13:00:00         5,000");
  EXPECT_EQ(t[9], kEq);

  // The row number has two digits, so the 100th deposit prints as 00.
  in.figures.deposits.assign(100, {"20250115", "120000", W(1)});
  const QStringList many = Texts(LayoutClosingReport(in));
  EXPECT_TRUE(many.contains("출금00 - 2025-01-15 12:00:00             1")) << "the 100th";

  // The 100 deposits are still in the input; the reprint kind alone drops their rows, so the
  // closing rule moves up to index 6.
  in.kind = ReportKind::TemStandard;
  const QStringList tem = Texts(LayoutClosingReport(in));
  EXPECT_EQ(tem[0], "W:[영업마감-재발행]");
  EXPECT_EQ(tem[6], kEq) << "a reprint has no withdrawal rows";

  // Without an opening date the head falls back to workDate and nowTime, although msIntTime is
  // still set.
  in.figures.msIntDate.clear();
  EXPECT_EQ(Texts(LayoutClosingReport(in))[3], "날    짜 : 2025.01.15  시    간 : 18:30:05");
}

TEST(ClosingLayout, CardSectionTotalsSplitTheBcCode) {
  ReportInput in = Base(ReportKind::Standard);
  in.van = 5;
  // A row holds code, name, quantity, amount and count. The subtotal split goes by code: "0400"
  // makes the first group with 12 and 30,000, and the other two codes add up to 2 and 7,000, which
  // together give 14 and 37,000.
  in.sections = {{SectionKind::Card,
                  {{"0400", "비씨카드", {}, W(30000), W(12)}, {"1300", "삼성카드", {}, W(5000), W(1)},
                   {"0000", "", {}, W(2000), W(1)}}},
                 {SectionKind::Credit, {}}};
  const QStringList rows = Between(Texts(LayoutClosingReport(in)), "[ 카드판매내역 ]", kEq);
  ASSERT_GE(rows.size(), 8);
  EXPECT_EQ(rows[0], "비씨카드               12건        30,000");
  EXPECT_EQ(rows[2], "        1건         2,000") << "an unnamed code starts with its count";
  EXPECT_EQ(rows[3], kDash);
  EXPECT_EQ(rows[4], "총누계:        14건          37,000");
  EXPECT_EQ(rows[5], "비씨계:        12건          30,000");
  EXPECT_EQ(rows[6], "국민외:         2건           7,000");
  EXPECT_EQ(rows[7], kDash);
}

// The table pins what separates the four kinds, down to a trailing space in some headings, since
// contains compares whole lines. The tender flag tells which money block to expect, and an empty
// points text means that check is skipped for the kind.
TEST(ClosingLayout, TheFourKindsDiffer) {
  struct Case {
    ReportKind kind;
    const char *title, *supplier, *coupon, *points;
    bool tender;
  } cases[] = {
      {ReportKind::Standard, "[영업 마감 내역]", "[ 매입처 매출현황 ]", "[ 쿠폰판매 내역 ] ",
       "W:점 수 계-:          0", false},
      {ReportKind::ByTender, "[영업 마감 내역]#", "[ 매입처 매출현황 ] ", "[ 쿠폰판매 내역 ]",
       "W:점 수 계-:          0", true},
      {ReportKind::TemStandard, "[영업마감-재발행]", "[ 매입처 매출현황 ]", "[ 쿠폰판매 내역 ]",
       "W:점 수 계 :          0", false},
      {ReportKind::TemByTender, "[영업마감-재발행]#", "[ 매입처 매출현황 ]", "[ 쿠폰판매 내역 ]",
       "", true},
  };
  for (const Case &c : cases) {
    ReportInput in = Base(c.kind);
    // The supplier row has no name, so its amount 5 stands alone, right-aligned in 14 characters.
    // The coupon row uses the quantity field and shows that negative values keep their sign.
    in.sections = {{SectionKind::Supplier, {{"", "", {}, W(5), {}}}},
                   {SectionKind::Coupon, {{"", "쿠폰", W(-1), W(-500), {}}}}};
    const QStringList t = Texts(LayoutClosingReport(in));
    const QString what = QString::fromUtf8(c.title);
    EXPECT_EQ(t[0], "W:" + what);
    EXPECT_TRUE(t.contains(QString::fromUtf8(c.supplier))) << what.toStdString();
    EXPECT_TRUE(t.contains(QString::fromUtf8(c.coupon))) << what.toStdString();
    EXPECT_TRUE(t.contains("쿠폰                    -1          -500")) << what.toStdString();
    EXPECT_TRUE(t.contains(QString(13, ' ') + "5")) << "an empty name drops its field";
    if (*c.points) {
      EXPECT_TRUE(t.contains(QString::fromUtf8(c.points))) << what.toStdString();
    }
    EXPECT_EQ(t.contains("(신용 -) :            0"), !c.tender) << what.toStdString();
    EXPECT_EQ(t.contains("W:현금매출 :          0"), c.tender) << what.toStdString();
    // Zero sums print blank in the computed lines.
    EXPECT_EQ(t.contains("W:총시제액 :           "), c.tender) << what.toStdString();
    EXPECT_EQ(t.contains("W:현재잔액 :          0"), c.kind != ReportKind::TemByTender);
    // This kind ends its money block with the three receipt lines and then the rule, so their
    // order is checked by position. The first prints blank because it is computed, the next two
    // print 0.
    if (c.kind == ReportKind::TemByTender) {
      const qsizetype at = t.indexOf("W:현금입금 :           ");
      ASSERT_GT(at, 0);
      EXPECT_EQ(t[at + 1], "W:카드입금 :          0");
      EXPECT_EQ(t[at + 2], "W:상품입금 :          0");
      EXPECT_EQ(t[at + 3], kEq);
    }
  }
}

// The total is 1,234,500 + 100,000 − 15,000 + 100,000 + 1,000 = 1,420,500; the 500 collected in
// cash is not added again. Cash received is 1,234,500 + 100,000 + 500 = 1,335,000.
TEST(ClosingLayout, TenderSumsAndTheDrawerTable) {
  ReportInput in = Base(ReportKind::ByTender);
  ClosingFigures &f = in.figures;
  f.txtPctMoney = W(1234500);
  f.txtPctCard = W(100000);
  f.txtPctOiSang = W(-15000);
  f.txtInitGum = W(100000);
  f.txtOiMoney = W(500);
  f.txtOiReturn = W(1000);
  f.txtPctHab = W(1000000000);
  in.coinTable = true;
  in.coinCounts[1] = W(3);
  const QStringList t = Texts(LayoutClosingReport(in));
  EXPECT_TRUE(t.contains("W:총시제액 :  1,420,500"));
  EXPECT_TRUE(t.contains("W:현금입금 :  1,335,000"));
  // With commas this amount needs 13 characters; without them its ten digits just fill the field.
  EXPECT_TRUE(t.contains("W:총 매 출 : 1000000000")) << "no digit of a large sum is lost";
  // The row for index 1 shows the count 3 and 3 × 50,000. A kind with count 0 still gets its row,
  // padded with spaces to the same length.
  EXPECT_TRUE(t.contains(" 50,000원 " + QString(12, ' ') + "3" + QString(12, ' ') + "150,000"));
  EXPECT_TRUE(t.contains("100,000원 " + QString(32, ' '))) << "a count of 0 prints blank";
  EXPECT_TRUE(t.contains("W:소  계:       150,000"));
  EXPECT_EQ(t.back(), "날    짜 : 2025.01.15  시    간 : 18:30:05");
  // The opening date is not set here, so the head prints the fallback date line too and the same
  // text appears three times.
  EXPECT_EQ(t.count("날    짜 : 2025.01.15  시    간 : 18:30:05"), 3);  // head, tax, table
}

}  // namespace
