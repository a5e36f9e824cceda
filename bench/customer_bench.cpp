// Customers and points: one member chit through WriteCstChitTs (queue, point-server
// transaction, queue delete) with the point server on an SQLite file and on PostgreSQL (the
// POS database an SQLite file, WAL, synchronous FULL); a "/1234" customer search over 30,000
// customers (statement built, run, every row read); one OneMoa request to the simulator on
// loopback (built, sent, parsed, logged).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <chrono>
#include <cstdio>

#include "../tests/customer/member_chit.h"
#include "bench_support.h"
#include "chit/records.h"
#include "chit/ts_records.h"
#include "core/globals.h"
#include "core/state.h"
#include "customer/cst_chit.h"
#include "customer/onemoa.h"
#include "lookup/cst_find.h"
#include "platform/datafolder.h"
#include "platform/dialogs.h"
#include "schema/tables.h"

namespace {

// Times three customer paths with its own clock: each loop reads steady_clock around the measured
// work and reports the difference through SetIterationTime, so preparing a chit or filling a table
// stays out of the figure. The chit and search cases reset the program state and open the global
// connections on databases taken from g_dbs, which main points at its local Databases object
// before any case runs. Cases are registered in main, not by macro, because the PostgreSQL ones
// are added only when a server is configured.
orvbench::Databases *g_dbs = nullptr;

void BM_WriteCstChitTs(benchmark::State &state, bool tsOnPg) {
  orv::state::ResetProgramState();
  goDbPos.Open(g_dbs->New(false));
  for (const char *t : {"PanChitOn", "PanListOn"}) orv::schema::CreateTable(goDbPos, t);
  goDbMain.Open(g_dbs->New(false));
  goDbTs.Open(g_dbs->New(tsOnPg));
  orv::schema::CreateTable(goDbTs, "CstCode");
  goDbTs.Execute("Insert Into CstCode(CcdKey, CcdNo, CcdName) Values(7, 70, 'Hong')");
  giOnLine = 1;
  giCstTsMode = 2;
  giSupTrsNo = 12;
  giWrkYear = 2024;
  giWrkMonth = 3;
  giWrkDay = 15;
  int32_t no = 0;
  for (auto _ : state) {
    // Each pass gets its own chit number and text (1 with B1, 2 with B2), so no pass writes the
    // same chit as an earlier one.
    ++no;
    customertest::PrepareMemberChit(no, "B" + QString::number(no));
    const auto t0 = std::chrono::steady_clock::now();
    WriteCstChitTs(0);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  // The mode was set to 2 before the loop. Any other value now means the passes did not all run in
  // the mode being measured, so the case is reported as an error instead of a time.
  if (giCstTsMode != 2) state.SkipWithError("the point server went offline");
  goDbTs.Close();
  goDbMain.Close();
  goDbPos.Close();
}

void BM_CstSearch(benchmark::State &state, bool pg) {
  orv::state::ResetProgramState();
  goDbMain.Open(g_dbs->New(pg));
  orv::schema::CreateTable(goDbMain, "CstCode");
  {
    // One transaction covers all 30,000 inserts; otherwise each would be committed on its own and
    // the set-up would take far longer. The block also ends the insert statement before the search
    // starts.
    orv::db::Transaction tx(goDbMain);
    orv::db::Statement ins = goDbMain.Prepare(
        "Insert Into CstCode(CcdKey, CcdNo, CcdName, CcdBarcode, CcdTel, CcdHp, CcdEMail) "
        "Values(?, ?, ?, ?, ?, ?, ?)");
    for (int i = 1; i <= 30000; ++i) {
      ins.Bind(0, i);
      ins.Bind(1, i);
      ins.Bind(2, QStringLiteral("고객%1").arg(i));
      // "29" and eleven padded digits make 13 characters: customer 1234 gets 2900000001234.
      ins.Bind(3, QStringLiteral("29%1").arg(i, 11, 10, QChar('0')));
      // The last four digits repeat every 10,000 customers, so 1234 ends the numbers of customers
      // 1234, 11234 and 21234; the first of them is 02-434-1234.
      ins.Bind(4, QStringLiteral("02-%1-%2").arg(i % 900 + 100).arg(i % 10000, 4, 10, QChar('0')));
      // The factor 7 gives most customers a mobile ending that differs from their telephone's.
      // Since 4462 * 7 = 31234, customer 4462 gets 010-5462-1234, and 14462 and 24462 share that
      // ending.
      ins.Bind(5, QStringLiteral("010-%1-%2").arg(i % 9000 + 1000).arg((i * 7) % 10000, 4, 10, QChar('0')));
      ins.Bind(6, QStringLiteral("c%1@mail.kr").arg(i));
      ins.Execute();
    }
    tx.Commit();
  }
  size_t rows = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto found = orv::lookup::BuildCstFindSql("/1234", goDbMain.dialect(), "CstCode",
                                                    orv::lookup::CstFindVariant::CstEdit);
    orv::db::Statement st = goDbMain.Prepare(found->sql);
    for (int i = 0; i < found->values.size(); ++i) st.Bind(i, found->values[i]);
    orv::db::Recordset rs = st.Query();
    rows = 0;
    // Visiting each row puts the fetching into the measured time. The count restarts with each
    // pass, so the counter shows the rows of one search, not a sum.
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) rows += rs.Field(0).isNull() ? 0 : 1;
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
  }
  state.counters["rows"] = double(rows);
  goDbMain.Close();
}

