/*
 * Holds the state the chit savers share in plain globals. A failed step leaves its text and its
 * error kind together through SetSaveErr, and ResetChitState, registered during static
 * initialisation, puts these and the chit records back to their starting values.
 */
#include "chit/saver_state.h"

#include "chit/etc_chits.h"
#include "chit/pan_money.h"
#include "chit/pos_logs.h"
#include "chit/read_back.h"
#include "chit/records.h"
#include "chit/tem_data.h"
#include "core/dates.h"
#include "core/globals.h"
#include "core/state.h"

QString gsSaveErr;
int32_t glSaveChtNo = 0;
int16_t giChitNoSeq = 0;
int16_t giOisangPick = 0;
int32_t glOisangChtNo = 0;
orv::Currency gcOisangTrsNo;

namespace orv::chit {

namespace {
// An empty value stands for the program's own failed check, so the starting value is a real kind.
std::optional<orv::db::ErrorKind> gSaveErrKind = orv::db::ErrorKind::Refused;
}

QString SaveErrText(const QString &label, long number, const QString &description) {
  return "[" + label + ":" + QString::number(number) + ":" + description + "]";
}

orv::db::DbError OverflowError(const QString &field) {
  return orv::db::DbError(kOverflow, QStringLiteral("오버플로: ") + field);
}

// The number alone does not decide: a database error that is also numbered 6 has a Source and
// still gets its Kind().
std::optional<orv::db::ErrorKind> KindOfSaveError(const orv::db::DbError &e) {
  if (!e.Source && e.Number == kOverflow) return std::nullopt;
  return e.Kind();
}

QString SetSaveErr(const QString &label, const orv::db::DbError &e) {
  gsSaveErr = SaveErrText(label, e);
  gSaveErrKind = KindOfSaveError(e);
  return gsSaveErr;
}

std::optional<orv::db::ErrorKind> SaveErrKind() { return gSaveErrKind; }
void SetSaveErrKind(std::optional<orv::db::ErrorKind> kind) { gSaveErrKind = kind; }

QString WorkMonthSuffix() { return FmtYyMm(giWrkYear, giWrkMonth); }
QString WorkDateText() { return FmtYmd(giWrkYear, giWrkMonth, giWrkDay, 0, 0); }

}  // namespace orv::chit

namespace orv::state {
void ResetChitState() {
  gtPosLogs = PosLogsRec{};
  orv::chit::ResetChitRecords();
  gtTemData = TemDataRec{};
  gtPanMoney = PanMoneyRec{};
  ClearEtcChitState();
  ResetReadBackState();
  gsSaveErr.clear();
  orv::chit::SetSaveErrKind(orv::db::ErrorKind::Refused);
  glSaveChtNo = 0;
  giChitNoSeq = 0;
  giOisangPick = 0;
  glOisangChtNo = 0;
  gcOisangTrsNo = {};
}
}  // namespace orv::state

namespace {
// Only the initialiser matters: it registers the reset without any explicit setup call.
const bool kSaverStateReset = orv::state::RegisterReset(&orv::state::ResetChitState);
}
