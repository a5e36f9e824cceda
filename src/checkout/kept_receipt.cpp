#include "checkout/kept_receipt.h"

#include <QApplication>
#include <QDate>
#include <QHash>
#include <QLineEdit>
#include <algorithm>

#include "checkout/kept_common.h"
#include "checkout/kept_refund.h"
#include "checkout/sale_commit.h"
#include "chit/pan_money.h"
#include "chit/read_back.h"
#include "chit/records.h"
#include "chit/receipt_cancel.h"
#include "chit/return_hold.h"
#include "chit/saved_money.h"
#include "chit/saver_state.h"
#include "chit/typed_receipt.h"
#include "core/application.h"
#include "core/bound_sql.h"
#include "core/card_ret.h"
#include "core/daily_log.h"
#include "core/db_words.h"
#include "core/globals.h"
#include "core/money_ops.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "core/text_format.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "schema/tables.h"
#include "van/card_log.h"
#include "van/card_state.h"
#include "van/cash_receipt_record.h"
#include "van/frmCardOK.h"
#include "van/frmMoneyChk.h"

namespace orv::checkout {

namespace {

// Whose row holds it: the sale's chit or a row of its own (code 7777).
const QString kOfSale = QStringLiteral("sale");
const QString kAlone = QStringLiteral("alone");
const QString kTitle = QStringLiteral("현금영수증");

QString g_sale;   // the receipt of the sale on the screen
QString g_alone;  // the receipt the 7777 form just issued
// The receipt the chit a return takes back carried (the return's payment screen).
std::optional<ReturnedReceiptRec> g_returned;
// The rows as the form filled them (the identity whole): the record keeps it masked.
QHash<QString, PanMoneyRec> g_issued;

void Reset() {
  g_sale.clear();
  g_alone.clear();
  g_issued.clear();
  g_returned.reset();
}
const bool kKeptReceiptReset = orv::state::RegisterReset(&Reset);

bool IsReceipt(const CardMoneyRec &r) { return r.kind == CardMoneyKind::CashReceipt; }
bool IsCancellation(const CardMoneyRec &r) { return r.card.Gum < Currency(); }

// The chit a return takes back, as its receipt's cancellation is owned (RefundOwner).
QString ReturnedChit() {
  return g_returned ? RefundOwner(g_returned->chit.date, g_returned->chit.no) : QString();
}
// A cancellation made on a return is owned by the returned chit (place Return): the return of
// that chit made again books it, even where the chit's money row cannot be read (offline, the
// sale saved online).
bool OfReturn(const CardMoneyRec &r) { return r.place == CardPlace::Return && !r.owner.isEmpty(); }
// Booked with a chit of the payment screen (not a 7777 row of its own).
bool OfSale(const CardMoneyRec &r) { return r.owner == kOfSale || OfReturn(r); }

// The returned receipt in the cashier's words: its number, date and amount.
QString ReturnedNamed(const ReturnedReceiptRec &rec) {
  return rec.no.isEmpty() ? QStringLiteral("현금영수증 승인번호를 찾을 수 없습니다")
                          : QStringLiteral("현금영수증 승인번호 : ") + rec.no + QStringLiteral("  승인일자 : ") +
                                rec.date + QStringLiteral("  금액 : ") + FmtAmt(rec.amount, 0);
}

bool CancelRequestOf(const CardMoneyRec &req, const CardMoneyRec &cancel) {
  return req.id != cancel.id && req.kind == CardMoneyKind::ReceiptRequest && req.cancelRequest &&
         !cancel.cancelsNo.isEmpty() && req.cancelsNo == cancel.cancelsNo && req.card.Gum == cancel.card.Gum;
}

// The receipt's cancellation is on record (answered, or settled by the cashier): every other
// request of it left without an answer ends, so that one record stands for it and its return
// books it once.
void EndCancelRequestsOf(const CardMoneyRec &cancel) {
  if (!IsReceipt(cancel) || !IsCancellation(cancel)) return;
  const QList<CardMoneyRec> all = CardMoney();
  for (const CardMoneyRec &r : all) {
    if (!CancelRequestOf(r, cancel)) continue;
    TryWriteLog(kCardLogKind, QStringLiteral("응답 없던 현금영수증 취소 요청 정리 (취소가 기록됨): ") + Named(r));
    if (const QString error = chit::RemoveCardMoney(r.id); !error.isEmpty())
      db::LogFailure(QStringLiteral("현금영수증 취소 요청 기록: ") + error);
  }
}

QString Keep(const QString &owner) {
  CardMoneyRec rec;
  // The answer takes the place of its request: one record of the receipt at any time.
  const CardMoneyRec *request = chit::FindCardMoney(chit::CardRequestInFlight());
  if (request && request->kind == CardMoneyKind::ReceiptRequest) {
    rec.id = request->id;
    rec.cancelsNo = request->cancelsNo;
    rec.cancelsDate = request->cancelsDate;
  }
  rec.kind = CardMoneyKind::CashReceipt;
  rec.owner = owner;
  if (owner == kOfSale && gtPanMoney.PmoHab < Currency()) {
    if (const QString chit = request && OfReturn(*request) ? request->owner : ReturnedChit(); !chit.isEmpty()) {
      rec.place = CardPlace::Return;
      rec.owner = chit;
    }
  }
  rec.card.CmitNo = gtPanMoney.PmoCmitNo.trimmed();
  rec.card.CmitDate = gtPanMoney.PmoCmitDate.trimmed();
  rec.card.Gum = gtPanMoney.PmoHab;
  rec.card.CardNo = gtPanMoney.PmoCardNo;
  rec.wrkDate = gtPanMoney.PmoDate;
  const QString error = chit::WriteCardMoney(rec);
  g_issued[rec.id] = gtPanMoney;
  TryWriteLog(kCardLogKind, QStringLiteral("현금영수증 발행: ") + Named(rec));
  // Only a cancellation on disk stands for the requests of it.
  if (error.isEmpty()) EndCancelRequestsOf(rec);
  if (!error.isEmpty())
    ReportError(QStringLiteral("현금영수증을 파일에 보관하지 못했습니다.\r\n") + Named(rec) + "\r\n" + error,
                kTitle);
  return rec.id;
}

void Rewrite(CardMoneyRec r) {
  const QString error = chit::WriteCardMoney(r);
  if (!error.isEmpty()) db::LogFailure(QStringLiteral("현금영수증 기록: ") + error);
}

// gtPanMoney of the receipt, dated with the work day that books it.
void PutIntoMoneyRecord(const CardMoneyRec &r) {
  const auto issued = g_issued.constFind(r.id);
  ClearPanMoneyRecord();
  FillCashReceiptRecord(issued != g_issued.cend() ? issued->PmoCardNo : r.card.CardNo);
  gtPanMoney.PmoCmitNo = r.card.CmitNo.trimmed();
  gtPanMoney.PmoCmitDate = r.card.CmitDate.trimmed();
  gtPanMoney.PmoHab = r.card.Gum;
}

// What the cashier is told of a receipt whose file stayed after a row or a cancellation ended
// it: this run forgot it; a later start must not book it or cancel it again.
void TellNotRemoved(const CardMoneyRec &r, const QString &error, const QString &ended) {
  TryWriteLog(kCardLogKind, QStringLiteral("현금영수증 기록 파일을 지우지 못함: ") + Named(r));
  dialogs::MsgBox(QStringLiteral("현금영수증이 ") + ended +
                      QStringLiteral(" 보관 기록 파일을 지우지 못했습니다.\r\n") + Named(r) +
                      QStringLiteral("\r\n") + error +
                      QStringLiteral("\r\n다음 시작 때 이 영수증이 보이면 다시 기록하거나 취소하지 마세요."),
                  dialogs::kExclamation, kTitle);
}

// Why a row was not written: in words for the box, and the error for the log.
struct RowFailure {
  QString words, error;
};

// The row of a receipt issued without a sale, stamped as a save under way while it is written.
std::optional<RowFailure> WriteAloneRow(const QString &id) {
  const CardMoneyRec *r = chit::FindCardMoney(id);
  if (!r || r->state != CardMoneyState::Kept) return std::nullopt;
  CardMoneyRec stamped = *r;
  stamped.state = CardMoneyState::Saving;
  stamped.savingDate = chit::WorkDateText();
  stamped.savingNo = 0;
  stamped.savingPosOnly = giOnLine != 1;  // the working database: the main one online
  // Without its stamp on record a row written now would be written again by the next start.
  if (const QString error = chit::WriteCardMoney(stamped); !error.isEmpty())
    return RowFailure{QStringLiteral("현금영수증 기록 파일을 쓸 수 없습니다"), error};
  const PanMoneyRec before = gtPanMoney;
  PutIntoMoneyRecord(stamped);
  try {
    SaveCashReceiptMoneyRow(1);
  } catch (const db::DbError &e) {
    gtPanMoney = before;
    // Unreached, the insert may have landed: the start asks the database.
    if (e.Kind() != db::ErrorKind::Unreachable) {
      CardMoneyRec back = stamped;
      back.state = CardMoneyState::Kept;
      back.savingDate.clear();
      Rewrite(back);
    }
    return RowFailure{DbFaultWords(e.Kind()), e.Description};
  }
  gtPanMoney = before;
  g_issued.remove(id);
  if (const QString error = chit::RemoveCardMoney(id); !error.isEmpty())
    TellNotRemoved(stamped, error, QStringLiteral("기록되었으나"));
  return std::nullopt;
}

}  // namespace

void KeepSaleReceipt() { g_sale = Keep(kOfSale); }

const CardMoneyRec *SaleReceipt() {
  return g_sale.isEmpty() ? nullptr : chit::FindCardMoney(g_sale);
}

namespace {

// The cancellation of the returned chit's receipt this return sent and no save holds yet: on this
// screen, or on an earlier one of the same return (its save failed, its card form left).
const CardMoneyRec *ReturnedCancelKept() {
  if (!g_returned) return nullptr;
  if (const CardMoneyRec *r = SaleReceipt(); r && IsCancellation(*r)) return r;
  // The return made again: owned by its chit or naming its receipt.
  const QString chit = ReturnedChit();
  for (const CardMoneyRec &r : CardMoney()) {
    if (!IsReceipt(r) || !OfSale(r) || r.state != CardMoneyState::Kept || !IsCancellation(r)) continue;
    if ((OfReturn(r) && r.owner == chit) ||
        (!g_returned->no.isEmpty() && r.cancelsNo == g_returned->no &&
         r.card.Gum == Currency::FromRaw(-g_returned->left.raw())))
      return &r;
  }
  return nullptr;
}

}  // namespace

bool TakeKeptReceipt(Currency due) {
  if (const CardMoneyRec *cancel = ReturnedCancelKept()) {
    // Sent on an earlier screen of this return, it is not sent again, and M says so.
    const QString id = cancel->id;
    TryWriteLog(kCardLogKind, QStringLiteral("현금영수증 취소 보관됨, 다시 취소 안 함, 반품 저장에 기록: ") + Named(*cancel));
    dialogs::MsgBox(QStringLiteral("이 반품에서 현금영수증을 이미 취소했습니다.\r\n") + ReturnedNamed(*g_returned) +
                        QStringLiteral("\r\n취소승인번호 : ") + cancel->card.CmitNo.trimmed() +
                        QStringLiteral("\r\n취소는 이 반품을 저장할 때 함께 기록합니다. 다시 취소하지 않습니다."),
                    dialogs::kInformation, kTitle);
    // The box ran an event loop: the record is found again.
    if (chit::FindCardMoney(id)) {
      g_sale = id;
      return true;
    }
  }
  if (SaleReceipt()) return true;
  // The box runs an event loop that may change the list: each record is found again by id.
  for (const QString &id : chit::CardMoneyIds()) {
    const CardMoneyRec *r = chit::FindCardMoney(id);
    // A cancellation goes only on the return of the receipt it cancels (above).
    if (!r || !IsReceipt(*r) || !OfSale(*r) || r->state != CardMoneyState::Kept ||
        r->card.Gum != due || IsCancellation(*r))
      continue;
    // An earlier customer's receipt goes on this sale only with the cashier's yes.
    if (dialogs::AskYesNoDefaultNo(QStringLiteral("판매전표 없이 보관된 현금영수증이 있습니다.\r\n") +
                                       Named(*r) +
                                       QStringLiteral("\r\n이 판매의 현금영수증으로 기록하시겠습니까?"),
                                   kTitle, dialogs::kQuestion) &&
        chit::FindCardMoney(id)) {
      g_sale = id;
      return true;
    }
  }
  return false;
}

void HoldSaleReceiptInSave() {
  const CardMoneyRec *r = SaleReceipt();
  // A receipt left in the money record by anything else is never booked on this sale, nor
  // the mark of one (a return reads its sale's back).
  if (!r) {
    ClearPanMoneyRecord();
    gtPanChit.PctSss5 = 0;
    return;
  }
  PutIntoMoneyRecord(*r);
  gtPanChit.PctSss5 = 1;
  gsCashRcptNo = gtPanMoney.PmoCardNo;
  gsCashRcptCmitNo = gtPanMoney.PmoCmitNo;
  chit::HoldInNextSave(r->id);
}

QString SaleReceiptFailureText() {
  const CardMoneyRec *r = SaleReceipt();
  if (!r) return {};
  if (IsCancellation(*r))
    return QStringLiteral("현금영수증은 취소되었습니다: ") + Named(*r) +
           QStringLiteral("\r\n같은 반품을 다시 하고 현금영수증(M)을 누르면 이 취소로 기록합니다 "
                          "(다시 취소하지 않습니다).");
  return QStringLiteral("현금영수증은 발행되었습니다: ") + Named(*r) +
         QStringLiteral("\r\n다시 저장하면 이 영수증으로 기록합니다 (다시 발행하지 않습니다).");
}

void SaleReceiptSaved() { g_sale.clear(); }

void AbandonSaleReceipt() {
  const CardMoneyRec *r = SaleReceipt();
  g_sale.clear();
  if (!r || r->state != CardMoneyState::Kept) return;
  const CardMoneyRec kept = *r;
  TryWriteLog(kCardLogKind, QStringLiteral("판매 취소, 기록 안 된 현금영수증: ") + Named(kept));
  if (IsCancellation(kept)) {
    // Issuing it again would not undo a cancellation: the return made again books it.
    dialogs::MsgBox(QStringLiteral("현금영수증이 취소되었으나 반품이 저장되지 않았습니다.\r\n") +
                        Named(kept) +
                        QStringLiteral("\r\n취소는 보관됩니다. 같은 반품을 다시 하고 현금영수증(M)을 "
                                       "누르면 이 취소로 기록합니다. 다시 발행하지 마세요."),
                    dialogs::kExclamation, kTitle);
    return;
  }
  // Cancelling sends to the network: a second Enter never does it.
  if (dialogs::AskYesNoDefaultNo(QStringLiteral("현금영수증이 발행되었으나 판매가 저장되지 않았습니다.\r\n") +
                                     Named(kept) +
                                     QStringLiteral("\r\n\r\n예 : 지금 현금영수증을 취소합니다.\r\n아니요 : 영수증을 "
                                                    "보관합니다. 같은 금액의 판매에서 현금영수증(M)을 누르면 이 "
                                                    "영수증으로 기록하고, 다음 시작과 영업마감 때 다시 알립니다."),
                                 kTitle, dialogs::kExclamation))
    CancelKeptReceipt(kept);
}

bool ReleaseSaleReceipt(const QString &what) {
  const CardMoneyRec *r = SaleReceipt();
  if (!r) return true;
  dialogs::MsgBox(QStringLiteral("이 판매는 현금영수증이 발행되었습니다.\r\n") + Named(*r) +
                      QStringLiteral("\r\n현금영수증이 발행된 판매는 ") + what +
                      QStringLiteral(" 수 없습니다: 결제하세요."),
                  dialogs::kExclamation, kTitle);
  return false;
}

void KeepReceiptAlone() { g_alone = Keep(kAlone); }

void BookReceiptAlone() {
  // Handed back without the hook having run: written down now.
  if (g_alone.isEmpty() && !gtPanMoney.PmoCmitNo.trimmed().isEmpty()) KeepReceiptAlone();
  const QString id = g_alone;
  g_alone.clear();
  const CardMoneyRec *r = chit::FindCardMoney(id);
  if (!r) return;
  const CardMoneyRec kept = *r;
  const std::optional<RowFailure> failed = WriteAloneRow(id);
  if (!failed) return;
  ReportError(failed->error, kTitle,
              QStringLiteral("현금영수증은 발행되었으나 기록하지 못했습니다: ") + failed->words +
                  QStringLiteral(".\r\n") + Named(kept) +
                  QStringLiteral("\r\n영수증은 보관되어 다음 현금영수증(7777), 다음 시작과 영업마감 때 "
                                 "다시 기록합니다."));
}

void BookReceiptsAlone() {
  const QList<CardMoneyRec> all = CardMoney();
  for (const CardMoneyRec &r : all) {
    if (!IsReceipt(r) || r.owner != kAlone || r.state != CardMoneyState::Kept) continue;
    if (const std::optional<RowFailure> failed = WriteAloneRow(r.id))
      db::LogFailure(QStringLiteral("보관된 현금영수증을 기록하지 못했습니다: ") + Named(r) + " " +
                     failed->error);
    else
      TryWriteLog(kCardLogKind, QStringLiteral("보관된 현금영수증 기록: ") + Named(r));
  }
}

chit::Saved ReceiptLanded(const CardMoneyRec &r) {
  if (r.savingDate.size() != 8) return chit::Saved::No;
  // Its number, date and amount on the stamp's day, in a row of this till (the receipt's row
  // always is: FillCashReceiptRecord), whichever chit holds it.
  const chit::SavedReach reach{r.savingPosOnly, QStringLiteral("현금영수증 기록 확인")};
  const chit::SavedAnswer landed = chit::FindReceiptRow(
      {r.savingDate, giSetPosNo, r.card.CmitNo, r.card.CmitDate, r.card.Gum}, reach);
  if (!landed.cannotTell()) return landed.saved;
  // Offline a row written online cannot be seen from here, unless the sale's POS copy shows its
  // save whole (the pair commit writes that copy last).
  if (r.savingNo == 0 || giOnLine == 1) return chit::Saved::CannotTell;
  const chit::ChitAt copy{r.savingDate, r.savingNo, int16_t(r.savingPos >= 0 ? r.savingPos : giSetPosNo)};
  if (chit::FindChitAt(copy, {}, {true, reach.what}).yes()) return chit::Saved::Yes;
  return chit::Saved::CannotTell;
}

void FoldReceiptCancels() {
  // A cancellation on record ends the requests of it that got no answer (a kill between its
  // write and theirs).
  for (const CardMoneyRec &r : QList<CardMoneyRec>(CardMoney())) EndCancelRequestsOf(r);
  QList<CardMoneyRec> &all = CardMoney();
  for (qsizetype i = 0; i < all.size(); ++i) {
    const CardMoneyRec req = all[i];
    if (req.kind != CardMoneyKind::ReceiptRequest || !req.cancelRequest) continue;
    for (const CardMoneyRec &r : all) {
      if (!IsReceipt(r) || IsCancellation(r) || r.card.CmitNo.trimmed() != req.cancelsNo ||
          r.card.Gum != Currency::FromRaw(-req.card.Gum.raw()))
        continue;
      if (r.state != CardMoneyState::CancelUnknown) {
        CardMoneyRec doubt = r;
        doubt.state = CardMoneyState::CancelUnknown;
        Rewrite(doubt);
      }
      chit::RemoveCardMoney(req.id);
      i = -1;  // the list changed
      break;
    }
  }
}

void EndReceiptCancelsOtherTillsBooked() {
  if (giOnLine != 1) return;
  QList<BookedElsewhere> booked;
  for (const CardMoneyRec &r : QList<CardMoneyRec>(CardMoney())) {
    const bool request = r.kind == CardMoneyKind::ReceiptRequest && r.cancelRequest;
    if (!(request || (IsReceipt(r) && IsCancellation(r))) || !OfReturn(r) || r.state == CardMoneyState::Saving ||
        r.cancelsNo.trimmed().isEmpty())
      continue;
    chit::ReceiptOf receipt;
    receipt.no = r.cancelsNo.trimmed();
    receipt.date = r.cancelsDate.trimmed();
    receipt.amount = Currency::FromRaw(-r.card.Gum.raw());
    receipt.owner = r.owner;
    const chit::ReceiptCancelAnswer found = chit::FindReceiptCancel(receipt);
    // This till's own return books its records itself; another till's that booked the receipt's
    // cancellation gave that money back, and no return here can book it any more.
    if (!found.answer.yes() || found.answer.row.posNo == giSetPosNo) continue;
    booked << BookedElsewhere{r, {found.answer.row}};
  }
  EndBookedElsewhere(booked, QStringLiteral("현금영수증 취소"),
                     QStringLiteral("이 포스에 보관된 현금영수증 취소를 다른 포스의 반품이 기록했습니다: 그 반품이 "
                                    "돈을 내준 반품입니다."),
                     kTitle);
}

bool CancelKeptReceipt(const CardMoneyRec &kept) {
  // A cancellation is booked by its return, never undone by a new issue.
  if (!IsReceipt(kept) || kept.state == CardMoneyState::Saving || IsCancellation(kept)) return false;
  bool cancelled = false;
  QString cancelNo, notRemoved;
  {
    // The form hands back into the sale's records: whatever it changes of them is put back.
    const PanMoneyRec money = gtPanMoney;
    const int16_t mark = gtPanChit.PctSss5, helpRet = giHelpRet;
    const QString rcptNo = gsCashRcptNo, rcptCmitNo = gsCashRcptCmitNo;
    const Currency preset = gcMoneyChkGum;
    gcMoneyChkGum = Currency::FromRaw(-kept.card.Gum.raw());
    frmMoneyChk form(QApplication::activeWindow());
    form.FixReceipt(kept.card.CmitNo, kept.card.CmitDate, Currency::FromRaw(-kept.card.Gum.raw()));
    form.onIssued = [&] {
      // Only its cancellation takes it off disk.
      if (gtPanMoney.PmoHab != Currency::FromRaw(-kept.card.Gum.raw())) return;
      notRemoved = chit::RemoveCardMoney(kept.id);
      g_issued.remove(kept.id);
      cancelled = true;
      cancelNo = gtPanMoney.PmoCmitNo.trimmed();
    };
    dialogs::ShowModal(form);
    gcMoneyChkGum = preset;
    gtPanMoney = money;
    gtPanChit.PctSss5 = mark;
    giHelpRet = helpRet;
    gsCashRcptNo = rcptNo;
    gsCashRcptCmitNo = rcptCmitNo;
  }
  if (!cancelled) {
    // Its request left on the record: sent and never answered. The receipt may be cancelled.
    FoldReceiptCancels();
    const CardMoneyRec *now = chit::FindCardMoney(kept.id);
    if (now && now->state == CardMoneyState::CancelUnknown) {
      TryWriteLog(kCardLogKind, QStringLiteral("현금영수증 취소 응답 없음: ") + Named(kept));
      dialogs::MsgBox(QStringLiteral("현금영수증 취소를 보냈으나 응답이 없어 취소 여부를 알 수 없습니다.\r\n") +
                          Named(kept) +
                          QStringLiteral("\r\n이 영수증은 판매에 쓰지 않습니다. 단말기나 밴사에서 "
                                         "확인하세요. 시작과 영업마감 때 다시 알립니다."),
                      dialogs::kExclamation, kTitle);
      return false;
    }
    dialogs::MsgBox(QStringLiteral("현금영수증이 취소되지 않았습니다.\r\n") + Named(kept) +
                        QStringLiteral("\r\n영수증은 보관됩니다."),
                    dialogs::kExclamation, kTitle);
    return false;
  }
  TryWriteLog(kCardLogKind, QStringLiteral("기록 안 된 현금영수증 취소: ") + Named(kept) +
                            QStringLiteral(" 취소승인번호 ") + cancelNo);
  if (!notRemoved.isEmpty()) TellNotRemoved(kept, notRemoved, QStringLiteral("취소되었으나"));
  return true;
}

namespace {


// A receipt's number as the typed rule reads it: digits, up to the networks' nine places.
bool ReceiptNumberOk(const QString &no) { return chit::ReadTypedReceiptNo(no).refused.isEmpty(); }

// The number and date the network gave a request in doubt, as the cashier read them off the
// terminal or heard them from the network; nullopt when the cashier gave up. The date is the
// request's day, or the next for a request sent near midnight, kept as the network keeps it.
std::optional<CardRetRec> TypedReceipt(const CardMoneyRec &req) {
  const QString what = req.cancelRequest ? QStringLiteral("취소 승인번호") : QStringLiteral("승인번호");
  std::optional<CardRetRec> typed =
      TypedAnswer(req,
                  {QStringLiteral("단말기나 밴사에서 확인한 현금영수증 ") + what + QStringLiteral("를 입력하세요."),
                   what, QStringLiteral("현금영수증 승인번호는 숫자로 9자리까지입니다"), kTitle},
                  ReceiptNumberOk);
  if (typed) typed->CmitNo = chit::ReadTypedReceiptNo(typed->CmitNo).no;
  return typed;
}

// What already holds the number the cashier typed, with its day, whatever the amount: another
// record of a receipt, another record of the same cancellation, or a money row (two records of
// one number book or cancel one receipt twice). CannotTell: a database that could hold it did
// not answer (offline, the main one: rows saved online are not on the POS database).
chit::Holder ReceiptHolder(const CardMoneyRec &settled) {
  const QString no = settled.card.CmitNo.trimmed();
  // "040000001" is receipt 40000001: numbers are compared by their value.
  const QStringList spellings = chit::ReceiptNoSpellings(no);
  const QString day = chit::ApprovalDay(settled.card.CmitDate);
  // A date that is no day does not tell two receipts apart: the number alone does.
  auto sameDay = [&day](const QString &other) {
    const QString d = chit::ApprovalDay(other);
    return day.isEmpty() || d.isEmpty() || d == day;
  };
  const chit::HolderStep kept = chit::KeptHolder(
      settled.id,
      [&](const CardMoneyRec &r) {
        if (!IsReceipt(r)) return false;
        const bool same = spellings.contains(r.card.CmitNo.trimmed()) && sameDay(r.card.CmitDate);
        const bool sameCancel = IsCancellation(settled) && IsCancellation(r) && !settled.cancelsNo.isEmpty() &&
                                r.cancelsNo == settled.cancelsNo;
        return same || sameCancel;
      },
      {}, QStringLiteral("보관된 기록: "));
  const chit::HolderStep row = chit::RowHolder(
      [&] {
        return chit::FindReceiptNumber(no, settled.card.CmitDate, {settled.card.CmitDate, settled.wrkDate},
                                       {false, QStringLiteral("현금영수증 기록 확인")});
      },
      true,
      [](const chit::SavedRow &row) {
        return QStringLiteral("기록된 현금영수증 (") + row.date +
               (row.no != 0 ? QStringLiteral(" 전표 ") + QString::number(row.no) : QString()) +
               QStringLiteral("  포스 ") + QString::number(row.posNo) + QStringLiteral(")");
      });
  return chit::NumberHolder({kept, row});
}

}  // namespace

bool SettleReceiptInDoubt(const QString &id) {
  const CardMoneyRec *found = chit::FindCardMoney(id);
  if (!found || found->kind != CardMoneyKind::ReceiptRequest) return false;
  const CardMoneyRec req = *found;
  const bool cancel = req.cancelRequest;
  const QString head = QStringLiteral("결과를 알 수 없는 현금영수증 요청 정리: ") + Named(req);
  // Forgotten on a stray key, a receipt the tax service holds would be on no row.
  const std::optional<QString> said = dialogs::InputBox(
      Named(req) + QStringLiteral("\r\n\r\n단말기나 밴사에서 확인한 결과를 입력하세요.\r\n") +
          (cancel ? QStringLiteral("    1 : 취소되었습니다 (취소 승인번호와 승인일자를 입력합니다)\r\n"
                                   "    2 : 취소되지 않았습니다 (요청을 정리합니다)\r\n")
                  : QStringLiteral("    1 : 발행되었습니다 (승인번호와 승인일자를 입력합니다)\r\n"
                                   "    2 : 발행되지 않았습니다 (요청을 정리합니다)\r\n")) +
          QStringLiteral("취소(Esc) : 요청을 그대로 보관합니다."),
      kTitle);
  if (!said) return false;
  const QString not_ = cancel ? QStringLiteral("취소되지 않음") : QStringLiteral("발행되지 않음");
  if (said->trimmed() == QLatin1String("2")) {
    if (!CardLogSettle(head + QStringLiteral("  결과 : ") + not_, req, not_, nullptr, kTitle)) return false;
    if (const QString error = chit::RemoveCardMoney(id); !error.isEmpty())
      ReportError(QStringLiteral("현금영수증 요청 기록을 지우지 못했습니다.\r\n") + Named(req) + "\r\n" + error, kTitle);
    return true;
  }
  if (said->trimmed() != QLatin1String("1")) {
    dialogs::MsgBox(QStringLiteral("1 또는 2를 입력하세요. 요청은 그대로 보관됩니다."), dialogs::kExclamation, kTitle);
    return false;
  }
  const std::optional<CardRetRec> typed = TypedReceipt(req);
  if (!typed) return false;
  CardMoneyRec kept = req;  // written over the request: one record of one receipt
  kept.kind = CardMoneyKind::CashReceipt;
  kept.state = CardMoneyState::Kept;
  // A return's cancellation stays its chit's, for the return made again to book it.
  if (!(cancel && OfReturn(req))) {
    kept.owner = kOfSale;
    kept.place = CardPlace::Sale;
  }
  kept.cancelRequest = false;
  kept.card = *typed;
  kept.ofTheScreen = false;
  if (kept.wrkDate.isEmpty()) kept.wrkDate = chit::WorkDateText();
  const QString answer = cancel ? QStringLiteral("취소됨") : QStringLiteral("발행됨");
  const QString result = (cancel ? QStringLiteral("  결과 : 취소됨 취소승인번호 ") : QStringLiteral("  결과 : 발행됨 승인번호 ")) +
                         kept.card.CmitNo + QStringLiteral(" 승인일자 ") + kept.card.CmitDate;
  // One receipt, one record: a number something holds already is refused, the request kept as
  // it was, and so is one the database cannot tell of.
  const chit::Holder holder = ReceiptHolder(kept);
  if (holder.saved == chit::Saved::CannotTell) {
    TryWriteLog(kCardLogKind, head + result + QStringLiteral("  기록 확인 못함, 요청 보관"));
    dialogs::MsgBox(QStringLiteral("입력한 현금영수증 승인번호가 다른 기록에 있는지 데이타베이스에서 확인하지 "
                                   "못했습니다. 요청은 그대로 보관됩니다.\r\n메인 데이타베이스에 연결된 뒤 "
                                   "다시 F3으로 정리하세요."),
                    dialogs::kExclamation, kTitle);
    return false;
  }
  if (holder.saved == chit::Saved::Yes) {
    TryWriteLog(kCardLogKind, head + result + QStringLiteral("  이미 기록된 번호, 요청 보관: ") + holder.words);
    dialogs::MsgBox(QStringLiteral("입력한 승인번호 ") + kept.card.CmitNo + QStringLiteral(" (승인일자 ") +
                        kept.card.CmitDate +
                        QStringLiteral(")는 다른 기록에 있어 이 요청의 결과로 보관하지 않습니다.\r\n") +
                        holder.words +
                        QStringLiteral("\r\n요청은 그대로 보관됩니다. 단말기나 밴사에서 승인번호와 "
                                       "승인일자를 다시 확인하세요."),
                    dialogs::kExclamation, kTitle);
    return false;
  }
  // A kept receipt the cancellation cancels ends with it: neither is booked.
  std::optional<CardMoneyRec> cancelled;
  if (cancel)
    for (const CardMoneyRec &r : CardMoney())
      if (IsReceipt(r) && !IsCancellation(r) && r.state != CardMoneyState::Saving &&
          r.card.CmitNo.trimmed() == req.cancelsNo && r.card.Gum == Currency::FromRaw(-req.card.Gum.raw()))
        cancelled = r;
  if (!CardLogSettle(head + result, req, answer, &kept.card, kTitle)) return false;
  if (cancelled) {
    if (const QString error = chit::RemoveCardMoney(id); !error.isEmpty())
      ReportError(QStringLiteral("현금영수증 요청 기록을 지우지 못했습니다.\r\n") + Named(req) + "\r\n" + error, kTitle);
    g_issued.remove(cancelled->id);
    if (const QString error = chit::RemoveCardMoney(cancelled->id); !error.isEmpty())
      TellNotRemoved(*cancelled, error, QStringLiteral("취소되었으나"));
    dialogs::MsgBox(QStringLiteral("보관된 현금영수증이 취소되었습니다.\r\n") + Named(*cancelled) +
                        QStringLiteral("\r\n취소승인번호 : ") + kept.card.CmitNo,
                    dialogs::kInformation, kTitle);
    return true;
  }
  // Not on disk, it is not kept: the failure is the box, never "보관했습니다".
  if (const QString error = chit::WriteCardMoney(kept); !error.isEmpty()) {
    ReportError(QStringLiteral("현금영수증을 파일에 보관하지 못했습니다.\r\n") + Named(kept) + "\r\n" + error, kTitle);
    return true;
  }
  EndCancelRequestsOf(kept);
  dialogs::MsgBox(
      cancel ? QStringLiteral("취소된 현금영수증 요청을 취소로 보관했습니다.\r\n") + Named(kept) +
                   QStringLiteral("\r\n같은 반품을 다시 하고 현금영수증(M)을 누르면 이 취소로 기록합니다 "
                                  "(다시 취소하지 않습니다).")
             : QStringLiteral("발행된 현금영수증 요청을 발행된 영수증으로 보관했습니다.\r\n") + Named(kept) +
                   QStringLiteral("\r\n같은 금액의 판매에서 현금영수증(M)을 누르면 이 영수증으로 기록할지 묻습니다. "
                                  "판매가 없으면 F2로 취소하세요. 시작과 영업마감 때 다시 알립니다."),
      dialogs::kInformation, kTitle);
  return true;
}

namespace {

// A cancellation of the returned chit's receipt stamped by a save whose outcome is unknown. A
// receipt whose row cannot be read here (offline, the sale saved online) may be any of them.
const CardMoneyRec *ReturnedCancelSaving() {
  if (!g_returned) return nullptr;
  const Currency back = Currency::FromRaw(-g_returned->left.raw());
  for (const CardMoneyRec &r : CardMoney())
    if (IsReceipt(r) && IsCancellation(r) && r.state == CardMoneyState::Saving && OfSale(r) &&
        ((OfReturn(r) && r.owner == ReturnedChit()) ||
         (!g_returned->no.isEmpty() ? r.cancelsNo == g_returned->no
                                      : back.IsZero() || r.card.Gum == back)))
      return &r;
  return nullptr;
}

}  // namespace

bool ReturnedReceiptCancelWaits() {
  const CardMoneyRec *r = ReturnedCancelSaving();
  if (!r) return false;
  TryWriteLog(kCardLogKind, QStringLiteral("저장 결과를 알 수 없는 현금영수증 취소가 있어 반품 안 함: ") + Named(*r));
  dialogs::MsgBox(QStringLiteral("이 전표의 현금영수증 취소는 저장 결과를 알 수 없는 반품에 기록되었을 수 있습니다.\r\n") +
                      Named(*r) +
                      QStringLiteral("\r\n메인 데이타베이스에 연결된 다음 시작 때 확인합니다. 그 전에는 이 전표를 "
                                     "반품하지 말고, 현금영수증을 다시 취소하지 마세요."),
                  dialogs::kExclamation, kTitle);
  return true;
}

namespace {

// The return that cancelled it as its slip shows it, the main's number beside it where they
// differ.
QString CancelledByNo(const ReturnedReceiptRec &rec) {
  const chit::SavedRow &by = rec.cancelledBy;
  const SlipNumbers n = SlipNumbersOf(by.date, by.no, by.posNo, by.onMain);
  return QString::number(n.slip) +
         (n.main != 0 ? QStringLiteral(" (메인 ") + QString::number(n.main) + QLatin1Char(')') : QString());
}

// The return that cancelled it, in the cashier's words.
QString CancelledByText(const ReturnedReceiptRec &rec) {
  const QDate date = QDate::fromString(rec.cancelledBy.date, QStringLiteral("yyyyMMdd"));
  return QStringLiteral("반품 전표 ") + (date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : rec.cancelledBy.date) +
         QStringLiteral(" 전표번호 ") + CancelledByNo(rec) + QStringLiteral(" 포스 ") +
         QString::number(rec.cancelledBy.posNo);
}

}  // namespace

bool ReturnedReceiptCancelledBefore() {
  if (!g_returned || g_returned->cancelled == chit::Saved::No) return false;
  const ReturnedReceiptRec &rec = *g_returned;
  if (rec.cancelled == chit::Saved::Yes) {
    TryWriteLog(kCardLogKind, QStringLiteral("이미 취소된 현금영수증, 다시 취소 안 함: ") + ReturnedNamed(rec) +
                                  QStringLiteral("  취소한 반품 : ") + CancelledByText(rec));
    dialogs::MsgBox(QStringLiteral("반품하는 전표의 현금영수증은 이미 취소되었습니다.\r\n") + ReturnedNamed(rec) +
                        QStringLiteral("\r\n취소승인번호 : ") + rec.cancelNo + QStringLiteral("  취소한 반품 : ") +
                        CancelledByText(rec) + QStringLiteral("\r\n다시 취소하지 않습니다."),
                    dialogs::kInformation, kTitle);
    return true;
  }
  TryWriteLog(kCardLogKind, QStringLiteral("현금영수증 취소 여부 확인 못함, 취소 안 함: ") + ReturnedNamed(rec));
  dialogs::MsgBox(QStringLiteral("반품하는 전표의 현금영수증이 이미 취소되었는지 포스 데이타베이스에서 확인하지 "
                                 "못했습니다.\r\n") +
                      ReturnedNamed(rec) +
                      QStringLiteral("\r\n현금영수증을 취소하지 않습니다. 데이타베이스를 확인한 다음 다시 반품하세요."),
                  dialogs::kExclamation, kTitle);
  return true;
}

bool ReturnedReceiptUnknown() {
  if (!g_returned || !g_returned->no.trimmed().isEmpty()) return false;
  TryWriteLog(kCardLogKind, QStringLiteral("반품 전표의 현금영수증 승인번호를 찾지 못해 취소 안 함: 반품한 전표 ") +
                                g_returned->chit.date + "-" + QString::number(g_returned->chit.no));
  dialogs::MsgBox(QStringLiteral("반품하는 전표의 현금영수증 승인번호를 찾지 못해 현금영수증을 취소하지 않았습니다.\r\n"
                                 "입력한 번호로는 취소하지 않습니다: 다른 손님의 영수증일 수 있습니다.\r\n"
                                 "메인 데이타베이스에 연결된 다음 다시 반품하거나, 단말기나 밴사에서 취소하세요."),
                  dialogs::kExclamation, kTitle);
  return true;
}

std::optional<QString> ReceiptCancelExplained(const ReturnedReceiptRec &receipt) {
  const QString n = receipt.no.trimmed();
  if (n.isEmpty()) return std::nullopt;
  const QStringList spellings = chit::ReceiptNoSpellings(n);
  const QString day = chit::ApprovalDay(receipt.date);
  for (const chit::CardMoneyRec &r : chit::CardMoney()) {
    if (r.kind != CardMoneyKind::CashReceipt && r.kind != CardMoneyKind::ReceiptRequest) continue;
    const QString d = chit::ApprovalDay(r.cancelsDate);
    if (spellings.contains(r.cancelsNo.trimmed()) && (day.isEmpty() || d.isEmpty() || d == day)) return QString();
  }
  const QList<chit::ReturnDoubt> doubts = chit::ReceiptDoubtsOfSale(receipt.chit, n);
  if (doubts.isEmpty()) return std::nullopt;
  return chit::DoubtSentWords(doubts.first());
}

ReturnedReceiptChoice AskBeforeReturnKeepsReceipt(Currency cashBack) {
  if (!g_returned || SaleReceipt() || cashBack.IsZero()) return ReturnedReceiptChoice::Save;
  if (ReturnedReceiptCancelWaits()) return ReturnedReceiptChoice::Wait;
  const ReturnedReceiptRec &rec = *g_returned;
  // Cancelled by an earlier return: this one is saved without a word of it.
  if (rec.cancelled == chit::Saved::Yes) return ReturnedReceiptChoice::Save;
  if (rec.cancelled == chit::Saved::CannotTell) {
    ReturnedReceiptCancelledBefore();
    return ReturnedReceiptChoice::Wait;
  }
  const QString named = ReturnedNamed(rec);
  const dialogs::Answer answer = dialogs::AskYesNoOrBack(
      QStringLiteral("반품하는 전표의 현금영수증을 이 반품에서 취소하지 않았습니다.\r\n") + named +
          QStringLiteral("\r\n\r\n예 : 지금 현금영수증을 취소합니다 (M).\r\n아니요 : 현금영수증을 "
                         "취소하지 않고 반품을 저장합니다. 영수증은 발행된 채로 남습니다."),
      kTitle, dialogs::kQuestion);
  if (answer == dialogs::Answer::Yes) return ReturnedReceiptChoice::CancelFirst;
  if (answer != dialogs::Answer::No) return ReturnedReceiptChoice::Back;
  TryWriteLog(kCardLogKind, QStringLiteral("현금영수증을 취소하지 않고 반품 저장: ") + named +
                                QStringLiteral("  반품한 전표 : ") + rec.chit.date + "-" +
                                QString::number(rec.chit.no));
  return ReturnedReceiptChoice::Save;
}

std::optional<ReturnedReceiptRec> ReadReturnedReceipt(const ::RecalledCardChit &recalled) {
  g_returned.reset();
  // The chit recalled decides, not the key that recalled it: the mark comes with the recall,
  // so the same return's screen opened again reads the receipt again.
  const bool returns = recalled.no != 0 && (giChtEditMode == 2 || gtPanChit.PctHab < Currency());
  if (!returns || !recalled.receipt) return g_returned;
  const chit::ChitAt chit{recalled.date, recalled.no, recalled.posNo};
  ReturnedReceiptRec rec;
  rec.chit = chit;
  // The receipt's own row of the chit (a positive amount), of the chit's till: another till
  // numbers its chits on its own. Not read, the screen names the receipt without its number;
  // the cashier types it on M.
  const chit::ChitReceipt row =
      chit.date.size() == 8 ? chit::FindChitReceipt(chit, {false, QStringLiteral("반품 전표의 현금영수증 읽기")})
                            : chit::ChitReceipt{};
  // Offline a sale saved online has its receipt's row on the main database only: its POS copy
  // keeps the receipt's number and date.
  std::optional<chit::KeptChitReceipt> copy;
  if (!row.answer.yes() && chit.posNo == giSetPosNo) {
    try {
      copy = chit::ChitReceiptOfPosCopy(chit);
    } catch (const db::DbError &e) {
      db::LogFailure(QStringLiteral("반품 전표의 현금영수증 읽기: ") + e.Description);
    }
  }
  if (row.answer.yes()) {
    rec.no = row.cmitNo;
    rec.date = row.cmitDate;
    rec.amount = row.amount;
  } else if (copy) {
    rec.no = copy->cmitNo;
    rec.date = copy->cmitDate;
    rec.amount = copy->amount;
  } else {
    // Its row out of reach (offline, the sale saved online): a cancellation this chit's return
    // made names the receipt.
    const QString owner = RefundOwner(chit.date, chit.no);
    for (const CardMoneyRec &r : CardMoney())
      if (IsReceipt(r) && IsCancellation(r) && OfReturn(r) && r.owner == owner && !r.cancelsNo.isEmpty()) {
        rec.no = r.cancelsNo;
        rec.date = r.cancelsDate;
        rec.amount = Currency::FromRaw(-r.card.Gum.raw());
        break;
      }
  }
  // A receipt is cancelled once: a return of this till that booked its cancellation says so,
  // found by the receipt or, its number not known here, by the returned chit.
  const chit::ReceiptCancelAnswer cancelled = chit::FindReceiptCancel(
      {rec.no, rec.date, rec.amount, RefundOwner(chit.date, chit.no), chit});
  rec.cancelled = cancelled.answer.saved;
  if (cancelled.answer.yes()) {
    rec.cancelledBy = cancelled.answer.row;
    rec.cancelNo = cancelled.cancelNo;
    if (rec.no.isEmpty()) {
      rec.no = cancelled.receipt.no;
      rec.date = cancelled.receipt.date;
      rec.amount = cancelled.receipt.amount;
    }
  }
  rec.left = rec.amount;
  // Another chit's return may have cancelled some or all of it (a number typed on a plain
  // return, another till): at most what is left goes.
  if (!rec.no.isEmpty() && rec.cancelled == chit::Saved::No) {
    const chit::ReceiptCancelled all = chit::CancelledOfReceipt(rec.no, rec.date, chit.posNo);
    rec.left = all.LeftOf(rec.amount);
    if (const chit::ReceiptCancelBy *by = all.Filled(rec.amount)) {
      rec.cancelled = chit::Saved::Yes;
      rec.cancelledBy = by->chit;
      rec.cancelNo = by->cancelNo;
    }
  }
  g_returned = rec;
  return g_returned;
}

const ReturnedReceiptRec *ReturnedReceipt() { return g_returned ? &*g_returned : nullptr; }

QString ReturnedReceiptText() {
  if (!g_returned) return {};
  const ReturnedReceiptRec &rec = *g_returned;
  if (rec.no.isEmpty()) return QStringLiteral("현금영수증 발행분: 승인번호를 찾을 수 없습니다");
  const QString head = QStringLiteral("현금영수증 발행분: 승인번호 ") + rec.no + QStringLiteral("  금액 ") +
                       FmtAmt(rec.amount, 0);
  if (rec.cancelled == chit::Saved::Yes)
    return head + QStringLiteral(" (취소됨: 반품 전표 ") + CancelledByNo(rec) + QStringLiteral(")");
  if (rec.cancelled == chit::Saved::CannotTell) return head + QStringLiteral(" (취소 여부 확인 못함)");
  if (const CardMoneyRec *cancel = ReturnedCancelKept())
    return head + QStringLiteral(" (취소됨: 취소승인번호 ") + cancel->card.CmitNo.trimmed() +
           QStringLiteral(", 이 반품 저장 때 기록)");
  if (rec.left != rec.amount)
    return head + QStringLiteral(" (취소된 ") + FmtAmt(money::operator-(rec.amount, rec.left), 0) +
           QStringLiteral(", M: 남은 ") + FmtAmt(rec.left, 0) + QStringLiteral(" 취소)");
  return head + QStringLiteral(" (M: 취소)");
}

}  // namespace orv::checkout
