#pragma once
// Helpers every test folder shares: temporary folders, SQLite files, PostgreSQL databases and
// a form shown as the cashier sees it.
#include <gtest/gtest.h>

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>

#include "platform/db.h"

class QWidget;

struct pg_conn;  // libpq's session

namespace orvtest {

// Gives each test program its own data folder.
class Environment : public ::testing::Environment {
 public:
  void SetUp() override;
  void TearDown() override;
};

// The data folder of this test program (emptied at exit; ORVPOS_TEST_DATA_ROOT names it
// for a child program, and its parent removes it).
QString DataRoot();

// A fresh temporary folder, removed with the object.
std::unique_ptr<QTemporaryDir> MakeTempDir();

// A window that ended the program asked the application to quit, and every later local event
// loop of the process would return at once: a run of exec() takes the request back, as a new
// start of the program would not carry it.
void TakeBackQuitRequest();

// Shown and active, as the cashier sees it: keys go to the focused box.
void ShowActive(QWidget &form);

// Connection text of a new empty SQLite file in dir.
QString NewSqliteDatabase(const QString &dir, const QString &name = "test.db");

// Runs this test program again, only the tests the filter names, on an offscreen screen of
// the given size; the child finds the size as "WxH" in ORVPOS_SCREEN_CHILD. Returns
// whether it ended well and passed `passed` tests, with its output in *out.
bool RunOnScreen(QSize size, const QString &filter, int passed, QString *out);

// The PostgreSQL server's connection text from ORVPOS_TEST_PG, or empty.
QString PgServerText();
// True when the server is there; otherwise skips the test (fails on CI instead).
bool RequirePg();
// A session of its own on the PostgreSQL database connectionText names, past the program's
// layer (another till, the back office: the program's connections to one database share one);
// the caller ends it with PQfinish.
::pg_conn *PgSessionOf(const QString &connectionText);
// Creates an empty database with a unique name on the test server and returns its
// connection text; dropped when the test program ends.
QString NewPgDatabase();
// The same, copied from a template database that build(connectionText) fills once for the
// whole run: the first test program to ask builds it while the others wait on a server
// lock. The template is named by key and by this test program's build, so a changed
// schema gets a new one. Copying is much cheaper than making a hundred tables per test.
QString NewPgDatabaseFrom(const QString &key,
                          const std::function<void(const QString &connectionText)> &build);

// The condition that finds one chit by its day, number and till, for a table whose columns begin
// with prefix ("Pct", "Pcl", "Pmo"): "PctDate='20261215' AND PctChtNo=84010 AND PctPosNo=1".
// Numbers follow the clock and the till's last digit, so a chit of another day (the demo shop's
// of the 1st) or of till 11 beside till 1 may carry the same number. date is yyyyMMdd, empty for
// the clock's day; till 0 leaves the till out (the goods rows have no column of it).
QString ChitWhere(const QString &prefix, const QVariant &no, int till, const QString &date = {});

// The database layer's failure log (orv::db::SetFailureLog) swapped for sink while this lives,
// the one before put back at its end: a test that ends early (a failed ASSERT) leaves no sink of
// its own behind for the tests after it.
class FailureLogSwap {
 public:
  explicit FailureLogSwap(orv::db::FailureLog sink = {});
  ~FailureLogSwap();
  FailureLogSwap(const FailureLogSwap &) = delete;
  FailureLogSwap &operator=(const FailureLogSwap &) = delete;

 private:
  orv::db::FailureLog before_;
};

// The failures the layer logs while this lives, in order.
struct FailuresLogged {
  QStringList lines;
  FailureLogSwap swap{[this](const QString &t) { lines << t; }};
};

// The daily log switched on into a temporary folder of its own while this lives.
class TempDayLog {
 public:
  TempDayLog();
  ~TempDayLog();
  // Every line of every day's file of this POS, without the line ends.
  QStringList Lines() const;

 private:
  std::unique_ptr<QTemporaryDir> dir_;
};

}  // namespace orvtest

// Use at the start of a PostgreSQL test.
#define ORV_REQUIRE_PG()                                                          \
  do {                                                                            \
    if (!::orvtest::RequirePg()) {                                                \
      if (!qEnvironmentVariableIsEmpty("CI"))                                     \
        FAIL() << "ORVPOS_TEST_PG is not set: run the tests through ./test.sh";   \
      GTEST_SKIP() << "no PostgreSQL server (ORVPOS_TEST_PG); run ./test.sh";     \
    }                                                                             \
  } while (0)

namespace orvtest {

// A test run once per engine: SQLite always, PostgreSQL when the server is there.
// Subclasses call EngineTest::SetUp() first and return when IsSkipped().
class EngineTest : public ::testing::TestWithParam<orv::db::Engine> {
 protected:
  void SetUp() override;
  bool Pg() const { return GetParam() == orv::db::Engine::PostgreSQL; }
  // A new empty database of the test's engine (SQLite: a file of that name).
  QString NewDatabase(const QString &sqliteName = "test.db");

  std::unique_ptr<QTemporaryDir> dir_;
};

// "SQLite" / "PostgreSQL", for INSTANTIATE_TEST_SUITE_P.
std::string EngineName(const ::testing::TestParamInfo<orv::db::Engine> &info);

}  // namespace orvtest

namespace orv::db {
// A parameter prints its engine: ctest labels the tests whose parameter prints PostgreSQL.
void PrintTo(Engine engine, std::ostream *os);
}  // namespace orv::db

#define ORV_BOTH_ENGINES \
  ::testing::Values(orv::db::Engine::SQLite, orv::db::Engine::PostgreSQL), ::orvtest::EngineName
