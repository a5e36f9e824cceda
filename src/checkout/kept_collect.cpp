/*
 * Ties card money of a partner's collection to that partner from the card form's answer until it
 * is booked or cancelled. Money just taken is put at hand, CollectMoney finds it again, and
 * carried money comes to hand only after the cashier's yes. The functions reach the shared record
 * list mostly through one scope built from the owner string, so keeping and finding must use the
 * same string. CollectMayCancel works apart from that list: it asks who holds an approval number
 * the cashier typed.
 */
#include "checkout/kept_collect.h"

#include "checkout/kept_common.h"
#include "chit/approval_holder.h"
#include "core/application.h"
#include "core/globals.h"
#include "core/daily_log.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/dialogs.h"

namespace orv::checkout {

namespace {

const QString kApprovalBooked = QStringLiteral(
    "이 거래처의 외매회수를 카드(F2)로 다시 하면 카드를 다시 승인하지 않고 이 승인으로 기록합니다.");
const QString kRefundBooked = QStringLiteral(
    "이 거래처의 외매회수를 다시 열고 F4를 누르면 카드를 다시 취소하지 않고 이 취소로 기록합니다.");

// The partner's approvals and refunds.
KeptScope OfPartner(const QString &owner) { return {CardPlace::Collection, owner, false, true}; }

// The pointer goes into the shared record list, so a caller copies the record before it opens a
// box.
CardMoneyRec *AtHand(const QString &owner) { return MoneyAtHand(OfPartner(owner)); }

}  // namespace

// Owners are compared as exact strings, so the key is rounded to a whole number first: key 1042 is
// "1042" wherever it is used.
QString CollectOwner(Currency partnerKey) { return QString::number(partnerKey.RoundToInt()); }

void KeepCollectMoney(const CardRetRec &card, const QString &wrkDate, const QString &owner) {
  // A record without an owner would match no partner's scope and could not be found again here.
  if (card.CmitNo.trimmed().isEmpty() || card.Gum.IsZero() || owner.isEmpty()) return;
  // The sign alone decides: 50000 is kept as an approval, -50000 as a refund. Zero has already
  // returned above.
  const CardMoneyKind kind = card.Gum > Currency() ? CardMoneyKind::Approval : CardMoneyKind::Refund;
  KeepForTheScreen(OfPartner(owner), kind, card, wrkDate);
}

std::optional<KeptApprovalRec> CollectMoney(const QString &owner) {
  if (const CardMoneyRec *r = AtHand(owner)) return *r;
  return std::nullopt;
}

std::optional<KeptApprovalRec> OfferCarriedCollectMoney(const QString &owner, CardMoneyKind kind) {
  const bool refund = kind == CardMoneyKind::Refund;
  // Taken by mistake, another collection's money would be booked here.
  return OfferCarried(
      OfPartner(owner), kind,
      refund ? QStringLiteral("이 거래처의 외매회수에서 전표 없이 보관된 카드취소(환불)가 있습니다.\r\n")
             : QStringLiteral("이 거래처의 외매회수에서 전표 없이 보관된 카드승인이 있습니다.\r\n"),
      refund ? QStringLiteral("\r\n이 외매회수의 카드취소로 기록하시겠습니까?")
             : QStringLiteral("\r\n이 외매회수의 카드 결제로 기록하시겠습니까?"));
}

bool OfferCollectCancel(const QString &owner) {
  if (const CardMoneyRec *r = AtHand(owner)) {
    // A refund at hand leaves F4 to its other work, and the carried approvals below are not looked
    // at.
    if (r->kind != CardMoneyKind::Approval) return false;
    const CardMoneyRec kept = *r;
    // The collection is not saved: a cancellation booked as a collection of minus the amount
    // would refund what the partner never paid.
    OfferCancelNow(kept, QStringLiteral("이 외매회수의 카드승인이 저장되지 않았습니다.\r\n"),
                   kApprovalBooked);
    // True even when the cashier answers No, so the same key press does not go on to another
    // cancellation.
    return true;
  }
  const KeptScope partner = OfPartner(owner);
  // The box runs an event loop that may change the list: each record is found again by id.
  for (const QString &id : chit::CardMoneyIds()) {
    const CardMoneyRec *r = chit::FindCardMoney(id);
    // CancelUnknown is let in here although AtHand skips it: a cancellation that got no answer can
    // be tried again.
    if (!r || !partner.Holds(*r) || r->kind != CardMoneyKind::Approval ||
        (r->state != CardMoneyState::Kept && r->state != CardMoneyState::CancelUnknown))
      continue;
    const CardMoneyRec kept = *r;
    if (dialogs::AskYesNoDefaultNo(
            QStringLiteral("이 거래처의 외매회수에서 전표 없이 보관된 카드승인이 있습니다.\r\n") +
                chit::CardMoneyText(kept) + QStringLiteral("\r\n이 카드승인을 취소하시겠습니까?"),
            kCardTitle, dialogs::kQuestion)) {
      CancelKeptApproval(kept);
      // One key press tries one cancellation, whatever the network answers. A No moves on to the
      // next record.
      return true;
    }
  }
  return false;
}

bool CollectMayCancel(Currency partnerKey, const CardRetRec &typed) {
  const QString no = typed.CmitNo.trimmed();
  const chit::Holder holder = chit::TypedApprovalHolder(
      {no, typed.CmitDate, partnerKey, QStringLiteral("외매회수 카드취소 승인번호 확인")});
  const QString approval = QStringLiteral("승인번호 ") + no + QStringLiteral("  승인일자 ") + typed.CmitDate.trimmed();
  // This case must come before the plain yes() below, which would also match and would tell the
  // cashier to cancel by a return a card that is already refunded. It is recognised by how the
  // holder's words begin, so that text and kCancelledBy must stay in step.
  if (holder.yes() && holder.words.startsWith(chit::kCancelledBy)) {
    dialogs::MsgBox(approval + QStringLiteral(" 의 카드는 이미 취소(환불)되었습니다.\r\n") + holder.words +
                        QStringLiteral("\r\n외매회수에서는 취소할 수 없습니다: 카드사에 다시 취소를 보내지 않았습니다."),
                    dialogs::kExclamation, kCardTitle);
    return false;
  }
  if (holder.yes()) {
    dialogs::MsgBox(approval + QStringLiteral(" 의 카드는 이 거래처의 외매회수 카드가 아닙니다.\r\n") + holder.words +
                        QStringLiteral("\r\n외매회수에서는 취소할 수 없습니다: 판매의 카드는 반품(Del)으로 취소하세요."),
                    dialogs::kExclamation, kCardTitle);
    return false;
  }
  // No answer counts as a refusal, since the approval may sit in a chit that could not be looked
  // up.
  if (holder.cannotTell()) {
    dialogs::MsgBox(approval + QStringLiteral(" 의 카드를 가진 전표가 있는지 데이터베이스에서 확인할 수 없습니다 "
                                              "(데이터베이스가 응답하지 않습니다).\r\n카드를 취소하지 않았습니다. 잠시 후 "
                                              "다시 하세요."),
                    dialogs::kExclamation, kCardTitle);
    return false;
  }
  return true;
}

void LeaveCollectMoney(const QString &owner) {
  const CardMoneyRec *r = AtHand(owner);
  if (!r) return;
  const CardMoneyRec kept = *r;
  // The log line is written in every case, but only a record in state Kept goes on to a box.
  if (!LogLeftUnsaved(kept, QStringLiteral("외매회수 닫음, 저장 안 된 카드기록: ") + LogText(kept)))
    return;
  // The money has already gone back to the card, so nothing is left to cancel. The cashier is only
  // told how to book it.
  if (kept.kind == CardMoneyKind::Refund) {
    dialogs::MsgBox(QStringLiteral("카드승인은 취소(환불)되었으나 외매회수가 저장되지 않았습니다.\r\n") +
                        chit::CardMoneyText(kept) + QStringLiteral("\r\n취소는 보관됩니다. ") +
                        kRefundBooked,
                    dialogs::kExclamation, kCardTitle);
    return;
  }
  OfferCancelNow(kept, QStringLiteral("카드가 승인되었으나 외매회수가 저장되지 않았습니다.\r\n"),
                 kApprovalBooked);
}

// The sign picks the wording as it picks the kind in KeepCollectMoney: -30000 gives the F4
// instruction, 30000 the F2 one.
QString CollectMoneyKeptText(const CardRetRec &card) {
  if (card.Gum < Currency())
    return QStringLiteral("카드승인은 취소(환불)되었습니다. 취소승인번호 : ") + card.CmitNo.trimmed() +
           QStringLiteral("  취소금액 : ") + FmtAmt(card.Gum, 0) + QStringLiteral("\r\n") + kRefundBooked;
  return QStringLiteral("카드는 승인되었습니다. 카드승인번호 : ") + card.CmitNo.trimmed() +
         QStringLiteral("  승인금액 : ") + FmtAmt(card.Gum, 0) + QStringLiteral("\r\n") + kApprovalBooked;
}

}  // namespace orv::checkout
