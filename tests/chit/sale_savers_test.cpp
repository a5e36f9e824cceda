/*
 * Saves sales with gsPanChitInsert into the main database and with gsPanChitTInsert into the POS
 * database, then compares tables and global records with what was entered. A test fills the
 * records with FillSale, adjusts them, and settles how the number is chosen, by the PosChitNoSeq
 * option, a picked number or the clock. A saver returns empty text on success and leaves the
 * number in glSaveChtNo; on failure the text begins with the label of the failed step and
 * glSaveChtNo is 0. The copy is saved after the sale, because it starts from the number in
 * gtPanChit.
 */
#include <gtest/gtest.h>

#include "chit/etc_chits.h"
#include "chit/pan_money.h"
#include "chit/records.h"
#include "chit/sale_savers.h"
#include "chit/saver_state.h"
#include "chit/ts_records.h"
#include "chit_fixture.h"
#include "platform/dialogs.h"
#include "sale_fill.h"

using chittest::ChitFixture;
using chittest::FillSale;
using orv::Currency;

class SaleSavers : public ChitFixture {};

TEST_P(SaleSavers, SaleChitAndItsCopyWriteEveryRowUnderTheirNumbers) {
  chittest::SetOption("PosChitNoSeq", 1);
  FillSale(0);
  FillSale(5);
  // A line without a goods key is not written, and the others keep their own numbers: five lines
  // give three rows, the last with sequence 5.
  for (int i : {3, 4}) gtPanGods[i].PcgGdsKey = {};  // lines 1, 2 and 5
  gtPanGods[5].PcgMoneyGum = Currency::Won(700);
  gtPanGods[5].PcgCardGum = Currency::Won(300);
  gtPanChit.PctMoney = Currency::Won(100);
  gtPanList.PclJaSangPum = Currency::Won(50);
  gtPanList.PclTaSangPum = Currency::Won(20);
  // One amount is enough for slot 2 to be written; the empty slots give no row.
  gtPanCard[2].PcdMoney = Currency::Won(300);
  gtPanChit.PctCDComName = "O'Card";
  // Chit 1 is taken, so with PosChitNoSeq set the sale has to become chit 2.
  PlantChit(goDbMain, "PanChit2403", 1);
  orv::dialogs::Script script;
  EXPECT_EQ(gsPanChitInsert(0, 0), "");
  EXPECT_EQ(glSaveChtNo, 2);
  EXPECT_EQ(gtPanChit.PctChtNo, 2);
  // The saver adds two amounts of the list record to the cash: 100 + 50 + 20 = 170. The stored row
  // read back below holds the same sum.
  EXPECT_EQ(gtPanChit.PctMoney, Currency::Won(170));
  EXPECT_EQ(Count(goDbMain, "PanGods2403", "PcgChtNo=2"), 3);
  EXPECT_EQ(Count(goDbMain, "PanCard2403", "PcdChtNo=2"), 1);
  EXPECT_EQ(Count(goDbMain, "PanList2403", "PclChtNo=2"), 1);
  auto rs = goDbMain.OpenRecordset("Select * From PanGods2403 Where PcgChtNo=2 Order By PcgSeqNo");
  rs.MoveLast();
  ClearPanGodsRecords();
  ReadPanGodsRecord(rs, 1);
  EXPECT_EQ(gtPanGods[1].PcgSeqNo, 5);
  EXPECT_EQ(gtPanGods[1].PcgMoneyGum, Currency::Won(700));
  EXPECT_EQ(gtPanGods[1].PcgCardGum, Currency::Won(300));
  auto head = goDbMain.OpenRecordset("Select * From PanChit2403 Where PctChtNo=2");
  ReadPanChitTRecord(head);
  EXPECT_EQ(gtPanChitT.PctMoney, Currency::Won(170));
  EXPECT_EQ(gtPanChitT.PctCDComName, "O'Card");

  // The copy counts the POS copies: it is chit 1 there.
  FillSale(3);
  gtPanChit.PctChtNo = 2;
  EXPECT_EQ(gsPanChitTInsert(0), "");
  EXPECT_EQ(glSaveChtNo, 1);
  EXPECT_EQ(Count(goDbPos, "PanChitT2403", "PctChtNo=1"), 1);
  EXPECT_EQ(Count(goDbPos, "PanGodsT2403", "PcgChtNo=1"), 3);
  EXPECT_TRUE(script.Texts().isEmpty());
}

