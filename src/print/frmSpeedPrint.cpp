/*
 * Reprints the receipt of one of the day's latest chits. FillList loads the chits into the grid
 * and classifies each one in column 10; a double click, the print button or Enter then leads to
 * vaSpread1_DblClick, which reads date, number and class back from the row and calls
 * PrintSavedReceipt. The dialog closes with accept when that call returns and stays open when it
 * throws.
 */
#include "core/application.h"
#include "print/frmSpeedPrint.h"

#include <optional>
#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "chit/etc_chits.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "platform/wait_cursor.h"
#include "print/receipt.h"
#include "print/records_keeper.h"

namespace {
// Holds one caption for each of the 17 grid columns, indexed with the column number less one.
const char *const kHeaders[] = {"시간",   "전표",    "합계금액", "[현금입금]", "(카드금액)", "(외상금액)",
                                "(사내소비)", "일자",  "S1",       "S2",         "거래처No",   "거래처명",
                                "성명",   "고객No",  "고객명",   "상호",       "비고"};

}  // namespace

frmSpeedPrint::frmSpeedPrint(QWidget *parent) : QDialog(parent) {
  setObjectName("frmSpeedPrint");
  setWindowTitle(QStringLiteral("영수증 재발행 (속도용)"));
  vaSpread1 = new orv::Grid(this);
  vaSpread1->setObjectName("vaSpread1");
  OkCmd = new QPushButton(QStringLiteral("출력 (F1)"), this);
  OkCmd->setObjectName("OkCmd");
  CancelCmd = new QPushButton(QStringLiteral("종료 (ESC)"), this);
  CancelCmd->setObjectName("CancelCmd");
  // Keeps Enter away from the buttons, so that it is handled once, by formKey.
  for (QPushButton *b : {OkCmd, CancelCmd}) b->setAutoDefault(false);
  PrtOnFme = new QFrame(this);
  PrtOnFme->setObjectName("PrtOnFme");
  PrtOnFme->setFrameShape(QFrame::Box);
  Label1 = new QLabel(QStringLiteral("프린터 출력중 !"), PrtOnFme);
  Label1->setObjectName("Label1");
  (new QHBoxLayout(PrtOnFme))->addWidget(Label1);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(PrtOnFme);
  buttons->addStretch();
  buttons->addWidget(OkCmd);
  buttons->addWidget(CancelCmd);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(vaSpread1);
  layout->addLayout(buttons);
  resize(900, 520);

  vaSpread1->SetMaxCols(17);
  for (int c = 1; c <= 17; ++c) vaSpread1->SetColHeaderText(c, QString::fromUtf8(kHeaders[c - 1]));
  vaSpread1->SetRow(-1);
  vaSpread1->SetCol(-1);
  vaSpread1->SetBlockMode(true);
  vaSpread1->SetLock(true);
  vaSpread1->SetBlockMode(false);
  connect(vaSpread1->table(), &QTableWidget::cellDoubleClicked, this,
          [this](int row0, int) { vaSpread1_DblClick(row0 + 1); });
  connect(OkCmd, &QPushButton::clicked, this, &frmSpeedPrint::OkCmd_Click);
  connect(CancelCmd, &QPushButton::clicked, this, &QDialog::reject);
  // The table has the focus most of the time and would use Enter itself, so its key presses are
  // filtered first.
  vaSpread1->table()->installEventFilter(this);
  FillList();
}

