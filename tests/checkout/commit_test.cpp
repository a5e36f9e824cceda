// The sale commit on both engines: online (two databases) and offline (one).
#include <gtest/gtest.h>

#include "../chit/chit_fixture.h"
#include "../chit/sale_fill.h"
#include "checkout/checkout_globals.h"
#include "checkout/sale_commit.h"
#include "chit/pair_commit.h"
#include "chit/pan_money.h"
#include "chit/pos_logs.h"
#include "chit/records.h"
#include "chit/saver_state.h"
#include "core/pos_settings.h"
#include "platform/dialogs.h"
#include "platform/settings_store.h"
#include "test_money.h"

using orv::Currency;
using orv::db::DbError;
using namespace orv::checkout;

namespace {

// Each test here runs once for every setup in chittest::kAllSetups, so its body has to hold online
// and offline alike, or skip itself through online().
class CommitTest : public chittest::ChitFixture {
 protected:
  void SetUp() override {
    ChitFixture::SetUp();
    // A skip or fatal failure in the base SetUp only returns to this point, so without the check
    // the lines below would run on a fixture that is not ready.
    if (IsSkipped() || HasFatalFailure()) return;
    gcLogPsnKey = W(5);
    gsLogID = "kim";
    // The apostrophe is deliberate: the name ends up in SQL text, and the ledger test reads it
    // back whole.
    gsPcdName = "O'Neil";
    orv::settings_store::SetFilePath(dir_ ? dir_->path() + "/pos.ini" : QString());
    // The date falls in March 2024, the month of the 2403 tables that the tests count rows in.
    req.wrkDate = "20240315";
  }
  void TearDown() override {
    // The hook outlives the test object. A test that stops at an ASSERT before clearing its own
    // hook would otherwise make the next test's commit throw.
    orv::chit::SetPairStepHook({});
    orv::settings_store::SetFilePath({});
    ChitFixture::TearDown();
  }
  int Main(const QString &t, const QString &w = {}) { return Count(goDbMain, t, w); }
  int Pos(const QString &t, const QString &w = {}) { return Count(goDbPos, t, w); }

  // A saved credit chit of the work date, number 41, on both sides.
  void PlantCreditChit(bool withPosCopy = true, Currency customer = {}) {
    // Two goods rows under the commit number OLD; the tests tell this chit from the sale that
    // settles it by OLD and NEW.
    chittest::FillSale(2, "OLD");
    gtPanChit.PctCstKey = customer;
    // The whole sum goes to credit and the cash is emptied, so nothing of this chit counts as
    // paid.
    gtPanChit.PctOisang = gtPanChit.PctHab;
    gtPanChit.PctMoney = {};
    orv::dialogs::Script s;
    // The callback returns an error text, and an empty one lets the pair commit go on. The T-table
    // insert therefore runs only when the main insert reported nothing.
    ASSERT_TRUE(orv::chit::PairCommit([] {
                  glOisangChtNo = 0;
                  QString e = gsPanChitInsert(1, 0);
                  return e.isEmpty() ? gsPanChitTInsert(1) : e;
                }).saved());
    // The save gives the number, so it can be read only afterwards. Chit, goods and list rows are
    // tied by it and have to move to 41 together, on both sides.
    const int no = gtPanChit.PctChtNo;
    goDbMain.Execute("Update PanChit2403 Set PctChtNo=41 Where PctChtNo=" + QString::number(no));
    goDbMain.Execute("Update PanGods2403 Set PcgChtNo=41 Where PcgChtNo=" + QString::number(no));
    goDbMain.Execute("Update PanList2403 Set PclChtNo=41 Where PclChtNo=" + QString::number(no));
    // Without the copy the main side keeps chit 41 while the three T tables are emptied, which is
    // the mismatch the missing-copy test needs.
    if (withPosCopy) {
      goDbPos.Execute("Update PanChitT2403 Set PctChtNo=41 Where PctChtNo=" + QString::number(no));
      goDbPos.Execute("Update PanListT2403 Set PclChtNo=41 Where PclChtNo=" + QString::number(no));
      goDbPos.Execute("Update PanGodsT2403 Set PcgChtNo=41 Where PcgChtNo=" + QString::number(no));
    } else {
      goDbPos.Execute("Delete From PanChitT2403");
      goDbPos.Execute("Delete From PanListT2403");
      goDbPos.Execute("Delete From PanGodsT2403");
    }
  }

