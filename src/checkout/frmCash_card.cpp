// The payment screen's card road and its save: how card money and a cash receipt get onto a
// saved chit, and what a save that fails leaves kept.

#include "checkout/frmCash.h"

#include "core/application.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "checkout/checkout_globals.h"
#include "checkout/frmPrintOnOff.h"
#include "checkout/kept_approval.h"
#include "checkout/kept_receipt.h"
#include "checkout/kept_refund.h"
#include "customer/cst_chit.h"
#include "checkout/money_ops.h"
#include "checkout/pay_calc.h"
#include "checkout/return_rules.h"
#include "checkout/return_tenders.h"
#include "checkout/pay_out.h"
#include "checkout/sale_commit.h"
#include "chit/sale_savers.h"
#include "chit/etc_chits.h"
#include "chit/given_back.h"
#include "chit/name_readers.h"
#include "chit/pan_money.h"
#include "chit/read_back.h"
#include "chit/records.h"
#include "chit/return_hold.h"
#include "chit/saver_state.h"
#include "core/byte_text.h"
#include "core/card_ret.h"
#include "core/connections.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/daily_log.h"
#include "core/options.h"
#include "core/pos_settings.h"
#include "core/text_format.h"
#include "core/values.h"
#include "display/pole_display.h"
#include "platform/clock.h"
#include "platform/colors.h"
#include "platform/wait_cursor.h"
#include "platform/widget_colors.h"
#include "platform/dialogs.h"
#include "platform/keys.h"
#include "platform/settings_store.h"
#include "print/drawer.h"
#include "print/receipt.h"
#include "platform/serial_port.h"
#include "chit/sale_state.h"
#include "sync/go_offline.h"
#include "van/frmCardOK.h"
#include "van/frmDisCard.h"
#include "van/frmMoneyChk.h"
#include "van/frmSupyoChk.h"
#include "van/supyo_query.h"
#include "van/frmCardChk.h"

using orv::Currency;
using namespace orv::checkout;

namespace dlg = orv::dialogs;
namespace vk = orv::keys;

namespace {

const QString kReturnTitle = QStringLiteral("반품확인");

// Whether the return must stop before the sale's card is refunded, by the network or by hand:
// a return chit of that chit saved already (the box names it), or a save of unknown outcome that
// may hold its refund (said).
bool ReturnStops(const orv::chit::ReturnsSale &returns, bool cardPartLeft) {
  // A part of the card given back before leaves the rest to this return: the question of what
  // is left below stands for it.
  if (!cardPartLeft && SaleReturnedBefore(returns)) return true;
  // Returned before in another tender (cash, say): no card money goes back for it either.
  if (const orv::chit::GivenBackAnswer given =
          orv::chit::AskGivenBack(returns, orv::chit::GivenBy(gtPanChit, gtPanGods));
      given.refused()) {
    dlg::MsgBox(given.words, dlg::kExclamation, kReturnTitle);
    return true;
  }
  const orv::chit::CardMoneyRec *saving = RefundSaving(returns.owner, returns.sale);
  if (!saving) return false;
  dlg::MsgBox(RefundInDoubtText(*saving), dlg::kExclamation, QStringLiteral("카드승인 확인"));
  return true;
}

bool SameChit(const orv::chit::ChitAt &a, const orv::chit::ChitAt &b) {
  return a.no == b.no && a.posNo == b.posNo && a.date.trimmed() == b.date.trimmed();
}

}  // namespace

bool frmCash::CardApproved() {
  return giCardOk == 1 && !gtCardRet.CmitNo.isEmpty() && !gtCardRet.CardNo.isEmpty();
}

const CardRetRec *frmCash::ApprovalAtHand() const {
  if (giChtEditMode == 2 || gtPanChit.PctHab <= Currency()) return nullptr;
  // The sale's approval kept from before pays; one the sale shrank below stays at hand too,
  // so that every save refuses it by name instead of paying the sale another way.
  if (const CardRetRec *kept = orv::checkout::SaleApproval()) return kept;
  return CardApproved() ? &gtCardRet : nullptr;
}

void frmCash::CardRoad(int16_t kind, CardCall from) {
  cardHandOff_->stop();  // whoever comes first takes the road; the box's turn is over
  if (closed_ || giCardFormBusy != 0) return;
  // The card road commits a return at once: the returned chit's receipt is asked of before it,
  // here unless a save key asked already (예 opens the receipt form, whose save comes back here).
  if (from != CardCall::Save && !ReturnReceiptLetsSave()) return;
  const BusyFlag busy(giCardFormBusy);
  const bool network = giSetVan != 3;
  if (network && !ApprovalAtHand()) {
    CardMsgLbl->show();
    CardMsgLbl->repaint();  // painted now; no key may enter while the card form opens
  }
  // Without a card network the box left keeps the focus where the cashier moved it: taking
  // it back into the card box would keep Enter from ever reaching the save button.
  if (!MarkKind(kind, from != CardCall::BoxLeft || network)) return;
  // The limit holds for a sale that the card road would commit at once, too.
  if (!CheckMisuLimit()) {
    CardMsgLbl->hide();
    return;
  }
  if (const CardRetRec *approval = ApprovalAtHand()) return PayByApprovalAtHand(*approval, from);
  if (!network) {
    CardMsgLbl->hide();
    return;
  }
  if (!CardFormMayOpen()) return;
  if (!ReturnCard().IsZero())
    gtCardRet.Gum = ReturnCard();  // the chit's card part, never what the other boxes leave
  else if (giChtEditMode != 2)
    gtCardRet.Gum = NumberIn(lblHabGum->text()) - NumberIn(lblRGum->text());
  if (kind != 3) return RecordCardByHand();
  const bool charge = gtCardRet.CmitNo.isEmpty() && gtPanChit.PctHab > Currency();
  if (!(charge ? ChargeCard() : CancelReturnedCard()) || closed_) return;
  if (!CardApproved()) {
    LetHoldGoUnlessSent();
    // Nothing of the card was left to cancel: the screen gives it all back the other ways.
    if (returnCardWent_) {
      CardMsgLbl->hide();
      CardFormClosed();
      return;
    }
    CloseScreen();
    return;
  }
  // The card is charged: kept on disk before anything is saved, so that no failure or crash
  // of the save loses it.
  if (const CardRetRec *approval = ApprovalAtHand()) orv::checkout::KeepApproval(*approval, msWrkDate);
  txtCard->setText(FmtAmt(mcCardGum, 0));
  CommitCardSale();
}

