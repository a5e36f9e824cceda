/*
 * Checks prepared statements on both engines: values bound by position, statements the connection
 * keeps by their SQL text, and deferred ones that are sent later. A Statement is prepared from a
 * Connection, bound, then run by Execute, Query or Defer; bound values stay until they are
 * replaced. Statements belong to the session, which connections opened with the same text share,
 * together with its transaction. Several tests therefore look at what survives a failure, a
 * rollback, a closed connection or a rebuilt table.
 */
#include <gtest/gtest.h>

#include "platform/db.h"
#include "test_support.h"

using namespace orv::db;

namespace {

class StatementBoth : public orvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    text_ = NewDatabase();
    c_.Open(text_);
    // The dialect names the column types, so one CREATE TABLE serves both engines.
    const Dialect d = c_.dialect();
    c_.Execute("CREATE TABLE GdsCode (GcdKey " + d.ColumnType("decimal(10,0)") +
               " NOT NULL PRIMARY KEY, GcdName " + d.ColumnType("char(50)") + " NULL, GcdMech " +
               d.ColumnType("money") + " NULL)");
  }
  int Count() { return c_.OpenRecordset("SELECT GcdKey FROM GdsCode").RecordCount(); }

  QString text_;
  Connection c_;
};

}  // namespace

TEST_P(StatementBoth, BoundValuesGoInAsTheyAreAndComeBack) {
  Statement ins = c_.Prepare("INSERT INTO GdsCode (GcdKey, GcdName, GcdMech) VALUES (?, ?, ?)");
  // The first name holds quotes and a DROP TABLE: bound, it is data and must come back letter for
  // letter. The money values travel as text, so that all four decimals can be compared exactly,
  // -99999999999.9999 too.
  const struct {
    int key;
    QVariant name;
    QString money;
  } rows[] = {
      {1, QStringLiteral("라면 'A'; DROP TABLE GdsCode; --"), "1234.5678"},
      {2, QVariant(), "10.0001"},  // NULL name
      {3, QStringLiteral("  blanks kept  "), "-99999999999.9999"},
  };
  c_.BeginTrans();
  for (const auto &r : rows) {
    ins.Bind(0, r.key);
    ins.Bind(1, r.name);
    ins.Bind(2, r.money);
    EXPECT_EQ(ins.Execute(), 1);
  }
  c_.CommitTrans();

  Statement sel = c_.Prepare("SELECT GcdKey, GcdName, GcdMech FROM GdsCode WHERE GcdKey = ?");
  for (const auto &r : rows) {
    SCOPED_TRACE(r.key);
    sel.Bind(0, r.key);
    Recordset rs = sel.Query();
    ASSERT_EQ(rs.RecordCount(), 1);
    // The fields are asked for in other letter cases than the table's, as names are matched
    // without regard to case. The null check stands apart because a NULL and an empty name both
    // give "" as text.
    EXPECT_EQ(rs.Field("gcdname").isNull(), r.name.isNull());
    EXPECT_EQ(rs.Field("GCDNAME").toString(), r.name.toString());
    EXPECT_EQ(rs.Field("GcdMech").toString(), r.money);
  }
  sel.Bind(0, 99);
  Recordset none = sel.Query();
  // No matching row is not an error: the recordset is open and has no rows.
  EXPECT_TRUE(none.IsOpen());
  EXPECT_EQ(none.RecordCount(), 0);
}

TEST_P(StatementBoth, RunsInTheSharedTransaction) {
  Connection pos;
  pos.Open(text_);
  ASSERT_TRUE(pos.SharesSessionWith(c_));
  Statement ins = pos.Prepare("INSERT INTO GdsCode (GcdKey) VALUES (?)");
  c_.BeginTrans();
  // A second, nested level of the one transaction that c_ began, not a transaction of its own.
  pos.BeginTrans();
  for (int k = 1; k <= 50; ++k) {
    ins.Bind(0, k);
    ins.Execute();
  }
  // Counted through c_ while pos has committed nothing: it sees the rows because both use one
  // session.
  EXPECT_EQ(Count(), 50);
  // The inner rollback undoes the shared work as a whole. The outer commit then has to throw, or
  // c_ would believe that its rows were kept.
  pos.RollbackTrans();
  EXPECT_THROW(c_.CommitTrans(), DbError);
  EXPECT_EQ(Count(), 0);
}

