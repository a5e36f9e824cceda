// The card log and the barcode record on both engines.
#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "chit/records.h"
#include "core/globals.h"
#include "core/pos_settings.h"
#include "core/state.h"
#include "platform/datafolder.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "schema/tables.h"
#include "test_support.h"
#include "van/card_log.h"

namespace {

class CardLogDb : public orvtest::EngineTest {
 protected:
  void SetUp() override {
    orv::state::ResetProgramState();
    EngineTest::SetUp();
    if (IsSkipped()) return;
    goDbPos.Open(NewDatabase());
    for (const char *t : {"CardLog", "KzbCard"}) orv::schema::CreateTable(goDbPos, t);
  }
  void TearDown() override {
    orv::clock::Reset();
    orv::state::ResetProgramState();
  }
  QString Data(int no) {
    auto rs = goDbPos.OpenRecordset("Select ClgData From CardLog Where ClgChtNo = " + QString::number(no));
    return rs.Eof() ? QString("<none>") : rs.Field("ClgData").toString().trimmed();
  }
};

TEST_P(CardLogDb, RowsNumberWithinTheirDayAndKeepTheTextTrimmed) {
  giSetPosNo = 3;
  giSetVan = 4;
  gsSetDanId = "DAN1";
  orv::clock::SetFixed(QDateTime(QDate(2024, 1, 4), QTime(23, 59, 59)));
  CardLogRow("yesterday", 0);
  CardLogRow("yesterday 2", 0);
  orv::clock::SetFixed(QDateTime(QDate(2024, 1, 5), QTime(9, 0, 0)));
  CardLogRow(QString(" KIS_Approval_OutRet ") + QChar(0), 1);
  EXPECT_EQ(gtCardLog.ClgChtNo, 1);  // a new day starts at 1
  CardLogRow(QString("it's") + QChar(0) + "quoted", 2);
  EXPECT_EQ(gtCardLog.ClgChtNo, 2);
  auto rs = goDbPos.OpenRecordset(
      "Select ClgData, ClgGbn, ClgPosNo, ClgDanID, ClgVanGbn, ClgTime From CardLog "
      "Where ClgDate = '20240105' Order By ClgChtNo");
  ASSERT_EQ(rs.RecordCount(), 2);
  EXPECT_EQ(rs.Field("ClgData").toString().trimmed(), "KIS_Approval_OutRet");
  EXPECT_EQ(rs.Field("ClgDanID").toString().trimmed(), "DAN1");
  EXPECT_EQ(rs.Field("ClgPosNo").toInt(), 3);
  EXPECT_EQ(rs.Field("ClgVanGbn").toInt(), 4);
  rs.MoveNext();
  EXPECT_EQ(rs.Field("ClgData").toString().trimmed(), "it'squoted");
  EXPECT_EQ(rs.Field("ClgGbn").toInt(), 2);
}

TEST_P(CardLogDb, ALongTextIsCutAtAWholeCharacter) {
  CardLogRow("a" + QString(600, QChar(0xAC00)), 0);  // 1 + 1200 bytes
  const QString kept = Data(1);
  EXPECT_EQ(kept.size(), 1 + 511);
}

TEST_P(CardLogDb, BarcodeRecordTrimsKeepsApostrophesAndRefusesASecondRow) {
  QString barcode = "  8000123456789012345  ";
  WriteKzbBars(2, " 20240105", "12345678 ", barcode);
  EXPECT_EQ(barcode, "8000123456789012345");
  EXPECT_EQ(ReadKzbBars(2, "20240105", "12345678"), "8000123456789012345");
  EXPECT_EQ(ReadKzbBars(1, "20240105", "12345678"), "?");
  QString odd = "AB'CD";
  WriteKzbBars(1, "20240105", "1", odd);
  EXPECT_EQ(ReadKzbBars(1, "20240105", "1"), "AB'CD");
  QString again = "X";
  EXPECT_THROW(WriteKzbBars(2, "20240105", "12345678", again), orv::db::DbError);
}

// A reply's rows the database does not take wait in the data folder, in order, and go in
// with the next request's row once it answers; a request's row is never kept: nothing may go
// out unrecorded. A kept row the card log holds already is not written twice.
TEST_P(CardLogDb, RowsTheDatabaseDoesNotTakeWaitAndGoInOnceItAnswers) {
  orv::clock::SetFixed(QDateTime(QDate(2024, 1, 5), QTime(9, 0, 0)));
  EXPECT_EQ(CardLogRow("request", 0), CardLogWrite::Written);
  const QString text = goDbPos.Text();
  goDbPos.Close();
  QString why;
  EXPECT_EQ(CardLogRow("reply", 1, &why), CardLogWrite::Kept);
  EXPECT_FALSE(why.isEmpty());
  EXPECT_THROW(CardLogRow("refused request", 0), orv::db::DbError);
  goDbPos.Open(text);
  // A reply's row waits behind it without trying the database.
  EXPECT_EQ(CardLogRow("reply 2", 2), CardLogWrite::Kept);
  std::vector<CardLogRec> kept = KeptCardLogRows();
  ASSERT_EQ(kept.size(), 2u);
  EXPECT_EQ(kept[1].ClgData, "reply 2");
  EXPECT_EQ(kept[1].ClgGbn, 2);

  // The run before ended between the commit of the first kept row, under the number the
  // keep noted, and the forget.
  gtCardLog = kept[0];
  WriteCardLog();
  QFile keep(orv::datafolder::Path(kCardLogKeptFile));
  ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
  QJsonArray rows = QJsonDocument::fromJson(keep.readAll()).array();
  keep.close();
  QJsonObject first = rows[0].toObject();
  first["ClgChtNo"] = gtCardLog.ClgChtNo;
  rows[0] = first;
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.write(QJsonDocument(rows).toJson());
  keep.close();

  EXPECT_EQ(CardLogRow("next request", 0), CardLogWrite::Written);
  EXPECT_EQ(gtCardLog.ClgChtNo, 4);
  EXPECT_EQ(Data(1), "request");
  EXPECT_EQ(Data(2), "reply");
  EXPECT_EQ(Data(3), "reply 2");
  EXPECT_EQ(Data(4), "next request");
  EXPECT_EQ(Data(5), "<none>");
  EXPECT_TRUE(KeptCardLogRows().empty());
  EXPECT_TRUE(WriteKeptCardLogs());
}

// A kept file that is not a list of whole rows is set aside under a name of its own, as it
// was, and named; the row kept next starts a new file instead of overwriting it, and no
// element that is no row goes into the card log, blank or half read.
TEST_P(CardLogDb, ADamagedKeepIsSetAsideAndNoMalformedRowGoesIn) {
  orv::clock::SetFixed(QDateTime(QDate(2024, 1, 5), QTime(9, 0, 0)));
  const QString path = orv::datafolder::Path(kCardLogKeptFile);
  const QString text = goDbPos.Text();
  goDbPos.Close();
  ASSERT_EQ(CardLogRow("a row as written", 1), CardLogWrite::Kept);
  QFile keep(path);
  ASSERT_TRUE(keep.open(QIODevice::ReadOnly));
  const QJsonObject good = QJsonDocument::fromJson(keep.readAll()).array()[0].toObject();
  keep.close();
  auto without = [&](const char *key) {
    QJsonObject o = good;
    o.remove(key);
    return o;
  };
  auto with = [&](const char *key, const QJsonValue &v) {
    QJsonObject o = good;
    o[key] = v;
    return o;
  };
  auto list = [&](const QJsonValue &bad) {
    return QJsonDocument(QJsonArray{good, bad}).toJson(QJsonDocument::Compact);
  };
  const struct {
    const char *name;
    QByteArray bytes;
  } cases[] = {
      {"cut short", QJsonDocument(QJsonArray{good}).toJson().chopped(9)},
      {"garbage", "\x01\x02 not json"},
      {"an object, no list", QJsonDocument(good).toJson()},
      {"a number for a row", list(5)},
      {"an empty object", list(QJsonObject{})},
      {"no date", list(without("ClgDate"))},
      {"a date of letters", list(with("ClgDate", "2024O105"))},
      {"no text", list(without("ClgData"))},
      {"a kind as text", list(with("ClgGbn", "1"))},
      {"a kind with a fraction", list(with("ClgGbn", 1.5))},
      {"a cashier key of letters", list(with("ClgPsnKey", "9x0"))},
      // Weighed before it is converted: no number out of its range becomes another one.
      {"a cashier key past the money range", list(with("ClgPsnKey", "1234567890123456"))},
      {"a cashier key with an exponent", list(with("ClgPsnKey", "1e3"))},
      {"a chit number past an int", list(with("ClgChtNo", 4294967297.0))},
      {"a chit number past every int", list(with("ClgChtNo", 1e300))},
      {"a till past a short", list(with("ClgPosNo", 65539))},
  };
  auto damaged = [] {
    QStringList names;
    for (const QString &f : DamagedCardLogFiles()) names << f;
    return names;
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    for (const QString &f : damaged()) QFile::remove(f);
    QFile::remove(path);
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.write(c.bytes);
    keep.close();
    // The database away: the reply's row is kept, in a file of its own.
    EXPECT_EQ(CardLogRow("next reply", 1), CardLogWrite::Kept);
    const QStringList aside = damaged();
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(aside[0].startsWith(path + ".damaged-20240105090000")) << aside[0].toStdString();
    QFile was(aside[0]);
    ASSERT_TRUE(was.open(QIODevice::ReadOnly));
    EXPECT_EQ(was.readAll(), c.bytes) << "set aside as it was";
    const std::vector<CardLogRec> kept = KeptCardLogRows();
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].ClgData, "next reply");
  }
  // With the database there: the damaged keep goes aside, and nothing of it goes in.
  goDbPos.Open(text);
  for (const QString &f : damaged()) QFile::remove(f);
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.write(QJsonDocument(QJsonArray{good, QJsonObject{}}).toJson());
  keep.close();
  EXPECT_TRUE(WriteKeptCardLogs());
  EXPECT_EQ(goDbPos.OpenRecordset("Select Count(*) From CardLog").Field(0).toInt(), 0);
  ASSERT_EQ(damaged().size(), 1);
  // A later damage of the same second keeps the first one's file.
  ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
  keep.write("[");
  keep.close();
  EXPECT_EQ(CardLogRow("a request", 0), CardLogWrite::Written);
  EXPECT_EQ(damaged().size(), 2);
  EXPECT_EQ(Data(1), "a request");
  for (const QString &f : damaged()) QFile::remove(f);
}

INSTANTIATE_TEST_SUITE_P(Engines, CardLogDb, ORV_BOTH_ENGINES);

}  // namespace
