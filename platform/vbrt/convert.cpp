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
    if (s[1] == 'H' || s[1] == 'h')
        hex = true, i = 2;
    else if (s[1] == 'O' || s[1] == 'o')
        i = 2;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        bool ok = hex ? (isDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) : (c >= '0' && c <= '7');
        if (!ok) return false;
    }
    return true;
}

// A decimal number as the US English settings write it: an optional sign,
// a "$" before or after it, a point, an exponent (E or D), a sign after the
// number instead of before it ("6-"), or brackets round the whole for a
// negative ("($1,234.50)"). Commas are thousands separators wherever they
// stand after the first digit, and are dropped ("1,000", "1.5,2" is
// 1.52); one before any digit makes the text no number. The plain number
// Val reads ("-1234.50"), or nullopt.
std::optional<std::string> plainNumber(std::string_view s) {
    std::size_t i = 0, end = s.size();
    bool brackets = end >= 2 && s[0] == '(' && s[end - 1] == ')';
    if (brackets) s = vbrt::trimBlanks(s.substr(1, end - 2)), end = s.size();
    std::string out = brackets ? "-" : "";
    bool currency = false, sign = false;
    while (i < end && (s[i] == '$' || s[i] == '-' || s[i] == '+')) {
        if (s[i] == '$') {
            if (currency) return std::nullopt;
            currency = true;
        } else {
            if (sign || brackets) return std::nullopt;
            sign = true;
            out += s[i];
        }
        ++i;
    }
    bool digits = false;
    auto takeDigits = [&] {
        for (; i < end && (isDigit(s[i]) || (s[i] == ',' && digits)); ++i)
            if (s[i] != ',') out += s[i], digits = true;
    };
    takeDigits();
    if (i < end && s[i] == '.') {
        out += s[i++];
        takeDigits();
    }
    if (!digits) return std::nullopt;
    if (i < end && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        out += s[i++];
        if (i < end && (s[i] == '-' || s[i] == '+')) out += s[i++];
        std::size_t first = i;
        while (i < end && isDigit(s[i])) out += s[i++];
        if (i == first) return std::nullopt;
    }
    if (i + 1 == end && (s[i] == '-' || s[i] == '+') && !sign && !brackets) {
        if (s[i] == '-') out.insert(0, 1, '-');
        ++i;
    }
    if (i != end) return std::nullopt;
    return out;
}

}  // namespace

std::optional<double> textToDouble(std::string_view text) {
    std::string_view s = vbrt::trimBlanks(text);
    std::optional<std::string> plain;
    if (!isRadixNumber(s) && !(plain = plainNumber(s))) return std::nullopt;
    try {
        return plain ? Val(*plain) : Val(s);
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
