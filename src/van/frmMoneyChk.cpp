/*
 * Takes a cash receipt request from the cashier or, after FixReceipt, from the opener, sends it
 * through the branch for giSetVan, and hands the approval back in gtPanMoney, gsCashRcptNo,
 * gsCashRcptCmitNo and giHelpRet. F1, Enter in the last box and the button all lead to
 * CommitCashReceipt, which holds miMoneyBusy while ApproveCashReceipt checks, records and sends
 * the request. A negative amount is a cancellation and needs the number and date of the receipt it
 * cancels. An approval passes through RecordApproval before the form closes. Esc, the close box
 * and reject all go through cmdExit_Click, which does nothing while a request is under way.
 */
#include "van/frmMoneyChk.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>
#include <utility>

#include "chit/card_money.h"
#include "chit/name_readers.h"
#include "chit/pan_money.h"
#include "chit/records.h"
#include "chit/saver_state.h"
#include "chit/typed_receipt.h"
#include "core/application.h"
#include "core/card_ret.h"
#include "core/daily_log.h"
#include "core/globals.h"
#include "core/helpers.h"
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
#include "platform/serial_port.h"
#include "platform/settings_store.h"
#include "platform/wait_cursor.h"
#include "platform/widget_colors.h"
#include "van/SmtSndRcvVCAT.h"
#include "van/card_state.h"
#include "van/cash_receipt.h"
#include "van/cash_receipt_record.h"
#include "van/kis.h"
#include "van/van_approval.h"
#include "van/van_error.h"

namespace dlg = orv::dialogs;
namespace keys = orv::keys;
using orv::widgets::Named;
using orv::widgets::PictureButton;
namespace store = orv::settings_store;
using orv::Currency;

// Set to 1 by the first cmdExit_Click, after which further calls return at once. The constructor
// puts it back to 0, or the next form opened could not be closed by Esc.
int16_t giMoneyChkExit = 0;

namespace {

constexpr long kSaupOn = 0x000040C0;
constexpr long kSaupOff = 0x00FF8080;
constexpr long kReasonOn = 0x00FF0000;


// What an error inside the commit shows: its number and its description.
struct Failure {
  // Stays 0 for an exception that carries no number of its own. The exception itself is kept in
  // error so that it can be reported after the catch block has ended and the wait cursor is gone.
  long number = 0;
  QString description;
  std::exception_ptr error;
};

const QString kReceiptCheckTitle = QStringLiteral("현금영수증 확인");

// A receipt request whose answer was never heard, of this amount (with its sign) and of the
// same receipt for a cancellation: sent again, it may issue or cancel a second time.
const orv::chit::CardMoneyRec *RequestInDoubt(Currency gum, const QString &cancelsNo) {
  // The amount must match exactly, sign included. For a cancellation the cancelled receipt's
  // number must match too: -11000 for "123456789 " finds a record of -11000 whose cancelsNo is
  // "123456789", but not one for another receipt. For an issue the number plays no part, so an
  // unanswered request of the same amount is enough. The first match is returned.
  for (const orv::chit::CardMoneyRec &r : orv::chit::CardMoney())
    if (r.kind == orv::chit::CardMoneyKind::ReceiptRequest && r.card.Gum == gum &&
        (gum >= Currency() || r.cancelsNo == cancelsNo.trimmed()))
      return &r;
  return nullptr;
}

// A number typed for a cancellation that names no returned chit: the rule's verdict
// (chit::TypedReceiptRule) in its words. True: it may go, in.cancelNo the number to send.
bool TypedReceiptMayGo(CashReceiptInput &in) {
  using Verdict = orv::chit::TypedReceiptVerdict;
  // The rule is asked about the receipt's own amount, so the sign is turned: a cancellation of
  // -5000 is checked against a receipt of 5000.
  const Verdict v = orv::chit::TypedReceiptRule(in.cancelNo, in.cancelDate, Currency::FromRaw(-in.gum.raw()));
  switch (v.kind) {
    case Verdict::Kind::Refused:
      dlg::MsgBox(v.words, dlg::kExclamation, kReceiptCheckTitle);
      return false;
    case Verdict::Kind::Ask:
      // The default answer is No, so an Enter pressed without reading sends nothing.
      if (!dlg::AskYesNoDefaultNo(v.words, kReceiptCheckTitle, dlg::kExclamation)) return false;
      break;
    case Verdict::Kind::Go:
      break;
  }
  // The rule's form of the number replaces the typed one in the caller's input. The search for a
  // request in doubt, the record and the branch then all work with the same number.
  in.cancelNo = v.no;
  return true;
}

// The request on the record while it is out; an answer never heard leaves it there, in doubt,
// for the start and the closing to name.
class ReceiptRequest {
 public:
  // Nothing leaves a destructor: a throw while the form unwinds would end the program.
  ~ReceiptRequest() { EndCardRequestStep(id_, unanswered_); }
  // Writes the request down before it is sent. False means that no id was given and nothing was
  // recorded, and the caller must then not send.
  bool Begin(const CashReceiptInput &in, const QString &returnedChit) {
    orv::chit::CardRequestFor what;
    what.cashReceipt = true;
    const bool cancel = in.gum < Currency();
    // The returned chit is named as owner for a cancellation only. An issue keeps the default
    // place even when returnedChit is set.
    if (cancel && !returnedChit.isEmpty()) {
      what.place = orv::chit::CardPlace::Return;
      what.owner = returnedChit;
    }
    id_ = orv::chit::BeginCardRequest(cancel, in.gum, RequestCardText(in.idNo),
                                      cancel ? in.cancelNo : QString(),
                                      cancel ? in.cancelDate : QString(), what);
    return !id_.isEmpty();
  }
  void Unanswered() { unanswered_ = true; }

 private:
  // Still empty when the commit ends before Begin; the destructor then passes on the empty id.
  QString id_;
  bool unanswered_ = false;
};

}  // namespace