TEST_P(StatementBoth, ErrorsAreDbErrorsAndTheStatementGoesOn) {
  // An unknown table is reported by Prepare already, before anything is bound or run.
  EXPECT_THROW(c_.Prepare("INSERT INTO NoSuchTable VALUES (?)"), DbError);
  Connection closed;
  EXPECT_THROW(closed.Prepare("SELECT 1"), DbError);
  Statement none;
  EXPECT_THROW(none.Execute(), DbError);

  Statement ins = c_.Prepare("INSERT INTO GdsCode (GcdKey) VALUES (?)");
  ins.Bind(0, 1);
  ins.Execute();
  try {
    // Nothing was bound since the last run, so this inserts key 1 a second time.
    ins.Execute();  // the same key again
    FAIL() << "duplicate key accepted";
  } catch (const DbError &e) {
    EXPECT_FALSE(e.Description.isEmpty());
  }
  // After the failure the same statement needs only a new value, not a new Prepare.
  ins.Bind(0, 2);
  EXPECT_EQ(ins.Execute(), 1);

  // The statement keeps its session: it still works once its connection is closed.
  c_.Close();
  ins.Bind(0, 3);
  EXPECT_EQ(ins.Execute(), 1);
}

TEST_P(StatementBoth, AKeptReadIsPreparedOnceAndFollowsTheTable) {
  c_.Execute("INSERT INTO GdsCode (GcdKey, GcdName) VALUES (1, 'one')");
  c_.Execute("INSERT INTO GdsCode (GcdKey, GcdName) VALUES (2, 'two')");
  const QString sql = "SELECT * FROM GdsCode WHERE GcdKey = ?";
  for (int key : {1, 2, 3}) {
    SCOPED_TRACE(key);
    // The same text each time, so the second and third key reuse the statement prepared for the
    // first. Key 3 has no row.
    Recordset rs = c_.QueryKept(sql, {key});
    EXPECT_EQ(rs.RecordCount(), key <= 2 ? 1 : 0);
    if (key <= 2) {
      // Trimmed because the column is declared char(50) and may come back filled up with blanks.
      EXPECT_EQ(rs.Field("gcdname").toString().trimmed(), key == 1 ? "one" : "two");
    }
  }

  // The table built again with another shape: at most one call fails, the next one reads
  // the new columns.
  const Dialect d = c_.dialect();
  // The kept statement was prepared for SELECT * on the old columns, so this takes its result
  // shape away while the connection still holds it.
  c_.Execute("DROP TABLE GdsCode");
  c_.Execute("CREATE TABLE GdsCode (GcdKey " + d.ColumnType("decimal(10,0)") +
             " NOT NULL PRIMARY KEY, GcdExtra " + d.ColumnType("int") + " NULL)");
  c_.Execute("INSERT INTO GdsCode (GcdKey, GcdExtra) VALUES (1, 7)");
  try {
    c_.QueryKept(sql, {1});
  } catch (const DbError &) {
  }
  // This call is outside the try: a failure that repeats would fail the test.
  Recordset rs = c_.QueryKept(sql, {1});
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Field("GcdExtra").toInt(), 7);

  // The kept statements go with their session; a new one prepares its own.
  c_.Close();
  c_.Open(text_);
  EXPECT_EQ(c_.QueryKept(sql, {1}).RecordCount(), 1);
  // A statement that cannot be prepared throws here as well, just as with Prepare.
  EXPECT_THROW(c_.QueryKept("SELECT nothing FROM NoSuchTable WHERE a = ?", {1}), DbError);
}

TEST_P(StatementBoth, AKeptWriteIsPreparedOnceAndOutlivesAFailedTransaction) {
  const QString insKept = "INSERT INTO GdsCode (GcdKey, GcdName) VALUES (?, ?)";
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(c_.ExecuteKept(insKept, {k, "n"}), 1);
  if (Pg()) {
    // PostgreSQL's view lists the statements prepared in the current session, so this also shows
    // that the count's own query left none there.
    EXPECT_EQ(c_.OpenRecordset("Select Count(*) From pg_prepared_statements").Field(0).toInt(), 1)
        << "one statement on the server for the three rows";
  }
  c_.BeginTrans();
  EXPECT_EQ(c_.ExecuteKept(insKept, {4, "n"}), 1);
  // On PostgreSQL a failed statement makes the transaction refuse further work until it is rolled
  // back. The prepared statement belongs to the session, so key 5 goes in with it afterwards.
  EXPECT_THROW(c_.ExecuteKept(insKept, {4, "again"}), DbError);
  c_.RollbackTrans();
  EXPECT_EQ(c_.ExecuteKept(insKept, {5, QVariant()}), 1);
  EXPECT_EQ(c_.ExecuteKept("DELETE FROM GdsCode WHERE GcdKey = ?", {1}), 1);
  Recordset rs = c_.OpenRecordset("SELECT GcdKey, GcdName FROM GdsCode ORDER BY GcdKey");
  QStringList rows;
  for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
    rows << rs.Field(0).toString() + ":" + (rs.Field(1).isNull() ? "null" : rs.Field(1).toString().trimmed());
  // Key 1 was deleted and key 4 went with the rollback, which leaves 2, 3 and 5.
  EXPECT_EQ(rows, (QStringList{"2:n", "3:n", "5:null"}));
}

