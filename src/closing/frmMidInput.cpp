/*
 * Shows the cashier's open mid-day deposits at this POS and the cash that remains, and lets one be
 * added or withdrawn. Form_KeyDown and the buttons lead to txtMidGum_Enter or cmdDelete_Click,
 * which ask first and then write InitGumLog in a transaction. After a write LoadMidDeposits
 * rebuilds the list and the sums from the database. The sum boxes are more than display: the next
 * deposit is checked against them and stores their figures in its row. The state IntGuBun1 ties it
 * together, with 2 for an open deposit and 3 for a deleted one.
 */
#include "closing/frmMidInput.h"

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
#include "core/amount_entry.h"
#include "core/application.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/wait_cursor.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/grid.h"
#include "platform/keys.h"
#include "platform/widget_colors.h"
#include "schema/month_tables.h"

namespace orv::closing {

using namespace orv::money;

namespace {
const QString kCaption = QStringLiteral("중간입금 내역");
constexpr int kMaxDigits = 12;
// Columns 1 to 6 are visible and 7 to 10 carry the hidden row key. LoadMidDeposits pushes its
// cells in exactly this order, and DeleteMidDeposit reads the key back by these names.
enum Col { ColDate = 1, ColTime, ColInit, ColHab, ColNow, ColMid, ColSeq, ColKeyDate, ColPos,
           ColPsn, ColCount = ColPsn };

// Digits and "-" only, at most twelve digits.
QString KeptAmount(const QString &text) {
  // Grouping commas fall away here, so 1,234 becomes 1234 and can be grouped afresh. The test
  // below 128 refuses digits of other scripts, which isDigit alone would accept. A thirteenth
  // digit is dropped silently.
  QString kept;
  int digits = 0;
  for (QChar c : text) {
    if (c == '-') {
      kept += c;
    } else if (c.isDigit() && c.unicode() < 128 && digits < kMaxDigits) {
      kept += c;
      ++digits;
    }
  }
  return kept;
}

// Boxes hold grouped text, so the commas go before the conversion. The removal works on a copy and
// leaves the box as it is.
Currency BoxAmount(const QLineEdit *box) { return NzCur(QString(box->text()).remove(',')); }
}  // namespace

frmMidInput::frmMidInput(QWidget *parent) : QDialog(parent) {
  setObjectName("frmMidInput");
  setWindowTitle(kCaption);
  auto *root = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  auto box = [this](const char *name, long back) {
    auto *b = new QLineEdit(this);
    b->setObjectName(QLatin1String(name));
    b->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    colors::SetBack(b, back);
    return b;
  };
  txtMidGum = box("txtMidGum", 0xC0FFFF);
  top->addWidget(new QLabel(QStringLiteral("중간입금액"), this));
  top->addWidget(txtMidGum, 1);
  root->addLayout(top);

  vaSpread1 = new Grid(this);
  vaSpread1->setObjectName("vaSpread1");
  vaSpread1->SetMaxCols(ColCount);
  const char *heads[] = {"일  자", "시  간", "기초잔액", "판매금액", "현재잔액", "중간입금"};
  for (int c = 1; c <= 6; ++c) vaSpread1->SetColHeaderText(c, QString::fromUtf8(heads[c - 1]));
  for (int c = ColInit; c <= ColMid; ++c)
    vaSpread1->SetColAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  vaSpread1->SetRow(-1);
  vaSpread1->SetCol(-1);
  vaSpread1->SetLock(true);
  // The row's key, so a delete names exactly the row the cashier chose.
  for (int c = ColSeq; c <= ColPsn; ++c) vaSpread1->SetColHidden(c, true);
  root->addWidget(vaSpread1, 1);

  auto *sums = new QHBoxLayout;
  txtInitGum = box("txtInitGum", 0xCFDFD5);
  txtMHabGum = box("txtMHabGum", 0xCFDFD5);
  txtHabGum = box("txtHabGum", 0xCFDFD5);
  txtNowGum = box("txtNowGum", 0xCFDFD5);
  const std::pair<const char *, QLineEdit *> shown[] = {{"기초잔액:", txtInitGum},
                                                        {"중간입금:", txtMHabGum},
                                                        {"판매합계:", txtHabGum},
                                                        {"현재잔액:", txtNowGum}};
  for (const auto &[caption, b] : shown) {
    // These boxes are filled by code only, but InsertMidDeposit computes from them, so the cashier
    // must not be able to edit them or tab into them.
    b->setReadOnly(true);
    b->setFocusPolicy(Qt::NoFocus);
    sums->addWidget(new QLabel(QString::fromUtf8(caption), this));
    sums->addWidget(b, 1);
  }
  root->addLayout(sums);
  // The closing screen's 현재잔액 counts the collections too; the cashier sees both.
  auto *note = new QLabel(
      QStringLiteral("※ 이 현재잔액에는 외매회수가 들지 않습니다 (영업마감의 현재잔액에는 듭니다)"), this);
  note->setObjectName("lblNowGumNote");
  root->addWidget(note);

  auto *buttons = new QHBoxLayout;
  auto button = [this](const char *name, const QString &caption) {
    auto *b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    // A button that took the focus on a click would move it out of the amount box, and
    // Form_KeyDown decides by that focus what a key means.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
  };
  cmdInput = button("cmdInput", QStringLiteral("F1 입금"));
  cmdDelete = button("cmdDelete", QStringLiteral("F2 삭제"));
  cmdList = button("cmdList", QStringLiteral("F3 목록"));
  cmdExit = button("cmdExit", QStringLiteral("Esc 종료"));
  for (QPushButton *b : {cmdInput, cmdDelete, cmdList, cmdExit}) buttons->addWidget(b);
  root->addLayout(buttons);
  resize(720, 460);

  // The sum boxes share the handler, so LoadMidDeposits can set plain numbers and they still
  // appear grouped.
  for (QLineEdit *b : {txtMidGum, txtInitGum, txtMHabGum, txtHabGum, txtNowGum})
    connect(b, &QLineEdit::textChanged, this, [this, b] { Amount_Change(b); });
  // textEdited is not sent for setText, so the regrouping in Amount_Change does not count as
  // typing.
  connect(txtMidGum, &QLineEdit::textEdited, this, [this] { typed_ = true; });
  connect(cmdInput, &QPushButton::clicked, txtMidGum, qOverload<>(&QWidget::setFocus));
  connect(cmdDelete, &QPushButton::clicked, this, &frmMidInput::cmdDelete_Click);
  connect(cmdList, &QPushButton::clicked, vaSpread1, qOverload<>(&QWidget::setFocus));
  connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
  formkeys::InstallKeyPreview(this, {[this](int &k, int s) { Form_KeyDown(k, s); }, {}, {}});

  // ctx_ supplies the months that LoadMidDeposits totals and the work date that a new deposit is
  // stored under. A failed probe is shown, but the dialog still opens.
  ctx_ = WorkDateContext();
  try {
    ProbeClosingContext(ctx_);
  } catch (const std::exception &e) {
    ShowFormError(e, kCaption);
  }
  txtMidGum->setFocus();
}

void frmMidInput::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  if (shown_) return;
  shown_ = true;
  // The list is read once, after the window has had its chance to appear.
  QTimer::singleShot(0, this, [this] { LoadMidDeposits(); });
}

