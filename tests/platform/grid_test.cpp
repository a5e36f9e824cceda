/*
 * Drives a real grid widget through its cell interface and through simulated keys and mouse, then
 * reads the result back from the grid and from the table inside it. Programmatic work goes through
 * a current cell: row and column are set first, and values, locks, colours and actions then apply
 * there, or to a block or to whole rows and columns. The key tests need an active window with the
 * focus in the table, so they show the window before they type. Grid coordinates start at 1 and
 * those of the inner table at 0.
 */
#include "platform/grid.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <stdexcept>
#include <tuple>

#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/keys.h"

using orv::Grid;
namespace colors = orv::colors;

namespace {

// The grid belongs to the owner widget and goes with it, so tests keep a plain pointer and never
// delete it themselves.
Grid *MakeGrid(QWidget &owner, int rows, int cols) {
  auto *g = new Grid(&owner);
  g->SetMaxCols(cols);
  g->SetMaxRows(rows);
  return g;
}

// Leaves the written cell current, which the tests use: a lock or colour set right after this call
// lands on the same cell.
void Put(Grid &g, int row, int col, const QString &text) {
  g.SetRow(row);
  g.SetCol(col);
  g.SetValue(text);
}

// Shows the window, makes it active and puts the focus in the grid.
bool ShowActive(QWidget &owner, Grid &g) {
  owner.resize(500, 400);
  owner.show();
  owner.activateWindow();
  // Keyboard focus exists only in an active window, so a window that does not become active ends
  // the helper with false instead of letting keys go astray.
  if (!QTest::qWaitForWindowActive(&owner)) return false;
  g.setFocus();
  // Focus given to the grid has to arrive at its inner table, as that is where the simulated keys
  // are sent.
  return QApplication::focusWidget() == g.table();
}

// Keys as the cashier types them: each to whatever has the focus.
void Type(const QString &keys) {
  // The focus widget is looked up again for each character because the first one opens a cell
  // editor that takes the focus. Characters outside Latin-1 turn into 0, so only plain ones may be
  // passed.
  for (QChar ch : keys) QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
}

// The editor hands its text to the cell a moment after Enter.
void Enter() {
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QCoreApplication::processEvents();
}

// Whole-grid clear as the forms do it: values emptied, unlocked, white, cursor home.
void ClearLikeTheForms(Grid &g) {
  g.SetRow(1);
  g.SetRow2(g.MaxRows());
  g.SetCol(1);
  g.SetCol2(g.MaxCols());
  // While block mode is on, the clear, the unlock and the white background act on the whole
  // rectangle from Row and Col to Row2 and Col2, here the full grid.
  g.SetBlockMode(true);
  g.SetAction(Grid::kActionClearText);
  g.SetLock(false);
  g.SetBackColor(colors::kWhite);
  g.SetBlockMode(false);
  g.SetRow(1);
  g.SetCol(1);
  g.SetAction(Grid::kActionActiveCell);
}

}  // namespace

// The low byte is red and the third byte blue: 0xDDC9DE splits into DE = 222 red, C9 = 201 green
// and DD = 221 blue.
TEST(Colors, BgrNumbersBecomeColours) {
  EXPECT_EQ(colors::FromBgr(0xDDC9DE), QColor(222, 201, 221));
  EXPECT_EQ(colors::FromBgr(0x0080FFFF), QColor(255, 255, 128));
  EXPECT_EQ(colors::FromBgr(0xFF0000), QColor(0, 0, 255));
  EXPECT_EQ(colors::ToBgr(QColor(207, 223, 213)), 0xD5DFCF);
  EXPECT_EQ(colors::Rgb(255, 255, 0), 0x00FFFF);
}

