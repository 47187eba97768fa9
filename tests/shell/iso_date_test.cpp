/*
 * Checks the conversion between dates and ISO codes made of year, two-digit week and weekday,
 * where Monday is 1. The tests cover both directions, shortened codes, day differences and the
 * limits of CheckISO. Functions that depend on the current day take it as an argument, so results
 * do not vary with the real date.
 */
#include "shell/iso_date.h"

#include <gtest/gtest.h>

#include "support/test_clock.h"

namespace tandrel {
namespace {

const Date kToday(2018, 6, 5);

TEST(IsoDate, CodeCarriesTheYearThatOwnsTheWeek) {
  // 1 January 2021 is a Friday in week 53 of 2020, and 31 December 2018 is already the Monday of
  // week 1 of 2019.
  EXPECT_EQ(ISODate(Date(2021, 1, 1)), "2020535");
  EXPECT_EQ(ISODate(Date(2018, 12, 31)), "2019011");
  // The second argument is the number of year digits to keep.
  EXPECT_EQ(ISODate(kToday, 2), "18232");
  EXPECT_EQ(ISODate(kToday, 0), "232");
  EXPECT_EQ(ISOWeek(Date(2018, 12, 31)), "01");
  EXPECT_EQ(ISOWeeksPerYear(2015), 53);
  EXPECT_EQ(ISOWeeksPerYear(2019), 52);
}

TEST(IsoDate, EveryDayComesBackFromItsCode) {
  for (Date day(1980, 1, 1); day < Date(2040, 12, 29); day = day + std::chrono::days(1)) {
    // The day itself is passed as today, because years after the next one are refused.
    ASSERT_TRUE(CheckISO(ISODate(day), day)) << day.Stored();
    ASSERT_EQ(JulDate(ISODate(day), kToday), day) << day.Stored();
  }
}

TEST(IsoDate, ShortCodesAreCompletedAndOthersGiveNewYearsDay) {
  // Without a year the current one is used. Two digits up to 59 mean 20xx and 60 means 1960, so
  // "59011" gives 30 December 2058, the Monday of week 1 of 2059.
  const std::pair<const char*, const char*> cases[] = {
      {"232", "20180605"}, {"20535", "20210101"},  {"59011", "20581230"},   {"60011", "19600104"},
      {"", "20180101"},    {"201823", "20180101"}, {"       ", "20180101"},
  };
  for (const auto& [code, day] : cases) EXPECT_EQ(ISOtoKNZDataDate(code, kToday), day) << code;
}

TEST(IsoDate, DifferenceCountsAcrossYearsInBothDirections) {
  EXPECT_EQ(CalcISOdifference("2018011", "2019011"), 364);
  // The result is the second day minus the first: from 5 January 2021 back to 31 December 2018 is
  // 736 days.
  EXPECT_EQ(CalcISOdifference("2021012", "2019011"), -736);
}

TEST(IsoDate, CheckRefusesWhatNamesNoAcceptedDay) {
  // In order: week 53 of a year with 52, a year too late, one too early, week 0, day 0, day 8, a
  // short code, a letter and nothing.
  for (const char* code : {"2018531", "2026011", "1979011", "2018001", "2018010", "2018018", "18232", "20181A1", ""}) {
    EXPECT_FALSE(CheckISO(code, kToday)) << code;
  }
}

TEST(IsoDate, CheckAcceptsTheYearsFrom1980ToNextYear) {
  TestClock clock;
  clock.Set(DateTime(Date(2026, 3, 2), std::chrono::hours(10)));
  const std::pair<const char*, bool> cases[] = {
      {"1980011", true},
      {"2026101", true},
      {"2027527", true},
      {"2028011", false},
  };
  for (const auto& [code, valid] : cases) EXPECT_EQ(CheckISO(code, clock.Today()), valid) << code;
}

TEST(IsoDate, OkDateIsASundayWithNoCarryIntoTheNextYear) {
  EXPECT_EQ(ISOOkDate("2018405", 2), "2018427");
  // The weeks are simply added and the day set to 7, so 51 plus 3 gives 54 although 2018 has 52
  // weeks.
  EXPECT_EQ(ISOOkDate("2018515", 3), "2018547");
}

TEST(IsoDate, DataDateOfNoRealDayIsBlank) {
  EXPECT_EQ(KNZCtoD("20180605"), kToday);
  EXPECT_TRUE(KNZCtoD("20181305").IsBlank());
  EXPECT_EQ(DtoKNZC(Date()), "        ");
}

}  // namespace
}  // namespace tandrel
