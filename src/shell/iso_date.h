// ISO week codes, by which the packhouse names its days, and the industry body's data dates.
//
// A code is the year that owns the week, the two-digit week and the weekday from 1 for Monday: "2018232". Its shorter
// forms drop the century ("18232") or the year ("232"). A data date is "20180605".
#pragma once

#include <string>
#include <string_view>

#include "platform/date_time.h"

namespace tandrel {

// `year_digits` is 4, 2 or 0. A blank date has an empty code.
std::string ISODate(Date date, int year_digits = 4);
// Two digits.
std::string ISOWeek(Date date);
int ISOWeeksPerYear(int year);

// The days from one seven-character code to another.
int CalcISOdifference(std::string_view first, std::string_view second);

// The day that a code of any form names. `today` supplies a missing year; a text of another length gives the first of
// January of that year.
Date JulDate(std::string_view code, Date today);

// Whether this is a seven-character code of a year from 1980 to the one after `today`'s.
bool CheckISO(std::string_view code, Date today);

// The Sunday so many weeks later. The weeks are simply added, even past the end of the year.
std::string ISOOkDate(std::string_view code, int weeks);

// Blank when the text names no day.
Date KNZCtoD(std::string_view data_date);
// Eight blanks for a blank date.
std::string DtoKNZC(Date date);
std::string ISOtoKNZDataDate(std::string_view code, Date today);

}  // namespace tandrel
