/*
 * Lets the cashier pick a recent chit, look through its goods and print a delivery chit for it.
 * FillChitList loads the upper grid; a focus, click or key release there runs ShowChitGoods, which
 * sets chosenRow_ and reloads the lower grid. ToggleMark gathers the marked goods into the global
 * gsBdlPrnText. PrintBaDalChit takes the chit's keys from hidden cells of the chosen row, prints,
 * and then saves the delivery record. giHelpRet ends as 1 after a completed print and otherwise
 * keeps the 0 set by the constructor.
 */
#include "core/application.h"
#include "print/frmBaDalPrint.h"

#include <optional>
#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/dates.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "lookup/help_globals.h"
#include "lookup/name_readers.h"
#include "platform/colors.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "platform/settings_store.h"
#include "platform/wait_cursor.h"
#include "print/delivery.h"
#include "print/frmDlvList.h"
#include "print/receipt.h"
#include "print/receipt_text.h"
#include "print/records_keeper.h"
#include "chit/sale_state.h"

namespace {
// Both colours are in blue-green-red order, so 0xFF8080 has full blue and comes out as #8080ff in
// the style sheet.
constexpr long kHeaderFocus = 0xFF8080;
constexpr long kHeaderGrey = 0x808080;
// Grid columns count from 1. Columns 3 to 17 are hidden, so the date, chit number and customer key
// travel with the row unseen and are read back from it for the goods query and the print.
constexpr int kColName = 1, kColHab = 2, kColDate = 3, kColChtNo = 4, kColCstKey = 16, kColTime = 18;
// Converts points to pixels at 96 dpi. Integer arithmetic gives 80 / 3 = 26; multiplying before
// dividing matters, since 4 / 3 alone would be 1.
constexpr int kRowHeight = 20 * 4 / 3;  // the grid's row-height unit is a point
namespace keys = orv::keys;
namespace store = orv::settings_store;

double settingValue(const char *key) {
  return NzCur(store::GetSetting(QString::fromLatin1(key))).ToDouble();
}

}  // namespace

// The child widgets are deleted by the QWidget destructor, after this class's own members are
// gone. A focus signal sent during that teardown would still reach the lambdas and slots here, so
// the connections are cut first.
frmBaDalPrint::~frmBaDalPrint() { orv::DisconnectChildSignals(*this); }