// The cashier's number and name go with the point server's copy; a name that cannot be read
// fails the save under that step, with nothing written.
TEST_P(SaleSavers, TheCopyCarriesTheCashiersNameAndItsFailedReadFailsTheSave) {
  chittest::SetOption("PosChitNoSeq", 1);
  // FillSale gives the sale PctPsnKey 5, so this is the row the save looks up.
  goDbMain.Execute("Insert Into PsnCode(PcdKey, PcdNo, PcdName) Values(5, 105, '김판매')");
  FillSale(2);
  orv::dialogs::Script script;
  ASSERT_EQ(gsPanChitInsert(0, 0), "");
  EXPECT_EQ(gtPanChitTs.PctChtNo, 1);
  EXPECT_EQ(gtPanChitTs.PctPsnNo, Currency::Won(105));
  EXPECT_EQ(gtPanChitTs.PctPsnName, "김판매");

  // Without the table the look-up is an error, not merely a name that is not found.
  goDbMain.Execute("Drop Table PsnCode");
  FillSale(2);
  const QString err = gsPanChitInsert(0, 0);
  EXPECT_TRUE(err.startsWith("[gtMovePanChitTs:")) << err.toStdString();
  // Both numbers are 0 again, so nothing can take the failed sale for a saved one.
  EXPECT_EQ(glSaveChtNo, 0);
  EXPECT_EQ(gtPanChit.PctChtNo, 0);
  // One chit and two lines are the first sale's rows; the second has added none.
  EXPECT_EQ(Count(goDbMain, "PanChit2403"), 1);
  EXPECT_EQ(Count(goDbMain, "PanGods2403"), 2);
  // No transaction may stay open, or the next save would run inside it and depend on its end.
  EXPECT_EQ(goDbMain.TransLevel(), 0);
}

TEST_P(SaleSavers, ClockNumbersAndTheCopyKeepsTheSaleNumberUnlessTaken) {
  FillSale(2);
  // This test does not set PosChitNoSeq, so the number comes from the time and the clock must
  // stand still for it to be known: 14:05 gives the leading 1405.
  orv::clock::SetFixed(QDateTime(QDate(2024, 3, 15), QTime(14, 5, 0)));
  EXPECT_EQ(gsPanChitInsert(0, 1), "");
  EXPECT_EQ(gtPanChit.PctChtNo, 140530);
  // The sale's number is already taken among the copies, so the copy moves on to 140531 while the
  // sale in gtPanChit keeps 140530.
  PlantChit(goDbPos, "PanChitT2403", 140530);
  EXPECT_EQ(gsPanChitTInsert(0), "");
  EXPECT_EQ(gtPanChitT.PctChtNo, 140531);
  EXPECT_EQ(gtPanChit.PctChtNo, 140530);
}

TEST_P(SaleSavers, APickedCreditChitNumberTakenElsewhereIsChosenAgain) {
  if (!online()) GTEST_SKIP() << "offline a picked credit chit does not keep its number";
  chittest::SetOption("PosChitNoSeq", 1);
  PlantChit(goDbMain, "PanChit2403", 20003);
  FillSale(2);
  gtPanChit.PctOisang = Currency::Won(3000);
  // The picked number 20003 already belongs to the planted chit. The saver must go on to 20004 and
  // write the lines under that number too, not add them to the other chit.
  giOisangPick = 1;
  glOisangChtNo = 20003;
  EXPECT_EQ(gsPanChitInsert(0, 0), "");
  EXPECT_EQ(gtPanChit.PctChtNo, 20004);
  EXPECT_EQ(Count(goDbMain, "PanGods2403", "PcgChtNo=20004"), 2);
}

// One way to make a save fail at a chosen step, with the texts that the failure must leave in the
// result and in the log.
struct FailCase {
  const char *name;
  const char *plant;   // statement on goDbMain that makes the step fail
  const char *prefix;  // the error text begins so
  const char *logged;  // the day's log line after the step's name begins so (no box)
  bool listNumbered;   // PclChtNo was written before the failure
};

