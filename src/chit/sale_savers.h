#pragma once
// Saving a paid sale chit: the sale chit on the working connection (PanChit, PanList,
// PanCard, PanGods of the work month) and its POS copy on the POS connection (the T
// tables), which also removes the held or delivery chit the sale was recalled from.
#include <QString>
#include <optional>
#include <functional>
#include <cstdint>

// The main database's one turn at numbering on PostgreSQL, held to the transaction's commit: an
// online save and an offline day's send take it alike, so that tills saving and tills sending
// their day never choose one number for two chits or money rows and wait out each other's clash.
inline constexpr long long kNumberingTurn = 701319;

// owned 0: the saver begins, commits and rolls back its own transaction; 1: the caller's.
// kind 0: a sale completed at the checkout; other values: the return screen, the rebuild.
// askAtTurn (the pair commit's question whether a return may go on, none: nothing asked): asked
// once right after the save takes the numbering turn and before its first write, so that what
// the save reads before its number stays before the turn; false stops the save with nothing
// written and "[gsPanChitInsert:0:refused at the turn]", the asker having its own words.
// "" on success, else "[label:number:description]" of the first failing step (also in
// gsSaveErr); the failing statement is shown in a box. On failure gtPanChit and gtPanGods
// are as on entry and glSaveChtNo is 0. No exception leaves the saver.
QString gsPanChitInsert(int16_t owned, int16_t kind, const std::function<bool()> &askAtTurn = {});
// The POS copy. glSaveChtNo ends as the copy's number. Same result and failure rules.
QString gsPanChitTInsert(int16_t owned);

QString gsPanChitInsSql();
QString gsPanListInsSql();
QString gsPanCardInsSql(int16_t slot);
QString gsPanGodsInsSql(int32_t line);
QString gsPanChitDelSql();
QString gsPanListDelSql();
QString gsPanGodsDelSql();
QString gsPanChitTInsSql();
QString gsPanListTInsSql();
QString gsPanCardTInsSql(int32_t slot);
QString gsPanGodsTInsSql(int32_t line);
QString gsPanChitTDelSql();
QString gsPanGodsTDelSql();
QString gsPanListTDelSql();

namespace orv::db {
class Connection;
}

namespace orv::chit {

// Waits for kNumberingTurn on a PostgreSQL connection in a transaction (elsewhere nothing: SQLite's
// write lock is the turn). A save reads what needs no number before it and takes it right
// before it chooses, so that tills wait on each other only for the number and the writes.
void TakeNumberingTurn(orv::db::Connection &conn);
// Benchmarks: called each time a save or a hold has taken the turn (on SQLite, where it would
// take it: its write lock came with the transaction's begin).
void SetTurnHook(std::function<void()> hook);

// The number of a sale chit by the shop's rule (online a picked credit chit keeps its
// number unless allowPick is false; else clock numbers or the count of the date).
int32_t ChooseSaleChitNo(bool allowPick);

// What the POS half removed besides writing the copy: the held and the delivery chit
// (date "" when none). The pair commit records it so that a copy written again later
// removes the same chits.
struct PosHalfDeletes {
  QString watDate;
  int32_t watNo = 0;
  QString bdlDate;
  int32_t bdlNo = 0;
};
extern PosHalfDeletes gtPosHalfDeletes;  // of the latest gsPanChitTInsert

// The POS copy of the chit in gtPanChit/gtPanGods/gtPanList/gtPanCard under the given
// number, with the given held and delivery chits removed, and beside it the number of the chit
// on the main where it is written online (mainNo; NoteCopyOfMain); statements on goDbPos in the
// caller's transaction. Throws StepFailure.
void WritePosCopy(int32_t number, const PosHalfDeletes &deletes, std::optional<int32_t> mainNo);

}  // namespace orv::chit

// Once a sale is paid or returned: every chit record it filled, the customer, the goods,
// the money row and the card result emptied for the next sale.
void ClearSaleRecords();