frmBaDalPrint::frmBaDalPrint(QWidget *parent) : QDialog(parent) {
  setObjectName("frmBaDalPrint");
  setWindowTitle(QStringLiteral("배달전표"));
  vaSpread1 = new orv::Grid(this);
  vaSpread1->setObjectName("vaSpread1");
  vaSpread2 = new orv::Grid(this);
  vaSpread2->setObjectName("vaSpread2");
  PrtCountLbl = new QLabel(this);
  PrtCountLbl->setObjectName("PrtCountLbl");
  BdlGdsChk = new QCheckBox(QStringLiteral("상품출력"), this);
  BdlGdsChk->setObjectName("BdlGdsChk");
  cmdSu = new QPushButton(QStringLiteral("인쇄매수 (F1)"), this);
  cmdSu->setObjectName("cmdSu");
  cmdOk = new QPushButton(QStringLiteral("출력 (F2)"), this);
  cmdOk->setObjectName("cmdOk");
  cmdCancel = new QPushButton(QStringLiteral("닫기 (ESC)"), this);
  cmdCancel->setObjectName("cmdCancel");
  DlvListCmd = new QPushButton(QStringLiteral("배달전표조회"), this);
  DlvListCmd->setObjectName("DlvListCmd");
  Label1 = new QLabel(QStringLiteral("위아래:F4, 출력:F2,Enter, 선택:F8"), this);
  Label1->setObjectName("Label1");
  // Enter belongs to formKey, which prints. An auto-default button in a QDialog would take Enter
  // for itself.
  for (QPushButton *b : {cmdSu, cmdOk, cmdCancel, DlvListCmd}) b->setAutoDefault(false);

  auto *top = new QHBoxLayout;
  top->addWidget(Label1);
  top->addStretch();
  top->addWidget(BdlGdsChk);
  top->addWidget(PrtCountLbl);
  top->addWidget(cmdSu);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(DlvListCmd);
  buttons->addStretch();
  buttons->addWidget(cmdOk);
  buttons->addWidget(cmdCancel);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(vaSpread1, 1);
  layout->addWidget(vaSpread2, 1);
  layout->addLayout(buttons);
  resize(760, 620);

  vaSpread1->SetMaxCols(18);
  vaSpread1->SetColHeaderText(kColName, QStringLiteral("고 객 명"));
  vaSpread1->SetColHeaderText(kColHab, QStringLiteral("합계"));
  vaSpread1->SetColHeaderText(kColTime, QStringLiteral("시  간"));
  vaSpread2->SetMaxCols(9);
  const char *const goodsHeaders[] = {"No", "S", "상품명", "규격", "수량", "단가", "금액", "바코드", "비고"};
  for (int c = 1; c <= 9; ++c) vaSpread2->SetColHeaderText(c, QString::fromUtf8(goodsHeaders[c - 1]));
  vaSpread2->FitColWidth(8, QStringLiteral("8801234567890"));  // a whole 13-digit barcode

  connect(vaSpread1->table(), &QTableWidget::cellClicked, this, [this](int, int) { ShowChitGoods(); });
  // Coming back to the chit grid reloads the goods, which also drops the marks made with F8.
  // Marked lines therefore have to be printed before focus returns to the chits.
  connect(vaSpread1, &orv::Grid::GotFocus, this, &frmBaDalPrint::ShowChitGoods);
  connect(vaSpread2, &orv::Grid::GotFocus, this, [this] { setGoodsHeader(kHeaderFocus); });
  connect(vaSpread2, &orv::Grid::LostFocus, this, [this] { setGoodsHeader(kHeaderGrey); });
  for (orv::Grid *g : {vaSpread1, vaSpread2}) {
    // A double click in either grid prints the chosen chit, not the row that was hit in the goods
    // grid.
    connect(g->table(), &QTableWidget::cellDoubleClicked, this, [this](int, int) {
      if (chosenRow_ >= 1) PrintBaDalChit();
    });
    // The filter sits on the inner table because that is the widget with the keyboard focus; it
    // sees Enter and the function keys before the table handles them.
    g->table()->installEventFilter(this);
  }
  connect(cmdSu, &QPushButton::clicked, this, &frmBaDalPrint::cmdSu_Click);
  connect(cmdOk, &QPushButton::clicked, this, &frmBaDalPrint::cmdOk_Click);
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(DlvListCmd, &QPushButton::clicked, this, &frmBaDalPrint::DlvListCmd_Click);
  connect(BdlGdsChk, &QCheckBox::toggled, this,
          [](bool on) { store::SaveSetting(QStringLiteral("giBadalPrintGds"), on ? "1" : "0"); });

  // Loading.
  setGoodsHeader(kHeaderGrey);
  // The text is global and may still hold the marks of an earlier dialog, which would otherwise be
  // printed with this chit.
  gsBdlPrnText.clear();
  for (orv::Grid *g : {vaSpread1, vaSpread2}) {
    g->SetRow(-1);
    g->SetCol(-1);
    g->SetBlockMode(true);
    g->SetLock(true);
    g->SetBlockMode(false);
  }
  // An eight-digit yyyymmdd string: MonthOf insists on that form, and the chit query compares it
  // with PctDate.
  workDate_ = FmtYmd(giWrkYear, giWrkMonth, giWrkDay, 0, 0);
  vaSpread1->table()->verticalHeader()->setDefaultSectionSize(kRowHeight);
  for (int c = 3; c <= 17; ++c) vaSpread1->SetColHidden(c, true);
  PrtCountLbl->setText(QString::number(int(settingValue("giBadalPrintSu"))));
  BdlGdsChk->setChecked(settingValue("giBadalPrintGds") == 1);
  FillChitList();
  // 0 stands for "nothing printed". Only PrintBaDalChit raises it to 1, so closing the dialog any
  // other way leaves it at 0.
  giHelpRet = 0;
}

