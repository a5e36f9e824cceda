/*
 * Cancels one earlier card approval through the network of giSetVan and hands the outcome back in
 * gtCardRet and giCardOk. The constructor loads the boxes from gtCardRet and gtPanChit; outside
 * giCardCallMode 1 it also freezes them in fixed_, which ShowFixed writes back so that a reply
 * cannot change what is sent next. Enter, F2, the button and sendAtOnce lead to cmdiCancel_Click,
 * which lets one run through at a time. CancelCardApproval then asks beforeCancel, records the
 * request and calls the network's branch. A yes goes to onCancelled before the form closes; a
 * failure restores gtCardRet.
 */
#include "van/frmDisCard.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "chit/records.h"
#include "core/application.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/money_ops.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/colors.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/form_keys.h"
#include "platform/keys.h"
#include "platform/named_widgets.h"
#include "platform/settings_store.h"
#include "platform/wait_cursor.h"
#include "platform/widget_colors.h"
#include "van/SmtSndRcvVCAT.h"
#include "van/card_log.h"
#include "van/cash_receipt.h"
#include "van/card_state.h"
#include "van/frmCardChk.h"
#include "van/van_approval.h"
#include "van/van_error.h"
#include "van/van_wait.h"

namespace dlg = orv::dialogs;
namespace keys = orv::keys;
using orv::widgets::Named;
using orv::Currency;

namespace {

// A stored barcode of the approval, or empty; a database that cannot answer has none.
QString StoredBarcode(int16_t kind) {
  // Looked up by gtCardRet's approval date and number, so it must run while gtCardRet still holds
  // the sale's approval and not a reply. The constructor asks with kind 1 for KakaoPay and 2 for
  // ZeroPay.
  return WholeBarcode(kind, gtCardRet.CmitDate, gtCardRet.CmitNo);
}

}  // namespace

// Worded for an unknown outcome: silence is neither a cancellation nor a refusal, so the cashier
// is told not to charge again or refund in cash until the terminal or card company has been asked.
QString NoCancelReplyText() {
  return QStringLiteral(
      "응답이 없습니다. 카드가 취소되었는지 알 수 없습니다: 다시 승인하거나 현금으로 환불하지 마세요.\r\n"
      "취소 요청은 기록되어 시작과 영업마감 때 알립니다. 같은 취소를 다시 하면, 승인 전액의 취소는 "
      "카드사에 다시 물어 취소된 것을 한 번만 기록하고, 승인에 금액이 남는 반품의 부분취소는 다시 "
      "보내기 전에 묻습니다. 단말기나 카드사에서 취소 여부를 먼저 확인하세요.");
}

