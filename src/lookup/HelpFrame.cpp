/*
 * Builds the grid, buttons and search box of a lookup dialog and runs their common behaviour,
 * while virtual hooks supply the query, the cell texts, the sort keys and the taking of a row.
 * runQuery starts the list and keeps its reader in reader_; actions that need every row call
 * LoadRest first. Buttons, grid keys and search box keys lead to the same action methods. Results
 * travel through globals: giHelpRet tells whether a row was taken, and giHelpOpen is raised before
 * the jump-to box opens. A derived constructor sets its columns before NoteDesignWidths, and
 * done() does the closing work once.
 */
#include "lookup/HelpFrame.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include "core/byte_text.h"
#include "core/globals.h"
#include "lookup/help_globals.h"
#include "core/values.h"
#include "lookup/DirectGoFrm.h"
#include "lookup/col_size.h"
#include "lookup/lookup_common.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "platform/wait_cursor.h"

namespace orv::lookup {

namespace {

QPushButton *button(QWidget *parent, const QString &name, const QString &caption,
                    const QString &tip = {}) {
  auto *b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setAutoDefault(false);
  b->setFocusPolicy(Qt::NoFocus);
  if (!tip.isEmpty()) b->setToolTip(tip);
  return b;
}

// Rows moved by one page step. gridKeyDown also uses twice this number as its margin for loading
// the remaining rows early.
constexpr int kPageRows = 18;

}  // namespace

// Builds widgets and connections only. The derived part does not exist yet, so the data hooks
// cannot be called from here; the derived constructor starts the list with FirstQuery.
HelpFrame::HelpFrame(const QString &formName, const QString &caption, QWidget *parent)
    : LookupDialog(parent), formName_(formName) {
  setObjectName(formName);
  setWindowTitle(caption);
  // Load, first step.
  giHelpOpen = 0;
  giHelpRet = 0;
  taken_ = false;

  CdeHelpFme = new QFrame(this);
  CdeHelpFme->setObjectName("CdeHelpFme");
  auto *outer = new QGridLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(CdeHelpFme);
  auto *lay = new QGridLayout(CdeHelpFme);
  // Left empty here. The sort options, extra controls and condition buttons line up in it in the
  // order the derived constructor adds them.
  optionRow_ = new QHBoxLayout;
  lay->addLayout(optionRow_, 0, 0, 1, 2);

  vaSpread1 = new ListGrid(CdeHelpFme);
  vaSpread1->setObjectName("vaSpread1");
  vaSpread1->SetRowHeight(20);
  vaSpread1->SetFormatter([this](const ListFields &f, int col) { return Cell(f, col); });
  lay->addWidget(vaSpread1, 1, 0);

  auto *side = new QVBoxLayout;
  HomeCmd = button(CdeHelpFme, "HomeCmd", "처음");
  PgupCmd = button(CdeHelpFme, "PgupCmd", "PUp");
  UpCmd = button(CdeHelpFme, "UpCmd", "위로");
  DnCmd = button(CdeHelpFme, "DnCmd", "아래");
  PgdnCmd = button(CdeHelpFme, "PgdnCmd", "PDn");
  EndCmd = button(CdeHelpFme, "EndCmd", "끝에");
  for (QPushButton *b : {HomeCmd, PgupCmd, UpCmd, DnCmd, PgdnCmd, EndCmd}) side->addWidget(b);
  side->addStretch();
  lay->addLayout(side, 1, 1);

  auto *bottom = new QHBoxLayout;
  auto *label = new QLabel(" 찾아보기", CdeHelpFme);
  label->setObjectName("Label1");
  StartTxt = new QLineEdit(CdeHelpFme);
  StartTxt->setObjectName("StartTxt");
  SeekCmd = button(CdeHelpFme, "SeekCmd", "찾기", "Enter,F4(PgDn),F2,F3");
  InitColsRtn = button(CdeHelpFme, "InitColsRtn", "초기");
  EnterCmd = button(CdeHelpFme, "EnterCmd", "선택");
  InputCmd = button(CdeHelpFme, "InputCmd", "확인");
  CancelCmd = button(CdeHelpFme, "CancelCmd", "취소");
  bottom->addWidget(label);
  bottom->addWidget(StartTxt, 1);
  bottom->addWidget(SeekCmd);
  bottom->addWidget(InitColsRtn);
  bottom->addWidget(EnterCmd);
  bottom->addWidget(InputCmd);
  bottom->addWidget(CancelCmd);
  lay->addLayout(bottom, 2, 0, 1, 2);

  connect(HomeCmd, &QPushButton::clicked, this, &HelpFrame::HomeRow);
  connect(EndCmd, &QPushButton::clicked, this, &HelpFrame::EndRow);
  connect(UpCmd, &QPushButton::clicked, this, &HelpFrame::UpRow);
  connect(DnCmd, &QPushButton::clicked, this, &HelpFrame::DnRow);
  connect(PgupCmd, &QPushButton::clicked, this, &HelpFrame::PgUpRows);
  connect(PgdnCmd, &QPushButton::clicked, this, &HelpFrame::PgDnRows);
  // SeekText itself does not move the focus. The button sends it to the grid, while Enter in the
  // search box leaves it there for another seek.
  connect(SeekCmd, &QPushButton::clicked, this, [this] {
    SeekText();
    vaSpread1->setFocus();
  });
  connect(EnterCmd, &QPushButton::clicked, this, &HelpFrame::TakeAction);
  connect(InputCmd, &QPushButton::clicked, this, &HelpFrame::TakeAction);
  connect(CancelCmd, &QPushButton::clicked, this, &HelpFrame::CancelAction);
  connect(InitColsRtn, &QPushButton::clicked, this, &HelpFrame::ResetColumns);
  connect(vaSpread1, &ListGrid::KeyDown, this, &HelpFrame::gridKeyDown);
  // Plus and minus typed as characters go to GridKey under the keypad codes. The shift value -1
  // tells this route from gridKeyDown, which passes the real shift state. Setting ch to 0 marks
  // the character as used.
  connect(vaSpread1, &ListGrid::KeyPress, this, [this](int &ch) {
    if (ch == '+' || ch == '-') {
      if (GridKey(ch == '+' ? keys::vbKeyAdd : keys::vbKeySubtract, -1)) ch = 0;
    }
  });
  connect(vaSpread1, &ListGrid::DblClick, this, [this](int, int) { TakeAction(); });
  StartTxt->installEventFilter(this);
  resize(900, 600);
}

HelpFrame::~HelpFrame() = default;

// The mode is the option's position, 0 for the first one added and 1 for the second, so the order
// of calls must agree with the modes SortKeys expects.
void HelpFrame::AddSortOption(const QString &name, const QString &caption) {
  auto *o = new QRadioButton(caption, CdeHelpFme);
  o->setObjectName(name);
  o->setFocusPolicy(Qt::NoFocus);
  const int mode = int(SortOpts.size());
  SortOpts.push_back(o);
  optionRow_->addWidget(o);
  // Changing the choice sends toggled from both buttons, off from the old and on from the new.
  // Acting on the second alone sorts once.
  connect(o, &QRadioButton::toggled, this, [this, mode](bool on) {
    if (on) SetSortMode(mode);
  });
}

void HelpFrame::AddControl(QWidget *w) { optionRow_->addWidget(w); }

void HelpFrame::MakeDeltChk(const QString &caption) {
  CdeDeltChk = new QCheckBox(caption, CdeHelpFme);
  CdeDeltChk->setObjectName("CdeDeltChk");
  CdeDeltChk->setFocusPolicy(Qt::NoFocus);
  optionRow_->addWidget(CdeDeltChk);
}

// Optional. Without this call both pointers stay null, and gridKeyDown leaves Space and F4 to
// GridKey.
void HelpFrame::MakeConditionButtons() {
  DspNameCmd = button(CdeHelpFme, "DspNameCmd", "조건", "Space");
  DspAllsCmd = button(CdeHelpFme, "DspAllsCmd", "전체", "F4");
  optionRow_->addWidget(DspNameCmd);
  optionRow_->addWidget(DspAllsCmd);
  connect(DspNameCmd, &QPushButton::clicked, this, &HelpFrame::ConditionSearch);
  connect(DspAllsCmd, &QPushButton::clicked, this, &HelpFrame::ShowAll);
}

void HelpFrame::SetColumns(const QStringList &heads, const QVector<double> &widths) {
  vaSpread1->SetMaxCols(int(heads.size()));
  for (int c = 1; c <= heads.size(); ++c) {
    vaSpread1->SetColHeaderText(c, heads[c - 1]);
    // A heading with no matching width gets 9.
    vaSpread1->SetColWidth(c, widths.value(c - 1, 9));
  }
}

// Call after SetColumns. The widths are noted before LoadColSize can replace them with saved ones,
// so ResetColumns has the originals to return to.
void HelpFrame::NoteDesignWidths() {
  designWidths_.clear();
  for (int c = 1; c <= vaSpread1->MaxCols(); ++c) designWidths_ << vaSpread1->ColWidth(c);
  LoadColSize(vaSpread1, formName_);
}

void HelpFrame::SetSortMode(int mode) {
  sortMode_ = mode;
  StoreSortMode(mode);
  // Sorting only the rows read so far would leave later ones out of order, so the rest is read
  // first.
  LoadRest();
  {
    orv::WaitCursor wait;
    vaSpread1->SortRows(SortKeys(mode));
  }
  vaSpread1->setFocus();
}

// Starts the list and then lets the dialog adjust it in AfterFill. A DbError from the query skips
// AfterFill and is either passed on to the caller or shown here, as throwErrors says.
void HelpFrame::runQuery(bool throwErrors) {
  try {
    reader_ = StartList(vaSpread1, goDbMain, BuildQuery(), std::move(reader_), {}, this);
  } catch (const db::DbError &e) {
    vaSpread1->setFocus();
    if (throwErrors) throw;
    ShowDbError(e);
    return;
  }
  {
    orv::WaitCursor wait;
    // Drawing is held back so that the changes AfterFill makes appear in one go.
    vaSpread1->SetReDraw(false);
    AfterFill();
    vaSpread1->SetReDraw(true);
  }
  vaSpread1->setFocus();
}

void HelpFrame::FirstQuery() { runQuery(true); }

bool HelpFrame::Refresh() {
  try {
    runQuery(false);
  } catch (const db::DbError &) {
    return false;
  }
  return true;
}

void HelpFrame::LoadRest() { LoadRestOf(reader_.get()); }

void HelpFrame::HomeRow() {
  if (vaSpread1->MaxRows() >= 1) vaSpread1->SetActiveCell(1, 1);
  vaSpread1->setFocus();
}

void HelpFrame::EndRow() {
  // Without this the cursor would stop at the last row read so far.
  LoadRest();
  if (vaSpread1->MaxRows() >= 1) vaSpread1->SetActiveCell(1, vaSpread1->MaxRows());
  vaSpread1->setFocus();
}

void HelpFrame::UpRow() {
  const int r = vaSpread1->ActiveRow();
  if (vaSpread1->MaxRows() >= 1 && r >= 2) vaSpread1->SetActiveCell(1, r - 1);
  vaSpread1->setFocus();
}

// Reads the remaining rows only when the cursor stands on the last one present. With 50 rows
// loaded out of 120, a step down from row 50 loads the others and lands on 51.
void HelpFrame::DnRow() {
  if (vaSpread1->ActiveRow() >= vaSpread1->MaxRows()) LoadRest();
  const int r = vaSpread1->ActiveRow();
  if (vaSpread1->MaxRows() >= 1 && r < vaSpread1->MaxRows()) vaSpread1->SetActiveCell(1, r + 1);
  vaSpread1->setFocus();
}

// Repeats the single step, which stops at the edge: from row 10, 18 steps up end on row 1. Going
// down, DnRow loads the remaining rows when the cursor reaches the end.
void HelpFrame::PgUpRows() {
  for (int i = 0; i < kPageRows; ++i) UpRow();
}

void HelpFrame::PgDnRows() {
  for (int i = 0; i < kPageRows; ++i) DnRow();
}

// TakeRow decides. If it refuses, the dialog stays open and giHelpRet is unchanged. taken_ must be
// set before accept(), because done() resets giHelpRet to 0 without it.
void HelpFrame::TakeAction() {
  if (TakeRow(vaSpread1->ActiveRow())) {
    giHelpRet = 1;
    taken_ = true;
    accept();
  }
}

void HelpFrame::CancelAction() {
  giHelpRet = 0;
  reject();
}

// Searches from the row below the cursor, so repeating it finds the next match. It does not wrap
// round, and with no match the cursor stays. Every text contains an empty needle, so an empty box
// moves the cursor one row down.
void HelpFrame::SeekText() {
  const QString needle = TrimBlanks(StartTxt->text());
  LoadRest();
  for (int i = vaSpread1->ActiveRow() + 1; i <= vaSpread1->MaxRows(); ++i) {
    if (SeekHaystack(i).contains(needle)) {
      vaSpread1->SetActiveCell(SeekCol(), i);
      return;
    }
  }
}

void HelpFrame::NotConfirmed() {}


// Asks for a text in the jump-to box and runs the query again with it. A call made while
// giHelpOpen is not 0 skips the box. The buttons are tested for null because a direct-go start can
// come here in a dialog that has none.
void HelpFrame::ConditionSearch() {
  if (DspNameCmd) DspNameCmd->setEnabled(false);
  if (giHelpOpen == 0) {
    giHelpOpen = 1;
    {
      DirectGoFrm go;
      dialogs::ShowModal(go);
    }
    if (giHelpRet == 1) {
      filterText_ = gsDirectGoText;
      Refresh();
    } else {
      NotConfirmed();
    }
  }
  if (DspNameCmd) DspNameCmd->setEnabled(true);
  vaSpread1->setFocus();
}

void HelpFrame::ShowAll() {
  if (DspAllsCmd) DspAllsCmd->setEnabled(false);
  // An empty filter text leaves BuildQuery with no condition from an earlier search.
  filterText_.clear();
  Refresh();
  if (DspAllsCmd) DspAllsCmd->setEnabled(true);
  vaSpread1->setFocus();
}

// Moves the cursor within the present list without a new query, to the first row JumpMatches
// accepts. The remaining rows are read only after the box is confirmed, so cancelling costs no
// loading.
void HelpFrame::JumpAction() {
  if (giHelpOpen != 0) return;
  giHelpOpen = 1;
  {
    DirectGoFrm go;
    dialogs::ShowModal(go);
  }
  if (giHelpRet == 1 && vaSpread1->MaxRows() > 0) {
    LoadRest();
    for (int r = 1; r <= vaSpread1->MaxRows(); ++r) {
      if (JumpMatches(r)) {
        vaSpread1->SetActiveCell(1, r);
        break;
      }
    }
  }
  vaSpread1->setFocus();
}

// For entered text ABC, a cell ABCDE is cut to ABC and matches as equal, ABD matches as later, and
// AB comes before it and does not. Empty entered text cuts every cell to nothing, so the first row
// matches.
bool HelpFrame::TextAtOrAfter(const QString &cell, const QString &entered) const {
  const QString cut = LeftByte(TrimBlanks(cell), LenH(entered));
  return FoldCompare(FoldText(cut), FoldText(entered)) >= 0;
}

void HelpFrame::ResetColumns() {
  if (!dialogs::AskYesNo("칼럼 사이즈를 초기화할까요 ?", windowTitle(), dialogs::kQuestion)) return;
  // Columns count from 1 and the noted widths from 0. A column with no noted width gets 9.
  for (int c = 1; c <= vaSpread1->MaxCols(); ++c)
    vaSpread1->SetColWidth(c, designWidths_.value(c - 1, 9));
}

bool HelpFrame::GridKey(int, int) { return false; }

// Setting vk to 0 tells the grid that the key is used up. The code is copied first because vk is
// cleared before most actions run. Escape is dealt with before anything else; keys that leave the
// switch by break are offered to GridKey.
void HelpFrame::gridKeyDown(int &vk, int &shift) {
  using namespace keys;
  const int key = vk;
  if (key == vbKeyEscape) {
    vk = 0;
    CancelAction();
    return;
  }
  switch (key) {
    case vbKeySpace:
      if (!DspNameCmd) break;
      ConditionSearch();
      vk = 0;
      return;
    case vbKeyF1 + 3:
      if (!DspAllsCmd) break;
      ShowAll();
      vk = 0;
      return;
    case vbKeyReturn:
      vk = 0;
      TakeAction();
      return;
    case vbKeyHome:
      vk = 0;
      HomeRow();
      return;
    case vbKeyEnd:
      vk = 0;
      EndRow();
      return;
    case vbKeyF1 + 4:
      vk = 0;
      StartTxt->setFocus();
      return;
    case vbKeyF1 + 1:
      vk = 0;
      // F2 swaps between the first two sort options; from any other option it goes to the second.
      // setChecked fires toggled, which does the sorting through SetSortMode.
      if (SortOpts.size() >= 2) {
        if (SortOpts[1]->isChecked())
          SortOpts[0]->setChecked(true);
        else
          SortOpts[1]->setChecked(true);
      }
      return;
    case vbKeyOem2:
    case vbKeyOem3:
      vk = 0;
      JumpAction();
      return;
    case vbKeyPageDown:
    case vbKeyDown:
      // Loads ahead of the cursor: with 100 rows present, row 70 gives 106 and loads, row 60 gives
      // 96 and does not. vk is kept, so the grid still makes the move itself unless GridKey
      // handles it.
      if (vaSpread1->ActiveRow() + kPageRows * 2 > vaSpread1->MaxRows()) LoadRest();
      break;
    default:
      break;
  }
  if (GridKey(key, shift)) vk = 0;
}

// Handles the search box's keys before the box sees them; returning true withholds the key from
// it. Some differ from the grid: F4 and PgDn take the row here, while in the grid F4 shows all and
// PgDn moves. Focus events only change the colour and are passed on.
bool HelpFrame::eventFilter(QObject *watched, QEvent *event) {
  if (watched == StartTxt) {
    if (event->type() == QEvent::FocusIn) StartTxt->setStyleSheet("background: #FFFF80;");
    if (event->type() == QEvent::FocusOut) StartTxt->setStyleSheet("background: #FFFFFF;");
    if (event->type() == QEvent::KeyPress) {
      using namespace keys;
      switch (ToVirtualKey(static_cast<QKeyEvent *>(event))) {
        case vbKeyEscape:
          CancelAction();
          return true;
        case vbKeyReturn:
          SeekText();
          return true;
        case vbKeyF1 + 1:
          UpRow();
          // UpRow and DnRow hand the focus to the grid, so it is brought back to let typing go on.
          StartTxt->setFocus();
          return true;
        case vbKeyF1 + 2:
          DnRow();
          StartTxt->setFocus();
          return true;
        case vbKeyF1 + 3:
        case vbKeyPageDown:
          TakeAction();
          return true;
        default:
          break;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

void HelpFrame::onActivated() {
  // Activation with the flag still at 1 closes the dialog as cancelled and clears the flag for the
  // next opening.
  if (giHelpOpen == 1) {
    giHelpOpen = 0;
    giHelpRet = 0;
    reject();
    return;
  }
  if (directGoStart_) {
    // Cleared before the search, since this dialog becomes active again when the jump-to box
    // closes and would otherwise start a second one.
    directGoStart_ = false;
    ConditionSearch();
  }
}

// Both accept() and reject() end here, and unloaded_ keeps the closing work to one run.
void HelpFrame::done(int r) {
  if (!unloaded_) {
    unloaded_ = true;
    Unloading();
    // A confirmed jump-to box leaves giHelpRet at 1; without this, closing with no row taken could
    // look like a choice.
    if (!taken_) giHelpRet = 0;
    SaveColSize(vaSpread1, formName_);
    // reader_ is null when no query has started.
    if (reader_) reader_->Cancel();
  }
  QDialog::done(r);
}

}  // namespace orv::lookup
