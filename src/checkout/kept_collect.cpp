#include "checkout/kept_collect.h"

#include "core/application.h"
#include "core/daily_log.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/dialogs.h"
#include "van/van_approval.h"

namespace orv::checkout {

namespace {

using chit::CardMoney;
using chit::CardMoneyKind;
using chit::CardMoneyRec;
using chit::CardMoneyState;
using chit::CardPlace;

const QString kTitle = QStringLiteral("카드승인 확인");
constexpr int16_t kCardLogKind = 9;  // the day's log kind of card money no chit holds

const QString kApprovalBooked = QStringLiteral(
    "이 거래처의 외매회수를 카드(F2)로 다시 하면 카드를 다시 승인하지 않고 이 승인으로 기록합니다.");
const QString kRefundBooked = QStringLiteral(
    "이 거래처의 외매회수를 다시 열고 F4를 누르면 카드를 다시 취소하지 않고 이 취소로 기록합니다.");

bool OfPartner(const CardMoneyRec &r, const QString &owner) {
  return (r.kind == CardMoneyKind::Approval || r.kind == CardMoneyKind::Refund) &&
         r.place == CardPlace::Collection && !owner.isEmpty() && r.owner == owner;
}

CardMoneyRec *AtHand(const QString &owner) {
  for (CardMoneyRec &r : CardMoney())
    if (OfPartner(r, owner) && r.ofTheScreen && r.state != CardMoneyState::CancelUnknown) return &r;
  return nullptr;
}

QString LogLine(const CardMoneyRec &r) {
  const CardRetRec &a = r.card;
  return QStringLiteral("승인번호 ") + a.CmitNo.trimmed() + " " + a.CmitDate.trimmed() +
         QStringLiteral(" 금액 ") + FmtAmt(a.Gum, 0) + QStringLiteral(" 거래처 ") + r.owner;
}

QString Choice(const QString &booked) {
  return QStringLiteral("\r\n\r\n예 : 지금 카드승인을 취소합니다.\r\n아니요 : 승인을 보관합니다. ") + booked;
}

}  // namespace

QString CollectOwner(Currency partnerKey) { return QString::number(partnerKey.RoundToInt()); }

void KeepCollectMoney(const CardRetRec &card, const QString &wrkDate, const QString &owner) {
  if (card.CmitNo.trimmed().isEmpty() || card.Gum.IsZero() || owner.isEmpty()) return;
  const CardMoneyKind kind = card.Gum > Currency() ? CardMoneyKind::Approval : CardMoneyKind::Refund;
  for (CardMoneyRec &r : CardMoney()) {
    if (OfPartner(r, owner) && r.kind == kind && chit::SameCardMoney(r.card, card)) {
      r.ofTheScreen = true;
      return;
    }
  }
  CardMoneyRec rec;
  rec.kind = kind;
  rec.place = CardPlace::Collection;
  rec.card = card;
  rec.barcode = ApprovalBarcode(card);
  rec.wrkDate = wrkDate;
  rec.owner = owner;
  rec.ofTheScreen = true;
  KeepAnswer(rec);
}

std::optional<KeptApprovalRec> CollectMoney(const QString &owner) {
  if (const CardMoneyRec *r = AtHand(owner)) return *r;
  return std::nullopt;
}

std::optional<KeptApprovalRec> OfferCarriedCollectMoney(const QString &owner, CardMoneyKind kind) {
  const bool refund = kind == CardMoneyKind::Refund;
  for (CardMoneyRec &r : CardMoney()) {
    if (!OfPartner(r, owner) || r.kind != kind || r.ofTheScreen || r.state != CardMoneyState::Kept)
      continue;
    const QString id = r.id;
    const QString text =
        (refund ? QStringLiteral("이 거래처의 외매회수에서 전표 없이 보관된 카드취소(환불)가 있습니다.\r\n")
                : QStringLiteral("이 거래처의 외매회수에서 전표 없이 보관된 카드승인이 있습니다.\r\n")) +
        chit::CardMoneyText(r) +
        (refund ? QStringLiteral("\r\n이 외매회수의 카드취소로 기록하시겠습니까?")
                : QStringLiteral("\r\n이 외매회수의 카드 결제로 기록하시겠습니까?"));
    // Taken by mistake, another collection's money would be booked here.
    if (!dialogs::AskYesNoDefaultNo(text, kTitle, dialogs::kQuestion)) continue;
    CardMoneyRec *taken = chit::FindCardMoney(id);
    if (!taken) return std::nullopt;
    taken->ofTheScreen = true;
    return *taken;
  }
  return std::nullopt;
}

bool OfferCollectCancel(const QString &owner) {
  if (const CardMoneyRec *r = AtHand(owner)) {
    if (r->kind != CardMoneyKind::Approval) return false;
    const CardMoneyRec kept = *r;
    // The collection is not saved: a cancellation booked as a collection of minus the amount
    // would refund what the partner never paid.
    if (dialogs::AskYesNo(QStringLiteral("이 외매회수의 카드승인이 저장되지 않았습니다.\r\n") +
                              chit::CardMoneyText(kept) + Choice(kApprovalBooked),
                          kTitle, dialogs::kExclamation))
      CancelKeptApproval(kept);
    return true;
  }
  for (const CardMoneyRec &r : CardMoney()) {
    if (!OfPartner(r, owner) || r.kind != CardMoneyKind::Approval ||
        (r.state != CardMoneyState::Kept && r.state != CardMoneyState::CancelUnknown))
      continue;
    const CardMoneyRec kept = r;
    if (dialogs::AskYesNoDefaultNo(
            QStringLiteral("이 거래처의 외매회수에서 전표 없이 보관된 카드승인이 있습니다.\r\n") +
                chit::CardMoneyText(kept) + QStringLiteral("\r\n이 카드승인을 취소하시겠습니까?"),
            kTitle, dialogs::kQuestion)) {
      CancelKeptApproval(kept);
      return true;
    }
  }
  return false;
}

void LeaveCollectMoney(const QString &owner) {
  const CardMoneyRec *r = AtHand(owner);
  if (!r) return;
  const CardMoneyRec kept = *r;
  TryWriteLog(kCardLogKind, QStringLiteral("외매회수 닫음, 저장 안 된 카드기록: ") + LogLine(kept));
  if (kept.state != CardMoneyState::Kept) return;  // in doubt: told at the start and the closing
  if (kept.kind == CardMoneyKind::Refund) {
    dialogs::MsgBox(QStringLiteral("카드승인은 취소(환불)되었으나 외매회수가 저장되지 않았습니다.\r\n") +
                        chit::CardMoneyText(kept) + QStringLiteral("\r\n취소는 보관됩니다. ") +
                        kRefundBooked,
                    dialogs::kExclamation, kTitle);
    return;
  }
  if (dialogs::AskYesNo(QStringLiteral("카드가 승인되었으나 외매회수가 저장되지 않았습니다.\r\n") +
                            chit::CardMoneyText(kept) + Choice(kApprovalBooked),
                        kTitle, dialogs::kExclamation))
    CancelKeptApproval(kept);
}

QString CollectMoneyKeptText(const CardRetRec &card) {
  if (card.Gum < Currency())
    return QStringLiteral("카드승인은 취소(환불)되었습니다. 취소승인번호 : ") + card.CmitNo.trimmed() +
           QStringLiteral("  취소금액 : ") + FmtAmt(card.Gum, 0) + QStringLiteral("\r\n") + kRefundBooked;
  return QStringLiteral("카드는 승인되었습니다. 카드승인번호 : ") + card.CmitNo.trimmed() +
         QStringLiteral("  승인금액 : ") + FmtAmt(card.Gum, 0) + QStringLiteral("\r\n") + kApprovalBooked;
}

}  // namespace orv::checkout
