// The first login after the upgrade that brought the saved-money lookup's indexes: a main
// database of twelve months (2304..2403) of ORV_BENCH_CHITS chits each (default 150,000; a
// cash receipt's money row for every fifth) made without the month tables' indexes, and the
// login's check (CheckDBTables, online, POS database on its own SQLite file) timed while
// another till (a second process with a POS database of its own) saves a 30-line sale through
// the payment screen's save every few milliseconds: the login's time, and the longest wait of
// that till's save meanwhile. Then the
// same login again, every index in place. SQLite main.db always; PostgreSQL when
// ORVPOS_TEST_PG names a server. The check: every month index in place after each login, and
// the other till run to its end with its saves made and none refused; a failed check makes the
// program exit 1.
//   cmake --build build --target login_index_bench && build/bench/login_index_bench
//
// Measured 2026-12-14 on the shared 8-core development machine (5 developers building and
// testing meanwhile; the PostgreSQL 15 test server runs with fsync off), 150,000 chits a month,
// the other till saving every 5 ms:
//   before (every index built by an ordinary CREATE INDEX, back to back, and each one asked for
//   again at every login):
//     SQLite      first login 5.4 s; other till: 16 saves, longest wait 1.62 s (2 over 1 s)
//     PostgreSQL  first login 11.6 s; other till: 1,345 saves, longest wait 0.58 s
//   now (only the missing built; SQLite lets the tills in every 300 ms, PostgreSQL CONCURRENTLY):
//     SQLite      first login 7.5 s; other till: 198 saves, longest wait 0.52 s
//     PostgreSQL  first login 11.3 s; other till: 1,595 saves, longest wait 0.06 s
//   the next login: SQLite 12-27 ms, PostgreSQL 81-84 ms, the other till's longest wait 32 ms.
// (The other till then saved a chit of its own making; since, it saves a 30-line sale through the
// payment screen's save, as a till does.) Measured again 2026-12-14 late with that sale, pinned to
// cores 4-7, while four developers built the whole program at once (load 25-27 on 8 cores):
//     SQLite      first login 10.9 s; other till: 158 saves, longest wait 0.80 s (none over 1 s)
//     PostgreSQL  first login 17.2 s; other till: 460 saves, longest wait 0.41 s
//   the next login: SQLite 36 ms, PostgreSQL 222 ms, the other till's longest wait 172 ms.
//   98b9650 beside it: SQLite first login 10.6 s, 136 saves, longest wait 0.95 s; next login
//   78 ms; its PostgreSQL set-up stopped at the server's statement limit while it filled the
//   months (the fill now runs under a long limit).
// Measured again 2026-12-15 on a quiet machine, pinned to cores 4-7, alternating with 98b9650's
// program (three runs of each; the fill takes 3.5 s on SQLite, 10 s on PostgreSQL):
//     SQLite      first login 3.0-4.3 s (98b9650 3.1-4.1 s); other till: 160-223 saves, longest
//                 wait 0.13-0.24 s both, none over 1 s
//     PostgreSQL  first login 4.6-5.8 s (98b9650 4.7-6.2 s); other till: 434-620 saves, longest
//                 wait 48-250 ms (98b9650 54-184 ms)
//   the next login: SQLite 7-11 ms, PostgreSQL 16-21 ms, on either side.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <atomic>
#include <optional>
#include <cstdio>
#include <thread>

#include "../tests/chit/sale_fill.h"
#include "bench_shop.h"
#include "bench_support.h"
#include "checkout/sale_commit.h"
#include "chit/pair_commit.h"
#include "core/globals.h"
#include "core/state.h"
#include "platform/datafolder.h"
#include "platform/db.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "schema/check_tables.h"
#include "schema/month_tables.h"
#include "schema/tables.h"

using orv::db::Connection;

