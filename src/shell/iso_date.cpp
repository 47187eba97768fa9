/*
 * Converts between dates and week codes by way of WeekDate. Read cuts a seven-character code into
 * numbers and DayOf finds its day, while WeekDateOf goes from a day to its week. JulDate first
 * completes the shorter forms to seven characters. Read does not check what it cuts, so a doubtful
 * code should go through CheckISO first.
 */
#include "shell/iso_date.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/text.h"

namespace tandrel {
namespace {

using std::chrono::days;

constexpr int kFirstYear = 1980;

struct WeekDate {
  int year;
  int week;
  int weekday;
};

int NumberAt(std::string_view text, size_t start, size_t digits) {
  // substr throws when it starts past the end, so the start is held to the text's length and a
  // short code yields an empty piece.
  return static_cast<int>(LeadingInteger(text.substr(std::min(start, text.size()), digits)));
}

bool IsDigits(std::string_view text, size_t count) {
  return text.size() == count && text.find_first_not_of("0123456789") == std::string_view::npos;
}

WeekDate Read(std::string_view code) { return {NumberAt(code, 0, 4), NumberAt(code, 4, 2), NumberAt(code, 6, 1)}; }

int YearOf(Date date) { return static_cast<int>(date.Calendar().year()); }

int WeekdayOf(Date date) { return static_cast<int>(std::chrono::weekday(date.day()).iso_encoding()); }

// A week belongs to the year of its Thursday.
WeekDate WeekDateOf(Date date) {
  // Friday 1 January 2021 has its Thursday on 31 December 2020, 365 days after that year's first.
  // 365 / 7 + 1 is 53, so the code is "2020535".
  const Date thursday = date + days(4 - WeekdayOf(date));
  const int year = YearOf(thursday);
  return {year, static_cast<int>((thursday - Date(year, 1, 1)).count()) / 7 + 1, WeekdayOf(date)};
}

// The fourth of January always lies in week 1.
Date DayOf(WeekDate code) {
  const Date anchor(code.year, 1, 4);
  // For "2018232" the anchor, 4 January 2018, is a Thursday: 7 * 22 + 2 - 4 is 152 days on, which
  // is 5 June.
  return anchor + days(7 * (code.week - 1) + code.weekday - WeekdayOf(anchor));
}

}  // namespace

std::string ISODate(Date date, int year_digits) {
  if (date.IsBlank()) return {};
  const auto [year, week, weekday] = WeekDateOf(date);
  // Cuts the year from the left: 2 digits turn "2018232" into "18232", and 0 leave "232".
  // `year_digits` must not exceed 4, or the start would wrap round.
  return fmt::format("{:04}{:02}{}", year, week, weekday).substr(4 - year_digits);
}

std::string ISOWeek(Date date) { return ISODate(date, 0).substr(0, 2); }

// The 28th of December always lies in the last week.
int ISOWeeksPerYear(int year) { return WeekDateOf(Date(year, 12, 28)).week; }

int CalcISOdifference(std::string_view first, std::string_view second) {
  // Counts real days across a year's end: from "2018527" to "2019011" is 1. The result is negative
  // when the second day is earlier.
  return static_cast<int>((DayOf(Read(second)) - DayOf(Read(first))).count());
}

Date JulDate(std::string_view code, Date today) {
  // The length is taken untrimmed, so blanks around a code count towards its form.
  switch (Trim(code).empty() ? 0 : code.size()) {
    case 3:
      return DayOf(Read(fmt::format("{:04}{}", YearOf(today), code)));
    case 5:
      // Two-digit years below 60 belong to this century: "59" is 2059 and "60" is 1960.
      return DayOf(Read(fmt::format("{}{}", code < "60" ? "20" : "19", code)));
    case 7:
      return DayOf(Read(code));
    default:
      return Date(YearOf(today), 1, 1);
  }
}

bool CheckISO(std::string_view code, Date today) {
  const auto [year, week, weekday] = Read(code);
  // The year's range is tested before ISOWeeksPerYear is asked, so that only sees plausible years.
  // Trailing blanks are allowed, leading ones are not.
  return IsDigits(TrimRight(code), 7) && year >= kFirstYear && year <= YearOf(today) + 1 && week >= 1 &&
         week <= ISOWeeksPerYear(year) && weekday >= 1 && weekday <= 7;
}

// Dividing by 10 drops the weekday and the 7 appended names Sunday: "2018232" and 3 weeks give
// 201823 + 3, so "2018267".
std::string ISOOkDate(std::string_view code, int weeks) { return AST(LeadingInteger(code) / 10 + weeks) + "7"; }

Date KNZCtoD(std::string_view data_date) {
  // Fewer than eight characters fail the count and give a blank date; anything after the eighth is
  // ignored.
  if (!IsDigits(data_date.substr(0, 8), 8)) return {};
  return Date(NumberAt(data_date, 0, 4), NumberAt(data_date, 4, 2), NumberAt(data_date, 6, 2));
}

std::string DtoKNZC(Date date) { return PadRight(ReplaceAll(date.Stored(), "-", ""), 8); }

std::string ISOtoKNZDataDate(std::string_view code, Date today) { return DtoKNZC(JulDate(code, today)); }

}  // namespace tandrel
