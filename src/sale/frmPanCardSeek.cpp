/*
 * Shows sale chits in a grid and hands the chosen chit's number back in glPanCardSeekChtNo, where
 * 0 means no choice. The rows come either from the query in gsPanCardSeekSql, which must be set
 * before construction, or from a list of chits passed in. Only the passed list fills rowNos_, and
 * the confirm step uses that to decide where it reads the number from. Enter or a double click
 * confirms, Escape cancels.
 */
#include "sale/frmPanCardSeek.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

#include "core/dates.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/db.h"
#include "platform/grid.h"
#include "platform/keys.h"

QString gsPanCardSeekSql;
int32_t glPanCardSeekChtNo = 0;

namespace {
void resetCardSeek() {
  gsPanCardSeekSql.clear();
  glPanCardSeekChtNo = 0;
}
// The constant exists for its initializer, which registers the reset during static initialization.
const bool kFrmPanCardSeekReset = orv::state::RegisterReset(&resetCardSeek);
}  // namespace

// Build must come first, because loading the list writes into the grid it creates.
frmPanCardSeek::frmPanCardSeek(QWidget *parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("카드 판매전표 조회 (승인번호)"));
  Build();
  Form_Load();
}

frmPanCardSeek::frmPanCardSeek(const QString &date, int32_t slipNo, const std::vector<SlipChit> &chits,
                               QWidget *parent)
    : QDialog(parent) {
  setWindowTitle(QStringLiteral("판매전표 선택 (전표번호 %1: 여러 포스의 판매전표)").arg(slipNo));
  Build();
  // Clears an earlier choice, since this constructor does not go through Form_Load.
  glPanCardSeekChtNo = 0;
  const int n = int(chits.size());
  // Dropping to zero rows first means no old cells survive into the new list.
  vaSpread1->SetMaxRows(0);
  vaSpread1->SetMaxRows(n);
  for (int i = 1; i <= n; ++i) {
    const SlipChit &c = chits[size_t(i - 1)];
    // Kept in row order, so grid row i belongs to index i - 1. The slip cell may hold two numbers
    // and cannot be read back as one.
    rowNos_.push_back(c.no);
    const QString &t = c.time;
    SetCellText(vaSpread1, i, 1, DottedDate(date));
    // This till's slip and the main's number where they differ, as the other words name a chit.
    SetCellText(vaSpread1, i, 2,
                c.no == slipNo ? QString::number(slipNo)
                               : QStringLiteral("%1 (메인 %2)").arg(slipNo).arg(c.no));
    SetCellText(vaSpread1, i, 3, FmtAmt(c.hab, 0));
    // Six characters such as 093015 become 09:30:15; a time of another length is shown as it is.
    SetCellText(vaSpread1, i, 4, t.size() == 6 ? t.left(2) + ":" + t.mid(2, 2) + ":" + t.mid(4, 2) : t);
    SetCellText(vaSpread1, i, 5,
                c.posNo == giSetPosNo ? QStringLiteral("%1 (이 포스)").arg(c.posNo) : QString::number(c.posNo));
  }
  FitToCells();
  if (n > 0) vaSpread1->SetActiveCell(1, 1);
}

void frmPanCardSeek::Build() {
  setObjectName(QStringLiteral("frmPanCardSeek"));
  vaSpread1 = new orv::Grid(this);
  vaSpread1->setObjectName(QStringLiteral("vaSpread1"));
  ChtEnterCmd = new QPushButton(QStringLiteral("확인 ( Enter )"), this);
  ChtEnterCmd->setObjectName(QStringLiteral("ChtEnterCmd"));
  ChtExitCmd = new QPushButton(QStringLiteral("취소 ( Esc )"), this);
  ChtExitCmd->setObjectName(QStringLiteral("ChtExitCmd"));
  // Without this a dialog button could take Enter for itself, and Enter is meant for the grid's
  // key handler.
  for (QPushButton *b : {ChtEnterCmd, ChtExitCmd}) b->setAutoDefault(false);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ChtEnterCmd);
  buttons->addWidget(ChtExitCmd);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(vaSpread1);
  layout->addLayout(buttons);
  resize(520, 360);

  // Two tills may book one approval number: the till says whose chit each is.
  vaSpread1->SetMaxCols(5);
  const char16_t *headers[] = {u"날짜", u"전표", u"합계", u"시간", u"포스"};
  for (int c = 1; c <= 5; ++c) vaSpread1->SetColHeaderText(c, QString::fromUtf16(headers[c - 1]));
  vaSpread1->SetRow(-1);
  vaSpread1->SetCol(-1);
  vaSpread1->SetLock(true);
  // With editing off, a double click confirms the row instead of opening a cell editor.
  vaSpread1->table()->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(vaSpread1, &orv::Grid::KeyDown, this,
          [this](int &key, int &shift) { vaSpread1_KeyDown(key, shift); });
  connect(vaSpread1->table(), &QTableWidget::cellDoubleClicked, this,
          [this](int, int) { ChtEnterCmd_Click(); });
  connect(ChtEnterCmd, &QPushButton::clicked, this, &frmPanCardSeek::ChtEnterCmd_Click);
  connect(ChtExitCmd, &QPushButton::clicked, this, &frmPanCardSeek::ChtExitCmd_Click);
}

