/*
 * Checks the database layer from connection text up to error kinds. Tests built on DbBoth run once
 * per engine: the fixture only creates a database and keeps its text, and each test opens its own
 * connections on it, often two at once or one after another. Tests built on SqliteOnly get a ready
 * connection to a fresh file and pin down what that engine alone does with numbers, error codes
 * and statement texts kept compiled. The last part holds locks from a second session, past the
 * layer, to see how real failures are classified.
 */
#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <QFile>

#include "platform/db.h"
#include "test_support.h"

using namespace orv::db;

namespace {

// Runs the same checks on SQLite and, when the server is there, on PostgreSQL.
class DbBoth : public orvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    if (IsSkipped()) return;
    // Only the text is kept; opening is left to the tests, since some need two connections or a
    // second one after the first has closed.
    text_ = NewDatabase();
  }
  QString text_;
};

}  // namespace

TEST(ConnectionTextTest, ParsesKeysBracesAndRejectsMalformed) {
  ConnectionText ct = ParseConnectionText(
      "server=db1,5433;driver={PostgreSQL};uid=pos;pwd={p;w=d}}x};database=OrvPos");
  EXPECT_EQ(ct.engine(), Engine::PostgreSQL);
  EXPECT_EQ(ct.host(), "db1");
  // The port comes from the server value, after the comma.
  EXPECT_EQ(ct.port(), 5433);
  // Within braces a semicolon and an equals sign are plain characters and a doubled closing brace
  // stands for one, so {p;w=d}}x} reads as p;w=d}x.
  EXPECT_EQ(ct.pwd, "p;w=d}x");
  EXPECT_EQ(ct.database, "OrvPos");

  // Round trip: values holding a separator or outer blanks must be written so that the parser
  // gives them back unchanged, blanks of the database name included.
  QString built = BuildConnectionText("h", "PostgreSQL", "u=1", "a;b", " db ");
  ConnectionText back = ParseConnectionText(built);
  EXPECT_EQ(back.uid, "u=1");
  EXPECT_EQ(back.pwd, "a;b");
  EXPECT_EQ(back.database, " db ");

  // In turn: empty text, no key at all, an unsupported driver, no database, a brace never closed,
  // a port that is no number, and PostgreSQL without a server.
  for (const char *bad : {"", "garbage", "server=x;driver={SQL Server};database=a",
                          "driver={SQLite}", "driver={SQLite};database={unclosed",
                          "server=h,notaport;driver={PostgreSQL};database=d",
                          "driver={PostgreSQL};database=d"}) {
    EXPECT_THROW(ParseConnectionText(bad), DbError) << bad;
  }
}

TEST(SqlTextTest, DoublesQuotes) {
  EXPECT_EQ(SqlText("O'Brien"), "'O''Brien'");
  EXPECT_EQ(SqlText(""), "''");
  // Two quotes are doubled to four, and the enclosing pair makes six.
  EXPECT_EQ(SqlText("''"), "''''''");
}

TEST(ConnectionOpen, BadInputGivesDbError) {
  auto dir = orvtest::MakeTempDir();
  Connection c;
  EXPECT_THROW(c.Open("driver={SQLite};database=" + dir->path() + "/nofolder/x.db"), DbError);
  // The folder exists here and only the file is missing: Open must not create it, as SQLite's
  // plain open would.
  EXPECT_THROW(c.Open("driver={SQLite};database=" + dir->path() + "/missing.db"), DbError);
  EXPECT_THROW(c.Open("server=x;driver={Oracle};database=d"), DbError);
  // After failed opens the object counts as closed, and a statement on it raises a DbError too.
  EXPECT_FALSE(c.IsOpen());
  EXPECT_THROW(c.Execute("SELECT 1"), DbError);
  EXPECT_THROW(Connection::CreateDatabase("driver={SQLite};database=" + dir->path() +
                                          "/nofolder/x.db"),
               DbError);
}

