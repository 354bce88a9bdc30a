#include "vbrt/convert.h"

#include "vbrt/basic_error.h"
#include "vbrt/rounding.h"
#include "vbrt/text.h"
#include "vbrt/textcase.h"
#include "vbrt/val.h"

namespace vbrt {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isRadixNumber(std::string_view s) {
    if (s.size() < 2 || s[0] != '&') return false;
    std::size_t i = 1;
    bool hex = false;
    if (s[1] == 'H' || s[1] == 'h') hex = true, i = 2;
    else if (s[1] == 'O' || s[1] == 'o') i = 2;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        bool ok = hex ? (isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) : (c >= '0' && c <= '7');
        if (!ok) return false;
    }
    return true;
}

bool isDecimalNumber(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    bool digits = false;
    while (i < s.size() && isDigit(s[i])) ++i, digits = true;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, digits = true;
    }
    if (!digits) return false;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        std::size_t first = i;
        while (i < s.size() && isDigit(s[i])) ++i;
        if (i == first) return false;
    }
    return i == s.size();
}

}  // namespace

std::optional<double> textToDouble(std::string_view text) {
    std::string_view s = vbrt::trimBlanks(text);
    if (!isRadixNumber(s) && !isDecimalNumber(s)) return std::nullopt;
    try {
        return Val(s);
    } catch (const Error&) {
        return std::nullopt;
    }
}

std::optional<int16_t> textToInteger(std::string_view text) {
    auto d = textToDouble(text);
    if (!d) return std::nullopt;
    return integerOf(*d);
}

std::optional<int32_t> textToLong(std::string_view text) {
    auto d = textToDouble(text);
    if (!d) return std::nullopt;
    return longOf(*d);
}

std::optional<bool> textToBoolean(std::string_view text) {
    std::string_view s = vbrt::trimBlanks(text);
    if (equalsNoCase(s, "True")) return true;
    if (equalsNoCase(s, "False")) return false;
    auto d = textToDouble(s);
    if (!d) return std::nullopt;
    return *d != 0.0;
}

std::string booleanText(bool value) { return value ? "True" : "False"; }

}  // namespace vbrt
