/*
 * Checks how typed text becomes an amount: which forms ParseAmount takes, where each range ends,
 * and what AmountFromBox tells the user when it refuses. Read reduces a result to an optional
 * integer, so one table can hold both accepted and refused texts. The box test records message
 * boxes in a dialogs::Script and compares their text.
 */
#include <gtest/gtest.h>

#include "core/amount_entry.h"
#include "platform/dialogs.h"

using namespace orv;

namespace {

// Refused text stays nullopt, distinct from the 0 that empty text gives.
std::optional<int64_t> Read(const char *text, const AmountRange &range) {
  const auto v = ParseAmount(QString::fromUtf8(text), range);
  if (!v) return std::nullopt;
  return v->RoundToInt();
}

// Each limit is tried from both sides: 922337203685477 is taken and 922337203685478 refused. A
// fraction is cut, not rounded up, so "1,500.75" gives 1500.
TEST(ParseAmount, ReadsWholeAmountsInsideTheRangeAndRefusesTheRest) {
  const AmountRange money = MoneyColumnRange();
  const AmountRange ten = DigitsRange(10);
  const AmountRange both = SignedMoneyColumnRange();
  struct Case {
    const char *text;
    const AmountRange &range;
    std::optional<int64_t> value;
  } cases[] = {
      {"-99999", money, std::nullopt},
      {"12345678901234567890", money, std::nullopt},
      {"12345678901234567890", both, std::nullopt},
      {"99999999999999999999999999999999", both, std::nullopt},
      {"", money, 0},
      {"   ", money, 0},
      {"abc", money, std::nullopt},
      {"12a", money, std::nullopt},
      {"1 2", money, std::nullopt},
      {"１２", money, std::nullopt},  // full-width digits are not typed digits
      {"-", both, std::nullopt},
      {"+", money, std::nullopt},
      {".", money, std::nullopt},
      {"0", money, 0},
      {"922337203685477", money, kMoneyMaxWhole},
      {"922,337,203,685,477", money, kMoneyMaxWhole},
      {"922337203685478", money, std::nullopt},
      {"-922337203685477", both, -kMoneyMaxWhole},
      {"-922337203685478", both, std::nullopt},
      {"9,999,999,999", ten, 9999999999},
      {"10,000,000,000", ten, std::nullopt},
      {" 1,500 ", money, 1500},
      {"1,500.75", money, 1500},
      {"1500.", money, 1500},
      {"+7", money, 7},
      {"-0", money, 0},
      {"-99,999", both, -99999},
      {"1,,500", money, std::nullopt},
      {",500", money, std::nullopt},
      {"1,234,567,", money, std::nullopt},  // a formatted amount cut by the box's width
      {"1.5.0", money, std::nullopt},
      {"1.5e3", money, std::nullopt},
  };
  for (const Case &c : cases) EXPECT_EQ(Read(c.text, c.range), c.value) << "'" << c.text << "'";
}

TEST(DigitsRange, IsTheLargestNumberOfThatManyDigits) {
  // Four digits end at 10000 - 1 = 9999, and the minimum of 0 shuts out negative amounts.
  EXPECT_EQ(DigitsRange(4).max, 9999);
  EXPECT_EQ(DigitsRange(10).max, 9999999999);
  EXPECT_EQ(DigitsRange(4).min, 0);
}

TEST(AmountFromBox, ShowsOneBoxNamingTheBoxAndTheRangeOnlyWhenItRefuses) {
  // One script serves the whole test and its log grows, so the later refusal is read with last().
  dialogs::Script s;
  EXPECT_EQ(AmountFromBox("판매가:", "1,250", MoneyColumnRange()), Currency::Won(1250));
  EXPECT_TRUE(s.Log().isEmpty());

  EXPECT_FALSE(AmountFromBox("판매가:", "-99999", DigitsRange(10), "상품등록정보 (J)"));
  // An ASSERT, because the lines below index the first entry.
  ASSERT_EQ(s.Log().size(), 1);
  EXPECT_EQ(s.Log()[0].text, "판매가: 0 ~ 9,999,999,999 사이의 금액을 입력하세요");
  EXPECT_EQ(s.Log()[0].icon, dialogs::Icon::Exclamation);
  EXPECT_EQ(s.Log()[0].title, "상품등록정보 (J)");

  AmountRange count = DigitsRange(4);
  count.noun = QStringLiteral("수량");
  // The caption "5만원 : " loses its own colon and spaces before the message adds ": ", and noun
  // replaces the word for an amount.
  EXPECT_FALSE(AmountFromBox("5만원 : ", "-3", count));
  EXPECT_EQ(s.Texts().last(), "5만원: 0 ~ 9,999 사이의 수량을 입력하세요");
  EXPECT_EQ(AmountRangeMessage("추가점수", SignedMoneyColumnRange()),
            "추가점수: -922,337,203,685,477 ~ 922,337,203,685,477 사이의 금액을 입력하세요");
}

}  // namespace