TEST(ConnectionOpen, RefusedPostgresLoginIsDbError) {
  ORV_REQUIRE_PG();
  ConnectionText ct = ParseConnectionText(orvtest::PgServerText());
  Connection c;
  try {
    // The server answers here and refuses the login, unlike the second half, where no server
    // answers at all.
    c.Open(BuildConnectionText(ct.server, "PostgreSQL", "postgres", "", "no_such_database_x"));
    FAIL() << "opened a missing database";
  } catch (const DbError &e) {
    EXPECT_FALSE(e.Description.isEmpty());
  }
  // Nothing listens on port 1.
  try {
    c.Open("server=127.0.0.1,1;driver={PostgreSQL};uid=x;pwd=;database=d", 2);
    ADD_FAILURE() << "opened on a port where nothing listens";
  } catch (const DbError &e) {
    EXPECT_EQ(e.Kind(), ErrorKind::Unreachable);
  }
}

TEST_P(DbBoth, ExecuteReadAndCaseInsensitiveNames) {
  Connection c;
  c.Open(text_);
  Dialect d = c.dialect();
  // Column types come from the dialect, so the same statement suits both engines.
  c.Execute("CREATE TABLE GdsCode (GcdKey " + d.ColumnType("decimal(10,0)") + " NOT NULL, " +
            "GcdName " + d.ColumnType("char(50)") + " NULL, GcdMech " +
            d.ColumnType("money") + " NULL, PRIMARY KEY (GcdKey))");
  // The table is named in another case than at its creation. PostgreSQL folds unquoted names to
  // lower case, so lookups by name have to ignore case to behave alike on both engines.
  EXPECT_EQ(c.Execute("INSERT INTO gdscode (GcdKey, GcdName, GcdMech) VALUES (1, " +
                      SqlText(QStringLiteral("라면 'A'")) + ", 1234.5678)"),
            1);
  c.Execute("INSERT INTO GDSCODE (GcdKey, GcdName, GcdMech) VALUES (2, NULL, 99999999999.9999)");
  Recordset rs = c.OpenRecordset("SELECT GcdKey, GcdName, GcdMech FROM GdsCode ORDER BY GcdKey");
  ASSERT_EQ(rs.RecordCount(), 2);
  EXPECT_EQ(rs.Field("gcdkey").toLongLong(), 1);
  EXPECT_EQ(rs.Field("GCDNAME").toString(), QStringLiteral("라면 'A'"));
  // Compared as text to show that all four decimals survive, here and with the 15 digits of the
  // second row.
  EXPECT_EQ(rs.Field("GcdMech").toString(), "1234.5678");
  rs.MoveNext();
  EXPECT_TRUE(rs.Field(1).isNull());
  EXPECT_EQ(rs.Field("GcdMech").toString(), "99999999999.9999");
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof());
  // The name is valid, but the cursor stands past the last row, and that alone is an error.
  EXPECT_THROW(rs.Field("GcdKey"), DbError);
  EXPECT_THROW(rs.Field("NoSuch"), DbError);

  EXPECT_TRUE(c.TableExists("gdscode"));
  EXPECT_TRUE(c.TableExists("GDSCODE"));
  // A name one letter short must not match: the lookup takes whole names, unlike TablesWithPrefix
  // below.
  EXPECT_FALSE(c.TableExists("GdsCod"));
  EXPECT_EQ(c.TablesWithPrefix("gds").size(), 1);

  Recordset empty = c.OpenRecordset("SELECT * FROM GdsCode WHERE GcdKey = 99");
  // No rows is not the same as no result: the recordset is open and stands at its end from the
  // start.
  EXPECT_TRUE(empty.IsOpen());
  EXPECT_EQ(empty.RecordCount(), 0);
  EXPECT_TRUE(empty.Eof());

  try {
    c.Execute("INSERT INTO GdsCode (GcdKey) VALUES (1)");
    FAIL();
  } catch (const DbError &e) {
    EXPECT_NE(e.Number, 0);
    EXPECT_FALSE(e.Description.isEmpty());
  }
  try {
    // Differs from the existing table only in case, so both engines refuse it, and IsAlreadyExists
    // must recognise either engine's error.
    c.Execute("CREATE TABLE gdscode (x int)");
    FAIL();
  } catch (const DbError &e) {
    EXPECT_TRUE(e.IsAlreadyExists()) << e.Description.toStdString();
  }
}