TEST_P(SaleSavers, EachKindOfStepFailsWithItsLabelLogLineRollbackAndRecordsRestored) {
  const FailCase cases[] = {
      // A table the choice of the number can read but the insert cannot fill.
      {"header",
       "Create Table PanChit2403x(PctYear int, PctMon int, PctDay int, PctDate char(8), "
       "PctChtNo int)",
       "[gsPanChitInsSql:", "Insert into PanChit2403(", false},
      {"list",
       "Insert Into PanList2403(PclYear,PclMon,PclDay,PclDate,PclChtNo,PclPosNo,PclPsnKey,PclSel)"
       " Values(2024,3,15,'20240315',1,3,5,0)",
       "[gsPanListInsSql:", "Insert into PanList2403(", true},
      {"card",
       "Insert Into PanCard2403(PcdYear,PcdMon,PcdDay,PcdDate,PcdChtNo,PcdPosNo,PcdSeqNo)"
       " Values(2024,3,15,'20240315',1,0,2)",
       "[gsPanCardInsSql(2):", "Insert into PanCard2403(", true},
      {"line",
       "Insert Into PanGods2403(PcgYear,PcgMon,PcgDay,PcgDate,PcgChtNo,PcgSeqNo,PcgGdsKey) "
       "Values(2024,3,15,'20240315',1,7,1)",
       "[gsPanGodsInsSql(7):", "Insert into PanGods2403(", true},
      {"deletes", "Drop Table WatGodsSpeed", "[gsWatChitDelSql:", "전표기록시 대기삭제중 오류", true},
  };
  for (const FailCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The framework sets up once per test, not per case, so each case renews the fixture by hand;
    // otherwise the planted rows and dropped tables would reach the next one.
    TearDown();
    SetUp();
    orvtest::TempDayLog log;
    chittest::SetOption("PosChitNoSeq", 1);
    if (QString(c.name) == "header") goDbMain.Execute("Drop Table PanChit2403");
    // Only the header statement contains PanChit2403x, and it takes the real table's name here,
    // after that table was dropped. The other statements pass through unchanged.
    goDbMain.Execute(QString(c.plant).replace("PanChit2403x", "PanChit2403"));
    FillSale(9);
    gtPanCard[2].PcdCardGum = Currency::Won(1000);
    // The sequence number must equal the planted card row's 2 for the card case to collide.
    gtPanCard[2].PcdSeqNo = 2;
    gtPanCard[2].PcdYear = 2024;
    gtPanCard[2].PcdMon = 3;
    gtPanCard[2].PcdDay = 15;
    gtPanCard[2].PcdDate = "20240315";
    // A held chit recalled into the sale makes the save delete it as well, the step that needs the
    // table dropped in the last case.
    gtWatChit.ChtNo = 12;
    gtWatChit.Date = "20240315";
    gtPanList.PclJaSangPum = Currency::Won(50);
    // Copied before the save, which adds the 50 above to PctMoney: 9 lines make 13500, the save
    // works with 13550, and a failure must bring 13500 back.
    const PanChitRec entry = gtPanChit;
    orv::dialogs::Script script;
    const QString err = gsPanChitInsert(0, 0);
    EXPECT_TRUE(err.startsWith(c.prefix)) << err.toStdString();
    EXPECT_TRUE(err.endsWith("]"));
    // No box: the screen that saves says it in words. The day's log names the step and
    // keeps the statement.
    EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join(" | ").toStdString();
    ASSERT_FALSE(log.Lines().isEmpty());
    // The log names the step without the opening bracket of the returned text, so mid(1) drops it.
    EXPECT_TRUE(log.Lines().last().contains(QString::fromUtf8(c.prefix).mid(1) + " " +
                                            QString::fromUtf8(c.logged)))
        << log.Lines().last().toStdString();
    EXPECT_EQ(gsSaveErr, err);
    EXPECT_EQ(glSaveChtNo, 0);
    EXPECT_EQ(gtPanChit.PctChtNo, entry.PctChtNo);
    EXPECT_EQ(gtPanChit.PctMoney, entry.PctMoney);
    EXPECT_EQ(gtPanGods[1].PcgChtNo, 0);
    // PclChtNo is not put back after a failure: it keeps the 1 it was given before the list row
    // was written. Only the header step fails early enough to leave it 0.
    EXPECT_EQ(gtPanList.PclChtNo, c.listNumbered ? 1 : 0);
    EXPECT_EQ(goDbMain.TransLevel(), 0);
    if (QString(c.name) != "header") {
      EXPECT_EQ(Count(goDbMain, "PanChit2403"), 0);
      // The row with sequence 7 is the one the line case planted; it was there before the save and
      // outlives the rollback.
      EXPECT_EQ(Count(goDbMain, "PanGods2403", "PcgSeqNo<>7"), 0);
    }
  }
}

