/*
 * Decides how a return is tied to the recalled sale chit: whose partner and customer it is
 * recorded under, which sale it gives back, and whether it must be refused or explained first. A
 * recalled chit number of 0 means no chit was recalled, and the functions that test it then fall
 * back to an empty or false answer. The functions change no sale record themselves; they answer
 * with values and message texts. AskReturnParties is the one that handles database errors, and its
 * wording requires it to run before a card is cancelled.
 */
#include "checkout/return_rules.h"

#include <algorithm>

#include "checkout/money_ops.h"
#include "chit/given_back.h"
#include "chit/name_readers.h"
#include "chit/read_back.h"
#include "chit/records.h"
#include "core/globals.h"
#include "core/text_format.h"
#include "platform/db.h"

namespace orv::checkout {

std::optional<CommitRequest::SoldTo> ReturnSoldTo(const RecalledCardChit &recalled, Currency total) {
  // A total of exactly 0 is not a return. Otherwise the keys come from the chit and not from what
  // the screen now shows.
  if (recalled.no == 0 || total >= Currency()) return std::nullopt;
  return CommitRequest::SoldTo{recalled.trsKey, recalled.cstKey};
}

std::optional<chit::ReturnsSale> ReturnOfRecalled(const RecalledCardChit &recalled, bool wholeChit,
                                                  const chit::Given &given) {
  if (recalled.no == 0) return std::nullopt;
  // A return of the whole chit is tied to its sale even when nothing is given back; a partial one
  // needs something given.
  if (!wholeChit && chit::GivesNothingBack(given)) return std::nullopt;
  return chit::ReturnsChitOf(recalled);
}

QString RecalledReturnRefusal(const RecalledCardChit &recalled, int16_t editMode, const PanGodsRec &gods,
                              Currency total, const QString &workDate) {
  // A nonzero editMode skips this check entirely.
  if (recalled.no == 0 || editMode != 0) return {};
  const chit::NotGivenBack notBack =
      chit::NotGivenBackOf(gods, total, chit::SoldBeforeTurn(chit::ReturnsChitOf(recalled)));
  if (!notBack.any()) return {};
  return chit::NotGivenBackWords(chit::ChitAsTyped(recalled.date, recalled.no, workDate), notBack);
}

bool RowsPastWhatWasOffered(const RecalledCardChit &recalled, const QList<chit::ReturnLine> &lines) {
  if (recalled.no == 0) return false;
  const chit::LinesMatch match = chit::MatchReturnLines(recalled.left, lines);
  const auto hadSome = [&recalled](int seq) {
    // A line counts when its sequence number is among the recalled lines and it still had a
    // quantity above zero to give back. Rows over a line that was already used up therefore do not
    // make the answer true.
    return std::any_of(recalled.left.cbegin(), recalled.left.cend(),
                       [seq](const chit::LineLeft &l) { return l.sold.seq == seq && l.qty() > Currency(); });
  };
  return std::any_of(match.over.cbegin(), match.over.cend(), [&hadSome](const chit::LineOver &o) {
    return std::any_of(o.lines.cbegin(), o.lines.cend(), hadSome);
  });
}

ReturnPartiesAnswer AskReturnParties(const CommitRequest::SoldTo &soldTo, Currency credit, Currency custMoney,
                                     const CstCodeRec &onScreen, const std::optional<PartnerOnScreen> &partner) {
  using Is = ReturnPartiesAnswer::Is;
  // Both start as true because a lookup may be skipped: the partner is looked up only when credit
  // is involved, the customer only when the chit has a customer key. A skipped lookup must not
  // lead to a refusal.
  bool partnerThere = true, customerThere = true;
  QString chitCustomer = QStringLiteral("없음");
  // A partner picked on the return's lines after the recall: named as the screen names one.
  QString partnerWords;
  try {
    if (!credit.IsZero()) partnerThere = TrsCodeHeld(soldTo.trsKey);
    if (!soldTo.cstKey.IsZero()) customerThere = CstCodeThere(soldTo.cstKey, &chitCustomer);
    if (partner && partner->key != soldTo.trsKey) {
      QString chitPartner = QStringLiteral("없음");
      if (!soldTo.trsKey.IsZero()) {
        const Currency no = ReadTrsNoName(soldTo.trsKey);
        // The name is read from the global gsCdName, so no other call that sets it may come
        // between ReadTrsNoName and this line. A number of 0 means the key is shown instead.
        chitPartner = no.IsZero() ? QStringLiteral("거래처키 ") + soldTo.trsKey.ToPlainText()
                                  : gsCdName.trimmed() + QLatin1Char('(') + no.ToPlainText() + QLatin1Char(')');
      }
      partnerWords =
          QStringLiteral("화면의 거래처 %1(%2)은(는) 이 반품에 기록하지 않습니다: 반품은 판매전표의 거래처(%3)로 "
                         "기록합니다.")
              .arg(partner->name.trimmed(), partner->no.ToPlainText(), chitPartner);
    }
  } catch (const db::DbError &) {
    // The exception is stored in the answer while the handler is still active, so the caller can
    // report the cause later.
    return {Is::Unread,
            QStringLiteral("판매전표의 거래처와 고객을 읽지 못했습니다: 카드는 취소하지 않았고 아무것도 "
                           "저장하지 않았습니다.\r\n데이타베이스에 연결되면 다시 반품하세요."),
            std::current_exception()};
  }
  const QString nothingSent = QStringLiteral("\r\n카드는 취소하지 않았습니다.");
  // A missing partner is tested first and refuses the return whatever the state of the customer,
  // since the credit has nobody to be booked to.
  if (!partnerThere) return {Is::Refused, CreditPartnerGoneText(soldTo.trsKey, credit) + nothingSent, {}};
  // Joins the partner notice to other words, with a line break only when both exist.
  const auto withPartner = [&partnerWords](const QString &words) {
    return partnerWords.isEmpty() ? words : words.isEmpty() ? partnerWords : words + QStringLiteral("\r\n") + partnerWords;
  };
  if (customerThere) {
    // A card read on the return's lines after the recall.
    QString customerWords;
    // A customer is mentioned only when one is on screen and differs from the chit's; the return
    // keeps the chit's customer.
    if (!onScreen.CcdKey.IsZero() && onScreen.CcdKey != soldTo.cstKey)
      customerWords =
          QStringLiteral("화면의 고객 %1(%2)은(는) 이 반품에 기록하지 않습니다: 반품은 판매전표의 고객(%3)으로 "
                         "기록합니다.")
              .arg(onScreen.CcdName.trimmed(), onScreen.CcdNo.ToPlainText(), chitCustomer);
    const QString words = withPartner(customerWords);
    if (words.isEmpty()) return {};
    return {Is::Told, words, {}};
  }
  const QString gone = QStringLiteral("이 판매의 고객(고객키 %1)이 삭제되었습니다.").arg(soldTo.cstKey.ToPlainText());
  // With the customer deleted, money paid from their balance has nowhere to go back to, so the
  // return is refused. Without such money it goes ahead with a notice.
  if (!custMoney.IsZero())
    return {Is::Refused,
            gone +
                QStringLiteral("\r\n고객점수로 받은 %1 을(를) 돌려줄 고객이 없어 반품하지 않습니다: 아무것도 "
                               "저장하지 않았습니다.")
                    .arg(FmtAmt(Abs(custMoney), 0)) +
                nothingSent,
            {}};
  return {Is::Told,
          withPartner(gone + QStringLiteral("\r\n반품은 그 고객키로 기록하고, 고객의 누적금액과 포인트는 바꾸지 않습니다.")),
          {}};
}

chit::ReturnsSale ReturnsOfSave(const std::optional<chit::ReturnsSale> &cardReturned,
                                const RecalledCardChit &recalled, Currency total, Currency card) {
  // The sale whose card was returned takes precedence, but only while both the total and the card
  // amount are negative. Otherwise the recalled chit decides, and without one the result is empty.
  if (cardReturned && total < Currency() && card < Currency()) return *cardReturned;
  if (recalled.no != 0) return chit::ReturnsChitOf(recalled);
  return {};
}

AccrualContext::SoldTenders SoldTendersOf(const RecalledCardChit &recalled) {
  // The values are matched by position, so their order must follow the members of SoldTenders.
  return {recalled.card, recalled.oisang, recalled.jaSangPum, recalled.taSangPum, recalled.receipt};
}

}  // namespace orv::checkout