TEST_P(DbBoth, TransactionsCommitRollbackAndErrors) {
  Connection c;
  c.Open(text_);
  c.Execute("CREATE TABLE t (k integer PRIMARY KEY, v text)");
  c.BeginTrans();
  c.Execute("INSERT INTO t VALUES (1, 'a')");
  c.RollbackTrans();
  EXPECT_EQ(c.OpenRecordset("SELECT * FROM t").RecordCount(), 0);

  c.BeginTrans();
  c.Execute("INSERT INTO t VALUES (1, 'a')");
  c.BeginTrans();  // nested: only the outer commit counts
  c.Execute("INSERT INTO t VALUES (2, 'b')");
  c.CommitTrans();
  // The inner commit only lowers the level from 2 to 1; the outer one ends the transaction.
  EXPECT_EQ(c.TransLevel(), 1);
  c.CommitTrans();
  EXPECT_EQ(c.TransLevel(), 0);
  EXPECT_EQ(c.OpenRecordset("SELECT * FROM t").RecordCount(), 2);
  // At level 0 there is nothing to commit, which is an error and not a silent success.
  EXPECT_THROW(c.CommitTrans(), DbError);

  // A failing statement inside a transaction; the caller rolls back and goes on.
  c.BeginTrans();
  // Row 3 has to vanish with the rollback although its own insert succeeded: rows 1, 2 and 4 make
  // the three counted at the end.
  c.Execute("INSERT INTO t VALUES (3, 'c')");
  EXPECT_THROW(c.Execute("INSERT INTO t VALUES (1, 'dup')"), DbError);
  c.RollbackTrans();
  c.Execute("INSERT INTO t VALUES (4, 'd')");  // no transaction left open
  EXPECT_EQ(c.OpenRecordset("SELECT * FROM t").RecordCount(), 3);
}

TEST_P(DbBoth, TryExecuteKeepsTheTransactionUsable) {
  Connection c;
  c.Open(text_);
  c.Execute("CREATE TABLE t (k integer PRIMARY KEY)");
  c.Execute("INSERT INTO t VALUES (1)");
  c.BeginTrans();
  c.Execute("INSERT INTO t VALUES (2)");
  // TryExecute hands the error back as a value instead of throwing it, and an empty optional means
  // success.
  auto err = c.TryExecute("INSERT INTO t VALUES (1)");
  ASSERT_TRUE(err.has_value());
  EXPECT_FALSE(err->Description.isEmpty());
  c.Execute("INSERT INTO t VALUES (3)");  // PostgreSQL would refuse this without the savepoint
  EXPECT_FALSE(c.TryExecute("INSERT INTO t VALUES (4)").has_value());
  c.CommitTrans();
  // Rows 1 to 4: the refused duplicate undid neither row 2 before it nor the rows after it.
  EXPECT_EQ(c.OpenRecordset("SELECT k FROM t ORDER BY k").RecordCount(), 4);
}

