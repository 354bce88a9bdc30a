#include "automation/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>

#include "automation/variant.h"

namespace automation {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// "&H7FFF" is 32767 but "&HFFFF" is -1: Basic gives the literal the
// narrowest of Integer and Long that holds its bits.
NumberParse parseRadix(std::string_view s, double& value) {
    int radix = 8;
    if (!s.empty() && (s.front() == 'H' || s.front() == 'h')) {
        radix = 16;
        s.remove_prefix(1);
    } else if (!s.empty() && (s.front() == 'O' || s.front() == 'o')) {
        s.remove_prefix(1);
    }
    if (s.empty()) return NumberParse::NotANumber;
    uint64_t bits = 0;
    for (char c : s) {
        int d = digitValue(c);
        if (d >= radix) return NumberParse::NotANumber;
        bits = bits * radix + d;
        if (bits > 0xFFFFFFFFull) return NumberParse::Overflow;
    }
    if (bits <= 0xFFFF)
        value = static_cast<int16_t>(static_cast<uint16_t>(bits));
    else
        value = static_cast<int32_t>(static_cast<uint32_t>(bits));
    return NumberParse::Ok;
}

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

NumberParse parseNumber(std::string_view text, double& value) {
    std::string_view s = trimBlanks(text);
    if (s.empty()) return NumberParse::NotANumber;
    if (s.front() == '&') return parseRadix(s.substr(1), value);

    // Validate Basic's grammar by hand, then hand a normalised copy to
    // from_chars (which would accept forms Basic refuses, like "inf").
    std::string normal;
    std::size_t i = 0;
    if (s[i] == '+' || s[i] == '-') {
        if (s[i] == '-') normal += '-';
        ++i;
    }
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') normal += s[i++], ++digits;
    if (i < s.size() && s[i] == '.') {
        normal += s[i++];
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') normal += s[i++], ++digits;
    }
    if (digits == 0) return NumberParse::NotANumber;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        normal += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) normal += s[i++];
        std::size_t expDigits = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') normal += s[i++], ++expDigits;
        if (expDigits == 0) return NumberParse::NotANumber;
    }
    if (i != s.size()) return NumberParse::NotANumber;

    double parsed = 0;
    auto res = std::from_chars(normal.data(), normal.data() + normal.size(), parsed);
    if (res.ec == std::errc::result_out_of_range) {
        // Underflow reads as zero; only magnitudes too large overflow.
        if (std::isinf(parsed) || std::fabs(parsed) > 1) return NumberParse::Overflow;
        std::size_t e = normal.find('e');
        if (e != std::string::npos && normal.find('-', e) == std::string::npos) return NumberParse::Overflow;
        parsed = 0;
    } else if (res.ec != std::errc() || res.ptr != normal.data() + normal.size()) {
        return NumberParse::NotANumber;
    }
    value = parsed;
    return NumberParse::Ok;
}

std::string formatNumber(double v) { return formatGeneral(v, 15); }

std::string formatSingle(float v) { return formatGeneral(static_cast<double>(v), 7); }

std::string formatDate(double serial) {
    double wholeDays = std::trunc(serial);
    int64_t seconds = std::llround(std::fabs(serial - wholeDays) * 86400.0);
    int64_t days = static_cast<int64_t>(wholeDays);
    if (seconds >= 86400) {
        seconds -= 86400;
        days += serial < 0 ? -1 : 1;
    }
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
        std::string time = std::to_string(h12) + ":" + twoDigits(seconds / 60 % 60) + ":" +
                           twoDigits(seconds % 60) + (h < 12 ? " AM" : " PM");
        out = out.empty() ? time : out + " " + time;
    }
    return out;
}

}  // namespace automation
