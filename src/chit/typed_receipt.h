#pragma once
// A cash receipt's number the cashier types for a cancellation that gives back no chit (a plain
// F12 return, 7777 with a −amount): whether it may go to the network. A sale's receipt is
// cancelled by that sale's return, which books it on the sale; typed here it would go on no sale,
// and might be another customer's. Nor is more cancelled of a receipt than it was issued for.
// The receipt form shows the verdict's words and asks its question; nothing here shows a box.
#include <QString>

#include "core/currency.h"

namespace orv::chit {

// The number as typed: digits only, blanks around it aside, no more than kReceiptNoPlaces of
// them past its leading zeros, and not zero. no: the number to send (its leading zeros kept
// where they fit the networks' field); refused: why it is no receipt's number, in the cashier's
// words (empty where it is one).
struct TypedReceiptNo {
  QString no;
  QString refused;
};
TypedReceiptNo ReadTypedReceiptNo(const QString &typed);

struct TypedReceiptVerdict {
  enum class Kind { Go, Refused, Ask };
  Kind kind = Kind::Go;
  // Refused: why, and that nothing was sent. Ask: the question, 아니요 under Enter.
  QString words;
  // Go, or Ask answered 예: the number to send, as the receipt's issue keeps it where known.
  QString no;
};

// In turn: the number read (ReadTypedReceiptNo); a sale of any till holding it by its value
// (TypedReceiptHolder) is refused, named with the road to return it, or where every till's
// returns cancelled it in full (CancelledOfReceipt) named cancelled with those returns; a
// database that cannot tell asks. A number no sale holds goes, at most what is left of a 7777
// receipt of it (FindReceiptAlone); one cancelled before whose issue is not found asks, naming
// the returns that cancelled it. asked: the amount to cancel, above zero.
TypedReceiptVerdict TypedReceiptRule(const QString &typedNo, const QString &typedDate, Currency asked);

}  // namespace orv::chit
