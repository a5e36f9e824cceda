/*
 * Checks for and creates the four monthly tables on the point server through goDbTs. The public
 * functions name a table kind and pass it to the shared helpers, which take definitions and names
 * from the schema code. EnsureTsMonth is the cheap entry for repeated use: it asks the memo first
 * and runs CreateTsTables only for a month not yet noted.
 */
#include "customer/ts_tables.h"

#include "core/globals.h"
#include "core/state.h"
#include "platform/settled_memo.h"
#include "schema/month_tables.h"
#include "schema/tables.h"

using namespace orv;

namespace {

// The values index PointServerTables(), so their order must match that list.
enum Which { kPanChitT, kPanListT, kCstWnjgT, kPosLogs };

db::SettledMemo g_madeMonths;  // the month made whole on the open point server

const schema::TableDef &def(Which w) { return schema::PointServerTables()[std::size_t(w)]; }

schema::TableNames names(Which w, int16_t yymm) {
  return schema::NamesFor(def(w), {}, schema::MonthSuffix(yymm));
}

int16_t exists(Which w, int16_t yymm) { return TsTableExists(names(w, yymm).table); }

// Returns the statements for the connection's engine without running them.
QStringList build(Which w, int16_t yymm) {
  return schema::CreateStatements(def(w), names(w, yymm), goDbTs.engine());
}

// Creates only what is missing; a table that already exists is left as it is.
void ensure(Which w, int16_t yymm) {
  if (exists(w, yymm) == 0) schema::CreateTable(goDbTs, def(w), names(w, yymm));
}

}  // namespace

int16_t TsTableExists(const QString &name) { return schema::ExistsTable(goDbTs, name); }

int16_t ExistsTsPanChitTTable(int16_t yymm) { return exists(kPanChitT, yymm); }
int16_t ExistsTsPanListTTable(int16_t yymm) { return exists(kPanListT, yymm); }
int16_t ExistsTsCstWnjgTTable(int16_t yymm) { return exists(kCstWnjgT, yymm); }
int16_t ExistsTsPosLogsTable(int16_t yymm) { return exists(kPosLogs, yymm); }
QStringList BuildTsPanChitTTable(int16_t yymm) { return build(kPanChitT, yymm); }
QStringList BuildTsPanListTTable(int16_t yymm) { return build(kPanListT, yymm); }
QStringList BuildTsCstWnjgTTable(int16_t yymm) { return build(kCstWnjgT, yymm); }
QStringList BuildTsPosLogsTable(int16_t yymm) { return build(kPosLogs, yymm); }
void EnsureTsPanChitTTable(int16_t yymm) { ensure(kPanChitT, yymm); }
void EnsureTsPanListTTable(int16_t yymm) { ensure(kPanListT, yymm); }
void EnsureTsCstWnjgTTable(int16_t yymm) { ensure(kCstWnjgT, yymm); }
void EnsureTsPosLogsTable(int16_t yymm) { ensure(kPosLogs, yymm); }

void CreateTsTables(int16_t yymm) {
  if (yymm <= 0) return;
  EnsureTsPanChitTTable(yymm);
  EnsureTsPanListTTable(yymm);
  EnsureTsCstWnjgTTable(yymm);
  EnsureTsPosLogsTable(yymm);
  // Noted only after all four steps, so an exception on the way leaves the month unknown and the
  // next call tries again.
  g_madeMonths.Note(goDbTs, QString::number(yymm));
}

void EnsureTsMonth(int16_t yymm) {
  // A month of zero or less skips the memo and ends in CreateTsTables, which does nothing with it.
  if (yymm > 0 && g_madeMonths.Knows(QString::number(yymm))) return;
  CreateTsTables(yymm);
}

void ForgetTsMonths() { g_madeMonths.Forget(); }

// Registered at program start, so a state reset also drops the remembered months.
static const bool kTsTablesReset = orv::state::RegisterReset(&ForgetTsMonths);
