#pragma once
// A save that spans the working and the POS database: a sale is whole in both or in
// neither. Online the two databases commit one after the other; a journal row written in
// the working transaction and a mark written in the POS transaction close the gap: a row
// without its mark is a sale whose POS copy is missing, and the copy is written again from
// the working database (after every login and before every pair). Offline both connections
// share one transaction and nothing is durable before the second commit.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "chit/sale_savers.h"
#include "chit/saved_money.h"
#include "chit/return_of.h"
#include "core/card_ret.h"
#include "platform/db.h"

namespace orv::chit {

enum class PairResult {
  Saved,        // both halves committed (or the copy written again at once)
  CopyPending,  // the sale is saved; its POS copy is written by the next settlement
  Failed,       // nothing was saved; the text says why
  Unknown,      // the working database went away during its commit: the outcome is unread
};

struct PairOutcome {
  PairResult result = PairResult::Failed;
  QString error;  // Failed: the saver's or the database's error text
  // Failed by the database after work: the kind of its error (work's own failure is its
  // caller's to know).
  std::optional<orv::db::ErrorKind> kind = std::nullopt;
  // Failed before any commit: the card money's record could not be stamped with the chit.
  bool cardMoneyUnwritten = false;
  // Failed before any write: the sale this return names was given back already (or the links
  // could not be read); error is the cashier's box (given_back.h).
  bool givenBack = false;
  bool saved() const { return result == PairResult::Saved || result == PairResult::CopyPending; }
};

// Begins transactions on goDbMain, then goDbPos; runs work (the savers and the caller's
// own statements, "" for success); commits goDbMain, then goDbPos; on any failure rolls
// both back. The journal key is the sale chit in gtPanChit after work; the POS half's
// deletes are those gsPanChitTInsert made, plus a replaced POS copy (replacedDate "" for
// none). While an earlier save's outcome is unknown, a new save online is refused (Unknown)
// until the journal can be read; a save offline is kept with a mark naming that earlier
// save, and SettleMarkedSale decides at the send whether it goes to the main database.
// PairCommit shows no box of its own for Unknown: the caller shows the error once. returns: for
// a return chit, the sale it returns and the chit that sold it, linked to the chit (return_of.h)
// and booking a card sale's refund records (SavingChit::returns); inside the unit, under the
// numbering turn, a return of what that sale's returns gave back already is refused (givenBack).
// The question is handed to work as askAtTurn, for its sale chit's save (gsPanChitInsert) to ask
// before the chit's first write; a work that asks it nowhere is asked after it, before the commit.
using TurnQuestion = std::function<bool()>;
PairOutcome PairCommit(const std::function<QString(const TurnQuestion &askAtTurn)> &work,
                       const QString &replacedDate = {}, int32_t replacedNo = 0,
                       const ReturnsSale &returns = {});
// A work that hands the question to no save.
PairOutcome PairCommit(const std::function<QString()> &work, const QString &replacedDate = {},
                       int32_t replacedNo = 0, const ReturnsSale &returns = {});

// A held or delivery chit: the chit goes to goDbPos, its event rows to goDbMain. Begins
// goDbMain, then goDbPos; runs work ("" for success); commits goDbMain, then goDbPos; any
// failure rolls both back, and event rows of work that the main commit had kept are taken
// out again, so a second try logs the save once. Failed: the error text for the log (any
// error, the database's or another, named after label), with the database's kind, none when
// the failure was not the database's (the program's own); throws nothing.
PairOutcome PairCommitEtc(const std::function<QString()> &work, const QString &label);

// Writes the missing POS copies of this checkout's sales (rows without a mark) from the
// working database, each in one POS transaction, and tells the cashier of each; drops
// settled rows. The chit records in memory are kept as they were. Nothing happens
// offline. Returns how many copies were written; errors reach the caller (DbError).
int SettlePairJournal();

// Online, after the journal is settled: this till's chits of the work date that the main holds
// and its POS copies lack (a till set up anew under this number, its copies gone with the old
// PC, or a copy lost), written as POS copies marked sent, with their links (a return's, and an
// exchange's whatever its total, wherever the main holds one) and the main's number beside each
// (NoteCopyOfMain), in one POS transaction, so that the closing counts them. A chit is known by
// its till, day and number on the main, a copy by the main's number it keeps (CopiesOfDayOnPos; one
// written before the notes by its own number or as it was written);
// a chit that a closing of its cashier on the main came after is left closed. Returns how many
// were written; errors reach the caller (DbError).
int BringTillDayFromMain();

// Makes the journal tables where missing (journal on goDbMain, marks on goDbPos).
void EnsurePairTables();

// Whether an unsent chit of the POS database (a sale saved offline) may be sent: an earlier
// save of the same sale, whose outcome was unknown, may have reached the main database.
enum class MarkedSale {
  NotLanded,   // send it (an unmarked chit is NotLanded; the mark goes)
  Landed,      // the sale is in the main database: the chit and its POS copy are deleted
               // from the POS database, nothing is sent; the journal's settlement writes
               // the POS copy from the main database
  CannotTell,  // the main database's journal could not be read: nothing changes, send
               // nothing now
};
// main: the connection to the main database. Runs outside any transaction; the POS side is
// goDbPos. Errors of the POS database reach the caller (DbError).
MarkedSale SettleMarkedSale(orv::db::Connection &main, const QString &chitDate, int32_t chitNo);

// The cashier dropped the sale whose save outcome was unknown.
void ForgetUnknownPairSave();
bool PairSaveOutcomeUnknown();

// Test hook: called with a step name ("main-commit", "pos-commit") before that step runs.
void SetPairStepHook(std::function<void(const char *step)> hook);

inline const QString kPairTitle = QStringLiteral("저장확인");

}  // namespace orv::chit
