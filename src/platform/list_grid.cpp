/*
 * Shows long lists in a Qt table view whose cell texts, colours and bold are computed on request
 * instead of being stored. Callers count rows and columns from 1; ListGrid turns these into the
 * 0-based positions of ListModel, which holds the rows and tells the view what changed. The check
 * and hidden flags belong to the row and move with it in a sort, while the view holds the current
 * cell and the pixel widths. Keys and focus changes pass through an event filter that emits the
 * grid's signals before the view acts.
 */
#include "platform/list_grid.h"

#include <QAbstractTableModel>
#include <QFocusEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "platform/colors.h"
#include "platform/grid.h"
#include "platform/keys.h"

namespace orv {

namespace {
constexpr int kWidthPadding = 4;  // as Grid: pixels beside the characters of a column

// Folding goes to lower case, which also decides where punctuation sorts: '_' (95) comes before
// every letter, since 'A' (65) counts as 'a' (97). Other characters, accented or Korean, stay as
// they are.
inline char16_t foldUnit(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }
}  // namespace

// The first differing unit decides; when one text is the start of the other, the shorter comes
// first, so "ab" sorts before "ABC".
int FoldCompare(const QString &a, const QString &b) {
  const qsizetype n = std::min(a.size(), b.size());
  const char16_t *pa = reinterpret_cast<const char16_t *>(a.constData());
  const char16_t *pb = reinterpret_cast<const char16_t *>(b.constData());
  for (qsizetype i = 0; i < n; ++i) {
    const char16_t x = foldUnit(pa[i]), y = foldUnit(pb[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

// Rows and columns count from 0 here, but checkCol counts from 1 with 0 for none, hence the col0 +
// 1 in the comparisons. Changes to rows or cols must go through the begin/end calls below, or the
// view keeps indexes that no longer fit.
class ListModel : public QAbstractTableModel {
 public:
  struct Row {
    ListFields fields;
    bool checked = false;
    bool hidden = false;
  };

  int rowCount(const QModelIndex &parent = {}) const override {
    return parent.isValid() ? 0 : int(rows.size());
  }
  int columnCount(const QModelIndex &parent = {}) const override {
    return parent.isValid() ? 0 : cols;
  }

  // The single source of cell contents for painting, CellValue and sorting. A position outside the
  // grid, or a missing formatter, gives an empty cell in default colours.
  ListCell cell(int row0, int col0) const {
    if (row0 < 0 || row0 >= rows.size() || col0 < 0 || col0 >= cols) return {};
    if (col0 + 1 == checkCol) return ListCell{rows[row0].checked ? "1" : "0"};
    if (!formatter) return {};
    return formatter(rows[row0].fields, col0 + 1);
  }

  // Each role asks the formatter anew, so painting one cell runs it several times; it should be
  // quick and free of side effects.
  QVariant data(const QModelIndex &index, int role) const override {
    if (!index.isValid()) return {};
    const bool isCheck = index.column() + 1 == checkCol;
    // The check column answers with its box state alone, so the "1" or "0" from cell() is not
    // drawn beside the box.
    if (isCheck) {
      if (role == Qt::CheckStateRole)
        return rows[index.row()].checked ? Qt::Checked : Qt::Unchecked;
      return {};
    }
    switch (role) {
      case Qt::DisplayRole:
        return cell(index.row(), index.column()).text;
      case Qt::ForegroundRole: {
        const long c = cell(index.row(), index.column()).fore;
        return c < 0 ? QVariant() : QVariant(colors::FromBgr(c));
      }
      case Qt::BackgroundRole: {
        const long c = cell(index.row(), index.column()).back;
        return c < 0 ? QVariant() : QVariant(colors::FromBgr(c));
      }
      case Qt::FontRole:
        if (cell(index.row(), index.column()).bold) {
          // Only bold is set on this font; the view's delegate fills in family and size from the
          // view's own font.
          QFont f;
          f.setBold(true);
          return f;
        }
        return {};
      default:
        return {};
    }
  }

  // Reached when the user ticks a box in the view; SetChecked changes the row directly instead.
  bool setData(const QModelIndex &index, const QVariant &value, int role) override {
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() + 1 != checkCol)
      return false;
    rows[index.row()].checked = value.toInt() == Qt::Checked;
    emit dataChanged(index, index);
    return true;
  }

  Qt::ItemFlags flags(const QModelIndex &index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (index.column() + 1 == checkCol) f |= Qt::ItemIsUserCheckable;
    return f;
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal) {
      if (role == Qt::DisplayRole) return headers.value(section);
      if (role == Qt::FontRole && headerBold) {
        QFont f;
        f.setBold(true);
        return f;
      }
      return {};
    }
    if (role == Qt::DisplayRole) return section + 1;
    return {};
  }

  // For changes that may touch every cell: f runs between the two reset signals. A reset makes the
  // view forget its current cell, so callers that want to keep the cursor must put it back.
  template <class F>
  void rebuild(F f) {
    beginResetModel();
    f();
    endResetModel();
  }
  void rowChanged(int row0) {
    emit dataChanged(index(row0, 0), index(row0, cols - 1));
  }
  void reset(QVector<Row> r) {
    beginResetModel();
    rows = std::move(r);
    endResetModel();
  }
  void append(QVector<ListFields> add) {
    // With nothing to add, the last row announced below would lie before the first. Adding 3 rows
    // to 10 announces rows 10 to 12.
    if (add.isEmpty()) return;
    beginInsertRows({}, int(rows.size()), int(rows.size() + add.size() - 1));
    for (auto &f : add) rows.push_back(Row{std::move(f)});
    endInsertRows();
  }
  void setCols(int n) {
    beginResetModel();
    cols = n;
    headers.resize(n);
    endResetModel();
  }
  void setHeader(int col0, const QString &text) {
    headers[col0] = text;
    emit headerDataChanged(Qt::Horizontal, col0, col0);
  }

  QVector<Row> rows;
  int cols = 0;
  int checkCol = 0;
  bool headerBold = false;
  QVector<QString> headers;
  ListGrid::Formatter formatter;
};

namespace {

constexpr qsizetype kFreeChunk = 20000;

// Drops up to kFreeChunk rows from the end per turn of the event loop, then queues itself again:
// 50000 rows shrink to 30000, 10000 and 0. The shared pointer keeps the rows alive between turns.
// If context is destroyed first, the step does not run and the remaining rows go with the lambda.
void releaseLater(QObject *context, std::shared_ptr<QVector<ListModel::Row>> rows) {
  QTimer::singleShot(0, context, [context, rows] {
    rows->resize(std::max<qsizetype>(0, rows->size() - kFreeChunk));
    if (!rows->isEmpty()) releaseLater(context, rows);
  });
}

}  // namespace

ListGrid::ListGrid(QWidget *parent) : QWidget(parent), view_(new QTableView(this)), model_(new ListModel) {
  // setModel does not take ownership, so the grid becomes the model's parent and deletes it.
  model_->setParent(this);
  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(view_);
  view_->setModel(model_);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setSelectionMode(QAbstractItemView::SingleSelection);
  view_->setSelectionBehavior(QAbstractItemView::SelectItems);
  // Tab moves the focus on to the next widget instead of the next cell.
  view_->setTabKeyNavigation(false);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->horizontalHeader()->setSectionsMovable(false);
  setFocusProxy(view_);
  view_->installEventFilter(this);
  view_->viewport()->installEventFilter(this);
  connect(view_, &QTableView::doubleClicked, this,
          [this](const QModelIndex &i) { emit DblClick(i.row() + 1, i.column() + 1); });
  connect(view_, &QTableView::clicked, this,
          [this](const QModelIndex &i) { emit Click(i.row() + 1, i.column() + 1); });
  // setModel creates the selection model, so this connection must come after it. Moving along a
  // row emits nothing; only a change of row does.
  connect(view_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &cur, const QModelIndex &) {
            emit ActiveRowChanged(cur.isValid() ? cur.row() + 1 : 0);
          });
}

ListGrid::~ListGrid() = default;

int ListGrid::MaxCols() const { return model_->cols; }

// Forgets the widths set earlier, so SetColWidth belongs after this call. Header texts of the
// columns that remain are kept.
void ListGrid::SetMaxCols(int cols) {
  model_->setCols(std::max(0, cols));
  widths_.resize(model_->cols);
  widths_.fill(-1);
}

void ListGrid::SetColHeaderText(int col, const QString &text) {
  if (col >= 1 && col <= MaxCols()) model_->setHeader(col - 1, text);
}

void ListGrid::SetFormatter(Formatter f) {
  model_->rebuild([&] { model_->formatter = std::move(f); });
}

int ListGrid::MaxRows() const { return int(model_->rows.size()); }

// Swapping the rows out empties the grid at once, whatever their number. Up to kFreeChunk old rows
// are freed on return.
void ListGrid::Clear() {
  QVector<ListModel::Row> old;
  model_->rebuild([&] { old.swap(model_->rows); });
  // Freeing a long list takes a while: do it between events, a part at a time, after the
  // new rows show.
  if (old.size() > kFreeChunk)
    releaseLater(this, std::make_shared<QVector<ListModel::Row>>(std::move(old)));
}

void ListGrid::AppendRows(QVector<ListFields> rows) {
  const bool wasEmpty = model_->rows.isEmpty();
  model_->append(std::move(rows));
  // Only the first rows place the cursor; later batches leave it where the user put it. Without
  // columns SetActiveCell does nothing, so SetMaxCols has to come first.
  if (wasEmpty && !model_->rows.isEmpty()) SetActiveCell(1, 1);
}

// The reference points into the model's rows, so it must not be kept across calls that add, clear
// or sort them. A row outside the grid gives a shared empty list.
const ListFields &ListGrid::Fields(int row) const {
  static const ListFields none;
  if (row < 1 || row > MaxRows()) return none;
  return model_->rows[row - 1].fields;
}

void ListGrid::SetFields(int row, ListFields fields) {
  if (row < 1 || row > MaxRows()) return;
  model_->rows[row - 1].fields = std::move(fields);
  model_->rowChanged(row - 1);
}

// Unlike col elsewhere, index counts from 0 and names a field, not a column. Setting index 5 in a
// row of 3 fields grows it to 6, with 3 and 4 left as invalid values.
void ListGrid::SetField(int row, int index, const QVariant &value) {
  if (row < 1 || row > MaxRows()) return;
  ListFields &f = model_->rows[row - 1].fields;
  if (index < 0) return;
  if (index >= f.size()) f.resize(index + 1);
  f[index] = value;
  model_->rowChanged(row - 1);
}

QString ListGrid::CellValue(int row, int col) const {
  return Cell(row, col).text.trimmed();
}

ListCell ListGrid::Cell(int row, int col) const { return model_->cell(row - 1, col - 1); }

// The column is kept both here and in the model, and the two must agree. The ticks themselves stay
// with the rows when the column changes.
void ListGrid::SetCheckCol(int col) {
  model_->rebuild([&] { model_->checkCol = col; });
  checkCol_ = col;
}

bool ListGrid::Checked(int row) const {
  return row >= 1 && row <= MaxRows() && model_->rows[row - 1].checked;
}

void ListGrid::SetChecked(int row, bool on) {
  if (row < 1 || row > MaxRows()) return;
  model_->rows[row - 1].checked = on;
  // The row keeps its tick even without a check column; there is just no cell to repaint then.
  if (checkCol_ > 0) {
    const QModelIndex i = model_->index(row - 1, checkCol_ - 1);
    emit model_->dataChanged(i, i);
  }
}

int ListGrid::ActiveRow() const {
  const QModelIndex i = view_->currentIndex();
  return (i.isValid() && MaxRows() > 0) ? i.row() + 1 : 0;
}

int ListGrid::ActiveCol() const {
  const QModelIndex i = view_->currentIndex();
  return (i.isValid() && MaxRows() > 0) ? i.column() + 1 : 0;
}

// Takes the column first, while the Click and DblClick signals give the row first. A position
// outside the grid leaves the cursor alone.
void ListGrid::SetActiveCell(int col, int row) {
  if (row < 1 || row > MaxRows() || col < 1 || col > MaxCols()) return;
  const QModelIndex i = model_->index(row - 1, col - 1);
  view_->setCurrentIndex(i);
  view_->scrollTo(i);
}

double ListGrid::ColWidth(int col) const {
  if (col < 1 || col > MaxCols()) return 0;
  const int px = view_->horizontalHeader()->sectionSize(col - 1);
  const int avg = std::max(1, view_->fontMetrics().averageCharWidth());
  const double set = widths_.value(col - 1, -1);
  // Returns the width that was set as long as the pixels still match it, so saving and loading
  // does not make it drift. With characters averaging 7 pixels, 10.3 gives 72 + 4 = 76 pixels;
  // counting back would give 10.29. Once the user drags the column, the pixels no longer match and
  // the width is worked out from them.
  if (set >= 0 && qRound(set * avg) + kWidthPadding == px) return set;
  return double(px - kWidthPadding) / avg;
}

void ListGrid::SetColWidth(int col, double chars) {
  if (col < 1 || col > MaxCols() || chars < 0) return;
  const int avg = std::max(1, view_->fontMetrics().averageCharWidth());
  widths_[col - 1] = chars;
  view_->setColumnWidth(col - 1, qRound(chars * avg) + kWidthPadding);
}

void ListGrid::widenCol(int col0, qreal advance) {
  // After widening, the width set earlier no longer describes the column, so ColWidth must count
  // from the pixels.
  if (WidenColForText(*view_, col0, advance)) widths_[col0] = -1;
}

void ListGrid::FitColWidth(int col, const QString &text) {
  if (col < 1 || col > MaxCols()) return;
  widenCol(col - 1, QFontMetricsF(view_->font()).horizontalAdvance(text));
}

// Runs the formatter for each cell in the range, so on a long list the caller does well to pass
// only some rows. The default lastRow is cut down to MaxRows.
void ListGrid::FitColsToCells(const QList<int> &cols, int firstRow, int lastRow) {
  const QFontMetricsF plain(view_->font());
  QFont boldFont = view_->font();
  boldFont.setBold(true);
  const QFontMetricsF bold(boldFont);
  for (int c = 1; c <= MaxCols(); ++c) {
    if ((!cols.isEmpty() && !cols.contains(c)) || c == checkCol_ || ColHidden(c)) continue;
    qreal widest = 0;
    for (int r = std::max(1, firstRow), last = std::min(lastRow, MaxRows()); r <= last; ++r) {
      const ListCell cell = Cell(r, c);
      if (!cell.text.isEmpty())
        widest = std::max(widest, (cell.bold ? bold : plain).horizontalAdvance(cell.text));
    }
    widenCol(c - 1, widest);
  }
}

bool ListGrid::ColHidden(int col) const {
  return col >= 1 && col <= MaxCols() && view_->isColumnHidden(col - 1);
}

void ListGrid::SetColHidden(int col, bool hidden) {
  if (col >= 1 && col <= MaxCols()) view_->setColumnHidden(col - 1, hidden);
}

bool ListGrid::RowHidden(int row) const {
  return row >= 1 && row <= MaxRows() && model_->rows[row - 1].hidden;
}

// Recorded twice: the view hides by position, while the flag in the row lets SortRows hide the
// same row at its new place.
void ListGrid::SetRowHidden(int row, bool hidden) {
  if (row < 1 || row > MaxRows()) return;
  model_->rows[row - 1].hidden = hidden;
  view_->setRowHidden(row - 1, hidden);
}

void ListGrid::SetRowHeight(int pixels) { view_->verticalHeader()->setDefaultSectionSize(pixels); }

void ListGrid::SetHeaderBold(bool on) {
  model_->headerBold = on;
  if (MaxCols() > 0) emit model_->headerDataChanged(Qt::Horizontal, 0, MaxCols() - 1);
}

// Sorts row numbers instead of rows, so each row moves just once. order[r] is the old position of
// the row that ends at r: texts b, a, c give 1, 0, 2 when ascending.
void ListGrid::SortRows(const QVector<SortKey> &keys) {
  const int n = MaxRows();
  if (n < 2 || keys.isEmpty()) return;
  // Read before the reset below, which clears the current cell.
  const int active = ActiveRow(), activeCol = ActiveCol();
  // Texts of the keys once per row, then a stable sort of row numbers.
  QVector<QVector<QString>> texts(keys.size());
  for (int k = 0; k < keys.size(); ++k) {
    texts[k].resize(n);
    // Taking the texts up front saves running the formatter in every comparison. A key column
    // outside the grid gives empty texts, so that key decides nothing.
    for (int r = 0; r < n; ++r) texts[k][r] = model_->cell(r, keys[k].col - 1).text.trimmed();
  }
  QVector<int> order(n);
  for (int r = 0; r < n; ++r) order[r] = r;
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    for (int k = 0; k < keys.size(); ++k) {
      const int c = FoldCompare(texts[k][a], texts[k][b]);
      if (c != 0) return keys[k].ascending ? c < 0 : c > 0;
    }
    // Rows equal in all keys must compare as not less both ways; the stable sort then keeps their
    // former order.
    return false;
  });
  QVector<ListModel::Row> rows(n);
  // From here until the reset the model's rows are emptied shells, so nothing may read them in
  // between.
  for (int r = 0; r < n; ++r) rows[r] = std::move(model_->rows[order[r]]);
  model_->reset(std::move(rows));
  for (int r = 0; r < n; ++r)
    if (model_->rows[r].hidden) view_->setRowHidden(r, true);
  // The cursor stays on the row it was on.
  if (active > 0) {
    // Finds where the old row went: with order 1, 0, 2 and row 1 active, 0 stands at position 1,
    // so the cursor goes to row 2.
    const int newRow = int(std::find(order.begin(), order.end(), active - 1) - order.begin());
    SetActiveCell(std::max(1, activeCol), newRow + 1);
  }
}