// Reads gtCardRet, gtPanChit, giCardCallMode and giSetVan as it runs, so the opener sets them
// before constructing the form. The box signals are connected before the load below, so filling
// the boxes also runs their filters and fills the customer display's copies.
frmDisCard::frmDisCard(QWidget *parent)
    : CardRequestForm(parent, QStringLiteral("싸인패드 사용않함 (F12)"), QStringLiteral("닫기(Esc)")) {
  setObjectName(QStringLiteral("frmDisCard"));
  setWindowTitle(QStringLiteral("신용카드 취소"));
  auto *grid = new QGridLayout(this);
  int row = 0;
  Image1 = Named<QLabel>(this, "Image1", QStringLiteral("카드승인취소"));
  grid->addWidget(Image1, row++, 0, 1, 3);
  fraCard = Named<QFrame>(this, "fraCard");
  auto add = [&](const QString &caption, QWidget *w, QWidget *extra = nullptr) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(w, row, 1);
    if (extra) grid->addWidget(extra, row, 2);
    ++row;
  };
  for (QLineEdit *b : {txtiCard, txtiHalbu, txtiGum, txtiNo, txtiDate, txtDanNo})
    orv::colors::HighlightOnFocus(b);
  txtiHalbu->setAlignment(Qt::AlignRight);
  txtDanNo->setProperty("Tag", QStringLiteral("1"));
  CmitDateLbl->setText(QStringLiteral("??YYMMDD(년월일)"));
  lblErr = Named<QLabel>(this, "lblErr", QStringLiteral("설정이 잘못되었습니다."));
  lblErr->hide();
  add(QStringLiteral("카드번호"), txtiCard);
  add(QStringLiteral("할부개월"), txtiHalbu, new QLabel(QStringLiteral("공백(00)은 일시불"), this));
  add(QStringLiteral("승인금액"), txtiGum);
  add(QStringLiteral("승인번호"), txtiNo);
  add(QStringLiteral("승인일자"), txtiDate, CmitDateLbl);
  add(QStringLiteral("단말기"), txtDanNo);
  grid->addWidget(lblCardName, row++, 0, 1, 3);
  add(QStringLiteral("승인여부"), lblGabu, lblResult);
  add(QStringLiteral("발 급 사"), lblBalCode, lblBalName);
  add(QStringLiteral("매 입 사"), lblMeipCode, lblMeipName);
  add(QStringLiteral("가 맹 점"), lblGaM);
  grid->addWidget(lblErr, row++, 0, 1, 3);

  chkSignNotUse->setFocusPolicy(Qt::NoFocus);
  AddSignFrames(grid, row);
  grid->addWidget(KzTitleLbl, row++, 0, 1, 3);

  cmdiCancel = orv::widgets::PictureButton(this, "cmdiCancel", QStringLiteral("취소승인(F2)"));
  AddCommandTail(grid, row, cmdiCancel);
  setTabOrder(txtiGum, txtiNo);
  setTabOrder(txtiNo, txtiDate);

  // The customer display's copies, and the boxes' filters.
  connect(txtiCard, &QLineEdit::textChanged, this, [](const QString &t) { gsDspDisCardiCard = t; });
  auto digitsOnly = [](QLineEdit *box, QString *mirror) {
    if (box->text().isEmpty()) return;
    const QString d = KeepDigits(box->text(), 0);
    if (d != box->text()) {
      // Without the blocker the corrected text would emit textChanged and enter this filter again.
      QSignalBlocker block(box);
      box->setText(d);
    }
    box->end(false);
    *mirror = d;
  };
  connect(txtiHalbu, &QLineEdit::textChanged, this, [=, this] { digitsOnly(txtiHalbu, &gsDspDisCardiHalbu); });
  connect(txtiDate, &QLineEdit::textChanged, this, [=, this] { digitsOnly(txtiDate, &gsDspDisCardiDate); });
  connect(txtiGum, &QLineEdit::textChanged, this, [this] {
    if (txtiGum->text().isEmpty()) return;
    // Regroups the whole amount after each change, so 50000 stands as 50,000. Text already in that
    // form is left alone.
    const QString shown = FmtAmt(NzCur(KeepDigits(txtiGum->text(), 0)), 1);
    if (shown != txtiGum->text()) {
      QSignalBlocker block(txtiGum);
      txtiGum->setText(shown);
    }
    txtiGum->end(false);
    gcDspDisCardiGum = ValCur(txtiGum->text());
  });
  connect(txtiNo, &QLineEdit::textChanged, this, [](const QString &t) { gsDspDisCardiNo = t.trimmed(); });
  connect(cmdiCancel, &QPushButton::clicked, this, [this] { cmdiCancel_Click(); });

  orv::formkeys::InstallKeyPreview(
      this, {[this](int &key, int shift) { FormKeyDown(key, shift); },
             [this](int &ascii) {
               // FormKeyDown drops the keys while a request runs; this drops the characters that
               // come with them.
               if (!keyPreview_) ascii = 0;
               // The payment screen's amount is the recalled chit's.
               if (giCardCallMode != 1 && focusWidget() == txtiGum && ascii != 13) ascii = 0;
             },
             {}});

  // Load.
  giCardOk = 0;
  // reject() leaves this at 1, and both Esc and reject() refuse while it is set: without the
  // reset, a form opened after a closed one could not be left.
  giCardKeyBusy = 0;
  miCancelBusy = 0;
  // Raised for the customer display here and lowered in done(), or in the destructor when done()
  // never ran.
  if (giSetDisp == 5) giDspDisCard = 1;
  giSetSignNotUse = int16_t(NzCur(orv::settings_store::GetSetting("giSetSignNotUse")).RoundToInt());
  chkSignNotUse->setChecked(giSetSignNotUse == 1);
  SetSignNotUseColour();
  gsCardDanNo = gsSetDanId;
  txtDanNo->setText(gsCardDanNo);
  // Two digits at all times: 0 gives "00", 3 gives "003" and then "03", 12 gives "0012" and then
  // "12".
  txtiHalbu->setText((QStringLiteral("00") + QString::number(gtCardRet.Halbu)).right(2));
  txtiGum->setText(gtCardRet.Gum.ToPlainText());
  txtiDate->setText(gtCardRet.CmitDate.trimmed());
  txtiNo->setText(gtCardRet.CmitNo.trimmed());
  // Abs, because the amount may carry a return's minus. Exactly 50,000 won gives 0; 50,001 gives
  // 1.
  miSignNeed = orv::money::Abs(gtCardRet.Gum) > Currency::Won(50000) ? 1 : 0;
  const bool modeCollect = giCardCallMode == 1;
  // A copy, since a network's reply overwrites gtCardRet. In mode 1 fixed_ stays empty, the
  // cashier types the approval, and ShowFixed and RefixAmount do nothing.
  if (!modeCollect) {
    fixed_.emplace();
    fixed_->CmitNo = gtCardRet.CmitNo.trimmed();
    fixed_->CmitDate = gtCardRet.CmitDate.trimmed();
    fixed_->Gum = gtCardRet.Gum;
    fixed_->Halbu = gtCardRet.Halbu;
  }
  txtDanNo->setEnabled(false);
  // The cash-receipt form is never open while a screen waits on this one.
  giDspSignPlease = 0;
  gsCardPrnMsg1.clear();
  gsCardPrnMsg2.clear();
  txtiCard->clear();
  giKzPayKind = 0;
  gcKzReqGum = gcKzDcGum = {};
  gsKzBarcode.clear();
  gsKzKakaoGbn.clear();
  KzTitleLbl->clear();
  // The sale chit's card as the receipts show it, on every network; a barcode payment's
  // cancellation goes by gsKzBarcode.
  txtiCard->setText(MaskCardNo(gtPanChit.PctCardNo.trimmed()));
  if (fixed_) {
    // The card as the chit keeps it, or the card-less request's zeros the boxes show for none.
    fixed_->CardNo = txtiCard->text().trimmed().isEmpty() ? QString(16, QLatin1Char('0')) : txtiCard->text();
    ShowFixed();
  }
  if (giSetVan == 4 || giSetVan == 5 || giSetVan == 10) {
    // A barcode payment is kept in the chit's card number behind a letter: K for KakaoPay, Z for
    // ZeroPay. Under network 5 or 10, "KB123" gives gsKzKakaoGbn "B" and barcode "123"; under 4,
    // "K123" gives "123" and no gsKzKakaoGbn. A number with neither letter leaves giKzPayKind at
    // 0.
    gsKzBarcode = gtPanChit.PctCardNo;
    if (gsKzBarcode.startsWith(QLatin1Char('K'))) {
      giKzPayKind = 1;
      gsKzBarcode.remove(0, 1);
      if (giSetVan != 4) {
        gsKzKakaoGbn = gsKzBarcode.left(1);
        gsKzBarcode.remove(0, 1);
      }
      // First Data too: its card number keeps only 12 characters of the unique number.
      const QString stored = StoredBarcode(1);
      // The stored barcode replaces the chit's when there is one; otherwise what the chit's number
      // holds is used.
      if (!stored.isEmpty()) gsKzBarcode = stored;
    }
    if (gsKzBarcode.startsWith(QLatin1Char('Z'))) {
      giKzPayKind = 2;
      gsKzBarcode.remove(0, 1);
      const QString stored = StoredBarcode(2);
      if (!stored.isEmpty()) gsKzBarcode = stored;
    }
    if (giKzPayKind == 1) KzTitleLbl->setText(QStringLiteral("카카오페이"));
    if (giKzPayKind == 2) KzTitleLbl->setText(QStringLiteral("제로페이"));
  }
  giKzScanOpen = 0;
}

