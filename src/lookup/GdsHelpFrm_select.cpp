// The goods dialog's selected goods: the list the selection check fills, and the take of
// every listed goods item at once.
#include <optional>
#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include "core/values.h"
#include "lookup/GdsHelpFrm.h"
#include "lookup/help_globals.h"
#include "platform/list_grid.h"
#include "platform/wait_cursor.h"

using namespace orv;

namespace {

// Shared make-up of the frame's buttons. With no focus policy a click leaves the keyboard where it
// was, and with auto-default off the Enter key does not press them.
QPushButton *SelectButton(QWidget *parent, const char *name, const QString &caption,
                    const QString &tip = {}) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::NoFocus);
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

// Positions in a selected row's fields, counted from 0, while grid columns count from 1: sBar is 3
// and shows in column 4. The order must match the headings in buildSelected and the rows built in
// ToggleSeltGds and MoveSeltCmd_Click.
enum SelField { sNo, sName, sKyg, sBar, sNote, sKey };

}  // namespace

void GdsHelpFrm::buildSelected(QWidget *host) {
  GdsSeltFme = new QFrame(host);
  GdsSeltFme->setObjectName("GdsSeltFme");
  GdsSeltFme->setFrameShape(QFrame::Box);
  GdsSeltFme->setStyleSheet("#GdsSeltFme { background: #C0C0FF; }");
  auto *l = new QGridLayout(GdsSeltFme);
  l->addWidget(new QLabel("선택상품(F1)", GdsSeltFme), 0, 0, 1, 5);
  vaSpread2 = new ListGrid(GdsSeltFme);
  vaSpread2->setObjectName("vaSpread2");
  const char *heads[] = {"No", "상품명", "규격", "바코드", "비고", "GdsKey"};
  const double widths[] = {11, 18, 8, 14, 6, 10};
  vaSpread2->SetMaxCols(6);
  for (int c = 1; c <= 6; ++c) {
    vaSpread2->SetColHeaderText(c, QString::fromUtf8(heads[c - 1]));
    vaSpread2->SetColWidth(c, widths[c - 1]);
  }
  vaSpread2->SetFormatter([](const ListFields &f, int col) {
    ListCell c;
    c.text = f.value(col - 1).toString();
    return c;
  });
  // Hidden but still part of each row: SelEnterCmd_Click reads the key back through sKey.
  vaSpread2->SetColHidden(6, true);
  vaSpread2->SetRowHeight(20);
  l->addWidget(vaSpread2, 1, 0, 1, 5);
  SelEnterCmd = SelectButton(GdsSeltFme, "SelEnterCmd", "확인", "F6");
  SelDeltCmd = SelectButton(GdsSeltFme, "SelDeltCmd", "삭제");
  SelDelt1Cmd = SelectButton(GdsSeltFme, "SelDelt1Cmd", "D");
  SelCloseCmd = SelectButton(GdsSeltFme, "SelCloseCmd", "닫기");
  InitCol2Rtn = SelectButton(GdsSeltFme, "InitCol2Rtn", "초기");
  int c = 0;
  for (QPushButton *b : {SelEnterCmd, SelDeltCmd, SelDelt1Cmd, SelCloseCmd, InitCol2Rtn})
    l->addWidget(b, 2, c++);
  GdsSeltFme->hide();

  connect(SelEnterCmd, &QPushButton::clicked, this, &GdsHelpFrm::SelEnterCmd_Click);
  connect(SelDeltCmd, &QPushButton::clicked, this, &GdsHelpFrm::SelDeltCmd_Click);
  connect(SelDelt1Cmd, &QPushButton::clicked, this, &GdsHelpFrm::SelDelt1Cmd_Click);
  connect(SelCloseCmd, &QPushButton::clicked, this, &GdsHelpFrm::SelCloseCmd_Click);
  connect(InitCol2Rtn, &QPushButton::clicked, this, [this] { ResetColumns(vaSpread2); });
}

// Hands over the whole list as two comma-joined strings built in the same row order, so the second
// key belongs to the second number. An empty list returns before any global is touched and leaves
// the dialog open.
void GdsHelpFrm::SelEnterCmd_Click() {
  const int n = vaSpread2->MaxRows();
  if (n == 0) return;
  gcHelpNo = {};
  giHelpNo1 = giHelpNo2 = giHelpNo3 = 0;
  QStringList keys, nos;
  for (int r = 1; r <= n; ++r) {
    keys << TrimBlanks(vaSpread2->Fields(r).value(sKey).toString());
    nos << TrimBlanks(vaSpread2->Fields(r).value(sNo).toString());
  }
  gsHelpKeys = keys.join(',');
  gsHelpNos = nos.join(',');
  // 2 reports a list of goods; HelpFrame::TakeAction sets 1 for a single row.
  giHelpRet = 2;
  rowTaken_ = true;
  accept();
}