void frmBaDalPrint::setGoodsHeader(long bgr) {
  goodsHeader_ = bgr;
  vaSpread2->table()->horizontalHeader()->setStyleSheet(
      QStringLiteral("QHeaderView::section { background-color: %1; }").arg(orv::colors::FromBgr(bgr).name()));
}

void frmBaDalPrint::showError(const std::exception &e) {
  orv::ReportError(e, windowTitle());
}

// Lists the chits newest first. The month is part of the table name, so a work date of 20240315
// reads PanChit2403. On an error the wait cursor goes before the message box opens.
void frmBaDalPrint::FillChitList() {
  std::optional<orv::WaitCursor> busy(std::in_place);
  vaSpread1->SetMaxRows(0);
  try {
    orv::db::Statement st = goDbMain.Prepare(
        QStringLiteral("SELECT A.PctWrtTime, B.CcdName, A.PctCstKey AS CcdKey, A.PctHab, A.PctDate, A.PctChtNo "
                       "FROM PanChit") +
        orv::print::MonthOf(workDate_) +
        " A LEFT JOIN CstCode B ON A.PctCstKey = B.CcdKey WHERE A.PctDate = ? AND A.PctPosNo = ?"
        " ORDER BY A.PctWrtTime DESC, A.PctChtNo DESC LIMIT 20");
    st.Bind(0, workDate_);
    st.Bind(1, int(giSetPosNo));
    orv::db::Recordset rs = st.Query();
    // The rows must exist before cells are written, so the grid is sized from the record count
    // first.
    vaSpread1->SetMaxRows(rs.RecordCount());
    for (int r = 1; !rs.Eof(); rs.MoveNext(), ++r) {
      const orv::Currency key = NzCur(rs.Field(QStringLiteral("CcdKey")));
      QString name = NzStr(rs.Field(QStringLiteral("CcdName")));
      // Depending on giCstTsMode the customer name comes from a second lookup, which leaves it in
      // gsCdName. The joined name stays when that lookup returns zero, and a chit with customer
      // key zero is not looked up at all.
      if (!key.IsZero() && giCstTsMode == 1 && !SeekCstCodeTs(key).IsZero()) name = gsCdName;
      if (!key.IsZero() && giCstTsMode == 2 && !SeekCstOnTsServer(key).IsZero()) name = gsCdName;
      SetCellText(vaSpread1, r, kColName, name);
      SetCellText(vaSpread1, r, kColHab, NzCur(rs.Field(QStringLiteral("PctHab"))).ToPlainText());
      SetCellText(vaSpread1, r, kColDate, NzStr(rs.Field(QStringLiteral("PctDate"))));
      SetCellText(vaSpread1, r, kColChtNo, NzCur(rs.Field(QStringLiteral("PctChtNo"))).ToPlainText());
      SetCellText(vaSpread1, r, kColCstKey, key.ToPlainText());
      SetCellText(vaSpread1, r, kColTime,
                  orv::print::FormatAt(NzStr(rs.Field(QStringLiteral("PctWrtTime"))), "@@:@@:@@"));
    }
  } catch (const std::exception &e) {
    busy.reset();
    showError(e);
  }
}