void frmCash::PayByApprovalAtHand(const CardRetRec &approval, CardCall from) {
  const Currency paid = approval.Gum;
  if (from == CardCall::BoxLeft) {
    // The card is paid: the box keeps the approved amount, the cashier goes on.
    if (NumberIn(txtCard->text()) != paid) txtCard->setText(FmtAmt(paid, 0));
    return;
  }
  // The card was charged for this sale already: its approval pays, never a second charge.
  orv::checkout::TakeAsCardResult(approval);
  mcCardGum = paid;
  txtCard->setText(FmtAmt(mcCardGum, 0));
  CommitCardSale();
}

bool frmCash::CardFormMayOpen() {
  // Refused before a card form charges the card for an amount the save would refuse.
  if (QLineEdit *wrong = RefusedTender()) {
    CardMsgLbl->hide();
    if (wrong->isEnabled()) wrong->setFocus(Qt::OtherFocusReason);
    return false;
  }
  const PanChitRec &h = gtPanChit;
  const PanListRec &l = gtPanList;
  const Currency hundred = Currency::Won(100);
  // A return's cancellation of what is left of a sale's card: the minimum is a charge's.
  const bool cancelsSale = h.PctHab < Currency() && !gtCardRet.CmitNo.trimmed().isEmpty();
  const bool belowMinimum =
      !cancelsSale &&
      (Abs(h.PctHab) < hundred ||
       (h.PctCard.IsZero()
            ? Abs(h.PctHab - h.PctMoney - h.PctCSobi - h.PctOisang - l.PclJaSangPum - l.PclTaSangPum) < hundred
            : Abs(h.PctCard) < hundred || ValCurDec(lblReGum->text()) < Currency()));
  if (belowMinimum) {
    dlg::MsgBox(QStringLiteral("카드최소금액 오류입니다."), dlg::kInformation, QStringLiteral("카드금액오류"));
    CloseScreen();
    return false;
  }
  if (giSetVan == 2) {
    orv::db::Recordset rs = goDbMain.OpenRecordset(" Select * From ComCode");
    if (rs.RecordCount() > 0) {
      const QStringList parts = gsGMDown.split(QChar(28));
      QString title;
      if (parts.size() < 2)
        title = QStringLiteral("가맹점다운로드 확인요망");
      else if (NzStr(parts[1]) != NzStr(rs.Field("ComSaupNo")))
        title = QStringLiteral("사업자번호불일치");
      if (!title.isEmpty()) {
        dlg::MsgBox(QStringLiteral("카드설정파일에 문제가있습니다."), dlg::kCritical, title);
        CloseScreen();
        return false;
      }
    }
  }
  // Another till may have given back part of the card since the screen opened.
  if (!CardPartStillLeft()) {
    CardMsgLbl->hide();
    CardFormClosed();
    return false;
  }
  return true;
}

bool frmCash::ChargeCard() {
  if (!gtPanChit.PctCard.IsZero()) gtCardRet.Gum = gtPanChit.PctCard;
  if (gtCardRet.Gum <= Currency()) {
    gtCardRet.Gum = {};
    dlg::Plain(QStringLiteral("카드승인금액(승인시는＋금액요함) 오류입니다 !"));
    CloseScreen();
    return false;
  }
  mcCardGum = gtCardRet.Gum;
  gtCardRet.CardNo.clear();
  ShowCardForm("frmCardChk");
  return true;
}

bool frmCash::CancelReturnedCard() {
  if (gtCardRet.CmitNo.isEmpty() || gtPanChit.PctHab >= Currency()) {
    dlg::Plain(QStringLiteral("합계금액이 잘못되었거나 승인번호가 잘못되었습니다."));
    CloseScreen();
    return false;
  }
  if (gtCardRet.Gum >= Currency()) {
    gtCardRet.Gum = {};
    dlg::Plain(QStringLiteral("카드승인금액(취소시는－금액요함) 오류입니다 !"));
    CloseScreen();
    return false;
  }
  mcCardGum = gtCardRet.Gum;
  const CardRetRec sale = gtCardRet;
  returnedSale_ = ReturnOf(sale);
  const QString owner = returnedSale_->owner;
  if (ReturnStops(*returnedSale_, !ReturnCard().IsZero() && !returnCardBefore_.IsZero())) {
    CloseScreen();
    return false;
  }
  if (const orv::chit::CardMoneyRec *kept = orv::checkout::KeptRefund(owner, sale)) {
    // The card was refunded for this return before, and no chit holds it: no second request.
    const CardRetRec cancel = kept->card;
    if (Abs(cancel.Gum) > Abs(mcCardGum)) {
      dlg::MsgBox(orv::checkout::KeptRefundTooLargeText(*kept, Abs(mcCardGum)), dlg::kExclamation,
                  QStringLiteral("카드취소 확인"));
      CardMsgLbl->hide();
      CardFormClosed();
      return false;
    }
    refundId_ = kept->id;
    orv::checkout::TakeAsCardResult(cancel);
    // A part refunded before for less than this return's card part: the rest goes back in cash.
    if (cancel.Gum > mcCardGum) TakeCardPartByHand(cancel.Gum, true);
    return true;
  }
  // A part of the approval whose cancellation got no answer: sent again blind, the network takes
  // it as another part. Asked first; the cancellation the network made may be recorded instead.
  const Currency leftBefore = shownTenders_ ? shownTenders_->paid[kPartCard] - shownTenders_->before[kPartCard]
                                            : Abs(sale.Gum);
  QString recorded;
  bool sendNow = false;
  switch (orv::checkout::AskBeforePartSentAgain(sale, leftBefore, &recorded)) {
    case orv::checkout::PartDoubt::Back:
      CardMsgLbl->hide();
      CardFormClosed();
      return false;
    case orv::checkout::PartDoubt::Recorded:
      if (const orv::chit::CardMoneyRec *refund = orv::chit::FindCardMoney(recorded)) {
        const CardRetRec cancel = refund->card;
        refundId_ = refund->id;
        orv::checkout::TakeAsCardResult(cancel);
        // The part in doubt was less than this return's card: the rest goes back in cash, so that
        // nothing more goes to the network beside the cancellation the cashier recorded.
        if (cancel.Gum > mcCardGum) TakeCardPartByHand(cancel.Gum);
      }
      return true;
    case orv::checkout::PartDoubt::SendNow: sendNow = true; break;
    case orv::checkout::PartDoubt::Send: break;
  }
  gtCardRet.CardNo.clear();
  // With no refund of this till's in doubt, the network's "already cancelled" is the answer to a
  // doubt of the main's naming the approval: that request is what this return books.
  const bool ownInDoubt = !orv::checkout::RefundsInDoubt(orv::chit::CardPlace::Return, owner, sale).isEmpty();
  const orv::van::SentRequest sent = ShowCardForm("frmDisCard", sendNow);
  // A cancellation of this return that got no answer before is settled by this one's.
  if (const QString doubted = orv::checkout::SettleRefundSentAgain(orv::chit::CardPlace::Return, owner, &sale, sent);
      !doubted.isEmpty()) {
    refundId_ = doubted;
    if (!ownInDoubt && sent.answer == orv::van::CardAnswer::AlreadyCancelled) BookedByItsAnswer(sale.CmitNo);
  } else if (CardApproved()) {
    // Booked under the card company of the sale it cancels, whichever the reply names: each
    // company's total nets in the closing.
    gtCardRet.MeipCode = sale.MeipCode;
    gtCardRet.MeipName = sale.MeipName;
    // Written when the form had it; a form that did not say so is written now.
    refundId_ = orv::checkout::KeepRefund(owner, sale, gtCardRet, msWrkDate, ReturnOwnerPos());
  }
  return true;
}

