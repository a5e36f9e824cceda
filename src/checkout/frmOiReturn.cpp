#include "checkout/frmOiReturn.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <memory>
#include <QLineEdit>
#include <QScopeGuard>

#include "checkout/collect_save.h"
#include "checkout/kept_approval.h"
#include "checkout/kept_collect.h"
#include "checkout/kept_refund.h"
#include "checkout/lists_text.h"
#include "chit/name_readers.h"
#include "chit/records.h"
#include "chit/saver_state.h"
#include "core/application.h"
#include "core/card_ret.h"
#include "core/connections.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "chit/sale_state.h"
#include "platform/wait_cursor.h"
#include "van/card_state.h"
#include "van/frmCardOK.h"
#include "van/frmDisCard.h"
#include "van/frmCardChk.h"

namespace orv::checkout {

namespace {

// The card forms as the payment screen has them; with giCardCallMode 1 they serve this
// screen.
bool ShowCardForm(int fkey) {
  std::unique_ptr<QDialog> form;
  frmDisCard *cancelForm = nullptr;
  if (fkey == 2) {
    auto *f = new frmCardChk;
    f->txtiGum->setText(gtCardRet.Gum.ToPlainText());
    // A request never answered stays the partner's: settled as approved, it pays only this
    // partner's collection.
    f->StageRequest(chit::CardPlace::Collection, CollectOwner(gcTcdKey));
    // Written down before the card form's own boxes can hold the till.
    f->onApproved = [](const CardRetRec &approval) {
      KeepCollectMoney(approval, chit::WorkDateText(), CollectOwner(gcTcdKey));
    };
    f->beforeCharge = [](Currency amount) {
      return AskBeforeNewCharge(chit::CardPlace::Collection, amount);
    };
    form.reset(f);
  } else if (fkey == 4) {
    auto *f = cancelForm = new frmDisCard;
    // A request never answered stays the partner's refund in doubt of the approval typed.
    f->StageRequest(chit::CardPlace::Collection, CollectOwner(gcTcdKey), {}, true);
    // The refund too is written down the moment the network makes it.
    f->onCancelled = [](const CardRetRec &refund) {
      KeepCollectMoney(refund, chit::WorkDateText(), CollectOwner(gcTcdKey));
    };
    // Only card money of this partner's collection is cancelled here.
    f->beforeCancel = [](const CardRetRec &typed) { return CollectMayCancel(gcTcdKey, typed); };
    form.reset(f);
  } else {
    form.reset(new frmCardOK);
  }
  dialogs::ShowModal(*form);
  // A refund in doubt of the approval typed is settled by the answer the form's own request got.
  if (cancelForm)
    SettleRefundSentAgain(chit::CardPlace::Collection, CollectOwner(gcTcdKey), nullptr, cancelForm->LastSent());
  return giCardOk == 1;
}

// The partner may have been deleted on the main while the screen stood open: asked before a card
// key sends anything. A database that cannot tell sends nothing either.
bool PartnerStillThere() {
  try {
    if (TrsCodeHeld(gcTcdKey)) return true;
    dialogs::MsgBox(CollectPartnerGoneText() + QStringLiteral("\r\n카드사에 아무것도 보내지 않았습니다."),
                    dialogs::kExclamation, QStringLiteral("외매회수"));
  } catch (const db::DbError &) {
    ReportError(std::current_exception(), QStringLiteral("외매회수"),
                QStringLiteral("거래처를 메인 데이타베이스에서 읽지 못했습니다: 카드사에 아무것도 보내지 않았습니다.\r\n"
                               "메인 데이타베이스에 연결되면 다시 하세요."));
  }
  return false;
}

CollectCardForm &CardForm() {
  static CollectCardForm form = ShowCardForm;
  return form;
}

}  // namespace

CollectCardForm SetCollectCardForm(CollectCardForm form) {
  CollectCardForm old = std::move(CardForm());
  CardForm() = std::move(form);
  return old;
}

frmOiReturn::frmOiReturn(QWidget *parent) : QDialog(parent) {
  setObjectName("frmOiReturn");
  setWindowTitle(QStringLiteral("외매회수"));
  auto *grid = new QGridLayout(this);
  lblTsName = new QLabel(this);
  lblTsName->setObjectName("lblTsName");
  grid->addWidget(new QLabel(QStringLiteral("거 래 처"), this), 0, 0);
  grid->addWidget(lblTsName, 0, 1);
  struct Row {
    QLineEdit **box;
    const char *name;
    const char *caption;
    bool entry;
  } rows[] = {
      {&txtBefore, "txtBefore", "이전미수", false},   {&txtNow, "txtNow", "금일미수", false},
      {&txtZerdo, "txtZerdo", "판매금액", false},     {&txtIpGum, "txtIpGum", "입금금액", false},
      {&txtOisang, "txtOisang", "외상금액", false},   {&txtOiIpgum, "txtOiIpgum", "외회(현금)", true},
      {&txtOiIpCard, "txtOiIpCard", "외회(카드)", true}, {&txtOiHab, "txtOiHab", "외매누계", false},
      {&txtResent, "txtResent", "현재미수", false},
  };
  int r = 1;
  for (const Row &row : rows) {
    auto *box = new QLineEdit(QStringLiteral("0"), this);
    box->setObjectName(row.name);
    box->setAlignment(Qt::AlignRight);
    *row.box = box;
    grid->addWidget(new QLabel(QString::fromUtf8(row.caption), this), r, 0);
    grid->addWidget(box, r++, 1);
    if (!row.entry) {
      box->setProperty("Tag", "1");
      box->setEnabled(false);
    }
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, [this, box, e = row.entry] { BoxChanged(box, e); });
  }
  txtOiIpCard->setEnabled(false);
  setTabOrder(txtOiIpgum, txtOiIpCard);
}