  // Starts with the work date alone; a test adds the visit or the credit chit it needs before the
  // commit.
  CommitRequest req;
};

TEST_P(CommitTest, SavesTheChitItsCopyAndTheMoneyRow) {
  chittest::FillSale(3);
  // The filled receipt fields are what earns this sale a money row; the second sale below clears
  // them and gets none.
  gtPanMoney.PmoCmitNo = "C123";
  gtPanMoney.PmoCmitDate = "20240315";
  gtPanMoney.PmoCardNo = "01012345678";
  gtPanMoney.PmoDate = "20240315";
  gtPanMoney.PmoYear = 2024;
  gtPanMoney.PmoMon = 3;
  gtPanMoney.PmoDay = 15;
  orv::dialogs::Script s;
  const CommitResult r = CommitSaleChit(req);
  ASSERT_TRUE(r.saved) << r.error.toStdString();
  EXPECT_EQ(Main("PanChit2403"), 1);
  EXPECT_EQ(Main("PanGods2403"), 3);
  EXPECT_EQ(Pos("PanChitT2403"), 1);
  // The commit hands out the chit number, so the row is looked up by what gtPanChit holds
  // afterwards. 4500 is the sum of the three goods rows.
  EXPECT_EQ(Main("PanMoney2403", "PmoChtNo=" + QString::number(gtPanChit.PctChtNo) +
                                     " And PmoHab=4500"),
            1);
  EXPECT_NE(gtPanChit.PctChtNo, 0);
  // Without a cash receipt no money row.
  chittest::FillSale(1, "T2");
  // Drops the first sale's receipt, which would otherwise still be in the global record. The count
  // of 1 below is then the first sale's row alone.
  ClearPanMoneyRecord();
  ASSERT_TRUE(CommitSaleChit(req).saved);
  EXPECT_EQ(Main("PanMoney2403"), 1);
}

TEST_P(CommitTest, AFailureBeforeTheCommitKeepsNothingAndRestoresTheRecords) {
  chittest::FillSale(3);
  gtPanMoney.PmoCmitNo = "C123";
  gtPanMoney.PmoCmitDate = "20240315";
  goDbMain.Execute("Drop Table PanMoney2403");  // the money row fails after both savers
  // Copied before the commit, because the savers write into the global record; the checks at the
  // end compare against this state.
  const PanChitRec before = gtPanChit;
  orv::dialogs::Script s;
  s.ExpectAllUsed(false);
  const CommitResult r = CommitSaleChit(req);
  EXPECT_FALSE(r.saved);
  EXPECT_TRUE(r.error.startsWith(QStringLiteral("[저장오류:"))) << r.error.toStdString();
  EXPECT_EQ(Main("PanChit2403"), 0);
  EXPECT_EQ(Main("PanGods2403"), 0);
  EXPECT_EQ(Pos("PanChitT2403"), 0);
  EXPECT_EQ(gtPanChit.PctChtNo, before.PctChtNo);
  EXPECT_EQ(gtPanChit.PctCmitNo, before.PctCmitNo);
}

TEST_P(CommitTest, AFailingMainCommitSavesNothing) {
  chittest::FillSale(3);
  req.visit = {true, false, W(7), 31501};
  // CcdSss2 starts at 0, so it shows whether the visit was written: still 0 after the refused
  // commit, 31501 after the good one.
  goDbMain.Execute("Insert Into CstCode(CcdKey, CcdNo, CcdName, CcdSss2) Values(7, 7, 'A', 0)");
  // The hook is called with the name of each step. Throwing at main-commit fails the save after
  // the rows are written but before the main database keeps them.
  orv::chit::SetPairStepHook([](const char *step) {
    if (QLatin1String(step) == QLatin1String("main-commit"))
      throw DbError(orv::db::kErrGeneric, "commit refused");
  });
  orv::dialogs::Script s;
  s.ExpectAllUsed(false);
  const CommitResult r = CommitSaleChit(req);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(Main("PanChit2403"), 0);
  EXPECT_EQ(Pos("PanChitT2403"), 0);
  // The visit goes with the chit.
  EXPECT_EQ(Main("CstCode", "CcdSss2=0"), 1);
  // The same request and records are committed again untouched, which proves that the failed try
  // left them fit for a retry.
  orv::chit::SetPairStepHook({});
  ASSERT_TRUE(CommitSaleChit(req).saved);
  EXPECT_EQ(Main("CstCode", "CcdSss2=31501"), 1);
}

// A sum the saver cannot hold (cash and vouchers out of the money range) fails the save as the
// program's fault: the cashier is not told the database refused it, and nothing is kept.
TEST_P(CommitTest, AnAmountTheSaverCannotHoldIsTheProgramsFault) {
  chittest::FillSale(1);
  // Each amount fits by itself; only their sum, 1,800,000,000,000,000, is out of range. The
  // failure therefore comes from the saver's arithmetic and not from filling the record.
  gtPanChit.PctMoney = W(900000000000000);
  gtPanList.PclJaSangPum = W(900000000000000);
  orv::dialogs::Script s;
  s.ExpectAllUsed(false);
  const CommitResult r = CommitSaleChit(req);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.fault, SaveFault::Program) << r.error.toStdString();
  // The error names the field that could not hold the sum, so the log reader can find it.
  EXPECT_TRUE(r.error.contains("PctMoney")) << r.error.toStdString();
  EXPECT_EQ(Main("PanChit2403"), 0);
  EXPECT_EQ(Pos("PanChitT2403"), 0);
  EXPECT_EQ(gtPanChit.PctMoney, W(900000000000000));
}