// The signals are connected before the starting values are loaded, so that filling a box also runs
// its handler and sets the display copies. Loading then resets the results of an earlier receipt
// and offers the current customer's number.
frmMoneyChk::frmMoneyChk(QWidget *parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmMoneyChk"));
  setWindowTitle(QStringLiteral("현금영수증 발행!!"));
  auto *grid = new QGridLayout(this);
  int row = 0;
  txtiCard = Named<QLineEdit>(this, "txtiCard");
  txtiGum = Named<QLineEdit>(this, "txtiGum");
  txtiGum->setAlignment(Qt::AlignRight);
  // No length cut: a longer number is refused in words (chit::ReadTypedReceiptNo), never cut short.
  txtiNo = Named<QLineEdit>(this, "txtiNo");
  txtiDate = Named<QLineEdit>(this, "txtiDate");
  // Eight characters hold a YYYYMMDD date; a network that takes YYMMDD uses six of them.
  txtiDate->setMaxLength(8);
  txtiNoLen = Named<QLabel>(this, "txtiNoLen");
  txtiDateLen = Named<QLabel>(this, "txtiDateLen");
  CmitDateLbl = Named<QLabel>(this, "CmitDateLbl", QStringLiteral("??YYMMDD(년월일)"));
  grid->addWidget(new QLabel(QStringLiteral("입력번호:"), this), row, 0);
  grid->addWidget(txtiCard, row, 1);
  grid->addWidget(new QLabel(QStringLiteral("( F4->삭제 )"), this), row++, 2);
  grid->addWidget(new QLabel(QStringLiteral("승인금액:"), this), row, 0);
  grid->addWidget(txtiGum, row++, 1);
  // Beside the box: the characters typed against the length the network takes, read as
  // "5 / 9", so that neither figure stands alone.
  auto counted = [&](const QString &caption, QLineEdit *box, QLabel *count, QLabel *slash,
                     const QString &length, const QString &tip, QLabel *form) {
    grid->addWidget(new QLabel(caption, this), row, 0);
    grid->addWidget(box, row, 1);
    auto *w = new QWidget(this);
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(4);
    auto *hint = new QLabel(length, w);
    for (QLabel *l : {count, slash, hint}) {
      l->setToolTip(tip);
      h->addWidget(l);
    }
    // Hidden until something is typed. The textChanged handlers show it together with the count,
    // so an empty box shows the wanted length alone.
    slash->hide();
    if (form) h->addWidget(form);
    h->addStretch(1);
    grid->addWidget(w, row++, 2);
  };
  txtiNoSlash = new QLabel(QStringLiteral("/"), this);
  txtiDateSlash = new QLabel(QStringLiteral("/"), this);
  counted(QStringLiteral("승인번호:"), txtiNo, txtiNoLen, txtiNoSlash, QStringLiteral("9"),
          QStringLiteral("입력한 자릿수 / 승인번호 자릿수"), nullptr);
  counted(QStringLiteral("승인일자:"), txtiDate, txtiDateLen, txtiDateSlash, QStringLiteral("6,8"),
          QStringLiteral("입력한 자릿수 / 승인일자 자릿수 (6 또는 8)"), CmitDateLbl);
  chkSaup = new QCheckBox(QStringLiteral("사업자 체크 (F2),  X (F7)"), this);
  chkSaup->setObjectName("chkSaup");
  chkSaup->setFocusPolicy(Qt::NoFocus);
  grid->addWidget(chkSaup, row++, 0, 1, 3);

  Frame1 = new QFrame(this);
  Frame1->setObjectName("Frame1");
  auto *reasons = new QHBoxLayout(Frame1);
  reasons->addWidget(new QLabel(QStringLiteral("취소사유:"), Frame1));
  MnyCancel0Opt = new QRadioButton(QStringLiteral("거래취소"), Frame1);
  MnyCancel0Opt->setObjectName("MnyCancel0Opt");
  MnyCancel1Opt = new QRadioButton(QStringLiteral("오류발급"), Frame1);
  MnyCancel1Opt->setObjectName("MnyCancel1Opt");
  MnyCancel2Opt = new QRadioButton(QStringLiteral("기타"), Frame1);
  MnyCancel2Opt->setObjectName("MnyCancel2Opt");
  for (QRadioButton *o : {MnyCancel0Opt, MnyCancel1Opt, MnyCancel2Opt}) {
    o->setFocusPolicy(Qt::NoFocus);
    reasons->addWidget(o);
    // Changing the choice fires toggled twice, once for the button going off and once for the one
    // coming on. PaintReasons repaints all three, so the order of the two does not matter.
    connect(o, &QRadioButton::toggled, this, [this] { PaintReasons(); });
  }
  reasons->addWidget(new QLabel(QStringLiteral("[F8]"), Frame1));
  grid->addWidget(Frame1, row++, 0, 1, 3);

  CstSave1Chk = new QCheckBox(QStringLiteral("고객 전화번호 자동표시 사용"), this);
  CstSave1Chk->setObjectName("CstSave1Chk");
  CstSave2Chk = new QCheckBox(QStringLiteral("고객 카드번호 자동표시 사용"), this);
  CstSave2Chk->setObjectName("CstSave2Chk");
  orv::colors::SetFore(CstSave2Chk, 0x808080);
  for (QCheckBox *c : {CstSave1Chk, CstSave2Chk}) {
    c->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(c, row++, 0, 1, 3);
  }
  CstSave1Chk->setChecked(true);

  CstNoLbl = Named<QLabel>(this, "CstNoLbl");
  CstBarcodeLbl = Named<QLabel>(this, "CstBarcodeLbl");
  CstNameLbl = Named<QLabel>(this, "CstNameLbl");
  CstHpLbl = Named<QLabel>(this, "CstHpLbl");
  CstTeleLbl = Named<QLabel>(this, "CstTeleLbl");
  CstMoneyLbl = Named<QLabel>(this, "CstMoneyLbl");
  const std::pair<const char *, QLabel *> cst[] = {{"No", CstNoLbl},  {"Bar", CstBarcodeLbl},
                                                   {"성명", CstNameLbl}, {"Hp", CstHpLbl},
                                                   {"Tel", CstTeleLbl}, {"영수", CstMoneyLbl}};
  for (const auto &[caption, label] : cst) {
    grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
    grid->addWidget(label, row++, 1, 1, 2);
  }

  cmdCommit = PictureButton(this, "cmdCommit", QStringLiteral("발행 (F1)"));
  cmdSaup = PictureButton(this, "cmdSaup", QStringLiteral("사업자 (F2)"));
  cmdExit = PictureButton(this, "cmdExit", QStringLiteral("닫기 (Esc)"));
  cmdSignInput = PictureButton(this, "cmdSignInput", QStringLiteral("사인패드입력( F3 )"));
  auto *buttons = new QHBoxLayout;
  for (QPushButton *b : {cmdCommit, cmdSaup, cmdSignInput, cmdExit}) buttons->addWidget(b);
  grid->addLayout(buttons, row++, 0, 1, 3);
  Kis = Named<QWidget>(this, "Kis");
  KisPosAgent1 = Named<QWidget>(this, "KisPosAgent1");
  AxSmtSndRcvVCAT1 = Named<QWidget>(this, "AxSmtSndRcvVCAT1");
  for (QWidget *w : {Kis, KisPosAgent1, AxSmtSndRcvVCAT1}) w->hide();
  pad = new KisvanMS3(this);
  // The number from the pad goes through the box, so CardChanged filters it like a typed one. A
  // fixed receipt ignores it, since its number must stay as the opener gave it.
  connect(pad, &KisvanMS3::Keyed, this, [this] {
    if (fixed_) return;
    txtiCard->setText(pad->KeyedNumber());
    txtiGum->setFocus(Qt::OtherFocusReason);
  });
  connect(pad, &KisvanMS3::Failed, this, [this] {
    dlg::MsgBox(QStringLiteral("싸인패드에 문제가 발생했습니다 !\n") + pad->FailText(), dlg::kCritical,
                QStringLiteral("싸인패드오류"));
  });
  smt = new SmtReplyState(this);
  smt->AddTo(grid, row);

  setTabOrder(txtiCard, txtiGum);
  setTabOrder(txtiGum, txtiNo);
  setTabOrder(txtiNo, txtiDate);

  // Leaving the number keeps it with the customer; entering the amount selects it whole.
  orv::colors::TintOnFocus(txtiCard, orv::colors::kEntryFocusBack, [this] {
    // Once done has run, a focus change caused by the closing must not write to the customer
    // again.
    if (!unloaded_) SaveCstReceiptNo();
  });
  orv::colors::HighlightOnFocus(txtiGum);
  for (QLineEdit *b : {txtiNo, txtiDate}) orv::colors::TintOnFocus(b, orv::colors::kEntryFocusBack);
  connect(txtiCard, &QLineEdit::textChanged, this, [this] { CardChanged(); });
  connect(txtiGum, &QLineEdit::textChanged, this, [this] { GumChanged(); });
  connect(txtiNo, &QLineEdit::textChanged, this, [this](const QString &t) {
    gsDspMoneyChkiNo = t;
    // Blanks around the number are not counted: "12345 " shows 5 / 9.
    const int n = int(t.trimmed().size());
    txtiNoLen->setText(n == 0 ? QString() : QString::number(n));
    txtiNoSlash->setVisible(n != 0);
  });
  connect(txtiDate, &QLineEdit::textChanged, this, [this](const QString &t) {
    gsDspMoneyChkiDate = t;
    const int n = int(t.trimmed().size());
    txtiDateLen->setText(n == 0 ? QString() : QString::number(n));
    txtiDateSlash->setVisible(n != 0);
  });
  connect(chkSaup, &QCheckBox::toggled, this, [this](bool on) {
    // The copy and the colour follow the box here, so the button, F2, F7 and a click need only
    // change the tick.
    giDspMoneyChkSaup = on ? 1 : 0;
    orv::colors::SetBack(chkSaup, on ? kSaupOn : kSaupOff);
  });
  connect(cmdCommit, &QPushButton::clicked, this, [this] { cmdCommit_Click(); });
  connect(cmdSaup, &QPushButton::clicked, this, [this] {
    if (!fixed_) chkSaup->setChecked(true);
  });
  connect(cmdExit, &QPushButton::clicked, this, [this] { cmdExit_Click(); });
  connect(cmdSignInput, &QPushButton::clicked, this, [this] { cmdSignInput_Click(); });

  orv::formkeys::InstallKeyPreview(
      this, {[this](int &key, int shift) { FormKeyDown(key, shift); },
             [this](int &ascii) {
               // cmdExit_Click clears keyPreview_, and characters still arriving while the form
               // closes are dropped here, as FormKeyDown drops the keys.
               if (!keyPreview_) ascii = 0;
               // The amount the payment screen handed in cannot be typed over.
               if (focusWidget() == txtiGum && !gtPanChit.PctHab.IsZero() && giDspCash == 1)
                 ascii = 0;
             },
             {}});

  // Load.
  giMoneyChkExit = 0;
  miMoneyBusy = 0;
  // Cleared on opening, so that a form closed without a receipt does not leave an earlier
  // receipt's numbers behind.
  gsCashRcptNo.clear();
  gsCashRcptCmitNo.clear();
  // Holds 1 while the form is open on this display setting; done puts it back to 0.
  if (giSetDisp == 5) giDspMoneyChk = 1;
  cmdSignInput->setEnabled(false);
  // The pad button needs both settings: giSetSignPad at 1 and giSetSignNotUse at zero. F3 on
  // network 10 checks this enabled state as well.
  if (giSetSignPad == 1 && NzCur(store::GetSetting(QStringLiteral("giSetSignNotUse"))).IsZero())
    cmdSignInput->setEnabled(true);
  // Read as the form always did; whether it should tick the box is still open.
  (void)NzCur(store::GetSetting(QStringLiteral("giCstMoneySave1")));
  CstSave2Chk->setChecked(false);
  miMoneyTelAutoNot = int16_t(GetRegInt(QStringLiteral("MoneyTelAutoNot")));
  if (miMoneyTelAutoNot != 0 && miMoneyTelAutoNot != 1) miMoneyTelAutoNot = 0;
  // The box is greyed but keeps the tick set above, so done still saves it as 1.
  if (miMoneyTelAutoNot == 1) CstSave1Chk->setEnabled(false);
  for (QLabel *l : {CstNoLbl, CstBarcodeLbl, CstNameLbl, CstHpLbl, CstTeleLbl, CstMoneyLbl})
    l->clear();
  chkSaup->setChecked(false);
  txtiCard->clear();
  const CstCodeRec &c = gtCstCode;
  if (!c.CcdKey.IsZero()) {
    CstNoLbl->setText(CurStr(c.CcdNo, 1));
    CstBarcodeLbl->setText(c.CcdBarcode.trimmed());
    CstNameLbl->setText(c.CcdName.trimmed());
    CstHpLbl->setText(c.CcdHp.trimmed());
    CstTeleLbl->setText(c.CcdTel.trimmed());
    CstMoneyLbl->setText(c.CcdBank.trimmed());
    // Two sources fill the box, the later one winning. The digits of CcdJumin go in first; CcdBank
    // then replaces them if it is filled, shorter than 16 characters, free of '=' and
    // miMoneyTelAutoNot is 0. So "01012345678" with its 11 characters is offered, while a 16-digit
    // number is not.
    if (!c.CcdJumin.isEmpty()) txtiCard->setText(KeepDigits(c.CcdJumin, 0));
    const QString bank = c.CcdBank.trimmed();
    if (!c.CcdBank.isEmpty() && bank.size() < 16 && !bank.contains('=') && miMoneyTelAutoNot == 0)
      txtiCard->setText(bank);
  }
  // Taken after CardChanged has filtered the box and cut to the same 20 characters as in
  // SaveCstReceiptNo. Otherwise an untouched number could look changed and be written back.
  loadedCard_ = SqlStrCut(txtiCard->text(), 20);
  ClearPanMoneyRecord();
  chkSaup->setChecked(false);
  // Set by hand because toggled fires only on a change: the box is already off here, so its
  // handler does not run.
  giDspMoneyChkSaup = 0;
  orv::colors::SetBack(chkSaup, kSaupOff);
  MnyCancel0Opt->setChecked(true);
  PaintReasons();
  // RecordApproval sets this to 1; closing the form in any other way leaves it at 0.
  giHelpRet = 0;
  txtiCard->setFocus(Qt::OtherFocusReason);
}