namespace {

int MonthChits() {
  const int n = qEnvironmentVariableIntValue("ORV_BENCH_CHITS");
  return n > 0 ? n : 150000;
}

constexpr int kMonths[] = {2304, 2305, 2306, 2307, 2308, 2309,
                           2310, 2311, 2312, 2401, 2402, 2403};

// The monthly indexes of the main database's month tables, as a database made before them.
QStringList MonthIndexNames() {
  QStringList out;
  for (int yymm : kMonths)
    for (const char *base : {"PanChit", "PanMoney"}) {
      const QString table = QLatin1String(base) + orv::schema::MonthSuffix(yymm);
      for (const QString &st : orv::schema::IndexStatements(table, orv::db::Engine::SQLite))
        out << st.section(' ', 5, 5);
    }
  return out;
}

// One day's chits and money rows, made by the server from a counted series.
void FillMonth(Connection &c, int yymm) {
  const int year = 2000 + yymm / 100, mon = yymm % 100;
  const int perDay = std::max(1, MonthChits() / 30);
  const QString table = "PanChit" + orv::schema::MonthSuffix(yymm);
  const QString money = "PanMoney" + orv::schema::MonthSuffix(yymm);
  const QString series = "With Recursive s(i) As (Select 0 Union All Select i+1 From s Where i<?) ";
  orv::db::Transaction tx(c);
  auto chits = c.Prepare(
      series + "Insert Into " + table +
      "(PctYear,PctMon,PctDay,PctDate,PctChtNo,PctPosNo,PctPsnKey,PctHab,PctTrsKey,PctCard,"
      "PctCmitNo,PctCmitDate) Select Cast(? As int),Cast(? As int),Cast(? As int),?,i+1,1+i%10,5,15000,88000+i%500,"
      "Case When i%2=0 Then 15000 Else 0 End,"
      "Case When i%2=0 Then '4' || ((i*7919+?)%10000000) End,"
      "Case When i%2=0 Then ? End From s");
  auto rows = c.Prepare(series + "Insert Into " + money +
                        "(PmoYear,PmoMon,PmoDay,PmoDate,PmoNo,PmoChtNo,PmoPosNo,PmoPsnKey,PmoHab,"
                        "PmoCardNo,PmoCmitNo,PmoCmitDate) Select Cast(? As int),Cast(? As int),Cast(? As int),?,i+1,1+i*5,1+i%10,5,15000,"
                        "'01012345678','7' || ((i*7919+?)%10000000),? From s");
  for (int day = 1; day <= 30; ++day) {
    const QString date = QString("%1%2%3").arg(year).arg(mon, 2, 10, QChar('0')).arg(day, 2, 10, QChar('0'));
    chits.Bind(0, perDay - 1);
    chits.Bind(1, year);
    chits.Bind(2, mon);
    chits.Bind(3, day);
    chits.Bind(4, date);
    chits.Bind(5, day * 100003);
    chits.Bind(6, date.mid(2));
    chits.Execute();
    rows.Bind(0, perDay / 5 - 1);
    rows.Bind(1, year);
    rows.Bind(2, mon);
    rows.Bind(3, day);
    rows.Bind(4, date);
    rows.Bind(5, day * 100003);
    rows.Bind(6, date);
    rows.Execute();
  }
  tx.Commit();
}

// The other till (POS 2, its POS database and folder made by the run): a 30-line sale through
// the payment screen's save, numbered by the shop's rule, again and again until its stdin closes;
// then "<saves> <longest ms> <saves over 1 s> <failures>".
int RunWriter(const QString &main, const QString &pos, const QString &folder) {
  orv::dialogs::EnterTestMode([](const QString &text) { std::fprintf(stderr, "writer's box: %s\n", qPrintable(text)); });
  orv::dialogs::Script script;
  script.ExpectAllUsed(false);
  orv::datafolder::SetRoot(folder);
  orv::settings_store::SetFilePath(QDir(folder).filePath("OrvZerdo.ini"));
  try {
    orvbench::OpenTill(pos, main);
  } catch (const orv::db::DbError &e) {
    std::fprintf(stderr, "writer: %s\n", e.what());
    return 1;
  }
  giSetPosNo = 2;
  std::atomic<bool> stop{false};
  std::thread watch([&] {
    QTextStream in(stdin);
    while (!in.atEnd()) in.readLine();
    stop = true;
  });
  std::printf("ready\n");
  std::fflush(stdout);
  int saves = 0, over = 0, failures = 0;
  double longest = 0;
  while (!stop) {
    chittest::FillSale(30, QString("W%1").arg(saves + 1), 2000);
    gtPanChit.PctPosNo = 2;
    gtPanList.PclPosNo = 2;
    orv::checkout::CommitRequest req;
    req.wrkDate = "20240315";
    QElapsedTimer t;
    t.start();
    const orv::checkout::CommitResult out = orv::checkout::CommitSaleChit(req);
    if (!out.saved) {
      ++failures;
      std::fprintf(stderr, "writer: %s\n", qPrintable(out.error.simplified()));
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    longest = std::max(longest, ms);
    if (ms > 1000) ++over;
    ++saves;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a till's pace, not a test's wait
  }
  watch.join();
  goDbMain.Close();
  goDbPos.Close();
  std::printf("%d %.1f %d %d\n", saves, longest, over, failures);
  return 0;
}

struct Hold {
  bool ran = false;  // the other till started and reported
  int saves = 0, over = 0, failures = 0;
  double longestMs = 0;
};

// Runs login() while the other till saves; its figures.
Hold WhileTillSaves(const QString &main, const QString &writerPos, const QString &folder,
                    const std::function<void()> &login) {
  QProcess writer;
  writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  writer.start(QCoreApplication::applicationFilePath(), {"--writer", main, writerPos, folder});
  Hold h;
  if (!writer.waitForStarted(10000) || !writer.waitForReadyRead(30000)) {
    std::fprintf(stderr, "the other till did not start\n");
    return h;
  }
  writer.readLine();
  login();
  writer.closeWriteChannel();
  writer.waitForFinished(60000);
  const QStringList f = QString::fromLatin1(writer.readAll()).split(' ', Qt::SkipEmptyParts);
  if (f.size() == 4 && writer.exitStatus() == QProcess::NormalExit && writer.exitCode() == 0)
    h = {true, f[0].toInt(), f[2].toInt(), f[3].toInt(), f[1].toDouble()};
  return h;
}

int MissingIndexes(Connection &c, const QStringList &names) {
  const QString list = c.engine() == orv::db::Engine::SQLite
                           ? "Select name From sqlite_master Where type='index'"
                           : "Select indexname From pg_indexes";
  QStringList have;
  for (orv::db::Recordset rs = c.OpenRecordset(list); !rs.Eof(); rs.MoveNext())
    have << rs.Field(0).toString().toLower();
  int missing = 0;
  for (const QString &n : names) missing += have.contains(n.toLower()) ? 0 : 1;
  return missing;
}

// False when the check failed: a month index missing after a login, or the other till not run
// to its end, not saving, or refused a save.
bool Run(orvbench::Databases &dbs, bool pg) {
  const char *engine = pg ? "PostgreSQL" : "SQLite";
  const QString pos = dbs.New(false), main = dbs.New(pg);
  orvbench::OpenTill(pos, main);
  orvbench::MakeLoginTables();
  const QStringList names = MonthIndexNames();
  QElapsedTimer fill;
  fill.start();
  // A month's fill is one statement a day of thousands of rows: a loaded server takes its time.
  std::optional<orv::db::LongStatements> longer(std::in_place, goDbMain, 600);
  for (int yymm : kMonths) {
    CreateMonthTables(int16_t(yymm));
    for (const QString &n : names)
      if (n.contains(orv::schema::MonthSuffix(yymm))) goDbMain.Execute("Drop Index If Exists " + n);
    FillMonth(goDbMain, yymm);
  }
  // The other till's POS database and the pair commit's tables, and the shop's numbering rule,
  // made before the login is timed.
  const QString writerPos = dbs.New(false);
  goDbPos.Open(writerPos);
  CreateMonthTables(2403);
  orv::chit::EnsurePairTables();
  goDbPos.Open(pos);
  orv::chit::EnsurePairTables();
  chittest::SetOption("PosChitNoSeq", 1);
  QTemporaryDir writerFolder;
  if (pg) goDbMain.Execute("Analyze");
  longer.reset();
  std::printf("%s: 12 months of %d chits made in %.1f s, %d of %d month indexes missing\n",
              engine, MonthChits(), fill.elapsed() / 1000.0, MissingIndexes(goDbMain, names),
              int(names.size()));
  std::fflush(stdout);

  bool ok = true;
  for (const char *pass : {"first login", "next login"}) {
    double loginMs = 0;
    const Hold h = WhileTillSaves(main, writerPos, writerFolder.path(), [&] {
      QElapsedTimer t;
      t.start();
      CheckDBTables();
      loginMs = double(t.nsecsElapsed()) / 1e6;
    });
    const int missing = MissingIndexes(goDbMain, names);
    const bool passed = h.ran && h.saves > 0 && h.failures == 0 && missing == 0;
    ok &= passed;
    std::printf("%s %s: check %.0f ms; other till: %d saves, longest %.0f ms, %d over 1 s, "
                "%d failed; %d month indexes missing after%s\n",
                engine, pass, loginMs, h.saves, h.longestMs, h.over, h.failures, missing,
                passed ? "" : (h.ran ? "  CHECK FAILED" : "  CHECK FAILED: the other till did not run"));
    std::fflush(stdout);
  }
  goDbMain.Close();
  goDbPos.Close();
  orv::state::ResetProgramState();
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  if (argc == 5 && QString(argv[1]) == "--writer")
    return RunWriter(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                     QString::fromLocal8Bit(argv[4]));
  orvbench::Databases dbs("loginix");
  bool ok = Run(dbs, false);
  if (orvbench::HavePg())
    ok &= Run(dbs, true);
  else
    std::fprintf(stderr, "ORVPOS_TEST_PG is not set: the PostgreSQL set-up is skipped\n");
  orv::state::ResetProgramState();
  dbs.DropPg();
  if (!ok) std::fprintf(stderr, "a login's check failed\n");
  return ok ? 0 : 1;
}
