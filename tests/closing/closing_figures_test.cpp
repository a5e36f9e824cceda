/*
 * Checks how the end-of-day figures come from a date, from in-memory sums and from planted
 * database rows. The first tests call pure functions: the month window, rounding, the derived
 * boxes and the coin totals. The database tests follow one order: PlantDay writes the rows,
 * WorkDateContext names the day and its three months, ProbeClosingContext flags the months that
 * can be read, and ReadOpenFigures fills a ClosingFigures. An unprobed context has no month
 * flagged, so the probe must come before the read. Expected values can be added up by hand from
 * PlantDay in the fixture, so a change there shifts the numbers here.
 */
#include <gtest/gtest.h>

#include "closing/closing_figures.h"
#include "closing/coin_counts.h"
#include "closing_fixture.h"
#include "core/values.h"
#include "platform/settings_store.h"
#include "test_money.h"

using namespace orv::closing;
using closingtest::ClosingFixture;
using orv::Currency;

// Months are two-digit year plus month, so neighbours must carry over the year: December 2024
// gives 2412 and then 2501, and February 2000 gives 0001 to 0003 with the leading zeros kept. 31
// March must still yield 2402, although February has no 31st.
TEST(ClosingContextTest, MonthWindowOfADate) {
  struct Case {
    int y, m, d;
    const char *date, *prev, *cur, *next;
  } cases[] = {
      {2025, 1, 15, "20250115", "2412", "2501", "2502"},
      {2024, 12, 31, "20241231", "2411", "2412", "2501"},
      {2024, 3, 31, "20240331", "2402", "2403", "2404"},
      {2000, 2, 29, "20000229", "0001", "0002", "0003"},
  };
  for (const Case &c : cases) {
    const ClosingContext ctx = MakeClosingContext(c.y, c.m, c.d);
    EXPECT_EQ(ctx.msWrkDate, c.date);
    EXPECT_EQ(ctx.msYyMmPrev, c.prev) << c.date;
    EXPECT_EQ(ctx.msYyMmCur, c.cur) << c.date;
    EXPECT_EQ(ctx.msYyMmNext, c.next) << c.date;
    // Building a context does no probing: all three month flags start at 0 and stay so until
    // ProbeClosingContext looks at the database.
    EXPECT_EQ(ctx.miHasPrev + ctx.miHasCur + ctx.miHasNext, 0);
    EXPECT_EQ(MakeClosingContext(QString(c.date)).msYyMmPrev, c.prev);
  }
  // Text that is not a real yyyymmdd date yields an empty work date instead of an exception. Month
  // 13 and 30 February have eight digits and still fail, and "2025-1-1" has the right length but
  // the wrong form.
  for (const char *bad : {"abc", "", "2025011", "20251301", "20250230", "2025-1-1"})
    EXPECT_TRUE(MakeClosingContext(QString(bad)).msWrkDate.isEmpty()) << bad;
}

// Currency keeps four decimals in a 64-bit integer, so raw 12345000 is 1234.5 and 12344999 is
// 1234.4999, which rounds down to 1234. Halves move away from zero on both sides: -1234.5 becomes
// -1235.
TEST(ClosingFiguresTest, ShownRoundsHalvesAwayFromZero) {
  EXPECT_EQ(Shown(Currency::FromRaw(12345000)), W(1235));  // 1234.5
  EXPECT_EQ(Shown(Currency::FromRaw(-12345000)), W(-1235));
  EXPECT_EQ(Shown(Currency::FromRaw(12344999)), W(1234));
  EXPECT_EQ(Shown(W(0)), W(0));
  // INT64_MIN has no positive counterpart in 64 bits. INT64_MAX - 5 ends in .5802, so rounding it
  // up to the next whole unit would pass INT64_MAX. Both must throw rather than wrap.
  EXPECT_THROW(Shown(Currency::FromRaw(INT64_MIN)), std::overflow_error);
  EXPECT_THROW(Shown(Currency::FromRaw(INT64_MAX - 5)), std::overflow_error);
}