// Removes the active row by copying the others, clearing the grid and appending the copies. The
// cursor keeps its row number where it can: deleting row 2 of 4 leaves it on 2, the row that
// followed, while deleting row 4 of 4 puts it on 3.
void GdsHelpFrm::SelDelt1Cmd_Click() {
  const int r = vaSpread2->ActiveRow();
  if (vaSpread2->MaxRows() == 0 || r < 1) return;
  QVector<ListFields> rows;
  for (int i = 1; i <= vaSpread2->MaxRows(); ++i)
    if (i != r) rows << vaSpread2->Fields(i);
  vaSpread2->Clear();
  vaSpread2->AppendRows(rows);
  if (!rows.isEmpty()) vaSpread2->SetActiveCell(1, std::min(r, int(rows.size())));
}

// Empties the list but leaves the checks in vaSpread1 alone, so MoveSeltCmd_Click can fill it
// again from them.
void GdsHelpFrm::SelDeltCmd_Click() {
  vaSpread2->Clear();
  SelCloseCmd_Click();
}

// Only hides the frame. The rows stay and are there when it is shown again.
void GdsHelpFrm::SelCloseCmd_Click() {
  GdsSeltFme->hide();
  vaSpread1->setFocus();
}

// Adds the goods when remove is 0 and takes them out otherwise, with the goods number as identity.
// Adding a listed number or removing an unlisted one does nothing. Stored numbers are trimmed
// before the comparison but no is not, so callers pass it trimmed.
void GdsHelpFrm::ToggleSeltGds(int remove, const QString &no, const QString &name,
                               const QString &kyg, const QString &bar, const QString &key) {
  int found = 0;
  for (int r = 1; r <= vaSpread2->MaxRows() && found == 0; ++r)
    if (TrimBlanks(vaSpread2->Fields(r).value(sNo).toString()) == no) found = r;
  if (remove != 0) {
    if (found == 0) return;
    // SelDelt1Cmd_Click deletes whichever row is active, so the found row has to be made active
    // first.
    vaSpread2->SetActiveCell(1, found);
    SelDelt1Cmd_Click();
    return;
  }
  if (found != 0) return;
  vaSpread2->AppendRows({ListFields{no, name, kyg, bar, QString(), key}});
  vaSpread2->FitColsToCells({}, vaSpread2->MaxRows());
  vaSpread2->SetActiveCell(1, vaSpread2->MaxRows());
}

// Flips the check of the active row and adds or removes the same goods in the list, keeping the
// two in step.
void GdsHelpFrm::ChtSeltCmd_Click() {
  const int r = vaSpread1->ActiveRow();
  if (r > 0) {
    const QString no = TrimBlanks(vaSpread1->CellValue(r, 1).left(10));
    // Numbers ending in 0000 can be neither checked nor listed: 0000120000 is passed over,
    // 0000120001 is toggled.
    if (!no.endsWith("0000")) {
      const QString name = vaSpread1->CellValue(r, 3), kyg = vaSpread1->CellValue(r, 4),
                    bar = vaSpread1->CellValue(r, 5), key = vaSpread1->CellValue(r, 22);
      if (vaSpread1->Checked(r)) {
        vaSpread1->SetChecked(r, false);
        ToggleSeltGds(1, no, name, kyg, bar, key);
      } else {
        vaSpread1->SetChecked(r, true);
        ToggleSeltGds(0, no, name, kyg, bar, key);
      }
    }
  }
  // Runs even when nothing was toggled: removing the last goods hides the frame, and a list that
  // was closed with rows in it comes back into view.
  GdsSeltFme->setVisible(vaSpread2->MaxRows() > 0);
  vaSpread1->setFocus();
}

// Rebuilds the list from the checks in vaSpread1. loadRest() comes before the row count is read
// because it can add rows. With an empty grid the list stays as it was; with rows but no checks it
// is emptied and hidden.
void GdsHelpFrm::MoveSeltCmd_Click() {
  loadRest();
  if (vaSpread1->MaxRows() > 0) {
    // Held in an optional so that reset() can end the wait cursor before the frame is shown, ahead
    // of the end of the block.
    std::optional<orv::WaitCursor> busy(std::in_place);
    vaSpread2->Clear();
    // One row per goods number, as the toggle keeps it, without a scan per row.
    QSet<QString> listed;
    QVector<ListFields> rows;
    for (int r = 1; r <= vaSpread1->MaxRows(); ++r) {
      if (!vaSpread1->Checked(r)) continue;
      const QString no = TrimBlanks(vaSpread1->CellValue(r, 1).left(10));
      // The same 0000 rule as in ChtSeltCmd_Click. When a number is checked on several rows, the
      // first of them supplies the name, barcode and key.
      if (no.endsWith("0000") || listed.contains(no)) continue;
      listed.insert(no);
      rows << ListFields{no,         vaSpread1->CellValue(r, 3), vaSpread1->CellValue(r, 4),
                         vaSpread1->CellValue(r, 5), QString(), vaSpread1->CellValue(r, 22)};
    }
    vaSpread2->AppendRows(rows);
    vaSpread2->FitColsToCells();
    if (!rows.isEmpty()) vaSpread2->SetActiveCell(1, vaSpread2->MaxRows());
    busy.reset();
    GdsSeltFme->setVisible(vaSpread2->MaxRows() > 0);
  }
  vaSpread1->setFocus();
}
