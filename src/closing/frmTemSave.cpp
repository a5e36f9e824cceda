/*
 * Saves the cashier's current closing under a number and lets a saved one be picked again.
 * frmTemSave proposes the next number for the work date and writes a header, a list of receipt
 * references and the cash figures in one transaction. Its three savers share the global records,
 * and SaveTemChit must run first because the others copy its date and number. frmTemLoad lists one
 * month of headers and hands the chosen date and number on through the settings store, after
 * ValidSavedClosing has checked them.
 */
#include "closing/frmTemSave.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

#include "closing/closing_records.h"
#include "closing/closing_ui.h"
#include "core/application.h"
#include "core/bound_sql.h"
#include "core/byte_text.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/values.h"
#include "platform/wait_cursor.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "platform/settings_store.h"
#include "platform/widget_colors.h"
#include "schema/month_tables.h"

namespace orv::closing {

namespace {
const QString kSaveCaption = QStringLiteral("영업마감 저장하기");
const QString kLoadCaption = QStringLiteral("영업마감 불러오기!!");
constexpr int kMemoBytes = 30;

const QString kSaveWhat = QStringLiteral("영업마감을 저장하지");

// Each saver reports its own failure under its name and returns false, so SaveClosing can stop
// without a second message.
void SaverFailed(const char *name, const std::exception &e) {
  ReportError(e, {}, SaveFailedText(e, kSaveWhat, "[" + QLatin1String(name) + "] :" + ErrorDescription(e)));
}
}  // namespace

// Returns the trimmed date and the number only if both are usable. The date counts as valid when
// MakeClosingContext finds a work date in it.
std::optional<SavedClosing> ValidSavedClosing(const QString &date, const QString &no) {
  const QString d = date.trimmed();
  if (MakeClosingContext(d).msWrkDate.isEmpty()) return std::nullopt;
  const QString n = no.trimmed();
  // Nine digits at most keep toInt in range, since 999,999,999 is below 2,147,483,647 while a
  // ten-digit number may not be. Zero is refused, and 007 is read as 7.
  if (IsDigits(n) != 1 || n.size() > 9 || n.toInt() <= 0) return std::nullopt;
  return SavedClosing{d, n.toInt()};
}

frmTemSave::frmTemSave(const ClosingContext &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx) {
  setObjectName("frmTemSave");
  setWindowTitle(kSaveCaption);
  auto *g = new QGridLayout(this);
  Label1 = new QLabel(QStringLiteral("번호"), this);
  Label1->setObjectName("Label1");
  Label3 = new QLabel(QStringLiteral("비고"), this);
  Label3->setObjectName("Label3");
  Label2 = new QLabel(QStringLiteral("F1:저장  ESC:취소"), this);
  Label2->setObjectName("Label2");
  txtTemChtNo = new QLineEdit(this);
  txtTemChtNo->setObjectName("txtTemChtNo");
  // The number comes from ProposeNumber and cannot be typed over.
  txtTemChtNo->setEnabled(false);
  txtTemChtNo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  colors::SetBack(txtTemChtNo, 0xE0E0E0);
  txtTemBigo = new QLineEdit(this);
  txtTemBigo->setObjectName("txtTemBigo");
  colors::SetBack(txtTemBigo, 0xC0FFFF);
  g->addWidget(Label1, 0, 0);
  g->addWidget(txtTemChtNo, 0, 1);
  g->addWidget(Label3, 1, 0);
  g->addWidget(txtTemBigo, 1, 1);
  g->addWidget(Label2, 2, 0, 1, 2);
  setFixedSize(380, 130);
  // The memo column holds 30 bytes of the code page.
  connect(txtTemBigo, &QLineEdit::textChanged, this, [this](const QString &t) {
    // The limit counts bytes, not characters, so maxLength would not do. Setting the cut text
    // calls this handler once more, and the comparison ends it there.
    const QString cut = LeftByte(t, kMemoBytes);
    if (cut != t) txtTemBigo->setText(cut);
  });
  formkeys::InstallKeyPreview(this, {[this](int &k, int) {
                                       if (k == keys::vbKeyEscape) {
                                         k = 0;
                                         reject();
                                       } else if (k == keys::vbKeyF1 ||
                                                  (k == keys::vbKeyReturn &&
                                                   focusWidget() == txtTemBigo)) {
                                         k = 0;
                                         SaveClosing();
                                       }
                                     },
                                     {},
                                     {}});
  txtTemBigo->setFocus();
}

void frmTemSave::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  // This runs at every show, so a dialog that is shown again proposes a number based on the rows
  // saved by then.
  ProposeNumber();
}

