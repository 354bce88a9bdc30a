// Date serials as Basic keeps them: days since 30 December 1899, the time of
// day as the fraction.
#pragma once

#include <optional>
#include <string_view>

namespace basic {

struct DateParts {
    int year, month, day, hour, minute, second;
    int weekday;  // 1 Sunday .. 7 Saturday
};

double dateSerial(int year, int month, int day);  // month and day may overflow, as DateSerial allows
double timeSerial(int hour, int minute, int second);
DateParts dateParts(double serial);
// The serial, or error 5 outside the years 100 to 9999.
double checkedDate(double serial);
// "1/2/2000", "2000-01-02", "3:04 PM", or a date and a time; nullopt when
// the text is no date.
std::optional<double> parseDate(std::string_view text);

// English names, as Format and MonthName write them: month 1..12, weekday
// 1 (Sunday) .. 7.
const char* monthName(int month);
const char* weekdayName(int weekday);

}  // namespace basic