void frmCash::RecordCardByHand() {
  const PanChitRec &h = gtPanChit;
  const CardRetRec beforeHand = gtCardRet;  // a recall's approval, for the hand record again
  const std::optional<ReturnTenders> partsBefore = shownTenders_;
  // A return's recall left the sale's approval here: the hand record returns that sale.
  returnedSale_.reset();
  if (h.PctHab < Currency() && !gtCardRet.CmitNo.trimmed().isEmpty()) {
    // A hand record returns the sale as the network's cancellation would: stopped alike.
    const orv::chit::ReturnsSale returns = ReturnOf(gtCardRet);
    if (ReturnStops(returns, !ReturnCard().IsZero() && !returnCardBefore_.IsZero())) {
      CloseScreen();
      return;
    }
    returnedSale_ = returns;
  }
  // Cash over the total leaves the card a minus: never a charge, nor a refund of a sale.
  if (const QString wrong = ManualAmountRefusal(gtCardRet.Gum, h.PctHab); !wrong.isEmpty()) {
    returnedSale_.reset();
    CardMsgLbl->hide();
    dlg::MsgBox(wrong, dlg::kExclamation, QStringLiteral("카드단순저장"));
    CardFormClosed();
    return;
  }
  mcCardGum = gtCardRet.Gum;
  gtCardRet.CardNo.clear();
  ShowCardForm("frmCardOK");
  if (!CardApproved()) {
    // Left without recording: back on the payment screen, nothing saved.
    returnedSale_.reset();
    CardMsgLbl->hide();
    return;
  }
  if (returnedSale_) {
    // The sale's card is what goes back: booked under its card company and card, whatever was
    // typed for them, as a network's cancellation of it is.
    const CardRetRec &sale = returnedSale_->sale;
    if (!sale.MeipCode.trimmed().isEmpty()) {
      gtCardRet.MeipCode = sale.MeipCode;
      gtCardRet.MeipName = sale.MeipName;
    }
    if (!sale.CardNo.trimmed().isEmpty()) {
      gtCardRet.CardNo = MaskCardNo(sale.CardNo.trimmed());
      gtCardRet.CardDate = sale.CardDate;
      gtCardRet.CardName = sale.CardName;
      gtCardRet.Halbu = sale.Halbu;
    }
    TakeCardPartByHand(gtCardRet.Gum);
  }
  if (closed_) return;
  // A sale's record is kept on disk before anything is saved, as a charge's approval is.
  if (const CardRetRec *approval = ApprovalAtHand()) orv::checkout::KeepApproval(*approval, msWrkDate, true);
  txtCard->setText(FmtAmt(mcCardGum, 0));
  CommitCardSale();
  if (closed_) return;
  // The save was refused: a typed record keeps nothing, and the tenders are the cashier's again.
  orv::checkout::ForgetSaleHandRecord();
  returnedSale_.reset();
  giCardOk = 0;
  gtCardRet = beforeHand;
  gtCardRet.CardNo.clear();
  if (partsBefore && shownTenders_ && shownTenders_->now != partsBefore->now) {
    FixTenderBoxes(*partsBefore);
    mcCardGum = ReturnCard();
  }
  txtCard->clear();
}

void frmCash::TakeCardPartByHand(Currency card, bool kept) {
  const Currency part = ReturnCard();
  if (!shownTenders_ || part >= Currency() || card <= part || card >= Currency()) {
    mcCardGum = card;
    return;
  }
  // The terminal cancelled less than the card part: the rest goes back in cash.
  ReturnTenders t = *shownTenders_;
  t.now[kPartCard] = Abs(card);
  t.now[kPartCash] += card - part;
  FixTenderBoxes(t, true);
  mcCardGum = card;
  returnedSale_->sale.Gum = card;
  dlg::MsgBox((kept ? QStringLiteral("보관된 카드취소 ") : QStringLiteral("단말기에서 취소한 카드 ")) + FmtAmt(card, 0) +
                  QStringLiteral("을 이 반품의 카드취소 ") +
                  FmtAmt(part, 0) + QStringLiteral(" 대신 기록합니다.\r\n나머지 ") + FmtAmt(part - card, 0) +
                  QStringLiteral("은 현금으로 돌려주세요: ") + ReturnTendersText(t, recalled_),
              dlg::kInformation, QStringLiteral("카드단순저장"));
}

