/*
 * Wraps a table widget, which counts from 0, behind rows and columns counted from 1; row_ and
 * col_, or a block, say which cells a value, style or action is for. A cell's item is made only
 * when needed: until then the cell reads from its column's style or from the rows FillRows set
 * aside for hidden columns, which makeDeferred turns into items. Keys of the table and of its cell
 * editor both pass through handleKey, whose slots may change or stop them. Model changes renew the
 * row stamps, and movingByCode_ keeps the program's own moves from raising LeaveCell.
 */
#include "platform/grid.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/colors.h"
#include "platform/keys.h"

namespace orv {

// Lets the grid see the keys of a cell editor before the editor and the delegate do.
class GridDelegate : public QStyledItemDelegate {
 public:
  explicit GridDelegate(Grid *grid) : QStyledItemDelegate(grid), grid_(grid) {}

  // Besides refusing an editor to check box cells, this hands each line edit to editorMade, which
  // is how the grid comes to know the open editor and its cell.
  QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const override {
    if (index.data(Qt::CheckStateRole).isValid()) return nullptr;  // no text to edit
    QWidget *w = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
      if (auto a = grid_->colAlign_.find(index.column()); a != grid_->colAlign_.end())
        edit->setAlignment(*a);
      grid_->editorMade(edit, index.row(), index.column());
    }
    return w;
  }

 protected:
  // Alignment is looked up at paint time by the column counted from 0, so a change of alignment
  // needs a repaint and no change to the items.
  void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (auto a = grid_->colAlign_.find(index.column()); a != grid_->colAlign_.end())
      option->displayAlignment = *a;
  }

  bool eventFilter(QObject *editor, QEvent *event) override {
    if (event->type() == QEvent::KeyPress) {
      QPointer<QObject> alive(editor);
      if (grid_->handleKey(editor, static_cast<QKeyEvent *>(event))) return true;
      // The key's handler took the editor away (the grid disabled, a panel opened over
      // it): the view has let it go to be deleted, and Enter would have the delegate commit
      // and close it again later, when it may be gone.
      if (!alive || static_cast<QWidget *>(editor)->isHidden()) return true;
    }
    // True comes back only when the KeyUp slot deleted the grid. This delegate is the grid's child
    // and is gone too, so nothing of it may be touched after that.
    if (event->type() == QEvent::KeyRelease &&
        grid_->keyReleased(static_cast<QKeyEvent *>(event)))
      return true;
    return QStyledItemDelegate::eventFilter(editor, event);
  }

 private:
  Grid *grid_;
};

namespace {

constexpr int kWidthPadding = 4;  // pixels beside the characters of a column

Qt::KeyboardModifiers modifiersOf(int shift) {
  Qt::KeyboardModifiers m;
  if (shift & keys::vbShiftMask) m |= Qt::ShiftModifier;
  if (shift & keys::vbCtrlMask) m |= Qt::ControlModifier;
  if (shift & keys::vbAltMask) m |= Qt::AltModifier;
  return m;
}

// The character a key types, for keys put in place of another one.
QString textOf(int vk, int shift) {
  using namespace keys;
  // Ctrl and Alt combinations type nothing, so a key replaced by one of them carries no text.
  if (shift & (vbCtrlMask | vbAltMask)) return {};
  if (vk >= vbKey0 && vk <= vbKey0 + 9) return QString(QChar('0' + vk - vbKey0));
  if (vk >= vbKeyNumpad0 && vk <= vbKeyNumpad0 + 9) return QString(QChar('0' + vk - vbKeyNumpad0));
  if (vk >= vbKeyA && vk <= vbKeyA + 25)
    return QString(QChar((shift & vbShiftMask ? 'A' : 'a') + vk - vbKeyA));
  switch (vk) {
    case vbKeyReturn: return "\r";
    case vbKeySpace: return " ";
    case vbKeyBack: return "\b";
    case vbKeyEscape: return "\x1b";
    case vbKeyTab: return "\t";
    case vbKeyMultiply: return "*";
    case vbKeyAdd: return "+";
    case vbKeySubtract: return "-";
    case vbKeyDecimal: return ".";
    case vbKeyDivide: return "/";
    default: return {};
  }
}

bool isNumpad(int vk) {
  using namespace keys;
  return (vk >= vbKeyNumpad0 && vk <= vbKeyDivide);
}

}  // namespace

