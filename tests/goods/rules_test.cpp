/*
 * Checks the goods rules on plain values, with no database, window or web server behind them. Each
 * test calls free functions and compares what they return: event periods, margins, goods keys and
 * numbers, VAT prices, replies of the price lookup, completed check codes, chit totals and the
 * partner ledger. Where a rule has many edges the test walks a table of cases and prints the
 * failing input, so a new edge is usually one more row.
 */
#include <gtest/gtest.h>

#include "chit/records.h"
#include "core/globals.h"
#include "core/values.h"
#include "goods/goods_rules.h"
#include "platform/keys.h"
#include "test_money.h"

using namespace orv::goods;
using orv::Currency;

namespace {

// Fills only the event fields of a goods record. The array w holds three time windows as start and
// end pairs in that order, so w[2] and w[3] are the second window.
GdsCodeRec Event(int sel, const char *from, const char *to, std::array<const char *, 6> w) {
  GdsCodeRec g;
  g.GcdSaleSel = int16_t(sel);
  g.GcdStdtsale = from;
  g.GcdEddtsale = to;
  g.GcdSttmsale1 = w[0];
  g.GcdEdtmsale1 = w[1];
  g.GcdSttmsale2 = w[2];
  g.GcdEdtmsale2 = w[3];
  g.GcdSttmsale3 = w[4];
  g.GcdEdtmsale3 = w[5];
  return g;
}
}  // namespace

TEST(GoodsRules, EventInForce) {
  const auto allDay = Event(1, "20240105", "20240131", {"0", "0", "0", "0", "", ""});
  // One real window changes what the 0-0 pairs mean. With all three at 0 the event runs at any
  // hour, but beside 1000 to 1200 a 0-0 pair adds only minute 0, so 1201 is out and 0 is in.
  const auto morning = Event(1, "20240105", "20240131", {"1000", "1200", "0", "0", "0", "0"});
  struct Case {
    const char *name;
    GdsCodeRec g;
    int ymd, hhmm;
    bool inForce;
  } cases[] = {
      {"all windows 0, any hour", allDay, 20240115, 2359, true},
      {"first day", allDay, 20240105, 900, true},
      {"last day", allDay, 20240131, 900, true},
      {"work date after the period", allDay, 20240201, 900, false},
      {"no event price", Event(0, "20240105", "20240131", {"", "", "", "", "", ""}), 20240115, 900, false},
      {"window start", morning, 20240115, 1000, true},
      {"window end", morning, 20240115, 1200, true},
      {"after the window", morning, 20240115, 1201, false},
      {"0-0 window holds only midnight", morning, 20240115, 0, true},
      {"before the window", morning, 20240115, 959, false},
      {"no dates", Event(1, "", "", {"", "", "", "", "", ""}), 20240115, 900, false},
  };
  for (const auto &c : cases) EXPECT_EQ(EventInForce(c.g, c.ymd, c.hhmm), c.inForce) << c.name;
  EXPECT_EQ(EventPeriodText("20240105", "20240131"), "2024.01.05~2024.01.31");
  // Empty dates keep the width of filled ones: four blanks, a dot, two blanks, a dot and two
  // blanks are ten characters, like 2024.01.05.
  EXPECT_EQ(EventPeriodText("", ""), "    .  .  ~    .  .  ");
}