TEST_P(CommitTest, SettlesAPickedCreditChit) {
  if (!online()) GTEST_SKIP() << "credit sales are online only";
  PlantCreditChit();
  chittest::FillSale(2, "NEW");
  // No customer on this sale; the ledger test below plants its chit for customer 7 instead.
  gtPanChit.PctCstKey = {};
  giOisangPick = 1;
  glOisangChtNo = 41;
  req.oisangPay = true;
  req.oisangChtNo = 41;
  orv::dialogs::Script s;
  const CommitResult r = CommitSaleChit(req);
  ASSERT_TRUE(r.saved) << r.error.toStdString();
  // The new chit takes the place of the old one under the same number: one chit in all, number 41,
  // now with NEW.
  EXPECT_EQ(Main("PanChit2403"), 1);
  EXPECT_EQ(Main("PanChit2403", "PctChtNo=41 And PctCmitNo='NEW'"), 1);
  // Two rows and not four: the old chit's goods went with it before the new ones were written.
  EXPECT_EQ(Main("PanGods2403", "PcgChtNo=41"), 2);
  EXPECT_EQ(Pos("PanChitT2403", "PctCmitNo='OLD'"), 0);
  EXPECT_EQ(Pos("PanChitT2403", "PctCmitNo='NEW'"), 1);
}

// The ledger's read fails inside the commit: the sale is saved without the ledger line, and
// the day's log says why.
TEST_P(CommitTest, ACreditChitIsPaidOffWhenTheCustomerLedgerCannotBeRead) {
  if (!online()) GTEST_SKIP() << "credit sales are online only";
  orvtest::TempDayLog log;
  PlantCreditChit(true, W(7));
  ASSERT_EQ(Main("PanList2403", "PclChtNo=41"), 1);
  // Makes the ledger read fail while the tables of the sale itself stay whole.
  goDbMain.Execute("Drop Table CstWnjg");
  chittest::FillSale(2, "NEW");
  giOisangPick = 1;
  glOisangChtNo = 41;
  req.oisangPay = true;
  req.oisangChtNo = 41;
  orv::dialogs::Script s;
  const CommitResult r = CommitSaleChit(req);
  ASSERT_TRUE(r.saved) << r.error.toStdString();
  EXPECT_EQ(s.Texts(), QStringList{"기록중 오류발생...... !"});
  ASSERT_EQ(log.Lines().size(), 1);
  // PostgreSQL folds unquoted names to lower case, so the table name in its error may not match
  // the spelling used here.
  EXPECT_TRUE(log.Lines()[0].contains("CstWnjg", Qt::CaseInsensitive)) << log.Lines()[0].toStdString();
  EXPECT_EQ(Main("PanChit2403", "PctChtNo=41 And PctCmitNo='NEW'"), 1);
  EXPECT_EQ(Main("PanChit2403", "PctCmitNo='OLD'"), 0);
  EXPECT_EQ(Pos("PanChitT2403", "PctCmitNo='NEW'"), 1);
}

