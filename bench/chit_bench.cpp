// Speed of the chit store in a busy month (150,000 chits of ten checkouts in PanChit, this
// checkout's 15,000 copies in PanChitT, ten lines each, half of them card chits): a 30-line
// sale with its POS copy through the pair commit, journal included, with PosChitNoSeq 1 and 0,
// and with a cash receipt's money row (30,000 in the month's PanMoney); and ReadPanChit of a
// 30-line chit. Offline (one SQLite file), the main database on a second
// SQLite file, and the main database on PostgreSQL when ORVPOS_TEST_PG names a server.
// ORV_BENCH_CHITS sets the month's size (default 150000).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench_shop.h"
#include "bench_support.h"
#include "chit/pair_commit.h"
#include "chit/pan_money.h"
#include "chit/read_back.h"
#include "chit/records.h"
#include "chit/sale_savers.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "schema/check_tables.h"
#include "schema/month_tables.h"
#include "schema/tables.h"

using orv::Currency;
using orv::db::Connection;

namespace {

// Points at main's local Databases, so it is set before RunOnEngines and used only while main
// runs. Make draws every new database from it.
orvbench::Databases *g_dbs = nullptr;

// An unset, non-numeric, zero or negative ORV_BENCH_CHITS falls back to 150000.
int MonthChits() {
  const int n = qEnvironmentVariableIntValue("ORV_BENCH_CHITS");
  return n > 0 ? n : 150000;
}

// The texts that OpenTill takes for the two databases. Both hold the same text in the one-file
// set-up.
struct Setup {
  QString pos, main;
};

// Writes the month's chits with ten goods lines each. An everyNth above 1 keeps only the chits
// whose index divides by it; a posNo above 0 puts them all on that checkout, while 0 spreads them
// over checkouts 1 to 10.
void Fill(Connection &c, const QString &chitTable, const QString &godsTable, int chits,
          int everyNth, int posNo) {
  // One transaction holds the whole fill, which spares a commit for each of its many inserts.
  orv::db::Transaction tx(c);
  // Half the chits are card chits with an approval, so that its index is of a real month.
  auto head = c.Prepare("Insert Into " + chitTable +
                        "(PctYear,PctMon,PctDay,PctDate,PctChtNo,PctPosNo,PctPsnKey,PctHab,"
                        "PctCard,PctCmitNo,PctCmitDate) Values(2024,3,?,?,?,?,5,15000,?,?,?)");
  auto line = c.Prepare("Insert Into " + godsTable +
                        "(PcgYear,PcgMon,PcgDay,PcgDate,PcgChtNo,PcgSeqNo,PcgGdsKey,PcgSu,"
                        "PcgDanga,PcgGum) Values(2024,3,?,?,?,?,?,1,1500,1500)");
  // Rounds down to whole days: 150000 gives 5000 a day, 100 gives 3 a day and so 90 chits. The
  // minimum of 1 keeps the divisions below from dividing by zero.
  const int perDay = std::max(1, chits / 30);
  for (int i = 0; i < perDay * 30; ++i) {
    // Skipping by index, not renumbering, gives a kept chit the same day and number in the copy
    // table as in the full one.
    if (everyNth > 1 && i % everyNth != 0) continue;
    // Numbers restart each day: with 5000 a day, index 4999 is day 1 number 5000, and index 5000
    // is day 2 number 1.
    const int day = 1 + i / perDay % 30;
    const int no = 1 + i % perDay;
    const QString date = QString("202403%1").arg(day, 2, 10, QChar('0'));
    head.Bind(0, day);
    head.Bind(1, date);
    head.Bind(2, no);
    head.Bind(3, posNo > 0 ? posNo : 1 + i % 10);
    const bool card = i % 2 == 0;
    head.Bind(4, card ? 15000 : 0);
    // Multiplying by 7919 scatters the approvals instead of letting them ascend: index 2 gives
    // 15838, padded to 40015838. As 7919 shares no factor with 10000000, the default month repeats
    // none.
    const QString approval = QString("4%1").arg(i * 7919 % 10000000, 7, 10, QChar('0'));
    head.Bind(5, card ? QVariant(approval) : QVariant());
    head.Bind(6, card ? QVariant(date.mid(2)) : QVariant());
    head.Execute();
    // Ten lines of 1500 add up to the 15000 in the chit's head.
    for (int s = 1; s <= 10; ++s) {
      line.Bind(0, day);
      line.Bind(1, date);
      line.Bind(2, no);
      line.Bind(3, s);
      line.Bind(4, 1000 + s);
      line.Execute();
    }
  }
  tx.Commit();
}

// A cash receipt's money row for every fifth chit of the month.
void FillMoney(Connection &c, int chits) {
  orv::db::Transaction tx(c);
  auto row = c.Prepare(
      "Insert Into PanMoney2403(PmoYear,PmoMon,PmoDay,PmoDate,PmoNo,PmoChtNo,PmoPosNo,PmoPsnKey,"
      "PmoHab,PmoCardNo,PmoCmitNo,PmoCmitDate) Values(2024,3,?,?,?,?,?,5,15000,'01012345678',?,?)");
  // Must stay the same sum as in Fill, or the money rows would name days and chit numbers that
  // Fill did not write.
  const int perDay = std::max(1, chits / 30);
  for (int i = 0; i < perDay * 30; i += 5) {
    const int day = 1 + i / perDay % 30;
    const QString date = QString("202403%1").arg(day, 2, 10, QChar('0'));
    row.Bind(0, day);
    row.Bind(1, date);
    // Remainder first, then division: with 5000 a day, index 5005 leaves 5, giving money row 2 for
    // chit 6 of day 2.
    row.Bind(2, 1 + i % perDay / 5);
    row.Bind(3, 1 + i % perDay);
    row.Bind(4, 1 + i % 10);
    // The leading 7 keeps these numbers apart from the card approvals, which start with 4.
    row.Bind(5, QString("7%1").arg(i * 7919 % 10000000, 7, 10, QChar('0')));
    row.Bind(6, date);
    row.Execute();
  }
  tx.Commit();
}

void Open(const Setup &s) { orvbench::OpenTill(s.pos, s.main); }

// Kind 0 is one SQLite file for both databases, 1 a second SQLite file for the main one, 2
// PostgreSQL for the main one. The tables of month 2403 must exist before the fills, which write
// to them by name.
Setup Make(int kind) {
  Setup s;
  s.pos = g_dbs->New(false);
  s.main = kind == 0 ? s.pos : g_dbs->New(kind == 2);
  Open(s);
  orvbench::MakeLoginTables();
  CreateMonthTables(2403);
  orv::chit::EnsurePairTables();
  const int chits = MonthChits();
  QElapsedTimer t;
  t.start();
  Fill(goDbMain, "PanChit2403", "PanGods2403", chits, 1, 0);
  Fill(goDbPos, "PanChitT2403", "PanGodsT2403", chits, 10, 3);
  FillMoney(goDbMain, chits);
  std::fprintf(stderr, "month filled in %.1f s\n", t.elapsed() / 1000.0);
  // BM_PairCommit changes this row with an Update, which would do nothing if the row were not
  // there.
  goDbMain.Execute("Insert Into OrvRegistry(RegKey, RegInt) Values('PosChitNoSeq', 1)");
  orv::state::ResetProgramState();
  return s;
}

// Fills each kind once, on first use. Later benchmarks of that kind share the database, including
// the sales earlier ones added.
Setup &SetupOf(int kind) {
  static Setup setups[3];
  static bool made[3] = {false, false, false};
  if (!made[kind]) {
    setups[kind] = Make(kind);
    made[kind] = true;
  }
  return setups[kind];
}

// Loads the global records that the savers work from. Thirty lines of 1500 make the 45000 total,
// paid wholly in cash.
void FillSale(int i) {
  ClearPanChitRecord();
  ClearPanGodsRecords();
  ClearPanListRecord();
  PanChitRec &h = gtPanChit;
  h.PctYear = 2024;
  h.PctMon = 3;
  h.PctDay = 15;
  h.PctDate = "20240315";
  h.PctPosNo = 3;
  h.PctPsnKey = Currency::Won(5);
  h.PctHab = Currency::Won(45000);
  h.PctMoney = Currency::Won(45000);
  h.PctCmitNo = QString("B%1").arg(i);
  h.PctWrtdate = "20240315";
  h.PctWrttime = "140500";
  gtPanList.PclYear = 2024;
  gtPanList.PclMon = 3;
  gtPanList.PclDay = 15;
  gtPanList.PclDate = "20240315";
  gtPanList.PclPosNo = 3;
  gtPanList.PclPsnKey = Currency::Won(5);
  // Lines are filled from index 1, matching their sequence numbers.
  for (int l = 1; l <= 30; ++l) {
    PanGodsLine &g = gtPanGods[l];
    g.PcgYear = 2024;
    g.PcgMon = 3;
    g.PcgDay = 15;
    g.PcgDate = "20240315";
    g.PcgSeqNo = l;
    g.PcgGdsKey = Currency::Won(1000 + l);
    g.PcgSu = Currency::Won(1);
    g.PcgDanga = Currency::Won(1500);
    g.PcgGum = Currency::Won(1500);
  }
}

// Bytes this process has handed to write calls so far (Linux; 0 elsewhere): what a save
// writes, its databases' WAL frames and checkpoints, beside its clock.
double WrittenBytes() {
  QFile io(QStringLiteral("/proc/self/io"));
  if (!io.open(QIODevice::ReadOnly)) return 0;
  // The count runs from the process's start, so callers subtract an earlier reading. A PostgreSQL
  // server's own file writes are not in it, being another process's.
  for (const QByteArray &line : io.readAll().split('\n'))
    if (line.startsWith("wchar:")) return line.mid(6).trimmed().toDouble();
  return 0;
}

// Sorts the caller's samples in place. With 200 of them the median is index 100 and the 90th
// percentile index 180.
void Report(benchmark::State &state, std::vector<double> &ms) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p90_ms"] = ms[ms.size() * 9 / 10];
}