TEST(Grid, CellsAreOneBasedAndOutsideCellsAreIgnored) {
  QWidget owner;
  Grid *g = MakeGrid(owner, 150, 22);
  Put(*g, 1, 1, "8801234567890");
  Put(*g, 150, 22, " 12 ");
  Put(*g, 3, 2, "새우깡 90g");
  EXPECT_EQ(g->CellValue(1, 1), "8801234567890");
  EXPECT_EQ(g->CellValue(150, 22), " 12 ");  // blanks kept; trimming is the caller's
  EXPECT_EQ(g->table()->item(2, 1)->text(), "새우깡 90g");
  g->SetRow(3);
  g->SetCol(2);
  EXPECT_EQ(g->Value(), "새우깡 90g");
  EXPECT_EQ(g->Text(), "새우깡 90g");
  // Column 2 stays current when only the row changes, and a cell that was never written reads as
  // empty text.
  g->SetRow(4);
  EXPECT_EQ(g->Value(), "");

  // One step outside on each side, plus a negative row. Writes there are dropped and reads give
  // empty text, and the size checks below show that a write past the end does not grow the grid.
  const std::pair<int, int> outside[] = {{0, 1}, {1, 0}, {151, 1}, {1, 23}, {-5, 3}};
  for (auto [r, c] : outside) {
    Put(*g, r, c, "x");
    EXPECT_EQ(g->CellValue(r, c), "") << r << "," << c;
  }
  EXPECT_EQ(g->MaxRows(), 150);
  EXPECT_EQ(g->MaxCols(), 22);
}

TEST(Grid, WholeGridClearKeepsSizeAndResetsLocksAndColours) {
  QWidget owner;
  Grid *g = MakeGrid(owner, 150, 22);
  // First, middle and last row, so a clear that misses an edge of the block is noticed. The lock
  // and both colours go to the cell Put has just made current.
  for (int r : {1, 75, 150}) {
    Put(*g, r, 5, "1,000");
    g->SetLock(true);
    g->SetBackColor(0x0080FFFF);
    g->SetForeColor(0xFF0000);
  }
  g->SetActiveCell(5, 75);

  ClearLikeTheForms(*g);

  EXPECT_EQ(g->MaxRows(), 150);
  EXPECT_EQ(g->MaxCols(), 22);
  EXPECT_FALSE(g->BlockMode());
  EXPECT_EQ(g->ActiveRow(), 1);
  EXPECT_EQ(g->ActiveCol(), 1);
  for (int r : {1, 75, 150}) {
    g->SetRow(r);
    g->SetCol(5);
    EXPECT_EQ(g->Value(), "") << r;
    EXPECT_FALSE(g->Lock()) << r;
    EXPECT_EQ(g->BackColor(), colors::kWhite) << r;
    EXPECT_EQ(g->ForeColor(), 0xFF0000) << r;  // the clear leaves the text colour alone
  }
}

TEST(Grid, ClearTextOfOneCellKeepsItsFormatting) {
  QWidget owner;
  Grid *g = MakeGrid(owner, 5, 3);
  Put(*g, 2, 2, "abc");
  g->SetLock(true);
  g->SetBackColor(0xC0C0C0);
  Put(*g, 2, 3, "keep");
  // Put left column 3 current, so the column goes back to 2 before the clear; otherwise the
  // neighbour that must survive would be emptied.
  g->SetCol(2);
  g->SetAction(Grid::kActionClearText);
  EXPECT_EQ(g->Value(), "");
  EXPECT_TRUE(g->Lock());
  EXPECT_EQ(g->BackColor(), 0xC0C0C0);
  EXPECT_EQ(g->CellValue(2, 3), "keep");
}

// Deleting row 2 of 1, 2, 3, 4, 5 gives 1, 3, 4, 5 and an empty last row, so the count stays at
// five.
TEST(Grid, DeleteRowMovesRowsUpAndKeepsTheRowCount) {
  QWidget owner;
  Grid *g = MakeGrid(owner, 5, 2);
  for (int r = 1; r <= 5; ++r) Put(*g, r, 1, QString::number(r));
  g->SetRow(2);
  g->SetAction(Grid::kActionDeleteRow);
  EXPECT_EQ(g->MaxRows(), 5);
  QStringList col1;
  for (int r = 1; r <= 5; ++r) col1 << g->CellValue(r, 1);
  EXPECT_EQ(col1, (QStringList{"1", "3", "4", "5", ""}));

  g->SetRow(9);  // outside: nothing happens
  g->SetAction(Grid::kActionDeleteRow);
  EXPECT_EQ(g->CellValue(2, 1), "3");
}