// The delegate and the event filter are the two ways keys reach handleKey: the filter for the
// table itself, the delegate for an open cell editor.
Grid::Grid(QWidget *parent) : QWidget(parent), table_(new QTableWidget(this)) {
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table_);
  setFocusProxy(table_);
  table_->setItemDelegate(new GridDelegate(this));
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
  table_->installEventFilter(this);
  // Hangul composition would hold letters back from the keys: cells take plain keys.
  table_->setAttribute(Qt::WA_InputMethodEnabled, false);
  connect(table_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          &Grid::currentMoved);
  QAbstractItemModel *model = table_->model();
  // Changed cells renew only their own rows' stamps. The connections after this one renew them
  // all, since rows or columns that come, go or move can change what any row number stands for.
  connect(model, &QAbstractItemModel::dataChanged, this,
          [this](const QModelIndex &from, const QModelIndex &to) {
            restampRows(from.row(), to.row());
          });
  for (auto shape : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                     &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
    connect(model, shape, this, [this] { restampAll(); });
  connect(model, &QAbstractItemModel::rowsMoved, this, [this] { restampAll(); });
  connect(model, &QAbstractItemModel::columnsMoved, this, [this] { restampAll(); });
  connect(model, &QAbstractItemModel::modelReset, this, [this] { restampAll(); });
  connect(model, &QAbstractItemModel::layoutChanged, this, [this] { restampAll(); });
  // The table reports row then column from 0; the signal carries column then row from 1, so a
  // click on the top left cell gives Click(1, 1).
  connect(table_, &QTableWidget::cellClicked, this,
          [this](int row0, int col0) { emit Click(col0 + 1, row0 + 1); });
  connect(table_, &QTableWidget::cellDoubleClicked, this,
          [this](int row0, int col0) { emit DblClick(col0 + 1, row0 + 1); });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
    auto inside = [this](QWidget *w) { return w && (w == this || isAncestorOf(w)); };
    // The cell editor is a descendant of the grid, so focus passing between table and editor stays
    // inside and raises neither signal. A null widget counts as outside.
    if (inside(old) == inside(now)) return;
    showHighlight(inside(now));
    if (inside(now))
      emit GotFocus();
    else
      emit LostFocus();
  });
}

// The table goes after the stamps: its model's last signals must not reach them.
Grid::~Grid() { disconnect(table_->model(), nullptr, this, nullptr); }

// Goes through children at every depth and cuts only their connections to the receiver; what they
// send to other objects stays connected.
void DisconnectChildSignals(QObject &receiver) {
  for (QObject *child : receiver.findChildren<QObject *>())
    QObject::disconnect(child, nullptr, &receiver, nullptr);
}

// ---------------------------------------------------------------- size

int Grid::MaxRows() const { return table_->rowCount(); }

void Grid::SetMaxRows(int rows) {
  // With no rows left the set-aside text has no use, so it is dropped rather than made into items
  // that would be removed at once.
  if (rows <= 0) bulk_.clear();
  makeDeferred();
  // The old value is put back at the end instead of false, so a call nested in another silent move
  // does not switch LeaveCell on too early.
  const bool was = movingByCode_;
  movingByCode_ = true;
  table_->setRowCount(qMax(0, rows));
  // A table that has just got its first cells has no current one; the first cell is chosen without
  // raising LeaveCell.
  if (table_->currentRow() < 0 && table_->rowCount() > 0 && table_->columnCount() > 0)
    table_->setCurrentCell(0, 0);
  movingByCode_ = was;
}

int Grid::MaxCols() const { return table_->columnCount(); }

void Grid::SetMaxCols(int cols) {
  // Set-aside text is held by column index, so it becomes items while the columns still match.
  makeDeferred();
  const bool was = movingByCode_;
  movingByCode_ = true;
  table_->setColumnCount(qMax(0, cols));
  if (table_->currentRow() < 0 && table_->rowCount() > 0 && table_->columnCount() > 0)
    table_->setCurrentCell(0, 0);
  movingByCode_ = was;
}

// ---------------------------------------------------------------- cells

bool Grid::inGrid(int row, int col) const {
  // A row_ or col_ of -1, which block() takes as all, fails here, so single-cell reads then give
  // their defaults and SetValue does nothing.
  return row >= 1 && row <= MaxRows() && col >= 1 && col <= MaxCols();
}

// Turns the 1-based selection into ordered 0-based bounds. Rows 5 to 2 of 10 give 1 to 4; -1 at
// either end gives 0 to 9. Outside block mode the second end is ignored. A single row 12 of 10
// gives 11 to 9, an empty range that the callers' loops skip.
Grid::Range Grid::block() const {
  auto span = [](int a, int b, bool block, int max, int &lo, int &hi) {
    if (!block) b = a;
    if (a == -1 || b == -1) {
      lo = 0;
      hi = max - 1;
      return true;
    }
    lo = qMax(qMin(a, b), 1) - 1;
    hi = qMin(qMax(a, b), max) - 1;
    return false;
  };
  Range r{};
  r.allRows = span(row_, row2_, blockMode_, MaxRows(), r.row1, r.row2);
  span(col_, col2_, blockMode_, MaxCols(), r.col1, r.col2);
  return r;
}

