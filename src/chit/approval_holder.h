#pragma once
// Who holds an approval number the cashier typed: the one question of the hand record
// ("카드단순저장"), the collection's card cancellation (F4) and the card cancellation form. The
// network finds an approval by its number, so the holders are asked by the number on any day: a
// day typed wrong must not hide the chit or record that holds it. The typed day only adds its
// months to those where chits are looked for.
#include <optional>

#include "chit/card_money.h"
#include "core/currency.h"

namespace orv::chit {

struct TypedApproval {
  QString cmitNo;
  QString cmitDate;  // as typed; its month is where the chits are looked for first
  // A partner's key: that partner's collection charges of the number pass (its own F4).
  std::optional<Currency> besidesChargesOf = std::nullopt;
  QString what;  // the day log's words when a database fails
  QString askerId = {};  // the asker's own kept record, which holds it by right
};

// The words of a holder that is a refund of the number: it was cancelled already.
inline const QString kCancelledBy = QStringLiteral("이 승인을 취소(환불)한 ");

// In turn: a kept refund that cancelled the number (kCancelledBy), a kept record of card money
// with the number (a charge or a refund), a saved chit linked as its cancellation on any day (a
// return, a collection's refund: kCancelledBy), then a chit of any till with it on any day of the
// months the typed day and the work day can be in (SavedMonths; offline the POS database's
// copies, online the main one too). A chit is named by what it is ("판매전표", "반품 전표",
// "외매회수 전표"), its day, its number as its slip shows it (this till's sent chit with the main's
// beside it, SlipNumbersOf) and its till.
Holder TypedApprovalHolder(const TypedApproval &typed);

// The receipt's own row of a sale (a positive amount on a chit, of any till) holding this number
// by its value (ReceiptNoSpellings) on any day, in the months of days: a typed day must not hide
// the sale. Yes with the sale's chit (kind Sale) and the receipt as its row keeps it.
ChitReceipt FindSaleOfReceipt(const QString &cmitNo, const QStringList &days, const SavedReach &reach);
// A receipt of this number (by its value) issued without a sale (code 7777: a positive amount on
// no chit), on its day where both days are known: Yes with the number as its row keeps it and the
// amount it was issued for.
struct ReceiptAlone {
  SavedAnswer answer;
  QString cmitNo;
  Currency amount;
};
ReceiptAlone FindReceiptAlone(const QString &cmitNo, const QString &cmitDate, const QStringList &days,
                              const SavedReach &reach);

// Who holds a cash receipt's number the cashier typed for a cancellation with no chit given back
// (a plain return, code 7777): a sale of any till whose receipt it is by the number's value, its
// own money row (offline this till's sale saved online by its POS copy's receipt,
// OrvChitReceipt). By the number alone: a day typed wrong must not hide the sale. Yes with the
// sale's chit (SlipChitText names it) and its receipt as kept; CannotTell where a database that
// could hold it did not answer (offline, the main one).
ChitReceipt TypedReceiptHolder(const QString &cmitNo, const QString &cmitDate, const QString &what);

// A chit in the cashier's words: what it is, its day, its number as its slip shows it (the
// main's beside it where the send gave this till's chit another) and its till.
QString SlipChitText(const SavedRow &row);

}  // namespace orv::chit
