/*
 * Builds the cheque inquiry dialog and runs one inquiry at a time through the network that
 * giSetVan selects. Keys go through FormKeyDown, which takes the function keys and Esc, and then
 * BoxKeyDown, which moves between the boxes and starts the inquiry from the date box.
 * cmdSerch_Click checks the required boxes, hands their contents to the network's branch and shows
 * the answer once the controls are back on. While it waits, busy_ refuses a second inquiry and
 * keeps both reject() and closeEvent() from closing the dialog.
 */
#include "van/frmSupyoChk.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <optional>

#include "core/application.h"
#include "core/helpers.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "platform/colors.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/keys.h"
#include "platform/named_widgets.h"
#include "platform/wait_cursor.h"
#include "platform/widget_colors.h"
#include "van/SmtSndRcvVCAT.h"
#include "van/frmMsgBox.h"
#include "van/supyo_query.h"
#include "van/van_error.h"

namespace dlg = orv::dialogs;
namespace keys = orv::keys;
using orv::widgets::Named;
using orv::widgets::PictureButton;

namespace {

constexpr long kFocusBack = 0x0080FFFF;
const QString kRefused = QStringLiteral("* 수표조회가 정상처리 되지 않았습니다 !");
const QString kRefusedTitle = QStringLiteral("수표조회실패");


}  // namespace