TEST(GoodsRules, MarginsAndGoodsNumbers) {
  // The third argument is the divisor: the difference of 250 is 20 percent of the sale price 1,250
  // and, on the next line, 25 percent of the purchase price 1,000. A divisor of 0 gives 0 instead
  // of a division error.
  EXPECT_EQ(MarginPercent(W(1250), W(1000), W(1250)), W(20));
  EXPECT_EQ(MarginPercent(W(1250), W(1000), W(1000)), W(25));
  EXPECT_EQ(MarginPercent(W(1250), W(0), W(0)), W(0)) << "purchase price 0";
  EXPECT_EQ(MarginPercent(W(0), W(1000), W(0)), W(0)) << "second sale price 0";
  EXPECT_EQ(MarginPercent(Currency::FromRaw(INT64_MIN), Currency::FromRaw(INT64_MAX), W(1)), W(0))
      << "overflow";
  // Here the subtraction fits, but dividing by the smallest raw amount takes the quotient out of
  // the money range, and that too comes back as 0.
  EXPECT_EQ(MarginPercent(NzCur("900000000000"), W(0), Currency::FromRaw(1)), W(0)) << "out of range";

  // The number is padded to ten digits and cut 3-3-4: 0000012345 becomes 000, 001 and 2345.
  const auto no = SplitGoodsNo(W(12345));
  EXPECT_EQ(no[0], "000");
  EXPECT_EQ(no[1], "001");
  EXPECT_EQ(no[2], "2345");

  // 48 and 57 are the ends of the digit row, 96 and 105 those of the keypad digits. The arrows,
  // Backspace, the letter A (65) and F1 (112) must answer false.
  for (int vk : {48, 57, 43, 45, 46, 96, 105, 111}) EXPECT_TRUE(FirstKeyEmpties(vk)) << vk;
  for (int vk : {int(orv::keys::vbKeyLeft), int(orv::keys::vbKeyRight), int(orv::keys::vbKeyBack), 65, 112})
    EXPECT_FALSE(FirstKeyEmpties(vk)) << vk;
}

TEST(GoodsRules, NewGoodsKeyPriceAndNumber) {
  // Two digits each of year, month and day, then four of the counter: 26, 12, 09, 1530. A longer
  // counter is cut from the left, so it can't spill into the date.
  EXPECT_EQ(GoodsKey(2026, 12, 9, 1530), NzCur("2612091530"));
  EXPECT_EQ(GoodsKey(2026, 12, 9, 12345), NzCur("2612092345")) << "the counter's last four digits";
  struct {
    int meip;
    bool taxFree;
    int danga;
  } vat[] = {{1000, false, 1100}, {1001, false, 1102}, {1010, false, 1112}, {1000, true, 1000},
             {1001, true, 1001}, {0, false, 0}};
  // A tax-free price passes through unchanged. A taxed one grows by a tenth without losing the
  // fraction: 1,001 makes 1,101.1 and 1,102 is expected.
  for (const auto &c : vat) EXPECT_EQ(VatPrice(W(c.meip), c.taxFree), W(c.danga)) << c.meip;
  // The largest taxed purchase price still has a VAT price in the money range; one more has not.
  const int64_t top = MeipRange(false).max;
  EXPECT_NO_THROW(VatPrice(*Currency::FromWhole(top), false));
  // top + 1 is itself still a valid amount, so the exception comes from the VAT price and not from
  // making the argument.
  EXPECT_THROW(VatPrice(*Currency::FromWhole(top + 1), false), std::overflow_error);
  // Nothing is added to a tax-free price, so its limit is the money range itself.
  EXPECT_EQ(MeipRange(true).max, orv::kMoneyMaxWhole);

  struct {
    const char *typed, *shown;
  } amounts[] = {{"1234567", "1,234,567"}, {"1,2,34", "1,234"}, {"0", ""}, {"", ""},
                 {"0012", "12"}, {"922337203685477", "922,337,203,685,477"},
                 // Not an amount of the money range: left for the save's check to refuse.
                 {"12a3", "12a3"}, {"-99999", "-99999"}, {"1234.5", "1234.5"},
                 {"922337203685478", "922337203685478"},
                 {"12345678901234567890", "12345678901234567890"}};
  // Typed commas are dropped before grouping, so 1,2,34 turns into 1,234. Zero shows as an empty
  // box, and leading zeros go.
  for (const auto &c : amounts) EXPECT_EQ(AmountFilter(c.typed), c.shown) << c.typed;

  // The first argument is the lowest number allowed: the search starts there and returns the first
  // one not in the list, so {2, 3} from 1 gives 1.
  EXPECT_EQ(FirstFreeSequence(1, {1, 2, 3, 4, 6}), 5);
  EXPECT_EQ(FirstFreeSequence(1, {}), 1);
  EXPECT_EQ(FirstFreeSequence(3, {3, 4}), 5);
  EXPECT_EQ(FirstFreeSequence(1, {2, 3}), 1);
}

