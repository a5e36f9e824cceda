// Columns fitted to the texts their cells hold.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QHeaderView>
#include <QTableView>
#include <QTableWidget>
#include <cmath>

#include "platform/grid.h"
#include "platform/list_grid.h"

using orv::Grid;
using orv::ListCell;
using orv::ListFields;
using orv::ListGrid;

namespace {

// What a cell needs to draw the text unelided: its advance to the fraction of a pixel.
int Need(const QTableView &view, const QString &text, bool bold = false) {
  // The width of an empty text stands for the room a cell takes besides its text. The advance is
  // rounded up, so a text of 40.2 pixels adds 41.
  QFont f = view.font();
  f.setBold(bold);
  return orv::CellTextWidth(view, QString()) + int(std::ceil(QFontMetricsF(f).horizontalAdvance(text)));
}

}  // namespace

// Grid columns count from 1 and the table's from 0, so the hidden column 3 is table column 2 and
// the stretched column 5 is section 4.
TEST(GridFit, ColumnsWidenToTheirWidestCellOnly) {
  QWidget owner;
  auto *g = new Grid(&owner);
  g->SetMaxCols(5);
  for (int c = 1; c <= 5; ++c) g->SetColWidth(c, 2);
  g->SetColWidth(4, 40);
  g->SetColHidden(3, true);
  g->table()->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
  g->FillRows({{{"8801094013007", "1,800", "hidden text", "wide", "stretched text"}, {}},
               {{"1", "-12,345,678", "x", "", ""}, {}}});
  QTableWidget &t = *g->table();
  const int hidden = t.columnWidth(2), wide = t.columnWidth(3), stretched = t.columnWidth(4);
  // The widths read just before the fit are the reference for the three columns that must not
  // move: hidden, already wide enough, and stretched.
  g->FitColsToCells();
  EXPECT_EQ(t.columnWidth(0), Need(t, "8801094013007"));
  EXPECT_EQ(t.columnWidth(1), Need(t, "-12,345,678"));
  EXPECT_EQ(t.columnWidth(2), hidden);
  EXPECT_EQ(t.columnWidth(3), wide) << "a wider column is never narrowed";
  EXPECT_EQ(t.columnWidth(4), stretched) << "a stretched column is left to the header";
}

TEST(GridFit, ListGridMeasuresTheShownTextsOfTheRowsAsked) {
  QWidget owner;
  ListGrid g(&owner);
  g.SetMaxCols(3);
  g.SetCheckCol(3);
  for (int c = 1; c <= 3; ++c) g.SetColWidth(c, 1);
  // Column 1 shows the field with a mark, bold in the second row.
  g.SetFormatter([](const ListFields &f, int col) {
    ListCell cell;
    cell.text = col == 1 ? f.value(0).toString() + "~" : f.value(1).toString();
    cell.bold = f.value(2).toBool();
    return cell;
  });
  g.AppendRows({{"1001", "a", false}, {"2900000010019", "b", true}, {"8801094013007880", "c", false}});
  QTableView &v = *g.view();
  const int check = v.columnWidth(2);
  // The empty column list still fits column 1, and the range ends at row 2, so the longer text of
  // row 3 must not count.
  g.FitColsToCells({}, 1, 2);
  EXPECT_EQ(v.columnWidth(0), Need(v, "2900000010019~", true)) << "row 3 was not asked";
  EXPECT_EQ(v.columnWidth(2), check) << "the check column has no text";
  // This time only column 1 is asked, from row 3 on. The width of the first fit stays as a floor
  // because fitting never narrows, hence the larger of the two needs.
  g.FitColsToCells({1}, 3);
  EXPECT_EQ(v.columnWidth(0), std::max(Need(v, "8801094013007880~"), Need(v, "2900000010019~", true)));
}
