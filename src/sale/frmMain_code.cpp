// Enter on the code cell of a line without goods: goods, scale and customer barcodes,
// goods numbers, special codes, and codes that match nothing.
#include <QLineEdit>
#include <array>
#include <functional>

#include "chit/records.h"
#include "core/application.h"
#include "core/db_words.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/options.h"
#include "core/values.h"
#include "goods/frmGdsNew.h"
#include "sale/handoff_globals.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "sale/frmMain.h"
#include "sale/goods_lookup.h"
#include "chit/pos_event.h"
#include "sale/sale_codes.h"
#include "sale/sale_dialogs.h"
#include "sale/sale_globals.h"
#include "sale/opened_screens.h"
#include "sync/go_offline.h"

using namespace orv;

namespace {

// A lookup that fails is no "nothing found": taken for one, the code would open the
// new-goods form for goods the shop has. The box says in words what could not be read and
// what the cashier can do; the error goes to the day's log. The code goes no further and
// waits in its cell for Enter.
constexpr int kLookupFailed = -1;

const QString kTryAgain = QStringLiteral("\r\n코드는 그대로 있으니 잠시 후 Enter를 다시 눌러 주십시오.");

int Found(const std::function<int()> &lookup, const QString &title = QStringLiteral("상품정보"),
          const QString &text = QStringLiteral("상품정보를 읽지 못했습니다.") + kTryAgain) {
  try {
    return lookup();
  } catch (const std::exception &) {
    ReportError(std::current_exception(), title, text);
    return kLookupFailed;
  }
}


// The error window of a faulty scanned code.
void ShowErrDisp(QWidget *parent, const QString &message, const QString &code) {
  gsErrDispMsg = message;
  gsErrDispCode = code;
  ShowfrmErrDisp(parent);
}

}  // namespace

// Goods on a line of the code entry, then its event row. Beyond the chit's 150 lines the
// code is refused and the line stays empty. A line whose event row cannot be written (the
// database busy or gone) is taken off again and refused in words: a line on the grid is
// one the day's events hold, and the total the key's tail sums is the grid's.
bool frmMain::PutCodeLine(int32_t row, Currency price, bool logLine) {
  if (row < 1 || row > kSaleLines) {
    dialogs::Info(QStringLiteral("판매 줄이 150줄을 넘을 수 없습니다."), QStringLiteral("확인요망"));
    if (row >= 1 && row <= vaSpread1->MaxRows()) SetGridText(row, ColCode, Grid::kActionClearText);
    return false;
  }
  if (!PutGdsRow(row, price)) return false;
  if (!logLine) return true;
  // A loaded held or delivery chit writes one event of its own, not one per line.
  if (giPosLogOff == 1) return true;
  gsPosLogText = LineText(vaSpread1, row);
  try {
    LogPosEvent(row, 1, gsPosLogText, {}, {});
  } catch (const db::DbError &e) {
    SetGridText(row, ColCode, Grid::kActionDeleteRow);
    SetGridText(row, ColCode, Grid::kActionActiveCell);
    ReportError(e, QStringLiteral("상품추가 실패"), DbFailureText(e.Kind(), QStringLiteral("상품을 추가하지")));
    return false;
  }
  return true;
}

void frmMain::NewGoodsHandOff(int32_t row) {
  const QString code = vaSpread1->CellValue(row, ColCode).trimmed();
  StopScanTimer();
  CloseScanPort();
  ShowfrmGdsNew(code, this);
  SetGridText(row, ColCode, Grid::kActionClearText);
  // A scanner that cannot open again goes to the day's log, as after every other window.
  orv::RunLogged(QStringLiteral("scanner port"), [this] { OpenScanPort(); });
  StartScanTimer();
}

