/*
 * Runs a card approval from the payment screen's request to its stored result. Keys and the button
 * lead to cmdiCommit_Click, which asks beforeCharge and then calls RequestCardApproval; that
 * writes the request down, runs the network function chosen by BranchOf and hands an approval to
 * onApproved. The amount arrives in gtCardRet and the answer leaves through it, while text box
 * handlers copy the entries into the customer display's globals. miCommitBusy and keyPreview_ keep
 * a second request or a close from cutting in while one runs.
 */
#include "platform/wait_cursor.h"
#include "van/frmCardChk.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "chit/card_money.h"
#include "chit/records.h"
#include "core/application.h"
#include "core/card_ret.h"
#include "core/daily_log.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/money_ops.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/colors.h"
#include "platform/widget_colors.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/keys.h"
#include "platform/named_widgets.h"
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/KzScanFrm.h"
#include "van/SmtSndRcvVCAT.h"
#include "van/van_approval.h"
#include "van/van_error.h"
#include "van/van_nice.h"
#include "van/van_smartro.h"
#include "van/van_wait.h"

namespace dlg = orv::dialogs;
namespace keys = orv::keys;
using orv::widgets::Named;
using orv::Currency;

// Set when the form is closed through reject, which then ignores further calls; the next form's
// constructor resets it.
int16_t giCardKeyBusy = 0;
QString gsCardDanNo;

namespace {

bool BarcodeVan() { return giSetVan == 4 || giSetVan == 5 || giSetVan == 10; }

}  // namespace

