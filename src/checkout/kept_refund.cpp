#include "checkout/kept_refund.h"

#include <optional>

#include "checkout/kept_common.h"
#include "chit/approval_holder.h"
#include "chit/given_back.h"
#include "chit/saved_money.h"
#include "chit/return_hold.h"
#include "chit/return_of.h"
#include "chit/saver_state.h"
#include "core/application.h"
#include "core/daily_log.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/money_ops.h"
#include "core/text_format.h"
#include "core/values.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "schema/tables.h"
#include "van/card_log.h"

namespace orv::checkout {

namespace {

// The owner's return (or collection) made again: a road that does not know the chit matches any.
bool SameOwner(const CardMoneyRec &r, const QString &owner) {
  return r.owner == owner || r.owner.isEmpty() || owner.isEmpty();
}

QString Refunded(const CardMoneyRec &r) {
  return QStringLiteral("카드는 취소(환불)되었습니다: 취소승인번호 ") + r.card.CmitNo.trimmed() +
         QStringLiteral("  취소금액 ") + FmtAmt(r.card.Gum, 0) +
         (r.card.CardNo.trimmed().isEmpty()
              ? QString()
              : QStringLiteral("  카드번호 ") + MaskCardNo(r.card.CardNo.trimmed()));
}

// The return's refund kept as this cancellation's card result (number, date, amount, company),
// never a collection's.
const CardMoneyRec *RefundKeptAs(const CardRetRec &card) {
  for (const CardMoneyRec &r : chit::CardMoney())
    if (r.kind == CardMoneyKind::Refund && r.place == CardPlace::Return &&
        chit::SameCardMoney(r.card, card))
      return &r;
  return nullptr;
}

// A settled doubt's record that stays on disk would come back at the next start: said, with
// the file (memory has forgotten it, so this run never books it again).
void EndDoubt(const CardMoneyRec &r) {
  const QString error = chit::RemoveCardMoney(r.id);
  if (error.isEmpty()) return;
  ReportError(QStringLiteral("정리된 카드취소 요청의 기록 파일을 지우지 못했습니다.\r\n") +
                  chit::CardMoneyText(r) + "\r\n" + error +
                  QStringLiteral("\r\n다음 시작 때 보이면 다시 반품하지 마세요."),
              kCardTitle);
}

// A refund request of a sale whose returns booked its card but for less than the request: no
// return can book it any longer. card: the sale's card; booked: what its returns booked, named by.
struct NoRoadLeft {
  CardMoneyRec record;
  chit::ChitAt sale;
  QStringList by;
  Currency card, booked;
};

// Each logged and forgotten, and one box names them with the returns that booked the sale's card.
// The network never cancels more of an approval than it charged: where the returns booked the
// whole card, the request (if made) is one of their cancellations, recorded by hand; only what they
// left of it may have gone beside them.
void EndRequestsNoReturnBooks(const QList<NoRoadLeft> &ended) {
  using money::operator-;
  QStringList lines;
  bool more = false;
  for (const NoRoadLeft &e : ended) {
    const Currency unbooked = e.booked >= e.card ? Currency() : e.card - e.booked;
    const QString line =
        Named(e.record) + QStringLiteral("  원승인번호 : ") + e.record.cancelsNo.trimmed() +
        QStringLiteral("  카드 결제 ") + FmtAmt(e.card, 0) + QStringLiteral(" 중 반품으로 기록된 ") +
        FmtAmt(e.booked, 0) + (e.by.isEmpty() ? QString() : QStringLiteral(": ") + e.by.join(QStringLiteral(", "))) +
        (unbooked.IsZero()
             ? QStringLiteral(" (카드는 결제 금액보다 더 취소되지 않습니다: 반품으로 기록된 것보다 더 취소(환불)되지 "
                              "않았습니다)")
             : QStringLiteral(" (반품으로 기록되지 않은 ") + FmtAmt(unbooked, 0) +
                   QStringLiteral(": 그 취소가 되었으면 카드는 반품으로 기록된 것보다 많아야 이만큼 더 취소(환불)되었습니다)"));
    TryWriteLog(kCardLogKind, QStringLiteral("반품으로 더 기록할 수 없는 응답 없던 카드취소, 정리: ") + LogText(e.record) +
                                  QStringLiteral(" → ") + line);
    // The hold that kept its money from the other tills goes first, unless another record backs it:
    // a main that cannot take it keeps the record, for the next start to end them together.
    if (!chit::KeptRecordBacksHold(e.record.owner, e.record.cancelsNo, e.record.id) &&
        !chit::ReleaseReturnHold(e.sale))
      continue;
    if (const QString error = chit::RemoveCardMoney(e.record.id); !error.isEmpty()) {
      db::LogFailure(QStringLiteral("응답 없던 카드취소 기록: ") + error);
      continue;
    }
    more = more || !unbooked.IsZero();
    lines << line;
  }
  if (lines.isEmpty()) return;
  dialogs::MsgBox(QStringLiteral("응답 없던 카드취소는 그 판매의 반품 전표들이 카드를 기록해 남은 카드가 그 취소보다 적어, 어느 "
                                 "반품도 이 취소를 기록할 수 없습니다:\r\n") +
                      lines.join(QStringLiteral("\r\n")) +
                      (more ? QStringLiteral("\r\n카드사나 단말기에서 취소 내역을 확인하세요.") : QString()) +
                      QStringLiteral("\r\n이 포스의 보관 기록은 정리했습니다. 다시 취소하거나 반품하지 마세요."),
                  dialogs::kExclamation, kCardTitle);
}

}  // namespace

QString RefundOwner(const QString &chitDate, int32_t chitNo) {
  if (chitNo == 0) return {};
  return chitDate.trimmed() + QLatin1Char('-') + QString::number(chitNo);
}

const CardMoneyRec *KeptRefund(const QString &owner, const CardRetRec &sale) {
  // An approval is cancelled once: a road that does not know the chit matches any.
  for (const CardMoneyRec &r : chit::CardMoney())
    if (chit::RefundOfSale(r, sale) && SameOwner(r, owner)) return &r;
  if (const CardMoneyRec *same = RefundKeptAs(sale)) return same;
  // A part refunded for this return at another amount (the number the terminal showed typed, the
  // rest given back in cash) is its refund all the same: sent again, the card is refunded twice.
  for (const CardMoneyRec &r : chit::CardMoney())
    if (chit::RefundOfApproval(r, sale) && SameOwner(r, owner)) return &r;
  return nullptr;
}

QString KeepRefund(const QString &owner, const CardRetRec &sale, CardRetRec cancel,
                   const QString &wrkDate, int16_t ownerPos) {
  if (cancel.CmitNo.trimmed().isEmpty()) return {};
  // Each company's total nets in the closing only under the company of the sale it cancels.
  cancel.MeipCode = sale.MeipCode;
  cancel.MeipName = sale.MeipName;
  if (const CardMoneyRec *had = RefundKeptAs(cancel)) return had->id;
  CardMoneyRec rec;
  rec.kind = CardMoneyKind::Refund;
  rec.place = CardPlace::Return;
  rec.card = cancel;
  rec.wrkDate = wrkDate;
  rec.owner = owner;
  rec.ownerPos = owner.isEmpty() ? 0 : ownerPos;
  rec.cancelsNo = sale.CmitNo.trimmed();
  rec.cancelsDate = sale.CmitDate.trimmed();
  return KeepAnswer(rec);
}

QList<CardMoneyRec> RefundsInDoubt(CardPlace place, const QString &owner, const CardRetRec &sale) {
  QList<CardMoneyRec> out;
  for (const CardMoneyRec &r : chit::CardMoney())
    if (chit::CancellationInDoubt(r, sale, place) && money::Abs(r.card.Gum) == money::Abs(sale.Gum) &&
        SameOwner(r, owner))
      out << r;
  return out;
}

QString SettleRefundInDoubt(CardPlace place, const QString &owner, const CardRetRec &sale,
                            const van::SentRequest &sent) {
  const van::CardAnswer answer = sent.answer;
  // The request just sent took the place of the doubt: with no answer again it stands for it.
  QList<CardMoneyRec> earlier = RefundsInDoubt(place, owner, sale);
  if (answer == van::CardAnswer::NoAnswer)
    earlier.removeIf([&sent](const CardMoneyRec &r) { return r.id == sent.request.id; });
  // The doubt another till left on the main (its hold let go without its word), when that is what
  // the answer settles: the box names whose cancellation it was.
  std::optional<chit::ReturnDoubt> leftBy;
  if (earlier.isEmpty()) {
    // Another till's request of this return may have gone: "already cancelled" is that request's
    // refund, booked as this till's would be.
    if (answer != van::CardAnswer::AlreadyCancelled || place != CardPlace::Return || !sent.request.refundRequest ||
        sent.request.cancelsNo.trimmed() != sale.CmitNo.trimmed())
      return {};
    const QList<chit::ReturnDoubt> doubts = chit::ReturnDoubtsNaming(sale.CmitNo);
    if (doubts.isEmpty()) return {};
    leftBy = doubts.first();
    earlier << sent.request;
  }
  if (answer == van::CardAnswer::Approved || answer == van::CardAnswer::NoAnswer) {
    // Refunded now, or the request just sent stands for them: one record of the refund.
    for (const CardMoneyRec &r : earlier) EndDoubt(r);
    return {};
  }
  if (answer != van::CardAnswer::AlreadyCancelled) return {};
  // The network cancelled the approval for the request that got no answer: that is the
  // refund, booked under the approval it cancelled, since its own number never came.
  for (qsizetype i = 1; i < earlier.size(); ++i) EndDoubt(earlier[i]);
  const CardMoneyRec &doubt = earlier.first();
  CardMoneyRec rec = doubt;
  rec.kind = CardMoneyKind::Refund;
  rec.state = chit::CardMoneyState::Kept;
  rec.cancelRequest = rec.refundRequest = false;
  rec.card = sale;
  rec.card.Gum = Currency::FromRaw(-money::Abs(sale.Gum).raw());
  if (!doubt.card.CardNo.trimmed().isEmpty()) rec.card.CardNo = doubt.card.CardNo;
  rec.cancelsNo = sale.CmitNo.trimmed();
  rec.cancelsDate = sale.CmitDate.trimmed();
  rec.ofTheScreen = true;
  const QString error = chit::WriteCardMoney(rec);
  if (!error.isEmpty())
    ReportError(QStringLiteral("카드취소를 파일에 보관하지 못했습니다.\r\n") + chit::CardMoneyText(rec) +
                    "\r\n" + error,
                kCardTitle);
  const QString whose = leftBy ? chit::DoubtSentWords(*leftBy) : QString();
  TryWriteLog(kCardLogKind, QStringLiteral("응답 없던 카드취소, 이미 취소된 거래로 확인: 승인번호 ") +
                                rec.cancelsNo + " " + rec.cancelsDate + QStringLiteral(" 금액 ") +
                                FmtAmt(rec.card.Gum, 0) + QStringLiteral(" ") + rec.owner +
                                (leftBy ? QStringLiteral(" (") + whose + QStringLiteral(")") : QString()));
  const QString head =
      leftBy ? QStringLiteral("카드사가 이 취소 요청을 이미 취소된 거래라고 답했습니다: ") + whose +
                   QStringLiteral("(응답 없음)로 카드는 그때 취소(환불)되었습니다.")
             : QStringLiteral("응답이 없던 카드취소를 카드사가 이미 취소된 거래라고 답했습니다: "
                              "카드는 그때 취소(환불)되었습니다.");
  dialogs::MsgBox(head + QStringLiteral("\r\n승인번호 : ") + rec.cancelsNo + QStringLiteral("  승인일자 : ") +
                      rec.cancelsDate + QStringLiteral("  취소금액 : ") + FmtAmt(rec.card.Gum, 0) +
                      (leftBy ? QStringLiteral("\r\n이 반품을 그 취소로 기록합니다.")
                              : QStringLiteral("\r\n이 취소로 기록합니다.")),
                  dialogs::kInformation, kCardTitle);
  return rec.id;
}

namespace {

// The part in doubt that a return of part (its card part) asks of: what the question names and what
// the record road books, and how the log names it.
struct DoubtAsked {
  QList<CardMoneyRec> doubts;
  CardMoneyRec doubt;  // the one this return may book: of its own amount, else one its card part holds
  Currency part, inDoubt, leftBefore;
  QString head;  // the day's log line
  QString title = QStringLiteral("카드취소 확인");
};

DoubtAsked DoubtThisReturnAsks(const QList<CardMoneyRec> &doubts, const CardRetRec &sale, Currency leftBefore) {
  DoubtAsked a;
  a.doubts = doubts;
  a.part = money::Abs(sale.Gum);
  a.leftBefore = leftBefore;
  const CardMoneyRec *fit = nullptr;
  for (const CardMoneyRec &d : doubts)
    if (money::Abs(d.card.Gum) == a.part) fit = &d;
  for (const CardMoneyRec &d : doubts)
    if (!fit && money::Abs(d.card.Gum) <= a.part) fit = &d;
  a.doubt = fit ? *fit : doubts.first();
  a.inDoubt = money::Abs(a.doubt.card.Gum);
  a.head = QStringLiteral("응답 없던 카드 부분취소: ") + LogText(a.doubt) + QStringLiteral(" 남은 카드 ") +
           FmtAmt(leftBefore, 0) + QStringLiteral(" 이 반품의 카드 ") + FmtAmt(a.part, 0);
  return a;
}

// The first question: 예 sends again at once; 아니요 (under Enter) sends nothing.
bool SendAgainAnswered(const DoubtAsked &a, const CardRetRec &sale) {
  QStringList named;
  for (const CardMoneyRec &d : a.doubts) named << Named(d);
  const QString again =
      a.inDoubt == a.part && a.doubts.size() == 1
          ? QStringLiteral(" 이 남아 있어, 다시 보내면 카드사가 ") + FmtAmt(a.part, 0) +
                QStringLiteral(" 을 한 번 더 취소(환불)합니다.")
          : QStringLiteral(" 이 남아 있어, 이 반품의 카드취소 ") + FmtAmt(a.part, 0) +
                QStringLiteral(" 을 보내면 카드사는 응답 없던 취소와 따로 ") + FmtAmt(a.part, 0) +
                QStringLiteral(" 을 한 번 더 취소(환불)합니다 (그 취소가 되었으면 남은 금액이 모자라 거절할 수도 있습니다).");
  return dialogs::AskYesNoDefaultNo(
      QStringLiteral("이 판매의 카드 부분취소를 보냈으나 응답이 없어 카드사가 취소했는지 알 수 없습니다.\r\n") +
          named.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n승인번호 ") + sale.CmitNo.trimmed() +
          QStringLiteral(" 에는 반품되지 않은 카드 ") + FmtAmt(a.leftBefore, 0) + again +
          QStringLiteral("\r\n단말기나 카드사에서 이 취소가 되었는지 먼저 "
                         "확인하세요.\r\n\r\n예 : 취소되지 않았습니다. 카드사에 다시 보냅니다.\r\n"
                         "아니요 : 보내지 않습니다 (취소되었으면 다음 질문에서 그 취소로 이 반품을 기록합니다)."),
      a.title, dialogs::kExclamation);
}

// The second question: whether the network made it (아니요 under Enter).
bool NetworkMadeItAnswered(const DoubtAsked &a) {
  return dialogs::AskYesNoDefaultNo(
      QStringLiteral("카드사가 이 취소를 했습니까?\r\n") + Named(a.doubt) +
          QStringLiteral("\r\n\r\n예 : 단말기나 카드사에서 확인한 취소의 승인번호와 승인일자를 입력하고, "
                         "다시 보내지 않고 그 취소로 이 반품을 기록합니다.\r\n아니요 : 보내지도 기록하지도 "
                         "않습니다. 확인한 다음 같은 반품을 다시 하세요."),
      a.title, dialogs::kQuestion);
}

// A cancellation of more than this return gives back on the card is another return's goods: said.
void RefuseDoubtOverThePart(const DoubtAsked &a) {
  TryWriteLog(kCardLogKind, a.head + QStringLiteral(", 응답 없던 취소가 이 반품의 카드보다 커서 기록하지 않음"));
  dialogs::MsgBox(KeptRefundTooLargeText(a.doubt, a.part), dialogs::kExclamation, a.title);
}

// The cancellation's number and day as the terminal shows them, written to the card log; none where
// the cashier gave up, the number is another chit's or record's (said), or the log refused it.
std::optional<CardRetRec> TypedCancellation(const DoubtAsked &a, const CardRetRec &sale) {
  const std::optional<CardRetRec> typed =
      TypedAnswer(a.doubt,
                  {QStringLiteral("단말기나 카드사에서 확인한 이 취소의 승인번호를 입력하세요."), QStringLiteral("취소 승인번호"),
                   QStringLiteral("승인번호는 영문과 숫자로 15자까지입니다"), a.title},
                  ApprovalNumberOk);
  if (!typed) {
    TryWriteLog(kCardLogKind, a.head + QStringLiteral(", 보내지 않음"));
    return std::nullopt;
  }
  // A number another chit or record holds is another movement of money: booked here, twice. The
  // sale's own is how a network without a number of its own names the cancellation.
  if (typed->CmitNo != sale.CmitNo.trimmed()) {
    const chit::Holder holder = chit::TypedApprovalHolder(
        {typed->CmitNo, typed->CmitDate, std::nullopt, QStringLiteral("부분취소 승인번호 확인"), a.doubt.id});
    if (holder.yes()) {
      TryWriteLog(kCardLogKind, a.head + QStringLiteral(", 입력한 승인번호 ") + typed->CmitNo +
                                    QStringLiteral(" 는 다른 기록의 것: ") + holder.words);
      dialogs::MsgBox(QStringLiteral("입력한 승인번호 ") + typed->CmitNo +
                          QStringLiteral(" 는 다른 전표나 기록에 있어 이 반품의 취소로 기록하지 않습니다.\r\n") +
                          holder.words +
                          QStringLiteral("\r\n보내지도 기록하지도 않았습니다. 단말기나 카드사에서 이 취소의 승인번호를 "
                                         "다시 확인하세요."),
                      dialogs::kExclamation, a.title);
      return std::nullopt;
    }
  }
  if (!CardLogSettle(a.head + QStringLiteral("  결과 : 취소됨 승인번호 ") + typed->CmitNo + QStringLiteral(" 승인일자 ") +
                         typed->CmitDate,
                     a.doubt, QStringLiteral("취소됨"), &*typed, a.title))
    return std::nullopt;
  return typed;
}

// Written over the request: the refund the network made, which this return books as it would the
// answer it never heard, kept until that return is saved. Its id; empty where it could not be
// written (said), the request left as it was.
QString RecordOverTheRequest(const DoubtAsked &a, const CardRetRec &sale, const CardRetRec &typed) {
  CardMoneyRec rec = a.doubt;
  rec.kind = CardMoneyKind::Refund;
  rec.state = chit::CardMoneyState::Kept;
  rec.cancelRequest = rec.refundRequest = false;
  rec.card = sale;
  rec.card.CmitNo = typed.CmitNo;
  rec.card.CmitDate = typed.CmitDate;
  rec.card.Gum = Currency::FromRaw(-a.inDoubt.raw());
  if (!a.doubt.card.CardNo.trimmed().isEmpty()) rec.card.CardNo = a.doubt.card.CardNo;
  rec.cancelsNo = sale.CmitNo.trimmed();
  rec.cancelsDate = sale.CmitDate.trimmed();
  rec.ofTheScreen = true;
  const QString error = chit::WriteCardMoney(rec);
  if (error.isEmpty()) return rec.id;
  // Booked with no record on disk, a crash before the save would leave the refund nowhere: the
  // request stays as it was, in memory as on disk, and nothing is booked.
  if (CardMoneyRec *inMemory = chit::FindCardMoney(rec.id)) *inMemory = a.doubt;
  TryWriteLog(kCardLogKind, a.head + QStringLiteral(", 취소를 기록하지 못해 반품하지 않음: ") + error);
  ReportError(QStringLiteral("카드취소를 파일에 보관하지 못했습니다.\r\n") + chit::CardMoneyText(rec) + "\r\n" + error,
              kCardTitle,
              QStringLiteral("입력한 카드취소를 보관하지 못해 이 반품을 기록하지 않았습니다.\r\n") +
                  chit::CardMoneyText(rec) + QStringLiteral("\r\n") + error +
                  QStringLiteral("\r\n보내지도 기록하지도 않았습니다. 보관할 폴더를 확인한 다음 같은 반품을 다시 하세요."));
  return {};
}

}  // namespace

PartDoubt AskBeforePartSentAgain(const CardRetRec &sale, Currency leftBefore, QString *refundId) {
  const QList<CardMoneyRec> doubts = chit::CancellationsInDoubt(sale);
  if (doubts.isEmpty()) return PartDoubt::Send;
  // The whole of what is left, sent again as it went: the network answers "already cancelled" where
  // it was made, and that books it. Any other amount is another cancellation beside the one in doubt.
  const Currency part = money::Abs(sale.Gum);
  if (doubts.size() == 1 && money::Abs(doubts.first().card.Gum) == part && leftBefore <= part)
    return PartDoubt::Send;
  const DoubtAsked a = DoubtThisReturnAsks(doubts, sale, leftBefore);
  // A second request of a part is no question to the network: it takes it and refunds again.
  if (SendAgainAnswered(a, sale)) {
    TryWriteLog(kCardLogKind, a.head + QStringLiteral(", 다시 보냄"));
    return PartDoubt::SendNow;
  }
  if (!NetworkMadeItAnswered(a)) {
    TryWriteLog(kCardLogKind, a.head + QStringLiteral(", 보내지 않음"));
    return PartDoubt::Back;
  }
  if (a.inDoubt > a.part) {
    RefuseDoubtOverThePart(a);
    return PartDoubt::Back;
  }
  const std::optional<CardRetRec> typed = TypedCancellation(a, sale);
  if (!typed) return PartDoubt::Back;
  // Of less than the return's card part, the caller gives the rest back another way: nothing more
  // goes to the network.
  const QString id = RecordOverTheRequest(a, sale, *typed);
  if (id.isEmpty()) return PartDoubt::Back;
  *refundId = id;
  return PartDoubt::Recorded;
}

QString SettleRefundSentAgain(CardPlace place, const QString &owner, const CardRetRec *sale,
                              const van::SentRequest &sent) {
  const CardMoneyRec &request = sent.request;
  if (sent.answer == van::CardAnswer::NotSent || !request.refundRequest || request.place != place) return {};
  CardRetRec cancelled;
  if (sale) {
    cancelled = *sale;
  } else {
    // The form empties its boxes on a refusal: the approval is the one its request named.
    cancelled = chit::ApprovalCancelledBy(request);
    cancelled.Gum = Currency::FromRaw(-money::Abs(request.card.Gum).raw());
  }
  const QString id = SettleRefundInDoubt(place, sale ? owner : request.owner, cancelled, sent);
  const CardMoneyRec *refund = chit::FindCardMoney(id);
  if (!refund || giCardOk == 1) return {};
  TakeAsCardResult(refund->card);
  return refund->id;
}

bool SaleReturnedBefore(const chit::ReturnsSale &returns, const QString &words) {
  const QString &owner = returns.owner;
  const CardRetRec &sale = returns.sale;
  const chit::SavedAnswer chitOf = chit::FindReturnOfSale(returns);
  if (chitOf.cannotTell()) {
    // Neither sent nor booked while a database cannot say: the records stay as they were.
    TryWriteLog(kCardLogKind, QStringLiteral("반품 여부 확인 불가, 카드취소 보류: 승인번호 ") +
                                  sale.CmitNo.trimmed() + " " + sale.CmitDate.trimmed());
    dialogs::MsgBox(QStringLiteral("이 카드판매가 이미 반품되었는지 데이터베이스에서 확인할 수 없습니다.\r\n"
                                   "승인번호 : ") +
                        sale.CmitNo.trimmed() + QStringLiteral("  승인일자 : ") + sale.CmitDate.trimmed() +
                        QStringLiteral("\r\n카드를 취소하지 않았습니다. 데이터베이스가 응답하면 다시 반품하세요."),
                    dialogs::kExclamation, kCardTitle);
    return true;
  }
  if (!chitOf.yes()) return false;
  const QString returned = RefundOwner(chitOf.row.date, chitOf.row.no);
  // The chit books the sale's refund: whatever else records it ends here. One a save under way
  // may hold waits for the start that settles it.
  QStringList ended;
  QList<CardMoneyRec> records = RefundsInDoubt(CardPlace::Return, owner, sale);
  if (const CardMoneyRec *kept = KeptRefund(owner, sale);
      kept && kept->state != chit::CardMoneyState::Saving)
    records << *kept;
  for (const CardMoneyRec &r : records) {
    ended << chit::CardMoneyText(r);
    EndDoubt(r);
  }
  TryWriteLog(kCardLogKind, QStringLiteral("이미 반품된 카드판매, 다시 취소하지 않음: 승인번호 ") +
                                sale.CmitNo.trimmed() + " " + sale.CmitDate.trimmed() +
                                QStringLiteral(" 반품 전표 ") + returned +
                                (ended.isEmpty() ? QString()
                                                 : QStringLiteral(" 정리: ") + ended.join(QStringLiteral(", "))));
  QString text = words.isEmpty()
                     ? QStringLiteral("이 카드판매는 이미 반품되었습니다: ") + chit::ReturnedBeforeLines(returns, chitOf.row)
                     : words;
  if (!ended.isEmpty())
    text += QStringLiteral("\r\n응답이 없던 카드취소나 보관된 카드취소는 이 반품 전표의 것으로 정리했습니다.");
  dialogs::MsgBox(text, dialogs::kExclamation, kCardTitle);
  return true;
}

QString MayHaveBookedText(const CardMoneyRec &r, const QList<chit::SavedRow> &by) {
  // A refund is named by its own approval: the one it cancelled tells the cashier which sale.
  const QString sale = r.kind == CardMoneyKind::Refund && !r.cancelsNo.trimmed().isEmpty()
                           ? QStringLiteral("  원승인번호 : ") + r.cancelsNo.trimmed()
                           : QString();
  return sale + QStringLiteral("  → 다른 포스의 반품이 이 취소를 기록했을 수 있습니다: ") + ReturnChitsNamed(by) +
         QStringLiteral(" (판매의 승인번호로 기록되어 어느 취소인지 알 수 없습니다. 같은 반품을 다시 하면 "
                        "정리합니다. 그때까지 보관합니다)");
}

MayHaveBooked EndRefundsOtherTillsBooked() {
  if (giOnLine != 1) return {};
  using money::operator-;
  QList<BookedElsewhere> booked;
  QList<NoRoadLeft> noRoad;
  MayHaveBooked mayHave;
  for (const CardMoneyRec &r : QList<CardMoneyRec>(chit::CardMoney())) {
    const bool request = chit::CancellationInDoubt(r, chit::ApprovalCancelledBy(r));
    if (!request && (r.kind != CardMoneyKind::Refund || r.place != CardPlace::Return ||
                     r.state == chit::CardMoneyState::Saving || r.cancelsNo.trimmed().isEmpty()))
      continue;
    CardRetRec sale;
    sale.CmitNo = r.cancelsNo.trimmed();
    sale.CmitDate = r.cancelsDate.trimmed();
    sale.Gum = Currency::FromRaw(-money::Abs(r.card.Gum).raw());
    sale.MeipCode = r.cancelsMeip.trimmed();
    chit::ReturnsSale returns = chit::ReturnsSaleOf(sale, r.owner, {});
    // The start has no recall: the returned chit is the one the record's owner names, of the
    // till it keeps (one kept before it kept a till: this till's).
    QList<chit::ChitAt> sold;
    if (const chit::ChitAt named = chit::OwnerChit(r.owner, r.ownerPos > 0 ? r.ownerPos : giSetPosNo); named.no != 0)
      sold << named;
    // Kept before records named the chit's till: the sale is sought by its approval among every
    // till's returns, of the chit the owner names where it names one.
    if (r.ownerPos == 0) {
      const chit::ChitAt named = chit::OwnerChit(r.owner, 0);
      for (const chit::ChitAt &at : chit::SalesReturnedByApproval(sale))
        if (named.no == 0 || (at.date == named.date && at.no == named.no)) sold << at;
    }
    // Another till's return of another part of the sale gave back its own cancellation, not this
    // one: only the returns that booked this very cancellation end the record.
    QList<chit::SavedRow> underSale;
    bool ended = false;
    for (const chit::ChitAt &at : sold) {
      returns.chit = at;
      const chit::CancelBooked by = chit::ReturnsBookingCancel(returns, r.card);
      if (underSale.isEmpty()) underSale = by.mayHave;
      if (!by.yes()) continue;
      booked << BookedElsewhere{r, by.by};
      ended = true;
      break;
    }
    // A request has no number a chit could carry: once the sale's returns booked so much of its card
    // that less than the request is left, no return of it can book this one any longer.
    if (!ended && request) {
      for (const chit::ChitAt &at : sold) {
        returns.chit = at;
        const std::optional<chit::SoldChit> chitSold = chit::SoldBeforeTurn(returns);
        // A request of the whole card is the one another till's "already cancelled" may have booked:
        // named as that candidate below, never ended here.
        if (!chitSold || chitSold->card <= Currency() || money::Abs(r.card.Gum) >= chitSold->card) continue;
        returns.chitCard = chitSold->card;
        // Only saved returns booked it: one under way on another till may yet fail.
        const chit::GivenBackSoFar given = chit::SavedReturnsGaveBack(returns, true);
        const Currency booked = given.whole ? returns.chitCard : money::Abs(given.card);
        if (!given.whole && returns.chitCard - booked >= money::Abs(r.card.Gum)) break;
        noRoad << NoRoadLeft{r, at, given.named, returns.chitCard, booked};
        ended = true;
        break;
      }
    }
    if (ended || underSale.isEmpty()) continue;
    TryWriteLog(kCardLogKind, QStringLiteral("다른 포스의 반품이 기록했을 수 있는 카드취소, 보관: ") + LogText(r) +
                                  QStringLiteral(" → ") + ReturnChitsNamed(underSale));
    mayHave.insert(r.id, underSale);
  }
  EndRequestsNoReturnBooks(noRoad);
  EndBookedElsewhere(booked, QStringLiteral("카드취소"),
                     QStringLiteral("이 포스에 보관된 카드취소를 다른 포스의 반품이 기록했습니다: 그 반품이 카드를 "
                                    "환불한 반품입니다."),
                     kCardTitle);
  return mayHave;
}

void TellUnbookedCancelsAtClosing() {
  if (giOnLine != 1) return;
  const std::optional<std::vector<::UnbookedCancel>> logged = ::UnbookedCancelsSince(chit::WorkDateText());
  if (!logged) return;  // logged where it failed
  using money::operator-;
  QStringList lines;
  for (const ::UnbookedCancel &u : *logged) {
    chit::ReturnsSale returns;
    returns.sale.CmitNo = u.cmitNo;
    returns.sale.CmitDate = u.cmitDate;
    returns.sale.MeipCode = u.company;
    returns.sale.Gum = Currency::FromRaw(-u.card.raw());
    returns.chit = {u.chitDate, u.chitNo, u.chitPos};
    returns.chitCard = u.card;
    const chit::GivenBackSoFar given = chit::GivenBackOf(returns, true);
    const Currency booked = money::Abs(given.card);
    if (given.whole || booked >= u.card) continue;
    lines << QStringLiteral("승인번호 ") + u.cmitNo + QStringLiteral(" (승인일자 ") + u.cmitDate +
                 QStringLiteral(")  카드 결제 ") + FmtAmt(u.card, 0) + QStringLiteral(" 중 반품으로 기록된 ") +
                 FmtAmt(booked, 0) + QStringLiteral(", 반품으로 기록되지 않은 ") + FmtAmt(u.card - booked, 0) +
                 (given.named.isEmpty() ? QString()
                                        : QStringLiteral(": ") + given.named.join(QStringLiteral(", ")));
  }
  if (lines.isEmpty()) return;
  const QString head = QStringLiteral("카드사가 이미 취소된 거래라고 답한 승인 중, 반품으로 기록된 것보다 많이 취소(환불)된 "
                                      "승인이 있습니다: ");
  TryWriteLog(kCardLogKind, QStringLiteral("영업마감 때 ") + head + QString::number(lines.size()) + QStringLiteral("건"));
  for (const QString &line : lines) TryWriteLog(kCardLogKind, QStringLiteral("  ") + line);
  dialogs::MsgBox(head + QString::number(lines.size()) + QStringLiteral("건\r\n") + lines.join(QStringLiteral("\r\n")) +
                      QStringLiteral("\r\n\r\n나머지는 반품 전표 없이 카드로 취소(환불)되었습니다. 카드사나 단말기에서 "
                                     "취소 내역을 확인하세요."),
                  dialogs::kExclamation, kCardTitle);
}

const CardMoneyRec *RefundSaving(const QString &owner, const CardRetRec &sale) {
  // Whatever its amount: the return made again books a part refunded before whatever its card part.
  for (const CardMoneyRec &r : chit::CardMoney())
    if (r.state == chit::CardMoneyState::Saving && r.place == CardPlace::Return && SameOwner(r, owner) &&
        (chit::RequestCancels(r, sale) || chit::RefundOfApproval(r, sale)))
      return &r;
  return nullptr;
}

QString KeptRefundTooLargeText(const CardMoneyRec &kept, Currency part) {
  const bool refund = kept.kind == CardMoneyKind::Refund;
  return (refund ? QStringLiteral("보관된 카드취소 ") : QStringLiteral("응답 없던 카드취소 ")) +
         FmtAmt(money::Abs(kept.card.Gum), 0) + QStringLiteral(" 은 이 반품의 카드 ") + FmtAmt(part, 0) +
         QStringLiteral(" 보다 커서 이 반품으로 기록할 수 없습니다.\r\n") +
         (refund ? Refunded(kept) + QStringLiteral("  원승인번호 ") + kept.cancelsNo.trimmed() : Named(kept)) +
         QStringLiteral("\r\n보내지도 기록하지도 않았습니다. 그 취소를 보낸 반품의 상품을 모두 반품하면 그 취소로 기록합니다.");
}

QString RefundInDoubtText(const CardMoneyRec &refund) {
  return QStringLiteral("이 반품의 카드취소는 저장 결과를 알 수 없는 반품에 기록되었을 수 있습니다.\r\n") +
         (refund.kind == CardMoneyKind::Request ? chit::CardMoneyText(refund) : Refunded(refund)) +
         QStringLiteral("\r\n메인 데이타베이스에 연결된 다음 시작 때 확인합니다. "
                        "그 전에는 이 전표를 반품하지 마세요.");
}

QString RefundNotSavedText(const CardMoneyRec &refund) {
  if (refund.state == chit::CardMoneyState::Saving)
    return Refunded(refund) +
           QStringLiteral("\r\n반품이 저장되었는지 메인 데이타베이스에 연결된 다음 시작 때 확인합니다.");
  return Refunded(refund) +
         QStringLiteral("\r\n다시 하는 반품은 이 취소로 기록하고 카드를 다시 취소하지 않습니다.");
}

}  // namespace orv::checkout