TEST_P(DbBoth, TwoConnectionsOnOneDatabaseShareTheTransaction) {
  Connection work, pos;
  work.Open(text_);
  pos.Open(text_);
  // Both were opened with the same text, so they use one session. That is why their writes below
  // do not lock each other out.
  EXPECT_TRUE(work.SharesSessionWith(pos));
  work.Execute("CREATE TABLE a (k integer)");
  work.Execute("CREATE TABLE b (k integer)");
  work.BeginTrans();
  pos.BeginTrans();
  work.Execute("INSERT INTO a VALUES (1)");
  pos.Execute("INSERT INTO b VALUES (1)");  // no "database is locked"
  // The first commit comes while the other connection's begin is still open; both must succeed.
  work.CommitTrans();
  pos.CommitTrans();
  EXPECT_EQ(work.OpenRecordset("SELECT * FROM b").RecordCount(), 1);

  // One side rolls back: the other side's work is gone, and its commit says so.
  work.BeginTrans();
  pos.BeginTrans();
  work.Execute("INSERT INTO a VALUES (2)");
  pos.Execute("INSERT INTO b VALUES (2)");
  pos.RollbackTrans();
  EXPECT_THROW(work.CommitTrans(), DbError);
  work.RollbackTrans();  // harmless
  // Each table keeps just the row of the first round, so the rollback through one connection also
  // undid the insert made through the other.
  EXPECT_EQ(pos.OpenRecordset("SELECT * FROM a").RecordCount(), 1);
  EXPECT_EQ(pos.OpenRecordset("SELECT * FROM b").RecordCount(), 1);
}

TEST_P(DbBoth, CloseWithOpenTransactionKeepsNothing) {
  {
    // The inner block ends with the transaction open, so the destructor has to drop it.
    Connection c;
    c.Open(text_);
    c.Execute("CREATE TABLE t (k integer)");
    c.BeginTrans();
    c.Execute("INSERT INTO t VALUES (1)");
  }
  Connection c;
  c.Open(text_);
  // The table was created before the begin and is still there; only the uncommitted row is gone.
  EXPECT_EQ(c.OpenRecordset("SELECT * FROM t").RecordCount(), 0);
}


namespace {
// A fresh SQLite file and an open connection for each test. The folder is declared first, so it
// outlives the connection to the file in it.
class SqliteOnly : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = orvtest::MakeTempDir();
    c_.Open(orvtest::NewSqliteDatabase(dir_->path()));
  }
  std::unique_ptr<QTemporaryDir> dir_;
  Connection c_;
};
}  // namespace

// NUMERIC keeps a value that is not whole as a double; it must come back as the text a
// money reader expects, never "1e-04" or 0.30000000000000004.
TEST_F(SqliteOnly, FloatingValuesComeBackAsDecimalTextAndWholeNumbersAsIntegers) {
  c_.Execute("CREATE TABLE m (k integer PRIMARY KEY, v " + c_.dialect().ColumnType("money") + ")");
  // Text is cut to four decimals: 0.00001 gives "0", and -0.00004 gives "0" without a minus sign.
  // A whole value comes back as an integer if it fits 64 bits, so 1e20 stays text, written out
  // without an exponent. 9007199254740993 is 2^53 + 1, which a double cannot hold: a detour
  // through one would change the last digit.
  const struct {
    const char *literal;
    QVariant expected;
  } cases[] = {
      {"0.0001", QString("0.0001")},
      {"0.00001", QString("0")},
      {"-1234.5678", QString("-1234.5678")},
      {"-0.00004", QString("0")},
      {"1234.5", QString("1234.5")},
      {"99999999999.9999", QString("99999999999.9999")},
      {"-99999999999.9999", QString("-99999999999.9999")},
      {"12.30", QString("12.3")},
      {"1e20", QString("100000000000000000000")},
      {"10.0", qlonglong(10)},  // NUMERIC stores a whole value as an integer
      {"-7", qlonglong(-7)},
      {"9007199254740993", qlonglong(9007199254740993LL)},
  };
  int k = 0;
  // The counter is also the key, so reading in key order lines the rows up with the cases.
  for (const auto &c : cases) c_.Execute(QString("INSERT INTO m VALUES (%1, %2)").arg(++k).arg(c.literal));
  Recordset rs = c_.OpenRecordset("SELECT v FROM m ORDER BY k");
  ASSERT_EQ(rs.RecordCount(), k);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.literal);
    const QVariant v = rs.Field("v");
    // The type is part of the promise: 10.0 must return as a qlonglong, not as the text "10".
    EXPECT_EQ(v.typeId(), c.expected.typeId());
    EXPECT_EQ(v, c.expected);
    rs.MoveNext();
  }

  // Sums of doubles, through statement text and through a prepared statement.
  c_.Execute("CREATE TABLE s (g integer, v NUMERIC)");
  // In doubles 0.1 + 0.2 is 0.30000000000000004 and 1.1 + 2.2 is 3.3000000000000003, so both sums
  // need rounding. Group 3 holds whole numbers: its sum is the integer 11, its mean the text
  // "5.5".
  c_.Execute("INSERT INTO s VALUES (1, 0.1), (1, 0.2), (2, 1.1), (2, 2.2), (3, 5), (3, 6)");
  const QString sum = "SELECT g, SUM(v) AS total, AVG(v) AS mean FROM s GROUP BY g ORDER BY g";
  Recordset sums = c_.OpenRecordset(sum);
  Statement st = c_.Prepare(sum);
  Recordset prepared = st.Query();
  // Both ways of running the query must deliver the same types and texts.
  for (Recordset *r : {&sums, &prepared}) {
    ASSERT_EQ(r->RecordCount(), 3);
    EXPECT_EQ(r->Field("total"), QVariant(QString("0.3")));
    EXPECT_EQ(r->Field("mean"), QVariant(QString("0.15")));
    r->MoveNext();
    EXPECT_EQ(r->Field("total"), QVariant(QString("3.3")));
    r->MoveNext();
    EXPECT_EQ(r->Field("total"), QVariant(qlonglong(11)));
    EXPECT_EQ(r->Field("mean"), QVariant(QString("5.5")));
  }
}

