#include "checkout/kept_common.h"

#include <QStringList>

#include "chit/card_money.h"
#include "core/daily_log.h"
#include "core/text_format.h"
#include "platform/dialogs.h"
#include "van/card_state.h"
#include "van/van_approval.h"

namespace orv::checkout {

QString LogText(const CardMoneyRec &r) {
  const CardRetRec &a = r.card;
  QStringList parts;
  auto add = [&parts](const QString &name, const QString &value) {
    if (!value.trimmed().isEmpty()) parts << name + QLatin1Char(' ') + value.trimmed();
  };
  const bool request = r.kind == CardMoneyKind::Request || r.kind == CardMoneyKind::ReceiptRequest;
  if (request) add(QStringLiteral("요청시각"), r.givenAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
  add(QStringLiteral("승인번호"), a.CmitNo.trimmed() + QLatin1Char(' ') + a.CmitDate.trimmed());
  add(QStringLiteral("금액"), FmtAmt(a.Gum, 0));
  add(QStringLiteral("카드"), MaskCardNo(a.CardNo.trimmed()));
  add(QStringLiteral("카드사"), a.MeipCode);
  add(request ? QStringLiteral("취소할 승인번호") : QStringLiteral("취소한 승인번호"),
      r.cancelsNo + QLatin1Char(' ') + r.cancelsDate);
  if (r.place == CardPlace::Collection) add(QStringLiteral("거래처"), r.owner);
  return parts.join(QLatin1Char(' '));
}

bool KeptScope::Holds(const CardMoneyRec &r) const {
  return (IsApproval(r) || (refunds && r.kind == CardMoneyKind::Refund)) && r.place == place &&
         (anyOwner || (!owner.isEmpty() && r.owner == owner));
}

void TakeAsCardResult(const CardRetRec &money, bool formsOwn) {
  if (!formsOwn || !chit::SameCardMoney(gtCardRet, money)) gtCardRet = money;
  giCardOk = 1;
}

CardMoneyRec *MoneyAtHand(const KeptScope &scope) {
  for (CardMoneyRec &r : CardMoney())
    if (r.ofTheScreen && scope.Holds(r) && r.state != CardMoneyState::CancelUnknown) return &r;
  return nullptr;
}

void KeepForTheScreen(const KeptScope &scope, CardMoneyKind kind, const CardRetRec &card,
                      const QString &wrkDate) {
  for (CardMoneyRec &r : CardMoney()) {
    if (scope.Holds(r) && r.kind == kind && chit::SameCardMoney(r.card, card)) {
      r.ofTheScreen = true;
      return;
    }
  }
  CardMoneyRec rec;
  rec.kind = kind;
  rec.place = scope.place;
  rec.card = card;
  rec.barcode = ApprovalBarcode(card);
  rec.wrkDate = wrkDate;
  rec.owner = scope.owner;
  rec.ofTheScreen = true;
  KeepAnswer(rec);
}

std::optional<CardMoneyRec> OfferCarried(const KeptScope &scope, CardMoneyKind kind,
                                         const QString &head, const QString &question,
                                         std::optional<Currency> upTo) {
  // The box runs an event loop that may change the list: each record is found again by id.
  for (const QString &id : chit::CardMoneyIds()) {
    const CardMoneyRec *r = chit::FindCardMoney(id);
    if (!r || !scope.Holds(*r) || r->kind != kind || r->ofTheScreen || !Settled(*r) ||
        (upTo && r->card.Gum > *upTo))
      continue;
    // Taken by mistake, an earlier customer's money would be booked on this screen's work.
    if (!dialogs::AskYesNoDefaultNo(head + Named(*r) + question, kCardTitle, dialogs::kQuestion)) continue;
    CardMoneyRec *taken = chit::FindCardMoney(id);
    if (!taken) return std::nullopt;
    taken->ofTheScreen = true;
    return *taken;
  }
  return std::nullopt;
}

bool LogLeftUnsaved(const CardMoneyRec &kept, const QString &line) {
  // The box tells the cashier even when the line cannot be written.
  TryWriteLog(kCardLogKind, line);
  return kept.state == CardMoneyState::Kept;
}

void OfferCancelNow(const CardMoneyRec &kept, const QString &said, const QString &booked) {
  if (dialogs::AskYesNo(said + Named(kept) +
                            QStringLiteral("\r\n\r\n예 : 지금 카드승인을 취소합니다.\r\n"
                                           "아니요 : 승인을 보관합니다. ") +
                            booked,
                        kCardTitle, dialogs::kExclamation))
    CancelKeptApproval(kept);
}

}  // namespace orv::checkout
