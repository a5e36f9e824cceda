#pragma once
// Columns sized to the texts a grid holds once it is filled: a barcode, a name or a figure
// wider than the column was made for still shows whole.
#include <QList>
#include <climits>

namespace orv {

class Grid;
class ListGrid;

// Widens each column, never narrows it, to its widest cell text (every shown column when
// cols is empty; check-box cells do not count, nor a stretched column, which takes the
// room the others leave).
void FitColsToCells(Grid &grid, const QList<int> &cols = {});
// The same for the texts a list grid shows in rows firstRow to lastRow, bold cells in bold.
void FitColsToCells(ListGrid &grid, const QList<int> &cols = {}, int firstRow = 1,
                    int lastRow = INT_MAX);

}  // namespace orv