frmCardChk::frmCardChk(QWidget *parent)
    : CardRequestForm(parent, QStringLiteral("싸인패드 사용안함 (F12)"), QStringLiteral("닫기")) {
  setObjectName(QStringLiteral("frmCardChk"));
  setWindowTitle(QStringLiteral("카드승인/취소"));
  auto *grid = new QGridLayout(this);
  int row = 0;
  // Places one captioned row and moves the shared row counter on, so the order of the calls is the
  // order on screen.
  auto add = [&](const QString &caption, QWidget *w, QWidget *extra = nullptr) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(w, row, 1);
    if (extra) grid->addWidget(extra, row, 2);
    ++row;
  };
  txtiHalbu->setToolTip(QStringLiteral("공백(00)은 일시불"));
  CmitDateLbl->setText(QStringLiteral("YYMMDD(년월일)"));
  add(QStringLiteral("카드번호"), txtiCard);
  add(QStringLiteral("할부개월"), txtiHalbu);
  add(QStringLiteral("승인금액"), txtiGum);
  add(QStringLiteral("승인번호"), txtiNo);
  add(QStringLiteral("승인일자"), txtiDate, CmitDateLbl);
  add(QStringLiteral("단말기"), txtDanNo);
  grid->addWidget(lblCardName, row++, 0, 1, 3);
  add(QStringLiteral("가 맹 점"), lblGaM);
  add(QStringLiteral("매 입 사"), lblMeipCode, lblMeipName);
  add(QStringLiteral("발 급 사"), lblBalCode, lblBalName);
  add(QStringLiteral("승인여부"), lblGabu, lblResult);
  AddSignFrames(grid, row);

  lblWait = Named<QLabel>(this, "lblWait");
  {
    QFont f = lblWait->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblWait->setFont(f);
  }
  orv::colors::SetFore(lblWait, 0xC00000);  // &HBBGGRR: dark blue
  lblWait->setAlignment(Qt::AlignCenter);
  lblWait->hide();
  grid->addWidget(lblWait, row++, 0, 1, 3);
  // The ticker is only set up here; ShowWaiting starts and stops it around a request.
  waitTicker_ = new QTimer(this);
  waitTicker_->setInterval(250);
  connect(waitTicker_, &QTimer::timeout, this, [this] {
    ++waitTicks_;
    // A box of the network over the form says what happened; the line would contradict it.
    QWidget *modal = QApplication::activeModalWidget();
    lblWait->setVisible(modal == nullptr || modal == this);
    // Four ticks of 250 ms make a second, and the division rounds down: tick 10 shows 2 seconds.
    lblWait->setText(QStringLiteral("카드 승인 응답을 기다리는 중입니다... %1초").arg(waitTicks_ / 4));
  });

  KzMsgLbl = Named<QLabel>(this, "KzMsgLbl", QStringLiteral("F4:일반, F5:카카오페이, F6:제로페이"));
  grid->addWidget(KzMsgLbl, row, 0, 1, 2);
  grid->addWidget(KzTitleLbl, row++, 2);

  cmdiCommit = orv::widgets::PictureButton(this, "cmdiCommit", QStringLiteral("승인"));
  AddCommandTail(grid, row, cmdiCommit);

  // The customer display's copies.
  connect(txtiCard, &QLineEdit::textChanged, this, [](const QString &t) { gsDspCardChkiCard = t; });
  // An emptied box is not copied, so the display keeps the last months shown. The date box below
  // works the same way.
  connect(txtiHalbu, &QLineEdit::textChanged, this, [this] {
    DigitFilter(txtiHalbu);
    if (!txtiHalbu->text().isEmpty()) gsDspCardChkiHalbu = txtiHalbu->text();
  });
  connect(txtiDate, &QLineEdit::textChanged, this, [this] {
    DigitFilter(txtiDate);
    if (!txtiDate->text().isEmpty()) gsDspCardChkiDate = txtiDate->text();
  });
  connect(txtiGum, &QLineEdit::textChanged, this, [this] {
    if (txtiGum->text().isEmpty()) return;
    // The amount is rebuilt from its digits at each change. Typing "00" gives "0", which differs
    // from the text, so the box is emptied.
    const QString digits = KeepDigits(txtiGum->text(), 0);
    const QString shown = FmtAmt(NzCur(digits), 0);
    if (shown != txtiGum->text()) {
      // Setting the text would call this handler again; the blocker prevents that, and the
      // display's copy is updated below instead.
      QSignalBlocker block(txtiGum);
      txtiGum->setText(shown == QLatin1String("0") ? QString() : shown);
      txtiGum->end(false);
    }
    gcDspCardChkiGum = ValCur(txtiGum->text());
  });
  connect(txtiNo, &QLineEdit::textChanged, this, [](const QString &t) { gsDspCardChkiNo = t.trimmed(); });
  connect(cmdiCommit, &QPushButton::clicked, this, [this] { cmdiCommit_Click(); });

  // The form sees each key before the box with the focus does, and a handler that sets the key to
  // 0 keeps it from going further.
  orv::formkeys::InstallKeyPreview(
      this, {[this](int &key, int shift) { FormKeyDown(key, shift); },
             [this](int &ascii) {
               // In checkout mode the amount takes no typing.
               if (giCardCallMode != 1 && focusWidget() == txtiGum && ascii != 13) ascii = 0;
               // While a request runs, typed characters are swallowed, so they cannot alter the
               // boxes it was built from.
               if (!keyPreview_) ascii = 0;
             },
             {}});

  // Load.
  giCardOk = 0;
  giCardKeyBusy = 0;
  miCommitBusy = 0;
  if (giSetDisp == 5) giDspCardChk = 1;
  giSetSignNotUse = int16_t(NzCur(orv::settings_store::GetSetting("giSetSignNotUse")).RoundToInt());
  chkSignNotUse->setChecked(giSetSignNotUse == 1);
  SetSignNotUseColour();
  gsCardDanNo = gsSetDanId;
  txtDanNo->setText(gsSetDanId);
  txtiGum->setText(gtCardRet.Gum.ToPlainText());
  // The size of the amount counts, not its sign, so a negative amount is measured against the
  // signature limit too.
  const Currency magnitude = orv::money::Abs(gtCardRet.Gum);
  const bool waived = giSetSignNotUse == 1 ||
                      (magnitude <= Currency::Won(GetRegInt(QStringLiteral("PosCardSignNotGum"))) &&
                       giSetSign0 == 0);
  // The limit itself is still free: 50000 needs no signature, 50001 does.
  miSignRequired = magnitude > Currency::Won(50000) ? 1 : 0;
  // Two digits at all times: 0 gives "00", 3 gives "003" and then "03", 12 gives "0012" and then
  // "12".
  txtiHalbu->setText((QStringLiteral("00") + QString::number(gtCardRet.Halbu)).right(2));
  if (giCardCallMode == 1) txtiGum->setEnabled(true);
  else txtiGum->setEnabled(false);
  // Approval number and date stay disabled here, and the key handling does not move the focus into
  // a disabled box.
  txtiNo->setEnabled(false);
  txtiDate->setEnabled(false);
  (void)waived;  // the cash-receipt dialog is not open while the payment screen waits here
  giDspSignPlease = 0;
  gsCardPrnMsg1.clear();
  gsCardPrnMsg2.clear();
  txtiCard->clear();
  // The barcode payment's globals outlive the form, so a kind or barcode left by an earlier
  // payment has to be cleared before this one.
  giKzPayKind = 0;
  gsKzBarcode.clear();
  gsKzKakaoGbn.clear();
  gcKzReqGum = gcKzDcGum = {};
  KzTitleLbl->clear();
  KzMsgLbl->setVisible(BarcodeVan());
  giKzScanOpen = 0;
}

