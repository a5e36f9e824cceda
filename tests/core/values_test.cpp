/*
 * Pins down how text, variants and doubles become fixed-point money, how that money is added,
 * multiplied, divided and cut, and how codes, barcodes and plain strings are filtered, checked and
 * compared. The cases mostly sit in local tables that a loop feeds to the function under test,
 * with the input streamed so that a failing row names itself. Money is kept in ten-thousandths in
 * 64 bits, which is why ties at the fifth decimal and the two ends of the range come up again and
 * again.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QVariant>
#include <limits>

#include "core/leading_number.h"
#include "core/values.h"
#include "test_print.h"

using orv::Currency;

// Blanks, tabs and line feeds are skipped even between digits, so "\t1\n2" reads as 12, while a
// carriage return or a comma ends the number. E and D both start an exponent, and an exponent
// without digits is dropped: "1e+" is 1. Text without a number yields a present 0, not an empty
// result. The fifth decimal rounds half to even: 0.00015 becomes 0.0002, 0.00005 becomes 0.
TEST(LeadingNumber, ReadsTheNumberAtTheStartOfATextOnly) {
  struct Case {
    const char *text;
    const char *money;
  } cases[] = {
      {"", "0"},          {"abc", "0"},         {"  ", "0"},          {"1,234", "1"},
      {"  12.5kg", "12.5"}, {"-12.34567", "-12.3457"}, {"1 000", "1000"}, {"\t1\n2", "12"},
      {"- 5", "-5"},      {"+7", "7"},          {"+-1", "0"},         {".5", "0.5"},
      {".", "0"},         {"-", "0"},           {"1.2.3", "1.2"},     {"5-3", "5"},
      {"1e3", "1000"},    {"1D2", "100"},       {"2.5E-1", "0.25"},   {"1e", "1"},
      {"1e+", "1"},       {"e5", "0"},          {"&H1F", "31"},       {"&o17", "15"},
      {"&HZ", "0"},       {"&12", "0"},         {"\r5", "0"},         {"0.00005", "0"},
      {"0.00015", "0.0002"}, {"0.000050001", "0.0001"}, {"-0.00005", "0"},
      {"00000000000000000000000000000000000000000000000123.4", "123.4"},
      {"922337203685477.5807", "922337203685477.5807"},
      {"-922337203685477.5808", "-922337203685477.5808"},
      {"1e-400", "0"},
  };
  for (const auto &c : cases) {
    auto v = Currency::FromText(QString::fromUtf8(c.text));
    ASSERT_TRUE(v.has_value()) << c.text;
    // The text is compared and not the amount, so a stray sign would show: "-0.00005" has to print
    // "0".
    EXPECT_EQ(v->ToPlainText(), c.money) << "text '" << c.text << "'";
  }
}

// The largest amount is 922337203685477.5807. With .58075 the tie goes to the even neighbour
// .5808, one step too far, so nothing is returned. On the negative side .58085 ties to the even
// .5808, which is still the smallest amount, while .58086 rounds to .5809 and fails. An empty
// result here differs from the 0 given for text without a number.
TEST(LeadingNumber, NumbersOutsideTheMoneyRangeAreReported) {
  for (const char *text : {"922337203685477.58075", "-922337203685477.58086", "1e15", "1e400",
                           "99999999999999999999", "&HFFFFFFFFFFFFFFFFFF",
                           "1e99999999999999999999999"}) {
    EXPECT_FALSE(Currency::FromText(QString::fromUtf8(text)).has_value()) << text;
  }
  // Just inside: rounding down to the largest value.
  EXPECT_EQ(Currency::FromText(u"922337203685477.58074"), Currency::FromRaw(INT64_MAX));
  EXPECT_EQ(Currency::FromText(u"-922337203685477.58085"), Currency::FromRaw(INT64_MIN));
  // The same reader also serves doubles: it takes 1.5e3, stops at the x and gives 1500.
  EXPECT_EQ(orv::ReadLeadingNumber(QStringView(u"1.5e3x")).ToDouble(), 1500.0);
}

// A stored amount is its whole text or nothing: never the number at its start.
TEST(Currency, AStoredAmountIsReadWholeWithItsRangeWeighedFirst) {
  // Unlike FromText, nothing is skipped, rounded or left over: outer blanks, exponents and a fifth
  // decimal refuse the whole text, and a point needs digits on both sides. A leading plus and
  // leading zeros are accepted. "999999999999999" has as many digits as the largest whole amount,
  // 922337203685477, so counting digits cannot settle the range.
  struct Case {
    const char *text;
    const char *money;  // nullptr: not a stored amount
  } cases[] = {
      {"5000", "5000"},       {"-9000.5", "-9000.5"}, {"+7", "7"},          {"0", "0"},
      {"000123.4500", "123.45"}, {"922337203685477.5807", "922337203685477.5807"},
      {"-922337203685477.5808", "-922337203685477.5808"},
      {"9x0", nullptr},       {"", nullptr},          {" 5000", nullptr},   {"5000 ", nullptr},
      {"1,000", nullptr},     {"1e3", nullptr},       {"-", nullptr},       {".5", nullptr},
      {"5.", nullptr},        {"1.23456", nullptr},   {"--1", nullptr},     {"&H1F", nullptr},
      {"922337203685477.5808", nullptr},              {"-922337203685477.5809", nullptr},
      {"999999999999999", nullptr},                   {"1234567890123456", nullptr},
      {"99999999999999999999999999999999999999999", nullptr},
  };
  for (const auto &c : cases) {
    const std::optional<Currency> v = Currency::FromStoredText(QString::fromUtf8(c.text));
    if (!c.money) {
      EXPECT_FALSE(v.has_value()) << "'" << c.text << "'";
      // A refused text has no value to dereference, so the row ends here.
      continue;
    }
    ASSERT_TRUE(v.has_value()) << c.text;
    EXPECT_EQ(v->ToPlainText(), c.money) << c.text;
  }
}

// Halves are judged in ten-thousandths: 2.00005 lies between 20000 and 20001 and goes to the even
// 20000, while 2.00015 goes to 20002. A value too small to count, such as 1e-300, is 0 and not a
// failure.
TEST(Currency, FromDoubleRoundsHalvesToEvenAndReportsOverflow) {
  struct Case {
    double value;
    const char *money;
  } cases[] = {
      {0.0, "0"},        {0.1, "0.1"},      {10.0 / 3, "3.3333"}, {-10.0 / 3, "-3.3333"},
      {2.00005, "2"},    {2.00015, "2.0002"}, {0.00005, "0"},     {1.0 / 8, "0.125"},
      {-2.5, "-2.5"},    {1e14, "100000000000000"}, {1e-300, "0"},
  };
  for (const auto &c : cases) {
    auto v = Currency::FromDouble(c.value);
    ASSERT_TRUE(v.has_value()) << c.value;
    EXPECT_EQ(v->ToPlainText(), c.money) << c.value;
  }
  // Both 1e16 values lie beyond the limit of about 9.2e14. NaN needs its own row because it
  // compares false with both ends of the range, so a test for "too large or too small" alone would
  // let it through.
  for (double bad : {1e16, -1e16, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
    EXPECT_FALSE(Currency::FromDouble(bad).has_value()) << bad;
}

// Mul returns an optional, and an empty one never equals an amount, so these comparisons also
// prove that a result exists.
TEST(Currency, MulRoundsToFourDecimalsHalvesToEven) {
  EXPECT_EQ(Currency::Mul(M("1.5"), M("3")), M("4.5"));
  EXPECT_EQ(Currency::Mul(M("0.0001"), M("0.5")), M("0"));       // 0.00005 -> even 0
  EXPECT_EQ(Currency::Mul(M("0.0003"), M("0.5")), M("0.0002"));  // 0.00015 -> even 0.0002
  // The tie of -1.5 ten-thousandths goes to -2, the mirror image of the positive case above.
  EXPECT_EQ(Currency::Mul(M("-0.0003"), M("0.5")), M("-0.0002"));
  EXPECT_EQ(Currency::Mul(M("-1234.5678"), M("-2")), M("2469.1356"));
  EXPECT_FALSE(Currency::Mul(M("922337203685477"), M("2")).has_value());
  // The product of the two stored integers is 10000 times the result and exceeds 64 bits, although
  // the result itself fits. Multiplying in plain int64_t would break this case.
  EXPECT_EQ(Currency::Mul(Currency::FromRaw(INT64_MIN), M("1")), Currency::FromRaw(INT64_MIN));
  // The smallest amount has no positive counterpart: its negation is one step above INT64_MAX.
  EXPECT_FALSE(Currency::Mul(Currency::FromRaw(INT64_MIN), M("-1")).has_value());
}

// NzCur turns whatever a database field or an input box may hold into money, with 0 for NULL, for
// text without a number and for amounts out of range. The double 0.1 + 0.2 is slightly more than
// 0.3 and is rounded back to it. INT64_MAX as a qlonglong counts whole units, so it is far outside
// the range, although the same integer is valid as a raw amount.
TEST(NzCur, StoredAndTypedValues) {
  struct Case {
    QVariant value;
    const char *money;
  } cases[] = {
      {QVariant(), "0"},
      {QVariant(QMetaType::fromType<QString>()), "0"},  // a database NULL
      {QString(""), "0"},
      {QString("abc"), "0"},
      {QString("  "), "0"},
      {QString("1,234"), "1"},
      {QString("-12.34567"), "-12.3457"},
      {QString("1 000"), "1000"},
      {QString("1234.5000"), "1234.5"},  // PostgreSQL numeric text
      {QVariant(qlonglong(88000)), "88000"},
      {QVariant(int(-5)), "-5"},
      {QVariant(0.1 + 0.2), "0.3"},
      {QVariant(true), "1"},
      {QString("99999999999999999999"), "0"},  // outside the money range
      {QVariant(qlonglong(INT64_MAX)), "0"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(NzCur(c.value).ToPlainText(), c.money) << c.value.toString().toStdString();
  EXPECT_EQ(NzCur(QString(" 12.5kg")), M("12.5"));
  EXPECT_EQ(NzCur("7"), M("7"));
  EXPECT_EQ(NzCur(int16_t(3)), M("3"));
  EXPECT_EQ(NzCur(2.5), M("2.5"));
  EXPECT_EQ(NzCur(M("4.25")), M("4.25"));
  // The checked form keeps apart what NzCur merges: 1e20 is reported as empty instead of turning
  // into 0.
  EXPECT_FALSE(NzCurChecked(QString("1e20")).has_value());
  EXPECT_EQ(NzCurChecked(QString("1e10")), M("10000000000"));
}

// NULL gives an empty text and numbers and dates give their plain form, dates as year-month-day.
// Trimming takes blanks but not tabs, so "\ta " keeps its tab.
TEST(NzStr, TrimsBlanksOnly) {
  EXPECT_EQ(NzStr(QVariant()), "");
  EXPECT_EQ(NzStr(QVariant(QMetaType::fromType<QString>())), "");
  EXPECT_EQ(NzStr(QVariant(QString("  a b  "))), "a b");
  EXPECT_EQ(NzStr(QString("\ta ")), "\ta");
  EXPECT_EQ(NzStr(QVariant(qlonglong(-42))), "-42");
  EXPECT_EQ(NzStr(QVariant(1.5)), "1.5");
  EXPECT_EQ(NzStr(QVariant(QDate(2024, 1, 5))), "2024-01-05");
  EXPECT_EQ(NzStr2(QString(" x ")), "x");
  EXPECT_EQ(NzStr(12), "12");
}

// Overflow and division by zero give 0 whatever the mode. Judging by the table, mode 0 rounds down
// (-2.5 to -3), mode 9 rounds to a whole number with halves to even (3.5 to 4, 2.5 to 2), mode 2
// cuts toward zero after two decimals (3.375 to 3.37), and mode 1 keeps four decimals.
TEST(MoneyArithmetic, FailuresGiveZeroThenTheRoundingMode) {
  const Currency max = Currency::FromRaw(INT64_MAX), min = Currency::FromRaw(INT64_MIN);
  EXPECT_EQ(CurAdd(max, M("1"), -1), M("0"));
  EXPECT_EQ(CurSub(min, M("1"), -1), M("0"));
  EXPECT_EQ(CurMul(max, M("2"), -1), M("0"));
  EXPECT_EQ(CurDiv(M("1"), M("0"), -1), M("0"));
  EXPECT_EQ(CurDiv(M("0"), M("0"), 9), M("0"));
  EXPECT_EQ(CurDiv(max, M("0.0001"), -1), M("0"));

  struct Case {
    const char *a, *b;
    int16_t mode;
    const char *add, *sub, *mul, *div;
  } cases[] = {
      {"10", "3", 2, "13", "7", "30", "3.33"},
      {"10", "3", 0, "13", "7", "30", "3"},
      {"10", "3", 9, "13", "7", "30", "3"},
      {"10", "3", 1, "13", "7", "30", "3.3333"},
      {"0", "2.5", 0, "2", "-3", "0", "0"},
      {"0", "2.5", 9, "2", "-2", "0", "0"},
      {"2.7", "0.8", 0, "3", "1", "2", "3"},         // 3.5, 1.9, 2.16, 3.375
      {"2.7", "0.8", 9, "4", "2", "2", "3"},
      {"2.7", "0.8", 2, "3.5", "1.9", "2.16", "3.37"},
      {"-2.3", "1", 0, "-2", "-4", "-3", "-3"},      // -1.3, -3.3, -2.3, -2.3
      {"-2.5", "1", 9, "-2", "-4", "-2", "-2"},      // -1.5, -3.5, -2.5, -2.5
      {"1.2399", "-1", 2, "0.23", "2.23", "-1.23", "-1.23"},
  };
  for (const auto &c : cases) {
    const Currency a = M(c.a), b = M(c.b);
    EXPECT_EQ(CurAdd(a, b, c.mode), M(c.add)) << c.a << " + " << c.b << " mode " << c.mode;
    EXPECT_EQ(CurSub(a, b, c.mode), M(c.sub)) << c.a << " - " << c.b << " mode " << c.mode;
    EXPECT_EQ(CurMul(a, b, c.mode), M(c.mul)) << c.a << " * " << c.b << " mode " << c.mode;
    EXPECT_EQ(CurDiv(a, b, c.mode), M(c.div)) << c.a << " / " << c.b << " mode " << c.mode;
  }
  // Rounding the extremes to whole numbers cannot leave the money range.
  EXPECT_EQ(CurAdd(min, M("0"), 0), M("0"));
  // Rounded to a whole number the smallest amount would be -922337203685478, which is out of
  // range, so the result is 0. The largest one rounds down to a value that still fits.
  EXPECT_EQ(CurAdd(min, M("0"), 9), M("0"));
  EXPECT_EQ(CurAdd(max, M("0"), 0), M("922337203685477"));
}

// The sign and the point count among the fourteen characters. "-12345678901.23" has fifteen, so
// its last decimal goes as well. With fifteen whole digits the cut reaches the whole part:
// 922337203685477.58 ends as 92233720368547.
TEST(CurCutDec, CutsTowardZeroToTwoDecimalsWithinFourteenCharacters) {
  struct Case {
    const char *value, *cut;
  } cases[] = {
      {"0", "0"},         {"5", "5"},           {"0.999", "0.99"},   {"1.2399", "1.23"},
      {"-1.2399", "-1.23"}, {"0.0099", "0"},    {"123.4", "123.4"},
      {"-12345678901.2345", "-12345678901.2"}, {"123456789012.34", "123456789012.3"},
      {"922337203685477.5807", "92233720368547"},
  };
  for (const auto &c : cases) EXPECT_EQ(CurCutDec(M(c.value)), M(c.cut)) << c.value;
}

// Characters other than digits separate groups of 3, 3 and 4 digits, each padded with zeros on the
// left: 12-345 is 012 345 0000. With flag 1 two groups move to the second and third place behind a
// first group of 1, giving 001 012 0345. A single group longer than three digits fills the code
// from the left, so 1234 is 123 400 0000. A fourth group is ignored, and an empty first group
// makes the whole code 0.
TEST(ValCode334, DigitGroupsToTenDigitCodes) {
  struct Case {
    const char *text;
    int16_t flag;
    const char *code;
  } cases[] = {
      {"", 0, "0"},
      {"-123-456", 0, "0"},  // group 1 empty
      {"-123-456", 1, "0"},
      {"12-345-6789", 0, "123456789"},
      {"12-345-6789", 1, "123456789"},
      {"12-345", 0, "123450000"},
      {"12-345", 1, "10120345"},
      {"5", 0, "50000000"},
      {"5", 1, "0"},
      {"1234", 0, "1234000000"},
      {"123456789012345", 0, "1234567890"},
      {"123-456-7890-99", 0, "1234567890"},
      {"12  34", 0, "120340000"},  // runs of separators count once
      {"1234-56789-123456", 0, "2347893456"},  // long groups keep their last digits
      {"가1나2다3", 0, "0"},
      {"1가2나3", 0, "10020003"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ValCode334(QString::fromUtf8(c.text), c.flag), M(c.code))
        << c.text << " flag " << c.flag;
}

// Numbers too long for their group keep their last digits: 1234 becomes 234 and 12345 becomes
// 2345. Flag 1 turns a code of three zeros into an empty text, flags 0 and 2 print the zeros.
TEST(Codes, FmtCode334AndMaskText) {
  EXPECT_EQ(FmtCode334(1, 2, 3, 0), "0010020003");
  EXPECT_EQ(FmtCode334(0, 0, 0, 1), "");
  EXPECT_EQ(FmtCode334(0, 0, 0, 0), "0000000000");
  EXPECT_EQ(FmtCode334(0, 0, 0, 2), "0000000000");
  EXPECT_EQ(FmtCode334(1234, 5, 12345, 1), "2340052345");

  // The fourth to seventh characters give way to four stars. The stars are added even when the
  // text is shorter, so "12" grows to "12****".
  EXPECT_EQ(MaskText("1234567890123456"), "123****890123456");
  EXPECT_EQ(MaskText("1234567"), "123****");
  EXPECT_EQ(MaskText("12"), "12****");
  EXPECT_EQ(MaskText(""), "****");
  EXPECT_EQ(MaskText("12345678"), "123****8");
}

// Twelve or thirteen characters are taken as EAN-13 and seven or eight as EAN-8, and a check digit
// already present does not enter the sum. For 880123456789 the weights 1 and 3 give 28 + 3 * 33 =
// 127, so the digit is 3. Other lengths give X.
TEST(Ean, CheckDigitAndValidation) {
  struct Case {
    const char *text, *check;
  } digits[] = {
      {"4006381333931", "1"}, {"880123456789", "3"}, {"8801234567890", "3"},
      {"1234567", "0"},       {"1234", "X"},         {"", "X"},
      {" 880123456789 ", "3"}, {"12345670", "0"},    {"96385074", "4"},
      {"88012345678A", "0"},  // a non-digit counts 0
  };
  for (const auto &c : digits) EXPECT_EQ(EanCheckDigit(c.text), c.check) << c.text;

  // The first letter tells the length, A for thirteen digits and B for eight, the second whether
  // the last digit matches. Twelve digits are "?X" here although EanCheckDigit accepts them,
  // because there is no check digit to compare.
  struct VCase {
    const char *text, *result;
  } valid[] = {
      {"8801234567893", "AO"}, {"8801234567890", "AX"}, {"12345670", "BO"},
      {"12345671", "BX"},      {"880123456789", "?X"},  {"", "?X"},
      {" 96385074 ", "BO"},
  };
  for (const auto &c : valid) EXPECT_EQ(EanValidate(c.text), c.result) << c.text;
}

// Digits sort before Hangul and Hangul before Latin letters, which plain code point order would
// not give. Case and hyphens are ignored, so "12-34" equals "1234" and "-" equals an empty text; a
// text sorts before a longer one that starts with it.
TEST(CompareCodeOrder, LookupGridOrder) {
  struct Case {
    const char *a, *b;
    int16_t order;
  } cases[] = {
      {"abc", "ABC", 0},   {"A", "가", 1},     {"1", "가", -1},    {"12", "123", -1},
      {"12-34", "1234", 0}, {"", "", 0},       {"", "a", -1},      {"-", "", 0},
      {" ", "0", -1},      {"9", "가", -1},    {"가", "나", -1},   {"Z", "a", 1},
      {"z", "가", 1},      {"[", "a", -1},     {"a1", "A2", -1},   {"漢", "가", 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(CompareCodeOrder(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.order)
        << c.a << " vs " << c.b;
    // The swapped pair has to give the opposite sign, as sorting and searching rely on an order
    // that agrees with itself in both directions.
    EXPECT_EQ(CompareCodeOrder(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), -c.order)
        << c.b << " vs " << c.a;
  }
}

// An empty text does not count as digits. KeepDigits keeps the point for flag 1 but not for 0 or
// 2. DelChar also trims outer blanks, even when there is nothing to delete, while DelSpace removes
// inner blanks too; tabs survive both.
TEST(CharacterFilters, KeepDeleteAndTest) {
  EXPECT_EQ(IsDigits(""), 0);
  EXPECT_EQ(IsDigits("0123"), 1);
  EXPECT_EQ(IsDigits("12.3"), 0);
  EXPECT_EQ(IsDigits(" 1"), 0);
  EXPECT_EQ(IsDigits(QStringLiteral("１２")), 0);  // full-width digits are not "0" to "9"

  EXPECT_EQ(KeepDigits(QStringLiteral("1,234.5원"), 0), "12345");
  EXPECT_EQ(KeepDigits(QStringLiteral("1,234.5원"), 1), "1234.5");
  EXPECT_EQ(KeepDigits(QStringLiteral("1.2"), 2), "12");
  EXPECT_EQ(KeepDigits("", 1), "");

  EXPECT_EQ(DelChar(" 1,234,567 ", ","), "1234567");
  EXPECT_EQ(DelChar(" 1,234,567 ", QChar(',')), "1234567");
  EXPECT_EQ(DelChar("\t1,2 ", ","), "\t12");
  EXPECT_EQ(DelChar(" a b ", ""), "a b");

  EXPECT_EQ(DelSpace(" a b\tc "), "ab\tc");
}