frmMoneyChk::~frmMoneyChk() {
  // The leave callback uses this form and its card box, so it is dropped before the child widgets
  // are destroyed.
  orv::colors::DropLeaveCallbacks(*this);
  miMoneyBusy = 0;
}

void frmMoneyChk::showEvent(QShowEvent *event) {
  QDialog::showEvent(event);
  Form_Activate();
}

void frmMoneyChk::changeEvent(QEvent *event) {
  QDialog::changeEvent(event);
  // Each box that closes over the form activates it again, so Form_Activate has to bear being run
  // many times.
  if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible() && !unloaded_)
    Form_Activate();
}

void frmMoneyChk::Form_Activate() {
  // The hint follows the date form of the network. For a network not named here the text set in
  // the constructor stays.
  if (giSetVan == 10 || giSetVan == 1 || giSetVan == 9 || giSetVan == 4)
    CmitDateLbl->setText(QStringLiteral("YYMMDD(년월일)"));
  else if (giSetVan == 5)
    CmitDateLbl->setText(QStringLiteral("YYYYMMDD(년월일)"));
  // The amount handed in, once: an activation after a box closed keeps what the cashier
  // typed, so F1 after a receipt with no answer asks about that receipt first.
  if (!amountShown_) txtiGum->setText(gcMoneyChkGum.ToPlainText());
  amountShown_ = true;
  ShowFixed();
}

