/*
 * Checks the card company lists kept for each network and the rebuild of the ExtCode rows of kind
 * 401 from them. The list and key tests need no database, while the CardComTable tests run their
 * SQL through the fixture's db_ for the engines in ORV_BOTH_ENGINES. A rebuild takes a network and
 * a first key, deletes the old 401 rows and inserts one row per company under consecutive keys.
 * FreeCardComKey supplies a first key that collides with no row already there.
 */
#include <gtest/gtest.h>

#include <set>

#include "core/values.h"
#include "settings/card_com_table.h"
#include "settings_fixture.h"

using namespace orv;
using orvtest::SettingsDbTest;

namespace {

TEST(CardComList, SixListsOf172RowsWithAscendingUniqueCodes) {
  const struct {
    int16_t van;
    size_t rows;
  } lists[] = {{1, 14}, {2, 50}, {4, 24}, {5, 41}, {9, 23}, {10, 20}};
  size_t total = 0;
  for (const auto &l : lists) {
    const auto list = settings::CardComList(l.van);
    EXPECT_EQ(list.size(), l.rows) << "network " << l.van;
    // Strictly less, so a repeated code fails here just as a wrong order does.
    for (size_t i = 1; i < list.size(); ++i)
      EXPECT_LT(list[i - 1].code, list[i].code) << "network " << l.van << " row " << i;
    total += list.size();
  }
  EXPECT_EQ(total, 172u);
  // Covers the gaps between the networks as well as both ends, -1 and 11; an unknown network gives
  // an empty list, not an error.
  for (int16_t none : {0, 3, 6, 7, 8, 11, -1}) EXPECT_TRUE(settings::CardComList(none).empty());
  // The same code names other companies on other networks.
  EXPECT_STREQ(settings::CardComList(4)[0].name, "비씨");
  EXPECT_STREQ(settings::CardComList(2)[2].name, "국민은행");
}

TEST(CardComList, FirstKeyIsYymmddhhnn) {
  // The digits are 24 01 30 15 30, and the 59 seconds are dropped without rounding. The result is
  // above 2147483647, so a key does not fit a signed 32-bit integer.
  EXPECT_EQ(settings::FirstCardComKey(QDateTime(QDate(2024, 1, 30), QTime(15, 30, 59))),
            2401301530);
  // The year 09 loses its leading zero because the key is a number, which leaves nine digits.
  EXPECT_EQ(settings::FirstCardComKey(QDateTime(QDate(2009, 3, 4), QTime(5, 6))), 903040506);
}

using CardComTable = SettingsDbTest;

TEST_P(CardComTable, RebuildReplacesKind401AndLeavesOtherKinds) {
  db_.Execute("Insert Into ExtCode(EcdIO, EcdKey, EcdNo, EcdName) Values(401, 1, 77, 'old')");
  db_.Execute("Insert Into ExtCode(EcdIO, EcdKey, EcdNo, EcdName) Values(402, 1, 77, 'other')");
  // The set clock runs on from 15:30:05 while the database is made: a loaded machine may
  // take seconds; the row carries the time of its insert.
  const QString before = clock::Now().toString(QStringLiteral("HHmmss"));
  // Network 10 has 20 companies, so the keys run from 2401301530 to 2401301549, the last one
  // checked below.
  EXPECT_EQ(settings::MakeCardComTable(db_, 10, 2401301530), 20);
  const QString after = clock::Now().toString(QStringLiteral("HHmmss"));
  auto rs = db_.OpenRecordset(
      "Select EcdKey, EcdNo, EcdName, EcdJata, EcdWrtdate, EcdWrtTime From ExtCode"
      " Where EcdIO=401 Order By EcdKey");
  ASSERT_EQ(rs.RecordCount(), 20);
  rs.MoveFirst();
  EXPECT_EQ(NzCur(rs.Field("EcdKey")).RoundToInt(), 2401301530);
  EXPECT_EQ(NzCur(rs.Field("EcdNo")).RoundToInt(), 1);
  EXPECT_EQ(NzStr(rs.Field("EcdName")), "비씨카드");
  EXPECT_EQ(NzCur(rs.Field("EcdJata")).RoundToInt(), 0);
  EXPECT_EQ(NzStr(rs.Field("EcdWrtdate")), "20240130");
  const QString time = NzStr(rs.Field("EcdWrtTime"));
  // HHmmss has a fixed width, so comparing the strings compares the times.
  EXPECT_TRUE(time >= before && time <= after) << time.toStdString();
  rs.Move(5);
  EXPECT_EQ(NzStr(rs.Field("EcdName")), "해외카드(비자,마스터)");
  rs.MoveLast();
  EXPECT_EQ(NzCur(rs.Field("EcdKey")).RoundToInt(), 2401301549);
  EXPECT_EQ(Count("Select * From ExtCode Where EcdIO=402"), 1);
  // Within the same minute the same keys again: the delete goes first.
  EXPECT_EQ(settings::MakeCardComTable(db_, 2, 2401301530), 50);
  EXPECT_EQ(Count("Select * From ExtCode Where EcdIO=401"), 50);
}

TEST_P(CardComTable, NetworkWithoutListExecutesNothing) {
  db_.Execute("Insert Into ExtCode(EcdIO, EcdKey, EcdNo, EcdName) Values(401, 1, 77, 'old')");
  // A return of 0 alone would not show that the delete was skipped; the surviving row 77 does.
  for (int16_t van : {0, 3, 6, 7, 8}) EXPECT_EQ(settings::MakeCardComTable(db_, van, 1), 0);
  EXPECT_EQ(Count("Select * From ExtCode Where EcdIO=401"), 1);
}

TEST_P(CardComTable, FailingFifthInsertLeavesTheOldRows) {
  db_.Execute("Drop Table ExtCode");
  // KICC's fifth company is code 18.
  db_.Execute(
      "Create Table ExtCode(EcdIO integer not null, EcdKey decimal(10,0) not null,"
      " EcdNo decimal(10,0) check (EcdNo <> 18), EcdName text, EcdJata integer,"
      " EcdWrtdate text, EcdWrtTime text, primary key (EcdIO, EcdKey))");
  db_.Execute("Insert Into ExtCode(EcdIO, EcdKey, EcdNo, EcdName) Values(401, 1, 77, 'old')");
  // By the fifth insert the old row is already deleted and four new ones are written. All of it
  // must be rolled back, and the transaction closed, before the error reaches the caller.
  EXPECT_THROW(settings::MakeCardComTable(db_, 1, 2401301530), db::DbError);
  EXPECT_EQ(db_.TransLevel(), 0);
  auto rs = db_.OpenRecordset("Select EcdName From ExtCode Where EcdIO=401");
  ASSERT_EQ(rs.RecordCount(), 1);
  rs.MoveFirst();
  EXPECT_EQ(NzStr(rs.Field("EcdName")), "old");
}

TEST_P(CardComTable, FreeKeyStartsAboveRowsOfAnyKind) {
  const QDateTime now(QDate(2024, 1, 30), QTime(15, 30));
  EXPECT_EQ(settings::FreeCardComKey(db_, now), 2401301530);
  // Network 1 writes 14 rows, 2401301530 to 2401301543, so the next free key ends in 44.
  settings::MakeCardComTable(db_, 1, settings::FreeCardComKey(db_, now));
  // The first rebuild's 14 rows are still there when the second one probes.
  EXPECT_EQ(settings::FreeCardComKey(db_, now), 2401301544);
  // Kind 9 is not touched by a rebuild, yet its key still pushes the free key up by one.
  db_.Execute("Insert Into ExtCode(EcdIO, EcdKey, EcdNo, EcdName) Values(9, 2401301544, 1, 'x')");
  EXPECT_EQ(settings::FreeCardComKey(db_, now), 2401301545);
}

INSTANTIATE_TEST_SUITE_P(Engines, CardComTable, ORV_BOTH_ENGINES);

}  // namespace