// A reader that keeps rows by their stamp must see every change: values, colours, cleared
// text, rows moving, a bulk fill and the cashier's typing.
TEST(Grid, RowStampMovesWithEveryChangeOfItsRow) {
  QWidget owner;
  Grid *g = MakeGrid(owner, 4, 2);
  for (int r = 1; r <= 4; ++r) Put(*g, r, 1, QString::number(r));
  // Takes the stamps of the four rows at once; the stamp of row r sits at index r - 1.
  auto stamps = [g] {
    std::vector<quint64> s;
    for (int r = 1; r <= 4; ++r) s.push_back(g->RowStamp(r));
    return s;
  };
  const auto start = stamps();
  for (quint64 s : start) EXPECT_NE(s, 0u);

  Put(*g, 2, 1, "2");  // the same value: nothing changed
  EXPECT_EQ(stamps(), start);
  Put(*g, 2, 2, "x");
  auto now = stamps();
  // Only the stamp of the written row moves; the neighbours keep theirs, so a reader need not read
  // them again.
  EXPECT_NE(now[1], start[1]);
  EXPECT_EQ(now[0], start[0]);
  EXPECT_EQ(now[2], start[2]);

  // Runs one change and compares the stamp of the named row before and after it. Each step works
  // on the grid the previous step left.
  auto moves = [&](const char *what, const std::function<void()> &change, int row) {
    const auto before = stamps();
    change();
    EXPECT_NE(stamps()[size_t(row - 1)], before[size_t(row - 1)]) << what;
  };
  moves("colour", [&] { g->SetRow(3); g->SetCol(1); g->SetBackColor(0x00FF00); }, 3);
  moves("cleared", [&] { g->SetRow(3); g->SetAction(Grid::kActionClearText); }, 3);
  // Row 4 changes although row 1 is deleted, because the rows below move up and the last one
  // becomes empty.
  moves("row deleted above", [&] { g->SetRow(1); g->SetAction(Grid::kActionDeleteRow); }, 4);
  moves("bulk fill", [&] { g->FillRows({{{"a"}, {}}, {{"b"}, {}}, {{"c"}, {}}, {{"d"}, {}}}); }, 2);
  // A new row count moves the stamp of row 1 as well, though its cells stay as they were.
  moves("row count", [&] { g->SetMaxRows(5); }, 1);

  ASSERT_TRUE(ShowActive(owner, *g));
  g->SetActiveCell(1, 1);
  const quint64 beforeTyping = g->RowStamp(1);
  Type("7");
  // Stamps of settled rows are not 0, as checked at the start, so 0 tells a reader that the row is
  // being edited and a kept copy cannot be relied on.
  EXPECT_EQ(g->RowStamp(1), 0u);  // the editor's text is not in any stamp
  Enter();
  // The view disposes of its editor by a deferred delete, which a plain processEvents call at this
  // level does not carry out, so it is forced here.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(g->CellValue(1, 1), "7");
  EXPECT_NE(g->RowStamp(1), beforeTyping);
}

TEST(Grid, LockOfAllRowsHoldsForRowsAddedLater) {
  QWidget owner;
  Grid *g = MakeGrid(owner, 150, 6);
  // A row or column of -1 addresses all of them. The lock then belongs to the columns rather than
  // to single cells, which is why it outlives the emptying of the grid.
  g->SetRow(-1);
  g->SetCol(-1);
  g->SetLock(true);
  g->SetMaxRows(0);  // empties the grid
  EXPECT_EQ(g->CellValue(1, 1), "");
  g->SetMaxRows(150);
  g->SetRow(150);
  g->SetCol(6);
  EXPECT_TRUE(g->Lock());
  g->SetValue("set by the program");  // a lock stops typing, not the program
  EXPECT_EQ(g->Value(), "set by the program");
  EXPECT_TRUE(g->Lock());
}