// A form that closed through done() has lowered these flags already, and another form may have
// raised them since; one destroyed without closing lowers them here.
frmDisCard::~frmDisCard() {
  if (!unloaded_) {
    miCancelBusy = 0;
    if (giSetDisp == 5) giDspDisCard = 0;
    giDspSignPlease = 0;
  }
}

// Changes the amount a fixed approval is cancelled for. When beforeCancel does this,
// CancelCardApproval sees the difference and sends the new amount, or closes the form if it is
// zero. Without a fixed approval it does nothing.
void frmDisCard::RefixAmount(Currency gum) {
  if (!fixed_) return;
  fixed_->Gum = gum;
  ShowFixed();
}

// Puts the frozen approval back in the boxes and closes them. The request is built from the boxes,
// so this runs before each one; it also has to follow EnableControls, which would leave the boxes
// open to typing.
void frmDisCard::ShowFixed() {
  if (!fixed_) return;
  for (QLineEdit *b : {txtiCard, txtiHalbu, txtiGum, txtiNo, txtiDate}) b->setEnabled(false);
  txtiCard->setText(fixed_->CardNo);
  txtiHalbu->setText((QStringLiteral("00") + QString::number(fixed_->Halbu)).right(2));
  txtiGum->setText(fixed_->Gum.ToPlainText());
  txtiNo->setText(fixed_->CmitNo);
  txtiDate->setText(fixed_->CmitDate);
  // No box takes the keys: the form does, or they would reach the window beneath.
  if (!focusWidget() || !focusWidget()->isEnabled()) setFocus(Qt::OtherFocusReason);
}

