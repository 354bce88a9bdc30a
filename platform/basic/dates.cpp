#include "basic/dates.h"

#include <cmath>
#include <cstdint>

namespace basic {

namespace {

double daySerialOf(int y, int m, int d) {
    // Days from 30 Dec 1899 by the proleptic Gregorian calendar.
    auto days = [](int64_t yy, int64_t mm, int64_t dd) {
        yy -= mm <= 2;
        int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
        int64_t yoe = yy - era * 400;
        int64_t doy = (153 * (mm + (mm > 2 ? -3 : 9)) + 2) / 5 + dd - 1;
        int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe;
    };
    return static_cast<double>(days(y, m, d) - days(1899, 12, 30));
}

}  // namespace

double dateSerial(int year, int month, int day) {
    int y = year + (month - 1) / 12 - ((month - 1) % 12 < 0 ? 1 : 0);
    int m = ((month - 1) % 12 + 12) % 12 + 1;
    if (year >= 0 && year < 30) y += 2000;
    else if (year >= 30 && year < 100) y += 1900;
    return daySerialOf(y, m, 1) + (day - 1);
}

const char* monthName(int month) {
    static const char* names[] = {"January", "February", "March", "April", "May", "June", "July",
                                  "August", "September", "October", "November", "December"};
    return names[month - 1];
}

const char* weekdayName(int weekday) {
    static const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    return names[weekday - 1];
}

double timeSerial(int hour, int minute, int second) { return (hour * 3600.0 + minute * 60.0 + second) / 86400.0; }

DateParts dateParts(double serial) {
    DateParts p{};
    int64_t days = static_cast<int64_t>(std::floor(serial));
    double frac = std::fabs(serial - std::trunc(serial));
    if (serial < 0) days = static_cast<int64_t>(std::ceil(serial));
    int64_t z = days - 25569 + 719468;
    int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    int64_t doe = z - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    p.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    p.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    p.year = static_cast<int>(yoe + era * 400 + (p.month <= 2));
    int secs = static_cast<int>(std::lround(frac * 86400));
    if (secs >= 86400) secs = 86399;
    p.hour = secs / 3600;
    p.minute = secs / 60 % 60;
    p.second = secs % 60;
    // 30 Dec 1899 was a Saturday.
    p.weekday = static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
    return p;
}

std::optional<double> parseDate(std::string_view text) {
    int nums[6] = {0};
    int count = 0;
    char seps[6] = {0};
    bool pm = false, am = false;
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c >= '0' && c <= '9') {
            if (count == 6) return std::nullopt;
            int v = 0;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
                if (v > 99999) return std::nullopt;  // no part of a date is that long
                v = v * 10 + (text[i++] - '0');
            }
            nums[count] = v;
            seps[count] = i < text.size() ? text[i] : 0;
            ++count;
            continue;
        }
        if (c == 'P' || c == 'p') pm = true;
        else if (c == 'A' || c == 'a') am = true;
        else if (c != '/' && c != '-' && c != ':' && c != ' ' && c != 'M' && c != 'm' && c != '.') return std::nullopt;
        ++i;
    }
    if (count == 0) return std::nullopt;
    double serial = 0;
    int k = 0;
    bool hasDate = count >= 3 && seps[0] != ':' ;
    if (hasDate) {
        int a = nums[0], b = nums[1], c = nums[2];
        int y, m, d;
        if (a > 31) y = a, m = b, d = c;       // 2000-01-02
        else m = a, d = b, y = c;              // 1/2/2000
        if (y < 30) y += 2000;
        else if (y < 100) y += 1900;
        if (m < 1 || m > 12 || d < 1 || d > 31) return std::nullopt;
        serial = daySerialOf(y, m, d);
        k = 3;
    }
    if (k < count) {
        if (count - k < 2 && !(am || pm)) return std::nullopt;
        int h = nums[k], mi = k + 1 < count ? nums[k + 1] : 0, s = k + 2 < count ? nums[k + 2] : 0;
        if (pm && h < 12) h += 12;
        if (am && h == 12) h = 0;
        if (h > 23 || mi > 59 || s > 59) return std::nullopt;
        double t = (h * 3600 + mi * 60 + s) / 86400.0;
        serial = serial < 0 ? serial - t : serial + t;
    }
    return serial;
}

}  // namespace basic