bool frmTemSave::ProposeNumber() {
  try {
    // Numbers run separately for each work date and person: if the highest saved one is 4, the box
    // shows 5.
    const db::Recordset rs = QueryBound(
        goDbPos, "SELECT MAX(TemChtNo) AS TemChtNo FROM TemChit WHERE TemDate = ? AND TemPsnKey = ?",
        {ctx_.msWrkDate, BindCur(gcLogPsnKey)});
    const Currency max = rs.Eof() ? Currency() : NzCur(rs.Field(0));
    txtTemChtNo->setText(QString::number(max.RoundToInt() + 1));
    return true;
  } catch (const std::exception &e) {
    ShowFormError(e, kSaveCaption);
    return false;
  }
}

bool frmTemSave::SaveClosing() {
  if (!dialogs::AskYesNo(QStringLiteral("영업마감내역을 저장하시겠습니까??"),
                         QStringLiteral("영업마감저장")))
    return false;
  WaitCursor busy;
  // The records are global, so values of an earlier save must be wiped before the savers fill them
  // in.
  ClearTemChitRecord();
  ClearTemDetailRecord();
  ClearTemInitGumRecord();
  try {
    db::Transaction tx(goDbPos);
    // The order matters, as explained for the shared date and number. A false result leaves before
    // the commit, and the transaction then discards the rows already written, so no partial
    // closing remains.
    if (!SaveTemChit() || !SaveTemDetail() || !SaveTemInitGum()) return false;
    tx.Commit();
  } catch (const std::exception &e) {
    ShowSaveFailed(e, kSaveWhat);
    return false;
  }
  accept();
  return true;
}

bool frmTemSave::SaveTemChit() {
  try {
    const Currency no = NzCur(txtTemChtNo->text());
    // The number is narrowed to int32_t below, so anything outside 1 to 2,147,483,647 is refused
    // first.
    if (no <= Currency() || no > Currency::Won(2147483647))
      throw db::DbError(db::kErrGeneric, QStringLiteral("저장 번호가 없습니다."));
    gtTemChit.TemChtNo = int32_t(no.RoundToInt());
    // The number was proposed for the work date; the row carries the same date.
    gtTemChit.TemDate = ctx_.msWrkDate;
    gtTemChit.TemTime = clock::Now().toString("hhmmss");
    gtTemChit.TemPsnKey = gcLogPsnKey;
    gtTemChit.TemBigo = NzStr(txtTemBigo->text());
    // The builder takes no arguments, so the record has to be complete before this call.
    goDbPos.Execute(gsTemChitInsSql());
    return true;
  } catch (const std::exception &e) {
    SaverFailed("SaveTemChit", e);
    return false;
  }
}