void BM_OneMoaRequest(benchmark::State &state) {
  QProcess sim;
  const QString exe = QDir(QCoreApplication::applicationDirPath()).filePath("../orvonemoasim");
  sim.start(exe, {"--port", "0", "--members",
                  QStringLiteral(ORVPOS_SOURCE_DATA) + "/demo/onemoa.txt"});
  // Being started is not enough: the port is known only once the simulator has printed its first
  // line, so the case waits for output too, up to five seconds for each step.
  if (!sim.waitForStarted(5000) || !sim.waitForReadyRead(5000)) {
    state.SkipWithError("orvonemoasim did not start");
    return;
  }
  // The trimmed line carries five characters before the port number, which mid(5) drops.
  const QString server = "http://127.0.0.1:" + QString::fromLatin1(sim.readLine()).trimmed().mid(5);
  // The data folder is moved to a temporary directory, so files written below it by the run vanish
  // when home goes out of scope.
  QTemporaryDir home;
  orv::datafolder::SetRoot(home.path());
  QDir().mkpath(orv::datafolder::Path("OrvBackup"));
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const QString url = orv::onemoa::FindQuery(server, "010-1111-2222", "C1");
    const orv::onemoa::SendOutcome o = orv::onemoa::SendOneMoaChit(url);
    orv::onemoa::LogOneMoaOk("20240315", "140520", "1", "WriteChit", url, o.message);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    if (o.fail) state.SkipWithError("the request failed");
  }
  sim.kill();
  // QProcess complains when it is destroyed with its child still running, so the killed simulator
  // is given time to end.
  sim.waitForFinished(5000);
}

}  // namespace

int main(int argc, char **argv) {
  QApplication app(argc, argv);  // the dialogs watchdog needs one
  orv::dialogs::EnterTestMode([](const QString &) {});
  orvbench::Databases dbs("cst");
  g_dbs = &dbs;
  benchmark::Initialize(&argc, argv);
  // With a fixed count of 200 the library makes no trial runs to find one, so costly set-up such
  // as the 30,000 customers is done once per case. UseManualTime makes it report the times given
  // to SetIterationTime.
  auto reg = [](const char *name, auto fn, auto... args) {
    benchmark::RegisterBenchmark(name, fn, args...)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200)
        ->UseManualTime();
  };
  reg("WriteCstChitTs/PointServerOnSQLite", BM_WriteCstChitTs, false);
  reg("CstEditSearch30000/SQLite", BM_CstSearch, false);
  if (orvbench::HavePg()) {
    reg("WriteCstChitTs/PointServerOnPostgreSQL", BM_WriteCstChitTs, true);
    reg("CstEditSearch30000/PostgreSQL", BM_CstSearch, true);
  } else {
    std::fprintf(stderr, "ORVPOS_TEST_PG is not set: the PostgreSQL set-ups are skipped\n");
  }
  reg("OneMoaRequest/Loopback", BM_OneMoaRequest);
  const int rc = orvbench::RunChecked();
  benchmark::Shutdown();
  orv::state::ResetProgramState();
  dbs.DropPg();
  return rc;
}
