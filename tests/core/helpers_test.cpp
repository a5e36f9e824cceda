/*
 * Tests the small helpers shared by the program's windows: opening recordsets, locking controls,
 * reading and clearing grids, colouring, sizing and closing windows, and checking or masking
 * numbers. Most tests build real widgets or an SQLite database, call one helper and inspect the
 * state it leaves. Several helpers act through shared state, such as the grid's current cell, the
 * registered main window and the global card result, so the order of calls matters there.
 */
#include <gtest/gtest.h>


#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/card_ret.h"
#include "core/helpers.h"
#include "core/state.h"
#include "core/pos_settings.h"
#include "platform/grid.h"
#include "test_support.h"

TEST(RecordsetHelpers, OpenCountsRowsAndCloseEmpties) {
  auto dir = orvtest::MakeTempDir();
  orv::db::Connection conn;
  conn.Open(orvtest::NewSqliteDatabase(dir->path()));
  conn.Execute("CREATE TABLE T (a int)");

  orv::db::Recordset rs;
  // The return value is the row count. With no rows the recordset is still open and stands at its
  // end, so it has to be closed like any other.
  EXPECT_EQ(OpenRs(conn, rs, "SELECT a FROM T"), 0);
  EXPECT_TRUE(rs.IsOpen());
  EXPECT_TRUE(rs.Eof());
  CloseRs(rs);
  EXPECT_FALSE(rs.IsOpen());
  CloseRs(rs);  // an empty variable is left alone

  conn.Execute("INSERT INTO T VALUES (1), (2), (3)");
  EXPECT_EQ(OpenRs(conn, rs, "SELECT a FROM T ORDER BY a"), 3);
  EXPECT_EQ(rs.Field("A").toInt(), 1);
  // Errors reach the caller.
  EXPECT_THROW(OpenRs(conn, rs, "SELECT nope FROM T"), orv::db::DbError);
}

// The window holds controls a lock must switch and controls it must spare. Some start disabled, to
// show whether a call restores, forces or ignores the earlier state.
TEST(ControlLock, DisableThenEnableSparesTaggedAndOptionButtons) {
  QDialog window;
  auto *layout = new QVBoxLayout(&window);
  auto *text = new QLineEdit;
  auto *button = new QPushButton("b");
  auto *option = new QRadioButton("o");
  auto *grid = new orv::Grid;
  auto *table = new QTableWidget(3, 3);
  auto *taggedGrid = new orv::Grid;
  // The tag is text here and a number on the button further down, and both forms must exempt the
  // control.
  taggedGrid->setProperty("Tag", "1");
  // Never touched: lists, combo and date boxes (nor the editors inside them).
  auto *list = new QListWidget;
  auto *combo = new QComboBox;
  combo->setEditable(true);
  auto *date = new QDateEdit;
  auto *check = new QCheckBox("c");
  auto *taggedText = new QLineEdit;
  taggedText->setProperty("Tag", "1");
  auto *taggedButtonOff = new QPushButton("t");
  taggedButtonOff->setProperty("Tag", 1);
  taggedButtonOff->setEnabled(false);
  auto *frame = new QGroupBox;  // controls inside frames are walked too
  auto *inner = new QLineEdit(frame);
  for (QWidget *w : std::initializer_list<QWidget *>{text, button, option, grid, table, check,
                                                     taggedText, taggedButtonOff, frame,
                                                     taggedGrid, list, combo, date})
    layout->addWidget(w);
  option->setEnabled(false);

  DisableControls(&window);
  EXPECT_FALSE(text->isEnabled());
  EXPECT_FALSE(button->isEnabled());
  EXPECT_FALSE(grid->isEnabled());
  EXPECT_FALSE(table->isEnabled());
  EXPECT_FALSE(inner->isEnabled());
  EXPECT_TRUE(taggedGrid->isEnabled());
  // The table inside the tagged grid is a widget of its own, so the exemption has to cover it as
  // well.
  EXPECT_TRUE(taggedGrid->table()->isEnabled());
  EXPECT_TRUE(list->isEnabled());
  // An editable combo box contains a QLineEdit, which a plain walk over all line edits would
  // switch off by mistake.
  EXPECT_TRUE(combo->lineEdit()->isEnabled());
  EXPECT_TRUE(date->findChild<QLineEdit *>()->isEnabled());
  EXPECT_TRUE(check->isEnabled());   // check boxes are never touched
  EXPECT_TRUE(frame->isEnabled());
  EXPECT_FALSE(option->isEnabled());  // was off, a lock does not switch it on
  EXPECT_TRUE(taggedText->isEnabled());

  EnableControls(&window);
  // Enabling does not bring back the state before the lock: the option button was off beforehand
  // and is on now.
  for (QWidget *w : std::initializer_list<QWidget *>{text, button, option, grid, table, inner, check})
    EXPECT_TRUE(w->isEnabled());
  EXPECT_TRUE(grid->table()->isEnabled());
  EXPECT_FALSE(taggedButtonOff->isEnabled());  // Tag 1: left as it was

  option->setEnabled(true);
  DisableControls(&window);
  EXPECT_TRUE(option->isEnabled());  // option buttons stay usable during a lock
}