bool frmTemSave::SaveTemDetail() {
  try {
    // The sequence runs on across the months: three receipts in the first and two in the second
    // are numbered 1 to 5.
    int32_t seq = 0;
    // Every month the screen totals, so the saved closing loads as it was shown.
    for (const QString &m : ctx_.Months()) {
      // Only the date and number of each receipt are saved, not its amounts. The filter is the
      // cashier's key with PctSss3 at 0.
      const db::Recordset rs = QueryBound(
          goDbPos,
          "SELECT PctDate, PctChtNo FROM PanChitT" + schema::MonthSuffix(m.toInt()) +
              " WHERE PctPsnKey = ? AND PctSss3 = 0 ORDER BY PctDate, PctChtNo",
          {BindCur(gcLogPsnKey)});
      if (rs.Eof()) continue;
      // Prepared once per month table and executed once per receipt, which avoids parsing the same
      // insert for each row. Months without receipts never get here.
      db::Statement ins = goDbPos.Prepare(
          "INSERT INTO TemDetail (TmdDate, TmdPsnKey, TmdChtNo, TmdSeq, TmdPctDate, TmdPctChtNo, "
          "TmdSss1, TmdSss2, TmdSss3, TmdSss4, TmdSss5) VALUES (?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 0)");
      // rs is const, so a copy is moved through the rows.
      for (db::Recordset r = rs; !r.Eof(); r.MoveNext()) {
        ClearTemDetailRecord();
        gtTemDetail.TmdDate = gtTemChit.TemDate;
        gtTemDetail.TmdPsnKey = gcLogPsnKey;
        gtTemDetail.TmdChtNo = gtTemChit.TemChtNo;
        gtTemDetail.TmdSeq = ++seq;
        gtTemDetail.TmdPctDate = NzStr(r.Field(0));
        gtTemDetail.TmdPctChtNo = int32_t(NzCur(r.Field(1)).RoundToInt());
        // Bind positions count from 0 and follow the first six columns of the insert; the five
        // TmdSss columns are fixed at 0 in its text.
        ins.Bind(0, gtTemDetail.TmdDate);
        ins.Bind(1, BindCur(gtTemDetail.TmdPsnKey));
        ins.Bind(2, gtTemDetail.TmdChtNo);
        ins.Bind(3, gtTemDetail.TmdSeq);
        ins.Bind(4, gtTemDetail.TmdPctDate);
        ins.Bind(5, gtTemDetail.TmdPctChtNo);
        ins.Execute();
      }
    }
    return true;
  } catch (const std::exception &e) {
    SaverFailed("SaveTemDetail", e);
    return false;
  }
}

bool frmTemSave::SaveTemInitGum() {
  try {
    gtTemInitGum.TmiDate = gtTemChit.TemDate;
    gtTemInitGum.TmiPsnKey = gcLogPsnKey;
    gtTemInitGum.TmiChtNo = gtTemChit.TemChtNo;
    // Only deposits still open, with IntGuBun1 at 2, are added up; deleted ones have moved to 3.
    const db::Recordset mid = QueryBound(
        goDbPos, "SELECT SUM(IntMidGum) AS IntMidGum FROM InitGumLog WHERE IntPsnKey = ? AND "
                 "IntGuBun1 = 2",
        {BindCur(gcLogPsnKey)});
    if (!mid.Eof()) gtTemInitGum.TmiMidGum = NzCur(mid.Field(0));
    const db::Recordset init = QueryBound(
        goDbPos, "SELECT IntDate, IntTime, IntInitGum FROM InitGum WHERE IntPsnKey = ? AND "
                 "IntPosNo = ?",
        {BindCur(gcLogPsnKey), int(giSetPosNo)});
    // Without an InitGum row the opening fields keep what ClearTemInitGumRecord gave them, and the
    // record is still inserted.
    if (!init.Eof()) {
      gtTemInitGum.TmiIntDate = NzStr(init.Field(0));
      gtTemInitGum.TmiIntTime = NzStr(init.Field(1));
      gtTemInitGum.TmiInitGum = NzCur(init.Field(2));
    }
    goDbPos.Execute(gsTemInitGumInsSql());
    return true;
  } catch (const std::exception &e) {
    SaverFailed("SaveTemInitGum", e);
    return false;
  }
}

// ---------------------------------------------------------------------------- frmTemLoad