TEST(ClosingFiguresTest, DerivedBoxes) {
  // Current balance: opening 100,000 + sales 50,000 + collections 10,000 − deposits 30,000
  // − credit 5,000 − in-house 2,000. Actual cash: opening 100,000 + cash 40,000 + collected
  // in cash 10,000 + change saved 1,000 − own 5,000 − other vouchers 3,000 − deposits 30,000.
  ClosingFigures f;
  // These boxes are inputs that ApplyChitSums combines with the sums, so they must be filled
  // before the call.
  f.txtInitGum = W(100000);
  f.txtMidGum = W(30000);
  f.txtOiReturn = W(10000);
  f.txtOiMoney = W(10000);
  f.txtOiCard = W(700);
  ChitSums s;
  s.PctHab = W(50000);
  s.PctRGum = W(50000);
  s.PctMoney = W(40000);
  s.PctOiSang = W(5000);
  s.PctCSobi = W(2000);
  s.PclGum06 = W(1000);
  s.PclJaSangPum = W(5000);
  s.PclTaSangPum = W(3000);
  s.PctCard = W(9000);
  s.PctSss4 = W(450);
  ApplyChitSums(s, f);
  EXPECT_EQ(f.txtNowMoney, W(123000));
  EXPECT_EQ(f.txtRealMoney, W(113000));
  // The cash box is PctMoney plus (PctHab − PctRGum). Both of those are 50,000 here, so it stays
  // 40,000; the database test below covers a difference.
  EXPECT_EQ(f.txtPctMoney, W(40000));
  // Card is 9,000 sold plus 700 collected by card; vouchers are 5,000 own plus 3,000 others.
  EXPECT_EQ(f.txtRealCard, W(9700));
  EXPECT_EQ(f.txtRealSang, W(8000));
  EXPECT_EQ(f.txtDcGum, W(450));

  // Adding the opening 100,000 to this sum passes INT64_MAX. The balance must still read 123,000
  // afterwards, so a caller that catches the error keeps the earlier result.
  s.PctHab = Currency::FromRaw(INT64_MAX - 5);
  EXPECT_THROW(ApplyChitSums(s, f), std::overflow_error);
  EXPECT_EQ(f.txtNowMoney, W(123000)) << "a failed computation leaves the figures";
}

// The index picks the denomination, from 0 for 100,000 down to 8 for 10. The 50,000 notes land in
// total1, while the 1,000s and 10s land in total2: 7 × 1,000 + 2 × 10 = 7,020. The order also
// fixes the settings keys, so moving an entry would pair a saved count with another denomination.
TEST(CoinCountsTest, AmountsSubtotalsAndTotal) {
  std::array<Currency, kCoinKinds> counts{};
  counts[1] = W(3);  // 50,000
  counts[4] = W(7);  // 1,000
  counts[8] = W(2);  // 10
  const CoinTotals t = CountCoins(counts);
  EXPECT_EQ(t.amounts[1], W(150000));
  EXPECT_EQ(t.amounts[4], W(7000));
  EXPECT_EQ(t.total1, W(150000));
  EXPECT_EQ(t.total2, W(7020));
  EXPECT_EQ(t.total, W(157020));
  EXPECT_EQ(CoinKey(0), "giSetCoin100000");
  EXPECT_EQ(CoinKey(8), "giSetCoin10");
  // Half of INT64_MAX still fits as a count, but its product with 100,000 does not.
  counts[0] = Currency::FromRaw(INT64_MAX / 2);
  EXPECT_THROW(CountCoins(counts), std::overflow_error);
}

// The trailing underscore keeps the suite apart from orv::closing::ClosingFigures. With the using
// directive above, a global class of that same name would make the unqualified uses ambiguous.
class ClosingFigures_ : public ClosingFixture {};