const QTableWidgetItem *Grid::peek(int row0, int col0) const { return table_->item(row0, col0); }

// Makes the missing item with its column's style, and the table owns it. setItem announces a
// change, so code that only reads uses peek, which may return null.
QTableWidgetItem *Grid::item(int row0, int col0) const {
  QTableWidgetItem *it = table_->item(row0, col0);
  if (!it) {
    it = new QTableWidgetItem;
    applyStyle(it, colStyles_.value(col0));
    table_->setItem(row0, col0, it);
  }
  return it;
}

// Fields left unset keep what the item has. The check state goes first because the flags below are
// worked out from it.
void Grid::applyStyle(QTableWidgetItem *it, const Style &s) const {
  if (s.check) {
    if (!*s.check)
      it->setData(Qt::CheckStateRole, QVariant());
    else if (!it->data(Qt::CheckStateRole).isValid())
      it->setData(Qt::CheckStateRole, Qt::Unchecked);
  }
  if (s.lock || s.check) {
    Qt::ItemFlags f = it->flags();
    if (s.lock) f = *s.lock ? f & ~Qt::ItemIsEditable : f | Qt::ItemIsEditable;
    // A check box follows its lock: the cashier toggles only an unlocked one.
    const bool check = it->data(Qt::CheckStateRole).isValid();
    f.setFlag(Qt::ItemIsUserCheckable, check && (f & Qt::ItemIsEditable));
    // Setting flags announces a change even when they are the same, which would renew the row's
    // stamp for nothing.
    if (f != it->flags()) it->setFlags(f);
  }
  if (s.back) it->setBackground(colors::FromBgr(*s.back));
  if (s.fore) it->setForeground(colors::FromBgr(*s.fore));
}

void Grid::setStyle(const Style &s) {
  // makeDeferred passes over cells that already have an item, so an item made below before this
  // call would hide the set-aside text for good.
  makeDeferred();
  const Range r = block();
  if (r.col1 > r.col2) return;
  // Only a style set on all rows becomes the column's own, which cells without an item and rows
  // added later then follow. Fields are merged one by one, so a new colour keeps an earlier lock.
  if (r.allRows) {
    for (int c = r.col1; c <= r.col2; ++c) {
      Style &d = colStyles_[c];
      if (s.lock) d.lock = s.lock;
      if (s.back) d.back = s.back;
      if (s.fore) d.fore = s.fore;
      if (s.check) d.check = s.check;
    }
  }
  for (int rr = r.row1; rr <= r.row2; ++rr)
    for (int c = r.col1; c <= r.col2; ++c) applyStyle(item(rr, c), s);
}

bool Grid::editing(int row0, int col0) const {
  return editor_ && editRow0_ == row0 && editCol0_ == col0;
}

void Grid::editorMade(QLineEdit *editor, int row0, int col0) {
  editor_ = editor;
  editRow0_ = row0;
  editCol0_ = col0;
  editor->setAttribute(Qt::WA_InputMethodEnabled, false);
  editText_ = editTextBefore_ = editor->text();
  editBefore_.clear();
  // textChanged comes for typing and for setText alike and keeps the last two texts; textEdited
  // comes for typing only. An editor that is no longer the current one is ignored in both.
  connect(editor, &QLineEdit::textChanged, this, [this, editor](const QString &text) {
    if (editor_ != editor) return;
    editTextBefore_ = editText_;
    editText_ = text;
  });
  connect(editor, &QLineEdit::textEdited, this, [this, editor, row0, col0](const QString &text) {
    if (editor_ != editor) return;
    // Whichever of the two signals the editor sends first.
    editBefore_ = editText_ == text ? editTextBefore_ : editText_;
    emit EditChange(col0 + 1, row0 + 1);
  });
}

// Copies the editor's text into its cell and leaves the editor open. The cell may lie outside a
// table that has since shrunk, and then nothing is written.
void Grid::commitEditor() {
  if (!editor_ || editRow0_ >= table_->rowCount() || editCol0_ >= table_->columnCount()) return;
  // Read first: a cell item made on demand puts its empty text into the editor.
  const QString text = editor_->text();
  QTableWidgetItem *it = item(editRow0_, editCol0_);
  if (it->data(Qt::EditRole).toString() != text) it->setData(Qt::EditRole, text);
  // The pointer is tested again because slots run by the change above may have closed the editor.
  if (editor_ && editor_->text() != text) editor_->setText(text);
}

void Grid::SetCaretToEnd() {
  if (editor_) editor_->setCursorPosition(editor_->text().size());
}