bool frmOiReturn::Form_Load() {
  if (!IsCollectPartner(gcTcdKey, gcTcdNo)) {
    dialogs::MsgBox(CollectWithoutPartnerText(), dialogs::kInformation, QStringLiteral("외매회수"));
    return false;
  }
  orv::WaitCursor busy;
  gsCashRcptNo.clear();
  gsCashRcptCmitNo.clear();
  msWrkDate = QString::number(giWrkYear).rightJustified(4, '0') +
              QString::number(giWrkMonth).rightJustified(2, '0') +
              QString::number(giWrkDay).rightJustified(2, '0');
  msYyMm = FmtYyMm(giWrkYear, giWrkMonth);
  lblTsName->setText(gsTcdName);
  try {
    LoadTrsBalance();
  } catch (const db::DbError &) {
    ReportError(std::current_exception());
    return false;
  }
  miCardRet = 0;
  owner_ = CollectOwner(gcTcdKey);
  // The card forms read gtCardRet: what the sale screen holds is none of this collection's.
  saleCard_ = gtCardRet;
  saleCardOk_ = giCardOk;
  saleCallMode_ = giCardCallMode;
  ClearCardRet();
  giCardOk = 0;
  giCardCallMode = 1;
  // The partner's card money taken before stands in the card box: whichever save books it.
  if (const auto at = CollectMoney(owner_)) txtOiIpCard->setText(at->card.Gum.ToPlainText());
  txtOiIpgum->setFocus();
  return true;
}

