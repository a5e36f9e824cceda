// Speed of the saved-money questions in a busy month: 150,000 chits of ten checkouts in
// PanChit, half of them card chits with an approval; this checkout's 15,000 copies in PanChitT;
// a cash receipt's money row for every fifth chit in PanMoney (30,000); this checkout's 3,000
// return links in OrvReturnOf. Each question is asked with the indexes on what it searches
// (PctCmitNo, PmoCmitNo, PmoDate and PmoChtNo, RofCmitNo) and without them ("NoIndex", as a
// database made before them), once found and once missing (every month and database read to
// the end). And the named question FindChitAt beside FindSavedMoney asked with the same where
// by hand (a question named later goes beside its where the same way).
// Online, the main database on a second SQLite file, and on PostgreSQL when ORVPOS_TEST_PG
// names a server. ORV_BENCH_CHITS sets the month's size (default 150000).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench_shop.h"
#include "bench_support.h"
#include "chit/saved_money.h"
#include "core/bound_sql.h"
#include "core/globals.h"
#include "core/state.h"
#include "core/values.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "schema/check_tables.h"
#include "schema/month_tables.h"
#include "schema/tables.h"

using orv::Currency;
using orv::chit::SavedMoneyAsk;
using orv::chit::SavedTable;
using orv::db::Connection;