// Repeats the resets of done(), which covers a form destroyed without having been closed.
frmCardChk::~frmCardChk() {
  miCommitBusy = 0;
  if (giSetDisp == 5) giDspCardChk = 0;
  giDspSignPlease = 0;
}

void frmCardChk::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  Form_Activate();
}

// The months box gets the focus with its text selected, so typing replaces the "00" and Enter goes
// on from there.
void frmCardChk::Form_Activate() {
  ActivateBoxes();
  txtiHalbu->setFocus(Qt::OtherFocusReason);
  txtiHalbu->selectAll();
}

// The text is set only if something was removed; otherwise the cursor would jump to the end while
// digits are edited in the middle.
void frmCardChk::DigitFilter(QLineEdit *box) {
  if (box->text().isEmpty()) return;
  const QString d = KeepDigits(box->text(), 0);
  if (d == box->text()) return;
  QSignalBlocker block(box);
  box->setText(d);
  box->end(false);
}

// Passes the addresses of the display's globals, so the labels and the customer display are filled
// in one step.
void frmCardChk::ShowResult() {
  ShowCardRet({&gsDspCardChkMeipCode, &gsDspCardChkMeipName, &gsDspCardChkGaM, &gsDspCardChkCardName});
}

void frmCardChk::FormKeyDown(int &key, int shift) {
  (void)shift;
  // During a request every key is dropped, Escape and F1 included.
  if (!keyPreview_) {
    key = 0;
    return;
  }
  switch (key) {
    case keys::vbKeyEscape:
      if (giCardKeyBusy == 0) reject();
      key = 0;
      return;
    case keys::vbKeyF1: {
      // The collection's amount is the one typed here; the sale's is the sale's.
      const Currency amount = giCardCallMode == 1 ? NzCur(AmountText()) : gtPanChit.PctHab;
      // A zero or negative amount makes F1 do nothing, and no message is shown.
      if (amount > Currency()) cmdiCommit_Click();
      key = 0;
      return;
    }
    case keys::vbKeyF1 + 11:
      ToggleSignNotUse();
      key = 0;
      return;
    case keys::vbKeyF1 + 3:
    case keys::vbKeyF1 + 4:
    case keys::vbKeyF1 + 5:
      if (BarcodeVan()) {
        // F4, F5 and F6 become 0, 1 and 2: F5 is F1 + 4, and 4 - 3 gives 1. Kind 0 returns to an
        // ordinary card and clears the title.
        giKzPayKind = int16_t(key - keys::vbKeyF1 - 3);
        KzTitleLbl->setText(giKzPayKind == 1   ? QStringLiteral("카카오페이")
                            : giKzPayKind == 2 ? QStringLiteral("제로페이")
                                               : QString());
      }
      // The key is consumed even when the network takes no barcodes.
      key = 0;
      return;
    default:
      BoxKeyDown(key);
  }
}

