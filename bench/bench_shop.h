#pragma once
// The till the save benchmarks work on, and the run every benchmark program's main shares.
#include <QDate>
#include <QDateTime>
#include <QTime>
#include <cstdio>
#include <functional>

#include "bench_support.h"
#include "core/globals.h"
#include "core/state.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "schema/check_tables.h"
#include "schema/tables.h"

namespace orvbench {

// POS 3 on its work day 2024-03-15 at 14:05, with the databases open; online unless the two
// are one file (then the till works on its own database, as offline).
inline void OpenTill(const QString &pos, const QString &main) {
  goDbPos.Open(pos);
  goDbMain.Open(main);
  giOnLine = goDbMain.SharesSessionWith(goDbPos) ? 2 : 1;
  giSetPosNo = 3;
  giWrkYear = 2024;
  giWrkMonth = 3;
  giWrkDay = 15;
  orv::clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 0)));
}

// The login's tables on both databases, as a shop's first start leaves them.
inline void MakeLoginTables() {
  CheckDBTables();
  if (!goDbMain.SharesSessionWith(goDbPos)) orv::schema::EnsureBaseTables(goDbMain);
}

// Registers each engine's set (registerOn(name, pg)): SQLite always, PostgreSQL where a server
// is named; runs them, then leaves no program state and no database behind.
inline int RunOnEngines(int argc, char **argv, Databases &dbs, const char *sqliteName,
                        const std::function<void(const char *, bool)> &registerOn) {
  benchmark::Initialize(&argc, argv);
  registerOn(sqliteName, false);
  if (HavePg())
    registerOn("MainOnPostgreSQL", true);
  else
    std::fprintf(stderr, "ORVPOS_TEST_PG is not set: the PostgreSQL set-up is skipped\n");
  const int rc = RunChecked();
  benchmark::Shutdown();
  goDbPos.Close();
  goDbMain.Close();
  orv::state::ResetProgramState();
  dbs.DropPg();
  return rc;
}

}  // namespace orvbench