// The receipt number, date and amount come from the opener, but the customer's number and the
// business tick are taken from the boxes as they stand now. An opener that wants other values
// there must set them before this call.
void frmMoneyChk::FixReceipt(const QString &no, const QString &date, Currency amount) {
  fixed_ = FixedReceipt{no.trimmed(), date.trimmed(), NzStr2(txtiCard->text()), amount,
                        int16_t(chkSaup->isChecked() ? 1 : 0)};
  ShowFixed();
}

void frmMoneyChk::ShowFixed() {
  if (!fixed_) return;
  // The reason buttons and the commit button are left enabled, so the cashier can still choose the
  // cancellation reason and send. This runs on fixing, on each activation and again just before
  // sending, and puts the fixed values back each time.
  for (QWidget *w : {static_cast<QWidget *>(txtiCard), static_cast<QWidget *>(txtiGum),
                     static_cast<QWidget *>(txtiNo), static_cast<QWidget *>(txtiDate),
                     static_cast<QWidget *>(chkSaup), static_cast<QWidget *>(cmdSaup),
                     static_cast<QWidget *>(cmdSignInput)})
    w->setEnabled(false);
  txtiCard->setText(fixed_->idNo);
  txtiGum->setText(fixed_->gum.ToPlainText());
  txtiNo->setText(fixed_->no);
  txtiDate->setText(fixed_->date);
  chkSaup->setChecked(fixed_->saup == 1);
  // No box takes the keys: the form does, or they would reach the window beneath.
  if (!focusWidget() || !focusWidget()->isEnabled()) setFocus(Qt::OtherFocusReason);
}