frmTemLoad::frmTemLoad(QWidget *parent) : QDialog(parent) {
  setObjectName("frmTemLoad");
  setWindowTitle(kLoadCaption);
  auto *root = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  dtpWrkDate = new QDateEdit(this);
  dtpWrkDate->setObjectName("dtpWrkDate");
  dtpWrkDate->setDisplayFormat("yyyy.MM");
  dtpWrkDate->setDate(QDate(giWrkYear, giWrkMonth, 1));
  cmdOk = new QPushButton(QStringLiteral("선택"), this);
  cmdOk->setObjectName("cmdOk");
  cmdExit = new QPushButton(QStringLiteral("닫기"), this);
  cmdExit->setObjectName("cmdExit");
  // The buttons take no focus on a click, so the grid keeps it and Return goes on choosing the
  // active row.
  for (QPushButton *b : {cmdOk, cmdExit}) b->setFocusPolicy(Qt::NoFocus);
  top->addWidget(dtpWrkDate);
  top->addStretch(1);
  top->addWidget(cmdOk);
  top->addWidget(cmdExit);
  root->addLayout(top);
  vaSpread1 = new Grid(this);
  vaSpread1->setObjectName("vaSpread1");
  vaSpread1->SetMaxCols(4);
  const char *heads[] = {"일자", "시간", "번호", "비고"};
  for (int c = 1; c <= 4; ++c) vaSpread1->SetColHeaderText(c, QString::fromUtf8(heads[c - 1]));
  vaSpread1->SetRow(-1);
  vaSpread1->SetCol(-1);
  vaSpread1->SetLock(true);
  root->addWidget(vaSpread1, 1);
  resize(480, 360);
  connect(cmdOk, &QPushButton::clicked, this, [this] { ChooseRow(vaSpread1->ActiveRow()); });
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  // The double click passes the column first and the row second; only the row matters here.
  connect(vaSpread1, &Grid::DblClick, this, [this](int, int row) { ChooseRow(row); });
  connect(dtpWrkDate, &QDateEdit::dateChanged, this, [this] {
    // A changed month searches at once, but not before showEvent has set shown_ and queued the
    // first search.
    if (shown_) fcTemChitSerch();
  });
  formkeys::InstallKeyPreview(this, {[this](int &k, int) {
                                       if (k == keys::vbKeyEscape) {
                                         k = 0;
                                         reject();
                                       } else if (k == keys::vbKeyReturn &&
                                                  focusWidget() != dtpWrkDate) {
                                         // Return chooses the active row except in the date box,
                                         // where the key is left to the box.
                                         k = 0;
                                         ChooseRow(vaSpread1->ActiveRow());
                                       }
                                     },
                                     {},
                                     {}});
  vaSpread1->setFocus();
}

void frmTemLoad::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // The search is deferred to the event loop so the window can appear before the query runs.
  QTimer::singleShot(0, this, [this] { fcTemChitSerch(); });
}

bool frmTemLoad::fcTemChitSerch() {
  // The range ends at day 31 whatever the month: April 2024 gives 20240401 to 20240431, which
  // still covers its 30 days.
  const QString yyyymm = dtpWrkDate->date().toString("yyyyMM");
  WaitCursor busy;
  try {
    db::Recordset rs = QueryBound(
        goDbPos,
        "SELECT TemDate, TemTime, TemChtNo, TemBigo FROM TemChit WHERE TemDate BETWEEN ? AND ? "
        "AND TemPsnKey = ? ORDER BY TemDate, TemChtNo",
        {yyyymm + "01", yyyymm + "31", BindCur(gcLogPsnKey)});
    std::vector<Grid::FillRow> rows;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString d = NzStr(rs.Field(0)), t = NzStr(rs.Field(1));
      // A time is split only when it has all six characters, so 153045 shows as 15:30:45 and
      // anything else appears as stored. ChooseRow reads the date from column 1 and the number
      // from column 3, so these positions are fixed.
      rows.push_back({{DottedDate(d),
                       t.size() == 6 ? t.left(2) + ":" + t.mid(2, 2) + ":" + t.mid(4, 2) : t,
                       NzCur(rs.Field(2)).ToPlainText(), NzStr(rs.Field(3))},
                      {}});
    }
    vaSpread1->FillRows(std::move(rows));
    // The first row is made active so that Return or the select button works at once; an empty
    // month has no row to activate.
    if (vaSpread1->MaxRows() > 0) vaSpread1->SetActiveCell(1, 1);
    return true;
  } catch (const std::exception &e) {
    ShowFormError(e, kLoadCaption);
    return false;
  }
}

void frmTemLoad::ChooseRow(int row) {
  // The row may come from an empty grid or from a double click outside the data rows, so it is
  // checked before any cell is read.
  if (row < 1 || row > vaSpread1->MaxRows()) return;
  // Column 1 holds the date with dots for display. They are removed to get back the stored form,
  // for example 2024.03.15 to 20240315.
  const std::optional<SavedClosing> s =
      ValidSavedClosing(vaSpread1->CellValue(row, 1).remove('.'), vaSpread1->CellValue(row, 3));
  // A row that fails the check leaves the dialog open and the settings untouched.
  if (!s) return;
  // The flag and the key of the closing are passed in one call, so the request to load and what to
  // load are stored together. This comes before accept so that they are there when the dialog
  // closes.
  settings_store::SaveSettings({{"TemChitLoad", "1"},
                                {"TemDate", s->date},
                                {"TemChtNo", QString::number(s->no)}});
  accept();
}

}  // namespace orv::closing