// The StatementBoth test further down still runs on both engines, because GoogleTest expands the
// suite when the run starts, not at this line.
INSTANTIATE_TEST_SUITE_P(Engines, StatementBoth, ORV_BOTH_ENGINES);

// What each kind of bound value becomes in SQLite, read back through a prepared query.
TEST(StatementSqlite, BoundValueKinds) {
  auto dir = orvtest::MakeTempDir();
  Connection c;
  c.Open(orvtest::NewSqliteDatabase(dir->path()));
  c.Execute("CREATE TABLE v (k integer PRIMARY KEY, x)");  // no type: values stay as bound
  // The large integer is 2^53 + 1, which a double cannot hold, so a detour through one would show.
  // The double 0.1 + 0.2 comes back as the text "0.3", a date as ISO text and a bool as 1. A null
  // string becomes NULL, while an empty one stays an empty text.
  const struct {
    const char *what;
    QVariant bound;
    QVariant back;
  } cases[] = {
      {"null string", QVariant(QString()), QVariant()},
      {"invalid", QVariant(), QVariant()},
      {"empty string", QVariant(QString("")), QVariant(QString(""))},
      {"korean text", QVariant(QStringLiteral("상품 '가'")), QVariant(QStringLiteral("상품 '가'"))},
      {"bool", QVariant(true), QVariant(qlonglong(1))},
      {"int", QVariant(-42), QVariant(qlonglong(-42))},
      {"large integer", QVariant(qlonglong(9007199254740993LL)), QVariant(qlonglong(9007199254740993LL))},
      {"double", QVariant(0.1 + 0.2), QVariant(QString("0.3"))},
      {"bytes", QVariant(QByteArray("\x00\x01\xff", 3)), QVariant(QByteArray("\x00\x01\xff", 3))},
      {"date", QVariant(QDate(2024, 2, 29)), QVariant(QString("2024-02-29"))},
  };
  Statement ins = c.Prepare("INSERT INTO v VALUES (?, ?)");
  Statement sel = c.Prepare("SELECT x FROM v WHERE k = ?");
  int k = 0;
  for (const auto &cs : cases) {
    SCOPED_TRACE(cs.what);
    ins.Bind(0, ++k);
    ins.Bind(1, cs.bound);
    ASSERT_EQ(ins.Execute(), 1);
    sel.Bind(0, k);
    Recordset rs = sel.Query();
    ASSERT_EQ(rs.RecordCount(), 1);
    const QVariant got = rs.Field("X");
    EXPECT_EQ(got.isValid(), cs.back.isValid());
    if (cs.back.isValid()) {
      // The type is compared on its own because QVariant treats equal numbers of different types
      // as equal.
      EXPECT_EQ(got.typeId(), cs.back.typeId());
      EXPECT_EQ(got, cs.back);
    }
  }
  // Bound values stay until bound again: the statement keeps its last text too.
  ins.Bind(0, ++k);
  EXPECT_EQ(ins.Execute(), 1);
  sel.Bind(0, k);
  EXPECT_EQ(sel.Query().Field(0).toString(), "2024-02-29");

  // Two placeholders take the positions 0 and 1; a position on either side of them is refused.
  EXPECT_THROW(ins.Bind(2, 1), DbError);
  EXPECT_THROW(ins.Bind(-1, 1), DbError);
}