orv::van::SentRequest frmCash::ShowCardForm(const char *name, bool sendNow) {
  const QString n = QString::fromLatin1(name);
  std::unique_ptr<QDialog> form;
  frmDisCard *cancelForm = nullptr;
  if (n == "frmCardChk") {
    auto *f = new frmCardChk(this);
    f->txtiGum->setText(gtCardRet.Gum.ToPlainText());
    // Written down before the card form's own boxes can hold the till; the road's call once
    // the form returns finds it kept.
    f->onApproved = [this](const CardRetRec &approval) {
      if (ApprovalAtHand()) orv::checkout::KeepApproval(approval, msWrkDate);
    };
    // Whichever key sends it, a charge while an earlier one's result is unknown is asked first.
    f->beforeCharge = [](Currency amount) {
      return orv::checkout::AskBeforeNewCharge(orv::chit::CardPlace::Sale, amount);
    };
    form.reset(f);
  } else if (n == "frmDisCard") {
    auto *f = cancelForm = new frmDisCard(this);
    f->sendAtOnce = sendNow;
    // Its request names the return and the approval, so that one never answered is this
    // return's refund in doubt.
    f->StageRequest(orv::chit::CardPlace::Return, ReturnOwner(), gtCardRet.MeipCode, true);
    f->requestFor.ownerPos = ReturnOwnerPos();
    f->requestFor.recalled = recalled_;
    // The refund is written down before the form's own boxes can hold the till.
    f->onCancelled = [this, sale = gtCardRet](const CardRetRec &cancel) {
      refundId_ = orv::checkout::KeepRefund(ReturnOwner(), sale, cancel, msWrkDate, ReturnOwnerPos());
    };
    // The return holds its sale on every till before the request goes out: a till whose return
    // of it holds or booked it already refuses this one, with nothing sent.
    f->beforeCancel = [this, f, sale = gtCardRet](const CardRetRec &) {
      // What the approval has left as the screen showed it: a part beside more is taken again.
      const Currency cardLeft = shownTenders_ ? shownTenders_->paid[kPartCard] - shownTenders_->before[kPartCard]
                                              : Abs(sale.Gum);
      if (!HoldReturnedSale(returnedSale_, sale.CmitNo, orv::chit::CardPartAsked{Abs(sale.Gum), cardLeft}))
        return false;
      if (ReturnCard().IsZero()) return true;
      const bool left = CardPartStillLeft();
      f->RefixAmount(ReturnCard());
      return left;
    };
    form.reset(f);
  } else {
    auto *f = new frmCardOK(this);
    if (returnedSale_) {
      f->returns = returnedSale_->sale;
      // The network may have refused the part (another till's return took some, unknown here):
      // the cashier records what the terminal cancelled, the rest going back in cash.
      if (ReturnCard() < Currency()) f->partAtMost = ReturnCard();
    }
    form.reset(f);
  }
  dlg::ShowModal(*form);
  const orv::van::SentRequest sent = cancelForm ? cancelForm->LastSent() : orv::van::SentRequest{};
  giDspCardChk = 0;
  giDspDisCard = 0;
  // A manual record left without recording moves the focus only on a single-terminal shop.
  if (n == "frmCardOK" && giCardOk != 1 && GetRegInt(QStringLiteral("PosMultiCardDanSelt")) != 0)
    return sent;
  CardFormClosed();
  return sent;
}

void frmCash::CardFormClosed() {
  if (closed_) return;
  QLineEdit *to = CardApproved() ? txtCard : txtPayGum;
  if (to->isEnabled()) to->setFocus(Qt::OtherFocusReason);
}

void frmCash::CommitCardSale() {
  // A return's card form may have been open a long while, and a return whose save fails leaves
  // the screen empty: a main database gone meanwhile (not one merely busy, which the save
  // waits for) takes the save offline, and the refund that left is written as an unsent chit.
  if (gtPanChit.PctHab < Currency() && giOnLine == 1 &&
      (!goDbMain.IsOpen() || !goDbMain.Answers(kProbeLimitMs, kProbeGraceMs)) &&
      !OfflineWhereGone(SwitchMainOffline))
    return;
  SaveCashChit(mcCardGum);
}

// ====================================================================== the save

void frmCash::SaveCashChit(Currency cardGum) {
  if (closed_) return;
  miOisangPay = 0;
  orv::WaitCursor hourglass;
  if (miSaveBusy != 0) return;
  miSaveBusy = 1;
  std::optional<QLineEdit *> refused;
  {
    // A box the return fixed stays shut after it.
    const ControlsOff off(this);
    refused = TrySave(cardGum);
  }
  // The controls are back on: the box of the refusal can take the focus.
  if (refused) RefuseSave(*refused);
}