TEST_P(CommitTest, AMissingCreditChitCopyRollsTheDeletesBack) {
  if (!online()) GTEST_SKIP() << "credit sales are online only";
  // Only the main side has chit 41, so the commit finds out about the missing copy when the main
  // rows are already up for deletion.
  PlantCreditChit(false);
  chittest::FillSale(2, "NEW");
  req.oisangPay = true;
  req.oisangChtNo = 41;
  orv::dialogs::Script s;
  s.ExpectAllUsed(false);
  const CommitResult r = CommitSaleChit(req);
  EXPECT_FALSE(r.saved);
  EXPECT_EQ(r.fault, SaveFault::CreditChitMissing);
  EXPECT_EQ(r.error, QStringLiteral("외상전표를 찾을수없습니다."));
  // The old chit and both its goods rows are back, and the record still holds NEW, so the sale can
  // be tried again.
  EXPECT_EQ(Main("PanChit2403", "PctChtNo=41 And PctCmitNo='OLD'"), 1);
  EXPECT_EQ(Main("PanGods2403", "PcgChtNo=41"), 2);
  EXPECT_EQ(gtPanChit.PctCmitNo, "NEW");
}

TEST_P(CommitTest, ReceivablesOfTheWorkMonth) {
  goDbMain.Execute("Insert Into TrsCode(TcdKey, TcdNo, TcdName, TcdSss5, TcdZerdo) "
                   "Values(9, 900, 'P', 1, 1000000)");
  // Splits the date into the key columns; toInt drops the leading zeros, so 20240301 gives year
  // 2024, month 3 and day 1.
  auto ledger = [](const QString &date, int raised, int paid) {
    goDbMain.Execute("Insert Into TrsMast2403(TmsYear, TmsMon, TmsTrsKey, TmsDay, TmsDate, "
                     "TmsMcMisu, TmsMiMiji) Values(" + date.left(4) + "," +
                     QString::number(date.mid(4, 2).toInt()) + ",9," +
                     QString::number(date.mid(6, 2).toInt()) + ",'" + date + "'," +
                     QString::number(raised) + "," + QString::number(paid) + ")");
  };
  ledger("20240301", 700000, 0);
  ledger("20240310", 300000, 100000);
  ledger("20240229", 50000, 0);  // the month before, in the same table
  ReadTrsMisuLimit(W(9));
  EXPECT_EQ(giTrsMisuCheck, 1);
  EXPECT_EQ(gcTrsMisuLimit, W(1000000));
  // 700,000 + 300,000 raised less 100,000 paid is 900,000. The 50,000 of February stays out
  // although it sits in the same table, so the month column decides and not the table name.
  EXPECT_EQ(GetTrsMisu(W(9)), W(900000));
  // Key 10 has no row. The flag and the limit must fall back to 0, or the figures of key 9 would
  // be applied to it.
  ReadTrsMisuLimit(W(10));
  EXPECT_EQ(giTrsMisuCheck, 0);
  EXPECT_EQ(gcTrsMisuLimit, W(0));
  EXPECT_EQ(GetTrsMisu(W(10)), W(0));
}

TEST_P(CommitTest, LedgerLineTakesTheFirstGapAndQuotesTheCashier) {
  gtPanChit.PctCstKey = W(7);
  gtPanChit.PctWrtdate = "20240315";
  gtPanChit.PctWrttime = "101010";
  gtPanList.PclGum01 = W(1000);
  gtPanList.PclGum02 = W(1);
  gtPanList.PclGum03 = W(5000);
  gtPanList.PclGum04 = W(50);
  for (int n : {1, 3})
    goDbMain.Execute("Insert Into CstWnjg(CwjKey, CwjYear, CwjMon, CwjDay, CwjDate, CwjChtno, "
                     "CwjWrtdate, CwjWrttime) Values(7, 2024, 3, 15, '20240315', " +
                     QString::number(n) + ", '20240315', '090000')");
  orv::dialogs::Script s;
  // The ledger line is written inside a transaction that the caller opens and commits; here the
  // test stands in for the sale commit.
  orv::db::Transaction tx(goDbMain);
  WriteOiIpgumWnjg();
  tx.Commit();
  EXPECT_TRUE(s.Log().isEmpty());
  auto rs = goDbMain.OpenRecordset("Select CwjPsn, CwjYzerdo, CwjBigo From CstWnjg Where CwjChtno=2");
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Field(0).toString().trimmed(), "kim(O'Neil)");
  // 5000 less 1000; the 1 and the 50 leave no trace in the balance.
  EXPECT_EQ(NzCur(rs.Field(1)), W(4000));
  EXPECT_EQ(rs.Field(2).toString().trimmed(), "POS[3]");
}

