// The whole-chit discount and the percentage typed under a line, with signs.
#include <gtest/gtest.h>

#include "sale/chit_discount.h"
#include "test_money.h"

using orv::Currency;
using namespace orv::sale;

namespace {

// Runs tables of goods lines through ChitDcAmount and LineDcAmount and compares what comes back
// with amounts worked out by hand. Line builds the rows of the whole-chit table; it takes the
// amount as given instead of computing it from qty and price, so a row can stand for a line
// already discounted or one with a zero amount. Both tables hold sales and returns, because the
// cut to tens has to go towards zero on either sign.
ChitDcLine Line(const char *code, int qty, int price, int amount, int dc = 0, const char *kind = "") {
  return {QString::fromLatin1(code), W(qty), W(price), W(amount), W(dc), QString::fromLatin1(kind)};
}

// An empty want means that no amount may come back at all, which is not the same as an amount of
// zero. 5% off 999 leaves 949.05, cut to 940; 12.5% off 1000 leaves 875, cut to 870.
TEST(ChitDiscount, AppliedAndRemoved) {
  const struct {
    const char *name;
    const char *rate;
    bool remove;
    ChitDcLine line;
    std::optional<int> want;
  } cases[] = {
      {"10% of 1234: 1110.6 cut to 1110", "10", false, Line("8801234567893", 1, 1234, 1234), 1110},
      {"return keeps its sign", "10", false, Line("8801234567893", -1, 1234, -1234), -1110},
      {"already discounted: from the list amount", "10", false,
       Line("8801234567893", 2, 1000, 1800, 10), 1800},
      {"EAN-8", "5", false, Line("88012345", 1, 999, 999), 940},
      // A rate of 1 is a discount too: 1% off 5000.
      {"rate 1 discounts", "1", false, Line("8801234567893", 1, 5000, 5000), 4950},
      {"rate 30", "30", false, Line("8801234567893", 1, 1000, 1000), 700},
      {"fraction cut to two decimals", "12.5", false, Line("8801234567893", 1, 1000, 1000), 870},
      {"remove: the list amount", "10", true, Line("8801234567893", 3, 1000, 2700, 10), 3000},
      {"rate 0: nothing, not even remove", "0", true, Line("8801234567893", 3, 1000, 2700, 10), {}},
      {"rate 31: nothing", "31", false, Line("8801234567893", 1, 1000, 1000), {}},
      {"goods number", "10", false, Line("123456", 1, 1000, 1000), {}},
      {"in-store scale code 20", "10", false, Line("2000123004505", 1, 450, 450), {}},
      {"in-store code 15", "10", false, Line("1500123004508", 1, 450, 450), {}},
      {"bundle line", "10", false, Line("8801234567893", 1, 1000, 1000, 0, "M"), {}},
      {"no-points goods", "10", false, Line("8801234567893", 1, 1000, 1000, 0, "TX"), {}},
      {"zero amount", "10", false, Line("8801234567893", 1, 1000, 0), {}},
  };
  for (const auto &c : cases) {
    const auto got = ChitDcAmount(M(c.rate), c.remove, c.line);
    // Comparing optional with optional makes an empty result an ordinary mismatch, with no need to
    // unwrap it first.
    if (c.want)
      EXPECT_EQ(got, std::optional<Currency>(W(*c.want))) << c.name;
    else
      EXPECT_FALSE(got.has_value()) << c.name;
  }
}

// 12.5% off 3 x 1250 leaves 3281.25, cut to 3280. A typed 0 or plain text must give Nothing, while
// 100 and a negative rate must give Wipe.
TEST(ChitDiscount, LinePercentage) {
  const struct {
    const char *typed;
    int qty, price, amount, dc;
    LineDcAction action;
    int want;
  } cases[] = {
      {"10", 3, 1250, 3750, 0, LineDcAction::Apply, 3370},
      // A return refunds what the same discount charged on a sale, not 3,380.
      {"10", -3, 1250, -3750, 0, LineDcAction::Apply, -3370},
      {"12.5", 3, 1250, 3750, 0, LineDcAction::Apply, 3280},
      {"99", 1, 1000, 1000, 0, LineDcAction::Apply, 10},
      // An already discounted line starts again from quantity x price.
      {"20", 2, 1000, 1800, 10, LineDcAction::Apply, 1600},
      {"20", -2, 1000, -1800, 10, LineDcAction::Apply, -1600},
      {"0", 3, 1250, 3750, 0, LineDcAction::Nothing, 0},
      {"abc", 3, 1250, 3750, 0, LineDcAction::Nothing, 0},
      {"100", 3, 1250, 3750, 0, LineDcAction::Wipe, 0},
      {"-5", 3, 1250, 3750, 0, LineDcAction::Wipe, 0},
  };
  for (const auto &c : cases) {
    // Even "abc" has to yield a value here, since its row goes on to LineDcAmount like the numeric
    // ones.
    const Currency typed = Currency::FromText(QString::fromLatin1(c.typed)).value();
    const LineDcResult r = LineDcAmount(typed, W(c.qty), W(c.price), W(c.amount), W(c.dc));
    EXPECT_EQ(r.action, c.action) << c.typed << " on " << c.amount;
    // The want of 0 in the Nothing and Wipe rows is a filler and is not compared.
    if (c.action == LineDcAction::Apply) {
      EXPECT_EQ(r.amount, W(c.want)) << c.typed << " on " << c.amount;
    }
  }
}

}  // namespace