TEST_P(SaleSavers, TheCopyRemovesTheRecalledHeldAndDeliveryChitsAndFailsWhenTheLookUpFails) {
  // A held chit and a delivery chit on the POS database, recalled into the sale.
  auto plantEtc = [&](const QString &table, const QString &p, int no) {
    // The two tables have the same columns under different prefixes: p = Wct gives WctYear and
    // WctHab, p = Bct gives BctYear and BctHab.
    goDbPos.Execute("Insert Into " + table + "(" + p + "Year," + p + "Mon," + p + "Day," + p +
                    "Date," + p + "ChtNo," + p + "PosNo," + p + "PsnKey," + p + "Hab," + p +
                    "WrtDate," + p + "WrtTime," + p + "Commit) Values(2024,3,15,'20240315'," +
                    QString::number(no) + ",3,5,4500,'20240315','101010',0)");
  };
  plantEtc("WatChitT", "Wct", 4);
  plantEtc("BdlChit", "Bct", 6);
  goDbPos.Execute(
      "Insert Into WatGodsT(WcgYear,WcgMon,WcgDay,WcgDate,WcgChtNo,WcgSeqNo,WcgGdsKey,WcgCommit) "
      "Values(2024,3,15,'20240315',4,1,7,0)");
  FillSale(3);
  gtPanChit.PctChtNo = 50;
  gtWatChit = {};
  gtWatChit.ChtNo = 99;  // the number is not compared for a held chit
  // A held chit is found by when it was written and its total, so these three values repeat the
  // planted row's, although the numbers 99 and 4 differ.
  gtWatChit.WrtDate = "20240315";
  gtWatChit.WrtTime = "101010";
  gtWatChit.Hab = Currency::Won(4500);
  gtBdlChit = gtWatChit;
  // The delivery chit, unlike the held one, is given its planted number, 6.
  gtBdlChit.ChtNo = 6;
  EXPECT_EQ(gsPanChitTInsert(0), "");
  EXPECT_EQ(Count(goDbPos, "WatChitT"), 0);
  EXPECT_EQ(Count(goDbPos, "WatGodsT"), 0);
  EXPECT_EQ(Count(goDbPos, "BdlChit"), 0);
  EXPECT_EQ(Count(goDbPos, "PanChitT2403", "PctChtNo=50"), 1);

  // A look-up that fails is a failure, not a chit passed over.
  goDbPos.Execute("Drop Table WatChitT");
  FillSale(3, "T2");
  gtPanChit.PctChtNo = 51;
  orv::dialogs::Script script;
  orvtest::TempDayLog log;
  const QString err = gsPanChitTInsert(0);
  EXPECT_TRUE(err.startsWith("[gsWatChitTDelSql:")) << err.toStdString();
  EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join(" | ").toStdString();
  ASSERT_FALSE(log.Lines().isEmpty());
  EXPECT_TRUE(log.Lines().last().contains("gsWatChitTDelSql: 전표기록시 대기삭제중 오류"))
      << log.Lines().last().toStdString();
  // The copy and the removal stand or fall together: when the look-up fails, chit 51 is not kept
  // either.
  EXPECT_EQ(Count(goDbPos, "PanChitT2403", "PctChtNo=51"), 0);
  EXPECT_EQ(glSaveChtNo, 0);
}

// The rows of a table whose column key is no, in order; on SQLite each value's storage class
// besides (typeof), so that a number stored as text or a text as NULL shows.
QList<QVariantList> RowsOf(orv::db::Connection &c, const QString &table, const QString &key,
                           int no, const QString &order) {
  // Both queries share this condition and order, so row r of the kinds belongs to row r of the
  // values. The order has to be unique within one chit for that to hold.
  const QString where = " From " + table + " Where " + key + "=" + QString::number(no) +
                        " Order By " + order;
  orv::db::Recordset rs = c.OpenRecordset("Select *" + where);
  QStringList kinds;
  // The key column is left out, because the two sets of rows compared differ in it on purpose.
  // Engines other than SQLite are asked only whether the value is NULL.
  for (int i = 0; i < rs.FieldCount(); ++i)
    if (rs.FieldName(i).compare(key, Qt::CaseInsensitive) != 0)
      kinds << (c.engine() == orv::db::Engine::SQLite ? "typeof(" + rs.FieldName(i) + ")"
                                                      : rs.FieldName(i) + " Is Null");
  orv::db::Recordset types = c.OpenRecordset("Select " + kinds.join(",") + where);
  QList<QVariantList> out;
  for (int r = 0; r < rs.RecordCount(); ++r) {
    QVariantList row;
    // NULL is spelled out, so that it differs from empty text: the cell reads "PctCardNo=NULL" in
    // one case and "PctCardNo=" in the other.
    for (int i = 0; i < rs.FieldCount(); ++i)
      if (rs.FieldName(i).compare(key, Qt::CaseInsensitive) != 0)
        row << rs.FieldName(i) + "=" + (rs.Value(r, i).isNull() ? "NULL" : rs.Value(r, i).toString());
    for (int i = 0; i < types.FieldCount(); ++i) row << types.Value(r, i).toString();
    out << row;
  }
  return out;
}