TEST_P(ClosingFigures_, OpenFiguresOfTheCashiersDay) {
  PlantDay();
  ClosingContext ctx = WorkDateContext();
  ProbeClosingContext(ctx);
  // February 2025 is in the window but has no tables, so the probe leaves 2502 out and later reads
  // skip it.
  EXPECT_EQ(ctx.Months(), QStringList({"2412", "2501"}));
  const ClosingFigures f = ReadOpenFigures(ctx);

  // Goods: the missing goods first, then by folded name; sold before returned; the same
  // goods of two months merged; a zero line nowhere; the coupon green in its own boxes.
  ASSERT_EQ(f.goods.size(), 4u);
  EXPECT_EQ(f.goods[0].PcgGdsKey, W(99));
  EXPECT_TRUE(f.goods[0].BarcodeText().isEmpty());
  EXPECT_TRUE(f.goods[0].NameText().isEmpty());
  EXPECT_EQ(f.goods[0].PcgGum, W(26000));
  EXPECT_EQ(f.goods[1].NameText(), "banana[1kg]");
  EXPECT_EQ(f.goods[1].BarcodeText(), "8801");
  EXPECT_EQ(f.goods[1].Ord, 0);
  // December's 2 plus January's 1. The fourth line of January's chit 1 has quantity 1 and amount
  // 0; counting it would give 4.
  EXPECT_EQ(f.goods[1].PcgSu, W(3));
  EXPECT_EQ(f.goods[1].PcgGum, W(15000));
  EXPECT_EQ(f.goods[2].Ord, 1);
  EXPECT_EQ(f.goods[2].PcgSu, W(-1));
  EXPECT_EQ(f.goods[2].PcgGum, W(-5000));
  EXPECT_EQ(f.goods[3].NameText(), "Coupon");
  // The coupon was registered without a barcode, so its goods number, key 2 + 1000, is shown
  // instead.
  EXPECT_EQ(f.goods[3].BarcodeText(), "1002");
  EXPECT_TRUE(f.goods[3].IsCoupon());
  EXPECT_EQ(f.txtBanSu, 2);
  // Two chits have negative totals, −2,000 in December and −5,000 in January, but the December one
  // has no goods lines and so adds nothing to this amount.
  EXPECT_EQ(f.txtBanGum, W(-5000));
  EXPECT_EQ(f.txtCmsSu, W(1));
  EXPECT_EQ(f.txtCmsGum, W(-1000));

  // Cash: this POS's opening cash; open deposits of any POS, by write time.
  EXPECT_EQ(f.txtInitGum, W(100000));
  EXPECT_EQ(f.msIntDate, "20250115");
  EXPECT_EQ(f.msIntTime, "090000");
  // 30,000 of POS 3 plus 20,000 of POS 4. Rows whose IntGuBun1 is 1 or 3, and the row of cashier
  // 16, stay out.
  EXPECT_EQ(f.txtMidGum, W(50000));
  ASSERT_EQ(f.deposits.size(), 2u);
  EXPECT_EQ(f.deposits[0].msMidTime, "120000");
  EXPECT_EQ(f.deposits[1].mcMidGum, W(20000));

  // The January chit with PctSss2 = 9 is a collection: its 7,000 splits into 4,000 cash and 3,000
  // card and is kept out of the sales boxes below.
  EXPECT_EQ(f.txtOiReturn, W(7000));
  EXPECT_EQ(f.txtOiMoney, W(4000));
  EXPECT_EQ(f.txtOiCard, W(3000));

  // 10,000 − 2,000 + 30,000 − 5,000. The closed chit of 99,999 and the 70,000 of cashier 16 are
  // excluded.
  EXPECT_EQ(f.txtPctHab, W(33000));
  EXPECT_EQ(f.txtPctMoney, W(16000));  // 23,000 + (33,000 − 40,000)
  EXPECT_EQ(f.txtPclJa, W(1000));
  EXPECT_EQ(f.txtPclTa, W(3000));
  EXPECT_EQ(f.txtPctCard, W(10000));
  EXPECT_EQ(f.txtPctOiSang, W(2000));
  EXPECT_EQ(f.txtPctCSobi, W(1000));
  EXPECT_EQ(f.txtPclGum05, W(500));
  EXPECT_EQ(f.txtPclGum06, W(100));
  EXPECT_EQ(f.txtPctGum, W(27273));
  EXPECT_EQ(f.txtPctBuga, W(2727));
  EXPECT_EQ(f.txtPctNtx, W(0));
  EXPECT_EQ(f.txtDcGum, W(300));
  EXPECT_EQ(f.txtNowMoney, W(87000));
  // 100,000 opening + 16,000 cash + 4,000 collected + 100 change − 1,000 own − 3,000 other
  // vouchers − 50,000 deposits.
  EXPECT_EQ(f.txtRealMoney, W(66100));
  EXPECT_EQ(f.txtRealCard, W(13000));
  EXPECT_EQ(f.txtRealSang, W(4000));
}

TEST_P(ClosingFigures_, NoFlaggedMonthGivesZerosAndAnEmptyGrid) {
  PlantDay();
  ClosingContext ctx = MakeClosingContext(2023, 6, 1);
  ProbeClosingContext(ctx);
  EXPECT_TRUE(ctx.Months().isEmpty());
  const ClosingFigures f = ReadOpenFigures(ctx);
  EXPECT_TRUE(f.goods.empty());
  EXPECT_EQ(f.txtBanSu, 0);
  EXPECT_EQ(f.txtPctHab, W(0));
  EXPECT_EQ(f.txtOiReturn, W(0));
  // The cash does not depend on the months.
  EXPECT_EQ(f.txtInitGum, W(100000));
  // With no sales to add, the balance is the opening 100,000 less the 50,000 of deposits.
  EXPECT_EQ(f.txtNowMoney, W(50000));
}