TEST(Grid, TypingEditsOnlyUnlockedCells) {
  QWidget owner;
  Grid *g = MakeGrid(owner, 3, 2);
  // The empty text changes nothing; the call is there to make row 2, column 1 current for the
  // lock.
  Put(*g, 2, 1, "");
  g->SetLock(true);
  ASSERT_TRUE(ShowActive(owner, *g));

  g->SetActiveCell(1, 1);
  Type("12");
  Enter();
  EXPECT_EQ(g->CellValue(1, 1), "12");

  // The column comes first, so this is column 1 of row 2, the locked cell.
  g->SetActiveCell(1, 2);
  Type("34");
  EXPECT_EQ(g->CellValue(2, 1), "");
}

TEST(Grid, ActiveCellMoves) {
  QWidget owner;
  Grid *g = MakeGrid(owner, 150, 22);
  EXPECT_EQ(g->ActiveRow(), 1);
  EXPECT_EQ(g->ActiveCol(), 1);
  // Setting the row and column only chooses the cell to work on; the cursor moves when the action
  // is given.
  g->SetRow(40);
  g->SetCol(3);
  g->SetAction(Grid::kActionActiveCell);
  EXPECT_EQ(g->ActiveRow(), 40);
  EXPECT_EQ(g->ActiveCol(), 3);
  g->SetActiveCell(4, 7);  // column first
  EXPECT_EQ(g->ActiveRow(), 7);
  EXPECT_EQ(g->ActiveCol(), 4);
  // Row 151 lies past the last row, so the action is ignored and the cursor stays where it was.
  g->SetRow(151);
  g->SetAction(Grid::kActionActiveCell);
  EXPECT_EQ(g->ActiveRow(), 7);
}

TEST(Grid, HiddenColumnsAndWidths) {
  QWidget owner;
  Grid *g = MakeGrid(owner, 10, 22);
  for (int c = 8; c <= 22; ++c) g->SetColHidden(c, true);
  EXPECT_FALSE(g->ColHidden(7));
  EXPECT_TRUE(g->ColHidden(8));
  EXPECT_TRUE(g->ColHidden(22));
  Put(*g, 1, 8, "1234");  // hidden cells still hold data
  EXPECT_EQ(g->CellValue(1, 8), "1234");

  g->SetColWidth(2, 12.5);
  EXPECT_DOUBLE_EQ(g->ColWidth(2), 12.5);
  const int px = g->table()->columnWidth(1);
  g->table()->horizontalHeader()->resizeSection(1, px * 2);  // dragged by the cashier
  // Doubling the pixels of a 12.5 wide column gives about 25. The bound of 20 leaves room for the
  // conversion between pixels and the grid's own unit.
  EXPECT_GT(g->ColWidth(2), 20);
}

// Records the keys and characters the grid reports and then hands them to the hooks a test has
// set. The hooks get the same references the signal carries, so they can change or zero a key for
// the grid, while the record keeps what arrived. The window is active and the cursor in the first
// cell before each test body starts.
class GridKeys : public ::testing::Test {
 protected:
  void SetUp() override {
    grid = MakeGrid(owner, 5, 3);
    QObject::connect(grid, &Grid::KeyDown, [this](int &key, int &shift) {
      seen.push_back({key, shift});
      if (onKeyDown) onKeyDown(key, shift);
    });
    QObject::connect(grid, &Grid::KeyPress, [this](int &ch) {
      chars.push_back(ch);
      if (onKeyPress) onKeyPress(ch);
    });
    ASSERT_TRUE(ShowActive(owner, *grid));
    grid->SetActiveCell(1, 1);
  }
  QWidget owner;
  Grid *grid = nullptr;
  std::vector<std::pair<int, int>> seen;
  std::vector<int> chars;
  std::function<void(int &, int &)> onKeyDown;
  std::function<void(int &)> onKeyPress;
};

