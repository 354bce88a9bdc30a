#include "basic/dates.h"

#include <cmath>
#include <cstdint>
#include <ctime>
#include <utility>
#include <string>
#include <vector>

#include "automation/error.h"
#include "automation/variant.h"
#include "vbrt/textcase.h"

namespace basic {

namespace {

int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Days from 30 Dec 1899 by the proleptic Gregorian calendar.
int64_t dayNumber(int64_t y, int64_t m, int64_t d) {
    auto days = [](int64_t yy, int64_t mm, int64_t dd) {
        yy -= mm <= 2;
        int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
        int64_t yoe = yy - era * 400;
        int64_t doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
        int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe;
    };
    return days(y, m, d) - days(1899, 12, 30);
}

}  // namespace

double dateSerial(int64_t year, int64_t month, int64_t day) {
    if (year >= 0 && year < 30)
        year += 2000;
    else if (year >= 30 && year < 100)
        year += 1900;
    int64_t y = year + floorDiv(month - 1, 12);
    int64_t m = (month - 1) - floorDiv(month - 1, 12) * 12 + 1;
    return static_cast<double>(dayNumber(y, m, 1) + (day - 1));
}

int daysInMonth(int64_t year, int month) {
    static const int dim[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return dim[month - 1] + (month == 2 && leap);
}

const char* monthName(int month) {
    static const char* names[] = {"January", "February", "March",     "April",   "May",      "June",
                                  "July",    "August",   "September", "October", "November", "December"};
    return names[month - 1];
}

const char* weekdayName(int weekday) {
    static const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return names[weekday - 1];
}

double timeSerial(int hour, int minute, int second) { return (hour * 3600.0 + minute * 60.0 + second) / 86400.0; }

int64_t serialSeconds(double serial) {
    const automation::DaySecond t = automation::daySecondOf(serial);
    return t.day * 86400 + t.second;
}

DateParts dateParts(double serial) {
    const automation::DaySecond t = automation::daySecondOf(serial);
    DateParts p{};
    const int64_t days = t.day;
    int64_t z = days - 25569 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    p.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    p.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    p.year = static_cast<int>(yoe + era * 400 + (p.month <= 2));
    const int secs = t.second;
    p.hour = secs / 3600;
    p.minute = secs / 60 % 60;
    p.second = secs % 60;
    // 30 Dec 1899 was a Saturday.
    p.weekday = static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
    return p;
}

// The week of the year `serial` falls in, weeks starting on `first`
// (1 Sunday .. 7), week one chosen by `rule` (1: the week of 1 January,
// 2: the first with four days of the year, 3: the first whole week).
int weekOfYear(double serial, int first, int rule) {
    DateParts p = dateParts(serial);
    double jan1 = dateSerial(p.year, 1, 1);
    int dayOfYear = static_cast<int>(static_cast<double>(automation::daySecondOf(serial).day) - jan1);  // 0-based
    int jan1Offset = (dateParts(jan1).weekday - first + 7) % 7;  // days of its week before 1 January
    int week = (dayOfYear + jan1Offset) / 7 + 1;
    if ((rule == 2 && jan1Offset > 3) || (rule == 3 && jan1Offset > 0)) --week;
    // Days before week one belong to the last week of the year before (the
    // year 99, before any date, has its 52nd).
    if (week == 0) return automation::isDateSerial(jan1 - 1) ? weekOfYear(jan1 - 1, first, rule) : 52;
    return week;
}

namespace {

// A piece of date text: a number (with how many digits it had and the mark
// that follows it), a month's name, or AM/PM.
struct DatePiece {
    enum Kind { Number, Month, Am, Pm } kind;
    int value = 0;
    int digits = 0;
    char after = ' ';  // the separator after a number: '/', '-', '.', ',', ':' or ' '
};

// A month's name or its first three letters ("Sept" too); 0 when none.
int monthOfWord(const std::string& word) {
    for (int m = 1; m <= 12; ++m) {
        std::string name = vbrt::LCase(monthName(m));
        if (word == name || word == name.substr(0, 3) || (m == 9 && word == "sept")) return m;
    }
    return 0;
}

bool isWeekdayWord(const std::string& word) {
    for (int d = 1; d <= 7; ++d) {
        std::string name = vbrt::LCase(weekdayName(d));
        if (word == name || word == name.substr(0, 3)) return true;
    }
    return false;
}

bool splitPieces(std::string_view text, std::vector<DatePiece>& pieces) {
    std::size_t i = 0;
    auto isSeparator = [](char c) {
        return c == '/' || c == '-' || c == '.' || c == ',' || c == ':' || c == ' ' || c == '\t';
    };
    while (i < text.size()) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            DatePiece p{DatePiece::Number};
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                if (p.value > 99999) return false;  // no part of a date is that long
                p.value = p.value * 10 + (text[i++] - '0');
                ++p.digits;
            }
            std::size_t j = i;
            while (j < text.size() && (text[j] == ' ' || text[j] == '\t')) ++j;
            if (j < text.size() && isSeparator(text[j])) p.after = text[j];
            pieces.push_back(p);
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            std::string word;
            while (i < text.size() && ((text[i] >= 'A' && text[i] <= 'Z') || (text[i] >= 'a' && text[i] <= 'z')))
                word += static_cast<char>(text[i++] | 0x20);
            if (int m = monthOfWord(word))
                pieces.push_back({DatePiece::Month, m});
            else if (word == "am" || word == "a")
                pieces.push_back({DatePiece::Am});
            else if (word == "pm" || word == "p")
                pieces.push_back({DatePiece::Pm});
            else if (!isWeekdayWord(word))
                return false;
        } else if (isSeparator(c)) {
            ++i;
        } else {
            return false;
        }
    }
    return true;
}

