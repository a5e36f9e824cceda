// A connection asks whether a table exists once it found it: found stays found while its session
// lives, not found is asked again, and a drop or rename through this program, a statement that
// finds the table gone or a rollback of the transaction it was found in forget it.
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QFile>

#include "platform/db.h"
#include "test_support.h"

using namespace orv::db;

namespace dbtablestest {

class TablesFoundTest : public orvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    text_ = NewDatabase();
    c_.Open(text_);
  }
  // A statement of another program's session on the database (another till, the back office),
  // past this program's layer.
  void Elsewhere(const char *sql) {
    if (Pg()) {
      PGconn *pg = orvtest::PgSessionOf(text_);
      ASSERT_EQ(PQstatus(pg), CONNECTION_OK) << PQerrorMessage(pg);
      PGresult *r = PQexec(pg, sql);
      EXPECT_EQ(PQresultStatus(r), PGRES_COMMAND_OK) << PQerrorMessage(pg);
      PQclear(r);
      PQfinish(pg);
      return;
    }
    sqlite3 *other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(ParseConnectionText(text_).database).constData(), &other), SQLITE_OK);
    sqlite3_busy_timeout(other, 5000);
    EXPECT_EQ(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(other);
    sqlite3_close(other);
  }
  QString text_;
  Connection c_;
};

}  // namespace dbtablestest

using dbtablestest::TablesFoundTest;

// Made elsewhere, a table not found before is found; dropped elsewhere, the table found stays
// found (it is not asked again) until a statement finds it gone, or the connection opens anew.
TEST_P(TablesFoundTest, FoundStaysFoundNotFoundIsAskedAgain) {
  EXPECT_FALSE(c_.TableExists("t"));
  Elsewhere("CREATE TABLE t (k integer)");
  EXPECT_TRUE(c_.TableExists("t"));
  Elsewhere("DROP TABLE t");
  EXPECT_TRUE(c_.TableExists("T")) << "asked again";
  EXPECT_THROW(c_.OpenRecordset("SELECT k FROM t"), DbError);
  EXPECT_FALSE(c_.TableExists("t")) << "a statement found it gone";

  Elsewhere("CREATE TABLE u (k integer)");
  ASSERT_TRUE(c_.TableExists("u"));
  Elsewhere("DROP TABLE u");
  c_.Close();
  c_.Open(text_);
  EXPECT_FALSE(c_.TableExists("u")) << "a new session starts empty";

  // Another database's session keeps its own: a table found on one is asked on the other.
  Connection other;
  other.Open(NewDatabase("other.db"));
  ASSERT_FALSE(c_.SharesSessionWith(other));
  c_.Execute("CREATE TABLE v (k integer)");
  ASSERT_TRUE(c_.TableExists("v"));
  EXPECT_FALSE(other.TableExists("v"));
}

// A drop or a rename through this program, run once or prepared (SQLite alone prepares one),
// forgets what was found.
TEST_P(TablesFoundTest, ADropOrRenameThroughThisProgramForgets) {
  const struct {
    const char *name;
    std::function<void(Connection &)> takeAway;
    bool sqliteOnly = false;
  } ways[] = {
      {"drop", [](Connection &c) { c.Execute("DROP TABLE t"); }},
      {"rename", [](Connection &c) { c.Execute("ALTER TABLE t RENAME TO gone"); }},
      {"drop, prepared", [](Connection &c) { c.Prepare("DROP TABLE t").Execute(); }, true},
      {"drop, tried", [](Connection &c) { ASSERT_FALSE(c.TryExecute("DROP TABLE t").has_value()); }},
  };
  for (const auto &way : ways) {
    if (way.sqliteOnly && Pg()) continue;
    SCOPED_TRACE(way.name);
    c_.Execute("CREATE TABLE t (k integer)");
    ASSERT_TRUE(c_.TableExists("t"));
    way.takeAway(c_);
    EXPECT_FALSE(c_.TableExists("t"));
    c_.TryExecute("DROP TABLE gone");
  }
}

// Found inside a transaction, a table counts once the transaction commits: its rollback, or that
// of the savepoint it was made under, may take the table away again.
TEST_P(TablesFoundTest, AFindingRolledBackIsForgotten) {
  c_.BeginTrans();
  c_.Execute("CREATE TABLE t (k integer PRIMARY KEY)");
  ASSERT_TRUE(c_.TableExists("t"));
  c_.RollbackTrans();
  EXPECT_FALSE(c_.TableExists("t"));

  c_.BeginTrans();
  const std::optional<DbError> failed = c_.TryBatch([&] {
    c_.Execute("CREATE TABLE t (k integer PRIMARY KEY)");
    ASSERT_TRUE(c_.TableExists("t"));
    c_.Execute("INSERT INTO t VALUES (1)");
    c_.Execute("INSERT INTO t VALUES (1)");  // refused by the key: the savepoint rolls back
  });
  ASSERT_TRUE(failed.has_value());
  EXPECT_FALSE(c_.TableExists("t"));
  c_.Execute("CREATE TABLE t (k integer PRIMARY KEY)");
  ASSERT_TRUE(c_.TableExists("t"));
  c_.CommitTrans();
  Elsewhere("DROP TABLE t");
  EXPECT_TRUE(c_.TableExists("t")) << "committed, the finding stays";
}

INSTANTIATE_TEST_SUITE_P(Engines, TablesFoundTest, ORV_BOTH_ENGINES);
