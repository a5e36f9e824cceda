/*
 * Checks the cash summary of a shift: first the rows and totals that goods::ReadHabGum works out
 * from chits and opening cash, then how frmHabGum shows them. The cases write their chits with
 * Chit and some add InitGum rows; the reader and the form's Load() see what the tables hold at the
 * call, so the rows go in first. Cashier rows come before hour rows in the result, and the wanted
 * values are compared by position.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "goods/frmHabGum.h"
#include "goods_fixture.h"
#include "platform/dialogs.h"
#include "platform/colors.h"
#include "platform/list_grid.h"
#include "schema/month_tables.h"
#include "test_money.h"

using namespace orv;
using goodstest::GoodsDb;

namespace {

// Adds two cashiers whose keys (11, 12) differ from their numbers (1, 2): a chit carries the key,
// while the summary gives the number.
class HabGumDb : public GoodsDb {
 protected:
  void SetUp() override {
    GoodsDb::SetUp();
    if (IsSkipped()) return;
    Exec("INSERT INTO PsnCode (PcdKey, PcdNo, PcdName) VALUES (11, 1, '김계산'), (12, 2, '이계산')");
  }
  // A POS copy of a chit: sales, received, cash tender, card.
  static void Chit(const QString &table, int no, int psnKey, const char *time, int hab, int rgum, int money,
                   int card = 0, int closed = 0) {
    // The values are bound in the order of the question marks, so time and closed come last.
    // closed goes into PctSss3, where 1 keeps the chit out of the summary.
    Exec("INSERT INTO " + table +
             " (PctYear, PctMon, PctDay, PctDate, PctChtNo, PctPosNo, PctPsnKey, PctHab, PctRGum, PctMoney, "
             "PctCard, PctOisang, PctCSobi, PctWrtTime, PctSss3) VALUES (2024, 12, 5, '20241205', ?, 1, ?, ?, ?, ?, "
             "?, 0, 0, ?, ?)",
         {no, psnKey, hab, rgum, money, card, time, closed});
  }
};

}  // namespace

TEST_P(HabGumDb, CashiersThenHoursOverOpenChitsOfTheThreeMonths) {
  CreatePanChitTTable({}, 2411);  // last month's shift, not closed; next month has no table
  Chit("PanChitT2412", 1, 11, "091000", 9000, 10000, 10000);
  Chit("PanChitT2412", 2, 11, "094000", 1000, 1000, 0, 1000);
  Chit("PanChitT2411", 3, 11, "140500", 2000, 2000, 2000);
  Chit("PanChitT2412", 4, 12, "092000", 3000, 3000, 3000);
  Chit("PanChitT2412", 5, 12, "093000", 5000, 5000, 5000, 0, 1);  // closed
  Chit("PanChitT2412", 6, 99, "", 700, 700, 700);                 // no staff row, no time
  Exec("INSERT INTO InitGum (IntPosNo, IntPsnKey, IntDate, IntTime, IntInitGum, IntMidGum) "
       "VALUES (1, 11, '20241205', '090000', 100000, 50000), (2, 11, '20241205', '090000', 7, 7)");

  const goods::HabGum h = goods::ReadHabGum();
  // Cashiers are in order of number, then hours in order of time and, within an hour, of cashier
  // number. Chit 6 has neither a staff row nor a time, so it lands under number 0 and in the 00:00
  // hour; the closed chit 5 is in no row.
  struct Want {
    bool cashier;
    int no;
    const char *name;
    int count, sales, cash;
  } want[] = {
      {true, 0, "", 1, 700, 700},
      {true, 1, "김계산", 3, 12000, 11000},  // the card chit is no cash
      {true, 2, "이계산", 1, 3000, 3000},
      {false, 0, "00:00 ~ 00:59", 1, 700, 700},
      {false, 1, "09:00 ~ 09:59", 2, 10000, 9000},
      {false, 2, "09:00 ~ 09:59", 1, 3000, 3000},
      {false, 1, "14:00 ~ 14:59", 1, 2000, 2000},
  };
  // Ends the test on a wrong row count, since the loop below indexes want by row number.
  ASSERT_EQ(h.rows.size(), int(std::size(want)));
  for (int i = 0; i < h.rows.size(); ++i) {
    const auto &r = h.rows[i];
    const auto &w = want[i];
    EXPECT_EQ(r.cashier, w.cashier) << i;
    EXPECT_EQ(r.pcdNo, W(w.no)) << i;
    EXPECT_EQ(r.name, QString::fromUtf8(w.name)) << i;
    EXPECT_EQ(r.count, W(w.count)) << i;
    EXPECT_EQ(r.sales, W(w.sales)) << i;
    EXPECT_EQ(r.cash, W(w.cash)) << i;
  }
  EXPECT_EQ(h.rows[1].card, W(1000));
  // Cashier 1 sold 9,000 + 1,000 + 2,000 = 12,000 on three chits, which makes 4,000 each.
  EXPECT_EQ(h.rows[1].average, W(4000));
  EXPECT_EQ(h.count, W(5));
  EXPECT_EQ(h.sales, W(15700));
  EXPECT_EQ(h.cash, W(14700));
  // The drawer is the cash plus IntInitGum less IntMidGum, here 64,700.
  EXPECT_EQ(h.drawer, W(14700 + 100000 - 50000));
  EXPECT_EQ(h.average, W(3140));
}

// A collection (no sales) takes in its cash tender; its card part is no cash and takes
// nothing off the cash of the sales beside it in its hour or its cashier's row.
TEST_P(HabGumDb, ACollectionsCardPartLeavesTheCashOfItsHourAlone) {
  Chit("PanChitT2412", 1, 11, "151000", 8250, 10000, 10000);    // 1,750 change
  // There are no sales to work out change from, so the whole 12,000 tendered is cash. Taking the
  // 8,000 card part off would leave the 15:00 hour with 12,250 in place of 20,250.
  Chit("PanChitT2412", 2, 11, "152000", 0, 20000, 12000, 8000);  // collection, part by card
  Chit("PanChitT2412", 3, 11, "160000", 0, 5000, 0, 5000);       // collection by card alone
  Chit("PanChitT2412", 4, 11, "170000", 0, 3000, 3000);          // collection in cash
  const goods::HabGum h = goods::ReadHabGum();
  const struct {
    const char *name;
    int cash, card;
  } want[] = {
      {"김계산", 8250 + 12000 + 3000, 13000},
      {"15:00 ~ 15:59", 8250 + 12000, 8000},
      {"16:00 ~ 16:59", 0, 5000},
      {"17:00 ~ 17:59", 3000, 0},
  };
  ASSERT_EQ(h.rows.size(), int(std::size(want)));
  for (int i = 0; i < h.rows.size(); ++i) {
    EXPECT_EQ(h.rows[i].name, QString::fromUtf8(want[i].name)) << i;
    EXPECT_EQ(h.rows[i].cash.ToPlainText(), QString::number(want[i].cash)) << i;
    EXPECT_EQ(h.rows[i].card.ToPlainText(), QString::number(want[i].card)) << i;
  }
  EXPECT_EQ(h.cash, W(23250));
  EXPECT_EQ(h.drawer, W(23250)) << "no opening cash";
}

TEST_P(HabGumDb, NoMonthTableGivesAnEmptyListAndTheOpeningCash) {
  // A missing month table counts as no chits and not as an error, so the drawer is just 100,000 -
  // 50,000.
  goDbPos.Execute("DROP TABLE PanChitT2412");
  Exec("INSERT INTO InitGum (IntPosNo, IntPsnKey, IntDate, IntTime, IntInitGum, IntMidGum) "
       "VALUES (1, 11, '20241205', '090000', 100000, 50000)");
  const goods::HabGum h = goods::ReadHabGum();
  EXPECT_TRUE(h.rows.isEmpty());
  EXPECT_EQ(h.drawer, W(50000));
}

using HabGumScreen = HabGumDb;

// The alias gives the same fixture a second suite name, which lets this case be instantiated for
// SQLite alone while HabGumDb runs on both engines.
TEST_P(HabGumScreen, ShowsRowsTotalsAndDatabaseErrors) {
  frmHabGum empty;
  empty.Load();
  EXPECT_EQ(empty.vaSpread1->MaxRows(), 0);
  EXPECT_EQ(empty.lblSum1->text(), "");
  EXPECT_EQ(empty.lblSum5->text(), "0");
  EXPECT_EQ(empty.lblSum3->text(), "");

  // Both chits fall in the 23:00 hour, so the list is one cashier row and one hour row with the
  // same sales.
  Chit("PanChitT2412", 1, 11, "233000", 2001, 2001, 2001);
  Chit("PanChitT2412", 2, 11, "233100", 2000, 2000, 2000);
  frmHabGum f;
  f.Load();
  ASSERT_EQ(f.vaSpread1->MaxRows(), 2);
  EXPECT_EQ(f.vaSpread1->CellValue(1, 2), "김계산");
  EXPECT_EQ(f.vaSpread1->Cell(1, 1).back, colors::Rgb(255, 255, 0));
  EXPECT_EQ(f.vaSpread1->CellValue(1, 8), "2,000") << "4,001 / 2 = 2,000.5, halves to even";
  EXPECT_EQ(f.vaSpread1->CellValue(2, 2), "23:00 ~ 23:59");
  EXPECT_EQ(f.vaSpread1->Cell(2, 1).back, -1);
  EXPECT_EQ(f.lblSum2->text(), "4,001");
  EXPECT_EQ(f.lblSum3->text(), "4,001");

  // Unlike the month table, InitGum has to exist: without it Load() reports the database error in
  // a single dialog.
  goDbPos.Execute("DROP TABLE InitGum");
  dialogs::Script s;
  frmHabGum broken;
  broken.Load();
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_TRUE(s.Log()[0].text.startsWith("오류번호 : "));
  EXPECT_EQ(s.Log()[0].title, "합계금액조회");
}

INSTANTIATE_TEST_SUITE_P(Engines, HabGumDb, ORV_BOTH_ENGINES);
INSTANTIATE_TEST_SUITE_P(Sqlite, HabGumScreen, ::testing::Values(orv::db::Engine::SQLite), orvtest::EngineName);