// Reloads the goods for the chit under the cursor. The old rows and the mark text are cleared
// together, because the text describes marks in rows that no longer exist. With no active row
// chosenRow_ stays at 0 or below, and the print paths then do nothing.
void frmBaDalPrint::ShowChitGoods() {
  vaSpread2->SetMaxRows(0);
  gsBdlPrnText.clear();
  chosenRow_ = vaSpread1->ActiveRow();
  if (chosenRow_ <= 0) return;
  const QString date = GetCellText(vaSpread1, chosenRow_, kColDate);
  try {
    orv::db::Statement st = goDbMain.Prepare(
        QStringLiteral("SELECT B.GcdName, B.GcdKyg, A.PcgSeqNo, A.PcgSu, A.PcgDanga, A.PcgGum, B.GcdBarcode "
                       "FROM PanGods") +
        orv::print::MonthOf(date) +
        " A LEFT JOIN GdsCode B ON A.PcgGdsKey = B.GcdKey"
        " WHERE A.PcgYear = ? AND A.PcgMon = ? AND A.PcgDay = ? AND A.PcgChtNo = ? ORDER BY A.PcgSeqNo");
    // The goods table keeps the date as three numbers, so 20240315 is bound as 2024, 3 and 15.
    st.Bind(0, date.left(4).toInt());
    st.Bind(1, date.mid(4, 2).toInt());
    st.Bind(2, date.mid(6, 2).toInt());
    st.Bind(3, qlonglong(NzCur(GetCellText(vaSpread1, chosenRow_, kColChtNo)).RoundToInt()));
    orv::db::Recordset rs = st.Query();
    vaSpread2->SetMaxRows(rs.RecordCount());
    for (int r = 1; !rs.Eof(); rs.MoveNext(), ++r) {
      // Both lambdas read the record the loop currently stands on; they hold no copy of it.
      auto text = [&](const char *f) { return NzStr(rs.Field(QString::fromLatin1(f))).trimmed(); };
      auto amount = [&](const char *f) { return orv::print::F(NzCur(rs.Field(QString::fromLatin1(f)))); };
      SetCellText(vaSpread2, r, 1, NzCur(rs.Field(QStringLiteral("PcgSeqNo"))).ToPlainText());
      // Column 2 is the mark: empty for unmarked, "1" once ToggleMark has set it.
      SetCellText(vaSpread2, r, 2, QString());
      SetCellText(vaSpread2, r, 3, text("GcdName"));
      SetCellText(vaSpread2, r, 4, text("GcdKyg"));
      SetCellText(vaSpread2, r, 5, amount("PcgSu"));
      SetCellText(vaSpread2, r, 6, amount("PcgDanga"));
      SetCellText(vaSpread2, r, 7, amount("PcgGum"));
      SetCellText(vaSpread2, r, 8, text("GcdBarcode"));
    }
  } catch (const std::exception &e) {
    showError(e);
  }
}

// Flips the mark of the active row, then rebuilds the whole text from the grid instead of adding
// or removing one entry. The lines thus stay in grid order however they were marked: marking row 3
// and then row 1 gives row 1, an apostrophe, row 3.
void frmBaDalPrint::ToggleMark() {
  gsBdlPrnText.clear();
  const int row = vaSpread2->ActiveRow();
  if (row <= 0) return;
  const bool marked = GetCellText(vaSpread2, row, 2) == QLatin1String("1");
  SetCellText(vaSpread2, row, 2, marked ? QString() : QStringLiteral("1"));
  QStringList lines;
  for (int r = 1; r <= vaSpread2->MaxRows(); ++r)
    if (GetCellText(vaSpread2, r, 2) == QLatin1String("1"))
      lines << orv::print::BdlPrnLine(GetCellText(vaSpread2, r, 3), GetCellText(vaSpread2, r, 4),
                                      GetCellText(vaSpread2, r, 5));
  gsBdlPrnText = lines.join('\'');
}

// Asks for the number of copies and stores a whole number from 1 to 3. The stored value is offered
// as the default, with 2 in its place when it is out of range.
void frmBaDalPrint::cmdSu_Click() {
  int n = int(settingValue("giBadalPrintSu"));
  if (n < 1 || n > 3) n = 2;
  const auto answer = orv::dialogs::InputBox(QStringLiteral("* 인쇄매수[1,2,3]를 입력하세요 !"),
                                             QStringLiteral("인쇄매수"), QString::number(n));
  const double v = answer ? NzCur(*answer).ToDouble() : 0;
  // Anything below 1, including a cancelled box, becomes 2; anything above 3 becomes 3; the rest
  // is cut to a whole number, so 2.7 gives 2.
  n = v < 1 ? 2 : v > 3 ? 3 : int(v);
  store::SaveSetting(QStringLiteral("giBadalPrintSu"), QString::number(n));
  PrtCountLbl->setText(QString::number(n));
}