// Sources are asked in order: the open editor, whose text may be newer than the cell's, then the
// item, the set-aside row and the column's style. Check boxes read as 1 or 0, and a cell outside
// the grid as empty.
QString Grid::CellValue(int row, int col) const {
  if (!inGrid(row, col)) return {};
  if (editing(row - 1, col - 1)) return editor_->text();
  const QTableWidgetItem *it = peek(row - 1, col - 1);
  if (!it) {
    // A row given with fewer texts than columns reads as empty past its end.
    if (const FillRow *f = deferred(row - 1, col - 1))
      return col - 1 < f->cells.size() ? f->cells[col - 1] : QString();
  }
  if (!it) return colStyles_.value(col - 1).check.value_or(false) ? QStringLiteral("0") : QString();
  const QVariant check = it->data(Qt::CheckStateRole);
  if (check.isValid()) return check.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
  return it->data(Qt::EditRole).toString();
}

QString Grid::Value() const { return CellValue(row_, col_); }

// An equal stamp other than 0 means no change was announced for the row since. 0 means there is
// nothing to compare: the row is outside the grid, or its editor is open and may hold text the
// item has not got yet.
quint64 Grid::RowStamp(int row) const {
  if (row < 1 || row > MaxRows() || size_t(row) > rowStamps_.size()) return 0;
  if (editor_ && editRow0_ == row - 1) return 0;
  return rowStamps_[size_t(row - 1)];
}

void Grid::restampRows(int first0, int last0) {
  // A count that differs from the table's means rows changed without a notice reaching the stamps,
  // so old ones cannot be matched to rows.
  if (size_t(table_->rowCount()) != rowStamps_.size()) return restampAll();
  first0 = qMax(first0, 0);
  last0 = qMin(last0, int(rowStamps_.size()) - 1);
  if (first0 > last0) return;
  // Rows of one notice share a stamp: a change to rows 2 to 4 gives all three the same new number,
  // so a stamp does not identify a row.
  const quint64 stamp = ++lastStamp_;
  std::fill(rowStamps_.begin() + first0, rowStamps_.begin() + last0 + 1, stamp);
}

void Grid::restampAll() {
  rowStamps_.assign(size_t(qMax(table_->rowCount(), 0)), ++lastStamp_);
}

void Grid::SetValue(const QString &value) {
  if (!inGrid(row_, col_)) return;
  makeDeferred();
  QTableWidgetItem *it = item(row_ - 1, col_ - 1);
  if (it->data(Qt::CheckStateRole).isValid()) {
    // Any whole number but 0 ticks the box: " 1 " and "2" do, while "0", an empty text and "abc"
    // clear it.
    it->setCheckState(value.trimmed().toInt() != 0 ? Qt::Checked : Qt::Unchecked);
    return;
  }
  it->setData(Qt::EditRole, value);
  // The open editor must follow, as the next commitEditor would write its old text back over the
  // value.
  if (editing(row_ - 1, col_ - 1) && editor_->text() != value) editor_->setText(value);
}

bool Grid::Lock() const {
  if (!inGrid(row_, col_)) return false;
  if (const QTableWidgetItem *it = peek(row_ - 1, col_ - 1))
    return !(it->flags() & Qt::ItemIsEditable);
  return colStyles_.value(col_ - 1).lock.value_or(false);
}

// Style is filled by position in the order lock, back, fore, check; an empty place leaves that
// part of the cells alone.
void Grid::SetLock(bool locked) { setStyle(Style{locked, std::nullopt, std::nullopt, std::nullopt}); }

long Grid::BackColor() const {
  if (!inGrid(row_, col_)) return colors::kWhite;
  const QTableWidgetItem *it = peek(row_ - 1, col_ - 1);
  // An item without a brush has no colour of its own and shows the column's, or white where the
  // column has none.
  if (it && it->background().style() != Qt::NoBrush)
    return colors::ToBgr(it->background().color());
  return colStyles_.value(col_ - 1).back.value_or(colors::kWhite);
}

void Grid::SetBackColor(long bgr) { setStyle(Style{std::nullopt, bgr, std::nullopt, std::nullopt}); }

long Grid::ForeColor() const {
  if (!inGrid(row_, col_)) return colors::kBlack;
  const QTableWidgetItem *it = peek(row_ - 1, col_ - 1);
  if (it && it->foreground().style() != Qt::NoBrush)
    return colors::ToBgr(it->foreground().color());
  // A set-aside row's own colour comes before the column's, as it will once newItem makes the
  // item.
  if (const FillRow *f = it ? nullptr : deferred(row_ - 1, col_ - 1); f && f->fore) return *f->fore;
  return colStyles_.value(col_ - 1).fore.value_or(colors::kBlack);
}

void Grid::SetForeColor(long bgr) { setStyle(Style{std::nullopt, std::nullopt, bgr, std::nullopt}); }

int Grid::CellType() const {
  bool check = false;
  if (const QTableWidgetItem *it = inGrid(row_, col_) ? peek(row_ - 1, col_ - 1) : nullptr)
    check = it->data(Qt::CheckStateRole).isValid();
  else if (inGrid(row_, col_))
    check = colStyles_.value(col_ - 1).check.value_or(false);
  return check ? kCellTypeCheckBox : kCellTypeEdit;
}