TEST_F(SqliteOnly, ErrorsCarryTheEngineCodeAndMessage) {
  c_.Execute("CREATE TABLE t (k integer PRIMARY KEY, v text NOT NULL)");
  c_.Execute("INSERT INTO t VALUES (1, 'a')");
  // SQLite's extended codes carry the primary code in the low byte: 1555 is 19 + 6 * 256 (primary
  // key) and 1299 is 19 + 5 * 256 (not null), both constraint failures. The layer must report the
  // extended number, since 19 alone would not tell them apart.
  const struct {
    const char *sql;
    long number;
    const char *text;
  } cases[] = {
      {"INSERT INTO t VALUES (1, 'b')", 1555, "UNIQUE constraint failed: t.k"},
      {"INSERT INTO t VALUES (2, NULL)", 1299, "NOT NULL constraint failed: t.v"},
      {"SELECT * FROM nothere", 1, "no such table: nothere"},
      {"SELEC 1", 1, "syntax error"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      c_.Execute(c.sql);
      ADD_FAILURE() << "no error";
    } catch (const DbError &e) {
      EXPECT_EQ(e.Number, c.number);
      // SQLite has no SQLSTATE of its own, so the field repeats the number as text.
      EXPECT_EQ(e.SqlState, QString::number(c.number));
      EXPECT_TRUE(e.Description.contains(c.text)) << e.Description.toStdString();
      // A duplicate row is not an object that already exists, so the first case must not be taken
      // for one.
      EXPECT_FALSE(e.IsAlreadyExists());
    }
  }
}

// A text holding two statements would run only the first one without a word.
TEST_F(SqliteOnly, OneStatementPerText) {
  c_.Execute("CREATE TABLE t (k integer);");
  // A closing semicolon, blanks and a comment after the statement do not make a second one.
  c_.Execute("INSERT INTO t VALUES (1); -- the first row\n");
  EXPECT_THROW(c_.Execute("INSERT INTO t VALUES (2); DROP TABLE t"), DbError);
  EXPECT_THROW(c_.OpenRecordset("SELECT * FROM t; SELECT 1"), DbError);
  // A text without any statement is an error as well.
  EXPECT_THROW(c_.Execute("  "), DbError);
  Recordset rs = c_.OpenRecordset("SELECT k FROM t");
  // Still one row, and the table still exists: the refused text ran neither its insert nor its
  // drop.
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Field("k"), QVariant(qlonglong(1)));
}