TEST_P(StatementBoth, DeferredStatementsRunWithTheNextOneAndFailWithIt) {
  Statement ins = c_.Prepare("INSERT INTO GdsCode (GcdKey, GcdName, GcdMech) VALUES (?, ?, ?)");
  // Binds all three values each time, since a value left out would keep the one of the row before.
  // The default name has a quote in it, which must survive however the deferred rows are sent.
  auto defer = [&](int key, const QVariant &name = QStringLiteral("it's"), const QVariant &money = "1.5") {
    ins.Bind(0, key);
    ins.Bind(1, name);
    ins.Bind(2, money);
    ins.Defer();
  };
  // Outside a transaction at once; inside, seen by the next statement, kept by the commit.
  defer(1);
  EXPECT_EQ(Count(), 1);
  c_.BeginTrans();
  // Keys 2 and 3 differ in a NULL name against an empty one, a difference that deferring must not
  // lose.
  defer(2, QVariant(), QString("-0.0001"));
  defer(3, QString(""));
  // The count is itself a statement, so the two waiting rows are sent before it and are included.
  EXPECT_EQ(Count(), 3);
  // Nothing runs between this and the commit, so the commit has to send it.
  defer(4);
  c_.CommitTrans();
  EXPECT_EQ(Count(), 4);
  Recordset rs = c_.OpenRecordset("SELECT GcdName, GcdMech FROM GdsCode ORDER BY GcdKey");
  EXPECT_EQ(rs.Field(0).toString(), "it's");
  rs.MoveNext();
  EXPECT_TRUE(rs.Field(0).isNull());
  EXPECT_EQ(rs.Field(1).toString(), "-0.0001");
  rs.MoveNext();
  EXPECT_FALSE(rs.Field(0).isNull());
  EXPECT_EQ(rs.Field(0).toString(), "");

  // A deferred failure (SQLite: at once) fails the commit, which keeps nothing.
  c_.BeginTrans();
  bool thrown = false;
  // SQLite throws at the second defer, so key 6 and the commit are not reached; where the failure
  // waits, the commit throws. Both ways end in the same unique violation.
  try {
    defer(5);
    defer(1);  // taken
    defer(6);
    c_.CommitTrans();
  } catch (const DbError &e) {
    thrown = true;
    EXPECT_TRUE(e.IsUniqueViolation()) << e.Description.toStdString();
  }
  EXPECT_TRUE(thrown);
  // The failure may have come before the commit or from it, so the level tells whether a
  // transaction is still open.
  if (c_.TransLevel() > 0) c_.RollbackTrans();
  EXPECT_EQ(Count(), 4);

  // A rollback drops what was deferred; a batch that fails is undone alone.
  c_.BeginTrans();
  defer(7);
  c_.RollbackTrans();
  EXPECT_EQ(Count(), 4);
  c_.BeginTrans();
  defer(8);
  // TryBatch returns the error instead of throwing it. Key 9 is undone with the batch, while key
  // 8, deferred before it in the same transaction, stays.
  const auto err = c_.TryBatch([&] {
    defer(9);
    defer(2);  // taken
  });
  ASSERT_TRUE(err.has_value());
  EXPECT_TRUE(err->IsUniqueViolation());
  // A batch begun with nothing deferred sends its savepoint with its first statement; kept
  // statements deferred in it fail it alone.
  const QString insKept = "INSERT INTO GdsCode (GcdKey, GcdName, GcdMech) VALUES (?, ?, ?)";
  const auto kept = c_.TryBatch([&] {
    c_.DeferKept(insKept, {11, "k", "1"});
    c_.DeferKept(insKept, {1, "k", "1"});  // taken
  });
  ASSERT_TRUE(kept.has_value());
  EXPECT_TRUE(kept->IsUniqueViolation());
  // Batches inside one whose deferred row failed (the saver's deletes after its rows): they
  // say so, the transaction is not lost, and the outer batch undoes the whole.
  const auto outer = c_.TryBatch([&] {
    c_.DeferKept(insKept, {12, "k", "1"});
    c_.DeferKept(insKept, {1, "k", "1"});  // taken: SQLite says so at once
    std::optional<DbError> first;
    // Reached only where the failure of key 1 was held back. The first inner TryExecute then
    // reports it, and the loop goes on to try a second one in the same state.
    for (int key : {13, 15})
      if (auto e = c_.TryExecute(QString("INSERT INTO GdsCode (GcdKey) VALUES (%1)").arg(key)); e && !first)
        first = e;
    // TryExecute has only returned the error; it must be thrown again for the outer batch to fail
    // and undo 12 along with the rest.
    if (first) throw *first;
  });
  ASSERT_TRUE(outer.has_value());
  EXPECT_TRUE(c_.TryBatch([&] { c_.DeferKept(insKept, {16, "k", "1"}); }) == std::nullopt);
  defer(10);
  c_.CommitTrans();
  // The sum, 44, shows which keys were kept: each of 5, 6, 7, 9, 11, 12, 13 and 15 belonged to
  // something undone and would raise it.
  EXPECT_EQ(c_.OpenRecordset("SELECT Sum(GcdKey) FROM GdsCode").Field(0).toInt(),
            1 + 2 + 3 + 4 + 8 + 10 + 16);
}
