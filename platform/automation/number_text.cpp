#include "automation/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "automation/error.h"
#include "automation/variant.h"

namespace automation {

namespace {

// A number at `places` significant digits, as Basic writes it: fixed
// notation unless that needs more than `places` digits, counting the zeros
// between the point and the first digit of a small number and the zeros
// before the point of a large one; else E notation with a two-digit
// exponent at least ("1.2345E-04", "1E+15").
std::string formatGeneral(double v, int places) {
    if (v == 0) return "0";  // also folds -0
    if (std::isnan(v)) return "-1.#IND";
    if (std::isinf(v)) return v < 0 ? "-1.#INF" : "1.#INF";
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, places - 1);
    std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    std::string out;
    if (text.front() == '-') out += '-', text.remove_prefix(1);
    const std::size_t e = text.find('e');
    std::string digits(1, text[0]);
    if (e > 1) digits.append(text.substr(2, e - 2));
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    int exponent = 0;
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    const int count = static_cast<int>(digits.size());
    if (exponent >= places || (exponent < 0 && count - exponent - 1 > places)) {
        out += digits[0];
        if (count > 1) out.append(".").append(digits, 1);
        const int magnitude = exponent < 0 ? -exponent : exponent;
        out += exponent < 0 ? "E-" : "E+";
        if (magnitude < 10) out += '0';
        out += std::to_string(magnitude);
    } else if (exponent < 0) {
        out.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else if (count <= exponent + 1) {
        out.append(digits).append(static_cast<std::size_t>(exponent + 1 - count), '0');
    } else {
        const auto whole = static_cast<std::size_t>(exponent + 1);
        out.append(digits, 0, whole).append(".").append(digits, whole);
    }
    return out;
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