// Texts run again are kept compiled: they must still see new rows and a changed table.
TEST_F(SqliteOnly, RepeatedTextsFollowDataAndTableChanges) {
  c_.Execute("CREATE TABLE t (a integer, b text)");
  const QString all = "SELECT * FROM t ORDER BY a";
  // The same select text runs in each round, so a compiled statement used again has to start
  // afresh and see the row just added.
  for (int round = 1; round <= 4; ++round) {
    c_.Execute(QString("INSERT INTO t VALUES (%1, 'x')").arg(round));
    Recordset rs = c_.OpenRecordset(all);
    EXPECT_EQ(rs.RecordCount(), round);
    EXPECT_EQ(rs.FieldCount(), 2);
  }
  c_.Execute("ALTER TABLE t ADD COLUMN c integer DEFAULT 7");
  // The star was expanded when the text was first compiled. A column count remembered from then
  // would still say 2.
  Recordset wider = c_.OpenRecordset(all);
  ASSERT_EQ(wider.FieldCount(), 3);
  EXPECT_EQ(wider.Field("C"), QVariant(qlonglong(7)));

  // Same number of columns, other names.
  c_.Execute("DROP TABLE t");
  c_.Execute("CREATE TABLE t (a integer, y text, z text)");
  c_.Execute("INSERT INTO t VALUES (1, 'new', NULL)");
  // Twice, so that the names are right on the first run after the change and also when the text is
  // run again.
  for (int round = 0; round < 2; ++round) {
    Recordset renamed = c_.OpenRecordset(all);
    ASSERT_EQ(renamed.RecordCount(), 1);
    EXPECT_FALSE(renamed.HasField("b"));
    EXPECT_EQ(renamed.Field("Y").toString(), "new");
    EXPECT_TRUE(renamed.Field("z").isNull());
  }
  c_.Execute("DROP TABLE t");
  // With the table gone the known text must fail, not answer from what was kept.
  EXPECT_THROW(c_.OpenRecordset(all), DbError);
}

TEST_P(DbBoth, RowsAffectedCountOnlyChangedRows) {
  Connection c;
  c.Open(text_);
  c.Execute("CREATE TABLE t (k integer PRIMARY KEY, v integer)");
  EXPECT_EQ(c.Execute("INSERT INTO t VALUES (1, 0), (2, 0), (3, 1)"), 3);
  // Rows 1 and 2 have v = 0; row 3 has 1 and is not counted.
  EXPECT_EQ(c.Execute("UPDATE t SET v = 5 WHERE v = 0"), 2);
  EXPECT_EQ(c.Execute("UPDATE t SET v = 5 WHERE k = 99"), 0);
  EXPECT_EQ(c.Execute("CREATE TABLE u (k integer)"), 0);  // not the count of the update before
  // A delete without a condition still reports each row it removed.
  EXPECT_EQ(c.Execute("DELETE FROM t"), 3);
}

