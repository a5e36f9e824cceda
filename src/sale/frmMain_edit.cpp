// Line edits in the quantity, price and amount columns: starting an edit, the typing
// filter, the "00" and "000" keys, Enter in the three columns, and the line's recompute.
#include <QComboBox>
#include <algorithm>

#include "chit/records.h"
#include "chit/sale_state.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "sale/frmMain.h"
#include "sale/goods_lookup.h"
#include "sale/handoff_globals.h"
#include "chit/pos_event.h"
#include "sale/sale_calc.h"
#include "sale/sale_globals.h"

using namespace orv;

namespace {


// The line as it is now, then as it was before the edit.
QString LineChangeText(Grid *g, int32_t row) {
  return g->CellValue(row, ColGdsKey).trimmed() + "," + g->CellValue(row, ColQty).trimmed() + "," +
         g->CellValue(row, ColPrice).trimmed() + "," + g->CellValue(row, ColAmt).trimmed() + ";" +
         Plain(gcOldSu) + "," + Plain(gcOldDanga) + "," + Plain(gcOldGum);
}

}  // namespace

void frmMain::RecalcGdsRow(int32_t row, Currency qty, int mode) {
  if (mode < 0 || mode > 2) return;
  Grid *g = vaSpread1;
  if (CellMoney(g, row, ColCmsGbn) != Currency::Won(9)) {
    Currency q = qty;
    if (!qty.IsZero())
      SetCellText(g, row, ColQty, Plain(qty));
    else
      q = CellMoney(g, row, ColQty);
    if (mode == 2) {
      const Currency a = CellMoney(g, row, ColAmt);
      SetCellText(g, row, ColPrice, Plain(sale::RoundWhole(CurDiv(a, q, 2))));
    } else {
      SetCellText(g, row, ColAmt, Plain(CurMul(q, CellMoney(g, row, ColPrice), 1)));
    }
    SetCellText(g, row, ColDc, QString());
  }
  if (mode == 1 && GetRegInt(QStringLiteral("PosHabMove")) != 0)
    SetGridText(row, ColAmt, Grid::kActionActiveCell);
  else
    SetGridText(qMin(row + 1, g->MaxRows()), ColCode, Grid::kActionActiveCell);
  if (mode == 1) miEditStarted = 0;
}

void frmMain::StartLineEdit(const KeyCall &k) {
  Grid *g = vaSpread1;
  SetGridText(k.row, ColQty, Grid::kActionActiveCell);
  gcOldSu = CellMoney(g, k.row, ColQty);
  gcOldDanga = CellMoney(g, k.row, ColPrice);
  gcOldGum = CellMoney(g, k.row, ColAmt);
  miEditStarted = 0;
}

void frmMain::vaSpread1_EditChange(int col, int row) {
  if (col != ColQty && col != ColPrice && col != ColAmt) return;
  Grid *g = vaSpread1;
  if (RecalledRowMoneyCell(row, col)) {
    // A paste or a drop: the cell as it was, then the words.
    SetCellText(g, row, col, g->EditTextBefore());
    RefuseRecalledRowMoney();
    return;
  }
  const QString text = g->CellValue(row, col).trimmed();
  if (text.isEmpty()) {
    SetCellText(g, row, col, QString());
    return;
  }
  // A pasted or dropped count with a point or a comma is refused as the point's key is, never
  // kept without it (1,5 read as 15).
  if (col == ColQty && RowHasGoods(row))
    for (const QChar mark : {QLatin1Char('.'), QLatin1Char(',')})
      if (text.count(mark) > g->EditTextBefore().count(mark)) {
        RefuseCountFraction(row, mark);
        return;
      }
  const QChar last = text.back();
  if (miEditStarted == 0) {
    if (last.isDigit() || last == '-') {
      SetCellText(g, row, col, QString(last));
      miEditStarted = 1;
    } else {
      SetCellText(g, row, col, text.left(text.size() - 1));
    }
  }
  QString kept;
  for (QChar c : g->CellValue(row, col))
    if ((c >= '0' && c <= '9') || c == '-') kept += c;
  if (kept != g->CellValue(row, col)) SetCellText(g, row, col, kept);
  if (!g->CellValue(g->ActiveRow(), g->ActiveCol()).isEmpty()) g->SetCaretToEnd();
}

void frmMain::AppendZeros(const KeyCall &k, const QString &zeros) {
  Grid *g = vaSpread1;
  if (k.col == ColQty) return;
  g->SetRow(k.row);
  g->SetCol(k.col);
  if (k.col == ColPrice || k.col == ColAmt) {
    if (g->Lock()) return;
    if (RecalledRowMoneyCell(k.row, k.col)) {
      RefuseRecalledRowMoney();
      return;
    }
  } else if (giSetKey == 1 || giSetKey == 4) {
    return;
  }
  SetCellText(g, k.row, k.col, g->CellValue(k.row, k.col) + zeros);
  g->SetCaretToEnd();
}

