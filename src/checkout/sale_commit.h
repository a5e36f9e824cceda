#pragma once
// Saving a paid sale: the settlement of a picked credit chit, the chit and its POS copy,
// the money row of a cash receipt and the visit counter, in one pair commit of the
// working and the POS database; and the rows around it (receivables, ledger, event row).
#include <QString>
#include <cstdint>
#include <optional>

#include "checkout/accrual.h"
#include "chit/saved_money.h"
#include "chit/return_of.h"
#include "core/card_ret.h"
#include "core/currency.h"
#include "platform/db.h"

namespace orv::checkout {

struct CommitRequest {
  bool oisangPay = false;  // the sale pays a picked credit chit
  int32_t oisangChtNo = 0;
  QString wrkDate;         // yyyymmdd
  bool withCustomer = false;
  VisitWrite visit;        // the visit counter of the accrual
  // A return chit of a recalled sale: the chit that sold it and, for a card sale, its approval.
  chit::ReturnsSale returns;
  // A return of a recalled chit books the partner and customer that chit was sold to (0: none),
  // whoever the screen held; its credit part goes back to that partner or nothing is saved.
  struct SoldTo {
    Currency trsKey, cstKey;
  };
  std::optional<SoldTo> soldTo;
};

// What kept a sale from being saved, as the cashier is told.
enum class SaveFault {
  Database,           // the database refused it
  Busy,               // another program or checkout held the database
  Unreachable,        // the database server could not be reached
  CreditChitMissing,  // the picked credit chit or its POS copy is gone
  OutcomeUnknown,     // the main database went away during its commit
  CardMoneyUnwritten, // the card money's record could not be written: nothing was saved
  Program,            // the program's own failure, not the database's: the error is in the log
  GivenBack,          // the return's sale was given back already: the error is the cashier's box
  PartnerGone,        // the partner a return's credit part goes back to is gone: the error is the box
};

struct CommitResult {
  bool saved = false;
  SaveFault fault = SaveFault::Database;
  QString error;  // when not saved: the failure for the day's log, statements and all
};

// From BeginTrans to the commits. On failure both databases are rolled back and the chit
// records are as on entry. The records then hold the saved chit (with its number).
CommitResult CommitSaleChit(const CommitRequest &req);

// The fault of a save the database failed, as the error's kind says; online, a main
// database that does not answer now counts as not reached whatever the error was.
SaveFault FaultOfSave(orv::db::ErrorKind kind);
// A saver's own check (chit::OverflowError) is the program's fault.
SaveFault FaultOfSave(const orv::db::DbError &e);
// What a screen's failed-save box says around the reason, in its own words.
// A failure of the program itself: the database is not to blame, and the error is in the log.
inline const QString kProgramFaultWords = QStringLiteral(
    "프로그램 오류입니다. 데이터베이스의 문제가 아니며, 오류 내용은 오늘의 로그에 기록했습니다.");
struct SaveFailureWords {
  QString what;     // the work, as the object of "저장하지 못했습니다"
  QString stays;    // where the work is now, after the reason
  QString again;    // how it is made again, after every reason; empty: "save again" when busy
  QString unknown;  // the whole box when the main commit's outcome cannot be told
};
// The box of a save that did not land, from the fault and the screen's words; the credit
// chit's fault is the sale's own and reads here as the database refusing.
QString SaveFailureText(SaveFault fault, const SaveFailureWords &words);

// The cashier's box of a save that did not land: what failed, in words, and that the sale
// stays on the sale screen; of a return (returnedChit, as the cashier types it after Del),
// that the screen was emptied and how the return is made again. No error number or
// statement: those go to the day's log. A returned chit the POS database does not hold
// (returnedOnPos false) is found by Del online only: the box says so.
QString SaveFailureText(SaveFault fault, const QString &returnedChit = {}, bool returnedOnPos = true);

// A return's credit part whose partner (trsKey, the key its chit holds) is gone: nothing saved.
QString CreditPartnerGoneText(Currency trsKey, Currency credit);

// Receivables of a trade partner: its check flag and limit into giTrsMisuCheck and
// gcTrsMisuLimit, and its balance of the work month.
void ReadTrsMisuLimit(Currency trsKey);
Currency GetTrsMisu(Currency trsKey);

// One event row of this checkout on goDbMain, numbered after the last saved chit.
void WriteCashLog(int32_t no, int16_t kind, const QString &text1, const QString &text2,
                  QString &text3);

// The customer ledger line of a paid-off credit chit (gtPanChit, gtPanList), inside the
// open transaction; a failure is shown and passed over without spoiling the transaction.
void WriteOiIpgumWnjg();

// The settings "gsSetBFDate" and "goSetBFChtNo" of the saved chit, with the voice
// program's "giSetWavEnd" 1 and "giSetWavCard" 0, in one store write.
bool SaveLastChitSettings(const QString &date, int32_t chtNo);

}  // namespace orv::checkout
