/*
 * Shows one day's delivery records for the logged-in cashier at this checkout and deletes the
 * selected one. The constructor fills the grid through FillDlvList, and DlvDeltCmd_Click later
 * takes the key of the record back out of the displayed cells, so the cell formats of the date and
 * number columns are part of the contract between the two. A completed delete closes the dialog
 * instead of refilling the list.
 */
#include "core/application.h"
#include "print/frmDlvList.h"

#include <QScopeGuard>
#include <optional>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/dates.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/dialogs.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "platform/wait_cursor.h"
#include "print/delivery.h"
#include "print/receipt_text.h"

namespace {
// One entry for each of the 18 grid columns, in column order; the constructor indexes it with the
// column number less one.
const char *const kHeaders[] = {"일자", "전표", "계산대", "계산원", "고객No", "고객명", "판매금액", "우편No", "주소",
                                "등급", "바코드", "상태", "No", "배달원", "기록일자", "기록시간", "CstKey", "비고"};

QString blankIfZero(const orv::Currency &c) { return CurStr(c, 1); }

// Turns the stored grade number into its label. A number outside 1 to 5 gives an empty cell, not
// an error.
QString gradeName(int grade) {
  switch (grade) {
    case 1: return QStringLiteral("일반");
    case 2: return QStringLiteral("우대");
    case 3: return QStringLiteral("특별");
    case 4: return QStringLiteral("우수");
    case 5: return QStringLiteral("VIP");
    default: return QString();
  }
}
}  // namespace

frmDlvList::frmDlvList(QWidget *parent) : QDialog(parent) {
  setObjectName("frmDlvList");
  setWindowTitle(QStringLiteral("배달 전표 조회"));
  vaSpread1 = new orv::Grid(this);
  vaSpread1->setObjectName("vaSpread1");
  DlvDeltCmd = new QPushButton(QStringLiteral("삭제"), this);
  DlvDeltCmd->setObjectName("DlvDeltCmd");
  DlvExitCmd = new QPushButton(QStringLiteral("나가기"), this);
  DlvExitCmd->setObjectName("DlvExitCmd");
  // With auto-default off, Enter cannot press the delete button by accident.
  for (QPushButton *b : {DlvDeltCmd, DlvExitCmd}) b->setAutoDefault(false);

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(DlvDeltCmd);
  buttons->addWidget(DlvExitCmd);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(vaSpread1);
  layout->addLayout(buttons);
  resize(900, 500);

  vaSpread1->SetMaxCols(18);
  for (int c = 1; c <= 18; ++c) vaSpread1->SetColHeaderText(c, QString::fromUtf8(kHeaders[c - 1]));
  connect(DlvDeltCmd, &QPushButton::clicked, this, &frmDlvList::DlvDeltCmd_Click);
  connect(DlvExitCmd, &QPushButton::clicked, this, &QDialog::reject);
  FillDlvList();
}

void frmDlvList::showDbError(const std::exception &e) {
  orv::ReportError(e, windowTitle());
}