// Loads the chits newest first, with the partner and customer joined by key. The joins are outer
// ones, so a chit without a partner or customer still gets its row.
void frmSpeedPrint::FillList() {
  PrtOnFme->setVisible(false);
  std::optional<orv::WaitCursor> busy(std::in_place);
  workDate_ = FmtYmd(giWrkYear, giWrkMonth, giWrkDay, 0, 0);
  vaSpread1->SetMaxRows(0);
  try {
    orv::db::Statement st = goDbMain.Prepare(
        QStringLiteral("SELECT PctWrtTime, PctHab, PctDate, PctChtNo, PctRGum, PctCGum, PctCdComName, PctCardNo, "
                       "PctCDGubun, PctCmitNo, PctCmitDate, PctGaMyNo, PctMoney, PctOisang, PctCSobi, PctCard, "
                       "PctSss2, TcdNo, TcdName, TcdPsn, CcdNo, CcdName, CcdEmail FROM PanChit") +
        orv::print::MonthOf(workDate_) +
        " LEFT JOIN TrsCode ON PctTrsKey = TcdKey LEFT JOIN CstCode ON PctCstKey = CcdKey"
        " WHERE PctDate = ? AND PctPosNo = ? ORDER BY PctWrtTime DESC, PctChtNo DESC LIMIT 20");
    st.Bind(0, workDate_);
    st.Bind(1, int(giSetPosNo));
    orv::db::Recordset rs = st.Query();
    vaSpread1->SetMaxRows(rs.RecordCount());
    for (int r = 1; !rs.Eof(); rs.MoveNext(), ++r) {
      auto text = [&](const char *f) { return NzStr(rs.Field(QString::fromLatin1(f))); };
      auto num = [&](const char *f) { return NzCur(rs.Field(QString::fromLatin1(f))); };
      const QString time = text("PctWrtTime");
      const orv::Currency hab = num("PctHab"), card = num("PctCard"), oisang = num("PctOisang"),
                          csobi = num("PctCSobi");
      const int sss2 = int(num("PctSss2").RoundToInt());
      // Cash is what remains of the total once card, credit and in-house use are taken off: 10000
      // with 3000 by card and 2000 on credit leaves 5000. A subtraction that yields no value
      // counts as zero, and the remaining parts are then taken from that.
      orv::Currency cash = hab;
      for (orv::Currency part : {card, oisang, csobi}) cash = orv::Currency::Sub(cash, part).value_or(orv::Currency());
      // Splits the stored digits, so 093015 is shown as 09:30:15.
      SetCellText(vaSpread1, r, 1, time.left(2) + ":" + time.mid(2, 2) + ":" + time.mid(4));
      SetCellText(vaSpread1, r, 2, num("PctChtNo").ToPlainText());
      SetCellText(vaSpread1, r, 3, FmtAmt(hab, 0));
      SetCellText(vaSpread1, r, 4, FmtAmt(cash, 0));
      SetCellText(vaSpread1, r, 5, FmtAmt(card, 0));
      SetCellText(vaSpread1, r, 6, FmtAmt(oisang, 0));
      SetCellText(vaSpread1, r, 7, FmtAmt(csobi, 0));
      SetCellText(vaSpread1, r, 8, text("PctDate"));
      SetCellText(vaSpread1, r, 9, QString::number(sss2));
      // Classifies the chit, and the first match wins: credit gives 1, in-house use 2, a PctSss2
      // of 9 gives 4, the rest 0. A chit with both credit and a PctSss2 of 9 is therefore class 1.
      // The reprint only tells 4 from the others.
      SetCellText(vaSpread1, r, 10, !oisang.IsZero() ? "1" : !csobi.IsZero() ? "2" : sss2 == 9 ? "4" : "0");
      // A zero number means the join found nobody, or nobody with a number; the columns then stay
      // empty instead of showing a 0.
      if (!num("TcdNo").IsZero()) {
        SetCellText(vaSpread1, r, 11, num("TcdNo").ToPlainText());
        SetCellText(vaSpread1, r, 12, text("TcdName"));
        SetCellText(vaSpread1, r, 13, text("TcdPsn"));
      }
      if (!num("CcdNo").IsZero()) {
        SetCellText(vaSpread1, r, 14, num("CcdNo").ToPlainText());
        SetCellText(vaSpread1, r, 15, text("CcdName"));
        SetCellText(vaSpread1, r, 16, text("CcdEmail"));
      }
    }
    // Puts the cursor on the newest chit, so that Enter reprints it without any selection.
    if (vaSpread1->MaxRows() > 0) vaSpread1->SetActiveCell(1, 1);
  } catch (const std::exception &e) {
    busy.reset();
    orv::ReportError(e, windowTitle());
  }
}

// Takes a row number counted from 1, and returns without closing the dialog when printing is off,
// the row is outside the list or it has no chit number.
void frmSpeedPrint::vaSpread1_DblClick(int row) {
  // The records a reprint loads are the sale screen's: they come back on every way out.
  orv::print::RecordsKeeper keep;

  if (giSetPrint == 0) return;
  if (row <= 0 || row > vaSpread1->MaxRows()) return;
  const int kind = int(NzCur(GetCellText(vaSpread1, row, 10)).RoundToInt());
  const QString date = GetCellText(vaSpread1, row, 8);
  const QString chit = GetCellText(vaSpread1, row, 2);
  if (chit.isEmpty()) return;
  std::optional<orv::WaitCursor> busy(std::in_place);
  PrtOnFme->setVisible(true);
  PrtOnFme->repaint();  // shown while printing, without letting a second key in
  try {
    // Class 4 is reprinted as kind 8, for which ReadChitBack loads no goods lines; every other
    // class is kind 6. The last two arguments ask for the chit to be read from the database if
    // there is no receipt file, and mark the output as a reprint.
    PrintSavedReceipt(date, int32_t(NzCur(chit).RoundToInt()), kind == 4 ? 8 : 6, 1, 1);
  } catch (const std::exception &e) {
    // The notice and the wait cursor are removed before the error box, and the dialog stays open
    // so that another chit can be tried.
    PrtOnFme->setVisible(false);
    busy.reset();
    orv::ReportError(e, windowTitle());
    return;
  }
  busy.reset();
  accept();
}

void frmSpeedPrint::OkCmd_Click() { vaSpread1_DblClick(vaSpread1->ActiveRow()); }

// Enter prints and Escape closes; for any other key the result is false and the key goes on to its
// widget.
bool frmSpeedPrint::formKey(int key) {
  if (key != orv::keys::vbKeyReturn && key != orv::keys::vbKeyEscape) return false;
  // A key that arrives while an action still runs, for instance behind an error box, counts as
  // handled, so that it neither prints twice nor closes the dialog underneath.
  if (busy_) return true;
  BusyFlag busy(busy_);
  if (key == orv::keys::vbKeyReturn)
    OkCmd_Click();
  else
    reject();
  return true;
}

bool frmSpeedPrint::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::KeyPress && formKey(orv::keys::ToVirtualKey(static_cast<QKeyEvent *>(event))))
    return true;
  return QDialog::eventFilter(watched, event);
}

// Receives the keys pressed while something other than the table has the focus, which the event
// filter does not see.
void frmSpeedPrint::keyPressEvent(QKeyEvent *event) {
  if (formKey(orv::keys::ToVirtualKey(event))) return;
  QDialog::keyPressEvent(event);
}