namespace {

orvbench::Databases *g_dbs = nullptr;

int MonthChits() {
  const int n = qEnvironmentVariableIntValue("ORV_BENCH_CHITS");
  return n > 0 ? n : 150000;
}
int PerDay() { return std::max(1, MonthChits() / 30); }

struct Setup {
  QString pos, main;
};

QString Date(int day) { return QString("202403%1").arg(day, 2, 10, QChar('0')); }
// Chit i of the month: its day and number; card chits (even i) carry approval 4xxxxxxx.
int DayOf(int i) { return 1 + i / PerDay() % 30; }
int NoOf(int i) { return 1 + i % PerDay(); }
QString Approval(int i) { return QString("4%1").arg(i, 7, 10, QChar('0')); }
QString Receipt(int i) { return QString("7%1").arg(i, 7, 10, QChar('0')); }

void FillChits(Connection &c, const QString &table, int everyNth, int posNo) {
  orv::db::Transaction tx(c);
  auto head = c.Prepare("Insert Into " + table +
                        "(PctYear,PctMon,PctDay,PctDate,PctChtNo,PctPosNo,PctPsnKey,PctHab,"
                        "PctCard,PctCmitNo,PctCmitDate,PctCDComNo) "
                        "Values(2024,3,?,?,?,?,5,15000,?,?,?,?)");
  for (int i = 0; i < PerDay() * 30; ++i) {
    if (everyNth > 1 && i % everyNth != 0) continue;
    const bool card = i % 2 == 0;
    head.Bind(0, DayOf(i));
    head.Bind(1, Date(DayOf(i)));
    head.Bind(2, NoOf(i));
    head.Bind(3, posNo > 0 ? posNo : 1 + i % 10);
    head.Bind(4, card ? 15000 : 0);
    head.Bind(5, card ? QVariant(Approval(i)) : QVariant());
    head.Bind(6, card ? QVariant(Date(DayOf(i)).mid(2)) : QVariant());
    head.Bind(7, card ? QVariant("0026") : QVariant());
    head.Execute();
  }
  tx.Commit();
}

void FillMoney(Connection &c) {
  orv::db::Transaction tx(c);
  auto row = c.Prepare(
      "Insert Into PanMoney2403(PmoYear,PmoMon,PmoDay,PmoDate,PmoNo,PmoChtNo,PmoPosNo,PmoPsnKey,"
      "PmoHab,PmoCardNo,PmoCmitNo,PmoCmitDate) Values(2024,3,?,?,?,?,?,5,15000,'01012345678',?,?)");
  int no = 0;
  for (int i = 1; i < PerDay() * 30; i += 5) {
    row.Bind(0, DayOf(i));
    row.Bind(1, Date(DayOf(i)));
    row.Bind(2, ++no);
    row.Bind(3, NoOf(i));
    row.Bind(4, 1 + i % 10);
    row.Bind(5, Receipt(i));
    row.Bind(6, Date(DayOf(i)));
    row.Execute();
  }
  tx.Commit();
}

void FillLinks(Connection &c) {
  if (!orv::schema::ExistsTable(c, "OrvReturnOf")) orv::schema::CreateTable(c, "OrvReturnOf");
  orv::db::Transaction tx(c);
  auto row = c.Prepare(
      "Insert Into OrvReturnOf(RofPosNo,RofDate,RofChtNo,RofCmitNo,RofCmitDate,RofGum,RofMeipCode,"
      "RofOwner) Values(3,?,?,?,?,15000,'0026','')");
  for (int i = 0; i < PerDay() * 30; i += 50) {
    row.Bind(0, Date(DayOf(i)));
    row.Bind(1, 100000 + i);
    row.Bind(2, Approval(i));
    row.Bind(3, Date(DayOf(i)).mid(2));
    row.Execute();
  }
  tx.Commit();
}

void Open(const Setup &s) { orvbench::OpenTill(s.pos, s.main); }

Setup Make(bool pg) {
  Setup s;
  s.pos = g_dbs->New(false);
  s.main = g_dbs->New(pg);
  Open(s);
  orvbench::MakeLoginTables();
  CreateMonthTables(2403);
  QElapsedTimer t;
  t.start();
  FillChits(goDbMain, "PanChit2403", 1, 0);
  FillChits(goDbPos, "PanChitT2403", 10, 3);
  FillMoney(goDbMain);
  FillLinks(goDbPos);
  // A server's statistics are kept by its own upkeep; a fresh fill has none yet.
  if (pg) goDbMain.Execute("ANALYZE");
  std::fprintf(stderr, "month filled in %.1f s\n", t.elapsed() / 1000.0);
  orv::state::ResetProgramState();
  return s;
}

Setup &SetupOf(bool pg) {
  static Setup setups[2];
  static bool made[2] = {false, false};
  if (!made[pg]) {
    setups[pg] = Make(pg);
    made[pg] = true;
  }
  return setups[pg];
}

// The indexes of the saved-money questions as a database made before them lacks them, or
// as the login's check makes them.
void Indexes(bool on) {
  if (on) {
    orv::schema::EnsureLookupIndexes(goDbPos);
    orv::schema::EnsureLookupIndexes(goDbMain);
    return;
  }
  for (Connection *c : {&goDbPos, &goDbMain})
    for (const char *ix : {"IX_PanChitT2403_Cmit", "IX_PanChit2403_Cmit", "IX_PanMoney2403_Cmit",
                           "IX_PanMoney2403_Cht", "IX_OrvReturnOfCmit"})
      c->Execute(QString("DROP INDEX IF EXISTS ") + ix);
}

// Chit i of this checkout (POS 3: every tenth chit, numbered as on the main database).
int OwnChit(int k) { return (k * 7 % (PerDay() * 3)) * 10; }

using Question = std::function<bool(int k)>;  // asks the k-th question; whether it found the row

void BM_Question(benchmark::State &state, bool pg, bool indexed, bool found, Question ask) {
  Open(SetupOf(pg));
  Indexes(indexed);
  orv::dialogs::Script script;
  script.ExpectAllUsed(false);
  int k = 0;
  orvbench::TimedRuns(state, [&] {
    if (ask(++k) != found) state.SkipWithError("the question did not answer as the data says");
  });
  orv::state::ResetProgramState();
}

bool Yes(const orv::chit::SavedAnswer &a) { return a.yes(); }

// kept_approval.cpp's shape: a chit of this checkout holding a typed approval.
bool ApprovalChit(int k, bool found) {
  const int i = OwnChit(k);
  SavedMoneyAsk ask;
  ask.where = "PctPosNo=? And PctCmitNo=? And Trim(PctCmitDate) In (?, ?) And PctCard=?";
  const QString day = Date(DayOf(i));
  ask.args = {3, found ? Approval(i) : Approval(i + 1), day, day.mid(2), BindCur(Currency::Won(15000))};
  ask.months = orv::chit::SavedMonths({day});
  ask.what = "bench";
  return Yes(orv::chit::FindSavedMoney(ask));
}

// kept_receipt.cpp's shape: a money row of a receipt number.
bool ReceiptRow(int k, bool found) {
  const int i = 1 + 5 * (k * 7 % (PerDay() * 6 - 1));
  SavedMoneyAsk ask;
  ask.table = SavedTable::MoneyRows;
  ask.where = "PmoCmitNo=?";
  ask.args = {found ? Receipt(i) : Receipt(i + 1)};
  ask.months = orv::chit::SavedMonths({Date(DayOf(i))});
  ask.what = "bench";
  return Yes(orv::chit::FindSavedMoney(ask));
}

// kept_receipt.cpp's shape: a chit's own receipt row.
bool ChitMoneyRows(int k, bool found) {
  const int i = 1 + 5 * (k * 7 % (PerDay() * 6 - 1));
  SavedMoneyAsk ask;
  ask.table = SavedTable::MoneyRows;
  ask.where = "PmoDate=? And PmoChtNo=? And PmoPosNo=? And PmoHab>0";
  ask.args = {Date(DayOf(i)), NoOf(i) + (found ? 0 : PerDay()), 1 + i % 10};
  ask.months = orv::chit::SavedMonths({Date(DayOf(i))});
  ask.what = "bench";
  return Yes(orv::chit::FindSavedMoney(ask));
}

// The return link's question: this checkout's returns of a sale's approval.
bool ReturnLink(int k, bool found) {
  const int i = 50 * (k * 7 % (PerDay() * 30 / 50));
  orv::db::Recordset rs = orv::QueryBound(
      goDbPos,
      "Select RofDate, RofChtNo, RofCmitDate, RofMeipCode, RofOwner From OrvReturnOf "
      "Where RofPosNo=? And RofCmitNo=? And RofGum=? Order By RofDate, RofChtNo",
      {3, found ? Approval(i) : Approval(i + 1), BindCur(Currency::Won(15000))});
  return !rs.Eof();
}

// A chit by date, number and till with its approval: the named question and the same where
// written by hand. Missing, the number is one the day never reached.
orv::chit::ChitAt ChitOf(int k, bool found) {
  const int i = OwnChit(k);
  return {Date(DayOf(i)), NoOf(i) + (found ? 0 : PerDay()), 3};
}
bool ChitAtNamed(int k, bool found) {
  const orv::chit::ChitAt at = ChitOf(k, found);
  return orv::chit::FindChitAt(at, {Approval(OwnChit(k)), Currency::Won(15000), std::nullopt, false},
                               {false, "bench"})
      .yes();
}
bool ChitAtRaw(int k, bool found) {
  const orv::chit::ChitAt at = ChitOf(k, found);
  SavedMoneyAsk ask;
  ask.where = "PctDate=? And PctChtNo=? And PctPosNo=? And PctCmitNo=? And PctCard=?";
  ask.args = {at.date, at.no, int(at.posNo), Approval(OwnChit(k)), BindCur(Currency::Won(15000))};
  ask.months = orv::chit::SavedMonths({at.date});
  ask.what = "bench";
  return Yes(orv::chit::FindSavedMoney(ask));
}

void Register(const char *engine, bool pg) {
  struct Shape {
    const char *name;
    bool (*ask)(int, bool);
    int runs;
  };
  const Shape shapes[] = {{"ApprovalChit", ApprovalChit, 30},
                          {"ReceiptRow", ReceiptRow, 30},
                          {"ChitMoneyRows", ChitMoneyRows, 30},
                          {"ReturnLink", ReturnLink, 200},
                          {"ChitAt", ChitAtNamed, 30}};
  // Without the indexes first, then as the login's check leaves them.
  for (bool indexed : {false, true})
    for (const Shape &s : shapes)
      for (bool found : {true, false}) {
        const std::string name = std::string(s.name) + (found ? "Found/" : "Missing/") + engine +
                                 (indexed ? "" : "/NoIndex");
        auto ask = s.ask;
        orvbench::RegisterTimed(name.c_str(), indexed ? 500 : s.runs, BM_Question, pg, indexed,
                                found, Question([ask, found](int k) { return ask(k, found); }));
      }
  // The named question beside the same where by hand, alternating three times.
  for (bool found : {true, false})
    for (int round = 0; round < 3; ++round)
      for (const Shape &s : {Shape{"ChitAtNamed", ChitAtNamed, 500}, Shape{"ChitAtRaw", ChitAtRaw, 500}}) {
        auto ask = s.ask;
        orvbench::RegisterTimed((std::string(s.name) + (found ? "Found/" : "Missing/") + engine).c_str(),
                                s.runs, BM_Question, pg, true, found,
                                Question([ask, found](int k) { return ask(k, found); }));
      }
}

}  // namespace

int main(int argc, char **argv) {
  QCoreApplication app(argc, argv);
  orv::dialogs::EnterTestMode([](const QString &) {});
  orvbench::Databases dbs("saved");
  g_dbs = &dbs;
  return orvbench::RunOnEngines(argc, argv, dbs, "TwoSQLiteFiles", Register);
}