frmSupyoChk::frmSupyoChk(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmSupyoChk"));
  setWindowTitle(QStringLiteral("수표조회"));
  auto *grid = new QGridLayout(this);
  int row = 0;
  txtSuNo = Named<QLineEdit>(this, "txtSuNo");
  // 14 digits are the three parts named in the hint of this row: 8 for the cheque, 2 for the bank
  // and 4 for the branch.
  txtSuNo->setMaxLength(14);
  txtGNo = Named<QLineEdit>(this, "txtGNo");
  txtGNo->setMaxLength(14);
  txtBalDate = Named<QLineEdit>(this, "txtBalDate");
  txtBalDate->setMaxLength(8);
  txtSuNoLen = Named<QLabel>(this, "txtSuNoLen");
  txtGNoLen = Named<QLabel>(this, "txtGNoLen");
  txtBalDateLen = Named<QLabel>(this, "txtBalDateLen");
  // Lays out one input row and moves row on to the next: caption, box, running digit count,
  // expected count, hint. The expected count is only a label; nothing on this form compares it
  // with the running count.
  auto line = [&](const QString &caption, QLineEdit *box, QLabel *counter, const QString &expected,
                  const QString &hint = {}) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(box, row, 1);
    grid->addWidget(counter, row, 2);
    grid->addWidget(new QLabel(expected, this), row, 3);
    if (!hint.isEmpty()) grid->addWidget(new QLabel(hint, this), row, 4);
    ++row;
  };
  line(QStringLiteral("수표번호:"), txtSuNo, txtSuNoLen, QStringLiteral("14"),
       QStringLiteral("수표번호[8] + 은행코드[2] + 지점코드[4]"));
  line(QStringLiteral("계좌번호:"), txtGNo, txtGNoLen, QStringLiteral("6 (농협단위조합일경우)"));
  line(QStringLiteral("발행일자:"), txtBalDate, txtBalDateLen, QStringLiteral("6"),
       QStringLiteral("(YYMMDD)"));

  // Radio buttons exclude each other within one parent. The cheque kinds and the denominations
  // therefore need a frame each; in a shared parent, choosing a denomination would clear the kind.
  auto *kinds = new QFrame(this);
  auto *kl = new QHBoxLayout(kinds);
  opt1 = Named<QRadioButton>(kinds, "opt1", QStringLiteral("자기앞수표"));
  opt2 = Named<QRadioButton>(kinds, "opt2", QStringLiteral("가계수표"));
  kl->addWidget(opt1);
  kl->addWidget(opt2);
  grid->addWidget(kinds, row++, 0, 1, 5);
  auto *denoms = new QFrame(this);
  auto *dl = new QHBoxLayout(denoms);
  dl->addWidget(new QLabel(QStringLiteral("권종코드:"), denoms));
  opt10 = Named<QRadioButton>(denoms, "opt10", QStringLiteral("10만원"));
  opt20 = Named<QRadioButton>(denoms, "opt20", QStringLiteral("30만원"));
  opt30 = Named<QRadioButton>(denoms, "opt30", QStringLiteral("50만원"));
  opt40 = Named<QRadioButton>(denoms, "opt40", QStringLiteral("100만원"));
  for (QRadioButton *o : {opt10, opt20, opt30, opt40}) dl->addWidget(o);
  grid->addWidget(denoms, row++, 0, 1, 5);
  Label14 = Named<QLabel>(this, "Label14", QStringLiteral("수표금액:"));
  txtSuGum = Named<QLineEdit>(this, "txtSuGum");
  txtSuGum->setAlignment(Qt::AlignRight);
  grid->addWidget(Label14, row, 0);
  grid->addWidget(txtSuGum, row++, 1);
  txtJumin13 = Named<QLineEdit>(this, "txtJumin13");
  grid->addWidget(new QLabel(QStringLiteral("주민번호F4:"), this), row, 0);
  grid->addWidget(txtJumin13, row++, 1);
  fraJuminChk = new QFrame(this);
  fraJuminChk->setObjectName("fraJuminChk");
  auto *jl = new QVBoxLayout(fraJuminChk);
  jl->addWidget(new QLabel(QStringLiteral("주민번호입력후 엔터키를 치세요!!"), fraJuminChk));
  txtJuminNo = Named<QLineEdit>(fraJuminChk, "txtJuminNo");
  jl->addWidget(txtJuminNo);
  grid->addWidget(fraJuminChk, row++, 0, 1, 5);
  lblMsg1 = Named<QLabel>(this, "lblMsg1");
  lblMsg2 = Named<QLabel>(this, "lblMsg2");
  lblMsg2->setWordWrap(true);
  grid->addWidget(new QLabel(QStringLiteral("응답코드"), this), row, 0);
  grid->addWidget(lblMsg1, row++, 1, 1, 4);
  grid->addWidget(new QLabel(QStringLiteral("응답내용"), this), row, 0);
  grid->addWidget(lblMsg2, row++, 1, 1, 4);
  Label16 = Named<QLabel>(this, "Label16",
                  QStringLiteral("*.가계수표조회시 계좌번호입력 필수.") + QString(28, ' ') +
                      QStringLiteral("*.자기앞수표조회시 은행코드 11,07,16일경우 계좌번호필수"));
  Label16->setWordWrap(true);
  grid->addWidget(Label16, row++, 0, 1, 5);
  cmdJuminChk = PictureButton(this, "cmdJuminChk", QStringLiteral("주민번호체크(F1)"));
  cmdSerch = PictureButton(this, "cmdSerch", QStringLiteral("조회(F2)"));
  cmdExit = PictureButton(this, "cmdExit", QStringLiteral("닫기(Esc)"));
  cmdJumin = PictureButton(this, "cmdJumin", QStringLiteral("주민번호"));
  cmdJuminChk->setFocusPolicy(Qt::TabFocus);  // a button of the tab order
  // The picture buttons stay usable while the boxes are switched off around an inquiry.
  for (QPushButton *b : {cmdSerch, cmdExit, cmdJumin}) {
    b->setProperty("Tag", 1);
    // Without a focus of their own, these buttons leave it in the box being typed in when they are
    // clicked, and BoxKeyDown goes by that box.
    b->setFocusPolicy(Qt::NoFocus);
  }
  auto *buttons = new QHBoxLayout;
  for (QPushButton *b : {cmdJuminChk, cmdSerch, cmdJumin, cmdExit}) buttons->addWidget(b);
  grid->addLayout(buttons, row++, 0, 1, 5);
  KisPosAgent1 = Named<QWidget>(this, "KisPosAgent1");
  AxSmtSndRcvVCAT1 = Named<QWidget>(this, "AxSmtSndRcvVCAT1");
  KisPosAgent1->hide();
  AxSmtSndRcvVCAT1->hide();
  smt = new SmtReplyState(this);
  // By now row has moved past the buttons, so the terminal's reply widgets start on the first free
  // row.
  smt->AddTo(grid, row, 5);

  setTabOrder(txtSuNo, txtGNo);
  setTabOrder(txtGNo, txtBalDate);
  setTabOrder(txtBalDate, cmdJuminChk);
  setTabOrder(cmdJuminChk, opt10);
  setTabOrder(opt10, opt20);
  setTabOrder(opt20, opt30);
  setTabOrder(opt30, opt40);
  setTabOrder(opt40, txtSuGum);
  setTabOrder(txtSuGum, opt1);
  setTabOrder(opt1, opt2);
  setTabOrder(opt2, txtJuminNo);
  setTabOrder(txtJuminNo, txtJumin13);

  for (QLineEdit *b : {txtSuNo, txtGNo, txtBalDate, txtSuGum, txtJuminNo})
    orv::colors::TintOnFocus(b, kFocusBack);
  // The number is checked for display only: black when it passes, red when it does not.
  // cmdSerch_Click sends it either way.
  orv::colors::TintOnFocus(txtJumin13, kFocusBack, [this] {
    QString n = txtJumin13->text();
    orv::colors::SetFore(txtJumin13, CheckJuminNo(n) ? orv::colors::kBlack : orv::colors::Rgb(255, 0, 0));
  });
  connect(txtSuNo, &QLineEdit::textChanged, this, [this] { DigitsOnly(txtSuNo, txtSuNoLen); });
  connect(txtGNo, &QLineEdit::textChanged, this, [this] { DigitsOnly(txtGNo, txtGNoLen); });
  connect(txtBalDate, &QLineEdit::textChanged, this,
          [this] { DigitsOnly(txtBalDate, txtBalDateLen); });
  // The amount is rewritten in its display format after every change. The blocker keeps setText
  // from calling this handler again, and the cursor goes to the end each time, so typing in the
  // middle of the amount continues at its end.
  connect(txtSuGum, &QLineEdit::textChanged, this, [this] {
    const QString shown = FmtAmt(ValCur(txtSuGum->text()), 0);
    if (shown != txtSuGum->text()) {
      QSignalBlocker block(txtSuGum);
      txtSuGum->setText(shown);
    }
    txtSuGum->end(false);
  });
  // toggled also fires for the button that is switched off, hence the early return. Hiding the
  // amount does not clear it: cmdSerch_Click still passes it on, along with which kind is chosen.
  connect(opt1, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    Label14->hide();
    txtSuGum->hide();
  });
  connect(opt2, &QRadioButton::toggled, this, [this](bool on) {
    if (!on) return;
    Label14->show();
    txtSuGum->show();
    txtSuGum->setFocus(Qt::OtherFocusReason);
  });
  // Enter gets as far as this signal because BoxKeyDown has no rule for txtJuminNo and leaves the
  // key as it is.
  connect(txtJuminNo, &QLineEdit::returnPressed, this, [this] { CheckJuminTool(); });
  connect(cmdSerch, &QPushButton::clicked, this, [this] { cmdSerch_Click(); });
  connect(cmdExit, &QPushButton::clicked, this, [this] { reject(); });
  connect(cmdJumin, &QPushButton::clicked, this, [this] { cmdJuminChk_Click(); });
  connect(cmdJuminChk, &QPushButton::clicked, this, [this] { cmdJuminChk_Click(); });

  orv::formkeys::InstallKeyPreview(
      this, {[this](int &key, int shift) { FormKeyDown(key, shift); }, {}, {}});

  // Opening.
  txtSuNo->clear();
  txtBalDate->clear();
  txtGNo->clear();
  lblMsg1->clear();
  lblMsg2->clear();
  fraJuminChk->hide();
  Label14->hide();
  txtSuGum->hide();
  // Checking opt1 runs its handler, which hides the amount row again. The handlers are connected
  // by now, so a later change of the starting kind would show or hide that row to match.
  opt1->setChecked(true);
  opt10->setChecked(true);
  txtSuNo->setFocus(Qt::OtherFocusReason);
}