std::optional<QLineEdit *> frmCash::TrySave(Currency cardGum) {
  PanChitRec &h = gtPanChit;
  PanListRec &l = gtPanList;
  // Whatever key saves: a recalled chit's return is never saved as a sale.
  if (RecalledSaleRefused()) return BoxOfKind(miPayGbn);
  try {
    StoreChitMoney();
    StoreChitSangpum();

    TenderAmounts typed;
    const QList<QLineEdit *> boxes = TenderBoxes();
    for (int i = 0; i < kTenderBoxes; ++i) typed.box[size_t(i)] = NumberIn(boxes[i]->text());
    typed.box[kTndCustJum] = ValCur(txtCustJum->text());
    const SaveTenders t = FillSaveTenders(h.PctHab, miPayGbn, cardGum, typed.box);
    h.PctMoney = t.box[kTndCash];
    h.PctCard = t.box[kTndCard];
    h.PctCSobi = t.box[kTndCSobi];
    h.PctOisang = t.box[kTndOisang];
    l.PclJaSangPum = t.box[kTndJaSangPum];
    l.PclTaSangPum = t.box[kTndTaSangPum];
    Currency custMoney = t.custMoney;
    if (t.filled) {
      boxes[t.filledBox]->setText(Plain(t.shown));
      SetCaption(lblRGum, Plain(h.PctHab));
      SetCaption(lblReGum, "0");
    }

    // The customer as stored now; a return's is its chit's, whoever the screen holds (one gone
    // since is booked by its key with no points).
    const std::optional<CommitRequest::SoldTo> soldTo = ReturnSoldTo();
    const Currency key = soldTo ? soldTo->cstKey : gtCstCode.CcdKey;
    ClearCstRecord();
    ReadCstRecordByKey(key);
    if (soldTo) {
      h.PctTrsKey = soldTo->trsKey;
      h.PctCstKey = soldTo->cstKey;
    }

    SetCaption(lblUseCustGum, "");
    SetCaption(lblUseCustJum, "");
    const bool optionsSet = giOnLine == 1 && miBnsMnySel != 0 && !mcBnsJumsu.IsZero() &&
                            !mcBnsGum.IsZero() && !mcBnsMoney.IsZero();
    if (optionsSet) {
      auto usable = [this](Currency have, Currency per) {
        return FloorMulDiv(have, Currency::Won(1), per) * mcBnsMoney;
      };
      if (!gtCstCode.CcdZerdo.IsZero())
        SetCaption(lblUseCustGum, FmtAmt(usable(gtCstCode.CcdZerdo, mcBnsGum), 0));
      if (!gtCstCode.CcdJumsu.IsZero())
        SetCaption(lblUseCustJum, FmtAmt(usable(gtCstCode.CcdJumsu, mcBnsJumsu), 0));
    }
    mcUseCustGum = NumberIn(lblUseCustGum->text());
    mcUseCustJum = NumberIn(lblUseCustJum->text());
    // A return's customer money is its chit's part, which goes back offline too.
    if (optionsSet || ChitsCustMoney()) {
      custMoney = NumberIn(txtCustJum->text());
    } else if (miBnsMnySel == 0) {
      custMoney = {};
      txtCustJum->clear();
    }

    // The customer money, whichever way it got into the sale.
    if (optionsSet && NumberIn(txtDisCoinPoint->text()).IsZero() && !custMoney.IsZero()) {
      CstMoneyInput in;
      in.typed = custMoney;
      in.fromPoints = GetRegInt("PosCstPanPrt") != 0;
      in.usableGum = mcUseCustGum;
      in.usableJum = mcUseCustJum;
      in.due = NumberIn(lblHabGum->text());
      in.unit = mcBnsMoney;
      in.total = h.PctHab;
      in.chitsPart = ChitsCustMoney();
      const CstMoneyRefusal r = CheckCstMoney(in);
      if (r != CstMoneyRefusal::None) {
        dlg::MsgBox(CstMoneyText(r, in),
                    r == CstMoneyRefusal::BadInput ? dlg::kInformation : dlg::kOkOnly,
                    r == CstMoneyRefusal::BadInput ? QStringLiteral("입력오류")
                                                   : QStringLiteral("[잔액부족]"));
        return txtCustJum;
      }
    }

    // What the boxes hold is what the chit will store.
    if (QLineEdit *wrong = RefusedTender()) return wrong;

    if (PaidShort(h.PctHab, t, h.PctSss4, custMoney)) {
      dlg::MsgBox(QStringLiteral("* 받은금액이 판매금액보다 작습니다 !"), dlg::kInformation,
                  QStringLiteral("다시입력요망!"));
      return BoxOfKind(miPayGbn);
    }

    // A return's save asks of what a hold let go without its till's word may have paid back,
    // whatever the tender, where its cancellation did not ask on this screen.
    if (const std::optional<orv::chit::ReturnsSale> returns =
            returnedSale_ && returnedSale_->chit.no != 0 ? returnedSale_ : ReturnOfRecalled();
        returns && !DoubtLetsGoOn(returns->chit, orv::chit::DoubtBefore::Save))
      return BoxOfKind(miPayGbn);

    CalcCashRemain();
    StoreChitMoney();
    SplitCardShare(int32_t(NzCur(txtNo->text()).RoundToInt()));
    StoreChitSangpum();

    auto capped = [&](Currency v) {
      if (h.PctHab >= Currency()) return v > h.PctHab ? h.PctHab : v;
      return v < h.PctHab ? h.PctHab : v;
    };
    if (!l.PclJaSangPum.IsZero()) gcJumsuGum = capped(gcJumsuGum + l.PclJaSangPum);
    if (!custMoney.IsZero()) gcJumsuGum = capped(gcJumsuGum + custMoney);

    FillGradeRules();
    miOisangPay = giOisangPick != 0 && glOisangChtNo != 0 ? 1 : 0;
    mcOisangGum01 = mcOisangGum02 = {};
    AccrualContext ac;
    ac.wrkDate = msWrkDate;
    ac.wrkMonth = giWrkMonth;
    ac.wrkDay = giWrkDay;
    ac.now = orv::clock::Now();
    ac.irt = giOrvSetCstIrt;
    ac.onLine = giOnLine;
    ac.cstTsMode = giCstTsMode;
    ac.oisangPay = miOisangPay;
    ac.oisangChtNo = glOisangChtNo;
    ac.bnsMnySel = miBnsMnySel;
    ac.bnsJumsu = mcBnsJumsu;
    ac.bnsGum = mcBnsGum;
    ac.bnsMoney = mcBnsMoney;
    ac.coinPointAdd = miCoinPointAdd;
    ac.custMoney = NumberIn(txtCustJum->text());
    ac.chitsCustMoney = ChitsCustMoney() && ac.custMoney < Currency();
    ac.due = NumberIn(lblHabGum->text());
    ac.changeText = DelChar(lblReGum->text(), ",");
    ac.cashText = DelChar(txtPayGum->text(), ",");
    ac.jumsuGum = gcJumsuGum;
    ac.soldWithReceipt = orv::checkout::ReturnedReceipt() != nullptr;
    if (soldTo) ac.sold = SoldTendersOf(recalled_);
    ac.gdsJumsu = gcGdsJumsu;
    ac.gradeSelt = giCstPointUpSelt;
    ac.gradeMulti = giCstPointUpMulti;
    ac.gradeAdd = giCstPointUpAdd;
    ac.gradeCnt = giCstPointUpCnt;
    ac.jumsuRound = mcJumsuRound;
    ac.readVisit = [](bool onTs, Currency key) -> int32_t {
      orv::db::Connection &c = onTs ? goDbTs : goDbMain;
      orv::db::Recordset rs =
          c.OpenRecordset(" Select CcdSss2 from CstCode Where CcdKey=" + key.ToPlainText() + " ");
      return rs.RecordCount() > 0 ? int32_t(NzCur(rs.Field(0)).RoundToInt()) : 0;
    };
    const PanChitRec keptChit = gtPanChit;
    const PanGodsRec keptGods = gtPanGods;
    const PanListRec keptList = gtPanList;
    const CstCodeRec keptCst = gtCstCode;
    try {
      const AccrualOptions opts = ReadAccrualOptions();
      if (!gtCstCode.CcdKey.IsZero()) {
        CalcCstJumsu(ac, opts);
      } else {
        CalcNoCstJumsu(ac, opts);
        h.PctChk = int32_t(ac.noCstJumsu.RoundToInt());
      }
    } catch (const std::exception &e) {
      gtPanChit = keptChit;
      gtPanGods = keptGods;
      gtPanList = keptList;
      gtCstCode = keptCst;
      throw;
    }
    mcJumsuRound = ac.jumsuRound;
    mcOisangGum01 = ac.oisangGum01;
    mcOisangGum02 = ac.oisangGum02;
    mcNoCstJumsu = ac.noCstJumsu;

    if (h.PctRGum - h.PctHab != h.PctCGum) {
      h.PctCGum = h.PctRGum - h.PctHab;
      SetCaption(lblReGum, Plain(h.PctCGum));
    }

    CommitRequest req;
    req.oisangPay = miOisangPay == 1;
    req.oisangChtNo = glOisangChtNo;
    req.wrkDate = msWrkDate;
    req.withCustomer = !gtCstCode.CcdKey.IsZero();
    req.visit = ac.visit;
    req.soldTo = soldTo;
    orv::checkout::HoldSaleApprovalInSave();
    orv::checkout::HoldSaleReceiptInSave();
    // The return chit holds the refund (its card number is the cancellation's): the save that
    // lands it removes the record.
    if (!refundId_.isEmpty()) orv::chit::HoldInNextSave(refundId_);
    // The return chit of a recalled card sale is linked to it and books its refund records,
    // whatever approval it carries; every other return names the chit it returns.
    req.returns = ReturnsOfSave(returnedSale_, recalled_, h.PctHab, h.PctCard);
    // The doubts its cashier answered 예 to are this save's to drop, no other.
    if (doubtAskedOf_ && SameChit(*doubtAskedOf_, req.returns.chit)) {
      req.returns.doubtsAnswered = doubtsAnswered_;
      req.returns.doubtsBooked = doubtsBooked_;
    }
    const CommitResult res = CommitSaleChit(req);
    if (!res.saved) {
      FailSave(res.error, res.fault);
      return std::nullopt;
    }
    FinishSale(ac.visit);
  } catch (const std::exception &e) {
    // Nothing was written: the sale stays on the sale screen.
    auto *db = dynamic_cast<const orv::db::DbError *>(&e);
    const QString text = QStringLiteral("[저장오류:") +
                         (db ? db->Description : QString::fromUtf8(e.what())) + "]";
    // An error no database gave (an amount out of range) is the program's.
    FailSave(text, db ? FaultOfSave(*db) : SaveFault::Program);
  }
  return std::nullopt;
}

