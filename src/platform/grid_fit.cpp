#include "platform/grid_fit.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <algorithm>
#include <cmath>

#include "platform/grid.h"
#include "platform/list_grid.h"

namespace orv {

namespace {

// The columns asked for, or every column of the grid.
QList<int> columns(const QList<int> &cols, int maxCols) {
  if (!cols.isEmpty()) return cols;
  QList<int> all;
  for (int c = 1; c <= maxCols; ++c) all << c;
  return all;
}

// Widens a view's column to hold a text of that width with the margins a cell draws round
// it. A stretched column takes the room the others leave and is not sized here.
void widen(QTableView &view, int col0, qreal textWidth) {
  if (textWidth <= 0 || view.horizontalHeader()->sectionResizeMode(col0) == QHeaderView::Stretch)
    return;
  const int need = CellTextWidth(view, QString()) + int(std::ceil(textWidth));
  if (view.columnWidth(col0) < need) view.setColumnWidth(col0, need);
}

}  // namespace

void FitColsToCells(Grid &grid, const QList<int> &cols) {
  QTableWidget &t = *grid.table();
  const QFontMetricsF fm(t.font());
  for (int c : columns(cols, grid.MaxCols())) {
    if (c < 1 || c > grid.MaxCols() || grid.ColHidden(c)) continue;
    qreal widest = 0;
    for (int r = 0; r < t.rowCount(); ++r) {
      const QTableWidgetItem *it = t.item(r, c - 1);
      if (it && !it->data(Qt::CheckStateRole).isValid())
        widest = std::max(widest, fm.horizontalAdvance(it->text()));
    }
    widen(t, c - 1, widest);
  }
}

void FitColsToCells(ListGrid &grid, const QList<int> &cols, int firstRow, int lastRow) {
  QTableView &v = *grid.view();
  const QFontMetricsF plain(v.font());
  QFont boldFont = v.font();
  boldFont.setBold(true);
  const QFontMetricsF bold(boldFont);
  for (int c : columns(cols, grid.MaxCols())) {
    if (c < 1 || c > grid.MaxCols() || c == grid.CheckCol() || grid.ColHidden(c)) continue;
    qreal widest = 0;
    for (int r = std::max(1, firstRow), last = std::min(lastRow, grid.MaxRows()); r <= last; ++r) {
      const ListCell cell = grid.Cell(r, c);
      if (!cell.text.isEmpty())
        widest = std::max(widest, (cell.bold ? bold : plain).horizontalAdvance(cell.text));
    }
    widen(v, c - 1, widest);
  }
}

}  // namespace orv