void frmMain::RefuseCountFraction(int32_t row, QChar mark) {
  // Counts are whole, a scale's goods too (their barcode carries the amount): the cell would keep
  // the digits without the point or the comma, 1.5 or 1,5 as 15.
  const QString what = mark == QLatin1Char(',') ? QStringLiteral("1,5 처럼 쉼표가") : QStringLiteral("1.5 처럼 소수점이");
  RefuseCount(row, QStringLiteral("수량은 정수로 입력합니다: ") + what +
                       QStringLiteral(" 있는 수량은 받지 않습니다.\r\n"
                                      "저울 상품은 저울 바코드로 찍으세요.\r\n"
                                      "수량을 원래대로 돌려 놓았습니다. 수량을 다시 입력하세요."));
}

void frmMain::RefuseCount(int32_t row, const QString &words) {
  // The count put back first: the panel, which may have read the count as it was being typed,
  // shows what the grid keeps while the box is up.
  SetCellText(vaSpread1, row, ColQty, Plain(gcOldSu));
  SetGridText(row, ColQty, Grid::kActionActiveCell);
  miEditStarted = 0;
  CalcChitSum(0);
  dialogs::MsgBox(words, dialogs::kExclamation, QStringLiteral("수량확인"));
}

void frmMain::EndLineEdit(const KeyCall &k) {
  Grid *g = vaSpread1;
  const int32_t row = k.row;
  // A grid full of goods has no empty line: the cursor goes to the last line, where
  // Enter pays.
  auto toFirstEmptyLine = [this] {
    const int32_t free = FirstFreeRow();
    SetGridText(free == 0 ? kSaleLines : free, ColCode, Grid::kActionActiveCell);
  };
  auto logChange = [&] {
    // A held or delivery chit being recalled writes one event for all its lines instead.
    if (giPosLogOff == 1) return;
    gsPosLogText = LineChangeText(g, row);
    LogPosEvent(row, 2, gsPosLogText, {}, {});
  };
  if (RecalledRowMoneyCell(row, k.col)) {
    // Nothing typed there: the row stays at its lines' money, and Enter goes on as after a count.
    PriceRecalledRows();
    mcBsnNo = CellMoney(g, row, ColBssNo);
    toFirstEmptyLine();
    return;
  }
  // A recalled row's count prices every recalled row again: "-" or nothing is no count, and the
  // row would read it with no money.
  const QString count = g->CellValue(row, ColQty);
  const bool noDigit = std::none_of(count.cbegin(), count.cend(), [](QChar c) { return c.isDigit(); });
  if (k.col == ColQty && RecalledRow(row) && noDigit) {
    RefuseCount(row, QStringLiteral("반품할 수량을 숫자로 입력하세요: 숫자가 없는 수량은 받지 않습니다.\r\n"
                                    "수량을 원래대로 돌려 놓았습니다. 수량을 다시 입력하세요."));
    return;
  }
  // A rewrite's line of no count would be saved as the chit's new version with a count of 0.
  if (k.col == ColQty && giChtEditMode == 1 && RowHasGoods(row) && noDigit) {
    RefuseCount(row, QStringLiteral("수량을 숫자로 입력하세요: 숫자가 없는 수량은 받지 않습니다.\r\n"
                                    "수량을 원래대로 돌려 놓았습니다. 수량을 다시 입력하세요."));
    return;
  }
  if (k.col == ColQty || k.col == ColAmt) TakeWithReturnSign(row, k.col);
  if (k.col == ColQty && ReturnLineRefused(row, CellMoney(g, row, ColQty))) {
    // The line as it was, the quantity to be typed again.
    SetCellText(g, row, ColQty, Plain(gcOldSu));
    StartLineEdit(k);
    return;
  }
  if (k.col == ColQty || k.col == ColAmt) {
    RecalcGdsRow(row, {}, k.col == ColQty ? 1 : 2);
    if (k.col == ColQty) PriceRecalledRows();
    mcBsnNo = CellMoney(g, row, ColBssNo);
    logChange();
    toFirstEmptyLine();
    return;
  }
  // The price.
  RecalcGdsRow(row, {}, 1);
  const Currency price = CellMoney(g, row, ColPrice);
  try {
    // An "88" goods without a shop price takes the typed price as its own; only a price
    // above 0, or every later sale of it would be priced below nothing.
    const qlonglong key = qlonglong(CellMoney(g, row, ColGdsKey).RoundToInt());
    db::Recordset rs = QueryMain(
        QStringLiteral("Select GcdBarCode, GcdMech From GdsCode Where GcdKey=?"), {key});
    if (rs.RecordCount() > 0 && NzCur(rs.Field("GcdMech")).IsZero() &&
        NzStr(rs.Field("GcdBarCode")).left(2) == QLatin1String("88") && price > Currency()) {
      goDbMain.Execute(QStringLiteral("Update GdsCode Set GcdMech=") + Plain(price) +
                       QStringLiteral(" Where GcdKey=") + QString::number(key));
    }
  } catch (const db::DbError &) {
    // Skipped as the key handler skips a failing statement; the line keeps its price.
  }
  if (giOnLine == 1 && Combo1->currentIndex() == 7 && IsPickedPartner(gcTcdKey, gcTcdNo))
    WriteTrsPris(CellMoney(g, row, ColGdsKey), price);
  logChange();
  mcBsnNo = CellMoney(g, row, ColBssNo);
}