void frmPanCardSeek::Form_Load() {
  // Cleared before the query runs, so a failing query cannot leave an earlier choice behind.
  glPanCardSeekChtNo = 0;
  FillCardChitList();
}

// Focus goes to the grid each time the dialog is shown, so the arrow keys, Enter and Escape work
// at once.
void frmPanCardSeek::Form_Activate() { vaSpread1->table()->setFocus(); }

void frmPanCardSeek::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  Form_Activate();
}

void frmPanCardSeek::vaSpread1_KeyDown(int &keyCode, int &shift) {
  Q_UNUSED(shift);
  if (keyCode == orv::keys::vbKeyEscape) {
    // The key code is a reference; zero tells the sender that the key has been used.
    keyCode = 0;
    ChtExitCmd_Click();
  } else if (keyCode == orv::keys::vbKeyReturn) {
    keyCode = 0;
    ChtEnterCmd_Click();
  }
}

// Sets the result before accept(), so it is ready when the dialog closes. Without a valid row, as
// in an empty list, the result stays 0 and the dialog stays open.
void frmPanCardSeek::ChtEnterCmd_Click() {
  glPanCardSeekChtNo = 0;
  const int row = vaSpread1->ActiveRow();
  if (row < 1 || row > vaSpread1->MaxRows()) return;
  if (!rowNos_.empty()) {
    glPanCardSeekChtNo = rowNos_[size_t(row - 1)];
    accept();
    return;
  }
  // The query's rows keep the number only as cell text: 000123 reads back as 123.
  const int64_t no = NzCur(vaSpread1->CellValue(row, 2)).RoundToInt();
  // Checked while still 64 bits wide, so the cast below cannot cut a larger number down to a wrong
  // chit.
  if (no <= 0 || no > std::numeric_limits<int32_t>::max()) return;
  glPanCardSeekChtNo = int32_t(no);
  accept();
}

void frmPanCardSeek::ChtExitCmd_Click() {
  glPanCardSeekChtNo = 0;
  reject();
}

// The caller's query must deliver PctDate, PctWrtTime, PctChtNo, PctHab and PctPosNo. Rows appear
// in the order the query returns them.
void frmPanCardSeek::FillCardChitList() {
  orv::db::Recordset rs = goDbMain.OpenRecordset(gsPanCardSeekSql);
  const int n = rs.RecordCount();
  vaSpread1->SetMaxRows(0);
  vaSpread1->SetMaxRows(n);
  for (int i = 1; i <= n; ++i, rs.MoveNext()) {
    const QString date = NzStr2(rs.Field(QStringLiteral("PctDate")));
    const QString time = NzStr2(rs.Field(QStringLiteral("PctWrtTime")));
    const QString no = QString::number(NzCur(rs.Field(QStringLiteral("PctChtNo"))).RoundToInt());
    SetCellText(vaSpread1, i, 1, DottedDate(date));
    SetCellText(vaSpread1, i, 2, PadLeft0(no, 6));
    SetCellText(vaSpread1, i, 3, FmtAmt(NzCur(rs.Field(QStringLiteral("PctHab"))), 0));
    SetCellText(vaSpread1, i, 4, time.left(2) + ":" + time.mid(2, 2) + ":" + time.mid(4, 2));
    SetCellText(vaSpread1, i, 5, QString::number(NzCur(rs.Field(QStringLiteral("PctPosNo"))).RoundToInt()));
  }
  FitToCells();
  // The last row starts active, so a plain Enter takes the chit the query lists last.
  if (n > 0) vaSpread1->SetActiveCell(1, n);
}

void frmPanCardSeek::FitToCells() {
  vaSpread1->FitColsToCells();
  // The window as wide as the columns, within the screen: the cashier tells the chits apart by
  // the till and the time at the right.
  QTableWidget *t = vaSpread1->table();
  // Starts with the width around the columns: row header, frame on both sides, room for a scroll
  // bar, and what the grid adds outside its table.
  int need = t->verticalHeader()->sizeHint().width() + 2 * t->frameWidth() +
             t->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + (vaSpread1->width() - t->width());
  for (int c = 0; c < t->columnCount(); ++c)
    if (!t->isColumnHidden(c)) need += t->columnWidth(c);
  const QMargins m = layout()->contentsMargins();
  need += m.left() + m.right();
  const QScreen *on = screen();
  // With no screen known the limit is the needed width itself, so nothing is cut.
  const int most = on ? on->availableGeometry().width() : need;
  // The window only grows, and its height stays. From 520 wide, a need of 900 on a screen with 800
  // available gives 800.
  if (need > width()) resize(std::min(need, most), height());
}