void ListGrid::SetReDraw(bool on) { view_->setUpdatesEnabled(on); }

// Returning true keeps an event from the view; false lets the view handle it after the signal.
// KeyDown and KeyPress pass their codes by reference, so a directly connected slot can set 0 to
// swallow the key.
bool ListGrid::eventFilter(QObject *watched, QEvent *event) {
  if (watched == view_) {
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto *ke = static_cast<QKeyEvent *>(event);
        int vk = keys::ToVirtualKey(ke);
        int shift = keys::ToShift(ke->modifiers());
        // A key without a code skips KeyDown, since its 0 would look like a swallowed key.
        if (vk != 0) {
          emit KeyDown(vk, shift);
          if (vk == 0) return true;
        }
        const QString text = ke->text();
        // Characters below 32 are no KeyPress, so Backspace and Tab give KeyDown only. Enter and
        // Esc are let through by the next branch, their virtual-key codes 13 and 27 being their
        // character codes too.
        if (!text.isEmpty() && text.at(0).unicode() >= 32) {
          int ch = text.at(0).unicode();
          emit KeyPress(ch);
          if (ch == 0) return true;
        } else if (vk == keys::vbKeyReturn || vk == keys::vbKeyEscape) {
          int ch = vk;
          emit KeyPress(ch);
          if (ch == 0) return true;
        }
        // The view moves the cursor for arrows and pages; Enter and Esc do nothing here.
        if (vk == keys::vbKeyReturn || vk == keys::vbKeyEscape) return true;
        return false;
      }
      case QEvent::KeyRelease: {
        auto *ke = static_cast<QKeyEvent *>(event);
        // A held key repeats KeyDown but gives a single KeyUp, when it is really let go.
        if (!ke->isAutoRepeat())
          emit KeyUp(keys::ToVirtualKey(ke), keys::ToShift(ke->modifiers()));
        return false;
      }
      case QEvent::FocusIn:
        emit GotFocus();
        return false;
      case QEvent::FocusOut:
        emit LostFocus();
        return false;
      default:
        return false;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace orv