bool frmCash::CardPartStillLeft() {
  if (ReturnCard().IsZero()) return true;
  const ReturnTenders now = ReturnTendersNow();
  // Only less card than the screen shows is news: a whole return of before, or a database that
  // no longer answers, is the return's own refusal at its question.
  if (now.whole || now.now[kPartCard] >= Abs(ReturnCard())) {
    // The card part stands; another till may have given back of the others.
    if (now.now[kPartCard] == Abs(ReturnCard())) RefixOtherParts(now);
    return true;
  }
  const Currency was = ReturnCard();
  ShowReturnTenders(now);
  mcCardGum = ReturnCard();
  if (returnedSale_) returnedSale_->sale.Gum = ReturnCard();
  const QString given = QStringLiteral("다른 반품으로 이 판매의 카드 결제 ") + FmtAmt(recalled_.card, 0) +
                        QStringLiteral(" 중 ") + FmtAmt(returnCardBefore_, 0) +
                        QStringLiteral(" 이 이미 취소되었습니다 (화면의 카드취소 ") + FmtAmt(was, 0) + QStringLiteral(").");
  if (ReturnCard().IsZero()) {
    returnCardWent_ = true;
    dlg::MsgBox(given + QStringLiteral("\r\n남은 카드 결제분이 없어 카드는 취소하지 않습니다: 이 반품은 ") +
                    ReturnTendersText(now, recalled_),
                dlg::kInformation, QStringLiteral("카드취소 금액"));
    return false;
  }
  dlg::MsgBox(given + QStringLiteral("\r\n이 반품은 남은 카드 결제분으로 돌려줍니다: ") + ReturnTendersText(now, recalled_),
              dlg::kInformation, QStringLiteral("카드취소 금액"));
  return true;
}

void frmCash::RefixStaleParts() {
  if (!returnParts_ || !ReturnCard().IsZero() || recalled_.no == 0 || gtPanChit.PctHab >= Currency()) return;
  const ReturnTenders now = ReturnTendersNow();
  // A card part now, where the screen had none, is not this road's to send: the save weighs it.
  if (!now.whole && now.now[kPartCard].IsZero()) RefixOtherParts(now);
}