// False when the key ends without the tail (several customers on the barcode).
bool frmMain::EnterCustomerBarcode(int32_t row, const QString &code, bool shortCode) {
  db::Recordset rs;
  int count = 0;
  if (!shortCode) GoTsOffline();
  if (shortCode && giCstTsMode != 0) {
    NewGoodsHandOff(row);
    return true;
  }
  count = Found([&] {
    db::Connection *conn = &goDbMain;
    QString table = QStringLiteral("CstCode");
    if (!shortCode && giCstTsMode == 1) {
      conn = &goDbPos;
      table = QStringLiteral("CstCodeTs");
    } else if (!shortCode && giCstTsMode == 2) {
      conn = &goDbTs;
    }
    db::Statement st = conn->Prepare(QStringLiteral("Select * From ") + table +
                                     QStringLiteral(" Where CcdBarcode=?"));
    st.Bind(0, code);
    rs = st.Query();
    return rs.RecordCount();
  }, QStringLiteral("고객정보"), QStringLiteral("고객정보를 읽지 못했습니다.") + kTryAgain);
  if (count == kLookupFailed) return false;
  if (count >= 2) {
    ShowErrDisp(this, QStringLiteral("* 고객바코드 중복 [") + QString::number(count) + "]건 *", code);
    SetGridText(row, ColCode, Grid::kActionClearText);
    return false;
  }
  if (count == 0) {
    NewGoodsHandOff(row);
    return true;
  }
  gcJumsuGum = {};
  gcGdsJumsu = {};
  ClearCstRecord();
  ReadCstRecord(rs);
  if (!shortCode && giOnLine == 1 && !gtCstCode.CcdTrsKey.IsZero()) {
    db::Recordset trs;
    const int n = Found([&] {
      db::Statement st = goDbMain.Prepare(QStringLiteral("Select TcdNo From TrsCode Where TcdKey=?"));
      st.Bind(0, qlonglong(gtCstCode.CcdTrsKey.RoundToInt()));
      trs = st.Query();
      return trs.RecordCount();
    }, QStringLiteral("고객정보"),
       QStringLiteral("고객의 거래처를 읽지 못했습니다.\r\n고객은 판매에 들어갔습니다. 거래처는 거래처 칸에 다시 넣어 주십시오."));
    if (n > 0) {
      txtTrsNo->setText(NzCur(trs.Field("TcdNo")).ToPlainText());
      txtTrsNo_LostFocus();
    }
  }
  ShowCstInfo();
  SetGridText(row, ColCode, Grid::kActionClearText);
  ReplaceDangaToCust();
  if (!shortCode && miCstEntryBy == 1)
    LogPosEvent(row, 101,
                QStringLiteral("1,") + gtCstCode.CcdNo.ToPlainText() + "," + gtCstCode.CcdName, {}, {});
  return true;
}

bool frmMain::EnterCode(KeyCall &k) {
  Grid *g = vaSpread1;
  const int32_t row = k.row;
  if (row > kSaleLines) return PutCodeLine(row, {}), true;
  const sale::ScaleIds ids = ReadScaleIds();
  const sale::NormalCode n = sale::NormaliseCode(g->CellValue(row, ColCode), ids);
  if (n.code != g->CellValue(row, ColCode)) SetCellText(g, row, ColCode, n.code);

  switch (n.path) {
    case sale::CodePath::Empty:
      return true;
    case sale::CodePath::Special: {
      const SpecialCodeResult r = EnterSpecialCode(row, n.code);
      if (r.recalled) k.recall = 1;
      return !r.leave;
    }
    case sale::CodePath::Scale: {
      if (n.badScale) {
        ShowErrDisp(this, QStringLiteral("* 저울바코드 오류발생 *"), n.code);
        SetGridText(row, ColCode, Grid::kActionClearText);
        return false;
      }
      int found = Found([&] { return FindGdsByBarcode(n.lookupKey); });
      if (found == 0) found = Found([&] { return FindGdsByBarcode(n.code); });
      if (found == kLookupFailed) return false;
      if (found > 0)
        PutCodeLine(row, n.amount);
      else
        NewGoodsHandOff(row);
      return true;
    }
    case sale::CodePath::Barcode13:
    case sale::CodePath::ShortBarcode: {
      const int found = Found([&] { return FindGdsByBarcode(n.code); });
      if (found == kLookupFailed) return false;
      if (found > 0) {
        PutCodeLine(row, {});
        return true;
      }
      return EnterCustomerBarcode(row, n.code, n.path == sale::CodePath::ShortBarcode);
    }
    case sale::CodePath::GoodsNo: {
      const int found = Found([&] { return FindGdsByNo(NzCur(n.code)); });
      if (found == kLookupFailed) return false;
      if (found > 0)
        PutCodeLine(row, {});
      else
        NewGoodsHandOff(row);
      return true;
    }
  }
  return true;
}