void frmOiReturn::LoadTrsBalance() {
  // Names a table only after the month suffix proved to be four digits.
  if (msYyMm.size() != 4 || !msYyMm.toInt()) throw db::DbError(0, "yymm " + msYyMm);
  const QString key = QString::number(gcTcdKey.RoundToInt());
  Currency b, t, c;
  {
    db::Statement st = goDbMain.Prepare(
        " Select B.TcdKey, B.TcdName, Sum(A.TmsMiMiji) As TmsMiMiji, Sum(A.TmsMcMisu) As "
        "TmsMcMisu, Sum(A.TmsMcSugum) As TmsMcSugum From TrsCode B Left Join TrsMast" +
        msYyMm + " A On A.TmsTrsKey = B.TcdKey And substr(A.TmsDate,1,6) = ? Where B.TcdKey = " +
        key + " Group By B.TcdKey, B.TcdName");
    st.Bind(0, msWrkDate.left(6));
    db::Recordset rs = st.Query();
    if (!rs.Eof())
      b = Currency::Sub(NzCur(rs.Field("TmsMcMisu")), NzCur(rs.Field("TmsMiMiji")))
              .value_or(Currency());
  }
  const QString from = " From PanChit" + msYyMm + " Where PctTrsKey=" + key + " And PctJunsong=1 ";
  db::Statement st = goDbMain.Prepare(
      " Select 0 As ORD, PctTrsKey, Sum(PctOiSang) As PctOiSang, Sum(PctRGum) As PctRGum " +
      from + " Group By PctTrsKey Union All Select 1 As ORD, PctTrsKey, Sum(PctOiSang) As "
      "PctOiSang, Sum(PctRGum) As PctRGum " + from + " And PctDate=? Group By PctTrsKey "
      "Union All Select 2 As ORD, PctTrsKey, Sum(PctOiSang) As PctOiSang, Sum(PctRGum) As "
      "PctRGum " + from + " And PctSss2=9 Group By PctTrsKey");
  st.Bind(0, msWrkDate);
  for (db::Recordset rs = st.Query(); !rs.Eof(); rs.MoveNext()) {
    const int64_t ord = NzCur(rs.Field("ORD")).RoundToInt();
    if (ord == 0) b = Currency::Add(b, NzCur(rs.Field("PctOiSang"))).value_or(b);
    if (ord == 1) t = NzCur(rs.Field("PctOiSang"));
    if (ord == 2) c = NzCur(rs.Field("PctRGum"));
  }
  const BalanceTexts texts = BalanceToTexts(b, t, c);
  txtOiHab->setText(texts.oiHab);
  txtBefore->setText(texts.before);
  txtNow->setText(texts.now);
  txtResent->setText(texts.resent);
}

void frmOiReturn::BoxChanged(QLineEdit *box, bool entry) {
  const QString text = box->text();
  // The card box of card money at hand holds what the card network did: typed over, the chit
  // would book another amount under its number.
  if (box == txtOiIpCard && !owner_.isEmpty())
    if (const auto at = CollectMoney(owner_)) {
      const QString paid = AmountBoxText(at->card.Gum.ToPlainText());
      if (text != paid) {
        box->setText(paid);
        box->setCursorPosition(int(paid.size()));
      }
      return;
    }
  if (entry && text.size() >= kAmountBoxRefused) {
    dialogs::MsgBox(QStringLiteral("입력된 숫자가 범위를 넘었습니다."), dialogs::kInformation,
                    QStringLiteral("입력오류"));
    box->clear();
    box->setFocus();
    return;
  }
  const QString formatted = AmountBoxText(text);
  if (formatted == text) return;
  box->setText(formatted);
  box->setCursorPosition(int(formatted.size()));
}

bool frmOiReturn::eventFilter(QObject *watched, QEvent *event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == txtOiIpgum || (watched == txtOiIpCard && miCardRet != 1))
      QMetaObject::invokeMethod(static_cast<QLineEdit *>(watched), &QLineEdit::selectAll,
                                Qt::QueuedConnection);
  } else if (event->type() == QEvent::KeyPress) {
    auto *ke = static_cast<QKeyEvent *>(event);
    const int key = keys::ToVirtualKey(ke);
    const int shift = keys::ToShift(ke->modifiers());
    if (Form_KeyDown(key, shift)) return true;  // key preview
    if (watched == txtOiIpgum || watched == txtOiIpCard)
      if (EntryKeyDown(static_cast<QLineEdit *>(watched), key, shift)) return true;
  }
  return QDialog::eventFilter(watched, event);
}

void frmOiReturn::done(int r) {
  if (closing_) return;
  closing_ = true;
  if (!saved_) {
    LeaveCollectMoney(owner_);
    gtCardRet = saleCard_;
    giCardOk = saleCardOk_;
  }
  giCardCallMode = saleCallMode_;
  QDialog::done(r);
}