void frmBaDalPrint::cmdOk_Click() {
  if (chosenRow_ >= 1) PrintBaDalChit();
}

// Prints the chosen chit and closes the dialog with giHelpRet at 1. With printing switched off
// (giSetPrint 0) or the row out of range it returns quietly and the dialog stays open.
void frmBaDalPrint::PrintBaDalChit() {
  if (giSetPrint == 0) return;
  if (chosenRow_ < 1 || chosenRow_ > vaSpread1->MaxRows()) return;
  const orv::Currency key = NzCur(GetCellText(vaSpread1, chosenRow_, kColCstKey));
  const QString date = GetCellText(vaSpread1, chosenRow_, kColDate);
  const int32_t no = int32_t(NzCur(GetCellText(vaSpread1, chosenRow_, kColChtNo)).RoundToInt());
  const orv::Currency total = NzCur(GetCellText(vaSpread1, chosenRow_, kColHab));
  try {
    // The printout loads the chit's customer; the sale screen's comes back on every way out.
    orv::print::RecordsKeeper keep;
    giBdlPrnCard = 0;
    PrintDeliveryChit(key, date, no, total, BdlGdsChk->isChecked() ? 1 : 0);
    // Saved after printing, so a print that throws leaves no delivery record. The keeper is
    // destroyed when the try block is left, so the sale's records are back before the error box
    // appears.
    SaveDlvChit(date, no, total);
  } catch (const std::exception &e) {
    showError(e);
    return;
  }
  giHelpRet = 1;
  accept();
}

// Opening the delivery list ends this dialog too: once the list closes, whatever was done in it,
// reject follows and giHelpRet is still 0.
void frmBaDalPrint::DlvListCmd_Click() {
  DlvListCmd->setEnabled(false);
  frmDlvList list(this);
  orv::dialogs::ShowModal(list);
  reject();
}

// Handles Escape, F1, F2 and Enter for both the event filter and the dialog itself, and returns
// true when the key is used up.
bool frmBaDalPrint::formKey(int key) {
  if (key != keys::vbKeyEscape && key != keys::vbKeyF1 && key != keys::vbKeyF1 + 1 && key != keys::vbKeyReturn)
    return false;
  // The input box and the message boxes run their own event loop, so another key can arrive while
  // an action is still under way. It is swallowed here, which keeps a second Enter from starting a
  // second print.
  if (busy_) return true;
  BusyFlag busy(busy_);
  if (key == keys::vbKeyEscape)
    reject();
  else if (key == keys::vbKeyF1)
    cmdSu_Click();
  else
    cmdOk_Click();
  return true;
}

bool frmBaDalPrint::eventFilter(QObject *watched, QEvent *event) {
  const bool chits = watched == vaSpread1->table(), goods = watched == vaSpread2->table();
  if ((chits || goods) && event->type() == QEvent::KeyPress) {
    const int key = keys::ToVirtualKey(static_cast<QKeyEvent *>(event));
    // The form keys come first; F4 then swaps the focus between the grids, and F8 marks a line in
    // the goods grid only.
    if (formKey(key)) return true;
    if (key == keys::vbKeyF1 + 3) {
      (chits ? vaSpread2 : vaSpread1)->table()->setFocus();
      return true;
    }
    if (goods && key == keys::vbKeyF1 + 7) {
      ToggleMark();
      return true;
    }
  }
  // On the press the cursor has not moved yet. By the release the table has processed the arrow
  // key, so ActiveRow gives the new row.
  if (chits && event->type() == QEvent::KeyRelease) ShowChitGoods();
  return QDialog::eventFilter(watched, event);
}

void frmBaDalPrint::keyPressEvent(QKeyEvent *event) {
  if (formKey(keys::ToVirtualKey(event))) return;
  QDialog::keyPressEvent(event);
}