// Rows and columns count from 1. Blanks are stored as written and trimmed only by GetCellText, so
// CellValue still returns them.
TEST(GridCells, ReadTrimmedWriteAndClear) {
  orv::Grid grid;
  grid.SetMaxCols(4);
  grid.SetMaxRows(150);
  SetCellText(&grid, 2, 3, "  12 ");
  EXPECT_EQ(GetCellText(&grid, 2, 3), "12");
  // The helpers move the grid's current cell and leave it there, so code that depends on the
  // current cell must set it again afterwards.
  EXPECT_EQ(grid.Row(), 2);
  EXPECT_EQ(grid.Col(), 3);
  EXPECT_EQ(GetCellText(&grid, 150, 4), "");
  EXPECT_EQ(grid.CellValue(2, 3), "  12 ");

  SetCellText(&grid, 150, 4, "x");
  // Lock and colour apply to the current cell, hence the row and column are set first.
  grid.SetRow(5);
  grid.SetCol(2);
  grid.SetLock(true);
  grid.SetBackColor(0x0000FF);
  grid.SetActiveCell(3, 7);
  // Clearing resets text, locks, colours and the active cell but keeps the grid's dimensions.
  ClearGrid(&grid);
  EXPECT_EQ(grid.MaxRows(), 150);
  EXPECT_EQ(grid.MaxCols(), 4);
  EXPECT_FALSE(grid.BlockMode());
  EXPECT_EQ(grid.ActiveRow(), 1);
  EXPECT_EQ(grid.ActiveCol(), 1);
  // These rows include the ones given text, the one with lock and colour, and the last row, which
  // a loop ending too early would miss.
  for (int r : {1, 2, 5, 150})
    for (int c = 1; c <= 4; ++c) {
      EXPECT_EQ(grid.CellValue(r, c), "") << r << "," << c;
      grid.SetRow(r);
      grid.SetCol(c);
      EXPECT_FALSE(grid.Lock()) << r << "," << c;
      EXPECT_EQ(grid.BackColor(), 0xFFFFFF) << r << "," << c;
    }
}

// Only state 1 counts as on, so 2 gets the off colours. A button keeps its text colour, which is
// why that colour is read before each call.
TEST(OnOffColor, ButtonsGetBackgroundOthersAlsoText) {
  const QColor on(222, 201, 221), off(207, 223, 213);
  QPushButton button;
  QLabel label;
  struct Case {
    int16_t state;
    QColor back;
    QColor fore;
  };
  for (const Case &c : {Case{1, on, Qt::white}, Case{0, off, Qt::black}, Case{2, off, Qt::black}}) {
    const QColor buttonText = button.palette().color(QPalette::ButtonText);
    SetOnOffColor(&button, c.state);
    EXPECT_EQ(button.palette().color(QPalette::Button), c.back) << c.state;
    EXPECT_EQ(button.palette().color(QPalette::ButtonText), buttonText) << c.state;
    SetOnOffColor(&label, c.state);
    EXPECT_EQ(label.palette().color(QPalette::Window), c.back) << c.state;
    EXPECT_EQ(label.palette().color(QPalette::WindowText), c.fore) << c.state;
  }
}

// The width alone decides: 1024 is maximised, while 1025 by 600 gets the fixed size. That size is
// given in twips and converted to pixels.
TEST(MainFormSize, NormalOnLargeScreensMaximisedOtherwise) {
  QWidget w;
  SizeMainFormFor(&w, QSize(1280, 1024));
  EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(w.size(), QSize(15480 / kTwipsPerPixel, qRound(11200.0 / kTwipsPerPixel)));

  SizeMainFormFor(&w, QSize(1024, 768));
  EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
  SizeMainFormFor(&w, QSize(1025, 600));
  EXPECT_FALSE(w.windowState() & Qt::WindowMaximized);

  // Through the registered main window; flag 1 changes nothing.
  QWidget main;
  main.resize(300, 200);
  SetMainFormWindow(&main);
  SizeMainForm(1);
  EXPECT_EQ(main.size(), QSize(300, 200));
  SizeMainForm(0);
  EXPECT_NE(main.size(), QSize(300, 200) ) << "offscreen screen is 800x600: maximised";
  // The registered window is a local variable, so it is unregistered before the test ends to avoid
  // leaving a dangling pointer behind.
  SetMainFormWindow(nullptr);
  SizeMainForm(0);  // nothing to size
}

TEST(CloseByTitle, ClosesOnlyMatchingTopLevelWindows) {
  QWidget a, b, c;
  a.setWindowTitle("원격지원 TeamHelp");
  b.setWindowTitle("teamhelp");
  c.setWindowTitle("Sale");
  auto *child = new QWidget(&c);
  child->setWindowTitle("TeamHelp child");
  for (QWidget *w : {&a, &b, &c}) w->show();
  child->show();
  CloseWindowByTitle("TeamHelp");
  EXPECT_FALSE(a.isVisible());
  EXPECT_TRUE(b.isVisible());  // case-sensitive
  EXPECT_TRUE(c.isVisible());
  EXPECT_TRUE(child->isVisible());  // not a window of its own
  // Every title contains the empty string, so an empty search has to close nothing.
  CloseWindowByTitle("");
  EXPECT_TRUE(b.isVisible());
}