TEST(GoodsRules, WebReply) {
  const QString own = "SHOP0001";
  // Fourteen parts when split at the apostrophes, with the leading ~> counted as the first.
  const QString line14 = "~>'SHOP0001'라면'120g'700.5'0'1000'0'40'20241201'공개'그룹'3'3";
  const QString other = "~>'SHOP0002'라면2'5입'800'650'1200'1'20'20241130'한빛''0'0";
  // One line without its line break shows nothing; with it, it is a row.
  EXPECT_TRUE(ParseXgsReply(line14, 14, own).rows.isEmpty());
  auto r = ParseXgsReply(line14 + "\n", 14, own);
  ASSERT_EQ(r.rows.size(), 1);
  EXPECT_TRUE(r.rows[0].own);
  EXPECT_EQ(r.rows[0].meip, NzCur("700.5"));
  EXPECT_EQ(r.rows[0].groupNo, 3);

  r = ParseXgsReply("<html>x<P>" + line14 + "<P>" + other + "<P>", 14, own);
  ASSERT_EQ(r.rows.size(), 2) << "<P> separates lines";
  EXPECT_FALSE(r.rows[1].own);
  EXPECT_EQ(r.rows[1].taxFree, 1);
  EXPECT_EQ(ParseXgsReply("x<p>" + line14 + "<p>", 14, own).rows.size(), 0) << "<p> is not <P>";

  // A line of 13 parts, or one more part from a trailing apostrophe, ends the pass.
  r = ParseXgsReply(line14 + "\r\n" + line14.left(line14.lastIndexOf('\'')) + "\n" + other + "\n", 14, own);
  EXPECT_TRUE(r.badLine);
  // The sound line after the bad one isn't read, while the row before it is kept.
  EXPECT_EQ(r.rows.size(), 1);
  EXPECT_TRUE(ParseXgsReply(line14 + "'\n", 14, own).badLine);
  // The caller says how many parts a line must have: this ten-part line is good when 10 is asked
  // for and bad when 14 is.
  EXPECT_FALSE(ParseXgsReply("~>'A'b'c'1'0'2'0'1'20240101\n", 10, own).badLine);
  EXPECT_TRUE(ParseXgsReply("~>'A'b'c'1'0'2'0'1'20240101\n", 14, own).badLine);

  // A shop code counts only at exactly eight code-page bytes. SHOP001 has seven and 한빛마트1 nine, so
  // both give an empty code.
  EXPECT_EQ(OwnShopCode("SHOP0001"), "SHOP0001");
  EXPECT_EQ(OwnShopCode("SHOP001"), "");
  EXPECT_EQ(OwnShopCode("한빛마트"), "한빛마트") << "four syllables are eight bytes";
  EXPECT_EQ(OwnShopCode("한빛마트1"), "");

  // Each value's code-page bytes percent-encoded: "&" and "#" stay inside their value.
  struct {
    int selt;
    const char *key, *shop, *url;
  } urls[] = {
      {0, "8801234567890", "SHOP0001", "http://h:8080/orvprisgp.php?Bar=8801234567890&Tna=SHOP0001"},
      {1, "8801234567890", "", "http://h:8080/orvprisdn.php?Bar=8801234567890&Tna="},
      {0, "A&B#1 2", "한빛마트", "http://h:8080/orvprisgp.php?Bar=A%26B%231%202&Tna=%C7%D1%BA%FB%B8%B6%C6%AE"},
  };
  // selt 0 asks orvprisgp.php and 1 asks orvprisdn.php, and an empty shop still sends its
  // parameter name. Hangul goes out as two code-page bytes, 한 as %C7%D1.
  for (const auto &u : urls)
    EXPECT_EQ(XgsLookupUrl("http://h:8080", u.selt, QString::fromUtf8(u.key), QString::fromUtf8(u.shop)), u.url)
        << u.key;
}

