#include "platform/date_time.h"

#include <fmt/format.h>

#include "platform/text.h"

namespace tandrel {
namespace {

using namespace std::chrono;

// The number that the text spells in at most four digits; -1 for any other text.
int Digits(std::string_view text) {
  if (text.empty() || text.size() > 4) return -1;
  int number = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return -1;
    number = number * 10 + (digit - '0');
  }
  return number;
}

std::optional<DateTime> Moment(Date date, int hour, int minute, int second) {
  if (date.IsBlank() || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return {};
  return DateTime(date, hours(hour) + minutes(minute) + seconds(second));
}

}  // namespace

Date::Date(int year, unsigned month, unsigned day) {
  if (year < 1 || year > 9999 || month > 12 || day > 31) return;
  const year_month_day calendar = std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day);
  if (calendar.ok()) day_ = local_days(calendar);
}

std::optional<Date> Date::Parse(std::string_view text) {
  const auto moment = DateTime::Parse(text);
  return moment ? std::optional(moment->date()) : std::nullopt;
}

std::optional<Date> Date::ParseShown(std::string_view text) {
  if (Trim(text).empty()) return Date();
  const auto parts = Split(Trim(text), '/');
  if (parts.size() != 3 || parts[2].size() == 3) return std::nullopt;
  int year = Digits(parts[2]);
  if (year >= 0 && parts[2].size() <= 2) year += year < 60 ? 2000 : 1900;
  const Date date(year, Digits(parts[1]), Digits(parts[0]));
  return date.IsBlank() ? std::nullopt : std::optional(date);
}

std::string Date::Stored() const {
  if (IsBlank()) return {};
  const auto date = Calendar();
  return fmt::format("{:04}-{:02}-{:02}", int(date.year()), unsigned(date.month()), unsigned(date.day()));
}

std::string Date::Shown() const {
  if (IsBlank()) return {};
  const auto date = Calendar();
  return fmt::format("{:02}/{:02}/{:04}", unsigned(date.day()), unsigned(date.month()), int(date.year()));
}

std::optional<DateTime> DateTime::Parse(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return DateTime();
  if (text.size() < 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  const Date date(Digits(text.substr(0, 4)), Digits(text.substr(5, 2)), Digits(text.substr(8, 2)));
  if (text.size() == 10) return Moment(date, 0, 0, 0);
  // SQLite's own date functions put a blank before the time.
  if (text.size() != 19 || (text[10] != 'T' && text[10] != ' ') || text[13] != ':' || text[16] != ':') return {};
  return Moment(date, Digits(text.substr(11, 2)), Digits(text.substr(14, 2)), Digits(text.substr(17, 2)));
}

std::optional<DateTime> DateTime::ParseShown(std::string_view text) {
  const auto words = Split(text, ' ');
  if (words.empty()) return DateTime();
  const auto date = Date::ParseShown(words[0]);
  const auto time = Split(words.size() > 1 ? words[1] : "0:0", ':');
  if (!date || words.size() > 2 || time.size() < 2 || time.size() > 3) return std::nullopt;
  return Moment(*date, Digits(time[0]), Digits(time[1]), time.size() > 2 ? Digits(time[2]) : 0);
}

std::string DateTime::Stored() const { return IsBlank() ? "" : date().Stored() + "T" + ShownTime(); }

std::string DateTime::Shown() const { return IsBlank() ? "" : date().Shown() + " " + ShownTime(); }

std::string DateTime::ShownTime() const {
  if (IsBlank()) return {};
  const hh_mm_ss time(TimeOfDay());
  return fmt::format("{:02}:{:02}:{:02}", time.hours().count(), time.minutes().count(), time.seconds().count());
}

}  // namespace tandrel