void frmMidInput::Amount_Change(QLineEdit *b) {
  // Typing 1234 shows 1,234, while a zero amount empties the box, so a sum of zero appears blank.
  // setText calls this handler again, and the comparison below stops it when nothing is left to
  // change. The cursor goes to the end each time, since added commas shift the positions.
  const QString kept = KeptAmount(b->text());
  const Currency v = NzCur(kept);
  // A lone "-" stays, so a negative deposit can be typed sign first.
  const QString shown = !v.IsZero() ? FmtAmt(v, 0) : kept == "-" ? kept : QString();
  if (shown != b->text()) b->setText(shown);
  b->setCursorPosition(int(shown.size()));
}

bool frmMidInput::LoadMidDeposits() {
  WaitCursor busy;
  try {
    // Both queries that use this key ask for the POS first and the person second; keep their
    // placeholders in that order.
    const QVariantList key{int(giSetPosNo), BindCur(gcLogPsnKey)};
    // No date limits this list: an open deposit stays in it, whatever its date, until its
    // IntGuBun1 is no longer 2.
    db::Recordset rs = QueryBound(
        goDbPos,
        "SELECT A.IntSeqNo, A.IntDate, A.IntWrtdate, A.IntWrttime, B.PcdName, A.IntInitGum, "
        "A.IntHab, A.IntNGum, A.IntMidGum FROM InitGumLog A LEFT JOIN PsnCode B ON "
        "A.IntPsnKey = B.PcdKey WHERE A.IntPosNo = ? AND A.IntPsnKey = ? AND A.IntGuBun1 = 2 "
        "ORDER BY A.IntWrtdate, A.IntWrttime, A.IntDate, A.IntSeqNo",
        key);
    std::vector<Grid::FillRow> rows;
    Currency mid;
    for (; !rs.Eof(); rs.MoveNext()) {
      const QString t = NzStr(rs.Field("IntWrttime"));
      const Currency gum = NzCur(rs.Field("IntMidGum"));
      mid += gum;
      // The cells follow the Col enum. The last four are the key that a delete sends back, so they
      // are kept in plain form without grouping or added punctuation.
      rows.push_back({{NzStr(rs.Field("IntWrtdate")),
                       t.left(2) + ":" + t.mid(2, 2) + ":" + t.mid(4, 2),
                       NzCur(rs.Field("IntInitGum")).ToPlainText(),
                       NzCur(rs.Field("IntHab")).ToPlainText(),
                       NzCur(rs.Field("IntNGum")).ToPlainText(), gum.ToPlainText(),
                       NzCur(rs.Field("IntSeqNo")).ToPlainText(), NzStr(rs.Field("IntDate")),
                       QString::number(giSetPosNo), gcLogPsnKey.ToPlainText()},
                      {}});
    }
    Currency hab, cSobi, oiSang;
    const QStringList months = ctx_.Months();
    // With no months there is no table to read, and an empty union would not be valid SQL. The
    // three sums then keep their initial value.
    if (!months.isEmpty()) {
      QStringList parts;
      QVariantList args;
      for (const QString &m : months) {
        // Sales lie in one table per month, so each month adds one SELECT. UNION ALL is needed
        // because UNION would merge equal rows: two months with the same sums, say 100,000 each,
        // would count once and give 100,000 instead of 200,000.
        parts << "SELECT SUM(PctHab) AS PctHab, SUM(PctCSobi) AS PctCSobi, "
                 "SUM(PctOiSang) AS PctOiSang FROM PanChitT" +
                     schema::MonthSuffix(m.toInt()) + " WHERE PctPsnKey = ? AND PctSss3 = 0";
        // Each SELECT has one placeholder, so the person key is added once per month.
        args << BindCur(gcLogPsnKey);
      }
      db::Recordset s = QueryBound(goDbPos,
                                   "SELECT SUM(PctHab) AS PctHab, SUM(PctCSobi) AS PctCSobi, "
                                   "SUM(PctOiSang) AS PctOiSang FROM (" +
                                       parts.join(" UNION ALL ") + ") A",
                                   args);
      if (!s.Eof()) {
        hab = NzCur(s.Field("PctHab"));
        cSobi = NzCur(s.Field("PctCSobi"));
        oiSang = NzCur(s.Field("PctOiSang"));
      }
    }
    db::Recordset ig = QueryBound(
        goDbPos, "SELECT IntInitGum FROM InitGum WHERE IntPosNo = ? AND IntPsnKey = ?", key);
    const Currency init = ig.Eof() ? Currency() : NzCur(ig.Field(0));
    // All queries have finished by now, so an error in one of them leaves the old list and sums
    // together on the screen.
    vaSpread1->FillRows(std::move(rows));
    txtInitGum->setText(init.ToPlainText());
    txtHabGum->setText(hab.ToPlainText());
    txtMHabGum->setText(mid.ToPlainText());
    // House consumption and credit sales are part of PctHab but brought in no cash, so they come
    // off along with the deposits. An opening of 100,000 and sales of 500,000, less 20,000, 30,000
    // and deposits of 200,000, leave 350,000.
    txtNowGum->setText((init + hab - cSobi - oiSang - mid).ToPlainText());
    return true;
  } catch (const std::exception &e) {
    ShowFormError(e, kCaption);
    return false;
  }
}

