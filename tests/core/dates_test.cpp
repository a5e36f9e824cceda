/*
 * Checks the text forms of dates: full dates in three styles, dotted display of a stored day, and
 * year-month suffixes as text and as number. Inputs outside the calendar are included on purpose,
 * because the functions format them without rejecting them.
 */
#include <gtest/gtest.h>

#include "core/dates.h"
#include "test_print.h"

// Signs are dropped and only the last digits kept: 12345, 123, 45 gives 2345, 23 and 45. Flag 1
// blanks a date whose month or day is zero.
TEST(Dates, FmtYmdStylesAndBlankFlag) {
  struct Case {
    int16_t y, m, d, style, flag;
    const char *text;
  } cases[] = {
      {2024, 1, 5, 0, 0, "20240105"},  {2024, 1, 5, 1, 0, "2024.01.05"},
      {2024, 1, 5, 2, 0, "2024-01-05"}, {2024, 1, 5, 3, 0, ""},
      {2024, 1, 5, -1, 0, ""},          {2024, 0, 5, 0, 1, ""},
      {2024, 0, 5, 0, 0, "20240005"},   {2024, 1, 0, 2, 1, ""},
      {24, 1, 5, 0, 0, "00240105"},     {-2024, -1, -5, 0, 0, "20240105"},
      {12345, 123, 45, 0, 0, "23452345"}, {2024, 12, 31, 0, 2, "20241231"},
      {-32768, 1, 1, 0, 0, "27680101"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(FmtYmd(c.y, c.m, c.d, c.style, c.flag), c.text)
        << c.y << "," << c.m << "," << c.d << " style " << c.style << " flag " << c.flag;
}

TEST(Dates, DottedDateOfAStoredDay) {
  EXPECT_EQ(DottedDate("20240105"), "2024.01.05");
  // Any other text is shown as stored, never cut into dots.
  for (const char *text : {"", "202401", "2024-01-05", "20240105 "}) EXPECT_EQ(DottedDate(text), text);
}

// FmtYyMm rolls month 13 into next January and month 0 into last December, but leaves 14 alone.
// YyMmNum never rolls: 2024 and 13 give 24 * 100 + 13 = 2413.
TEST(Dates, MonthSuffixes) {
  struct Case {
    int16_t y, m;
    const char *suffix;
    int16_t number;
  } cases[] = {
      {2024, 1, "2401", 2401},  {2024, 12, "2412", 2412}, {2000, 0, "9912", 0},
      {2024, 13, "2501", 2413}, {2024, 0, "2312", 2400},  {2024, 14, "2414", 2414},
      {24, 1, "2401", 2401},    {2000, 1, "0001", 1},     {2005, 5, "0505", 505},
      {1999, 13, "0001", 9913},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(FmtYyMm(c.y, c.m), c.suffix) << c.y << "," << c.m;
    EXPECT_EQ(YyMmNum(c.y, c.m), c.number) << c.y << "," << c.m;
  }
  EXPECT_EQ(Pad4(0), "");
  EXPECT_EQ(Pad4(-3), "");
  EXPECT_EQ(Pad4(5), "0005");
  EXPECT_EQ(Pad4(505), "0505");
  EXPECT_EQ(Pad4(12345), "2345");
}