TEST_F(GridKeys, OwnerSeesVirtualKeyCodesWithShiftState) {
  QTest::keyClick(grid->table(), Qt::Key_F10);
  QTest::keyClick(grid->table(), Qt::Key_F1, Qt::ShiftModifier);
  QTest::keyClick(grid->table(), Qt::Key_Down);
  QTest::keyClick(grid->table(), Qt::Key_Escape);
  using namespace orv::keys;
  // Four clicks give five entries, since the test library presses Shift as a key of its own before
  // F1, and the grid reports that press too.
  const std::vector<std::pair<int, int>> expected = {
      {vbKeyF1 + 9, 0}, {vbKeyShift, vbShiftMask}, {vbKeyF1, vbShiftMask},
      {vbKeyDown, 0},   {vbKeyEscape, 0}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(grid->ActiveRow(), 2);  // Down reached the grid
}

TEST_F(GridKeys, OwnerSwallowsOrReplacesKeys) {
  using namespace orv::keys;
  // Zero stops the key altogether. Another code is handled in place of the pressed key, so the A
  // below ends up in the cell as 7.
  onKeyDown = [](int &key, int &) {
    if (key == vbKeyDown) key = 0;  // swallowed
    if (key == vbKeyA) key = vbKey0 + 7;  // typed as 7
  };
  QTest::keyClick(grid->table(), Qt::Key_Down);
  EXPECT_EQ(grid->ActiveRow(), 1);
  Type("a");
  Enter();
  EXPECT_EQ(grid->CellValue(1, 1), "7");
  EXPECT_EQ(seen.back().first, vbKeyReturn);  // the editor's keys come through too
}

TEST_F(GridKeys, OwnerChangesOrDropsTypedCharacters) {
  // From 1-x2 the dash is dropped and the x replaced, leaving 1y2. The record still holds the
  // characters as typed.
  onKeyPress = [](int &ch) {
    if (ch == '-') ch = 0;
    if (ch == 'x') ch = 'y';
  };
  Type("1-x2");
  Enter();
  EXPECT_EQ(grid->CellValue(1, 1), "1y2");
  EXPECT_EQ(chars.front(), '1');
}

TEST_F(GridKeys, FocusSignalsIgnoreTheGridsOwnEditor) {
  auto *other = new QLineEdit(&owner);
  other->move(0, 300);
  other->show();
  int got = 0, lost = 0;
  QObject::connect(grid, &Grid::GotFocus, [&] { ++got; });
  QObject::connect(grid, &Grid::LostFocus, [&] { ++lost; });
  other->setFocus();
  // Moving the focus to the other box has already raised signals, so the counters restart here and
  // count only what follows.
  got = lost = 0;
  grid->setFocus();
  EXPECT_EQ(got, 1);
  Type("5");  // opens the cell editor inside the grid
  // The focus is now in the editor, a widget inside the grid, which must not count as leaving.
  // Going from that editor to the other box must raise the signal exactly once.
  EXPECT_NE(QApplication::focusWidget(), grid->table());
  EXPECT_EQ(lost, 0);
  other->setFocus();
  EXPECT_EQ(lost, 1);
}

// Enter in a cell whose key slot turns the grid off and puts the keys in a box over it (the
// sale screen's panels): the editor the view let go is deleted before the events after the
// key run, and nothing comes back to it.
TEST_F(GridKeys, EnterThatTurnsTheGridOffLeavesNothingForItsEditor) {
  auto *box = new QLineEdit(&owner);
  box->move(0, 300);
  box->show();
  onKeyDown = [&](int &key, int &) {
    if (key != orv::keys::vbKeyReturn) return;
    grid->setEnabled(false);
    box->setFocus();
  };
  Type("6");
  // The guarded pointer turns null when the editor is destroyed, which lets the test tell a
  // deleted editor from one that merely lost the focus.
  QPointer<QWidget> editor = QApplication::focusWidget();
  ASSERT_NE(editor.data(), grid->table());
  QTest::keyClick(editor, Qt::Key_Return);
  // The order matters: the editor is deleted first, and only then do the remaining queued events
  // run, so one still aimed at the editor would meet a destroyed object. The typed 6 must have
  // reached the cell all the same.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(editor.isNull());
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), box);
  EXPECT_EQ(grid->CellValue(1, 1), "6");
}

