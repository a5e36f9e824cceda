#pragma once
// The cancellations a network has made, so that a second one of the same approval is refused
// as the networks refuse it. Kept in a file (ORVVANSIM_CANCELS, else the journal's name +
// ".cancels"), so an agent run once per call or started again still knows them; without
// either, in memory for the run.
#include <QString>

namespace vansim {

// Whether the approval number of date, of a kind of payment (card, a barcode service: as the
// request names it), was cancelled before; the date as the request carries it.
bool CancelledBefore(const QString &kind, const QString &number, const QString &date);
// That approval is cancelled from now on.
void RememberCancel(const QString &kind, const QString &number, const QString &date);

// The networks that cancel part of an approval or receipt: the amount it was issued for
// (remembered by its number, in the cancellations' file + ".issued"), less what was cancelled of
// it, is what a cancellation may take.
void RememberIssue(const QString &number, const QString &amount);
enum class CancelTake { Takes, CancelledBefore, OverLeft };
// A cancellation of amount: CancelledBefore once nothing is left (or, for a number this agent
// did not issue, after any cancellation), OverLeft where it asks for more than is left.
CancelTake JudgeCancel(const QString &kind, const QString &number, const QString &date, const QString &amount);
void RememberCancel(const QString &kind, const QString &number, const QString &date, const QString &amount);

}  // namespace vansim
