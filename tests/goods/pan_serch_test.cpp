/*
 * Checks the search of past chits: goods::ReadPanSerch, which lists each chit followed by its
 * goods lines, and frmPanSerch, which shows that list with totals, collapses it, finds a chit and
 * reprints one. The fixture's chits differ in cashier, POS and way of payment, so each filter has
 * something to leave out. On the form, changing the date or the credit option makes a new listing,
 * as does StaffLookup(), and row numbers checked after such a step belong to the new list. The
 * last test looks at column widths only and needs no database.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include "chit/etc_chits.h"
#include "chit/records.h"
#include "core/pos_settings.h"
#include "goods/frmPanSerch.h"
#include "goods_fixture.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/list_grid.h"
#include "platform/printer_port.h"
#include "test_money.h"

using namespace orv;
using goodstest::GoodsDb;

namespace {

// Cashier 1 on POS 1 has chits 3 and 12, which make five rows: two chit rows and three lines.
// Chits 15 and 25 are there to be filtered out.
class PanSerchDb : public GoodsDb {
 protected:
  void SetUp() override {
    GoodsDb::SetUp();
    if (IsSkipped()) return;
    Exec("INSERT INTO PsnCode (PcdKey, PcdNo, PcdName) VALUES (11, 1, '김계산'), (12, 7, '이계산')");
    Exec("INSERT INTO GdsCode (GcdKey, GcdNo, GcdName, GcdKyg, GcdBarcode) VALUES "
         "(1, 101, '라면', '120g', '8801'), (2, 102, '두부', '', '')");
    // Chit 3: two lines, cash and card. Chit 12: a line whose goods item is gone, credit.
    Chit(3, 11, "093015", 3400, 2000, 1400, 0);
    Line(3, 1, 1, 3, 1000, 3000, 0);
    Line(3, 2, 2, 1, 500, 400, 1);
    Chit(12, 11, "101500", 1000, 0, 600, 400);
    Line(12, 1, 99, 1, 1000, 1000, 0);
    Chit(15, 12, "111500", 500, 500, 0, 0);  // another cashier
    Line(15, 1, 1, 1, 500, 500, 0);
    Chit(25, 11, "120000", 800, 800, 0, 0, 2);  // another POS
    Line(25, 1, 1, 1, 800, 800, 0);
  }
  static void Chit(int no, int psn, const char *time, int hab, int money, int card, int oisang, int pos = 1) {
    // The values are bound in column order, not in parameter order: pos is the last parameter,
    // because it has a default, but the second value.
    Exec("INSERT INTO PanChit2412 (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey, PctTrsKey, "
         "PctHab, PctMoney, PctCard, PctOisang, PctCSobi, PctWrtTime, PctJunsong) VALUES (2024, 12, 5, '20241205', "
         "?, ?, ?, 88000, ?, ?, ?, ?, 0, ?, 1)",
         {no, pos, psn, hab, money, card, oisang, time});
  }
  static void Line(int no, int seq, int gds, int su, int danga, int gum, int tax) {
    // No POS number is written with a line, so the date and chit number tie it to its chit; give
    // every new chit a number of its own.
    Exec("INSERT INTO PanGods2412 (PcgYear, PcgMon, PcgDay, PcgDate, PcgChtNo, PcgSeqNo, PcgGdsKey, PcgSu, "
         "PcgDanga, PcgGum, PcgTax) VALUES (2024, 12, 5, '20241205', ?, ?, ?, ?, ?, ?, ?)",
         {no, seq, gds, su, danga, gum, tax});
  }
};

}  // namespace

TEST_P(PanSerchDb, ChitRowsThenTheirLinesCollapsedAndCredit) {
  auto rows = goods::ReadPanSerch("20241205", 1, W(11), false, false);
  ASSERT_EQ(rows.size(), 5);
  EXPECT_TRUE(rows[0].chit);
  EXPECT_EQ(rows[0].chitNo, W(3));
  EXPECT_EQ(rows[0].su, W(4));
  EXPECT_EQ(rows[0].gum, W(3400));
  EXPECT_EQ(rows[0].time, "093015");
  // Chit 3 has two lines, so its 1,400 on card is added twice. Do not read this field as the
  // amount paid by card.
  EXPECT_EQ(rows[0].card, W(2800)) << "header sums count once per line";
  EXPECT_EQ(rows[1].name, "라면");
  EXPECT_EQ(rows[1].kyg, "120g");
  EXPECT_EQ(rows[2].gcdNo, W(102));
  EXPECT_TRUE(rows[4].name.isEmpty()) << "a line without its goods row is still listed";
  EXPECT_EQ(rows[4].gum, W(1000));

  // The last flag leaves out the goods lines, so only the rows of chits 3 and 12 remain; the flag
  // before it keeps credit chits, here chit 12 with its one line.
  rows = goods::ReadPanSerch("20241205", 1, W(11), false, true);
  ASSERT_EQ(rows.size(), 2);
  rows = goods::ReadPanSerch("20241205", 1, W(11), true, false);
  ASSERT_EQ(rows.size(), 2) << "credit chits only";
  EXPECT_EQ(rows[0].chitNo, W(12));

  bool found = true;
  // January 2025 has no month tables, which found reports as false; an empty list alone would not
  // tell that from a day without chits.
  EXPECT_TRUE(goods::ReadPanSerch("20250105", 1, W(11), false, false, &found).isEmpty());
  EXPECT_FALSE(found);
}

using PanSerchScreen = PanSerchDb;

TEST_P(PanSerchScreen, ListTotalsModesAndFind) {
  gcPcdNo = W(1);
  frmPanSerch f;
  f.Load();
  f.show();
  QApplication::setActiveWindow(&f);
  EXPECT_EQ(f.lblSaName->text(), "김계산");
  ASSERT_EQ(f.vaSpread1->MaxRows(), 5);
  EXPECT_EQ(f.vaSpread1->CellValue(1, 4), "* 판매 시간 : 9:30:15");
  EXPECT_EQ(f.vaSpread1->CellValue(1, 8), "현금카드");
  EXPECT_EQ(f.vaSpread1->Cell(1, 1).back, colors::Rgb(128, 255, 128));
  EXPECT_EQ(f.vaSpread1->CellValue(2, 4), "라면[120g]");
  EXPECT_EQ(f.vaSpread1->CellValue(3, 1), "102") << "no barcode: the goods number";
  EXPECT_EQ(f.vaSpread1->CellValue(4, 8), "카드외상");
  EXPECT_EQ(f.vaSpread1->Cell(4, 2).fore, colors::Rgb(255, 0, 255));
  EXPECT_EQ(f.lblSu->text(), "5");
  EXPECT_EQ(f.lblHab->text(), "4,400");
  EXPECT_EQ(f.lblNoTax->text(), "400");
  // Tax is worked out on 4,400 - 400 = 4,000: 4,000 / 11 = 363.6 is cut to 363, and the rest,
  // 3,637, is the net amount, so the two add up to 4,000 again.
  EXPECT_EQ(f.lblKong->text(), "3,637");
  EXPECT_EQ(f.lblTax->text(), "363");
  // Quantity times price gives 3,000 + 500 + 1,000 = 4,500 against 4,400 charged; the 100 comes
  // from the second line of chit 3.
  EXPECT_EQ(f.lblDC->text(), "100");

  // Enter on a line of chit 12 collapses and stays on chit 12; again expands.
  f.vaSpread1->view()->setFocus();  // the staff box loses the focus: a new listing
  // SetActiveCell takes the column first and then the row, the other way round from CellValue. Row
  // 5 is the line of chit 12.
  f.vaSpread1->SetActiveCell(1, 5);
  QTest::keyClick(f.vaSpread1->view(), Qt::Key_Return);
  ASSERT_EQ(f.vaSpread1->MaxRows(), 2);
  // Chit 12 is row 2 when only chit rows are listed and row 4 once the lines of chit 3 stand above
  // it.
  EXPECT_EQ(f.vaSpread1->ActiveRow(), 2);
  EXPECT_EQ(f.lblHab->text(), "4,400") << "a collapsed list leaves the totals";
  QTest::keyClick(f.vaSpread1->view(), Qt::Key_Return);
  EXPECT_EQ(f.vaSpread1->MaxRows(), 5);
  EXPECT_EQ(f.vaSpread1->ActiveRow(), 4);

  dialogs::Script s;
  // The answers are used up in order: the first F5 gets 2, the second is cancelled and must leave
  // the active row where it was.
  s.Input("2").InputCancel();
  QTest::keyClick(f.vaSpread1->view(), Qt::Key_F5);
  EXPECT_EQ(f.vaSpread1->ActiveRow(), 4) << "12 holds the digit 2";
  f.vaSpread1->SetActiveCell(1, 1);
  QTest::keyClick(f.vaSpread1->view(), Qt::Key_F5);
  EXPECT_EQ(f.vaSpread1->ActiveRow(), 1);
  EXPECT_EQ(s.Log()[0].text, "찾을 전표번호를 입력하세요");
  EXPECT_EQ(s.Log()[0].title, "전표찾기!!");
  EXPECT_EQ(s.Log()[0].defaultText, "1");

  // Another staff number lists that cashier; an unknown one keeps the cashier.
  f.txtSaNo->setText("007");
  f.StaffLookup();
  EXPECT_EQ(f.txtSaNo->text(), "7");
  EXPECT_EQ(f.vaSpread1->MaxRows(), 2);
  // No cashier has number 99, so the name stays with the last one found, while the box keeps what
  // was typed.
  f.txtSaNo->setText("99");
  f.StaffLookup();
  EXPECT_EQ(f.lblSaName->text(), "이계산");
  EXPECT_EQ(f.txtSaNo->text(), "99");

  // A month without tables lists nothing new; 외상 lists credit chits.
  f.txtSaNo->setText("1");
  f.StaffLookup();
  // Setting the date triggers the listing by itself. With no tables for that month the five rows
  // of the previous listing stay.
  f.dtpDate->setDate(QDate(2025, 1, 5));
  EXPECT_EQ(f.vaSpread1->MaxRows(), 5);
  f.dtpDate->setDate(QDate(2024, 12, 5));
  f.PanSelt1Opt->setChecked(true);
  EXPECT_EQ(f.vaSpread1->MaxRows(), 2);
  EXPECT_EQ(f.lblHab->text(), "1,000");
}

TEST_P(PanSerchScreen, ReprintPrintsWithTheBannerAndKeepsTheRecords) {
  gcPcdNo = W(1);
  gsSetPrnPort = "COM1";
  giSetPrint = 1;
  QList<QByteArray> jobs;
  // The sink takes the printer output in place of a port. It holds a reference to jobs, so it is
  // removed at the end of the test, before jobs goes away.
  printer_port::SetCaptureSink([&](printer_port::Kind, const QString &, const QByteArray &b) { jobs << b; });
  Exec("INSERT INTO ComCode (ComNo, ComName, ComPrtName) VALUES (1, '한빛마트', '한빛마트')");
  // These globals stand for a sale in progress; the reprint has to leave them with the same
  // values.
  gtCstCode.CcdKey = W(5);
  gtCstCode.CcdName = "단골";
  gtWatChit.ChtNo = 9;
  frmPanSerch f;
  f.Load();

  dialogs::Script s;
  f.Reprint();  // offline
  EXPECT_EQ(s.Texts(), QStringList({"온라인 상태에서만 출력이 가능합니다."}));
  EXPECT_TRUE(jobs.isEmpty());

  giOnLine = 1;
  // Row 2 is a goods line of chit 3: a reprint can be started from a line as well as from the chit
  // row.
  f.vaSpread1->SetActiveCell(1, 2);
  f.Reprint();
  ASSERT_FALSE(jobs.isEmpty());
  EXPECT_TRUE(codepage::Decode(jobs.join()).contains("[재 발 행 영 수 증]")) << codepage::Decode(jobs.join()).toStdString();
  EXPECT_EQ(gtCstCode.CcdKey, W(5));
  EXPECT_EQ(gtCstCode.CcdName, "단골");
  EXPECT_EQ(gtWatChit.ChtNo, 9);

  // Nothing listed: F4 does nothing.
  jobs.clear();
  // Cashier 7 has only chit 15, paid in cash, so the credit option leaves the list empty.
  f.PanSelt1Opt->setChecked(true);
  f.txtSaNo->setText("7");
  f.StaffLookup();
  ASSERT_EQ(f.vaSpread1->MaxRows(), 0);
  f.Reprint();
  EXPECT_TRUE(jobs.isEmpty());
  printer_port::SetCaptureSink({});
}

INSTANTIATE_TEST_SUITE_P(Engines, PanSerchDb, ORV_BOTH_ENGINES);
INSTANTIATE_TEST_SUITE_P(Sqlite, PanSerchScreen, ::testing::Values(orv::db::Engine::SQLite), orvtest::EngineName);

// Each column is as wide as the widest text it holds in the grid's font, and the name
// takes the rest: nothing cut beside an empty part of the grid.
TEST(PanSerchColumns, HoldTheirTextsAndFillTheGrid) {
  frmPanSerch f;
  f.show();
  QTableView *v = f.vaSpread1->view();
  const QFontMetrics fm = v->fontMetrics();
  const struct {
    int col;
    const char *text;
  } widest[] = {{1, "8801117752811"}, {1, "20261212"}, {2, "171710"}, {6, "9,999,999"},
                {7, "-99,999,999"},   {8, "현금카드외상"}};
  // The grid numbers its columns from 1 and the Qt view from 0, hence the - 1. The 4 pixels keep
  // the text off the cell edges.
  for (const auto &w : widest)
    EXPECT_GE(v->columnWidth(w.col - 1), fm.horizontalAdvance(QString::fromUtf8(w.text)) + 4) << w.text;
  int sum = 0;
  for (int c = 0; c < 8; ++c) sum += v->columnWidth(c);
  // Two pixels of slack are allowed between the columns and the visible width.
  EXPECT_GE(sum, v->viewport()->width() - 2);
}