// A cash receipt issued with the sale: its money row goes with the chit.
void FillReceipt(int i) {
  // The chit number and total are left out here; the commit step copies them from the saved chit.
  ClearPanMoneyRecord();
  PanMoneyRec &m = gtPanMoney;
  m.PmoYear = 2024;
  m.PmoMon = 3;
  m.PmoDay = 15;
  m.PmoDate = "20240315";
  m.PmoPosNo = 3;
  m.PmoPsnKey = Currency::Won(5);
  m.PmoCardNo = "01012345678";
  m.PmoCmitNo = QString("M%1").arg(i);
  m.PmoCmitDate = "20240315";
}

void BM_PairCommit(benchmark::State &state, int kind, int seq, bool receipt) {
  // SetupOf runs first and may end by resetting the program state, so Open has to follow it.
  Open(SetupOf(kind));
  goDbMain.Execute("Update OrvRegistry Set RegInt=" + QString::number(seq) +
                   " Where RegKey='PosChitNoSeq'");
  orv::dialogs::Script script;
  script.ExpectAllUsed(false);
  // Counts on across all runs, so approval numbers do not repeat in a database that several
  // benchmarks share.
  static int sale = 0;
  std::vector<double> ms;
  // Read after the set-up, so the month's filling is not charged to the saves.
  const double writtenBefore = WrittenBytes();
  for (auto _ : state) {
    FillSale(++sale);
    if (receipt) FillReceipt(sale);
    QElapsedTimer t;
    t.start();
    // Each step runs only while the error text is empty, and the first error is what PairCommit
    // gets back. The money row comes last because it needs the chit's number.
    const auto out = orv::chit::PairCommit([receipt] {
      QString err = gsPanChitInsert(1, 0);
      if (err.isEmpty()) err = gsPanChitTInsert(1);
      if (err.isEmpty() && receipt) {
        gtPanMoney.PmoChtNo = gtPanChit.PctChtNo;
        gtPanMoney.PmoHab = gtPanChit.PctHab;
        InsertPanMoneyRow(2403);
      }
      return err;
    });
    const double elapsed = t.nsecsElapsed() / 1e6;
    // Manual time is in seconds, the samples in milliseconds; filling the records stays outside
    // both.
    state.SetIterationTime(elapsed / 1000.0);
    ms.push_back(elapsed);
    if (!out.saved()) state.SkipWithError(out.error.toStdString().c_str());
  }
  if (!ms.empty())
    state.counters["written_kb"] = (WrittenBytes() - writtenBefore) / 1024.0 / double(ms.size());
  Report(state, ms);
  orv::state::ResetProgramState();
}