int currentYear() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return local.tm_year + 1900;
}

}  // namespace

std::optional<double> parseDate(std::string_view text) {
    std::vector<DatePiece> pieces;
    if (!splitPieces(text, pieces)) return std::nullopt;
    std::vector<DatePiece> dateNumbers, timeNumbers;
    int month = 0;
    bool am = false, pm = false;
    // The time is the run of numbers joined by colons, or a lone number
    // before AM or PM; the date is the numbers before it.
    bool inTime = false;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const DatePiece& p = pieces[k];
        switch (p.kind) {
        case DatePiece::Month:
            if (month || inTime) return std::nullopt;
            month = p.value;
            break;
        case DatePiece::Am:
        case DatePiece::Pm:
            if (am || pm || timeNumbers.empty() || k + 1 != pieces.size()) return std::nullopt;
            (p.kind == DatePiece::Am ? am : pm) = true;
            break;
        case DatePiece::Number: {
            bool nextIsAmPm =
                k + 1 < pieces.size() && (pieces[k + 1].kind == DatePiece::Am || pieces[k + 1].kind == DatePiece::Pm);
            if (!inTime && (p.after == ':' || nextIsAmPm)) inTime = true;
            if (inTime) {
                if (!timeNumbers.empty() && timeNumbers.back().after != ':') return std::nullopt;
                timeNumbers.push_back(p);
            } else {
                dateNumbers.push_back(p);
            }
            break;
        }
        }
    }
    if (timeNumbers.size() > 3) return std::nullopt;
    double serial = 0;
    const std::size_t n = dateNumbers.size();
    if (n || month) {
        int64_t y = 0;
        int m = month, d = 1;
        auto yearLike = [](const DatePiece& p) { return p.value > 31 || p.digits >= 3; };
        if (month) {
            // "March 5, 2000", "5-Mar-2000", "March 2000", "Mar 5".
            if (n == 0 || n > 2) return std::nullopt;
            if (n == 1) {
                if (yearLike(dateNumbers[0]))
                    y = dateNumbers[0].value;
                else
                    d = dateNumbers[0].value, y = currentYear();
            } else if (yearLike(dateNumbers[0])) {
                y = dateNumbers[0].value, d = dateNumbers[1].value;
            } else {
                d = dateNumbers[0].value, y = dateNumbers[1].value;
            }
        } else if (n == 3) {
            const DatePiece &a = dateNumbers[0], &b = dateNumbers[1], &c = dateNumbers[2];
            if (yearLike(a))
                y = a.value, m = b.value, d = c.value;  // 2000-01-02
            else
                m = a.value, d = b.value, y = c.value;               // 1/2/2000
            if (!yearLike(a) && m > 12 && d <= 12) std::swap(m, d);  // 13/1/2000: the day came first
        } else if (n == 2) {
            const DatePiece &a = dateNumbers[0], &b = dateNumbers[1];
            if (yearLike(b))
                m = a.value, y = b.value;  // 1/2000
            else if (yearLike(a))
                y = a.value, m = b.value;  // 2000/1
            else {
                m = a.value, d = b.value, y = currentYear();  // 1/2
                if (m > 12 && d <= 12) std::swap(m, d);
            }
        } else {
            return std::nullopt;  // a lone number is no date
        }
        if (y >= 0 && y < 30)
            y += 2000;
        else if (y >= 30 && y < 100)
            y += 1900;
        if (y < 100 || y > 9999 || m < 1 || m > 12 || d < 1 || d > daysInMonth(y, m)) return std::nullopt;
        serial = static_cast<double>(dayNumber(y, m, d));
    }
    if (!timeNumbers.empty()) {
        if (timeNumbers.size() < 2 && !(am || pm)) return std::nullopt;
        int h = timeNumbers[0].value;
        int mi = timeNumbers.size() > 1 ? timeNumbers[1].value : 0;
        int s = timeNumbers.size() > 2 ? timeNumbers[2].value : 0;
        if (pm && h < 12) h += 12;
        if (am && h == 12) h = 0;
        if (h > 23 || mi > 59 || s > 59) return std::nullopt;
        double t = (h * 3600 + mi * 60 + s) / 86400.0;
        serial = serial < 0 ? serial - t : serial + t;
    } else if (!n && !month) {
        return std::nullopt;
    }
    return serial;
}

}  // namespace basic