void frmOiReturn::keyPressEvent(QKeyEvent *event) {
  if (Form_KeyDown(keys::ToVirtualKey(event), keys::ToShift(event->modifiers()))) return;
  QDialog::keyPressEvent(event);
}

bool frmOiReturn::Form_KeyDown(int key, int) {
  switch (key) {
    case keys::vbKeyEscape:
      reject();
      return true;
    case keys::vbKeyF1:
      CashEntry();
      return true;
    case keys::vbKeyF1 + 1:
    case keys::vbKeyF1 + 2:
    case keys::vbKeyF1 + 3:
      CardHandOff(key - keys::vbKeyF1 + 1);
      return true;
    default:
      return false;
  }
}

bool frmOiReturn::EntryKeyDown(QLineEdit *box, int key, int shift) {
  if (key == keys::vbKeyReturn) {
    if (!AmountInBox(box->text()).IsZero()) Save(box == txtOiIpgum);
    return true;
  }
  if (key == keys::vbKeyF1 + 9 && (shift & keys::vbShiftMask) == 0 && giSetKey == 1) {
    box->insert(QStringLiteral("-"));
    return true;
  }
  return false;
}

void frmOiReturn::CashEntry() {
  txtOiIpgum->setEnabled(true);
  txtOiIpCard->setEnabled(false);
  txtOiIpgum->setFocus();
}

bool frmOiReturn::BusinessNumberMatches() {
  db::Recordset rs = goDbMain.OpenRecordset(" Select * From ComCode");
  const QStringList fields = gsGMDown.split(QChar(28));
  if (rs.Eof() || fields.size() < 2) return true;
  return fields[1] == NzStr(rs.Field("ComSaupNo")).trimmed();
}

void frmOiReturn::CardHandOff(int fkey) {
  // Checked before any kept money is offered or a card form opens: nothing goes to the network.
  if (!IsCollectPartner(gcTcdKey, gcTcdNo)) {
    dialogs::MsgBox(CollectWithoutPartnerText() + QStringLiteral("\r\n카드사에 아무것도 보내지 않았습니다."),
                    dialogs::kExclamation, QStringLiteral("외매회수"));
    return;
  }
  txtOiIpgum->setEnabled(false);
  txtOiIpCard->setEnabled(true);
  // Money the card network gave this partner's collection before is booked as it is: the
  // card is never charged or refunded twice. An approval is cancelled as itself (F4), never
  // booked as a collection of minus its amount.
  if (fkey == 4 && OfferCollectCancel(owner_)) {
    if (CollectMoney(owner_)) {
      txtOiIpCard->setFocus();
    } else {
      txtOiIpCard->clear();
      CashEntry();
    }
    return;
  }
  // Card money taken for the partner is still cancelled above; nothing new goes for a partner gone.
  if (!PartnerStillThere()) {
    CashEntry();
    return;
  }
  std::optional<KeptApprovalRec> kept = CollectMoney(owner_);
  if (!kept)
    kept = OfferCarriedCollectMoney(owner_, fkey == 4 ? chit::CardMoneyKind::Refund
                                                      : chit::CardMoneyKind::Approval);
  if (kept) {
    BookKeptMoney(kept->card);
    return;
  }
  if (giSetVan == 3) {
    txtOiIpCard->setFocus();
    return;
  }
  if (!gsSetVanHost.trimmed().isEmpty() &&
      GetIPFromHost(gsSetVanHost.trimmed()) == QLatin1String("No DNS Entry") &&
      dialogs::MsgBox(QStringLiteral("인터넷이 연결되지 않은것 같습니다..강제승인을 하시겠습니까??"),
                      dialogs::kYesNo, QStringLiteral("인터넷연결실패!!")) != dialogs::Answer::Yes)
    return;
  const Currency amount = AmountInBox(txtOiIpCard->text());
  const Currency magnitude = money::Abs(amount);
  gtCardRet.Gum = fkey == 3 ? amount : magnitude;
  if (giSetVan == 2) {
    bool same = false;
    try {
      same = BusinessNumberMatches();
    } catch (const db::DbError &) {
      ReportError(std::current_exception());
      reject();
      return;
    }
    if (!same) {
      dialogs::MsgBox(QStringLiteral("카드설정파일에 문제가있습니다."), dialogs::kCritical,
                      QStringLiteral("사업자번호불일치"));
      reject();
      return;
    }
  }
  if (fkey != 3) miSignFlag = 0;
  // An approval counts only when the form says so: an earlier approval left in gtCardRet
  // (kept for the retry of a failed save) must not be booked again.
  const bool approved = CardForm() ? CardForm()(fkey) : false;
  if (fkey != 3) miSignFlag = gtPanList.PclSss2;
  if (!approved) {
    CashEntry();
    return;
  }
  const Currency got = gtCardRet.Gum;
  const Currency abs = money::Abs(got);
  const Currency put = fkey == 3 ? got : fkey == 4 ? Currency::FromRaw(-abs.raw()) : abs;
  // Kept on disk, as the chit books it, before the save (the approval form's hook wrote an
  // approval already).
  CardRetRec money = gtCardRet;
  money.Gum = put;
  KeepCollectMoney(money, msWrkDate, owner_);
  txtOiIpgum->setEnabled(false);
  txtOiIpCard->setEnabled(true);
  txtOiIpCard->setFocus();
  miCardRet = 1;
  txtOiIpCard->setText(put.ToPlainText());
  if (!AmountInBox(txtOiIpCard->text()).IsZero()) Save(false);
  miCardRet = 0;
}