// A key slot that closes its form deletes the grid in the middle of its own key handling.
TEST(GridKeyGuard, SlotThatDeletesTheGridEndsTheKey) {
  using namespace orv::keys;
  struct Case {
    Qt::Key key;
    bool inKeyPress;  // deleted from the character slot instead of the key slot
    bool replace;     // the key slot puts another key in place first
  };
  // Enter and a digit lose the grid in the key slot, the second digit case in the character slot,
  // and A in the key slot after being replaced by 7, so the grid returns from the signal with a
  // new key to send and nothing left to send it to.
  for (const Case &c : {Case{Qt::Key_Return, false, false}, Case{Qt::Key_5, false, false},
                        Case{Qt::Key_5, true, false}, Case{Qt::Key_A, false, true}}) {
    auto *form = new QWidget;
    Grid *grid = MakeGrid(*form, 5, 3);
    QPointer<QWidget> alive(form);
    QObject::connect(grid, &Grid::KeyDown, [&, form](int &key, int &) {
      if (c.replace) key = vbKey0 + 7;
      if (!c.inKeyPress) delete form;
    });
    QObject::connect(grid, &Grid::KeyPress, [&, form](int &) {
      if (c.inKeyPress) delete form;
    });
    ASSERT_TRUE(ShowActive(*form, *grid));
    grid->SetActiveCell(1, 1);
    QTest::keyClick(grid->table(), c.key);
    EXPECT_TRUE(alive.isNull()) << c.key;
    // Frees the form if the slot did not; after a successful run the pointer is null and this does
    // nothing.
    delete alive.data();
  }
}

// A re-sent key whose handling throws leaves the grid taking keys as before.
TEST_F(GridKeys, ThrowingResentKeyLeavesTheGridWorking) {
  using namespace orv::keys;
  struct ThrowOnB : QObject {
    bool eventFilter(QObject *, QEvent *e) override {
      if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_B)
        throw std::runtime_error("re-sent key failed");
      return false;
    }
  } thrower;
  // Qt runs the filter installed last first, so this one sees keys before the grid does. It lets A
  // pass and throws on the B that the grid sends in its place.
  grid->table()->installEventFilter(&thrower);
  onKeyDown = [](int &key, int &) {
    if (key == vbKeyA) key = vbKeyA + 1;  // B
  };
  // Has to exist before the key is sent, because the message raised by the failure is read back
  // from it.
  orv::dialogs::Script script;
  QTest::keyClick(grid->table(), Qt::Key_A);
  EXPECT_EQ(script.Texts(), QStringList{QStringLiteral("오류번호 : 0\r\n오류내용 : re-sent key failed")});
  grid->table()->removeEventFilter(&thrower);
  seen.clear();
  QTest::keyClick(grid->table(), Qt::Key_Down);
  // Exactly one report for one press shows that the grid is no longer in the middle of re-sending:
  // the key is neither let through unseen nor reported twice.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, vbKeyDown);
  EXPECT_EQ(grid->ActiveRow(), 2);
}

