// The sale grid: its cells, lines, price kinds and totals.
#include <algorithm>
#include <limits>

#include <QLabel>
#include <QTableWidget>

#include "core/dates.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/values.h"
#include "platform/colors.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "sale/frmMain.h"
#include "sale/goods_lookup.h"
#include "chit/pos_event.h"
#include "chit/records.h"
#include "sale/sale_globals.h"
#include "sale/sale_text.h"

using namespace orv;

namespace {
constexpr long kPriceKindOn = 0x00DDC9DE;
constexpr long kButtonFace = 0x00F0F0F0;
}  // namespace

// Trims before NzCur. The row scans below count a goods key that reads as zero here as no goods.
Currency CellMoney(Grid *g, int32_t row, int col) { return NzCur(g->CellValue(row, col).trimmed()); }

int32_t SoldLineOfGridRow(Grid *g, int32_t row) {
  // Clamped while still 64 bits wide, so the cast can't wrap: -1 gives 0 and 3000000000 gives
  // 2147483647.
  return int32_t(std::clamp<qint64>(CellMoney(g, row, ColSoldLine).RoundToInt(), 0, std::numeric_limits<int32_t>::max()));
}

// Joined in the order DeleteLine uses for its log text: goods key, quantity, price, amount, as in
// "12,2,500,1000".
QString LineText(Grid *g, int32_t row) {
  return g->CellValue(row, ColGdsKey).trimmed() + "," + g->CellValue(row, ColQty).trimmed() + "," +
         g->CellValue(row, ColPrice).trimmed() + "," + g->CellValue(row, ColAmt).trimmed();
}

// Row and column go first because the action carries no position of its own; the grid is left
// pointing at this cell.
void frmMain::SetGridText(int32_t row, int32_t col, int32_t action) {
  vaSpread1->SetRow(row);
  vaSpread1->SetCol(col);
  vaSpread1->SetAction(action);
}

void frmMain::SetCellColor(int32_t row, int32_t col, long bgr, bool fore) {
  vaSpread1->SetRow(row);
  vaSpread1->SetCol(col);
  if (fore)
    vaSpread1->SetForeColor(bgr);
  else
    vaSpread1->SetBackColor(bgr);
}

void frmMain::SetCellLock(int32_t row, int32_t col, bool locked) {
  vaSpread1->SetRow(row);
  vaSpread1->SetCol(col);
  vaSpread1->SetLock(locked);
}

void frmMain::ShowPriceKind(int kind) {
  QLabel *const labels[] = {lblD, lblA, lblB, lblC, lblSA, lblSB, lblSC, lblJI};
  // A kind outside the table leaves the labels as they were; kind 4 lights lblSA and turns the
  // other seven to the button face.
  if (kind < 0 || kind > 7) return;
  for (int i = 0; i <= 7; ++i) SetLabelColor(labels[i], i == kind ? kPriceKindOn : kButtonFace, false);
}

void frmMain::ReadSleDate() {
  // Seeded with the current members, which stay in force when the read fails; the caption is
  // redrawn either way.
  SalePeriod period{miSldSaleSel, mcSldStDate, mcSldEdDate};
  if (ReadSalePeriod(goDbMain, period)) {
    miSldSaleSel = period.saleSel;
    mcSldStDate = period.stDate;
    mcSldEdDate = period.edDate;
  }
  bool onSale = false;
  // Packed as yyyymmdd, so 5 March 2024 becomes 20240305.
  const int work = giWrkYear * 10000 + giWrkMonth * 100 + giWrkDay;
  lblSaleDate->setText(SaleDateCaption(miSldSaleSel, int(mcSldStDate.RoundToInt()),
                                       int(mcSldEdDate.RoundToInt()), work, &onSale));
  SetLabelColor(lblSaleDate, onSale ? 0x000000FF : colors::kBlack, true);
}

// Goes by the goods key, not the code cell, so a row with only a typed code still counts as free.
// Rows start at 1, so 0 means the grid is full and must be checked before use as a row.
int32_t frmMain::FirstFreeRow() const {
  for (int32_t r = 1; r <= kSaleLines; ++r)
    if (NzCur(vaSpread1->CellValue(r, ColGdsKey).trimmed()).IsZero()) return r;
  return 0;
}

// DeleteLine asks this after removing a row, to tell whether the sale has ended.
bool frmMain::HasGoodsLines() const {
  for (int32_t r = 1; r <= kSaleLines; ++r)
    if (!NzCur(vaSpread1->CellValue(r, ColGdsKey).trimmed()).IsZero()) return true;
  return false;
}

void frmMain::vaSpread1_GotFocus() {
  miGridFocus = 1;
  // A QLabel doesn't paint its palette background unless auto-fill is on.
  lblLine->setAutoFillBackground(true);
  SetLabelColor(lblLine, 0x00FFFFC0, false);
}

void frmMain::vaSpread1_LostFocus() {
  miGridFocus = 0;
  SetLabelColor(lblLine, kButtonFace, false);
}

// The name comes last, so a comma inside it can't shift the number before it.
QString frmMain::CustomerEventText() const {
  return QStringLiteral("2,") + gtCstCode.CcdNo.ToPlainText() + "," + gtCstCode.CcdName;
}


