// Dates and times of the run-time library.
#include <sys/time.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "basic/builtin_args.h"
#include "basic/builtins.h"
#include "basic/dates.h"
#include "basic/operators.h"
#include "vbrt/textcase.h"

namespace basic {

using automation::raise;

// Dates run from 1 January 100 to 31 December 9999.
double checkedDate(double serial) {
    if (!automation::isDateSerial(serial)) raise(5);
    return serial;
}

namespace {

double nowSerial() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return dateSerial(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           timeSerial(local.tm_hour, local.tm_min, local.tm_sec);
}

Variant dateAdd(Interp&, BuiltinArgs& a);

// A date argument; error 6 for a number no Date holds.
double serialArg(BuiltinArgs& a, int i) {
    const Variant& v = a.get(i);
    if (v.type() == automation::VarType::Date) return std::get<automation::DateTag>(v.storage()).serial;
    return std::get<automation::DateTag>(coerce(v, DeclType::Date).storage()).serial;
}

Variant fnNow(Interp&, BuiltinArgs&) { return Variant::date(nowSerial()); }
Variant fnDate(Interp&, BuiltinArgs&) { return Variant::date(std::floor(nowSerial())); }
Variant fnTime(Interp&, BuiltinArgs&) {
    double n = nowSerial();
    return Variant::date(n - std::floor(n));
}
Variant fnTimer(Interp&, BuiltinArgs&) {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm local{};
    std::time_t t = tv.tv_sec;
    localtime_r(&t, &local);
    return Variant(static_cast<float>(local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec + tv.tv_usec / 1e6));
}

Variant part(BuiltinArgs& a, int DateParts::*field) {
    if (anyNull(a, 0)) return Variant::null();
    return Variant(static_cast<int16_t>(dateParts(serialArg(a, 0)).*field));
}
Variant fnYear(Interp&, BuiltinArgs& a) { return part(a, &DateParts::year); }
Variant fnMonth(Interp&, BuiltinArgs& a) { return part(a, &DateParts::month); }
Variant fnDay(Interp&, BuiltinArgs& a) { return part(a, &DateParts::day); }
Variant fnHour(Interp&, BuiltinArgs& a) { return part(a, &DateParts::hour); }
Variant fnMinute(Interp&, BuiltinArgs& a) { return part(a, &DateParts::minute); }
Variant fnSecond(Interp&, BuiltinArgs& a) { return part(a, &DateParts::second); }
Variant fnWeekday(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0)) return Variant::null();
    int first = optLong(a, 1, 1);
    if (first < 0 || first > 7) raise(5);
    if (first == 0) first = 1;
    int wd = dateParts(serialArg(a, 0)).weekday;
    return Variant(static_cast<int16_t>((wd - first + 7) % 7 + 1));
}

Variant fnDateSerial(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 0) || anyNull(a, 1) || anyNull(a, 2)) raise(94);
    return Variant::date(checkedDate(dateSerial(longArg(a, 0), longArg(a, 1), longArg(a, 2))));
}
Variant fnTimeSerial(Interp&, BuiltinArgs& a) {
    return Variant::date(checkedDate(timeSerial(longArg(a, 0), longArg(a, 1), longArg(a, 2))));
}
Variant fnDateValue(Interp&, BuiltinArgs& a) {
    auto d = parseDate(textArg(a, 0));
    if (!d) raise(13);
    return Variant::date(std::trunc(*d));
}
Variant fnTimeValue(Interp&, BuiltinArgs& a) {
    auto d = parseDate(textArg(a, 0));
    if (!d) raise(13);
    return Variant::date(std::fabs(*d - std::trunc(*d)));
}

// Interval codes of DateAdd and DateDiff.
double unitDays(const std::string& interval) {
    if (interval == "d" || interval == "y" || interval == "w") return 1;
    if (interval == "ww") return 7;
    if (interval == "h") return 1.0 / 24;
    if (interval == "n") return 1.0 / 1440;
    if (interval == "s") return 1.0 / 86400;
    return 0;
}

Variant fnDateAdd(Interp& in, BuiltinArgs& a) {
    // A Null date gives Null; a Null count is no number to add.
    if (anyNull(a, 1)) raise(94);
    if (anyNull(a, 2)) return Variant::null();
    Variant r = dateAdd(in, a);
    checkedDate(std::get<automation::DateTag>(r.storage()).serial);
    return r;
}

Variant dateAdd(Interp&, BuiltinArgs& a) {
    std::string interval = vbrt::LCase(textArg(a, 0));
    int64_t n = longArg(a, 1);
    double d = serialArg(a, 2);
    if (interval == "yyyy" || interval == "q" || interval == "m") {
        // Whole months, in 64 bits: a count of years times 12 does not fit a
        // Long; a month before the year 100 is no date.
        int64_t months = interval == "yyyy" ? n * 12 : interval == "q" ? n * 3 : n;
        DateParts p = dateParts(d);
        int64_t total = int64_t{p.year} * 12 + (p.month - 1) + months;
        if (total < 100 * 12 || total >= 10000 * 12) raise(5);
        int64_t y = total / 12;
        int m = static_cast<int>(total % 12) + 1;
        double time = d - std::trunc(d);
        return Variant::date(dateSerial(y, m, std::min(p.day, daysInMonth(y, m))) + time);
    }
    double unit = unitDays(interval);
    if (unit == 0) raise(5);
    return Variant::date(d + static_cast<double>(n) * unit);
}

