// Days and moments in local time, as the tables hold them. Either may be blank, which sorts before every other value.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tandrel {

class Date {
 public:
  Date() = default;
  explicit Date(std::chrono::local_days day) : day_(day) {}
  // Blank when there is no such day.
  Date(int year, unsigned month, unsigned day);

  // From "2018-06-05"; a time of day behind it is dropped. Empty text is blank; any other text gives nothing.
  static std::optional<Date> Parse(std::string_view text);
  // From "05/06/2018" as an operator types it; the years 60 to 99 are of the 1900s, 00 to 59 of the 2000s.
  static std::optional<Date> ParseShown(std::string_view text);

  bool IsBlank() const { return day_ == kBlank; }
  std::chrono::local_days day() const { return day_; }
  std::chrono::year_month_day Calendar() const { return std::chrono::year_month_day(day_); }

  std::string Stored() const;  // "2018-06-05", or empty
  std::string Shown() const;   // "05/06/2018", or empty

  Date operator+(std::chrono::days days) const { return Date(day_ + days); }
  Date operator-(std::chrono::days days) const { return Date(day_ - days); }
  std::chrono::days operator-(Date earlier) const { return day_ - earlier.day_; }
  auto operator<=>(const Date&) const = default;

 private:
  static constexpr std::chrono::local_days kBlank{std::chrono::year(0) / 1 / 1};
  std::chrono::local_days day_ = kBlank;
};

class DateTime {
 public:
  DateTime() = default;
  explicit DateTime(std::chrono::local_seconds moment) : moment_(moment) {}
  explicit DateTime(Date date, std::chrono::seconds time_of_day = {}) : moment_(date.day() + time_of_day) {}

  // From "2018-06-05T14:22:10" or a date alone. Empty text is blank; any other text gives nothing.
  static std::optional<DateTime> Parse(std::string_view text);
  // From "05/06/2018 14:22:10"; the seconds or the whole time may be left out.
  static std::optional<DateTime> ParseShown(std::string_view text);

  bool IsBlank() const { return date().IsBlank(); }
  Date date() const { return Date(std::chrono::floor<std::chrono::days>(moment_)); }
  std::chrono::seconds TimeOfDay() const { return moment_ - date().day(); }

  std::string Stored() const;     // "2018-06-05T14:22:10", or empty
  std::string Shown() const;      // "05/06/2018 14:22:10", or empty
  std::string ShownTime() const;  // "14:22:10", or empty

  DateTime operator+(std::chrono::seconds later) const { return DateTime(moment_ + later); }
  DateTime operator-(std::chrono::seconds earlier) const { return DateTime(moment_ - earlier); }
  // A blank moment lies further back than any interval reaches.
  std::chrono::seconds operator-(DateTime earlier) const { return moment_ - earlier.moment_; }
  auto operator<=>(const DateTime&) const = default;

 private:
  std::chrono::local_seconds moment_ = Date().day();
};

}  // namespace tandrel