void frmCardChk::BoxKeyDown(int &key) {
  QWidget *f = focusWidget();
  const bool enter = key == keys::vbKeyReturn || key == keys::vbKeyDown;
  const bool up = key == keys::vbKeyUp;
  // The key is used up even if the target box is disabled; the focus then stays where it is.
  auto focus = [&](QLineEdit *to) {
    if (to->isEnabled()) to->setFocus(Qt::OtherFocusReason);
    key = 0;
  };
  if (f == txtiCard && enter) return focus(txtiHalbu);
  if (f == txtiHalbu && enter) {
    key = 0;
    StartFromMonths();
    return;
  }
  if (f == txtiHalbu && up) return focus(txtiCard);
  if (f == txtiGum) {
    if (enter) {
      key = 0;
      // In collection mode Enter on the amount sends the request, unless the last one failed; then
      // RetryRefused shows its message instead.
      if (giCardCallMode == 1 && !RetryRefused()) cmdiCommit_Click();
    } else if (up) {
      focus(txtiHalbu);
    } else if (giSetVan == 3 && (key == keys::vbKeyOemPlus || key == 190)) {
      // Shortcuts for zeros on network 3: the plus key turns 12 into 1200 and key 190 turns it
      // into 12000. The change handler then formats the result.
      txtiGum->setText(txtiGum->text() + (key == 190 ? "000" : "00"));
      key = 0;
    }
    return;
  }
  if (f == txtiNo) {
    if (enter) return focus(txtiDate);
    if (up) return focus(txtiGum);
    if (key == keys::vbKeyOemPlus || key == 190) {
      txtiNo->setText(txtiNo->text() + (key == 190 ? "000" : "00"));
      key = 0;
    }
    return;
  }
  if (f == txtiDate && up) return focus(txtiNo);
}

