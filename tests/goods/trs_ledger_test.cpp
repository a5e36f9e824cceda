/*
 * Checks a partner's monthly ledger from the tables up to the screens. The fixtures fill a month's
 * ledger table and chit table, ReadTrsLedger merges both into rows by date, and BuildLedger adds
 * the running balance and the totals row. One test reads the result in the ledger screen's grid,
 * another compares the closing balance with the receivable the collection screen shows. Everything
 * is set in December 2024, whose tables carry the suffix 2412.
 */
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>

#include "checkout/frmOiReturn.h"
#include "chit/records.h"
#include "chit/sale_state.h"
#include "core/text_format.h"
#include "goods/frmTrsIODay.h"
#include "goods_fixture.h"
#include "platform/dialogs.h"
#include "platform/list_grid.h"
#include "schema/month_tables.h"
#include "test_money.h"

using namespace orv;
using goodstest::GoodsDb;

namespace {

// One partner, 1002, with a carried-over row, one ledger day and three chits. Only the ledger
// table is created here; the chits go into PanChit2412, which has to exist by then.
class TrsLedgerDb : public GoodsDb {
 protected:
  void SetUp() override {
    GoodsDb::SetUp();
    // A skip in the base SetUp returns only from that function, so this one has to leave by itself
    // before it touches the database.
    if (IsSkipped()) return;
    CreateTrsMastTable({}, 2412);
    Mast(0, 0, 0, 50000);  // carried over
    // The receivable of 500 is deliberately not 2,000 less 1,000: the balance has to follow the
    // stored column.
    Mast(3, 2000, 1000, 500);  // a ledger day
    Exec("INSERT INTO TrsMast2412 (TmsYear, TmsMon, TmsTrsKey, TmsDay, TmsDate, TmsMech, TmsMcMisu) "
         "VALUES (2024, 12, 2002, 4, '20241204', 9999, 9999)");  // another partner
    // Chit 1 is dated after chit 2, so reading by number instead of by date would swap the rows.
    Chit(1, 5, 30000, 10000, 1);
    Chit(2, 3, 7000, 0, 1);
    Chit(3, 6, 4000, 4000, 0);  // not sent
  }
  // Day 0 makes the date 20241200, which isn't a calendar day but sorts before the 1st.
  static void Mast(int day, int mech, int sugum = 0, int misu = 0) {
    Exec("INSERT INTO TrsMast2412 (TmsYear, TmsMon, TmsTrsKey, TmsDay, TmsDate, TmsMech, TmsMcdc, TmsMcsugum, "
         "TmsMcmisu) VALUES (2024, 12, 1002, ?, ?, ?, 0, ?, ?)",
         {day, QString("202412%1").arg(day, 2, 10, QChar('0')), mech, sugum, misu});
  }
  static void Chit(int no, int day, int hab, int oisang, int sent) {
    Exec("INSERT INTO PanChit2412 (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey, PctTrsKey, "
         "PctHab, PctDc, PctOisang, PctJunsong) VALUES (2024, 12, ?, ?, ?, 1, 1, 1002, ?, 100, ?, ?)",
         {day, QString("202412%1").arg(day, 2, 10, QChar('0')), no, hab, oisang, sent});
  }
};

}  // namespace

TEST_P(TrsLedgerDb, LedgerRowsThenSentChitsByDate) {
  const auto rows = goods::ReadTrsLedger(2024, 12, W(1002));
  ASSERT_EQ(rows.size(), 4);
  EXPECT_EQ(rows[0].day, 0);
  EXPECT_EQ(rows[0].misu, W(50000));
  EXPECT_EQ(rows[1].day, 3);
  EXPECT_EQ(rows[1].mech, W(2000)) << "the ledger row before the chit of its day";
  EXPECT_EQ(rows[2].mech, W(7000));
  EXPECT_EQ(rows[3].mech, W(30000));
  // A chit stores no collected amount for a sale; it is the total less the credit part, 30,000 -
  // 10,000.
  EXPECT_EQ(rows[3].sugum, W(20000));
  EXPECT_EQ(rows[3].misu, W(10000));
  EXPECT_EQ(rows[3].mcdc, W(100));

  goDbMain.Execute("DROP TABLE PanChit2412");
  EXPECT_EQ(goods::ReadTrsLedger(2024, 12, W(1002)).size(), 2) << "no chit table: the ledger rows alone";
  EXPECT_TRUE(goods::ReadTrsLedger(2024, 11, W(1002)).isEmpty()) << "no ledger table";
  EXPECT_TRUE(goods::ReadTrsLedger(2024, 12, W(0)).isEmpty());
}

using TrsLedgerScreen = TrsLedgerDb;