void frmMidInput::Form_KeyDown(int &k, int shift) {
  // Return, the two zero keys and the minus key act only while the amount box has the focus;
  // elsewhere they pass through.
  const bool inBox = focusWidget() == txtMidGum;
  if (k == keys::vbKeyEscape) {
    k = 0;
    reject();
  } else if (k == keys::vbKeyF1) {
    k = 0;
    // F1 is the legend's 입금: an amount just typed is entered, else the box takes the focus.
    if (inBox && typed_ && !txtMidGum->text().isEmpty()) {
      txtMidGum_Enter();
    } else {
      txtMidGum->setFocus();
      txtMidGum->selectAll();
    }
  } else if (k == keys::vbKeyF1 + 1) {
    // Function key codes are consecutive, so F1 + 1 is F2, F1 + 2 is F3 and F1 + 9 is F10.
    k = 0;
    cmdDelete_Click();
  } else if (k == keys::vbKeyF1 + 2) {
    k = 0;
    vaSpread1->setFocus();
  } else if (inBox && k == keys::vbKeyReturn) {
    k = 0;
    txtMidGum_Enter();
  } else if (inBox && (k == keys::vbKeyOemPlus || k == keys::vbKeyOemPeriod)) {
    // The plus key appends two zeros and the period key three. The key must be read before k is
    // cleared. With 1,234 in the box the plus key makes 1,23400, which Amount_Change regroups to
    // 123,400.
    const QString zeros = k == keys::vbKeyOemPlus ? "00" : "000";
    k = 0;
    txtMidGum->setText(txtMidGum->text() + zeros);
  } else if (inBox && k == keys::vbKeyF1 + 9 && shift == 0 && giSetKey == 1) {
    k = 0;
    txtMidGum->insert("-");
  }
}