// What Enter in the months box does. In collection mode it leads to the amount, where the next
// Enter sends; otherwise the amount is fixed and the request starts here, after a barcode scan if
// one was chosen.
void frmCardChk::StartFromMonths() {
  if (giCardCallMode == 1) {
    if (txtiGum->isEnabled()) txtiGum->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (gtPanChit.PctHab <= Currency()) {
    dlg::MsgBox(QStringLiteral("승인금액이 잘못되었습니다."), dlg::kOkOnly);
    return;
  }
  // Asked before the scan, so the customer's barcode is not read for a request that will not be
  // sent.
  if (RetryRefused()) return;
  gsKzBarcode.clear();
  gsKzKakaoGbn.clear();
  // Amount and barcode are reset before the scan window opens, so an empty barcode afterwards
  // means that nothing was scanned.
  gcKzReqGum = NzCur(AmountText());
  gcKzDcGum = {};
  if (BarcodeVan() && (giKzPayKind == 1 || giKzPayKind == 2)) {
    // The flag marks the scan window as open, so a second one is not opened on top of it.
    if (giKzScanOpen != 1) {
      giKzScanOpen = 1;
      ShowKzScanFrm(this);
      giKzScanOpen = 0;
    }
    // Thirty characters pass and 31 are refused. Leaving here keeps the chosen kind, so Enter can
    // start the scan again.
    if (gsKzBarcode.isEmpty() || gsKzBarcode.trimmed().size() > 30) {
      dlg::MsgBox(QStringLiteral("바코드스캔이 잘못되었습니다."), dlg::kOkOnly);
      return;
    }
    // The first letter tells the two kinds apart in the card number box: barcode 2810 becomes
    // "K2810" for kind 1 and "Z2810" for kind 2.
    txtiCard->setText((giKzPayKind == 1 ? QStringLiteral("K") : QStringLiteral("Z")) + gsKzBarcode);
  }
  cmdiCommit_Click();
}

void frmCardChk::cmdiCommit_Click() {
  // A second click or key press during a request ends here. The guard object below holds the flag
  // for the rest of the function, whichever way it is left.
  if (miCommitBusy != 0) return;
  const BusyFlag busy(miCommitBusy);
  // The caller may still stop the charge at this point, before any state is cleared or written. It
  // is not asked when the network has no branch, since nothing would be sent.
  if (BranchOf(giSetVan) && beforeCharge && !beforeCharge(NzCur(AmountText()))) {
    if (txtiHalbu->isEnabled()) txtiHalbu->setFocus(Qt::OtherFocusReason);
    return;
  }
  RequestCardApproval();
}

// Returns true when Enter must not send again. The failed mark is not cleared here, so Enter stays
// barred until a new request, by F1 or the button, ends and sets it afresh.
bool frmCardChk::RetryRefused() {
  if (!lastRequestFailed_) return false;
  const bool unknown = orv::van::LastCardAnswer() == orv::van::CardAnswer::NoAnswer;
  // After silence the card may be charged: never an invitation to charge it again.
  dlg::MsgBox(unknown ? QStringLiteral("직전 승인요청은 응답이 없어 승인 여부를 알 수 없습니다.\n"
                                       "단말기나 카드사에서 승인 여부를 먼저 확인하세요.\n"
                                       "승인되지 않은 것을 확인한 뒤에만 F1(승인)로 다시 요청하세요.")
                      : QStringLiteral("직전 승인요청이 승인되지 않았습니다.\n"
                                       "다시 승인요청하려면 F1(승인)을 누르세요."),
              dlg::kExclamation,
              unknown ? QStringLiteral("카드승인 확인") : QStringLiteral("카드재승인요청"));
  return true;
}

// The count restarts on switching off as well, so the next wait begins at zero.
void frmCardChk::ShowWaiting(bool on) {
  waitTicks_ = 0;
  lblWait->setText(QStringLiteral("카드 승인 응답을 기다리는 중입니다..."));
  lblWait->setVisible(on);
  if (on) {
    waitTicker_->start();
    // Painted before the network's first blocking step.
    lblWait->repaint();
  } else {
    waitTicker_->stop();
  }
}

void frmCardChk::reject() {
  // While an approval runs, the window's close box must not leave it half done.
  if (miCommitBusy != 0 || giCardKeyBusy != 0) return;
  giCardKeyBusy = 1;
  if (giSetSignPad == 1) QApplication::restoreOverrideCursor();
  QDialog::reject();
}

// Both accept and reject end here, and unloaded_ lets the clean-up run once. miCommitBusy is
// cleared because an approval closes the form from inside its own request.
void frmCardChk::done(int r) {
  if (unloaded_) return;
  unloaded_ = true;
  miCommitBusy = 0;
  if (giSetDisp == 5) giDspCardChk = 0;
  giDspSignPlease = 0;
  QDialog::done(r);
}

// ------------------------------------------------------------------ the approval

void frmCardChk::FailTail() {
  // Empties the answer and the chit's card fields together, so a failed request leaves no card or
  // approval number for the chit to be saved with.
  ClearCardRet();
  gtCardRet.CardNo.clear();
  PanChitRec &h = gtPanChit;
  h.PctCard = {};
  for (QString *s : {&h.PctCDComNo, &h.PctCDComName, &h.PctCardNo, &h.PctCardDate,
                     &h.PctCDGubun, &h.PctGaMyNo, &h.PctCmitNo, &h.PctCmitDate})
    s->clear();
}

void frmCardChk::ReportNotKept() {
  ::ReportNotKept(notKept, QStringLiteral("승인은"), gtCardRet.CmitNo, gtCardRet.Gum);
}

// A null result means that the network has no approval here; cmdiCommit_Click and
// RequestCardApproval both test for it before calling.
NetworkBranch BranchOf(int16_t van) {
  switch (van) {
    case 10: return &ApproveKis;
    case 1: return &ApproveKicc;
    case 5: return &ApproveSmartro;
    case 9: return &ApproveNice;
    case 4: return &ApproveFdk;
    default: return nullptr;  // 3 and others: nothing is sent
  }
}

// The wait line goes first so that it does not stand behind the error box. Keys are accepted again
// only after the box has been closed.
void frmCardChk::ErrorTail(const std::exception &error, int number, const QString &description) {
  ShowWaiting(false);
  FailTail();
  orv::ReportError(error, QStringLiteral("승인실패"),
                   QStringLiteral("오류번호:") + QString::number(number) + "\n" +
                       QStringLiteral("오류내용:") + description);
  keyPreview_ = true;
}

// Each stage must succeed before the next: number the request, write it down, send it, store the
// approval. Database, network and serial errors end in ErrorTail, an ordinary refusal in FailTail,
// and the form stays open for both.
void frmCardChk::RequestCardApproval() {
  // On disk before the request goes out, and until onApproved has written its answer over it.
  CardRequestRecord request;
  std::optional<orv::WaitCursor> busy(std::in_place);
  // Starts as a failure, so that only a 0 returned by the network's function counts as an
  // approval.
  int16_t result = -1;
  bool sent = false;
  notKept.Clear();
  // Wipes the previous request's outcome, so an old "no answer" cannot decide which warning
  // RetryRefused shows.
  orv::van::SetLastCardAnswer(orv::van::CardAnswer::NotSent);
  // Whatever way the request ends, the wait line goes and a failed request is remembered.
  struct WaitEnd {
    frmCardChk &form;
    const bool &sent;
    const int16_t &result;
    // The references are read when the function is left. An exception after sending leaves result
    // at -1, so it counts as failed; a request that was never sent does not bar Enter.
    ~WaitEnd() {
      form.ShowWaiting(false);
      form.lastRequestFailed_ = sent && result != 0;
    }
  } waitEnd{*this, sent, result};
  try {
    setFocus(Qt::OtherFocusReason);
    keyPreview_ = false;
    // Back on when the request ends, before the failure's box and focus.
    ControlsOff off(this);
    orv::van::Pause(0);
    gsCardPrnMsg1.clear();
    gsCardPrnMsg2.clear();
    ClearCardLogRecord();
    mcReqGum = NzCur(AmountText());
    mcTaxGum = {};
    mcSvcGum = {};
    // Settings 1 and 2 differ in the mode passed to CalcVat; with any other value the tax stays
    // zero.
    if (giPosCardTaxSelt == 1) mcTaxGum = CalcVat(mcReqGum, 0);
    else if (giPosCardTaxSelt == 2) mcTaxGum = CalcVat(mcReqGum, 1);
    if (NetworkBranch branch = BranchOf(giSetVan)) {
      // If the request number cannot be stored or the request cannot be written down, nothing goes
      // out: the message is shown and the path ends in FailTail.
      if (!StartNetworkBranch(*this)) {
        orv::ReportError(QStringLiteral("카드요청번호를 저장하지 못했습니다."), QStringLiteral("승인실패"));
      } else if (!request.Begin(false, mcReqGum, txtiCard->text(), {}, {}, requestFor)) {
        busy.reset();
        orv::ReportError(CardRequestNotWrittenText(), QStringLiteral("승인실패"));
      } else {
        // Set before the call, because an exception from the branch must count as a request that
        // went out.
        sent = true;
        ShowWaiting(true);
        result = branch(*this);
        ShowWaiting(false);
      }
    }
  } catch (const orv::db::DbError &e) {
    // The wait cursor is removed before the error box asks for a click; the other handlers do the
    // same.
    busy.reset();
    ErrorTail(e, e.Number, e.Description);
    return;
  } catch (const orv::van::VanError &e) {
    busy.reset();
    ErrorTail(e, e.Number, e.Description);
    return;
  } catch (const orv::serial::SerialError &e) {
    busy.reset();
    ErrorTail(e, e.Number, e.Description);
    return;
  }
  busy.reset();
  if (result == 0) {
    orv::van::SetLastCardAnswer(orv::van::CardAnswer::Approved);
    giCardOk = 1;
    // The amount in the box becomes the approved amount, and onApproved and the log row below both
    // use it.
    gtCardRet.Gum = NzCur(AmountText().trimmed());
    if (onApproved) onApproved(gtCardRet);
    // Which request the approval answered: a settle of another one in doubt cannot take it.
    const orv::chit::CardMoneyRec &sent = orv::chit::LastCardRequest();
    // Logging comes after onApproved, so the approval is handed over first. A row that cannot be
    // kept is noted in notKept and does not undo the approval.
    CardLogRowKept(CardLogAnswerText(gtCardRet.Gum, gtCardRet.CmitNo, gtCardRet.CmitDate, sent.givenAt), 2,
                   notKept);
    // The form closes as approved before any message about unsaved records, so that message cannot
    // hold up the result.
    accept();
    ReportNotKept();
    return;
  }
  // Reached by a refusal and also when nothing was sent. The months box gets the focus back for
  // another try.
  FailTail();
  if (txtiHalbu->isEnabled()) txtiHalbu->setFocus(Qt::OtherFocusReason);
  keyPreview_ = true;
}