// Saves its own chit first, since the filled ones have only ten lines, then reads it back
// repeatedly by date and number.
void BM_ReadPanChit(benchmark::State &state, int kind) {
  Open(SetupOf(kind));
  // A 30-line chit of the month.
  FillSale(0);
  gtPanChit.PctChtNo = 0;
  orv::dialogs::Script script;
  script.ExpectAllUsed(false);
  const QString err = gsPanChitInsert(0, 1);
  // An error set before the loop keeps its body from running; Report then returns on the empty
  // samples.
  if (!err.isEmpty()) state.SkipWithError(err.toStdString().c_str());
  const int32_t no = gtPanChit.PctChtNo;
  std::vector<double> ms;
  for (auto _ : state) {
    giOldChtYear = 2024;
    giOldChtMonth = 3;
    giOldChtDay = 15;
    glOldChtNo = no;
    QElapsedTimer t;
    t.start();
    ReadPanChit();
    const double elapsed = t.nsecsElapsed() / 1e6;
    state.SetIterationTime(elapsed / 1000.0);
    ms.push_back(elapsed);
    // A partial read would look fast, so it fails the run instead.
    if (goReadGodsCnt != 30) state.SkipWithError("the chit did not come back whole");
  }
  Report(state, ms);
  orv::state::ResetProgramState();
}

// The receipt variant runs only with PosChitNoSeq 1. Fixed iterations make each commit benchmark
// add the same number of sales.
void Register(const char *name, int kind) {
  for (int seq : {1, 0})
    benchmark::RegisterBenchmark(
        (std::string("PairCommit30Lines/") + name + "/PosChitNoSeq" + std::to_string(seq)).c_str(),
        BM_PairCommit, kind, seq, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(200)
        ->UseManualTime();
  benchmark::RegisterBenchmark((std::string("PairCommit30LinesReceipt/") + name).c_str(),
                               BM_PairCommit, kind, 1, true)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(200)
      ->UseManualTime();
  benchmark::RegisterBenchmark((std::string("ReadPanChit30Lines/") + name).c_str(),
                               BM_ReadPanChit, kind)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(200)
      ->UseManualTime();
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  orv::dialogs::EnterTestMode([](const QString &) {});
  orvbench::Databases dbs("chit");
  g_dbs = &dbs;
  // The SQLite call registers both the one-file and two-file set-ups; the PostgreSQL call
  // registers only kind 2.
  return orvbench::RunOnEngines(argc, argv, dbs, "TwoSQLiteFiles", [](const char *name, bool pg) {
    if (!pg) Register("OneSQLiteFile", 0);
    Register(name, pg ? 2 : 1);
  });
}