TEST(GridLists, BulkFillReplacesRowsWithColumnSettingsAndRowColours) {
  QWidget owner;
  Grid *g = MakeGrid(owner, 3, 4);
  Put(*g, 3, 4, "old");
  g->SetRow(-1);
  g->SetCol(-1);
  g->SetLock(true);
  // The row is still -1, so the check box type goes to column 2 in all rows, including those the
  // fill creates.
  g->SetCol(2);
  g->SetCellType(Grid::kCellTypeCheckBox);
  // The rows differ in length on purpose: missing texts read as empty, or as 0 in the check box
  // column, and a row without a colour gets black.
  g->FillRows({{{"a", "1", "b"}, std::nullopt}, {{}, 0x0080C0FF}, {{"c", "0", "", "d"}, {}}});
  EXPECT_TRUE(g->table()->updatesEnabled());
  ASSERT_EQ(g->MaxRows(), 3);
  EXPECT_EQ(g->CellValue(1, 3), "b");
  EXPECT_EQ(g->CellValue(1, 4), "");
  EXPECT_EQ(g->CellValue(3, 4), "d");  // the old row's text is gone, the new one in
  EXPECT_EQ(g->CellValue(1, 2), "1");
  EXPECT_EQ(g->CellValue(2, 2), "0");
  EXPECT_EQ(g->table()->item(0, 1)->checkState(), Qt::Checked);
  for (int c = 1; c <= 4; ++c) {
    g->SetRow(2);
    g->SetCol(c);
    EXPECT_EQ(g->ForeColor(), 0x0080C0FF) << c;  // the whole row, empty cells too
    EXPECT_TRUE(g->Lock()) << c;
    g->SetRow(3);
    EXPECT_EQ(g->ForeColor(), colors::kBlack) << c;
    EXPECT_TRUE(g->Lock()) << c;
  }
  g->SetRowForeColor(3, 0xFF);
  g->SetRow(3);
  g->SetCol(1);
  EXPECT_EQ(g->ForeColor(), 0xFF);
  g->FillRows({});
  EXPECT_EQ(g->MaxRows(), 0);
}

// Hidden cells of a bulk fill read back as any other cell, before and after the grid changes.
TEST(GridLists, HiddenCellsOfABulkFillReadBackAndSurviveChanges) {
  QWidget owner;
  Grid *g = MakeGrid(owner, 0, 3);
  g->SetColHidden(2, true);
  g->SetColHidden(3, true);
  // The second row has no third text, so its hidden cell must read as empty instead of taking a
  // neighbour's value.
  g->FillRows({{{"a", "k1", "x"}, 0xFF}, {{"b", "k2"}, {}}, {{"c", "k3", "z"}, {}}});
  EXPECT_EQ(g->CellValue(2, 2), "k2");
  EXPECT_EQ(g->CellValue(2, 3), "");
  g->SetRow(1);
  g->SetCol(3);
  EXPECT_EQ(g->ForeColor(), 0xFF);
  // Row 1 is still current and is the one deleted, so k2 moves to row 1, k3 and z to row 2, and
  // row 3 becomes empty.
  g->SetAction(Grid::kActionDeleteRow);  // rows move up with their hidden cells
  EXPECT_EQ(g->CellValue(1, 2), "k2");
  EXPECT_EQ(g->CellValue(2, 3), "z");
  EXPECT_EQ(g->CellValue(3, 2), "");
  // Once the column is shown, the table must hold real items for it. Item (1, 1) is row 2, column
  // 2, which holds k3 after the delete.
  g->SetColHidden(2, false);
  ASSERT_NE(g->table()->item(1, 1), nullptr);
  EXPECT_EQ(g->table()->item(1, 1)->text(), "k3");
  // Shrinking to nothing and growing again must not bring back the old hidden texts.
  g->SetMaxRows(0);
  g->SetMaxRows(2);
  EXPECT_EQ(g->CellValue(1, 2), "");
}