void frmCash::RefixOtherParts(const ReturnTenders &now) {
  if (!returnParts_) return;
  QStringList changed;
  for (int i = 0; i < kReturnParts; ++i) {
    const Currency was = (*returnParts_)[size_t(i)], is = Currency() - now.now[size_t(i)];
    if (was != is)
      changed << orv::chit::PartName(ReturnPart(i)) + QLatin1Char(' ') + FmtAmt(was, 0) + QStringLiteral(" → ") +
                     FmtAmt(is, 0);
  }
  if (changed.isEmpty()) return;
  ShowReturnTenders(now);
  dlg::MsgBox(QStringLiteral("화면을 연 뒤 다른 반품이 이 판매의 결제분을 돌려주었습니다: ") +
                  changed.join(QStringLiteral(", ")) + QStringLiteral("\r\n이 반품은 남은 결제분으로 돌려줍니다: ") +
                  ReturnTendersText(now, recalled_),
              dlg::kInformation, QStringLiteral("반품 결제분"));
}

bool frmCash::HoldReturnedSale(const std::optional<orv::chit::ReturnsSale> &returns, const QString &cancelsNo,
                               const std::optional<orv::chit::CardPartAsked> &card) {
  if (!returns || returns->chit.no == 0) return true;
  if (!DoubtLetsGoOn(returns->chit, orv::chit::DoubtBefore::Cancellation, card)) return false;
  orv::chit::Given given = orv::chit::GivenBy(gtPanChit, gtPanGods);
  // What it gives back by each tender, as the screen fixed it: the other tills weigh theirs by it.
  if (returnParts_) {
    orv::chit::TenderParts parts{};
    for (size_t i = 0; i < parts.size(); ++i) parts[i] = Currency() - (*returnParts_)[i];
    given.parts = parts;
  }
  const orv::chit::HoldAnswer held = orv::chit::TakeReturnHold(*returns, given, ReturnOwner(), cancelsNo);
  if (held.refused()) {
    dlg::MsgBox(held.refusal.words, dlg::kExclamation, kReturnTitle);
    return false;
  }
  // Offline, or without a table of holds on the main, nothing holds the sale for this till.
  if (!held.taken()) return true;
  heldSale_ = returns->chit;
  heldCancels_ = cancelsNo.trimmed();
  return true;
}

bool frmCash::DoubtLetsGoOn(const orv::chit::ChitAt &sale, orv::chit::DoubtBefore before,
                            const std::optional<orv::chit::CardPartAsked> &card) {
  if (sale.no == 0 || (doubtAskedOf_ && SameChit(*doubtAskedOf_, sale))) return true;
  // A hold of the sale let go without its till's word: that till's cancellation may have gone.
  QList<orv::chit::ReturnDoubt> doubts;
  const QString question = orv::chit::ReturnDoubtQuestion(sale, before, &doubts, card);
  if (!question.isEmpty() && !dlg::AskYesNoDefaultNo(question, kReturnTitle, dlg::kQuestion)) return false;
  doubtAskedOf_ = sale;
  doubtsAnswered_.clear();
  doubtsBooked_.clear();
  for (const orv::chit::ReturnDoubt &d : doubts) doubtsAnswered_ << d.key();
  return true;
}

void frmCash::BookedByItsAnswer(const QString &cancelsNo) {
  for (const orv::chit::DoubtKey &d : doubtsAnswered_)
    if (d.cancelsNo.trimmed() == cancelsNo.trimmed()) doubtsBooked_ << d;
}

void frmCash::LetHoldGoUnlessSent() {
  if (!heldSale_ || orv::chit::KeptRecordBacksHold(ReturnOwner(), heldCancels_)) return;
  orv::chit::ReleaseReturnHold(*heldSale_);
  heldSale_.reset();
}

orv::chit::ReturnsSale frmCash::ReturnOf(const CardRetRec &sale) const {
  orv::chit::ReturnsSale out = orv::chit::ReturnsSaleOf(
      sale, giChtEditMode == 2 ? orv::checkout::RefundOwner(recalled_.date, recalled_.no) : QString(), recalled_);
  // 6000's recall read this till's chit of the approval: its refunds are that chit's, as Del's
  // are. Another till numbers its chits on its own, so its chit names no owner here.
  if (out.owner.isEmpty() && out.chit.no != 0 && out.chit.posNo == giSetPosNo)
    out.owner = orv::checkout::RefundOwner(out.chit.date, out.chit.no);
  return out;
}

std::optional<orv::chit::ReturnsSale> frmCash::ReturnOfRecalled() const {
  return orv::checkout::ReturnOfRecalled(recalled_, giChtEditMode == 2, orv::chit::GivenBy(gtPanChit, gtPanGods));
}

frmCash::GivenBefore frmCash::ReturnGivenBefore() {
  const std::optional<orv::chit::ReturnsSale> returns = ReturnOfRecalled();
  if (!returns) return GivenBefore::No;
  const orv::chit::Given now = orv::chit::GivenBy(gtPanChit, gtPanGods);
  const orv::chit::GivenBackAnswer given = orv::chit::AskGivenBack(*returns, now);
  if (!given.refused()) return GivenBefore::No;
  // A row at another money than its lines' is this return's own: no earlier return to settle.
  if (given.moneyOff) {
    dlg::MsgBox(given.words, dlg::kExclamation, kReturnTitle);
    return GivenBefore::Refused;
  }
  // A count past what the recall offered is the cashier's to mend: no earlier return to settle.
  if (given.saved == orv::chit::Saved::Yes && RowsPastWhatWasOffered(recalled_, now.lines)) {
    dlg::MsgBox(given.words + QStringLiteral("\r\n화면의 줄은 그대로 두었습니다: 판매 화면에서 반품할 수량을 고치세요 "
                                             "(반품 수량은 － 입니다)."),
                dlg::kExclamation, kReturnTitle);
    return GivenBefore::RowsPast;
  }
  // A card sale returned by its card: the card's own question names that return and settles
  // what records its refund. Given back in parts, its words name every earlier return and what
  // each gave back: one of them beside the approval's whole amount would say it went back at once.
  const bool card = !recalled_.cmitNo.isEmpty() && gtCardRet.CmitNo.trimmed() == recalled_.cmitNo;
  QString words;
  if (card) {
    orv::chit::ReturnsSale ofCard = *returns;
    ofCard.sale.CmitNo = recalled_.cmitNo;
    const orv::chit::GivenBackSoFar so = orv::chit::GivenBackOf(ofCard, true);
    if (so.named.size() != 1 || so.card != recalled_.card)
      words = given.words + QStringLiteral("\r\n승인번호 : ") + recalled_.cmitNo + QStringLiteral("  승인일자 : ") +
              recalled_.cmitDate + QStringLiteral("\r\n카드를 다시 취소하지 않습니다.");
  }
  if (!card || !SaleReturnedBefore(ReturnOf(gtCardRet), words)) dlg::MsgBox(given.words, dlg::kExclamation, kReturnTitle);
  return GivenBefore::Refused;
}