// The first twelve digits are weighted 2 to 9 and then 2 to 5, and the last digit must equal 11
// minus the sum modulo 11, cut to its final digit. For 900101123456 the sum is 124, the remainder
// 3 and the check digit 8. Thirteen digits must be left once blanks and dash are gone.
TEST(JuminNo, CheckDigitWithAndWithoutDash) {
  struct Case {
    const char *in;
    bool ok;
    const char *after;
  };
  const Case cases[] = {
      {"9001011234568", true, "9001011234568"},
      {"900101-1234568", true, "9001011234568"},
      {"  900101-1234568 ", true, "9001011234568"},
      {"9001011234567", false, "9001011234567"},
      {"900101100017" "1", true, "9001011000171"},   // remainder 0 needs 1
      {"9001011000170", false, "9001011000170"},
      {"9001011000080", true, "9001011000080"},      // remainder 1 needs 0
      {"900101123456", false, "900101123456"},       // 12 digits
      {"90010112345680", false, "90010112345680"},   // 14 digits
      {"900101-123456", false, "900101123456"},
      {"", false, ""},
      {"   ", false, ""},
  };
  for (const Case &c : cases) {
    // The number is changed in place, losing outer blanks and the dash even when the check fails,
    // so callers see the cleaned text in either case.
    QString n = QString::fromUtf8(c.in);
    EXPECT_EQ(CheckJuminNo(n), c.ok) << c.in;
    EXPECT_EQ(n, QString::fromUtf8(c.after)) << c.in;
  }
}

TEST(CardResult, ClearedByClearCardRetAndByTheProgramReset) {
  gtCardRet.CardName = "BC";
  gtCardRet.MeipCode = "3900";
  gtCardRet.GamyNo = "123";
  gtCardRet.Spare = "x";
  gtCardRet.Gum = orv::Currency::Won(1000);
  gtCardRet.Halbu = 3;
  ClearCardRet();
  EXPECT_TRUE(gtCardRet.CardName.isEmpty());
  EXPECT_TRUE(gtCardRet.MeipCode.isEmpty());
  EXPECT_TRUE(gtCardRet.GamyNo.isEmpty());
  EXPECT_TRUE(gtCardRet.Spare.isEmpty());
  EXPECT_TRUE(gtCardRet.Gum.IsZero());
  EXPECT_EQ(gtCardRet.Halbu, 0);

  // A field is filled again after the first clearing, so that only the program reset can be what
  // empties it.
  gtCardRet.CmitNo = "42";
  orv::state::ResetProgramState();
  EXPECT_TRUE(gtCardRet.CmitNo.isEmpty());
}

// Only text made entirely of digits is masked. The last four always stay, and the first six stay
// only if that leaves something to hide: eleven digits give one star, while ten give six stars and
// the last four.
TEST(CardResult, MaskCardNo) {
  const struct {
    const char *text, *shown;
  } cases[] = {{"9410123456781234", "941012******1234"},
               {"941012******1234", "941012******1234"},  // an agent's masked number stays
               {"KT24000000001", "KT24000000001"},        // barcode payments: no card
               {"Z8000123", "Z8000123"},
               {"12345678901", "123456*8901"},
               {"1234567890", "******7890"},
               {"12345", "*2345"},
               {"1234", "1234"},
               {"****", "****"},
               {"", ""}};
  for (const auto &c : cases) EXPECT_EQ(MaskCardNo(c.text), c.shown) << c.text;
}

TEST(OutsideHelpers, SoundReturns) {
  PlayWav("/nonexistent/warn.wav");  // must come back at once
  PlayWav("");
}

// The tax is one eleventh of the amount, rounded to the nearest won and symmetrical for negatives:
// 1000 / 11 = 90.9 gives 91, while 5 / 11 = 0.45 gives 0. With half set to 1, 11000 gives 500 and
// 1000 gives 45.
TEST(Vat, ContainedInTaxInclusiveAmounts) {
  struct Case {
    int32_t amount;
    int16_t half;
    int32_t vat;
  };
  const Case cases[] = {
      {11000, 0, 1000}, {1000, 0, 91},  {-1000, 0, -91}, {1000, 1, 45}, {-1000, 1, -45},
      {0, 0, 0},        {0, 1, 0},      {1, 0, 0},       {6, 0, 1},     {5, 0, 0},
      {11000, 1, 500},  {11000, 2, 1000},  // only exactly 1 halves
      {999999999, 0, 90909091},
  };
  for (const Case &c : cases)
    EXPECT_EQ(CalcVat(orv::Currency::Won(c.amount), c.half), orv::Currency::Won(c.vat))
        << c.amount << " half " << c.half;
}