// Empties and reloads the list for the current work date. Row heights are points turned into
// pixels, 14 * 4 / 3 = 18 in whole numbers.
void frmDlvList::FillDlvList() {
  vaSpread1->table()->verticalHeader()->setDefaultSectionSize(14 * 4 / 3);
  vaSpread1->SetRow(-1);
  vaSpread1->SetCol(-1);
  vaSpread1->SetBlockMode(true);
  vaSpread1->SetLock(true);
  vaSpread1->SetBlockMode(false);
  workDate_ = FmtYmd(giWrkYear, giWrkMonth, giWrkDay, 0, 0);
  const int year = workDate_.left(4).toInt(), month = workDate_.mid(4, 2).toInt(), day = workDate_.mid(6, 2).toInt();
  vaSpread1->SetMaxRows(0);
  try {
    orv::db::Statement st = goDbMain.Prepare(
        QStringLiteral("SELECT A.DlvYear, A.DlvMon, A.DlvDay, A.DlvDate, A.DlvNo, A.DlvPosNo, A.DlvPsnKey, "
                       "B.PcdName, A.DlvBdlKey, A.DlvCstKey, A.DlvHab, A.DlvName, A.DlvTele, A.DlvPost, "
                       "A.DlvJuso, A.DlvSss5, A.DlvWrtDate, A.DlvWrtTime FROM ") +
        orv::print::DlvChitTable(workDate_) +
        " A LEFT JOIN PsnCode B ON A.DlvPsnKey = B.PcdKey"
        " WHERE (A.DlvYear > ? OR (A.DlvYear = ? AND A.DlvMon > ?) OR (A.DlvYear = ? AND A.DlvMon = ? AND A.DlvDay >= ?))"
        " AND (A.DlvYear < ? OR (A.DlvYear = ? AND A.DlvMon < ?) OR (A.DlvYear = ? AND A.DlvMon = ? AND A.DlvDay <= ?))"
        " AND A.DlvPosNo = ? AND A.DlvPsnKey = ?"
        " ORDER BY A.DlvYear DESC, A.DlvMon DESC, A.DlvDay DESC, A.DlvNo DESC");
    // Both date bounds take the same six values, at places 0 to 5 and 6 to 11. For 20240315 they
    // are 2024, 2024, 3, 2024, 3, 15: the first bound lets in that day and later, the second that
    // day and earlier, which leaves exactly the one day. Adding a placeholder to either bound
    // shifts the indexes of everything after it, including 12 and 13 below.
    const int ymd[] = {year, year, month, year, month, day};
    for (int i = 0; i < 6; ++i) {
      st.Bind(i, ymd[i]);
      st.Bind(6 + i, ymd[i]);
    }
    st.Bind(12, int(giSetPosNo));
    st.Bind(13, qlonglong(gcLogPsnKey.RoundToInt()));
    orv::db::Recordset rs = st.Query();
    // The grid has already been emptied, so no records simply means an empty list with no active
    // cell set.
    if (rs.RecordCount() == 0) return;
    vaSpread1->SetMaxRows(rs.RecordCount());
    for (int r = 1; !rs.Eof(); rs.MoveNext(), ++r) {
      auto text = [&](const char *f) { return NzStr(rs.Field(QString::fromLatin1(f))); };
      auto num = [&](const char *f) { return NzCur(rs.Field(QString::fromLatin1(f))); };
      const orv::Currency no = num("DlvNo");
      // 20240315 is shown as 2024.03.15. The delete reads year, month and day from positions 0, 5
      // and 8 of this text, so the pattern cannot change without changing it there.
      SetCellText(vaSpread1, r, 1, orv::print::FormatAt(text("DlvDate"), "@@@@.@@.@@"));
      // Pads the number to six digits: 37 becomes 00000037, and its last six characters are
      // 000037. The delete turns that back into 37. A zero number is left blank.
      SetCellText(vaSpread1, r, 2, no.IsZero() ? QString() : ("000000" + no.ToPlainText()).right(6));
      SetCellText(vaSpread1, r, 3, blankIfZero(num("DlvPosNo")));
      SetCellText(vaSpread1, r, 4, text("PcdName"));
      SetCellText(vaSpread1, r, 5, blankIfZero(num("DlvBdlKey")));
      SetCellText(vaSpread1, r, 6, text("DlvName"));
      SetCellText(vaSpread1, r, 7, blankIfZero(num("DlvHab")));
      SetCellText(vaSpread1, r, 8, orv::print::FormatAt(text("DlvPost"), "@@@-@@@"));
      SetCellText(vaSpread1, r, 9, text("DlvJuso"));
      SetCellText(vaSpread1, r, 10, gradeName(int(num("DlvSss5").RoundToInt())));
      SetCellText(vaSpread1, r, 11, text("DlvTele"));
      SetCellText(vaSpread1, r, 15, text("DlvWrtDate"));
      SetCellText(vaSpread1, r, 16, text("DlvWrtTime"));
      SetCellText(vaSpread1, r, 17, CurStr(num("DlvCstKey"), 0));
    }
    vaSpread1->SetActiveCell(1, 1);
  } catch (const std::exception &e) {
    showDbError(e);
  }
}

// Deletes the record of the active row after a yes/no question. The key is the date and number as
// shown in the grid, not a separate copy of the record.
void frmDlvList::DlvDeltCmd_Click() {
  const int row = vaSpread1->ActiveRow();
  if (row <= 0) return;
  const QString date = GetCellText(vaSpread1, row, 1);
  const int year = date.mid(0, 4).toInt(), month = date.mid(5, 2).toInt(), day = date.mid(8, 2).toInt();
  const int no = int(NzCur(GetCellText(vaSpread1, row, 2)).RoundToInt());
  const QString written = GetCellText(vaSpread1, row, 15);
  // Column 15 holds the date the record was written. A row without it, or with any zero in its
  // key, is not treated as a stored record and nothing is asked or deleted.
  if (written.isEmpty() || year == 0 || month == 0 || day == 0 || no == 0) return;
  const auto answer = orv::dialogs::MsgBox(
      QStringLiteral("* 배달전표(") + date + "-" + QString::number(no) + QStringLiteral(")를 삭제할까요 ?"),
      orv::dialogs::kYesNo | orv::dialogs::kInformation, QStringLiteral("삭제정보"));
  if (answer != orv::dialogs::Answer::Yes) return;
  std::optional<orv::WaitCursor> busy(std::in_place);
  DlvDeltCmd->setEnabled(false);
  // The button and the pointer come back on every way out, before a box is shown.
  auto restore = [&] {
    DlvDeltCmd->setEnabled(true);
    busy.reset();
  };
  // The guard covers exits that do not call restore themselves. Where restore has already run, the
  // second run changes nothing: the button is enabled again and an empty optional is reset. The
  // busy cursor is declared before the guard and so outlives it.
  const auto atExit = qScopeGuard(restore);
  try {
    // The table is chosen from the row's own date, not from workDate_, and choosing it lies inside
    // the try so that a failure there is reported in the same way as a database error.
    orv::db::Statement st = goDbMain.Prepare(
        QStringLiteral("DELETE FROM ") + orv::print::DlvChitTable(FmtYmd(int16_t(year), int16_t(month), int16_t(day), 0, 0)) +
        " WHERE DlvYear = ? AND DlvMon = ? AND DlvDay = ? AND DlvNo = ?");
    st.Bind(0, year);
    st.Bind(1, month);
    st.Bind(2, day);
    st.Bind(3, no);
    st.Execute();
  } catch (const std::exception &e) {
    // Restored by hand here because the guard would only run after the message box had been
    // closed.
    restore();
    showDbError(e);
    return;
  }
  restore();
  // The list is not reloaded after a delete; the dialog closes, and the row left in the grid is
  // never shown as if it still existed.
  accept();
}

void frmDlvList::keyPressEvent(QKeyEvent *event) {
  if (orv::keys::ToVirtualKey(event) == orv::keys::vbKeyEscape) {
    reject();
    return;
  }
  QDialog::keyPressEvent(event);
}