void frmDisCard::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  Form_Activate();
  // From the form's own loop, so that the request runs with the form up, as a key's would.
  if (sendAtOnce && !sent_) {
    // Cleared before the call is queued, so showing the form again does not queue a second
    // request.
    sendAtOnce = false;
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Asked again here because the call runs later: by then a key may have sent the request
          // or the form may have closed.
          if (!sent_ && !unloaded_ && isVisible()) StartFromMonths();
        },
        Qt::QueuedConnection);
  }
}

void frmDisCard::Form_Activate() {
  ActivateBoxes();
  if (txtiHalbu->isEnabled()) txtiHalbu->setFocus(Qt::OtherFocusReason);
}

QString frmDisCard::SentDate() const {
  // The last six characters, padded with spaces on the left: "20261213" gives "261213", "1213"
  // gives two spaces and "1213", and an empty box gives six spaces.
  return (QString(6, QLatin1Char(' ')) + txtiDate->text().trimmed()).right(6);
}

void frmDisCard::ShowReply() {
  ShowCardRet({&gsDspDisCardMeipCode, &gsDspDisCardMeipName, &gsDspDisCardGaM, &gsDspDisCardCardName});
}

// A key set to 0 goes no further, so the focused box does not act on it as well. While keyPreview_
// is off, each key ends here, Esc included.
void frmDisCard::FormKeyDown(int &key, int shift) {
  (void)shift;
  if (!keyPreview_) {
    key = 0;
    return;
  }
  switch (key) {
    case keys::vbKeyEscape:
      key = 0;
      if (giCardKeyBusy == 0) reject();
      return;
    case keys::vbKeyF1 + 1:
      key = 0;
      // As the button, with its questions.
      if (cmdiCancel->isEnabled()) cmdiCancel_Click();
      return;
    case keys::vbKeyF1 + 11:
      key = 0;
      ToggleSignNotUse();
      return;
    default:
      BoxKeyDown(key);
  }
}

// Enter and Down do the same. In mode 1 they walk from card to months, amount, approval number and
// date, and the date sends; in the other modes the months box sends.
void frmDisCard::BoxKeyDown(int &key) {
  QWidget *f = focusWidget();
  const bool enter = key == keys::vbKeyReturn || key == keys::vbKeyDown;
  const bool up = key == keys::vbKeyUp;
  const bool zeros = key == keys::vbKeyOemPlus || key == keys::vbKeyOemPeriod;
  auto focus = [&key](QLineEdit *to) {
    // The key is used up even when the box is closed, so it cannot act anywhere else.
    if (to->isEnabled()) to->setFocus(Qt::OtherFocusReason);
    key = 0;
  };
  auto append = [&key](QLineEdit *box) {
    // The period key adds three zeros and the plus key two: "12" becomes "12000" or "1200".
    box->setText(box->text() + (key == keys::vbKeyOemPeriod ? "000" : "00"));
    key = 0;  // only the zeros land
  };
  // Every box fixed, none takes the focus: Enter sends as it did from the months.
  if (fixed_ && enter && !qobject_cast<QLineEdit *>(f)) {
    key = 0;
    StartFromMonths();
    return;
  }
  if (f == txtiCard && enter) return focus(txtiHalbu);
  if (f == txtiHalbu) {
    if (enter) {
      key = 0;
      StartFromMonths();
    } else if (up) {
      focus(txtiCard);
    }
    return;
  }
  if (f == txtiGum) {
    if (enter) {
      if (giCardCallMode == 1) return focus(txtiNo);
      key = 0;
    } else if (up) {
      focus(txtiHalbu);
    } else if (zeros) {
      // The zeros are added under network 3 alone, but the key is dropped under the others too, so
      // its own character never lands in the amount.
      if (giSetVan == 3) append(txtiGum);
      key = 0;
    }
    return;
  }
  if (f == txtiNo) {
    if (enter) return focus(txtiDate);
    if (up) return focus(txtiGum);
    if (zeros) append(txtiNo);
    return;
  }
  if (f == txtiDate) {
    if (enter) {
      key = 0;
      StartFromDate();
    } else if (up) {
      focus(txtiNo);
    }
  }
}