TEST_P(TrsLedgerScreen, RunsFromCarriedOverToTotals) {
  // The screen takes its partner from this global, so it is set before Load.
  gtCstCode.CcdTrsKey = W(1002);
  frmTrsIODay f;
  f.Load();
  // Carried-over row, ledger day, two sent chits and totals. The unsent chit 3 has no row.
  ASSERT_EQ(f.vaSpread1->MaxRows(), 5);
  EXPECT_EQ(f.vaSpread1->CellValue(1, 1), "이      전");
  EXPECT_EQ(f.vaSpread1->CellValue(1, 2), "");
  EXPECT_EQ(f.vaSpread1->CellValue(1, 5), "50,000");
  EXPECT_EQ(f.vaSpread1->CellValue(2, 1), "2024.12.03");
  EXPECT_EQ(f.vaSpread1->CellValue(2, 5), "50,500");
  EXPECT_EQ(f.vaSpread1->CellValue(4, 4), "20,000");
  EXPECT_EQ(f.vaSpread1->CellValue(4, 5), "60,500");
  EXPECT_EQ(f.vaSpread1->CellValue(5, 1), "합      계");
  EXPECT_EQ(f.vaSpread1->CellValue(5, 2), "39,000");
  // 50,000 + 500 + 0 + 10,000.
  EXPECT_EQ(f.vaSpread1->CellValue(5, 5), "60,500");

  f.dtpWrkDate->setDate(QDate(2024, 11, 1));
  EXPECT_EQ(f.vaSpread1->MaxRows(), 5) << "a new month shows at 조회 only";
  f.cmdSerch_Click();
  // There is no ledger table for November, which empties the grid rather than raising an error.
  EXPECT_EQ(f.vaSpread1->MaxRows(), 0);

  f.dtpWrkDate->setDate(QDate(2024, 12, 1));
  goDbMain.Execute("ALTER TABLE PanChit2412 RENAME TO Gone");
  goDbMain.Execute("CREATE TABLE PanChit2412 (PctDate text)");  // a broken table
  // Made before the click so that the message of the failed read is logged. Unlike a missing chit
  // table, one without the expected columns is an error.
  dialogs::Script s;
  f.cmdSerch_Click();
  EXPECT_EQ(f.vaSpread1->MaxRows(), 0);
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].title, "매출처 원장!!");
}

// The partner's receivable is the month's ledger (raised less set against it), plus the
// sent credit sales, less the sent collections: the ledger must end where it does.
class TrsLedgerReceivable : public GoodsDb {
 protected:
  void SetUp() override {
    GoodsDb::SetUp();
    // As in the fixture above, a skipped base leaves nothing to fill.
    if (IsSkipped()) return;
    CreateTrsMastTable({}, 2412);
    Exec("INSERT INTO TrsCode (TcdKey, TcdNo, TcdName) VALUES (1002, 1002, 'Partner')");
    Mast(0, 0, 80000, 0);          // carried over
    Mast(1, 40000, 40000, 20000);  // 40,000 raised, 20,000 set against it
    Chit(1, 5, 32900, 32900, 0, 0);
    Chit(2, 5, 27800, 17800, 0, 0);  // part paid by card
    Chit(3, 1, 0, 0, 30000, 9);      // a collection on the 1st
    Chit(4, 5, 0, 0, 20000, 9);      // the day's collection
    Chit(5, 5, 0, 0, 9000, 9, 0);    // not sent: counts nowhere
  }
  static void Mast(int day, int mech, int misu, int mimiji) {
    Exec("INSERT INTO TrsMast2412 (TmsYear, TmsMon, TmsTrsKey, TmsDay, TmsDate, TmsMech, TmsMcMisu, TmsMiMiji) "
         "VALUES (2024, 12, 1002, ?, ?, ?, ?, ?)",
         {day, QString("202412%1").arg(day, 2, 10, QChar('0')), mech, misu, mimiji});
  }
  // kind goes into PctSss2. The collections here use 9, with their amount in rgum and no sales
  // total.
  static void Chit(int no, int day, int hab, int oisang, int rgum, int kind, int sent = 1) {
    Exec("INSERT INTO PanChit2412 (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey, PctTrsKey, "
         "PctHab, PctDc, PctOisang, PctRGum, PctSss2, PctJunsong) VALUES (2024, 12, ?, ?, ?, 1, 1, 1002, ?, 0, ?, ?, ?, ?)",
         {day, QString("202412%1").arg(day, 2, 10, QChar('0')), no, hab, oisang, rgum, kind, sent});
  }
};

TEST_P(TrsLedgerReceivable, EndsAtTheReceivableAfterTheDaysCollection) {
  const auto ledger = goods::BuildLedger(goods::ReadTrsLedger(2024, 12, W(1002)));
  // Two ledger rows, four sent chits and the totals.
  ASSERT_EQ(ledger.size(), 7);
  EXPECT_EQ(ledger[0].balance, W(80000));
  EXPECT_EQ(ledger[1].balance, W(100000)) << "what is set against the receivable lowers it";
  EXPECT_EQ(ledger[2].date, "2024.12.01");
  EXPECT_EQ(ledger[2].sugum, W(30000)) << "a collection shows as collected";
  EXPECT_EQ(ledger[2].balance, W(70000));
  // From 70,000 after the collection of the 1st: + 32,900 + 17,800 - 20,000.
  EXPECT_EQ(ledger[5].balance, W(100700));
  EXPECT_EQ(ledger[6].date, "합      계");
  // 40,000 + 32,900 + 27,800. That this equals the closing balance is a coincidence of the
  // figures.
  EXPECT_EQ(ledger[6].mech, W(100700));
  // 30,000 and 20,000 collected, plus the 10,000 of chit 2 paid by card.
  EXPECT_EQ(ledger[6].sugum, W(60000));
  EXPECT_EQ(ledger[6].balance, W(100700));

  // The collection screen's 현재미수 of the same partner and day.
  gcTcdKey = W(1002);
  gcTcdNo = W(1002);
  checkout::frmOiReturn f;
  ASSERT_TRUE(f.Form_Load());
  EXPECT_EQ(f.txtResent->text(), FmtAmt(ledger.last().balance, 0));
}

INSTANTIATE_TEST_SUITE_P(Engines, TrsLedgerReceivable, ORV_BOTH_ENGINES);
INSTANTIATE_TEST_SUITE_P(Engines, TrsLedgerDb, ORV_BOTH_ENGINES);
// The alias gives the screen test a suite name of its own, so it can run on SQLite alone while the
// table reads run on both engines.
INSTANTIATE_TEST_SUITE_P(Sqlite, TrsLedgerScreen, ::testing::Values(orv::db::Engine::SQLite), orvtest::EngineName);