// The child boxes are destroyed only after this body, by the base class. A box losing the focus at
// that point would otherwise call back into a form that is already gone.
frmSupyoChk::~frmSupyoChk() { orv::colors::DropLeaveCallbacks(*this); }

// The code follows the captions, not the member names: 10만원 is 0, 30만원 (opt20) is 1, 50만원 (opt30)
// is 2 and 100만원 (opt40) is 3.
int frmSupyoChk::Denomination() const {
  if (opt20->isChecked()) return 1;
  if (opt30->isChecked()) return 2;
  if (opt40->isChecked()) return 3;
  return 0;
}

// Strips everything but 0 to 9 and shows how many digits remain: pasting "12-34a" leaves "1234"
// and a count of 4. The range test also turns away digits of other scripts, which QChar::isDigit
// would accept. The blocker keeps the corrected text from starting the handler again. An empty box
// shows no count rather than 0.
void frmSupyoChk::DigitsOnly(QLineEdit *box, QLabel *counter) {
  counter->clear();
  if (!box->text().trimmed().isEmpty()) {
    QString d;
    for (QChar c : box->text())
      if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
    if (d != box->text()) {
      QSignalBlocker block(box);
      box->setText(d);
      box->end(false);
    }
  }
  const int n = int(box->text().trimmed().size());
  if (n != 0) counter->setText(QString::number(n));
}