TEST_P(ClosingFigures_, AFailingReadLeavesItsFigures) {
  PlantDay();
  ClosingContext ctx = WorkDateContext();
  ProbeClosingContext(ctx);
  ClosingFigures f = ReadOpenFigures(ctx);
  // The table goes after the probe, so the context still flags 2501 and the read runs into the
  // missing table. Figures from the earlier read must survive whole, not half replaced.
  goDbPos.Execute("Drop Table PanGodsT2501");
  EXPECT_THROW(ReadGoodsFigures(ctx, f), orv::db::DbError);
  EXPECT_EQ(f.goods.size(), 4u);
  EXPECT_EQ(f.txtBanSu, 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, ClosingFigures_, ::testing::ValuesIn(closingtest::kOffline),
                         closingtest::SetupName);

// Goods registered on the main database since the day's code copy: online their sold rows
// show the main database's barcode and name in name order; a key the main database does
// not know either, or a main database that fails, leaves the row blank and the sums whole.
class ClosingFiguresOnline_ : public ClosingFixture {};

TEST_P(ClosingFiguresOnline_, GoodsMissingFromThePosCopyAreNamedFromTheMainDatabase) {
  PlantDay();
  // Key 98 is unknown to both databases, while 99 is added below to the main one only, so one row
  // stays blank and the other gains a name.
  Line("20250115", 1, 5, 98, "1", "700");
  for (const char *table : {"GdsCode", "TrsCode", "ExtCode"})
    if (!orv::schema::ExistsTable(goDbMain, QLatin1String(table)))
      orv::schema::CreateTable(goDbMain, QLatin1String(table));
  goDbMain.Execute(QStringLiteral(
      "Insert Into GdsCode (GcdKey,GcdNo,GcdBarCode,GcdName,GcdKyg) "
      "Values(99,990990001,'8801094013010','보리차','1.5L')"));
  // The main database spells goods 1 differently and without a size; the row shown must still come
  // from the POS copy.
  goDbMain.Execute(QStringLiteral(
      "Insert Into GdsCode (GcdKey,GcdNo,GcdBarCode,GcdName) Values(1,1001,'8801','Banana')"));
  ClosingContext ctx = WorkDateContext();
  ProbeClosingContext(ctx);

  const ClosingFigures f = ReadOpenFigures(ctx);
  ASSERT_EQ(f.goods.size(), 5u);
  EXPECT_EQ(f.goods[0].PcgGdsKey, W(98));
  EXPECT_TRUE(f.goods[0].NameText().isEmpty());
  EXPECT_EQ(f.goods[1].NameText(), "banana[1kg]");  // the copy's own row stays
  EXPECT_EQ(f.goods[2].Ord, 1);
  EXPECT_EQ(f.goods[3].NameText(), "Coupon");
  // Once named, key 99 leaves the blank rows at the front and sorts by its name, after the Latin
  // ones.
  EXPECT_EQ(f.goods[4].PcgGdsKey, W(99));
  EXPECT_EQ(f.goods[4].BarcodeText(), "8801094013010");
  EXPECT_EQ(f.goods[4].NameText(), "보리차[1.5L]");
  EXPECT_EQ(f.goods[4].PcgGum, W(26000));
  EXPECT_EQ(f.txtBanGum, W(-5000));
  EXPECT_EQ(f.txtCmsGum, W(-1000));

  // With the main table gone the read must not throw. Keys 98 and 99 are then both blank and stand
  // first in key order. The fresh ClosingFigures shows that the sums come from this read.
  goDbMain.Execute(QStringLiteral("Drop Table GdsCode"));
  ClosingFigures failed;
  ASSERT_NO_THROW(ReadGoodsFigures(ctx, failed));
  ASSERT_EQ(failed.goods.size(), 5u);
  EXPECT_TRUE(failed.goods[1].NameText().isEmpty());
  EXPECT_EQ(failed.goods[1].PcgGdsKey, W(99));
  EXPECT_EQ(failed.txtBanGum, W(-5000));
}

INSTANTIATE_TEST_SUITE_P(Engines, ClosingFiguresOnline_,
                         ::testing::Values(schematest::Setup{orv::db::Engine::SQLite, true},
                                           schematest::Setup{orv::db::Engine::PostgreSQL, true}),
                         closingtest::SetupName);