// Only digits count, so hyphens and a trailing carriage return fall away. Short codes get zeros in
// front: seven digits are filled to eight, eleven or twelve to thirteen, and six get one zero
// unless they already start with one. Fourteen digits are cut to the first thirteen.
TEST(GoodsRules, PriceCheckCompletion) {
  struct {
    const char *raw;
    CodeMatch match;
    const char *code;
  } cases[] = {
      {"123456", CodeMatch::Prefix8, "0123456"},
      {"012345", CodeMatch::Prefix8, "012345"},
      {"0123456", CodeMatch::Prefix8, "0123456"},
      {"1234567", CodeMatch::Exact, "01234567"},
      {"880-1234-5678\r", CodeMatch::Exact13, "0088012345678"},
      {"012345678901", CodeMatch::Exact13, "0012345678901"},
      {"880123456789", CodeMatch::Exact13, "0880123456789"},
      {"88012345678901", CodeMatch::Exact, "8801234567890"},
      {"12345678", CodeMatch::Exact, "12345678"},
      {"abc", CodeMatch::None, ""},
  };
  for (const auto &c : cases) {
    const CheckCode got = CompleteCheckCode(c.raw);
    EXPECT_EQ(got.match, c.match) << c.raw;
    EXPECT_EQ(got.code, c.code) << c.raw;
  }
}

TEST(GoodsRules, TotalsAndLedger) {
  EXPECT_EQ(HourBand(W(9)), "09:00 ~ 09:59");
  EXPECT_EQ(HourBand(W(23)), "23:00 ~ 23:59");
  EXPECT_EQ(HourBand(W(24)), "");
  EXPECT_EQ(HourBand(W(-1)), "");
  EXPECT_EQ(AveragePerChit(W(1500), W(2)), W(750));
  // Halves go to the even won: 1,000.5 becomes 1,000 and 1,001.5 becomes 1,002.
  EXPECT_EQ(AveragePerChit(W(2001), W(2)), W(1000));
  EXPECT_EQ(AveragePerChit(W(2003), W(2)), W(1002));
  EXPECT_EQ(AveragePerChit(W(0), W(2)), W(0));

  // Tax is taken out of the taxed lines only: 3,000 / 11 is 272.7, cut to 272, and the supply is
  // the rest, 2,728. With the tax-free 400 they add up to the total of 3,400, while gross is
  // quantity times price, 3,000 + 500.
  const ChitTotals t = SumChitLines({{W(3), W(1000), W(3000), 0}, {W(1), W(500), W(400), 1}});
  EXPECT_EQ(t.qty, W(4));
  EXPECT_EQ(t.total, W(3400));
  EXPECT_EQ(t.noTax, W(400));
  EXPECT_EQ(t.supply, W(2728));
  EXPECT_EQ(t.tax, W(272));
  EXPECT_EQ(t.gross, W(3500));
  EXPECT_EQ(SumChitLines({{W(1), W(1100), W(1100), 0}}).supply, W(1000));
  EXPECT_EQ(SumChitLines({{W(1), W(11), W(11), 0}}).supply, W(10));
  // The flags stand for cash, card, in-house and credit in that order, and the names are joined
  // without a separator.
  EXPECT_EQ(PayKinds(W(0), W(1), W(0), W(1)), "카드외상");
  EXPECT_EQ(PayKinds(W(1), W(1), W(1), W(0)), "현금카드사내");

  // The amounts are sales, discount, collected and receivable. Day 0 is the carried-over row: only
  // its receivable counts, so its 5s must not reach the totals.
  const auto ledger = BuildLedger({{2024, 1, 0, W(5), W(5), W(5), W(50000)},
                                   {2024, 1, 5, W(30000), W(0), W(20000), W(10000)},
                                   {2024, 1, 6, W(1000), W(100), W(900), W(0)}});
  ASSERT_EQ(ledger.size(), 4);
  EXPECT_EQ(ledger[0].date, "이      전");
  EXPECT_EQ(ledger[0].mech, W(0)) << "the carried-over row counts no sales";
  EXPECT_EQ(ledger[0].balance, W(50000));
  EXPECT_EQ(ledger[1].date, "2024.01.05");
  EXPECT_EQ(ledger[1].balance, W(60000));
  EXPECT_EQ(ledger[3].date, "합      계");
  EXPECT_EQ(ledger[3].mech, W(31000));
  EXPECT_EQ(ledger[3].sugum, W(20900));
  // The totals row repeats the last running balance, 50,000 + 10,000 + 0, rather than adding up
  // the balances.
  EXPECT_EQ(ledger[3].balance, W(60000));
  EXPECT_TRUE(BuildLedger({}).isEmpty());
}