// What a failure means to whoever tells the cashier, from each engine's own code: the
// numbers alone say nothing (SQLite's 8202 is a disk error, PostgreSQL's 08006 a lost link).
TEST(ErrorKindOf, EachEnginesCodesSayBusyUnreachableOrRefused) {
  const auto lite = Engine::SQLite, pg = Engine::PostgreSQL;
  // SQLite's extended codes keep the primary one in the low byte: 517 is 5 + 2 * 256, so busy,
  // while 8202 is 10 + 32 * 256, so an I/O error. A PostgreSQL state with letters, such as 57P01,
  // has no number of its own and comes with kErrGeneric, so there the state must decide. Without
  // an engine, the number is one of the layer's own.
  const struct {
    std::optional<Engine> engine;
    long number;
    const char *state;
    ErrorKind kind;
  } cases[] = {
      // SQLite: busy and locked with their extended codes.
      {lite, 5, "5", ErrorKind::Busy},
      {lite, 261, "261", ErrorKind::Busy},  // BUSY_RECOVERY
      {lite, 517, "517", ErrorKind::Busy},  // BUSY_SNAPSHOT
      {lite, 773, "773", ErrorKind::Busy},  // BUSY_TIMEOUT
      {lite, 6, "6", ErrorKind::Busy},
      {lite, 262, "262", ErrorKind::Busy},  // LOCKED_SHAREDCACHE
      // The file's own failures: disk I/O (FSYNC, DATA, CORRUPTFS), full, unopened, damaged.
      {lite, 10, "10", ErrorKind::Refused},
      {lite, 1034, "1034", ErrorKind::Refused},
      {lite, 8202, "8202", ErrorKind::Refused},
      {lite, 8458, "8458", ErrorKind::Refused},
      {lite, 13, "13", ErrorKind::Refused},
      {lite, 14, "14", ErrorKind::Refused},
      {lite, 11, "11", ErrorKind::Refused},
      {lite, 1555, "1555", ErrorKind::Refused},
      {lite, kErrGeneric, "0", ErrorKind::Refused},
      // PostgreSQL: the connection class, the server going down or not up yet.
      {pg, 8006, "08006", ErrorKind::Unreachable},
      {pg, 8001, "08001", ErrorKind::Unreachable},
      {pg, kErrGeneric, "08P01", ErrorKind::Unreachable},
      {pg, kErrGeneric, "57P01", ErrorKind::Unreachable},
      {pg, kErrGeneric, "57P03", ErrorKind::Unreachable},
      // Conflicts with other sessions, and the statement limit.
      {pg, 40001, "40001", ErrorKind::Busy},
      {pg, kErrGeneric, "40P01", ErrorKind::Busy},
      {pg, kErrGeneric, "55P03", ErrorKind::Busy},
      {pg, 57014, "57014", ErrorKind::Busy},
      {pg, 23505, "23505", ErrorKind::Refused},
      {pg, 53100, "53100", ErrorKind::Refused},  // disk full
      {pg, kErrGeneric, "", ErrorKind::Refused},
      // The layer's own numbers.
      {std::nullopt, kErrNoAnswer, "", ErrorKind::Unreachable},
      {std::nullopt, kErrNotOpen, "", ErrorKind::Unreachable},
      {std::nullopt, kErrGeneric, "", ErrorKind::Refused},
      {std::nullopt, kErrTransactionAborted, "", ErrorKind::Refused},
  };
  for (const auto &c : cases) {
    // An error without an engine shows as -1 in the trace.
    SCOPED_TRACE(testing::Message() << (c.engine ? int(*c.engine) : -1) << " " << c.number << " "
                                    << c.state);
    EXPECT_EQ(KindOfError(c.engine, c.number, c.state), c.kind);
    // The same case once more through a DbError, whose Kind must agree with the free function. The
    // layer's own errors use the constructor without engine and state.
    const DbError e = c.engine ? DbError(*c.engine, c.number, "x", c.state) : DbError(c.number, "x");
    EXPECT_EQ(e.Kind(), c.kind);
  }
}