void frmMoneyChk::CardChanged() {
  const QString t = txtiCard->text();
  if (t.isEmpty()) return;
  QString out;
  // Everything from the first point on is cut off, and before it only digits, '+', '-' and '=' are
  // kept: "010-12a34.5" becomes "010-1234".
  for (QChar ch : t) {
    if (ch == QLatin1Char('.')) break;
    if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('+') ||
        ch == QLatin1Char('-') || ch == QLatin1Char('='))
      out += ch;
  }
  if (out != t) {
    // Without the blocker, writing the filtered text back would call this handler again from
    // within itself.
    QSignalBlocker block(txtiCard);
    txtiCard->setText(out);
    txtiCard->end(false);
  }
  gsDspMoneyChkiCard = out;
}

void frmMoneyChk::GumChanged() {
  const QString t = txtiGum->text();
  if (t.isEmpty()) return;
  QString kept;
  // The separators are stripped and set anew on each change, so a digit typed into "1,234" to give
  // "1,2345" is read as 12345 before it is formatted again.
  for (QChar ch : t)
    if ((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || ch == QLatin1Char('-')) kept += ch;
  const Currency value = NzCur(kept);
  QString shown = FmtAmt(value, 1);
  // A lone minus has no amount yet and formats to nothing. It is put back, or the cashier could
  // not begin a negative amount.
  if (shown.isEmpty() && kept.startsWith('-')) shown = QStringLiteral("-");
  if (shown != t) {
    QSignalBlocker block(txtiGum);
    txtiGum->setText(shown);
  }
  txtiGum->end(false);
  gcDspMoneyChkiGum = ValCur(txtiGum->text());
}

void frmMoneyChk::PaintReasons() {
  for (QRadioButton *o : {MnyCancel0Opt, MnyCancel1Opt, MnyCancel2Opt})
    orv::colors::SetFore(o, o->isChecked() ? kReasonOn : orv::colors::kBlack);
}

int16_t frmMoneyChk::CancelReason() const {
  // The codes are 1, 2 and 3 in the order of the buttons, and 0 when none is chosen. The
  // constructor ticks the first.
  if (MnyCancel0Opt->isChecked()) return 1;
  if (MnyCancel1Opt->isChecked()) return 2;
  if (MnyCancel2Opt->isChecked()) return 3;
  return 0;
}

// ------------------------------------------------------------------ keys

void frmMoneyChk::FormKeyDown(int &key, int shift) {
  (void)shift;
  if (!keyPreview_) {
    key = 0;
    return;
  }
  switch (key) {
    case keys::vbKeyF1:
      key = 0;
      cmdCommit_Click();
      return;
    // Function keys are written as offsets from F1: +1 is F2, +2 is F3, +6 is F7 and +7 is F8.
    // Setting key to 0 marks the key as used, so that it goes no further.
    case keys::vbKeyF1 + 1:
      key = 0;
      if (!fixed_) chkSaup->setChecked(true);
      return;
    case keys::vbKeyF1 + 2:
      key = 0;
      if (fixed_) return;
      if (giSetVan == 10 && cmdSignInput->isEnabled()) {
        // Saved first, because the number keyed on the pad will replace what is in the box.
        SaveCstReceiptNo();
        cmdSignInput_Click();
      } else if (giSetVan == 9) {
        // On network 9 the key only shows or hides the button. The state matters all the same:
        // ApproveCashReceipt passes it to the branch as signInputShown.
        cmdSignInput->setVisible(cmdSignInput->isHidden());
      }
      return;
    case keys::vbKeyF1 + 6:
      key = 0;
      if (!fixed_) chkSaup->setChecked(false);
      return;
    case keys::vbKeyF1 + 7:
      key = 0;
      // F8 goes round the three reasons and from the last back to the first.
      if (MnyCancel0Opt->isChecked()) MnyCancel1Opt->setChecked(true);
      else if (MnyCancel1Opt->isChecked()) MnyCancel2Opt->setChecked(true);
      else MnyCancel0Opt->setChecked(true);
      return;
    case keys::vbKeyEscape:
      key = 0;
      cmdExit_Click();
      return;
    default:
      BoxKeyDown(key);
  }
}

void frmMoneyChk::BoxKeyDown(int &key) {
  QWidget *f = focusWidget();
  // Enter, Down and Tab all mean forward, and Up means back. The boxes are walked in the order
  // card, amount, number, date.
  const bool next = key == keys::vbKeyReturn || key == keys::vbKeyDown || key == keys::vbKeyTab;
  const bool up = key == keys::vbKeyUp;
  auto focus = [&](QLineEdit *to) {
    key = 0;
    to->setFocus(Qt::OtherFocusReason);
  };
  // Every box fixed, none takes the focus: Enter sends as it did from the last box.
  if (fixed_ && key == keys::vbKeyReturn && !qobject_cast<QLineEdit *>(f)) {
    key = 0;
    CommitCashReceipt();
    return;
  }
  if (f == txtiCard) {
    if (next) return focus(txtiGum);
    if (key == keys::vbKeyF1 + 3) {
      key = 0;
      txtiCard->clear();
    }
    return;
  }
  if (f == txtiGum) {
    if (next) {
      key = 0;
      const Currency amount = NzCur(DelChar(txtiGum->text(), ","));
      // The sign decides the way: a negative amount needs the number and date and goes on to them,
      // a positive one is sent at once, and zero stays in the box. SaveCstReceiptNo is not called
      // here, because leaving the card box has already done it.
      if (amount < Currency()) txtiNo->setFocus(Qt::OtherFocusReason);
      else if (amount > Currency()) CommitCashReceipt();
      return;
    }
    if (up) return focus(txtiCard);
    // F10 types the minus when giSetKey is 1. It goes in at the cursor, and GumChanged then
    // formats the amount.
    if (key == keys::vbKeyF1 + 9 && giSetKey == 1) {
      key = 0;
      txtiGum->insert(QStringLiteral("-"));
    }
    return;
  }
  if (f == txtiNo) {
    if (next) return focus(txtiDate);
    if (up) return focus(txtiGum);
    return;
  }
  if (f == txtiDate) {
    if (next) {
      key = 0;
      CommitCashReceipt();
      return;
    }
    if (up) return focus(txtiNo);
  }
}

void frmMoneyChk::cmdSignInput_Click() {
  // The button can be clicked under other settings too, so network and pad are checked here as
  // well as in FormKeyDown.
  if (giSetSignPad != 1 || giSetVan != 10) return;
  int16_t port = giSetSignPortNo;
  pad->SelectPort(port);
  pad->SetSpeed(57600);
  try {
    // The number does not come back from this call but later through the pad's Keyed signal, or
    // Failed if something goes wrong. The catch covers what the call itself throws.
    pad->RequestNumber();
  } catch (const orv::serial::SerialError &e) {
    orv::ReportError(e, QStringLiteral("싸인패드오류"),
                     QStringLiteral("싸인패드에 문제가 발생했습니다 !\n") + e.Description);
  }
}

// ------------------------------------------------------------------ closing

void frmMoneyChk::cmdExit_Click() {
  // A request under way finishes first: its reply must reach the form.
  if (miMoneyBusy != 0) return;
  // Saving the number can bring up an error report. An Esc or a close request that arrives
  // meanwhile must not start a second exit.
  if (giMoneyChkExit != 0) return;
  giMoneyChkExit = 1;
  SaveCstReceiptNo();
  keyPreview_ = false;
  // The base class is called by name: this form's own reject would lead back into cmdExit_Click.
  // QDialog::reject then ends in done.
  QDialog::reject();
}

// Whatever rejects the dialog has to pass the same checks as Esc, above all the one for a request
// under way.
void frmMoneyChk::reject() { cmdExit_Click(); }

void frmMoneyChk::closeEvent(QCloseEvent *event) {
  if (unloaded_) return QDialog::closeEvent(event);
  // The close is refused here and left to cmdExit_Click, which closes the form itself if it may.
  // While a request runs, the window therefore stays.
  event->ignore();
  cmdExit_Click();
}

void frmMoneyChk::done(int r) {
  // Works once. ApproveCashReceipt calls it directly after an approval, since cmdExit_Click would
  // refuse while miMoneyBusy is set.
  if (unloaded_) return;
  unloaded_ = true;
  store::SaveSetting(QStringLiteral("giCstMoneySave1"), CstSave1Chk->isChecked() ? "1" : "0");
  store::SaveSetting(QStringLiteral("giCstMoneySave2"), CstSave2Chk->isChecked() ? "1" : "0");
  if (giSetDisp == 5) giDspMoneyChk = 0;
  QDialog::done(r);
}

// ------------------------------------------------------------------ the customer's number

void frmMoneyChk::SaveCstReceiptNo() {
  const QString text = SqlStrCut(txtiCard->text(), 20);
  // Only what the cashier changed is kept: opening and closing never overwrites a number.
  if (text == loadedCard_) return;
  // Without a current customer there is no record to keep the number in.
  if (gtCstCode.CcdKey.IsZero()) return;
  try {
    // Mode 0 writes only when the till is on line, and mode 2 has its own update. In the remaining
    // cases nothing is written, and loadedCard_ stays as it was.
    if (giCstTsMode == 0 && giOnLine == 1) UpdateCstBank(gtCstCode.CcdKey, text);
    else if (giCstTsMode == 2) UpdateCstBankTs(gtCstCode.CcdKey, text);
    else return;
  } catch (const orv::db::DbError &e) {
    orv::ReportError(e, QStringLiteral("현금영수증"));
    return;
  }
  // Changed only after the database took the number. After a failure the text still differs from
  // loadedCard_, so the next leave or commit tries again.
  gtCstCode.CcdBank = text;
  loadedCard_ = text;
}

// ------------------------------------------------------------------ the commit

void frmMoneyChk::cmdCommit_Click() {
  // F1 can be pressed with the cursor still in the card box, where the leave callback has not run
  // yet.
  SaveCstReceiptNo();
  CommitCashReceipt();
}

void frmMoneyChk::CommitCashReceipt() {
  // The boxes shown during the commit let further keys and clicks in, and a second F1 then would
  // send a second request.
  if (miMoneyBusy != 0) return;
  {
    const BusyFlag busy(miMoneyBusy);
    ApproveCashReceipt();
  }
  // The exit waits until the flag above is released, because cmdExit_Click returns while
  // miMoneyBusy is set. The exchange also clears the wish, so that it serves once.
  if (std::exchange(leaveAfterBox_, false)) cmdExit_Click();
}

// The order matters: the input is gathered and checked, doubts are asked about, the request is
// written down, and only then is it sent. Each early return before Begin leaves nothing sent and
// nothing recorded. The wait cursor is dropped before each box this method shows and set again if
// the work goes on.
void frmMoneyChk::ApproveCashReceipt() {
  std::optional<orv::WaitCursor> busy(std::in_place);
  std::optional<Failure> failure;
  CashReceiptResult result;
  bool cancelledBefore = false;  // booked from the network's "already cancelled"
  bool explained = false;        // a record of this till or a doubt accounts for that answer
  QString whose;                 // whose cancellation that was, where another till's
  bool unexplained = false;      // that answer with nothing behind it: not this return's
  // Declared outside the try, so its destructor runs when the whole method ends, after
  // RecordApproval has handed the receipt over. Until then the request stays on the record.
  ReceiptRequest request;
  // Whatever the boxes were made to hold, a fixed receipt's request is built from it alone.
  ShowFixed();
  try {
    msMoneyIdNo = fixed_ ? fixed_->idNo : NzStr2(txtiCard->text());
    mcMoneyGum = fixed_ ? fixed_->gum : NzCur(DelChar(txtiGum->text(), ","));
    // The amount as asked, which RecordApproval books. The gum and VAT are read back from the
    // input after the branch has run, but this one is not touched again.
    mcMoneyHab = mcMoneyGum;
    mcMoneyVat = {};
    // Setting 1 calls CalcVat with mode 0 and setting 2 with mode 1; with other values the VAT
    // stays zero.
    if (giPosCardTaxSelt == 1) mcMoneyVat = CalcVat(mcMoneyGum, 0);
    else if (giPosCardTaxSelt == 2) mcMoneyVat = CalcVat(mcMoneyGum, 1);
    CashReceiptInput in;
    in.idNo = msMoneyIdNo;
    in.hab = mcMoneyHab;
    in.gum = mcMoneyGum;
    in.vat = mcMoneyVat;
    in.saup = fixed_ ? fixed_->saup : int16_t(chkSaup->isChecked() ? 1 : 0);
    in.cancelReason = CancelReason();
    in.cancelNo = fixed_ ? fixed_->no : txtiNo->text();
    in.cancelDate = fixed_ ? fixed_->date : txtiDate->text();
    in.signInputShown = !cmdSignInput->isHidden();
    in.owner = this;
    in.smt = smt;
    // Only a fixed cancellation may be booked from the answer "already cancelled". For a typed
    // number that answer books nothing.
    in.booksAlreadyCancelled = fixed_ && CashKindOf(in.gum) == CashKind::Cancel;
    // Asked before this request is written down: its own record would explain anything.
    if (in.booksAlreadyCancelled) {
      // The reply has three meanings: no value when nothing accounts for an earlier cancellation,
      // an empty text when it needs no name, and a text that names another till's. An opener that
      // set no callback counts as the second case.
      const std::optional<QString> by =
          explainsAlreadyCancelled ? explainsAlreadyCancelled() : std::optional<QString>(QString());
      explained = by.has_value();
      whose = by.value_or(QString());
    }
    for (QWidget *w : {Kis, KisPosAgent1, AxSmtSndRcvVCAT1}) w->hide();
    // A cancellation names the receipt it cancels: without its number and date the network
    // would cancel whichever receipt it takes the request for.
    if (CashKindOf(in.gum) == CashKind::Cancel) {
      QStringList missing;
      if (in.cancelNo.trimmed().isEmpty()) missing << QStringLiteral("승인번호");
      if (in.cancelDate.trimmed().isEmpty()) missing << QStringLiteral("승인일자");
      // With both missing the words are joined into one message, and the cursor goes to the number
      // first, then on the next try to the date.
      if (!missing.isEmpty()) {
        busy.reset();
        dlg::MsgBox(QStringLiteral("취소할 현금영수증의 ") + missing.join(QStringLiteral("와 ")) +
                        QStringLiteral("가 없어 보내지 않았습니다.\r\n영수증에 적힌 ") +
                        missing.join(QStringLiteral("와 ")) + QStringLiteral("를 입력한 다음 다시 보내세요."),
                    dlg::kExclamation, kReceiptCheckTitle);
        (in.cancelNo.trimmed().isEmpty() ? txtiNo : txtiDate)->setFocus(Qt::OtherFocusReason);
        return;
      }
    }
    // A fixed receipt skips this rule, since its number comes from the opener and not from typing.
    if (!fixed_ && CashKindOf(in.gum) == CashKind::Cancel) {
      busy.reset();
      if (!TypedReceiptMayGo(in)) {
        txtiNo->setFocus(Qt::OtherFocusReason);
        return;
      }
      busy.emplace();
    }
    if (CashKindOf(in.gum) != CashKind::TooSmall) {
      // Searched before Begin writes this request down, or the request could find its own record.
      // For a typed cancellation the number compared is the one the rule above returned.
      if (const orv::chit::CardMoneyRec *doubt = RequestInDoubt(in.gum, in.cancelNo)) {
        busy.reset();
        // Its answer was never heard: the terminal or the network tells whether it went through.
        if (!dlg::AskYesNoDefaultNo(
                QStringLiteral("응답이 없어 결과를 알 수 없는 현금영수증 요청이 있습니다.\r\n") +
                    orv::chit::CardMoneyText(*doubt) +
                    QStringLiteral("\r\n\r\n단말기나 밴사에서 발행 여부를 먼저 확인하세요. 발행되었으면 "
                                   "다시 보내지 마세요.\r\n그래도 다시 보내시겠습니까?"),
                kReceiptCheckTitle, dlg::kQuestion))
          return;
        busy.emplace();
      }
      // The opener's last say before the request is recorded. False ends the commit here, with
      // nothing written down or sent.
      if (CashKindOf(in.gum) == CashKind::Cancel && beforeCancel) {
        busy.reset();
        if (!beforeCancel()) return;
        busy.emplace();
      }
      // No record, no request: if the till stopped while an unrecorded request was out, nothing
      // would remain to name it.
      if (!request.Begin(in, returnedChit)) {
        busy.reset();
        dlg::MsgBox(QStringLiteral("현금영수증 요청을 기록하지 못해 보내지 않았습니다.\r\n기록할 폴더 : ") +
                        orv::chit::CardMoneyFolder(),
                    dlg::kCritical, kReceiptCheckTitle);
        return;
      }
    }
    // A hook, where one is set, takes the place of the network's branch. With neither, the result
    // stays as it was constructed.
    if (const auto &hook = orv::van::CashReceiptBranchHook()) {
      result = hook(in);
    } else if (CashReceiptBranch branch = CashReceiptBranchOf(giSetVan)) {
      result = branch(in);
    }
    mcMoneyGum = in.gum;
    mcMoneyVat = in.vat;
    if (result.unanswered) request.Unanswered();
    // The network refused because the receipt is already cancelled. With an explanation, code is
    // set to 0 so that the steps below treat it as a success, under the number and date of the
    // cancelled receipt.
    if (result.alreadyCancelled && in.booksAlreadyCancelled && explained) {
      // A request whose answer never came (this till's or another's) cancelled the receipt:
      // that is its cancellation, booked under the receipt it cancelled, and none goes again.
      result.code = 0;
      result.cmitNo = fixed_->no.trimmed();
      result.cmitDate = fixed_->date.trimmed();
      cancelledBefore = true;
    } else if (result.alreadyCancelled && in.booksAlreadyCancelled) {
      unexplained = true;
    }
  } catch (const orv::db::DbError &e) {
    failure = Failure{e.Number, e.Description, std::current_exception()};
  } catch (const orv::van::VanError &e) {
    failure = Failure{e.Number, e.Description, std::current_exception()};
  } catch (const std::exception &e) {
    // The two types above bring their own number; anything else is shown with 0 and its what()
    // text.
    failure = Failure{0, QString::fromLocal8Bit(e.what()), std::current_exception()};
  }
  if (failure) {
    busy.reset();
    orv::ReportError(failure->error, QStringLiteral("승인실패"),
                     QStringLiteral("오류번호:") + QString::number(failure->number) + "\n" +
                         QStringLiteral("오류내용:") + failure->description);
    return;
  }
  if (unexplained) {
    busy.reset();
    // Logged before the box, so that the entry does not wait for the cashier to close it.
    TryWriteLog(9, QStringLiteral("이미 취소된 현금영수증, 이 반품의 취소 아님: 승인번호 ") +
                                  fixed_->no.trimmed() + QStringLiteral(" ") + fixed_->date.trimmed());
    dlg::MsgBox(QStringLiteral("밴사가 이 현금영수증은 이미 취소된 거래라고 답했습니다.\r\n승인번호 : ") + fixed_->no.trimmed() +
                    QStringLiteral("  승인일자 : ") + fixed_->date.trimmed() +
                    QStringLiteral("\r\n이 포스에도 메인 데이타베이스에도 그 취소의 기록이 없습니다: 이 판매를 다른 포스에서 "
                                   "반품하고 아직 메인 데이타베이스로 보내지 않았을 수 있습니다 (오프라인 반품).\r\n"
                                   "이 취소로 기록하지 않았고 반품도 저장하지 않습니다. 돈을 내주지 말고, 다른 포스의 "
                                   "반품을 확인하세요."),
                dlg::kExclamation, kReceiptCheckTitle);
    // Nothing is left to send from this form: it closes with the box, as Esc would.
    leaveAfterBox_ = true;
    return;
  }
  // Kept for the printed receipt and the record only on success; a failed try empties what an
  // earlier one left.
  msMoneyTermNo = result.code == 0 ? result.termNo : QString();
  msMoneyMemberNo = result.code == 0 ? result.memberNo : QString();
  if (result.code != 0) return;
  notKept_ = result.notKept;
  // Set before RecordApproval, which copies the approval number on to gsCashRcptCmitNo.
  gtPanMoney.PmoCmitDate = result.cmitDate;
  gtPanMoney.PmoCmitNo = result.cmitNo;
  if (cancelledBefore) {
    busy.reset();
    // Another till's cancellation is named, as the card's box names it.
    dlg::MsgBox(QStringLiteral("밴사가 이 현금영수증은 이미 취소된 거래라고 답했습니다: ") +
                    (whose.isEmpty() ? QStringLiteral("영수증은 그때 취소되었습니다.")
                                     : whose + QStringLiteral("(응답 없음)로 영수증은 그때 취소되었습니다.")) +
                    QStringLiteral("\r\n승인번호 : ") + result.cmitNo + QStringLiteral("  승인일자 : ") + result.cmitDate +
                    QStringLiteral("  금액 : ") + FmtAmt(mcMoneyHab, 0) +
                    (whose.isEmpty() ? QStringLiteral("\r\n다시 보내지 않고 이 취소로 기록합니다.")
                                     : QStringLiteral("\r\n다시 보내지 않고 이 반품을 그 취소로 기록합니다.")),
                dlg::kInformation, kReceiptCheckTitle);
    busy.emplace();
  }
  // The approval is recorded first and the form closed next. Only then is the cashier told what
  // could not be kept, so that this box does not hold up the opener's own record.
  RecordApproval();
  busy.reset();
  done(QDialog::Accepted);
  ReportNotKept();
}

void frmMoneyChk::RecordApproval() {
  // The network has issued the receipt: it is handed back whatever fails after this.
  gtPanChit.PctSss5 = 1;
  gtPanMoney.PmoHab = mcMoneyHab;
  gsCashRcptNo = msMoneyMemberNo;
  gsCashRcptCmitNo = gtPanMoney.PmoCmitNo;
  FillCashReceiptRecord(msMoneyMemberNo);
  giHelpRet = 1;
  // The record and giHelpRet are complete by now, so the opener can store the receipt from here.
  // It is told before the printing and logging, either of which may fail.
  if (onIssued) onIssued();
  try {
    // A failed print is noted in notKept_ and goes no further: the receipt is issued, and an error
    // passed on would keep the form from closing as accepted.
    PrintCashReceipt(chkSaup->isChecked() ? 1 : 0, msMoneyTermNo, msMoneyMemberNo);
  } catch (const orv::db::DbError &e) {
    notKept_.Add(QStringLiteral("영수증 출력"), QStringLiteral("영수증 출력 (") + e.Description + ")");
  } catch (const std::exception &e) {
    notKept_.Add(QStringLiteral("영수증 출력"),
                 QStringLiteral("영수증 출력 (") + QString::fromLocal8Bit(e.what()) + ")");
  }
  try {
    AddCashReceiptLog(1, 108, CashReceiptLogText(msMoneyMemberNo), QString(), QString());
  } catch (const orv::db::DbError &e) {
    notKept_.Add(QStringLiteral("이벤트 기록 저장"), QStringLiteral("이벤트 기록 (") + e.Description + ")");
  }
}

// The leading :: picks the free function; inside the class the bare name would find this method.
void frmMoneyChk::ReportNotKept() {
  ::ReportNotKept(notKept_, QStringLiteral("현금영수증 발행은"), gtPanMoney.PmoCmitNo, gtPanMoney.PmoHab);
}