// In mode 1 this just moves on to the amount. Otherwise it sends, provided there is an approval
// number, an amount other than zero and a chit total below zero: a total of -12,000 passes, while
// 0 or 12,000 is refused with the values shown.
void frmDisCard::StartFromMonths() {
  if (giCardCallMode == 1) {
    if (txtiGum->isEnabled()) txtiGum->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (gtCardRet.CmitNo.isEmpty() || gtCardRet.Gum.IsZero() || gtPanChit.PctHab >= Currency()) {
    dlg::MsgBox(QStringLiteral("승인번호 또는 승인금액이 잘못되었습니다.\n승인번호 : ") +
                    gtCardRet.CmitNo + QStringLiteral("\n승인금액 : ") + gtCardRet.Gum.ToPlainText() +
                    QStringLiteral(" , ") + gtPanChit.PctHab.ToPlainText(),
                dlg::kOkOnly);
    return;
  }
  cmdiCancel_Click();
}

// Enter in the date box. Unlike StartFromMonths it shows no message when something is missing:
// nothing is sent and the form keeps waiting.
void frmDisCard::StartFromDate() {
  if (giCardCallMode == 1) {
    if (!txtiCard->text().isEmpty() && !txtiNo->text().isEmpty() && !txtiGum->text().isEmpty() &&
        !txtiDate->text().isEmpty())
      cmdiCancel_Click();
    return;
  }
  if (!gtCardRet.CmitNo.isEmpty() && !gtCardRet.Gum.IsZero() && gtPanChit.PctGum < Currency())
    cmdiCancel_Click();
}

void frmDisCard::cmdiCancel_Click() {
  // Message boxes and network waits let events in, so a second click could arrive in the middle of
  // a run; it ends here. A typed approval (mode 1) gets no repeat question below, since fixed_ is
  // empty.
  if (miCancelBusy != 0) return;
  const BusyFlag busy(miCancelBusy);
  // The network answered this approval already (declined, cancelled before, or no answer): a
  // second request is the cashier's choice, never a second Enter's.
  if (sent_ && fixed_ &&
      !dlg::AskYesNoDefaultNo(QStringLiteral("이 승인의 취소를 이미 카드사에 보냈습니다.\n승인번호 : ") +
                                  fixed_->CmitNo + QStringLiteral("  승인일자 : ") + fixed_->CmitDate +
                                  QStringLiteral("  금액 : ") + FmtAmt(orv::money::Abs(fixed_->Gum), 0) +
                                  QStringLiteral("\n같은 승인의 취소를 다시 보내시겠습니까?"),
                              QStringLiteral("카드승인취소"), dlg::kQuestion))
    return;
  CancelCardApproval();
}

void frmDisCard::reject() {
  // While a cancellation runs the close box and Alt+F4 do nothing.
  if (miCancelBusy != 0 || giCardKeyBusy != 0) return;
  // Makes a second close request do nothing; the next form's constructor clears it.
  giCardKeyBusy = 1;
  if (giSetSignPad == 1) QApplication::restoreOverrideCursor();
  if (giSetVan == 10) miSignState = 3;
  QDialog::reject();
}

void frmDisCard::closeEvent(QCloseEvent *event) {
  if (miCancelBusy != 0) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// accept() and reject() both end here. unloaded_ makes a second call harmless, stops a queued
// sendAtOnce and tells the destructor that the flags are down. They are lowered before
// QDialog::done, so the opener finds them so when its wait ends.
void frmDisCard::done(int r) {
  if (unloaded_) return;
  unloaded_ = true;
  miCancelBusy = 0;
  if (giSetDisp == 5) giDspDisCard = 0;
  giDspSignPlease = 0;
  QDialog::done(r);
}

// ------------------------------------------------------------------ the cancellation

void frmDisCard::EndStep(bool focusToNo, bool focusToDate) {
  // Opens all controls, so the terminal box and then the fixed boxes have to be closed again after
  // it.
  EnableControls(this);
  txtDanNo->setEnabled(false);
  // A reply's approval in the boxes never becomes the next request's.
  ShowFixed();
  // The approval number wins over the date, and the months box is the default. With a fixed
  // approval the target is closed, and the focus stays where ShowFixed left it.
  QLineEdit *to = focusToNo ? txtiNo : focusToDate ? txtiDate : txtiHalbu;
  if (to->isEnabled()) to->setFocus(Qt::OtherFocusReason);
  keyPreview_ = true;
}

void frmDisCard::CancelCardApproval() {
  // On disk before the request goes out, and until onCancelled has written its answer over it.
  CardRequestRecord request;
  // Optional so that the wait cursor can be taken down before each box the cashier has to answer.
  std::optional<orv::WaitCursor> busy(std::in_place);
  // Stays -1 when no branch runs; anything but 0 ends as a failure.
  int16_t outcome = -1;
  bool sentNow = false;
  notKept.Clear();
  // A branch writes its reply into gtCardRet; a failure puts this copy back.
  CardRetRec saved = gtCardRet;
  // Reset first, so that leaving before anything is sent does not show an earlier request's
  // answer.
  orv::van::SetLastCardAnswer(orv::van::CardAnswer::NotSent);
  try {
    // The form takes the focus before the controls are disabled, as Qt would otherwise pass it on
    // from the box being closed.
    setFocus(Qt::OtherFocusReason);
    keyPreview_ = false;
    DisableControls(this);
    ShowFixed();
    orv::van::Pause(0);
    gsCardPrnMsg1.clear();
    gsCardPrnMsg2.clear();
    ClearCardLogRecord();
    if (NzStr(txtiNo->text()).isEmpty()) {
      busy.reset();
      dlg::MsgBox(QStringLiteral("* 승인번호가 입력되지 않았습니다 !"), dlg::kInformation,
                  QStringLiteral("승인번호 입력요망"));
      EndStep(true, false);
      return;
    }
    if (NzStr(txtiDate->text()).isEmpty()) {
      busy.reset();
      dlg::MsgBox(QStringLiteral("* 승인일자가 입력되지 않았습니다 !"), dlg::kInformation,
                  QStringLiteral("승인일자 입력요망"));
      EndStep(false, true);
      return;
    }
    mcCardGum = NzCur(AmountText());
    if (beforeCancel) {
      // The opener gets what is about to be sent and may refuse it, or lower it through
      // RefixAmount. The wait cursor is down because it may ask the cashier.
      CardRetRec typed;
      typed.CmitNo = txtiNo->text().trimmed();
      typed.CmitDate = txtiDate->text().trimmed();
      typed.Gum = mcCardGum;
      busy.reset();
      if (!beforeCancel(typed)) {
        // Nothing is left of the approval to cancel: the form has nothing more to send.
        if (fixed_ && fixed_->Gum.IsZero()) {
          // done() and not reject(), which refuses while miCancelBusy is set.
          done(QDialog::Rejected);
          return;
        }
        EndStep(true, false);
        return;
      }
      // What is left of the approval, read again under the return's hold, is what goes.
      if (fixed_ && fixed_->Gum != typed.Gum) {
        // If 30,000 was fixed and 10,000 is left, the boxes already show 10,000 and are read
        // again. saved takes it too, or a failed request would bring 30,000 back into gtCardRet.
        mcCardGum = NzCur(AmountText());
        saved.Gum = fixed_->Gum;
      }
      busy.emplace();
    }
    // Worked out after beforeCancel, since the amount may have changed there. Any giPosCardTaxSelt
    // but 1 and 2 leaves the tax at zero.
    mcCardVat = {};
    mcCardSvc = {};
    if (giPosCardTaxSelt == 1) mcCardVat = CalcVat(mcCardGum, 0);
    else if (giPosCardTaxSelt == 2) mcCardVat = CalcVat(mcCardGum, 1);
    if (giSetVan == 1 && !KiccFieldSafe(txtiNo->text().trimmed())) {
      // Checked before the request number is raised: nothing at all went out.
      busy.reset();
      dlg::MsgBox(QStringLiteral("* 승인번호와 승인일자는 숫자만 입력하세요 !"), dlg::kInformation,
                  QStringLiteral("입력오류"));
      gtCardRet = saved;
      gtCardRet.CardNo.clear();
      EndStep(true, false);
      return;
    }
    // A giSetVan without a branch leaves this null: no number is raised, nothing is recorded or
    // sent, and the outcome stays -1.
    int16_t (*branch)(frmDisCard &) = nullptr;
    if (giSetVan == 10) branch = CancelCardKis;
    if (giSetVan == 1) branch = CancelCardKicc;
    if (giSetVan == 5) branch = CancelCardSmt;
    if (giSetVan == 9) branch = CancelCardNice;
    if (giSetVan == 4) branch = CancelCardFdk;
    if (branch) {
      // The order matters: the request number is stored, then the request is recorded, then it
      // goes out. If either of the first two fails, nothing is sent and sent_ is unchanged. The
      // recorded amount is negative whichever sign was shown: 30,000 and -30,000 both give
      // -30,000.
      if (!StartNetworkRequest(Screen())) {
        outcome = 9999;
        busy.reset();
        orv::ReportError(QStringLiteral("카드요청번호를 저장하지 못했습니다."),
                         QStringLiteral("승인취소실패"));
      } else if (!request.Begin(true, Currency::FromRaw(-orv::money::Abs(mcCardGum).raw()), txtiCard->text(),
                                txtiNo->text(), txtiDate->text(), requestFor)) {
        outcome = 9999;
        busy.reset();
        orv::ReportError(CardRequestNotWrittenText(), QStringLiteral("승인취소실패"));
      } else {
        // Set before the branch runs: one that throws may still have reached the network, so the
        // next try must ask first.
        sent_ = sentNow = true;
        outcome = branch(*this);
        // A branch's 0 is the network's yes, whatever answer it left.
        if (outcome == 0) orv::van::SetLastCardAnswer(orv::van::CardAnswer::Approved);
        lastSent_ = {orv::van::LastCardAnswer(), orv::chit::LastCardRequest()};
      }
    }
  } catch (const std::exception &e) {
    // A request that went out and then threw still leaves its answer and record; an error before
    // sending keeps the previous pair.
    if (sentNow) lastSent_ = {orv::van::LastCardAnswer(), orv::chit::LastCardRequest()};
    busy.reset();
    gtCardRet.CardNo.clear();
    EnableControls(this);
    txtDanNo->setEnabled(false);
    ShowFixed();
    // Database and network errors bring their own number and text; any other error shows 0 and its
    // what().
    int number = 0;
    QString description = QString::fromUtf8(e.what());
    if (const auto *db = dynamic_cast<const orv::db::DbError *>(&e)) {
      number = db->Number;
      description = db->Description;
    } else if (const auto *van = dynamic_cast<const orv::van::VanError *>(&e)) {
      number = van->Number;
      description = van->Description;
    }
    orv::ReportError(e, QStringLiteral("승인취소실패"),
                     QStringLiteral("오류번호:") + QString::number(number) + "\n" +
                         QStringLiteral("오류내용:") + description);
    keyPreview_ = true;
    return;
  }
  busy.reset();
  if (outcome == 0) {
    giCardOk = 1;
    // The cancellation is booked with the opposite sign: 30,000 in the box becomes -30,000.
    gtCardRet.Gum = Currency::FromRaw(-NzCur(AmountText()).raw());
    // Called before the form closes and before the report below, whose box could hold things up
    // while the cancellation is still unwritten.
    if (onCancelled) onCancelled(gtCardRet);
    accept();
    ReportNotKept(notKept, QStringLiteral("취소는"), gtCardRet.CmitNo, gtCardRet.Gum);
    return;
  }
  // Drops whatever a failed reply left, so the next try and the opener see the approval as it was,
  // without its card number.
  gtCardRet = saved;
  gtCardRet.CardNo.clear();
  if (CancelSettlesDoubt()) {
    // Nothing is left to do here: the opener's box books what the answer settled.
    done(QDialog::Rejected);
    return;
  }
  // The form stays open. With a fixed approval already sent, another try goes through the question
  // in cmdiCancel_Click.
  EndStep(false, false);
}