void Grid::SetCellType(int type) {
  Style s;
  // Any type but the check box one removes the check state, which turns the cells back into text
  // cells.
  s.check = type == kCellTypeCheckBox;
  setStyle(s);
}

void Grid::SetRowForeColor(int row, long bgr) {
  if (row < 1 || row > MaxRows()) return;
  makeDeferred();
  // The colour belongs to these cells only, hidden ones included, so each gets an item; the column
  // styles stay as they are.
  for (int c = 0; c < MaxCols(); ++c) item(row - 1, c)->setForeground(colors::FromBgr(bgr));
}

// The item is complete before it joins the table, so filling it announces nothing. The row's
// colour is set last and wins over the column's.
QTableWidgetItem *Grid::newItem(const Style &st, const QString &text, const QBrush &fore) const {
  auto *it = new QTableWidgetItem;
  applyStyle(it, st);
  if (st.check.value_or(false))
    it->setCheckState(text.trimmed().toInt() != 0 ? Qt::Checked : Qt::Unchecked);
  else
    it->setData(Qt::DisplayRole, text);
  if (fore.style() != Qt::NoBrush) it->setForeground(fore);
  return it;
}

// Gives a row only for columns that were set aside at the last fill. Callers look for an item
// first, because an item is newer than this text.
const Grid::FillRow *Grid::deferred(int row0, int col0) const {
  if (row0 < 0 || size_t(row0) >= bulk_.size() || col0 < 0 || size_t(col0) >= bulkHidden_.size() ||
      !bulkHidden_[size_t(col0)])
    return nullptr;
  return &bulk_[size_t(row0)];
}

// Replaces all rows. Visible cells get items at once, and text for hidden columns is kept as it
// came until something needs items.
void Grid::FillRows(std::vector<FillRow> rows) {
  const int cols = MaxCols();
  const bool updates = table_->updatesEnabled();
  table_->setUpdatesEnabled(false);
  bulk_.clear();
  // Going through no rows removes every old item, so cells skipped below cannot show earlier text.
  SetMaxRows(0);
  SetMaxRows(int(rows.size()));
  std::vector<Style> styles(size_t(qMax(cols, 0)));
  std::vector<bool> hidden(size_t(qMax(cols, 0)));
  for (int c = 0; c < cols; ++c) {
    styles[size_t(c)] = colStyles_.value(c);
    // With 500 rows and 3 of 8 columns hidden, at most 2500 items are made instead of 4000. Hidden
    // check box columns are not set aside, since set-aside text reads back as given and not as 1
    // or 0.
    hidden[size_t(c)] = table_->isColumnHidden(c) && !styles[size_t(c)].check.value_or(false);
  }
  {
    // One change notice for the whole list instead of one per cell.
    const QSignalBlocker quiet(table_->model());
    for (int r = 0; r < int(rows.size()); ++r) {
      const FillRow &row = rows[size_t(r)];
      const QBrush fore = row.fore ? QBrush(colors::FromBgr(*row.fore)) : QBrush();
      for (int c = 0; c < cols; ++c) {
        if (hidden[size_t(c)]) continue;
        const Style &st = styles[size_t(c)];
        const QString text = c < row.cells.size() ? row.cells[c] : QString();
        // Empty plain cells need no item: they read "" and take the column's style when made.
        if (text.isEmpty() && !st.check.value_or(false) && !row.fore) continue;
        table_->setItem(r, c, newItem(st, text, fore));
      }
    }
  }
  if (!rows.empty() && cols > 0) {
    QAbstractItemModel *m = table_->model();
    // The blocked model told nobody of the new items; this one notice repaints the view and renews
    // the row stamps.
    emit m->dataChanged(m->index(0, 0), m->index(int(rows.size()) - 1, cols - 1));
  }
  if (std::find(hidden.begin(), hidden.end(), true) != hidden.end()) {
    bulk_ = std::move(rows);
    bulkHidden_ = std::move(hidden);
  }
  table_->setUpdatesEnabled(updates);
}