std::optional<CommitRequest::SoldTo> frmCash::ReturnSoldTo() const {
  return orv::checkout::ReturnSoldTo(recalled_, gtPanChit.PctHab);
}

bool frmCash::ReturnPartyRefused() {
  const std::optional<CommitRequest::SoldTo> soldTo = ReturnSoldTo();
  if (!soldTo) return false;
  // What this return gives back by credit and by customer money: Del's are its chit's.
  const auto part = [this](ReturnPart p, Currency del) {
    if (giChtEditMode == 2) return del;
    return returnParts_ ? (*returnParts_)[size_t(p)] : Currency();
  };
  // Del's screens (its 거래취소, a rewrite's old chit) take the chit's partner as read, not the sale
  // screen's: the cashier picks none for them.
  std::optional<orv::checkout::PartnerOnScreen> partner;
  if (giChtEditMode != 2) partner = orv::checkout::PartnerOnScreen{gcTcdKey, gcTcdNo, gsTcdName};
  const ReturnPartiesAnswer answer = AskReturnParties(*soldTo, part(kPartOisang, gtPanChit.PctOisang),
                                                      part(kPartCustJum, gtPanList.PclGum05), gtCstCode, partner);
  switch (answer.is) {
    case ReturnPartiesAnswer::Is::Unread:
      orv::ReportError(answer.error, kReturnTitle, answer.words);
      break;
    case ReturnPartiesAnswer::Is::Refused:
      dlg::MsgBox(answer.words, dlg::kExclamation, kReturnTitle);
      break;
    case ReturnPartiesAnswer::Is::Told:
      dlg::MsgBox(answer.words, dlg::kInformation, kReturnTitle);
      break;
    case ReturnPartiesAnswer::Is::GoesOn:
      break;
  }
  return answer.refused();
}

bool frmCash::RecalledSaleRefused() {
  const QString words = RecalledReturnRefusal(recalled_, giChtEditMode, gtPanGods, gtPanChit.PctHab, msWrkDate);
  if (words.isEmpty()) return false;
  dlg::MsgBox(words, dlg::kExclamation, kReturnTitle);
  return true;
}

QString frmCash::ReturnOwner() const {
  if (giChtEditMode == 2) return orv::checkout::RefundOwner(recalled_.date, recalled_.no);
  return returnedSale_ ? returnedSale_->owner : QString();
}

int16_t frmCash::ReturnOwnerPos() const {
  if (ReturnOwner().isEmpty()) return 0;
  if (giChtEditMode == 2) return recalled_.posNo;
  // 6000 names an owner only for this till's chit.
  return giSetPosNo;
}

void frmCash::FailSave(QString error, SaveFault fault) {
  // A return leaves the sale screen empty: the box says how to make it again.
  const QString returned =
      giChtEditMode == 2 ? orv::checkout::ChitAsTyped(recalled_.date, recalled_.no, msWrkDate) : QString();
  // The cashier reads what failed in words; the error and its statement go to the log.
  QString shown = SaveFailureText(fault, returned, returned.isEmpty() || OldChtOnPos());
  if (fault == SaveFault::GivenBack || fault == SaveFault::PartnerGone) {
    // Not to be made again: the box names the returns that gave the sale back, or the partner gone.
    shown = error;
    returnRefused_ = true;
  }
  const orv::chit::CardMoneyRec *refund =
      refundId_.isEmpty() ? nullptr : orv::chit::FindCardMoney(refundId_);
  if (refund) {
    const QString cancel = QStringLiteral("취소승인번호 ") + refund->card.CmitNo.trimmed() + " " +
                           refund->card.CmitDate.trimmed() + QStringLiteral(" 금액 ") +
                           FmtAmt(refund->card.Gum, 0);
    const QString kept =
        (refund->owner.isEmpty() ? QString() : QStringLiteral("반품 전표 ") + refund->owner + " ") +
        QStringLiteral("원승인번호 ") + refund->cancelsNo + " " + cancel;
    TryWriteLog(9, QStringLiteral("반품 저장 실패, 카드취소 보관: ") + kept);
    shown += QStringLiteral("\r\n") + orv::checkout::RefundNotSavedText(*refund);
    // The other tills are refused this sale's return until this till books it.
    if (heldSale_)
      shown += QStringLiteral("\r\n이 판매는 이 포스(포스 ") + QString::number(giSetPosNo) +
               QStringLiteral(")의 반품으로 잡혀 있어 다른 포스에서는 반품할 수 없습니다. 이 포스에서 다시 반품하세요.");
    error += QStringLiteral("  ") + kept;
  } else if (!gtCardRet.CmitNo.isEmpty()) {
    const QString approval = QStringLiteral("카드승인번호 : ") + gtCardRet.CmitNo +
                             QStringLiteral("  승인금액 : ") + FmtAmt(gtCardRet.Gum, 0);
    shown += QStringLiteral("\r\n") + approval;
    error += QStringLiteral("  ") + approval;
  }
  if (const QString receipt = orv::checkout::SaleReceiptFailureText(); !receipt.isEmpty()) {
    shown += QStringLiteral("\r\n") + receipt;
    error += QStringLiteral("  ") + receipt;
  }
  giCashSaved = 0;
  miSaveBusy = 0;
  CloseScreen();
  orv::ReportError(error, fault == SaveFault::CreditChitMissing ? QString() : QStringLiteral("저장실패"),
                   shown);
}