void frmOiReturn::BookKeptMoney(const CardRetRec &money) {
  TakeAsCardResult(money, true);
  txtOiIpgum->setEnabled(false);
  txtOiIpCard->setEnabled(true);
  txtOiIpCard->setFocus();
  miCardRet = 1;
  txtOiIpCard->setText(money.Gum.ToPlainText());
  Save(false);
  miCardRet = 0;
}

void frmOiReturn::Save(bool fromCashBox) {
  CollectEntry e;
  e.cash = AmountInBox(txtOiIpgum->text());
  e.card = AmountInBox(txtOiIpCard->text());
  e.signFlag = miSignFlag;
  e.partnerName = lblTsName->text();
  e.fromCashBox = fromCashBox;
  if (const auto at = CollectMoney(owner_)) {
    if (e.card != at->card.Gum) {
      dialogs::MsgBox(QStringLiteral("이 외매회수의 카드 금액은 카드사가 처리한 금액으로만 기록합니다 (승인번호 ") +
                          at->card.CmitNo.trimmed() + QStringLiteral(", ") + FmtAmt(at->card.Gum, 0) +
                          QStringLiteral("원).") +
                          (at->kind == chit::CardMoneyKind::Approval
                               ? QStringLiteral(" 승인을 취소하려면 F4를 누르세요.")
                               : QString()),
                      dialogs::kInformation, QStringLiteral("입력오류"));
      txtOiIpCard->setText(at->card.Gum.ToPlainText());
      return;
    }
    TakeAsCardResult(at->card, true);
    e.keptId = at->id;
  }
  CollectResult result = CollectResult::Failed;
  {
    // Not saved (a failed result, or an error that passes on to the handler), the collection
    // may be made again by cash or by card: both boxes take it, whichever was shut before.
    const auto bothOpen = qScopeGuard([this, &result] {
      if (result == CollectResult::Saved) return;
      txtOiIpgum->setEnabled(true);
      txtOiIpCard->setEnabled(true);
    });
    // Back on every way out, before the boxes above.
    ControlsOff off(this);
    orv::WaitCursor busy;
    result = SaveCollectChit(e);
  }
  if (result == CollectResult::Saved) {
    saved_ = true;
    accept();
  }
}

bool ShowfrmOiReturn(QWidget *parent) {
  frmOiReturn form(parent);
  if (!form.Form_Load()) return false;
  dialogs::ShowModal(form);
  return form.Saved();
}

}  // namespace orv::checkout