// Must run before sizes, styles or hidden columns change, because the text is held by row and
// column index and relies on the column styles of the fill.
void Grid::makeDeferred() {
  if (bulk_.empty()) return;
  // Emptied before any item is made, so a slot that calls back into the grid during the notice
  // below finds nothing left to do.
  const std::vector<FillRow> rows = std::move(bulk_);
  bulk_.clear();
  const int n = qMin(int(rows.size()), MaxRows());
  const int cols = qMin(int(bulkHidden_.size()), MaxCols());
  {
    const QSignalBlocker quiet(table_->model());
    for (int r = 0; r < n; ++r) {
      const FillRow &row = rows[size_t(r)];
      const QBrush fore = row.fore ? QBrush(colors::FromBgr(*row.fore)) : QBrush();
      for (int c = 0; c < cols; ++c) {
        // A cell that has got an item since the fill keeps it.
        if (!bulkHidden_[size_t(c)] || table_->item(r, c)) continue;
        const QString text = c < row.cells.size() ? row.cells[c] : QString();
        if (text.isEmpty() && !row.fore) continue;
        table_->setItem(r, c, newItem(colStyles_.value(c), text, fore));
      }
    }
  }
  if (n > 0 && cols > 0) {
    QAbstractItemModel *m = table_->model();
    emit m->dataChanged(m->index(0, 0), m->index(n - 1, cols - 1));
  }
}

void Grid::SetHighlightColors(long focusedBgr, long unfocusedBgr) {
  highlight_ = std::make_pair(focusedBgr, unfocusedBgr);
  // The colours apply at once by where the focus is now; later changes come through focusChanged.
  // Until this has been called the table keeps its own palette.
  QWidget *f = QApplication::focusWidget();
  showHighlight(f && (f == this || isAncestorOf(f)));
}

void Grid::showHighlight(bool focused) {
  if (!highlight_) return;
  highlightNow_ = focused ? highlight_->first : highlight_->second;
  QPalette p = table_->palette();
  const QColor c = colors::FromBgr(highlightNow_);
  // Both groups: an inactive window shows the same colour as the focus rule says.
  p.setColor(QPalette::Active, QPalette::Highlight, c);
  p.setColor(QPalette::Inactive, QPalette::Highlight, c);
  table_->setPalette(p);
}

// ---------------------------------------------------------------- actions

void Grid::deleteRows(int first0, int last0) {
  const int n = last0 - first0 + 1;
  if (n <= 0) return;
  const bool was = movingByCode_;
  movingByCode_ = true;
  // An editor above the first deleted row keeps its place and stays open.
  if (editor_ && editRow0_ >= first0) {
    // The editor's row moves or goes: its text stays with its cell, the editor closes.
    commitEditor();
    QWidget *e = editor_;
    // Forgotten before it closes, so signals it still sends are ignored and no key or value is
    // matched to its old cell.
    editor_ = nullptr;
    emit table_->itemDelegate()->closeEditor(e, QAbstractItemDelegate::NoHint);
  }
  // The same index each time, since the next row slides up into it.
  for (int i = 0; i < n; ++i) table_->removeRow(first0);
  table_->setRowCount(table_->rowCount() + n);
  movingByCode_ = was;
}

void Grid::setCurrentByCode(int row0, int col0) {
  const bool was = movingByCode_;
  movingByCode_ = true;
  table_->setCurrentCell(row0, col0);
  movingByCode_ = was;
}

// Runs after the table has moved, so a cancelled move is undone by moving back, silently, or
// LeaveCell would come again. The first current cell leaves none behind and raises nothing; a move
// to no cell reports 0, 0 as its target.
void Grid::currentMoved(const QModelIndex &now, const QModelIndex &before) {
  if (movingByCode_ || !before.isValid()) return;
  bool cancel = false;
  emit LeaveCell(before.column() + 1, before.row() + 1, now.column() + 1, now.row() + 1, cancel);
  if (cancel) setCurrentByCode(before.row(), before.column());
}