// An inquiry started with F2 or from the date box begins while a box still has the focus and its
// tint, so the white background is put back by hand.
void frmSupyoChk::PaintWhite() {
  for (QLineEdit *b : {txtSuGum, txtSuNo, txtGNo, txtBalDate, txtJuminNo})
    orv::colors::SetBack(b, orv::colors::kWhite);
}

// Works as a switch for both buttons and F1: the first call opens the number check with the cursor
// in its box, the next one closes it.
void frmSupyoChk::cmdJuminChk_Click() {
  if (fraJuminChk->isVisible()) {
    fraJuminChk->hide();
    return;
  }
  fraJuminChk->show();
  txtJuminNo->setFocus(Qt::OtherFocusReason);
}

void frmSupyoChk::CheckJuminTool() {
  QString n = txtJuminNo->text();
  if (CheckJuminNo(n)) {
    reject();
    return;
  }
  dlg::Plain(QStringLiteral("* 주민번호가 잘못되었습니다 !"));
}

void frmSupyoChk::reject() {
  // An inquiry waiting for its network keeps the dialog: its answer must find it.
  if (busy_) return;
  QDialog::reject();
}

void frmSupyoChk::closeEvent(QCloseEvent *event) {
  // Closing from the title bar does not start at reject(), so the wait for the network is checked
  // here too.
  if (busy_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void frmSupyoChk::FormKeyDown(int &key, int shift) {
  (void)shift;
  switch (key) {
    case keys::vbKeyEscape:
      key = 0;
      reject();
      return;
    case keys::vbKeyF1:
      key = 0;
      cmdJuminChk_Click();
      return;
    // Key codes of the function keys follow one another, so this is F2, and F1 + 3 below is F4, as
    // the buttons and the caption of txtJumin13 say.
    case keys::vbKeyF1 + 1:
      key = 0;
      PaintWhite();
      cmdSerch_Click();
      return;
    case keys::vbKeyF1 + 3:
      key = 0;
      txtJumin13->setFocus(Qt::OtherFocusReason);
      return;
    default:
      BoxKeyDown(key);
  }
}

// Sets key to 0 for each key it uses, so that the box does not act on it as well; other keys pass
// through unchanged. Enter takes the short way, from the cheque number to the date and from there
// to the inquiry, while Down also stops at the account number.
void frmSupyoChk::BoxKeyDown(int &key) {
  QWidget *f = focusWidget();
  const bool enter = key == keys::vbKeyReturn;
  const bool down = key == keys::vbKeyDown;
  const bool up = key == keys::vbKeyUp;
  auto to = [&](QWidget *w) {
    key = 0;
    w->setFocus(Qt::OtherFocusReason);
  };
  if (f == txtSuNo) {
    if (enter) return to(txtBalDate);
    if (down) return to(txtGNo);
    if (up) {
      key = 0;
      // The amount box is visible only for 가계수표. For the other kind Up is used up without moving,
      // since the focus must not go to a hidden box.
      if (opt2->isChecked()) txtSuGum->setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  if (f == txtGNo) {
    if (enter || down) return to(txtBalDate);
    if (up) return to(txtSuNo);
    return;
  }
  if (f == txtBalDate) {
    if (enter || down) {
      key = 0;
      PaintWhite();
      cmdSerch_Click();
      return;
    }
    if (up) return to(txtGNo);
    return;
  }
  if (f == txtSuGum) {
    if (enter || down) return to(txtSuNo);
    if (up) key = 0;
    return;
  }
  if (f == txtJumin13 && (enter || down || up)) return to(txtBalDate);
}

void frmSupyoChk::cmdSerch_Click() {
  if (busy_) return;
  if (txtSuNo->text().trimmed().isEmpty()) {
    dlg::MsgBox(QStringLiteral("* 수표번호가 입력되지 않았습니다 !"), dlg::kInformation,
                QStringLiteral("필수항목 입력오류"));
    txtSuNo->setFocus(Qt::OtherFocusReason);
    return;
  }
  // A missing date does not stop the inquiry: six zeros go into the box itself, and they stay
  // there even if the account check below sends the cashier back.
  if (txtBalDate->text().trimmed().isEmpty()) txtBalDate->setText(QStringLiteral("000000"));
  if (opt2->isChecked() && txtGNo->text().trimmed().isEmpty()) {
    dlg::MsgBox(QStringLiteral("* 계좌번호가 입력되지 않았습니다 !"), dlg::kInformation,
                QStringLiteral("필수항목 입력오류"));
    txtGNo->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The branch is empty for a network without a cheque inquiry. This is settled before the
  // controls are switched off, so nothing has to be undone on the way out.
  const SupyoBranch branch = SupyoBranchOf(giSetVan);
  if (!branch) {
    ShowNoSupyoInquiry();
    if (txtGNo->isEnabled()) txtGNo->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Both are held in optionals so that they can be ended before a message box opens, not only at
  // the end of the method. If something leaves the method early, their destructors still end them.
  std::optional<orv::WaitCursor> pointer(std::in_place);
  std::optional<BusyFlag<bool>> busy(std::in_place, busy_);
  SupyoAnswer answer;
  QString error;
  std::exception_ptr failure;
  {
    // Back on before the box, also when the inquiry is broken off.
    ControlsOff off(this);
    try {
      // The branch gets trimmed copies of the boxes, taken at this moment, plus this dialog as
      // owner and the terminal's reply state.
      SupyoInput in;
      in.suNo = txtSuNo->text().trimmed();
      in.balDate = txtBalDate->text().trimmed();
      in.gNo = txtGNo->text().trimmed();
      in.suGum = txtSuGum->text().trimmed();
      in.jumin13 = txtJumin13->text().trimmed();
      in.personal = opt2->isChecked();
      in.denomination = Denomination();
      in.owner = this;
      in.smt = smt;
      KisPosAgent1->hide();
      AxSmtSndRcvVCAT1->hide();
      answer = branch(in);
    } catch (const orv::db::DbError &e) {
      // The exception is only kept here, with its text. Reporting it inside the block would open a
      // box while the controls are still off and the wait pointer is showing.
      failure = std::current_exception();
      error = QStringLiteral("오류번호:") + QString::number(e.Number) + "\n" +
              QStringLiteral("오류내용:") + e.Description;
    } catch (const orv::van::VanError &e) {
      failure = std::current_exception();
      error = QStringLiteral("오류번호:") + QString::number(e.Number) + "\n" +
              QStringLiteral("오류내용:") + e.Description;
    } catch (const std::exception &e) {
      failure = std::current_exception();
      // Exceptions without a number of their own are reported under number 0, in the same two-line
      // layout as the others.
      error = QStringLiteral("오류번호:0\n오류내용:") + QString::fromLocal8Bit(e.what());
    }
  }
  // The block above has ended, so the controls are back on. The check remains because a disabled
  // box cannot take the focus.
  if (txtGNo->isEnabled()) txtGNo->setFocus(Qt::OtherFocusReason);
  pointer.reset();
  busy.reset();
  // After a failure answer holds nothing from the network, so the method leaves before reading it.
  if (failure) {
    orv::ReportError(failure, kRefusedTitle, error);
    return;
  }
  // The branch decides whether its text belongs in the form; without setMsg the label keeps what
  // it showed before.
  if (answer.setMsg) lblMsg2->setText(answer.msg);
  if (!answer.refused) return;
  // A refusal appears in one of two ways, chosen by the branch. The card message window shows
  // nothing if another one is already open; the plain box has no such condition.
  if (answer.inWindow) ShowCardMsgBox(this, kRefusedTitle, kRefused);
  else dlg::MsgBox(kRefused, dlg::kCritical, kRefusedTitle);
}
