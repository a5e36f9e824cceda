/*
 * Drives the held-chit list frmWait and the delivery-chit list frmBdlChit through their forms.
 * Chits and goods lines go into the POS database first and are read by Form_Load; in frmWait,
 * focus on the upper grid then fills the lower one with the current chit's lines. Enter on the
 * upper grid recalls the chit into the global records, while F8 on the lower grid marks lines into
 * gsBdlPrnText and Enter or a double click there prints a delivery chit and records it in the main
 * database. SetWatDeliveryPrinter swaps the printer, and the fixture undoes that after each test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

#include "../chit/chit_fixture.h"
#include "checkout/frmBdlChit.h"
#include "checkout/frmWait.h"
#include "checkout/lists_text.h"
#include "chit/etc_chits.h"
#include "chit/records.h"
#include "core/application.h"
#include "core/byte_text.h"
#include "core/pos_settings.h"
#include "platform/codepage.h"
#include "platform/colors.h"
#include "platform/datafolder.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/settings_store.h"
#include "print/basPrinter.h"
#include "print/delivery.h"

using orv::Currency;
using orv::checkout::frmBdlChit;
using orv::checkout::frmWait;

// Widths are counted in code-page bytes, where a Hangul syllable takes two, so a cut at a fixed
// width can fall in the middle of one; the line must still come to 40.
TEST(WatDeliveryLine, FortyColumnsWhateverTheNameAndAsThePrintersBuilder) {
  const struct {
    const char *name, *kyg, *qty;
  } cases[] = {
      {"Apple", "1kg", "3"},
      {"가나다라마바사아자차카", "규격이아주긴상품규격", "12"},  // cut inside a Hangul pair
      {"", "", "1"},                                            // still 40 columns
      {"Pear", "", "1234"},
  };
  for (const auto &c : cases) {
    const QString line = orv::checkout::WatDeliveryLine(QString::fromUtf8(c.name),
                                                        QString::fromUtf8(c.kyg), c.qty);
    EXPECT_EQ(LenAnsi(line), 40) << c.name;
    // With an empty name or size only the width is tested; the comparison with BdlPrnLine covers
    // the cases that have both.
    if (*c.name && *c.kyg) {
      EXPECT_EQ(line, orv::print::BdlPrnLine(QString::fromUtf8(c.name), QString::fromUtf8(c.kyg),
                                             c.qty));
    }
  }
}

class HeldList : public chittest::ChitFixture {
 protected:
  void SetUp() override {
    ChitFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    gcLogPsnKey = Currency::Won(5);
    goDbPos.Execute("Insert Into CstCode(CcdKey, CcdNo, CcdName) Values(77, '77', 'Kim')");
    if (online())
      goDbMain.Execute("Insert Into CstCode(CcdKey, CcdNo, CcdName) Values(77, '77', 'Kim')");
    for (int k = 1; k <= 3; ++k) {
      goDbPos.Execute("Insert Into GdsName(GnaGdsName, GnaGdsKey) Values('Goods" +
                      QString::number(k) + "', " + QString::number(1000 + k) + ")");
      goDbPos.Execute("Insert Into GdsCode(GcdKey, GcdNo, GcdName, GcdKyg, GcdBarcode) Values(" +
                      QString::number(1000 + k) + ", " + QString::number(k) + ", 'Goods" +
                      QString::number(k) + "', " + (k == 2 ? "''" : "'1kg'") + ", '88" +
                      QString::number(k) + "')");
    }
  }
  void TearDown() override {
    // A test's printer captures that test's locals by reference; left in place, it could be called
    // by a later test after they are gone.
    orv::checkout::SetWatDeliveryPrinter({});
    ChitFixture::TearDown();
  }
  // Table and prefix must belong together, as WatChitT with Wct or BdlChit with Bct. The defaults
  // pass the held list's filter: POS 3, cashier 5, 20240315, Sss2 0, not committed. The amount is
  // fixed at 4500.
  void Held(const QString &table, const QString &p, int no, const QString &time, int cst = 0,
            int pos = 3, int psn = 5, const QString &date = "20240315", int sss2 = 0,
            int commit = 0) {
    goDbPos.Execute("Insert Into " + table + "(" + p + "Year, " + p + "Mon, " + p + "Day, " +
                    p + "Date, " + p + "ChtNo, " + p + "PosNo, " + p + "PsnKey, " + p + "CstKey, " +
                    p + "Hab, " + p + "WrtTime, " + p + "Sss2, " + p + "Commit) Values(" +
                    date.left(4) + "," + QString::number(date.mid(4, 2).toInt()) + "," +
                    QString::number(date.mid(6, 2).toInt()) + ",'" + date + "'," +
                    QString::number(no) + "," + QString::number(pos) + "," +
                    QString::number(psn) + "," + QString::number(cst) + ",4500,'" + time +
                    "'," + QString::number(sss2) + "," + QString::number(commit) + ")");
  }
  // Lines 1..n (stored backwards), line 2 the dearest; and as many snapshot rows.
  void Lines(const QString &table, const QString &p, int no, int n,
             const QString &date = "20240315") {
    auto ymd = [](const QString &d) {
      return d.left(4) + "," + QString::number(d.mid(4, 2).toInt()) + "," +
             QString::number(d.mid(6, 2).toInt());
    };
    for (int i = n; i >= 1; --i) {
      const int key = 1000 + ((i - 1) % 3) + 1;
      goDbPos.Execute("Insert Into " + table + "(" + p + "Year, " + p + "Mon, " + p + "Day, " +
                      p + "Date, " + p + "ChtNo, " + p + "SeqNo, " + p + "GdsKey, " + p + "Su, " +
                      p + "Danga, " + p + "Gum, " + p + "Commit) Values(" + ymd(date) + ",'" + date +
                      "'," + QString::number(no) + "," + QString::number(i) + "," +
                      QString::number(key) + ",2,1500," + (i == 2 ? "9000" : "3000") + ",0)");
      // The snapshot table is the goods table's name plus Speed, and its columns carry an S after
      // the prefix, as WcgSText. The text row2 tells later which line it came from.
      goDbPos.Execute("Insert Into " + table + "Speed(" + p + "SYear, " + p + "SMon, " + p +
                      "SDay, " + p + "SDate, " + p + "SChtNo, " + p + "SSeqNo, " + p +
                      "SText, " + p + "SCommit) Values(" + ymd(date) + ",'" + date + "'," +
                      QString::number(no) + "," + QString::number(i) + ",'row" +
                      QString::number(i) + "',0)");
    }
  }
  static QStringList Column(orv::Grid *g, int col) {
    QStringList out;
    for (int r = 1; r <= g->MaxRows(); ++r) out << g->CellValue(r, col);
    return out;
  }
};

TEST_P(HeldList, ListsTwentyNewestOfThisCashierWithNamesAndTimes) {
  // Times run from 10:00:01 to 10:00:22, so the limit of 20 drops chits 1 and 2 and row 20 holds
  // chit 3. Each chit needs a goods line, or its row would be blank.
  for (int i = 1; i <= 22; ++i) {
    Held("WatChitT", "Wct", i, QString("1000%1").arg(i, 2, 10, QChar('0')));
    Lines("WatGodsT", "Wcg", i, 1);
  }
  // These five carry the latest time, so a filter that let one through would put it in row 1
  // instead of chit 22.
  Held("WatChitT", "Wct", 30, "235959", 77, 4);                     // another POS
  Held("WatChitT", "Wct", 31, "235959", 77, 3, 6);                  // another cashier
  Held("WatChitT", "Wct", 32, "235959", 77, 3, 5, "20240314");      // another day
  Held("WatChitT", "Wct", 33, "235959", 77, 3, 5, "20240315", 1);   // Sss2
  Held("WatChitT", "Wct", 34, "235959", 77, 3, 5, "20240315", 0, 1);  // committed
  frmWait f;
  ASSERT_TRUE(f.Form_Load());
  EXPECT_EQ(f.windowTitle(), "대기현황 조회");
  ASSERT_EQ(f.vaSpread1->MaxRows(), 20);
  EXPECT_EQ(f.vaSpread1->CellValue(1, 4), "22");
  EXPECT_EQ(f.vaSpread1->CellValue(20, 4), "3");
  EXPECT_EQ(f.vaSpread1->CellValue(1, 1), "10:00:22");
  EXPECT_EQ(f.vaSpread1->CellValue(1, 6), "Goods1 외");
  EXPECT_TRUE(f.vaSpread1->ColHidden(3) && f.vaSpread1->ColHidden(4) && f.vaSpread1->ColHidden(7));
}

TEST_P(HeldList, NewCustomersBlankRowsAndTheHourWithoutItsZero) {
  Held("WatChitT", "Wct", 1, "093015", 77);
  Held("WatChitT", "Wct", 2, "080000", 99);  // a key without a customer row
  Held("WatChitT", "Wct", 3, "070000");      // no goods lines
  Lines("WatGodsT", "Wcg", 1, 3);
  Lines("WatGodsT", "Wcg", 2, 1);
  frmWait f;
  ASSERT_TRUE(f.Form_Load());
  // A chit without goods lines still takes its row, with time and customer empty; one whose
  // customer key finds no row shows the new-customer mark instead.
  EXPECT_EQ(Column(f.vaSpread1, 1), (QStringList{"9:30:15", "8:00:00", ""}));
  EXPECT_EQ(Column(f.vaSpread1, 5), (QStringList{"Kim", "*신규*", ""}));
  EXPECT_EQ(f.vaSpread1->CellValue(1, 6), "Goods2 외");  // the dearest line
  f.show();
  // Column 1 of row 3, the blank row: SetActiveCell takes the column first. Enter still closes the
  // form.
  f.vaSpread1->SetActiveCell(1, 3);
  QTest::keyClick(f.vaSpread1->table(), Qt::Key_Return);  // the blank row recalls nothing
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(gtWatChit.ChtNo, 0);
}

TEST_P(HeldList, F8MarksBuildTheDeliveryTextAndEnterOnTheUpperGridRecalls) {
  Held("WatChitT", "Wct", 1, "093015", 77);
  Lines("WatGodsT", "Wcg", 1, 3);
  frmWait f;
  ASSERT_TRUE(f.Form_Load());
  f.show();
  // Qt gives keyboard focus to widgets of the active window, and filling the lower grid hangs on
  // that focus event.
  QApplication::setActiveWindow(&f);
  f.vaSpread1->table()->setFocus();  // the upper grid's focus fills the lower one
  ASSERT_EQ(f.vaSpread2->MaxRows(), 3);
  EXPECT_EQ(Column(f.vaSpread2, 1), (QStringList{"1", "2", "3"}));
  EXPECT_EQ(f.vaSpread2->CellValue(2, 7), "9,000");
  const long grey = orv::colors::Rgb(128, 128, 128), lightBlue = orv::colors::Rgb(128, 128, 255);
  EXPECT_EQ(f.vaSpread2->HighlightColor(), grey);
  // F4 moves the focus between the grids; the lower one's highlight is light blue while it has the
  // focus and grey while it has not.
  QTest::keyClick(f.vaSpread1->table(), Qt::Key_F4);
  EXPECT_TRUE(f.vaSpread2->table()->hasFocus());
  EXPECT_EQ(f.vaSpread2->HighlightColor(), lightBlue);
  f.vaSpread2->SetActiveCell(2, 1);
  QTest::keyClick(f.vaSpread2->table(), Qt::Key_F8);
  EXPECT_EQ(Column(f.vaSpread2, 2), (QStringList{"1", "0", "0"}));  // the "S" box
  EXPECT_EQ(f.vaSpread2->table()->item(0, 1)->checkState(), Qt::Checked);
  f.vaSpread2->SetActiveCell(2, 2);  // the line with an empty size text
  QTest::keyClick(f.vaSpread2->table(), Qt::Key_F8);
  // The marked lines are joined by an apostrophe with none at the end, so two marks split into
  // exactly two entries.
  const QStringList entries = gsBdlPrnText.split("'");
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0], orv::checkout::WatDeliveryLine("Goods1", "1kg", "2"));
  EXPECT_EQ(LenAnsi(entries[1]), 40);
  QTest::keyClick(f.vaSpread2->table(), Qt::Key_F8);
  f.vaSpread2->SetActiveCell(2, 1);
  QTest::keyClick(f.vaSpread2->table(), Qt::Key_F8);
  EXPECT_TRUE(gsBdlPrnText.isEmpty());
  EXPECT_EQ(Column(f.vaSpread2, 2), (QStringList{"0", "0", "0"}));

  // Back up with F4: the lower grid greys, and the upper grid's focus refills it unmarked.
  QTest::keyClick(f.vaSpread2->table(), Qt::Key_F8);
  QTest::keyClick(f.vaSpread2->table(), Qt::Key_F4);
  EXPECT_TRUE(f.vaSpread1->table()->hasFocus());
  EXPECT_EQ(f.vaSpread2->HighlightColor(), grey);
  EXPECT_EQ(Column(f.vaSpread2, 2), (QStringList{"0", "0", "0"}));
  EXPECT_TRUE(gsBdlPrnText.isEmpty());

  f.vaSpread1->SetActiveCell(1, 1);
  QTest::keyClick(f.vaSpread1->table(), Qt::Key_Return);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(gtWatChit.ChtNo, 1);
  // The record arrays count from 1 and follow the sequence number, although the rows were stored
  // backwards.
  EXPECT_EQ(gtWatGods.SeqNo[1], 1);
  EXPECT_EQ(gtWatGods.SeqNo[3], 3);
  EXPECT_EQ(gtWatGodsSpeed.Text[2], "row2");
}

// Both grids show every column, the last one included, on the form as it opens: a long
// name and a whole barcode among the lines.
TEST_P(HeldList, EveryColumnShowsOnTheForm) {
  goDbPos.Execute(QStringLiteral("Update GdsCode Set GcdName='초코파이 12개입 대용량', "
                                 "GcdBarcode='8801117752811' Where GcdKey=1002"));
  Held("WatChitT", "Wct", 1, "093015", 77);
  Lines("WatGodsT", "Wcg", 1, 3);
  frmWait f;
  ASSERT_TRUE(f.Form_Load());
  f.show();
  QApplication::setActiveWindow(&f);
  f.vaSpread1->table()->setFocus();
  ASSERT_EQ(f.vaSpread2->MaxRows(), 3);
  for (orv::Grid *g : {f.vaSpread1, f.vaSpread2}) {
    QTableWidget &t = *g->table();
    const int last = g->MaxCols() - 1;
    // The right edge of the last column, its left position plus its width, must lie within the
    // visible area, so nothing is left to scroll to on the right.
    EXPECT_LE(t.columnViewportPosition(last) + t.columnWidth(last), t.viewport()->width())
        << g->objectName().toStdString();
    // Keeps the first check from being met by squeezing the last column: it must still be wide
    // enough for this word.
    EXPECT_GE(t.columnWidth(last), t.fontMetrics().horizontalAdvance(QStringLiteral("비고")))
        << g->objectName().toStdString();
  }
}

TEST_P(HeldList, OverLongChitsAreRefusedWithTheRecordsUntouched) {
  Held("WatChitT", "Wct", 1, "093015");
  Lines("WatGodsT", "Wcg", 1, 151);
  orv::dialogs::Script script;
  frmWait f;
  ASSERT_TRUE(f.Form_Load());
  f.Recall(1);
  EXPECT_EQ(script.Texts(), QStringList{"150줄을 넘는 전표는 불러올 수 없습니다"});
  EXPECT_EQ(gtWatChit.ChtNo, 0);
  EXPECT_TRUE(gtWatGods.GdsKey[1].IsZero());
}

// The main database is gone and the POS database cannot be opened either: the program
// ends, and the recall that asked does not go on, by call or by the Enter key.
TEST_P(HeldList, ARecallThatEndsTheProgramRecallsNothing) {
  Held("WatChitT", "Wct", 1, "093015", 77);
  Lines("WatGodsT", "Wcg", 1, 3);
  frmWait f;
  ASSERT_TRUE(f.Form_Load());
  f.show();
  goDbMain.Close();
  gsSetPosDB = "driver={SQLite};database=/nonexistent/folder/pos.db";
  for (bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Enter" : "call");
    // Set again for each pass, so that both start online and meet the closed main database.
    giOnLine = 1;
    int endedWith = -1;
    // The hook takes the place of the real end of the process and notes the exit code.
    const auto before = orv::SetEndProgramHook([&](int code) { endedWith = code; });
    orv::dialogs::Script script;
    if (byKey) {
      f.vaSpread1->SetActiveCell(1, 1);
      QTest::keyClick(f.vaSpread1->table(), Qt::Key_Return);  // the application object stops it
    } else {
      EXPECT_THROW(f.Recall(1), orv::ProgramEnding);
    }
    // Put back before the checks, since the hook holds a reference to a local of this pass.
    orv::SetEndProgramHook(before);
    EXPECT_EQ(endedWith, 1);
    EXPECT_EQ(script.Log().size(), 2);  // the switch and the failed open; no error box
    EXPECT_EQ(gtWatChit.ChtNo, 0);
    EXPECT_TRUE(f.isVisible());
  }
}

TEST_P(HeldList, ADeliveryChitPrintsEachTimeAndLeavesOneRecord) {
  Held("WatChitT", "Wct", 1, "093015", 77);
  Lines("WatGodsT", "Wcg", 1, 2);
  giSetPrint = 1;
  int prints = 0;
  bool ok = true;
  // Takes the printer's place and checks that it is given the chit's own customer, date, number
  // and amount.
  orv::checkout::SetWatDeliveryPrinter(
      [&](Currency cst, const QString &date, int32_t no, Currency hab, int16_t) {
        ++prints;
        EXPECT_EQ(cst, Currency::Won(77));
        EXPECT_EQ(date, "20240315");
        EXPECT_EQ(no, 1);
        EXPECT_EQ(hab, Currency::Won(4500));
        gtCstCode.CcdKey = Currency::Won(77);  // the print loads the chit's customer
        gtCstCode.CcdNo = Currency::Won(77);
        gtCstCode.CcdName = "Kim's";
        gtCstCode.CcdEMail = "k@x";
        return ok;
      });
  // The customer of a sale in progress. The print overwrites gtCstCode, and the list must restore
  // it afterwards, as the check after the two prints shows.
  gtCstCode.CcdName = "On the sale";
  // A new form for each print, because printing closes it. LoadWatGods is called directly, so the
  // lower grid is filled without depending on a focus event.
  auto printOnce = [&] {
    frmWait f;
    ASSERT_TRUE(f.Form_Load());
    f.show();
    f.vaSpread1->SetActiveCell(1, 1);
    f.LoadWatGods();
    f.vaSpread2->table()->setFocus();
    QTest::keyClick(f.vaSpread2->table(), Qt::Key_Return);
    EXPECT_FALSE(f.isVisible());
  };
  printOnce();
  printOnce();
  EXPECT_EQ(prints, 2);
  EXPECT_EQ(Count(goDbMain, "DlvChit2403"), 1);
  // The recorded name is the customer's name with the e-mail in brackets. Its apostrophe must
  // survive the insert, and is doubled here as an SQL literal needs.
  EXPECT_EQ(Count(goDbMain, "DlvChit2403", "DlvName='Kim''s[k@x]' AND DlvPosNo=3 AND DlvNo=1"), 1);
  EXPECT_EQ(gtCstCode.CcdName, "On the sale");

  // Another checkout's record under the same number is told, not passed over in silence.
  goDbMain.Execute("Update DlvChit2403 Set DlvPosNo=8");
  orv::dialogs::Script script;
  printOnce();
  ASSERT_EQ(script.Texts().size(), 1);
  EXPECT_TRUE(script.Texts()[0].startsWith("다른 POS(8)의 같은 번호 배달기록이 있습니다"));

  // A print that failed writes no record.
  goDbMain.Execute("Delete From DlvChit2403");
  // The printer holds ok by reference, so from here on it reports failure.
  ok = false;
  printOnce();
  EXPECT_EQ(Count(goDbMain, "DlvChit2403"), 0);
}

TEST_P(HeldList, TheDeliveryListRecallsByDateAndNumber) {
  // Another cashier and another month, yet it is listed: unlike the held list, this one filters
  // neither by cashier nor by day.
  Held("BdlChit", "Bct", 1, "090507", 0, 3, 9, "20240131");   // other cashier, earlier day
  Held("BdlChit", "Bct", 2, "100000");
  Held("BdlChit", "Bct", 3, "110000", 0, 4);                  // another POS
  Held("BdlChit", "Bct", 4, "120000", 0, 3, 5, "20240315", 1);  // Sss2
  Held("BdlChit", "Bct", 5, "130000");                        // no goods: a blank row
  Lines("BdlGods", "Bcg", 1, 2, "20240131");
  Lines("BdlGods", "Bcg", 2, 3);
  frmBdlChit f;
  ASSERT_TRUE(f.Form_Load());
  EXPECT_EQ(f.windowTitle(), "배달전표 조회");
  // Latest first by date, then time: chit 5 takes row 1 as a blank row without a number, and chits
  // 3 and 4 are left out.
  EXPECT_EQ(Column(f.vaSpread1, 5), (QStringList{"", "2", "1"}));
  EXPECT_EQ(f.vaSpread1->CellValue(3, 1), "2024.01.31");
  EXPECT_EQ(f.vaSpread1->CellValue(3, 2), "09:05:07");
  f.show();
  f.vaSpread1->SetActiveCell(1, 2);
  QTest::keyClick(f.vaSpread1->table(), Qt::Key_Return);
  EXPECT_FALSE(f.isVisible());
  EXPECT_EQ(gtBdlChit.ChtNo, 2);
  EXPECT_EQ(gtBdlGods.SeqNo[3], 3);
  EXPECT_EQ(gtBdlGodsSpeed.Text[1], "row1");
  EXPECT_EQ(gtWatChit.ChtNo, 0);
}

// Unless another printer is put in, the list prints through the delivery printout: the
// chit reaches the receipt printer (its stand-in file here) with the marked line and the
// held chit's goods, and its delivery record is written.
TEST_P(HeldList, WithoutAnotherPrinterTheDeliveryChitReachesThePrinter) {
  namespace store = orv::settings_store;
  Held("WatChitT", "Wct", 7, "093015", 77);
  Lines("WatGodsT", "Wcg", 7, 2);
  giSetPrint = 1;
  gsSetPrnPort = "LPT1";
  gsSetPrnDevice.clear();
  store::SaveSetting("giBadalPrintSu", "1");
  store::SaveSetting("giBadalPrintGds", "1");
  const QString out = orv::datafolder::Path("LPT1.prn");
  // A file from an earlier run would otherwise be mistaken for this print.
  QFile::remove(out);
  {
    frmWait f;
    ASSERT_TRUE(f.Form_Load());
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
    QApplication::setActiveWindow(&f);
    f.vaSpread1->table()->setFocus();
    f.vaSpread2->table()->setFocus();
    f.vaSpread2->SetActiveCell(1, 2);
    QTest::keyClick(f.vaSpread2->table(), Qt::Key_F8);
    // A real double click: a click, then the second press.
    QWidget *vp = f.vaSpread2->table()->viewport();
    const QPoint line2 = f.vaSpread2->table()->visualItemRect(f.vaSpread2->table()->item(1, 2)).center();
    QTest::mouseClick(vp, Qt::LeftButton, {}, line2);
    QTest::mouseDClick(vp, Qt::LeftButton, {}, line2);
    EXPECT_FALSE(f.isVisible());
  }
  // Emptied before the ASSERT on the file, which would leave the test early and keep the settings
  // for later tests.
  store::SaveSetting("giBadalPrintSu", "");
  store::SaveSetting("giBadalPrintGds", "");
  QFile file(out);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString printed = orv::codepage::Decode(file.readAll());
  EXPECT_EQ(printed.count(QStringLiteral("배 달 전 표")), 1);  // one copy, as set
  EXPECT_TRUE(printed.contains(QStringLiteral("배 달 전 표(배송용)")));
  EXPECT_TRUE(printed.contains(QStringLiteral("전 표 번 호: 000007")));
  EXPECT_TRUE(printed.contains(QStringLiteral("성명(상호) : Kim(")));
  EXPECT_TRUE(printed.contains(QStringLiteral("내용: 카드판매")));  // a held chit's printout
  EXPECT_TRUE(printed.contains(orv::checkout::WatDeliveryLine("Goods2", "", "2").left(20)));
  EXPECT_TRUE(printed.contains(QStringLiteral("Goods1[1kg]")));  // the chit's goods lines
  EXPECT_EQ(Count(goDbMain, "DlvChit2403", "DlvNo=7 AND DlvName='Kim'"), 1);
}

// A screen: one SQLite set-up (its statements are the same text on every engine).
INSTANTIATE_TEST_SUITE_P(Setups, HeldList,
                         ::testing::Values(chittest::Setup{orv::db::Engine::SQLite, true}),
                         chittest::SetupName);