namespace {

// Another program's session on the test's database, holding it (SQLite) or the table
// (PostgreSQL) for writing until it goes.
class OtherWriter {
 public:
  // Checks use EXPECT because the fatal ASSERT macros return from the function, which a
  // constructor does not allow.
  OtherWriter(const QString &text, bool pg, const char *table) {
    if (pg) {
      pg_ = orvtest::PgSessionOf(text);
      EXPECT_EQ(PQstatus(pg_), CONNECTION_OK) << PQerrorMessage(pg_);
      // PostgreSQL accepts LOCK TABLE only inside a transaction and holds the lock until that
      // ends, hence the BEGIN that is never committed.
      for (const QByteArray &sql :
           {QByteArray("BEGIN"), "LOCK TABLE " + QByteArray(table) + " IN ACCESS EXCLUSIVE MODE"})
        PQclear(PQexec(pg_, sql.constData()));
    } else {
      EXPECT_EQ(sqlite3_open(QFile::encodeName(ParseConnectionText(text).database).constData(), &lite_), SQLITE_OK);
      // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and
      // hold nothing yet.
      EXPECT_EQ(sqlite3_exec(lite_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
  }
  // Closing the session ends its open transaction and so frees the lock. Only the pointer of the
  // engine in use is set.
  ~OtherWriter() {
    if (pg_) PQfinish(pg_);
    if (lite_) sqlite3_close(lite_);
  }

 private:
  PGconn *pg_ = nullptr;
  sqlite3 *lite_ = nullptr;
};

// Work that raises no error fails the test here. The Refused returned after that only satisfies
// the signature, so a caller expecting Refused does not pass by accident. Exceptions other than
// DbError go through.
ErrorKind KindOfFailure(const std::function<void()> &work) {
  try {
    work();
  } catch (const DbError &e) {
    return e.Kind();
  }
  ADD_FAILURE() << "no error";
  return ErrorKind::Refused;
}

}  // namespace

// The engines' errors as they come: a lock held elsewhere is busy (and so is the
// transaction PostgreSQL aborts for it), a duplicate key refused, a session the server
// ended out of reach.
TEST_P(DbBoth, ALockElsewhereIsBusyARefusalRefusedAndALostServerUnreachable) {
  Connection c;
  c.Open(text_);
  c.Execute("CREATE TABLE t (k integer PRIMARY KEY)");
  // A short wait of 200 ms, so that each blocked statement gives up soon instead of holding up the
  // test.
  c.Execute(Pg() ? "SET lock_timeout = 200" : "PRAGMA busy_timeout = 200");
  {
    // The block sets how long the lock lasts: the other session goes at its end, and the inserts
    // after it must get through.
    OtherWriter other(text_, Pg(), "t");
    EXPECT_EQ(KindOfFailure([&] { c.Execute("INSERT INTO t VALUES (1)"); }), ErrorKind::Busy);
    if (!Pg()) {
      // SQLite takes the write lock at the begin.
      EXPECT_EQ(KindOfFailure([&] { c.BeginTrans(); }), ErrorKind::Busy);
      // A begin that failed must not count as an open transaction.
      EXPECT_EQ(c.TransLevel(), 0);
    } else {
      // PostgreSQL's begin takes no lock on the table, so it succeeds and the insert is the first
      // to be blocked.
      c.BeginTrans();
      EXPECT_EQ(KindOfFailure([&] { c.Execute("INSERT INTO t VALUES (1)"); }), ErrorKind::Busy);
      // The server gave the transaction up: its commit fails, and says why in kind.
      try {
        c.CommitTrans();
        ADD_FAILURE() << "an aborted transaction committed";
      } catch (const DbError &e) {
        EXPECT_EQ(e.Number, kErrTransactionAborted);
        // By itself kErrTransactionAborted counts as Refused (see the table of cases above). Here
        // the kind has to come from the lock failure that aborted the transaction.
        EXPECT_EQ(e.Kind(), ErrorKind::Busy);
      }
    }
  }
  // Key 1 goes in without a duplicate error, which shows that the blocked attempts left no row.
  // The next line repeats it for a real refusal.
  c.Execute("INSERT INTO t VALUES (1)");
  EXPECT_EQ(KindOfFailure([&] { c.Execute("INSERT INTO t VALUES (1)"); }), ErrorKind::Refused);
  if (!Pg()) return;
  Connection admin;
  admin.Open(orvtest::PgServerText());
  // Ends the sessions on the test's database from the server's side, so the connection under test
  // learns of it only at its next statement.
  admin.OpenRecordset("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = " +
                      SqlText(ParseConnectionText(text_).database));
  EXPECT_EQ(KindOfFailure([&] { c.OpenRecordset("SELECT k FROM t"); }), ErrorKind::Unreachable);
  // Asked twice, because the first failure finds the link lost while the second starts from a link
  // known to be dead. Both must say Unreachable.
  EXPECT_EQ(KindOfFailure([&] { c.OpenRecordset("SELECT k FROM t"); }), ErrorKind::Unreachable);
}

INSTANTIATE_TEST_SUITE_P(Engines, DbBoth, ORV_BOTH_ENGINES);