// DateDiff counts the boundaries crossed from date1 to date2: year, quarter
// and month ends, midnights ("d", "y"), the first day of the week ("ww"),
// whole weeks ("w"), and hours, minutes and seconds on the clock.
Variant fnDateDiff(Interp&, BuiltinArgs& a) {
    std::string interval = vbrt::LCase(textArg(a, 0));
    if (anyNull(a, 1) || anyNull(a, 2)) return Variant::null();
    double d1 = serialArg(a, 1), d2 = serialArg(a, 2);
    int32_t first = optLong(a, 3, 1);
    if (first < 0 || first > 7) raise(5);
    if (first == 0) first = 1;
    DateParts p1 = dateParts(d1), p2 = dateParts(d2);
    auto floorDiv = [](int64_t x, int64_t y) { return x / y - ((x % y != 0) && (x < 0)); };
    int64_t s1 = serialSeconds(d1), s2 = serialSeconds(d2);
    int64_t day1 = floorDiv(s1, 86400), day2 = floorDiv(s2, 86400);
    int64_t r;
    if (interval == "yyyy")
        r = p2.year - p1.year;
    else if (interval == "q")
        r = (p2.year * 4 + (p2.month - 1) / 3) - (p1.year * 4 + (p1.month - 1) / 3);
    else if (interval == "m")
        r = (p2.year * 12 + p2.month) - (p1.year * 12 + p1.month);
    else if (interval == "d" || interval == "y")
        r = day2 - day1;
    else if (interval == "w")
        r = (day2 - day1) / 7;
    else if (interval == "ww") {
        // Day 0 (30 Dec 1899) was a Saturday (7): weeks start on the first
        // day given, Sunday (1) unless told.
        int64_t shift = 7 - first;  // days from the week's first day to Saturday
        r = floorDiv(day2 + shift, 7) - floorDiv(day1 + shift, 7);
    } else if (interval == "h")
        r = floorDiv(s2, 3600) - floorDiv(s1, 3600);
    else if (interval == "n")
        r = floorDiv(s2, 60) - floorDiv(s1, 60);
    else if (interval == "s")
        r = s2 - s1;
    else
        raise(5);
    if (r < INT32_MIN || r > INT32_MAX) raise(6);
    return Variant(static_cast<int32_t>(r));
}

// MonthName and WeekdayName: the name, or its first three letters.
Variant nameOf(BuiltinArgs& a, int last, const char* (*name)(int)) {
    int32_t n = longArg(a, 0);
    if (n < 1 || n > last) raise(5);
    std::string text = name(n);
    return Variant(a.has(1) && a.get(1).toBool() ? text.substr(0, 3) : text);
}
Variant fnMonthName(Interp&, BuiltinArgs& a) { return nameOf(a, 12, monthName); }

// The weekday counts from the first day given (Sunday when 0 or none).
Variant fnWeekdayName(Interp&, BuiltinArgs& a) {
    int32_t n = longArg(a, 0);
    int32_t first = optLong(a, 2, 1);
    if (n < 1 || n > 7 || first < 0 || first > 7) raise(5);
    if (first == 0) first = 1;
    std::string text = weekdayName((n - 1 + first - 1) % 7 + 1);
    return Variant(a.has(1) && a.get(1).toBool() ? text.substr(0, 3) : text);
}

Variant fnDatePart(Interp&, BuiltinArgs& a) {
    if (anyNull(a, 1)) return Variant::null();
    std::string interval = vbrt::LCase(textArg(a, 0));
    double d = serialArg(a, 1);
    const WeekStart weeks = weekStartArgs(a, 2);
    DateParts p = dateParts(d);
    int r;
    if (interval == "yyyy")
        r = p.year;
    else if (interval == "q")
        r = (p.month - 1) / 3 + 1;
    else if (interval == "m")
        r = p.month;
    else if (interval == "y")
        r = static_cast<int>(std::trunc(d) - dateSerial(p.year, 1, 1)) + 1;
    else if (interval == "d")
        r = p.day;
    else if (interval == "w")
        r = weeks.dayOfWeek(p.weekday);
    else if (interval == "ww")
        r = weekOfYear(d, weeks.firstDay, weeks.firstWeek);
    else if (interval == "h")
        r = p.hour;
    else if (interval == "n")
        r = p.minute;
    else if (interval == "s")
        r = p.second;
    else
        raise(5);
    return Variant(static_cast<int16_t>(r));
}

const BuiltinInfo kTable[] = {
    {"NOW", fnNow, 0, 0},
    {"DATE", fnDate, 0, 0},
    {"TIME", fnTime, 0, 0},
    {"TIMER", fnTimer, 0, 0},
    {"YEAR", fnYear, 1, 1},
    {"MONTH", fnMonth, 1, 1},
    {"DAY", fnDay, 1, 1},
    {"HOUR", fnHour, 1, 1},
    {"MINUTE", fnMinute, 1, 1},
    {"SECOND", fnSecond, 1, 1},
    {"WEEKDAY", fnWeekday, 1, 2},
    {"DATESERIAL", fnDateSerial, 3, 3},
    {"TIMESERIAL", fnTimeSerial, 3, 3},
    {"DATEVALUE", fnDateValue, 1, 1},
    {"TIMEVALUE", fnTimeValue, 1, 1},
    {"DATEADD", fnDateAdd, 3, 3},
    {"DATEDIFF", fnDateDiff, 3, 5},
    {"MONTHNAME", fnMonthName, 1, 2},
    {"WEEKDAYNAME", fnWeekdayName, 1, 3},
    {"DATEPART", fnDatePart, 2, 4},
};

}  // namespace

Variant fnDateText(Interp&, BuiltinArgs&) {
    DateParts p = dateParts(std::floor(nowSerial()));
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", p.month, p.day, p.year);
    return Variant(std::string(buf));
}

Variant fnTimeText(Interp&, BuiltinArgs&) {
    DateParts p = dateParts(nowSerial());
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    return Variant(std::string(buf));
}

KS_TABLE(dateBuiltins, kTable)

}  // namespace basic