void ExpectRowsAlike(orv::db::Connection &c, const QString &table, const QString &key, int bound,
                     int literal, const QString &order) {
  const QList<QVariantList> a = RowsOf(c, table, key, bound, order);
  const QList<QVariantList> b = RowsOf(c, table, key, literal, order);
  // Two empty sets would be alike too, so finding no rows counts as a failure.
  ASSERT_FALSE(a.isEmpty()) << table.toStdString();
  ASSERT_EQ(a.size(), b.size()) << table.toStdString();
  for (qsizetype r = 0; r < a.size(); ++r)
    for (qsizetype i = 0; i < a[r].size(); ++i)
      EXPECT_EQ(a[r][i].toString().toStdString(), b[r][i].toString().toStdString())
          << table.toStdString() << " row " << r;
}

// The savers bind their values: every stored column is what the statement text of the same
// record stores, texts empty and never NULL, money to its last digit, of the same kind.
TEST_P(SaleSavers, BoundRowsStoreWhatTheirStatementTextStored) {
  FillSale(3);
  PanChitRec &h = gtPanChit;
  h.PctCDComName = "O'Card 카드";
  // An empty text and, below, one that was never set: both have to be stored as empty text, not as
  // NULL.
  h.PctCmitNo = QStringLiteral("");
  h.PctCardNo = QString();  // no text at all
  // Raw amounts count ten-thousandths: this is -1234567.8901, and those below are 0.5, 1.5005,
  // -0.25 and the smallest possible, 0.0001. A value bound as a rounded number would lose its last
  // digits.
  h.PctHab = Currency::FromRaw(-12345678901);
  h.PctDc = Currency::FromRaw(5000);
  h.PctTrsKey = Currency::FromRaw(int64_t(2147483648) * Currency::kScale);  // past int32
  h.PctSss1 = -32768;
  gtPanGods[2].PcgDanga = Currency::FromRaw(15005);
  gtPanGods[2].PcgDc = Currency::FromRaw(-2500);
  gtPanList.PclJaSangPum = Currency::FromRaw(1);
  PanCardSlot &card = gtPanCard[1];
  card.PcdYear = 2024;
  card.PcdMon = 3;
  card.PcdDay = 15;
  card.PcdDate = "20240315";
  card.PcdSeqNo = 1;
  card.PcdCardGum = Currency::Won(1000);
  // Spaces at both ends and a quote, which must be stored the same way whether bound or written
  // into the text.
  card.PcdCmitNo = "  12 '3 ";
  orv::dialogs::Script script;
  ASSERT_EQ(gsPanChitInsert(0, 1).toStdString(), "");
  ASSERT_EQ(gsPanChitTInsert(0).toStdString(), "");
  // The copy has a number of its own, which its save leaves in glSaveChtNo; the sale's stays in
  // gtPanChit. Both are kept here because the lines below overwrite them.
  const int32_t saved = gtPanChit.PctChtNo, copy = glSaveChtNo;

  // The same records through their statement text, under other numbers.
  glSaveChtNo = gtPanChit.PctChtNo = gtPanList.PclChtNo = card.PcdChtNo = saved + 100;
  // The second set goes in under numbers 100 higher, so it cannot collide with the bound rows and
  // can be selected apart from them.
  goDbMain.Execute(gsPanChitInsSql());
  goDbMain.Execute(gsPanListInsSql());
  goDbMain.Execute(gsPanCardInsSql(1));
  // The goods lines are not renumbered one by one; their statement takes the chit number from
  // those set above.
  for (int line = 1; line <= 3; ++line) goDbMain.Execute(gsPanGodsInsSql(line));
  glSaveChtNo = gtPanChitT.PctChtNo = gtPanListT.PclChtNo = gtPanCardT[1].PcdChtNo = copy + 100;
  goDbPos.Execute(gsPanChitTInsSql());
  goDbPos.Execute(gsPanListTInsSql());
  goDbPos.Execute(gsPanCardTInsSql(1));
  for (int line = 1; line <= 3; ++line) goDbPos.Execute(gsPanGodsTInsSql(line));
  for (const char *t : {"PanChit", "PanList", "PanCard", "PanGods"}) {
    const QString p = t == QString("PanChit") ? "Pct"
                      : t == QString("PanList") ? "Pcl"
                      : t == QString("PanCard") ? "Pcd"
                                                : "Pcg";
    // Cards and goods may have several rows per chit and are ordered by sequence number; chit and
    // list have one row each, for which the number will do.
    const QString order = p == "Pcg" || p == "Pcd" ? p + "SeqNo" : p + "ChtNo";
    ExpectRowsAlike(goDbMain, QString(t) + "2403", p + "ChtNo", saved, saved + 100, order);
    ExpectRowsAlike(goDbPos, QString(t) + "T2403", p + "ChtNo", copy, copy + 100, order);
  }

  // A held chit and a cash receipt's money row likewise.
  gtWatChit = {};
  gtWatChit.Year = 2024;
  gtWatChit.Mon = 3;
  gtWatChit.Day = 15;
  gtWatChit.Date = "20240315";
  gtWatChit.PosNo = 3;
  gtWatChit.Hab = Currency::FromRaw(-7);
  gtWatChit.WrtTime = QStringLiteral("");
  // The held chit's lines are one record of arrays, used from element 1, and not an array of
  // records like the sale's goods.
  for (int line = 1; line <= 2; ++line) {
    gtWatGods.Date[line] = "20240315";
    gtWatGods.SeqNo[line] = int16_t(line);
    gtWatGods.GdsKey[line] = Currency::Won(100 + line);
    // Raw 33333 is 3.3333, which needs all four decimals.
    gtWatGods.Danga[line] = Currency::FromRaw(33333);
  }
  gtWatGodsSpeed.Date[1] = "20240315";
  gtWatGodsSpeed.SeqNo[1] = 1;
  gtWatGodsSpeed.Text[1] = "우유 1L 'x'";
  ASSERT_EQ(gsWatChitTInsert(0).toStdString(), "");
  // The save works from gtWatChit and leaves the copy's records filled; the statement texts below
  // are built from those.
  const int32_t held = gtWatChitT.ChtNo;
  gtWatChitT.ChtNo = held + 100;
  goDbPos.Execute(gsWatChitTInsSql());
  for (int line = 1; line <= 2; ++line) {
    // Every held line carries its own chit number, so each has to be changed before its statement
    // is built, unlike the sale's lines above.
    gtWatGodsT.ChtNo[line] = held + 100;
    goDbPos.Execute(gsWatGodsTInsSql(line));
  }
  gtWatGodsTSpeed.ChtNo[1] = held + 100;
  goDbPos.Execute(gsWatGodsTSpeedInsSql(1));
  ExpectRowsAlike(goDbPos, "WatChitT", "WctChtNo", held, held + 100, "WctChtNo");
  ExpectRowsAlike(goDbPos, "WatGodsT", "WcgChtNo", held, held + 100, "WcgSeqNo");
  ExpectRowsAlike(goDbPos, "WatGodsTSpeed", "WcgSChtNo", held, held + 100, "WcgSSeqNo");

  ClearPanMoneyRecord();
  gtPanMoney.PmoYear = 2024;
  gtPanMoney.PmoMon = 3;
  gtPanMoney.PmoDay = 15;
  gtPanMoney.PmoDate = "20240315";
  gtPanMoney.PmoChtNo = saved;
  gtPanMoney.PmoHab = Currency::FromRaw(-15005);
  gtPanMoney.PmoCmitNo = "M'1";
  InsertPanMoneyRow(2403);
  // InsertPanMoneyRow chooses the number. It is kept at once, because building the statement text
  // below puts the next number into the same field.
  const int32_t money = gtPanMoney.PmoNo;
  goDbMain.Execute(gsPanMoneyInsSql(2403));  // numbered past it
  ExpectRowsAlike(goDbMain, "PanMoney2403", "PmoNo", money, gtPanMoney.PmoNo, "PmoNo");
  EXPECT_TRUE(script.Texts().isEmpty()) << script.Texts().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Setups, SaleSavers, ::testing::ValuesIn(chittest::kAllSetups),
                         chittest::SetupName);