TEST(GridLists, CheckBoxCellsReadOneOrZeroAndLockedOnesStayOutOfTheCashiersHands) {
  QWidget owner;
  Grid *g = MakeGrid(owner, 3, 2);
  g->SetRow(-1);
  g->SetCol(2);
  g->SetCellType(Grid::kCellTypeCheckBox);
  g->SetLock(true);
  g->SetMaxRows(0);
  g->SetMaxRows(3);  // rows added later take the type too
  g->SetRow(2);
  EXPECT_EQ(g->CellType(), Grid::kCellTypeCheckBox);
  EXPECT_EQ(g->Value(), "0");
  // The lock takes the box out of the user's reach through the item flags, while the program can
  // still set and clear it.
  g->SetValue("1");
  EXPECT_EQ(g->Value(), "1");
  EXPECT_EQ(g->table()->item(1, 1)->text(), "");  // a box, no text
  EXPECT_FALSE(g->table()->item(1, 1)->flags() & Qt::ItemIsUserCheckable);
  g->SetAction(Grid::kActionClearText);
  EXPECT_EQ(g->Value(), "0");
  g->SetCol(1);
  EXPECT_EQ(g->CellType(), Grid::kCellTypeEdit);
  g->SetValue("1");
  EXPECT_EQ(g->Value(), "1");  // a text cell keeps its text
  g->SetCol(2);
  g->SetLock(false);
  EXPECT_TRUE(g->table()->item(1, 1)->flags() & Qt::ItemIsUserCheckable);
  g->SetCellType(Grid::kCellTypeEdit);  // back to text: the box goes
  g->SetValue("x");
  EXPECT_EQ(g->Value(), "x");
}

TEST(GridLists, MouseAndKeyUpReachTheOwnerOneBased) {
  QWidget owner;
  Grid *g = MakeGrid(owner, 4, 3);
  ASSERT_TRUE(ShowActive(owner, *g));
  std::vector<std::tuple<char, int, int>> seen;
  QObject::connect(g, &Grid::Click, [&](int col, int row) { seen.emplace_back('c', col, row); });
  QObject::connect(g, &Grid::DblClick, [&](int col, int row) { seen.emplace_back('d', col, row); });
  QObject::connect(g, &Grid::KeyUp, [&](int key, int shift) { seen.emplace_back('u', key, shift); });
  QWidget *vp = g->table()->viewport();
  // Table index (2, 1) is row 3, column 2 of the grid, and the signals carry the column first, so
  // 2, 3 is expected.
  const QPoint cell = g->table()->visualRect(g->table()->model()->index(2, 1)).center();
  QTest::mouseClick(vp, Qt::LeftButton, {}, cell);
  QTest::mouseDClick(vp, Qt::LeftButton, {}, cell);
  QTest::keyClick(g->table(), Qt::Key_Down, Qt::ShiftModifier);
  // Looks for an entry anywhere in the record, as a double click and the Shift key bring further
  // events around the expected ones.
  auto saw = [&](std::tuple<char, int, int> e) {
    return std::find(seen.begin(), seen.end(), e) != seen.end();
  };
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0], std::make_tuple('c', 2, 3));
  EXPECT_TRUE(saw({'d', 2, 3}));
  EXPECT_TRUE(saw({'u', int(orv::keys::vbKeyDown), int(orv::keys::vbShiftMask)}));
}

TEST(GridLists, HighlightFollowsTheFocus) {
  QWidget owner;
  Grid *g = MakeGrid(owner, 4, 3);
  auto *other = new QLineEdit(&owner);
  other->move(0, 300);
  EXPECT_EQ(g->HighlightColor(), -1);
  // The first colour applies while the grid has the focus and the second while it has not; before
  // either is set the grid answers -1.
  const long blue = colors::Rgb(128, 128, 255), grey = colors::Rgb(128, 128, 128);
  g->SetHighlightColors(blue, grey);
  EXPECT_EQ(g->HighlightColor(), grey);
  ASSERT_TRUE(ShowActive(owner, *g));
  EXPECT_EQ(g->HighlightColor(), blue);
  EXPECT_EQ(colors::ToBgr(g->table()->palette().color(QPalette::Active, QPalette::Highlight)), blue);
  other->setFocus();
  EXPECT_EQ(g->HighlightColor(), grey);
  EXPECT_EQ(colors::ToBgr(g->table()->palette().color(QPalette::Inactive, QPalette::Highlight)), grey);
}