void frmMidInput::txtMidGum_Enter() {
  // A deposit may be negative: it takes back what was handed in.
  const std::optional<Currency> typed = AmountFromBox(
      QStringLiteral("중간입금액"), txtMidGum->text(), SignedMoneyColumnRange(), kCaption);
  if (!typed) {
    txtMidGum->setFocus();
    txtMidGum->selectAll();
    return;
  }
  const Currency deposit = *typed;
  // The limit is the balance on the screen. At 350,000 a deposit of 350,000 passes and 400,000 is
  // refused. A negative deposit of 50,000 passes as well and raises the balance to 400,000.
  const Currency balance = BoxAmount(txtNowGum);
  if (deposit > balance) {
    dialogs::MsgBox(QStringLiteral("입금금액이 현재잔액보다 클수없습니다."),
                    dialogs::kInformation, QStringLiteral("입력정보"));
    vaSpread1->setFocus();
    return;
  }
  if (!dialogs::AskYesNo(QStringLiteral("중간입금 금액을 변경하시겠습니까?"),
                         QStringLiteral("중간입금 변경"))) {
    vaSpread1->setFocus();
    return;
  }
  if (InsertMidDeposit(deposit)) {
    // The amount stays in the box after a save. With typed_ cleared, the next F1 selects it
    // instead of entering the same deposit twice.
    typed_ = false;
    vaSpread1->setFocus();
  }
}

