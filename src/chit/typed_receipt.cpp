#include "chit/typed_receipt.h"

#include <QStringList>

#include "chit/approval_holder.h"
#include "chit/receipt_cancel.h"
#include "chit/saved_money.h"
#include "chit/saver_state.h"
#include "core/text_format.h"

namespace orv::chit {

namespace {

const QString kNotSent = QStringLiteral("\r\n이 번호로는 보내지 않았습니다.");

TypedReceiptVerdict Refused(const QString &words) { return {TypedReceiptVerdict::Kind::Refused, words, {}}; }

// The returns that cancelled a receipt, one a line, with what each cancelled.
QString CancelledBy(const ReceiptCancelled &cancelled) {
  QStringList by;
  for (const ReceiptCancelBy &b : cancelled.by)
    by << SlipChitText(b.chit) + QStringLiteral("  취소 ") + FmtAmt(b.amount, 0);
  return by.join(QStringLiteral("\r\n"));
}

}  // namespace

TypedReceiptNo ReadTypedReceiptNo(const QString &typed) {
  const QString no = typed.trimmed();
  if (no.isEmpty()) return {{}, QStringLiteral("취소할 현금영수증의 승인번호가 없습니다.")};
  // QChar::isDigit would take full-width and other scripts' digits, which no network reads.
  for (const QChar c : no)
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
      return {{}, QStringLiteral("입력한 승인번호 [") + no +
                      QStringLiteral("]에 숫자가 아닌 글자가 있습니다.\r\n현금영수증 승인번호는 숫자만 입력하세요.")};
  qsizetype lead = 0;
  while (lead < no.size() && no[lead] == QLatin1Char('0')) ++lead;
  const qsizetype places = no.size() - lead;
  if (places == 0)
    return {{}, QStringLiteral("입력한 승인번호 [") + no + QStringLiteral("]는 0입니다: 현금영수증 승인번호가 아닙니다.")};
  if (places > kReceiptNoPlaces)
    return {{}, QStringLiteral("입력한 승인번호 [") + no + QStringLiteral("]는 ") + QString::number(places) +
                    QStringLiteral("자리입니다: 현금영수증 승인번호는 ") + QString::number(kReceiptNoPlaces) +
                    QStringLiteral("자리까지입니다.")};
  // Zeros typed past the field are no part of the number: the networks take nine places.
  return {no.size() > kReceiptNoPlaces ? no.right(kReceiptNoPlaces) : no, {}};
}

TypedReceiptVerdict TypedReceiptRule(const QString &typedNo, const QString &typedDate, Currency asked) {
  const TypedReceiptNo read = ReadTypedReceiptNo(typedNo);
  if (!read.refused.isEmpty()) return Refused(read.refused + kNotSent);
  const QString no = read.no;
  const QString what = QStringLiteral("현금영수증 취소 승인번호 확인");
  const QString road = QStringLiteral("판매의 현금영수증은 그 판매를 반품하면서 취소합니다: Del, 또는 F12, 8888로 "
                                      "전표를 불러 반품하고 현금영수증(M)을 누르세요.");
  QStringList questions;  // each asked before it goes, in one box
  const ChitReceipt sale = TypedReceiptHolder(no, typedDate, what);
  if (sale.answer.yes()) {
    // Its own return cancelled it: sending the cashier to return that sale again would lead nowhere.
    const ReceiptCancelled cancelled = CancelledOfReceipt(sale.cmitNo, sale.cmitDate, sale.answer.row.posNo);
    if (cancelled.Filled(sale.amount))
      return Refused(QStringLiteral("입력한 현금영수증 승인번호 ") + no +
                     QStringLiteral("는 판매의 현금영수증으로, 이미 전액 취소되었습니다.\r\n") +
                     SlipChitText(sale.answer.row) + QStringLiteral("  발행 금액 ") + FmtAmt(sale.amount, 0) +
                     QStringLiteral("\r\n취소한 반품:\r\n") + CancelledBy(cancelled) +
                     QStringLiteral("\r\n\r\n취소할 금액이 남아 있지 않습니다.") + kNotSent);
    return Refused(QStringLiteral("입력한 현금영수증 승인번호 ") + no + QStringLiteral("는 판매의 현금영수증입니다.\r\n") +
                   SlipChitText(sale.answer.row) + QStringLiteral("\r\n\r\n") + road + kNotSent);
  }
  if (sale.answer.cannotTell())
    questions << QStringLiteral("입력한 현금영수증 승인번호 ") + no +
                     QStringLiteral("가 판매의 현금영수증인지 데이타베이스에서 확인하지 못했습니다.\r\n") + road;
  // Sent as its issue keeps it: the network finds the receipt by the number it gave.
  const ReceiptAlone alone =
      FindReceiptAlone(no, typedDate, {typedDate, WorkDateText()}, {false, QStringLiteral("현금영수증 발행 금액 확인")});
  const QString send = alone.answer.yes() ? alone.cmitNo : no;
  const ReceiptCancelled cancelled = CancelledOfReceipt(send, typedDate);
  if (!cancelled.by.isEmpty()) {
    const QString cancelledWords = QStringLiteral("이미 취소된 금액 : ") + FmtAmt(cancelled.amount, 0) +
                                   QStringLiteral("\r\n") + CancelledBy(cancelled);
    if (alone.answer.yes()) {
      const Currency left = cancelled.LeftOf(alone.amount);
      if (asked > left)
        return Refused(QStringLiteral("현금영수증 승인번호 ") + send + QStringLiteral(" (발행 금액 ") +
                       FmtAmt(alone.amount, 0) + QStringLiteral(")는 ") +
                       (left.IsZero() ? QStringLiteral("전액 취소되었습니다.\r\n")
                                      : QStringLiteral("남은 ") + FmtAmt(left, 0) +
                                            QStringLiteral("원까지만 취소할 수 있습니다.\r\n")) +
                       cancelledWords + QStringLiteral("\r\n이 금액으로는 보내지 않았습니다."));
    } else {
      // Its issue not found: the cashier, with the terminal's slip, says whether any is left.
      questions << QStringLiteral("현금영수증 승인번호 ") + no + QStringLiteral("는 이미 취소된 적이 있습니다.\r\n") +
                       cancelledWords + QStringLiteral("\r\n발행 금액을 찾지 못했습니다. 영수증의 발행 금액을 확인하세요.");
    }
  }
  if (questions.isEmpty()) return {TypedReceiptVerdict::Kind::Go, {}, send};
  return {TypedReceiptVerdict::Kind::Ask,
          questions.join(QStringLiteral("\r\n\r\n")) + QStringLiteral("\r\n\r\n그래도 이 번호로 ") + FmtAmt(asked, 0) +
              QStringLiteral("원을 취소하시겠습니까?"),
          send};
}

}  // namespace orv::chit
