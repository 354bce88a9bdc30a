#include "automation/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "automation/error.h"
#include "automation/variant.h"

namespace automation {

namespace {

std::string withUpperExponent(std::string text) {
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

std::string formatGeneral(double v, int significantDigits) {
    if (v == 0) return "0";  // also folds -0
    if (std::isnan(v)) return "-1.#IND";
    if (std::isinf(v)) return v < 0 ? "-1.#INF" : "1.#INF";
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, significantDigits);
    return withUpperExponent(std::string(buf, res.ptr));
}

// Days since 1 Jan 1970 to a civil date (proleptic Gregorian).
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
}

constexpr int64_t kSerialOfUnixEpoch = 25569;  // 1 Jan 1970

}  // namespace

std::string formatNumber(double v) { return formatGeneral(v, 15); }

std::string formatSingle(float v) { return formatGeneral(static_cast<double>(v), 7); }

std::string formatDate(double serial) {
    const DaySecond t = daySecondOf(serial);
    const int64_t days = t.day, seconds = t.second;
    // Basic leaves out a zero date or a zero time, but midnight of day zero
    // still prints as a time.
    std::string out;
    if (days != 0) {
        int64_t y;
        unsigned m, d;
        civilFromDays(days - kSerialOfUnixEpoch, y, m, d);
        out = std::to_string(m) + "/" + std::to_string(d) + "/" + std::to_string(y);
    }
    if (seconds != 0 || days == 0) {
        auto twoDigits = [](int64_t n) { return std::string(n < 10 ? "0" : "") + std::to_string(n); };
        int64_t h = seconds / 3600;
        int64_t h12 = h % 12 == 0 ? 12 : h % 12;
        std::string time = std::to_string(h12) + ":" + twoDigits(seconds / 60 % 60) + ":" + twoDigits(seconds % 60) +
                           (h < 12 ? " AM" : " PM");
        out = out.empty() ? time : out + " " + time;
    }
    return out;
}

}  // namespace automation
