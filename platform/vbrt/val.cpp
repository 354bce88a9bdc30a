#include "vbrt/val.h"

#include <locale.h>

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "vbrt/basic_error.h"

namespace vbrt {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9')
        v = c - '0';
    else if (c >= 'A' && c <= 'F')
        v = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
        v = c - 'a' + 10;
    return v < base ? v : -1;
}

// Basic types a radix literal by its size: 16 bits when it fits, else 32.
double radixValue(const std::string& s, std::size_t pos, int base) {
    uint64_t v = 0;
    for (; pos < s.size(); ++pos) {
        int d = digitValue(s[pos], base);
        if (d < 0) break;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        if (v > 0xFFFFFFFFull) throw Error(kErrOverflow, "", "Overflow");
    }
    if (v <= 0xFFFF) return static_cast<int16_t>(static_cast<uint16_t>(v));
    return static_cast<int32_t>(static_cast<uint32_t>(v));
}

}  // namespace

double Val(std::string_view text) {
    std::string s;
    s.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') s.push_back(c);

    if (!s.empty() && s[0] == '&') {
        if (s.size() > 1 && (s[1] == 'H' || s[1] == 'h')) return radixValue(s, 2, 16);
        if (s.size() > 1 && (s[1] == 'O' || s[1] == 'o')) return radixValue(s, 2, 8);
        return radixValue(s, 1, 8);
    }

    std::string number;
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) number.push_back(s[i++]);
    bool anyDigit = false;
    while (i < s.size() && isDigit(s[i])) {
        number.push_back(s[i++]);
        anyDigit = true;
    }
    if (i < s.size() && s[i] == '.') {
        number.push_back(s[i++]);
        while (i < s.size() && isDigit(s[i])) {
            number.push_back(s[i++]);
            anyDigit = true;
        }
    }
    if (!anyDigit) return 0.0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) exponent.push_back(s[j++]);
        std::size_t firstDigit = j;
        while (j < s.size() && isDigit(s[j])) exponent.push_back(s[j++]);
        if (j > firstDigit) number += exponent;
    }
    // Qt applications switch the C locale to the user's, whose decimal
    // separator may not be the point Basic reads.
    static const locale_t cLocale = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    errno = 0;
    double v = ::strtod_l(number.c_str(), nullptr, cLocale);
    if (errno == ERANGE && std::isinf(v)) throw Error(kErrOverflow, "", "Overflow");
    return v == 0.0 ? 0.0 : v;
}

}  // namespace vbrt
