#pragma once
// Card approvals that no chit holds yet: the card was charged on the payment screen and the
// sale is not saved (the save failed, the screen closed unsaved, the program went down).
// Each is written to a file of its own in the data folder the moment the card network gives
// it and removed once a saved chit holds it, so a crash loses none. One of them may belong
// to the sale on the sale screen: it pays that sale's retry without a second charge. The
// others were carried over a sale given up or a restart: they pay a sale only when the
// cashier says so, or are cancelled with the card network. Kept apart from gtCardRet, which
// every payment and card form clears.
#include <QList>
#include <QString>

#include "core/card_ret.h"
#include "core/currency.h"

namespace orv::checkout {

struct KeptApprovalRec {
  CardRetRec card;
  QString wrkDate;         // the work date of the sale it was taken for, yyyymmdd
  bool ofTheSale = false;  // taken for the sale on the sale screen
};

// Every approval kept, in the order they were kept.
const QList<KeptApprovalRec> &KeptApprovals();
bool HasKeptApproval();
// The approval of the sale on the sale screen, or null.
const CardRetRec *SaleApproval();

// The approval was taken for the sale on the sale screen: kept in memory and written to
// its file at once. A file that cannot be written is reported with the approval's number.
void KeepApproval(const CardRetRec &approval, const QString &wrkDate);

// A chit is saved (both commits): the approval it holds is forgotten, file and all; an
// approval of the sale that the chit does not hold is carried.
void ChitSaved(const QString &cmitNo, const QString &cmitDate);

// The payment screen of a sale of total opens: an approval of the sale larger than the sale
// is named and its cancellation offered (kept, it stays the sale's and no save takes it);
// else, without one, each carried approval the sale can hold is offered, and the one the
// cashier takes becomes the sale's.
void OfferKeptApproval(Currency total);

// The sale on the screen is given up (cleared, replaced by a recall, the program closing):
// with an approval of the sale kept, the box names it and offers its cancellation with the
// card network; declined or failed, it is carried. Nothing happens without one.
void AbandonKeptApproval();

// The sale on the screen is about to be put aside to come back later (held, saved as a
// delivery chit), as what: true when no approval of the sale is kept or the cashier had it
// cancelled now; false leaves the sale as it is.
bool ReleaseSaleApproval(const QString &what);

// The sale screen's start: the approvals kept on disk by an earlier run are read; one that a
// saved chit holds (the run ended between the commit and the removal) is dropped without a
// word; the others are named in one box that offers their cancellation, and carried.
void TellKeptApprovalsAtStart();

// Lines naming every approval kept, for the question before the program closes; empty
// without one.
QString KeptApprovalLines();

// The cancellation with the card network that a return uses, of one kept approval; the
// approval is forgotten when it goes through and kept when it does not, either way said.
bool CancelKeptApproval(const KeptApprovalRec &kept);

// Forgets what memory holds; the files stay (the program state's reset).
void ResetKeptApprovals();

}  // namespace orv::checkout
