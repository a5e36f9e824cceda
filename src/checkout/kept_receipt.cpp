#include "checkout/kept_receipt.h"

#include <QApplication>
#include <QHash>
#include <QLineEdit>

#include "checkout/kept_common.h"
#include "checkout/sale_commit.h"
#include "chit/pan_money.h"
#include "chit/records.h"
#include "chit/saver_state.h"
#include "core/application.h"
#include "core/bound_sql.h"
#include "core/card_ret.h"
#include "core/daily_log.h"
#include "core/globals.h"
#include "core/state.h"
#include "core/text_format.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "schema/tables.h"
#include "van/card_state.h"
#include "van/cash_receipt_record.h"
#include "van/frmMoneyChk.h"

namespace orv::checkout {

namespace {

// Whose row holds it: the sale's chit or a row of its own (code 7777).
const QString kOfSale = QStringLiteral("sale");
const QString kAlone = QStringLiteral("alone");
const QString kTitle = QStringLiteral("현금영수증");

QString g_sale;   // the receipt of the sale on the screen
QString g_alone;  // the receipt the 7777 form just issued
// The rows as the form filled them (the identity whole): the record keeps it masked.
QHash<QString, PanMoneyRec> g_issued;

void Reset() {
  g_sale.clear();
  g_alone.clear();
  g_issued.clear();
}
const bool kResetRegistered = orv::state::RegisterReset(&Reset);

bool IsReceipt(const CardMoneyRec &r) { return r.kind == CardMoneyKind::CashReceipt; }

QString Named(const CardMoneyRec &r) { return chit::CardMoneyText(r); }

QString Keep(const QString &owner) {
  CardMoneyRec rec;
  rec.kind = CardMoneyKind::CashReceipt;
  rec.owner = owner;
  rec.card.CmitNo = gtPanMoney.PmoCmitNo.trimmed();
  rec.card.CmitDate = gtPanMoney.PmoCmitDate.trimmed();
  rec.card.Gum = gtPanMoney.PmoHab;
  rec.card.CardNo = gtPanMoney.PmoCardNo;
  rec.wrkDate = gtPanMoney.PmoDate;
  const QString error = chit::WriteCardMoney(rec);
  g_issued[rec.id] = gtPanMoney;
  TryWriteLog(kCardLogKind, QStringLiteral("현금영수증 발행: ") + Named(rec));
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

QString FaultWords(const db::DbError &e) {
  switch (FaultOfSave(e)) {
    case SaveFault::Busy: return QStringLiteral("다른 작업이 데이터베이스를 쓰고 있습니다.");
    case SaveFault::Unreachable: return QStringLiteral("데이터베이스 서버에 연결할 수 없습니다.");
    default: return QStringLiteral("데이터베이스에 기록할 수 없습니다.");
  }
}

// The row of a receipt issued without a sale, stamped as a save under way while it is written.
std::optional<db::DbError> WriteAloneRow(const QString &id) {
  const CardMoneyRec *r = chit::FindCardMoney(id);
  if (!r || r->state != CardMoneyState::Kept) return std::nullopt;
  CardMoneyRec stamped = *r;
  stamped.state = CardMoneyState::Saving;
  stamped.savingDate = chit::WorkDateText();
  stamped.savingNo = 0;
  Rewrite(stamped);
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
    return e;
  }
  gtPanMoney = before;
  chit::RemoveCardMoney(id);
  g_issued.remove(id);
  return std::nullopt;
}

}  // namespace

void KeepSaleReceipt() { g_sale = Keep(kOfSale); }

const CardMoneyRec *SaleReceipt() {
  return g_sale.isEmpty() ? nullptr : chit::FindCardMoney(g_sale);
}

bool TakeKeptReceipt(Currency due) {
  if (SaleReceipt()) return true;
  for (const CardMoneyRec &r : CardMoney()) {
    if (!IsReceipt(r) || r.owner != kOfSale || r.state != CardMoneyState::Kept || r.card.Gum != due)
      continue;
    // An earlier customer's receipt goes on this sale only with the cashier's yes.
    if (dialogs::AskYesNoDefaultNo(QStringLiteral("판매전표 없이 보관된 현금영수증이 있습니다.\r\n") +
                                       Named(r) +
                                       QStringLiteral("\r\n이 판매의 현금영수증으로 기록하시겠습니까?"),
                                   kTitle, dialogs::kQuestion)) {
      g_sale = r.id;
      return true;
    }
  }
  return false;
}

void HoldSaleReceiptInSave() {
  const CardMoneyRec *r = SaleReceipt();
  // A receipt left in the money record by anything else is never booked on this sale.
  if (!r) {
    ClearPanMoneyRecord();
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
  if (dialogs::AskYesNo(QStringLiteral("현금영수증이 발행되었으나 판매가 저장되지 않았습니다.\r\n") +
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
  const std::optional<db::DbError> failed = WriteAloneRow(id);
  if (!failed) return;
  ReportError(*failed, kTitle,
              QStringLiteral("현금영수증은 발행되었으나 기록하지 못했습니다: ") + FaultWords(*failed) +
                  QStringLiteral("\r\n") + Named(kept) +
                  QStringLiteral("\r\n영수증은 보관되어 다음 현금영수증(7777), 다음 시작과 영업마감 때 "
                                 "다시 기록합니다."));
}

void BookReceiptsAlone() {
  const QList<CardMoneyRec> all = CardMoney();
  for (const CardMoneyRec &r : all) {
    if (!IsReceipt(r) || r.owner != kAlone || r.state != CardMoneyState::Kept) continue;
    if (const std::optional<db::DbError> failed = WriteAloneRow(r.id))
      db::LogFailure(QStringLiteral("보관된 현금영수증을 기록하지 못했습니다: ") + Named(r) + " " +
                     failed->Description);
    else
      TryWriteLog(kCardLogKind, QStringLiteral("보관된 현금영수증 기록: ") + Named(r));
  }
}

std::optional<bool> ReceiptLanded(const CardMoneyRec &r) {
  if (r.savingDate.size() != 8) return false;
  if (!goDbMain.IsOpen()) return std::nullopt;
  const QString table = QStringLiteral("PanMoney") + r.savingDate.mid(2, 4);
  try {
    if (orv::schema::ExistsTable(goDbMain, table) == 0) return false;
    return QueryBound(goDbMain,
                      "Select PmoNo From " + table +
                          " Where PmoDate=? And PmoCmitNo=? And PmoCmitDate=?",
                      {r.savingDate, r.card.CmitNo.trimmed(), r.card.CmitDate.trimmed()})
               .RecordCount() > 0;
  } catch (const db::DbError &e) {
    db::LogFailure(QStringLiteral("현금영수증 기록 확인: ") + e.Description);
    return std::nullopt;
  }
}

bool CancelKeptReceipt(const CardMoneyRec &kept) {
  if (!IsReceipt(kept) || kept.state == CardMoneyState::Saving) return false;
  bool cancelled = false;
  QString cancelNo;
  {
    // The form hands back into the sale's records: whatever it changes of them is put back.
    const PanMoneyRec money = gtPanMoney;
    const int16_t mark = gtPanChit.PctSss5, helpRet = giHelpRet;
    const QString rcptNo = gsCashRcptNo, rcptCmitNo = gsCashRcptCmitNo;
    const Currency preset = gcMoneyChkGum;
    gcMoneyChkGum = Currency::FromRaw(-kept.card.Gum.raw());
    frmMoneyChk form(QApplication::activeWindow());
    form.txtiNo->setText(kept.card.CmitNo.trimmed());
    form.txtiDate->setText(kept.card.CmitDate.trimmed());
    form.onIssued = [&] {
      // Only its cancellation takes it off disk.
      if (gtPanMoney.PmoHab != Currency::FromRaw(-kept.card.Gum.raw())) return;
      chit::RemoveCardMoney(kept.id);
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
    dialogs::MsgBox(QStringLiteral("현금영수증이 취소되지 않았습니다.\r\n") + Named(kept) +
                        QStringLiteral("\r\n영수증은 보관됩니다."),
                    dialogs::kExclamation, kTitle);
    return false;
  }
  TryWriteLog(kCardLogKind, QStringLiteral("기록 안 된 현금영수증 취소: ") + Named(kept) +
                            QStringLiteral(" 취소승인번호 ") + cancelNo);
  return true;
}

}  // namespace orv::checkout
