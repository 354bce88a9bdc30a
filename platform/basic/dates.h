// Date serials as Basic keeps them: days since 30 December 1899, the time of
// day as the fraction.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace basic {

struct DateParts {
    int year, month, day, hour, minute, second;
    int weekday;  // 1 Sunday .. 7 Saturday
};

// Month and day may overflow, as DateSerial allows; computed in 64 bits, so
// any Long arguments give a serial (checkedDate tells whether it is a date).
double dateSerial(int64_t year, int64_t month, int64_t day);
double timeSerial(int hour, int minute, int second);
// The parts of a date; error 6 (Overflow) for a serial outside the years 100
// to 9999, which no Date holds.
DateParts dateParts(double serial);
// The serial, or error 5 outside the years 100 to 9999 (a result a function
// cannot give).
double checkedDate(double serial);
// The serial as a whole number of seconds on one time line (a negative
// serial's fraction counts forward from its day, as Basic reads it);
// error 6 outside the years 100 to 9999.
int64_t serialSeconds(double serial);
// Where weeks start, as DatePart and Format are told: the first day of the
// week (1 Sunday .. 7 Saturday) and which week is the first of the year (1:
// the week of 1 January, 2: the first with four days of the year, 3: the
// first whole week).
struct WeekStart {
    int firstDay = 1;
    int firstWeek = 1;
    // A weekday (1 Sunday .. 7) counted from the first day.
    int dayOfWeek(int weekday) const { return (weekday - firstDay + 7) % 7 + 1; }
};

// The week of the year `serial` falls in, weeks starting on `first`
// (1 Sunday .. 7), week one chosen by `rule` (1: the week of 1 January,
// 2: the first with four days of the year, 3: the first whole week).
int weekOfYear(double serial, int first, int rule);
// Days in a month of the proleptic Gregorian calendar.
int daysInMonth(int64_t year, int month);
// "1/2/2000", "2000-01-02", "March 5, 2000", "5-Mar-2000", "3:04 PM", or a
// date and a time (US English: month before day, unless the first number
// cannot be a month); nullopt when the text is no date.
std::optional<double> parseDate(std::string_view text);

// English names, as Format and MonthName write them: month 1..12, weekday
// 1 (Sunday) .. 7.
const char* monthName(int month);
const char* weekdayName(int weekday);

}  // namespace basic