TEST_P(CommitTest, EventRowAndLastChitSettings) {
  ASSERT_TRUE(SaveLastChitSettings("20240315", 12));
  EXPECT_EQ(orv::settings_store::GetSetting("goSetBFChtNo"), "12");
  EXPECT_EQ(orv::settings_store::GetSetting("giSetWavEnd"), "1");
  EXPECT_EQ(orv::settings_store::GetSetting("giSetWavCard"), "0");
  QString empty;
  // The second argument lands in PlgSel and the first in PlgNo. No chit number is passed: the 12
  // read back below is the one saved by SaveLastChitSettings, so that call has to come first.
  WriteCashLog(1, 9, "12500,20000", {}, empty);
  auto rs = goDbMain.OpenRecordset("Select PlgSel, PlgNo, PlgSeq, PlgChtNo, PlgText1 From PosLogs2403");
  ASSERT_EQ(rs.RecordCount(), 1);
  EXPECT_EQ(rs.Field(0).toInt(), 9);
  EXPECT_EQ(rs.Field(1).toInt(), 1);
  EXPECT_EQ(rs.Field(2).toInt(), 0);
  EXPECT_EQ(rs.Field(3).toInt(), 12);
  EXPECT_EQ(rs.Field(4).toString().trimmed(), "12500,20000");
}

// What the cashier is told a failed save ran into, as the error the save reached says.
TEST(SaveFaultOf, ALockedDatabaseAndAServerNotReachedAreToldApart) {
  using orv::db::DbError;
  using orv::db::Engine;
  // SQLite's extended codes carry the basic code in the low byte: 517 is 2*256 + 5 (busy), 8202 is
  // 32*256 + 10 (I/O error) and 1555 is 6*256 + 19 (constraint). A locked database must be
  // recognised in both forms.
  const struct {
    DbError error;
    SaveFault fault;
  } cases[] = {
      {DbError(Engine::SQLite, 5, "database is locked", "5"), SaveFault::Busy},
      {DbError(Engine::SQLite, 517, "database is locked", "517"), SaveFault::Busy},
      {DbError(Engine::PostgreSQL, 40, "ERROR:  deadlock detected", "40P01"), SaveFault::Busy},
      {DbError(orv::db::kErrNoAnswer, "데이터베이스 서버가 10초 동안 응답하지 않습니다"),
       SaveFault::Unreachable},
      {DbError(Engine::PostgreSQL, 8006, "server closed the connection unexpectedly", "08006"),
       SaveFault::Unreachable},
      {DbError(orv::db::kErrNotOpen, "연결이 닫혔습니다"), SaveFault::Unreachable},
      {DbError(Engine::SQLite, 1555, "UNIQUE constraint failed: PanChit2403.PctChtNo", "1555"),
       SaveFault::Database},
      {DbError(Engine::SQLite, 13, "database or disk is full", "13"), SaveFault::Database},
      // A disk that fails under SQLite is no server out of reach.
      {DbError(Engine::SQLite, 8202, "disk I/O error", "8202"), SaveFault::Database},
      // A transaction aborted by a lock keeps the lock's kind.
      {DbError(orv::db::kErrTransactionAborted, "트랜잭션이 취소되어 저장하지 못했습니다")
           .SetKind(orv::db::ErrorKind::Busy),
       SaveFault::Busy},
  };
  // EXPECT and not ASSERT, so that one wrong row does not hide the rest; the error's text tells
  // which row it was.
  for (const auto &c : cases)
    EXPECT_EQ(FaultOfSave(c.error), c.fault) << c.error.Description.toStdString();
}

// The suite name Setups and chittest::SetupName give each run a readable name in the test list.
INSTANTIATE_TEST_SUITE_P(Setups, CommitTest, ::testing::ValuesIn(chittest::kAllSetups),
                         chittest::SetupName);

}  // namespace
