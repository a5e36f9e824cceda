/*
 * Copies one table, row by row as text, from the engine under test into an SQLite file and
 * compares both ends. The fixture opens a source and a destination holding the same empty table; a
 * test fills the source, then calls Copy, which feeds each streamed row to a prepared insert. One
 * test checks that values and nulls survive the trip, the other that an exception thrown from the
 * row callback ends the read while the source's open transaction can still go on and commit.
 */
#include <gtest/gtest.h>

#include "platform/db.h"
#include "test_support.h"

using namespace orv::db;

namespace {

// Rows streamed out of the test's engine into an SQLite file through BindText.
class StreamRowsBoth : public orvtest::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // A skip in the base SetUp returns only from the base, so this one has to stop by itself
    // before it opens anything.
    if (IsSkipped()) return;
    src_.Open(NewDatabase("src.db"));
    tmp_ = orvtest::MakeTempDir();
    dst_.Open(orvtest::NewSqliteDatabase(tmp_->path(), "dst.db"));
    for (Connection *c : {&src_, &dst_}) {
      const Dialect d = c->dialect();
      c->Execute("CREATE TABLE GdsCode (GcdKey " + d.ColumnType("decimal(10,0)") +
                 " NOT NULL PRIMARY KEY, GcdName " + d.ColumnType("char(50)") + " NULL, GcdMech " +
                 d.ColumnType("money") + " NULL, GcdCnt " + d.ColumnType("int") + " NULL)");
    }
  }

  // Returns the row count StreamRows reports. The order by key fixes which row arrives when, and
  // each runs after the row's insert, so a throw from it comes once that row is written.
  long long Copy(const std::function<void(int key)> &each = {}) {
    Statement ins = dst_.Prepare("INSERT INTO GdsCode VALUES (?, ?, ?, ?)");
    return src_.StreamRows("SELECT GcdKey, GcdName, GcdMech, GcdCnt FROM GdsCode ORDER BY GcdKey",
                           [&](const TextRow &row) {
                             EXPECT_EQ(row.Size(), 4);
                             for (int c = 0; c < row.Size(); ++c) ins.BindText(c, row.Text(c));
                             ins.Execute();
                             if (each) each(row.Text(0).toInt());
                           });
  }

  // Declared before the connections so that it is destroyed after them: the SQLite file is closed
  // before its folder is removed.
  std::unique_ptr<QTemporaryDir> tmp_;
  Connection src_, dst_;
};

// PostgreSQL writes money with its four places, SQLite keeps the number: "100.0000" = "100".
QString PlainNumber(QString v) {
  // Without a point the zeros count, so "100" stays as it is; "1234.5000" becomes "1234.5".
  if (!v.contains('.') || v.contains('\n')) return v;
  while (v.endsWith('0')) v.chop(1);
  if (v.endsWith('.')) v.chop(1);
  return v;
}

}  // namespace

TEST_P(StreamRowsBoth, EveryValueArrivesAsItWasStored) {
  const QVariant null;
  const struct {
    int key;
    QVariant name, money, count;
  } rows[] = {
      {1, QStringLiteral("라면\t탭\n줄\\역슬래시\r"), QStringLiteral("1234.5678"), 7},
      {2, null, null, null},
      {3, QStringLiteral(""), QStringLiteral("-0.0001"), 0},
      {4, QStringLiteral("\\N"), QStringLiteral("100"), -5},  // the text, not a NULL
      {5, QStringLiteral("  blanks  "), QStringLiteral("99999999999.9999"), 2147483647},
  };
  Statement ins = src_.Prepare("INSERT INTO GdsCode VALUES (?, ?, ?, ?)");
  // One prepared statement serves all rows, so all four parameters are bound anew each time, nulls
  // included.
  for (const auto &r : rows) {
    ins.Bind(0, r.key);
    ins.Bind(1, r.name);
    ins.Bind(2, r.money);
    ins.Bind(3, r.count);
    ins.Execute();
  }
  EXPECT_EQ(Copy(), 5);

  const Recordset want = src_.OpenRecordset("SELECT * FROM GdsCode ORDER BY GcdKey");
  const Recordset got = dst_.OpenRecordset("SELECT * FROM GdsCode ORDER BY GcdKey");
  ASSERT_EQ(got.RecordCount(), want.RecordCount());
  for (int r = 0; r < want.RecordCount(); ++r)
    for (int c = 0; c < 4; ++c) {
      SCOPED_TRACE(testing::Message() << "row " << r + 1 << " column " << c);
      // Checked apart from the text, because a null and an empty string both turn into an empty
      // QString: rows 2 and 3 would look alike in GcdName.
      EXPECT_EQ(got.Value(r, c).isNull(), want.Value(r, c).isNull());
      EXPECT_EQ(PlainNumber(got.Value(r, c).toString()), PlainNumber(want.Value(r, c).toString()));
    }
  // Numbers went in as numbers, not as their text.
  EXPECT_EQ(dst_.OpenRecordset("SELECT Sum(GcdCnt) FROM GdsCode").Field(0).toLongLong(),
            2147483647LL + 7 - 5);
}

TEST_P(StreamRowsBoth, AFailureOfTheCallerEndsTheReadAndKeepsTheSessionUsable) {
  for (int k = 1; k <= 300; ++k)
    src_.Execute(QString("INSERT INTO GdsCode (GcdKey, GcdName) VALUES (%1, 'n%1')").arg(k));
  src_.BeginTrans();
  src_.Execute("INSERT INTO GdsCode (GcdKey) VALUES (1000)");
  int seen = 0;
  EXPECT_THROW(Copy([&](int key) {
                 ++seen;
                 if (key == 10) throw DbError(kErrGeneric, "target full");
               }),
               DbError);
  // Keys start at 1 and arrive in order, so key 10 is the tenth row and none follows the throw.
  EXPECT_EQ(seen, 10);
  // The source's transaction goes on and commits.
  src_.Execute("INSERT INTO GdsCode (GcdKey) VALUES (1001)");
  src_.CommitTrans();
  // 300 rows from the loop plus keys 1000 and 1001, written before and after the broken read.
  EXPECT_EQ(src_.OpenRecordset("SELECT Count(*) FROM GdsCode").Field(0).toInt(), 302);

  // A statement the engine refuses is an error of the read.
  EXPECT_THROW(src_.StreamRows("SELECT NoSuchColumn FROM GdsCode", [](const TextRow &) {}),
               DbError);
  EXPECT_EQ(src_.OpenRecordset("SELECT Count(*) FROM GdsCode").Field(0).toInt(), 302);
}

INSTANTIATE_TEST_SUITE_P(Engines, StreamRowsBoth, ORV_BOTH_ENGINES);