void Grid::SetAction(int action) {
  // Set-aside text would keep its old row numbers when rows are deleted, and would survive a
  // clear, so it becomes items first.
  makeDeferred();
  switch (action) {
    case kActionActiveCell:
      if (inGrid(row_, col_)) setCurrentByCode(row_ - 1, col_ - 1);
      break;
    case kActionDeleteRow: {
      const Range r = block();
      deleteRows(r.row1, r.row2);
      break;
    }
    case kActionClearText: {
      const Range r = block();
      for (int rr = r.row1; rr <= r.row2; ++rr)
        for (int c = r.col1; c <= r.col2; ++c) {
          // Cells without an item are empty already. Locks and colours stay; only text and ticks
          // go.
          if (QTableWidgetItem *it = table_->item(rr, c)) {
            if (it->data(Qt::CheckStateRole).isValid())
              it->setCheckState(Qt::Unchecked);
            else
              it->setData(Qt::EditRole, QString());
          }
          // Without this the next commitEditor would put the cleared text back.
          if (editing(rr, c)) editor_->clear();
        }
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------- columns

bool Grid::ColHidden(int col) const { return table_->isColumnHidden(col - 1); }

void Grid::SetColHidden(int col, bool hidden) {
  // The table paints items and not set-aside text, so a column about to be shown needs its items
  // first.
  makeDeferred();
  if (col >= 1 && col <= MaxCols()) table_->setColumnHidden(col - 1, hidden);
}

double Grid::ColWidth(int col) const {
  if (col < 1 || col > MaxCols()) return 0;
  const int px = table_->horizontalHeader()->sectionSize(col - 1);
  const int avg = qMax(1, table_->fontMetrics().averageCharWidth());
  // The width the program set, unless the cashier has dragged the column since.
  auto it = widths_.constFind(col - 1);
  // Pixels are rounded, so the set width is returned while it still explains them. With an average
  // of 7 pixels, 10.5 characters become 74 + 4 = 78 pixels, and counting back would give about
  // 10.57.
  if (it != widths_.constEnd() && qRound(*it * avg) + kWidthPadding == px) return *it;
  return double(px - kWidthPadding) / avg;
}

void Grid::SetColWidth(int col, double chars) {
  if (col < 1 || col > MaxCols() || chars < 0) return;
  const int avg = qMax(1, table_->fontMetrics().averageCharWidth());
  widths_[col - 1] = chars;
  table_->setColumnWidth(col - 1, qRound(chars * avg) + kWidthPadding);
}

namespace {

// Room for the text, both side margins and a spare pixel. An advance of 40.2 with a style margin
// of 2 gives 41 + 2 * 3 + 1 = 48.
int cellWidthFor(const QWidget &view, qreal advance) {
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  // To the fraction: a cell elides what overruns it by part of a pixel.
  return int(std::ceil(advance)) + 2 * margin + 1;
}

}  // namespace

int CellTextWidth(const QWidget &view, const QString &text) {
  return cellWidthFor(view, QFontMetricsF(view.font()).horizontalAdvance(text));
}

// Only ever widens. A stretched column is left to the header, which sets its width itself. The
// result tells whether the width changed.
bool WidenColForText(QTableView &view, int col0, qreal advance) {
  if (advance <= 0 || view.horizontalHeader()->sectionResizeMode(col0) == QHeaderView::Stretch)
    return false;
  const int need = cellWidthFor(view, advance);
  if (view.columnWidth(col0) >= need) return false;
  view.setColumnWidth(col0, need);
  return true;
}

void Grid::widenCol(int col0, qreal advance) {
  // The width the program had set no longer holds, so ColWidth goes back to counting from the
  // pixels.
  if (WidenColForText(*table_, col0, advance)) widths_.remove(col0);
}

void Grid::FitColWidth(int col, const QString &text) {
  if (col < 1 || col > MaxCols()) return;
  widenCol(col - 1, QFontMetricsF(table_->font()).horizontalAdvance(text));
}

// Columns count from 1 and an empty list means all. Hidden columns and check box cells are
// skipped, and header texts are not measured; a column without text has a widest of 0 and stays as
// it is.
void Grid::FitColsToCells(const QList<int> &cols) {
  const QFontMetricsF fm(table_->font());
  for (int c = 1; c <= MaxCols(); ++c) {
    if ((!cols.isEmpty() && !cols.contains(c)) || ColHidden(c)) continue;
    qreal widest = 0;
    for (int r = 0; r < table_->rowCount(); ++r) {
      const QTableWidgetItem *it = table_->item(r, c - 1);
      if (it && !it->data(Qt::CheckStateRole).isValid())
        widest = std::max(widest, fm.horizontalAdvance(it->text()));
    }
    widenCol(c - 1, widest);
  }
}

void Grid::SetColHeaderText(int col, const QString &text) {
  if (col >= 1 && col <= MaxCols())
    table_->setHorizontalHeaderItem(col - 1, new QTableWidgetItem(text));
}

void Grid::SetColAlignment(int col, Qt::Alignment align) {
  // No upper limit is tested, so an alignment may be set before its column exists. An editor
  // already open keeps the one it was made with.
  if (col < 1) return;
  colAlign_[col - 1] = align;
  table_->viewport()->update();
}


// ---------------------------------------------------------------- active cell

int Grid::ActiveRow() const { return table_->currentRow() + 1; }
// With no current cell the table gives -1, so this returns 0.
int Grid::ActiveCol() const { return table_->currentColumn() + 1; }

void Grid::SetActiveCell(int col, int row) {
  if (inGrid(row, col)) setCurrentByCode(row - 1, col - 1);
}

// ---------------------------------------------------------------- keys

bool Grid::eventFilter(QObject *watched, QEvent *event) {
  if (watched == table_ && event->type() == QEvent::KeyPress)
    return handleKey(table_, static_cast<QKeyEvent *>(event));
  if (watched == table_ && event->type() == QEvent::KeyRelease)
    return keyReleased(static_cast<QKeyEvent *>(event));
  return QWidget::eventFilter(watched, event);
}

bool Grid::keyReleased(QKeyEvent *event) {
  const int vk = keys::ToVirtualKey(event);
  if (vk == 0) return false;
  QPointer<Grid> self(this);
  emit KeyUp(vk, keys::ToShift(event->modifiers()));
  return !self;  // the grid went with its form: nothing more to do with the key
}

// Raises KeyDown, then KeyPress for keys that type, and returns true when the key must go no
// further. An unchanged key returns false and takes its normal way; a changed one is replaced by a
// new event sent to the same target.
bool Grid::handleKey(QObject *target, QKeyEvent *event) {
  // The replacement comes through the same filters and must pass, or the slots would see the key
  // twice.
  if (reinjecting_) return false;
  const int vk = keys::ToVirtualKey(event);
  const int shift = keys::ToShift(event->modifiers());
  int newVk = vk, newShift = shift;
  QString text = event->text();
  // A key slot may close the form and delete this grid with it: the key ends there.
  QPointer<Grid> self(this);
  QPointer<QObject> guard(target);
  // Slots then find the text typed so far in the cell as well as in the editor.
  commitEditor();
  bool suppressed = false;
  if (vk != 0) {
    emit KeyDown(newVk, newShift);
    if (!self) return true;
    if (newVk == 0) {
      suppressed = true;
      // The old code is restored because a slot that sets the code to 0 stops the key's own work
      // but not its character, which still goes to KeyPress.
      newVk = vk;
      newShift = shift;
    } else if (newVk != vk || newShift != shift) {
      text = textOf(newVk, newShift);
    }
  }
  bool changed = newVk != vk || newShift != shift;
  // Enter and Esc type nothing; Ctrl and Alt combinations neither.
  const bool types = !text.isEmpty() && !(newShift & (keys::vbCtrlMask | keys::vbAltMask)) &&
                     newVk != keys::vbKeyReturn && newVk != keys::vbKeyEscape &&
                     (text.at(0).unicode() >= 0x20 || text.at(0) == '\b' || text.at(0) == '\t');
  if (!types) {
    if (suppressed) return true;
    text.clear();
  }
  if (types) {
    const int ch = text.at(0).unicode();
    int newCh = ch;
    emit KeyPress(newCh);
    if (!self) return true;
    // A character set to 0 stops the whole key, whatever KeyDown decided.
    if (newCh == 0) return true;
    if (newCh != ch) {
      text = QString(QChar(char16_t(newCh)));
      changed = true;
    }
    if (suppressed) {
      // The key's own work is stopped; a printable character still goes into the cell,
      // and Backspace still deletes in the open editor, as the character it types.
      const bool back = text.at(0) == '\b' && target != table_;
      if ((text.at(0).unicode() < 0x20 && !back) || !guard) return true;
      if (target == table_) {
        const QTableWidgetItem *cur = table_->currentItem();
        const bool editable = cur ? bool(cur->flags() & Qt::ItemIsEditable)
                                  : !colStyles_.value(table_->currentColumn()).lock.value_or(false);
        // The character is dropped on a locked cell; without an item the column's lock decides.
        if (!editable) return true;
      }
      // If KeyDown stops the 5 key, the event goes on as an unknown key with the text 5: the cell
      // gets its digit and the key does nothing else.
      newVk = back ? int(keys::vbKeyBack) : 0;
      changed = true;
    }
  }
  if (!changed) return false;
  // A slot closed the editor this key was for, so there is nothing to send the replacement to.
  if (!guard) return true;
  Qt::KeyboardModifiers mods = modifiersOf(newShift);
  if (isNumpad(newVk)) mods |= Qt::KeypadModifier;
  const int qtKey = newVk != 0 ? int(keys::FromVirtualKey(newVk)) : int(Qt::Key_unknown);
  QKeyEvent replacement(QEvent::KeyPress, qtKey, mods, text, event->isAutoRepeat());
  reinjecting_ = true;
  // Back to normal however the re-sent key ends: an exception, or the grid deleted.
  struct ResendDone {
    QPointer<Grid> grid;
    ~ResendDone() {
      if (grid) grid->reinjecting_ = false;
    }
  } done{self};
  QCoreApplication::sendEvent(guard, &replacement);
  return true;
}

// The event passes the same filters as a real key, so KeyDown and KeyPress are raised and may
// change it. It goes to the open editor, or else the table. Only a press is sent, so no KeyUp
// follows.
void Grid::SendKey(int vk, int shift, const QString &text) {
  QObject *target = editor_ ? static_cast<QObject *>(editor_.data()) : table_;
  Qt::KeyboardModifiers mods = modifiersOf(shift);
  if (isNumpad(vk)) mods |= Qt::KeypadModifier;
  const QString t = text.isEmpty() ? textOf(vk, shift) : text;
  QKeyEvent e(QEvent::KeyPress, keys::FromVirtualKey(vk), mods, t);
  QCoreApplication::sendEvent(target, &e);
}

}  // namespace orv
