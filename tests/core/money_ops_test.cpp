/*
 * Checks money arithmetic whose rounding must come out exactly: a multiplication and division
 * rounded down, rounding to tens, and the part of a taxed price that is left without tax. Amounts
 * are written as text and converted, so no floating-point literal can blur an input. The tables
 * concentrate on halves, signs and limits, where ways of rounding differ.
 */
#include <gtest/gtest.h>

#include "core/money_ops.h"

using orv::Currency;
using orv::money::FloorMulDiv;
using orv::money::RoundTens;

namespace {
// Dereferences the parsed amount without a check, so the text has to be a valid amount.
Currency M(const char16_t *text) { return *Currency::FromText(text); }
Currency T(const char *text) { return *Currency::FromText(QString::fromLatin1(text)); }
}  // namespace

TEST(FloorMulDiv, WholePartTowardMinusInfinityWithoutFloatingPoint) {
  struct Case {
    const char *name;
    Currency a, b, c, whole;
  };
  // -7 / 2 is -3.5, and the next whole number downward is -4, not -3. In the last row the two
  // scaled factors, 9 * 10^18 and 10^7, multiply to far more than 64 bits hold, though the result
  // fits.
  const Case cases[] = {
      {"exact", M(u"2500"), M(u"300"), M(u"1000"), M(u"750")},
      {"rounded down", M(u"999"), M(u"1"), M(u"1000"), M(u"0")},
      // 0.3 / 0.1 is 2.999… as a double
      {"a quotient a double misses", M(u"0.3"), M(u"1"), M(u"0.1"), M(u"3")},
      {"negative, toward minus infinity", M(u"-7"), M(u"1"), M(u"2"), M(u"-4")},
      {"negative divisor", M(u"7"), M(u"1"), M(u"-2"), M(u"-4")},
      {"a product beyond 64 bits", M(u"900000000000000"), M(u"1000"), M(u"1000"),
       M(u"900000000000000")},
  };
  for (const Case &c : cases) EXPECT_EQ(FloorMulDiv(c.a, c.b, c.c), c.whole) << c.name;
  EXPECT_THROW(FloorMulDiv(M(u"1"), M(u"1"), Currency()), std::domain_error);
  // Here the quotient itself, 9 * 10^17, lies beyond the largest amount of about 9.22 * 10^14.
  EXPECT_THROW(FloorMulDiv(M(u"900000000000000"), M(u"1000"), M(u"1")), std::overflow_error);
}

TEST(MoneyRounding, RoundTensGoesToWholeWonFirst) {
  // The last digit must exceed the threshold to round up: with 5, 1236 goes to 1240 but 1235 to
  // 1230, and with 10 nothing goes up. Negative amounts mirror this. 494.5 first becomes 494 and
  // then 490.
  const struct {
    const char *in;
    int16_t threshold;
    const char *out;
  } cases[] = {
      {"1236", 5, "1240"},   {"1235", 5, "1230"},  {"-1236", 5, "-1240"},
      {"-1235", 5, "-1230"}, {"-1237", 5, "-1240"}, {"1239", 10, "1230"},
      {"-1239", 10, "-1230"}, {"1230", 5, "1230"},  {"0", 5, "0"},
      // Whole won first, halves to even: the last digit of "499.5" is not a 5.
      {"499.5", 5, "500"},   {"494.5", 5, "490"},  {"1235.5", 5, "1240"},
      {"-499.5", 5, "-500"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(RoundTens(T(c.in), c.threshold), T(c.out)) << c.in << " / " << c.threshold;
}

TEST(MoneyRounding, SupplyOfTaxedRoundsTheDoubleHalvesToEven) {
  // The price is divided by 1.1, moved half a unit away from zero and then rounded: 1000 gives
  // 909.09, then 909.59, then 910.
  const struct {
    const char *taxed, *supply;
  } cases[] = {
      {"11000", "10000"},  // 10,000.5 exactly: to the even 10,000
      {"9900", "9000"},    {"1000", "910"},  {"11", "10"},   {"1", "1"},
      {"0", "0"},          {"-11000", "-10000"}, {"-1000", "-910"},
      {"1000.5", "910"},  // not whole: 909.5454… + 0.5
  };
  for (const auto &c : cases)
    EXPECT_EQ(orv::money::SupplyOfTaxed(T(c.taxed)), T(c.supply)) << c.taxed;
}