bool frmMidInput::InsertMidDeposit(Currency deposit) {
  {
    // The inner block ends the wait cursor before the list is read again and a message may follow.
    WaitCursor busy;
    try {
      // The new figures are worked out first but shown only after the commit, so a failed insert
      // leaves the boxes unchanged. From a balance of 350,000 a deposit of 50,000 gives 300,000.
      const Currency mid = BoxAmount(txtMHabGum) + deposit;
      const Currency now = BoxAmount(txtNowGum) - deposit;
      const QString date = ctx_.msWrkDate;
      db::Transaction tx(goDbPos);
      // The number is drawn inside the transaction that inserts the row carrying it.
      const int16_t seq = NextInitGumLogSeq(date, giSetPosNo);
      // IntDate is the work date, while the written date and time come from the clock, so the two
      // dates can differ.
      const QDateTime at = clock::Now();
      // The row records the balance after this deposit, and IntMidGum holds this deposit alone,
      // not the running total. The closing values 0 and 2 make it an open deposit that
      // LoadMidDeposits finds.
      ExecBound(goDbPos,
                "INSERT INTO InitGumLog (IntYear, IntMon, IntDay, IntDate, IntSeqNo, IntPosNo, "
                "IntPsnKey, IntInitGum, IntHab, IntNGum, IntMidGum, IntWrtdate, IntWrttime, "
                "IntGuBun, IntGuBun1) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 2)",
                {int(giWrkYear), int(giWrkMonth), int(giWrkDay), date, int(seq), int(giSetPosNo),
                 BindCur(gcLogPsnKey), BindCur(BoxAmount(txtInitGum)),
                 BindCur(BoxAmount(txtHabGum)), BindCur(now), BindCur(deposit),
                 at.toString("yyyyMMdd"), at.toString("hhmmss")});
      tx.Commit();
      txtMHabGum->setText(mid.ToPlainText());
      txtNowGum->setText(now.ToPlainText());
    } catch (const std::exception &e) {
      ReportError(e, {},
                  SaveFailedText(e, QStringLiteral("중간입금을 저장하지"),
                                 "[Delete_Init:" + QString::number(ErrorNumber(e)) + ":" +
                                     ErrorDescription(e) + "]"));
      return false;
    }
  }
  // The deposit is committed at this point, so a failed reload is only reported and the result
  // stays true. Returning false would leave typed_ set and invite a second entry.
  if (!LoadMidDeposits())
    dialogs::MsgBox(QStringLiteral("중간입금은 저장되었으나 목록을 다시 읽지 못했습니다."),
                    dialogs::kInformation, kCaption);
  return true;
}

void frmMidInput::cmdDelete_Click() {
  const int row = vaSpread1->ActiveRow();
  // Rows count from 1, so an empty grid, with no rows, ends here before the question is asked.
  if (row <= 0 || row > vaSpread1->MaxRows()) return;
  if (!dialogs::AskYesNo(QStringLiteral("줄") + QString::number(row) +
                             QStringLiteral("을 삭제하시겠습니까??"),
                         QStringLiteral("중간입금삭제")))
    return;
  DeleteMidDeposit(row);
}

bool frmMidInput::DeleteMidDeposit(int row) {
  {
    WaitCursor busy;
    try {
      db::Transaction tx(goDbPos);
      // The row is kept and only its state moves from 2 to 3. Asking for state 2 in the condition
      // means that a deposit already deleted elsewhere matches no row.
      const long long n = ExecBound(
          goDbPos,
          "UPDATE InitGumLog SET IntGuBun1 = 3 WHERE IntDate = ? AND IntSeqNo = ? AND "
          "IntPosNo = ? AND IntPsnKey = ? AND IntGuBun1 = 2",
          {vaSpread1->CellValue(row, ColKeyDate), vaSpread1->CellValue(row, ColSeq).toInt(),
           vaSpread1->CellValue(row, ColPos).toInt(),
           BindCur(NzCur(vaSpread1->CellValue(row, ColPsn)))});
      // Throwing before the commit undoes the update when it touched anything other than exactly
      // one row.
      if (n != 1)
        throw db::DbError(db::kErrGeneric,
                          QStringLiteral("삭제할 중간입금이 없습니다. 목록을 다시 읽습니다."));
      tx.Commit();
    } catch (const std::exception &e) {
      ReportError(e, {},
                  SaveFailedText(e, QStringLiteral("중간입금을 삭제하지"),
                                 "[Delete_Init:" + QString::number(ErrorNumber(e)) + ":" +
                                     ErrorDescription(e) + "]"));
      // The list on the screen may be out of date, which is a likely reason for the failure, so it
      // is read again even though the delete did not happen.
      LoadMidDeposits();
      return false;
    }
  }
  if (!LoadMidDeposits())
    dialogs::MsgBox(QStringLiteral("중간입금은 삭제되었으나 목록을 다시 읽지 못했습니다."),
                    dialogs::kInformation, kCaption);
  return true;
}

void ShowMidInput(QWidget *parent) {
  frmMidInput form(parent);
  dialogs::ShowModal(form);
}

}  // namespace orv::closing
