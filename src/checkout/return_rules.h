#pragma once
// The rules of a return of a recalled chit (Del, 6000, F12 + 8888) the payment screen asks
// without the screen: whom it books, whether the chit's partner and customer let it go, whether
// it gives anything back, which sale its save links it to and what that sale was paid with. The
// screen shows their answers.
#include <QString>
#include <exception>
#include <optional>

#include "checkout/accrual.h"
#include "checkout/sale_commit.h"
#include "chit/return_of.h"
#include "core/currency.h"

struct CstCodeRec;
struct PanGodsRec;
struct RecalledCardChit;

namespace orv::checkout {

// The partner and customer the recalled chit was sold to, which its return (total below 0) books
// whoever the screen holds; nullopt for a sale or without a recalled chit.
std::optional<CommitRequest::SoldTo> ReturnSoldTo(const RecalledCardChit &recalled, Currency total);

// The return on the screen of the chit its recall read, whatever its tender: given is what the
// screen's lines give back, wholeChit Del's return of the whole chit (which stands whatever they
// hold). nullopt where the screen returns no recalled chit.
std::optional<chit::ReturnsSale> ReturnOfRecalled(const RecalledCardChit &recalled, bool wholeChit,
                                                  const chit::Given &given);

// A recalled chit's return (6000, 8888, what Del recalls of a sale given back in part) gives back
// something, that chit's lines and nothing else: the words refusing it (chit::NotGivenBackOf of
// gods and the screen's total, against the chit as its recall read it; the chit as typed on the
// work day), as the save refuses it; empty where it goes on, and for Del's whole chit and a
// rewrite (editMode 2, 1), whose lines are the chit's as read or a sale of their own.
QString RecalledReturnRefusal(const RecalledCardChit &recalled, int16_t editMode, const PanGodsRec &gods,
                              Currency total, const QString &workDate);

// A recalled chit's return refused for giving back past what was sold whose rows (lines, as rung)
// go past what the recall offered of a line that had some left (one banana scanned once too
// often): the cashier's own count, mended on the sale screen, where the lines stay. Reads nothing.
bool RowsPastWhatWasOffered(const RecalledCardChit &recalled, const QList<chit::ReturnLine> &lines);

// Whom a return books, asked before anything is sent: the credit part (credit, negative or 0)
// goes back to the chit's partner and the customer money (custMoney) to the chit's customer, or
// nothing is saved; a customer gone from a return of no customer money is booked by his key with
// no totals moved, and a customer the screen holds (onScreen) other than the chit's is not booked,
// nor a partner it holds (partner, where the cashier may have picked one) other than the chit's.
struct ReturnPartiesAnswer {
  enum class Is { GoesOn, Told, Refused, Unread };
  Is is = Is::GoesOn;
  QString words;               // Told, Refused, Unread: the box
  std::exception_ptr error;    // Unread: the database's
  bool refused() const { return is == Is::Refused || is == Is::Unread; }
};
struct PartnerOnScreen {
  Currency key, no;
  QString name;
};
ReturnPartiesAnswer AskReturnParties(const CommitRequest::SoldTo &soldTo, Currency credit, Currency custMoney,
                                     const CstCodeRec &onScreen,
                                     const std::optional<PartnerOnScreen> &partner = std::nullopt);

// The sale a return chit's save links it to: the card sale whose card money the road took
// (cardReturned, for a return with a card part), else the recalled chit whatever its tender (the
// save refuses one that gives nothing back), else none.
chit::ReturnsSale ReturnsOfSave(const std::optional<chit::ReturnsSale> &cardReturned,
                                const RecalledCardChit &recalled, Currency total, Currency card);

// What the recalled chit was paid with: its return's points go back as that sale earned them.
AccrualContext::SoldTenders SoldTendersOf(const RecalledCardChit &recalled);

}  // namespace orv::checkout
