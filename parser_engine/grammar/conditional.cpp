/*
 * Evaluates conditional-compilation expressions entirely on texts. EvaluateOperator applies one
 * operator to two operand texts and returns a number, TRUE or FALSE, a joined text, or "" for an
 * empty or unknown operator; an arithmetic failure yields FALSE and sets the fault flag.
 * conditionalTruth turns a result text into a condition, and conditionalNumber turns an &H literal
 * into a signed 16-bit decimal. ConditionalState keeps one level per open #If and counts the
 * inactive ones.
 */
#include "parser_engine/grammar/conditional.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "parser_engine/names.h"
#include "vbrt/rounding.h"
#include "vbrt/text.h"

namespace ksvb5p {
namespace {

// A text read as an integer: blanks, an optional sign, then digits; a text
// without digits reads 0.
bool readInteger(std::string_view text, int64_t& value) {
    text = vbrt::trimLeftBlanks(text);
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t v = 0;
    bool overflow = false;
    // Digits stop at the first non-digit, so "12abc" reads 12 and a text without digits reads 0.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        v = v * 10 + (text[i] - '0');
        // A magnitude up to 2147483648 is allowed so that "-2147483648" reads; anything larger
        // makes the call return false.
        if (v > int64_t(std::numeric_limits<int32_t>::max()) + 1) overflow = true, v = 0;
    }
    value = negative ? -v : v;
    // The positive case is checked here: "2147483648" passes the loop but fails.
    if (value > std::numeric_limits<int32_t>::max()) overflow = true;
    return !overflow;
}

double readReal(std::string_view text) {
    // The copy gives strtod the terminating zero a string_view lacks; a text with no number reads
    // 0.
    std::string copy(text);
    return std::strtod(copy.c_str(), nullptr);
}

// A truth result as Basic holds it, -1 or 0, where one meets a logical or
// arithmetic operator: `(A = 1) And (B = 2)` and `Not A And Not B` then mean
// what they say. Comparisons and joins take the texts as they are.
bool truthValue(std::string_view text, int64_t& value) {
    if (EqualsNoCase(text, "TRUE"))
        value = -1;
    else if (EqualsNoCase(text, "FALSE"))
        value = 0;
    else
        return false;
    return true;
}

// Truth words are tried first, so "True" reads -1 rather than 0.
bool readNumber(std::string_view text, int64_t& value) { return truthValue(text, value) || readInteger(text, value); }

double readRealNumber(std::string_view text) {
    int64_t truth = 0;
    return truthValue(text, truth) ? static_cast<double>(truth) : readReal(text);
}

std::string sixDecimals(double v) {
    // %f of the largest double has 309 integer digits plus sign, point and six decimals, well
    // under 400.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%f", v);
    return buffer;
}

std::string truth(bool b) { return b ? "TRUE" : "FALSE"; }

bool fits32(int64_t v) { return v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max(); }

}  // namespace

bool conditionalTruth(std::string_view value) {
    // Empty text, any text starting with '0' (so "0.5" too) and FALSE in any case are false; all
    // else, "-1" included, is true.
    return !(value.empty() || value.front() == '0' || EqualsNoCase(value, "FALSE"));
}

std::string EvaluateOperator(std::string_view left, std::string_view op, std::string_view right, bool* fault) {
    auto failed = [&] {
        if (fault) *fault = true;
        return std::string("FALSE");
    };
    if (op.empty()) return {};
    int64_t a = 0, b = 0;
    auto integers = [&] {
        // Both sides are read, so that each holds its number even when the other fails.
        const bool leftRead = readNumber(left, a);
        const bool rightRead = readNumber(right, b);
        return leftRead && rightRead;
    };
    switch (op.front()) {
    // Join takes the texts as they are: "1" & "2" gives "12".
    case '&': return std::string(left) + std::string(right);
    case '*':
    case '+':
    case '-': {
        if (!integers()) return failed();
        // Computing in 64 bits lets fits32 catch 32-bit overflow: 65536 * 65536 gives 4294967296,
        // which fails.
        int64_t r = op.front() == '*' ? a * b : op.front() == '+' ? a + b : a - b;
        if (!fits32(r)) return failed();
        return std::to_string(r);
    }
    case '/': {
        // Division works on reals: "7" / "2" gives "3.500000"; a zero divisor fails.
        double d = readRealNumber(right);
        if (d == 0) return failed();
        double r = readRealNumber(left) / d;
        if (!std::isfinite(r)) return failed();
        return sixDecimals(r);
    }
    case '\\': {
        if (!integers() || b == 0) return failed();
        int64_t r = a / b;
        if (!fits32(r)) return failed();
        return std::to_string(r);
    }
    case '^': {
        // Only the exponent must read as an integer; the base is read as a real.
        if (!readNumber(right, b)) return failed();
        double r = vbrt::integerPower(readRealNumber(left), b);
        if (!std::isfinite(r)) return failed();
        return sixDecimals(r);
    }
    case '<':
    case '>': {
        bool less = op.front() == '<';
        bool orEqual = op.size() > 1 && op[1] == '=';
        int64_t l = 0, r = 0;
        readInteger(left, l);
        readInteger(right, r);
        int cmp;
        // Numbers are compared only when the left side reads as at least 1; otherwise the texts
        // are compared bytewise, so "-5" < "3" is TRUE because '-' sorts before '3'.
        if (l < 1) {
            int c = left.compare(right);
            cmp = c < 0 ? -1 : c > 0 ? 1 : 0;
        } else {
            cmp = l < r ? -1 : l > r ? 1 : 0;
        }
        if (less) return truth(orEqual ? cmp <= 0 : cmp < 0);
        return truth(orEqual ? cmp >= 0 : cmp > 0);
    }
    // Equality is exact text: "1" = "01" is FALSE.
    case '=': return truth(left == right);
    default: break;
    }
    if (EqualsNoCase(op, "Mod")) {
        if (!integers() || b == 0) return failed();
        // The remainder takes the left side's sign: -7 Mod 3 gives -1.
        return std::to_string(a % b);
    }
    if (EqualsNoCase(op, "And") || EqualsNoCase(op, "Or") || EqualsNoCase(op, "Xor")) {
        if (!integers()) return failed();
        auto x = static_cast<int32_t>(a), y = static_cast<int32_t>(b);
        int32_t r = EqualsNoCase(op, "And") ? (x & y) : EqualsNoCase(op, "Or") ? (x | y) : (x ^ y);
        return std::to_string(r);
    }
    if (EqualsNoCase(op, "Eqv") || EqualsNoCase(op, "Imp")) {
        if (!integers()) return failed();
        // Eqv and Imp work on 16 bits read back as signed: 0 Imp 5 gives 0xFFFF, that is -1.
        auto x = static_cast<uint16_t>(a), y = static_cast<uint16_t>(b);
        uint16_t r = EqualsNoCase(op, "Eqv") ? static_cast<uint16_t>(~(x ^ y)) : static_cast<uint16_t>(~x | y);
        return std::to_string(static_cast<int16_t>(r));
    }
    return {};
}

std::string conditionalNumber(std::string_view text) {
    if (text.size() >= 2 && text[0] == '&' && (text[1] == 'H' || text[1] == 'h')) {
        uint32_t v = 0;
        for (std::size_t i = 2; i < text.size(); ++i) {
            char c = text[i];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) break;
            v = (v << 4) | static_cast<uint32_t>(d);
        }
        // Hex digits are read up to the first non-hex character and only the low 16 bits are kept
        // as signed: "&HFFFF" gives -1 and "&H8000" gives -32768.
        return std::to_string(static_cast<int16_t>(v & 0xFFFF));
    }
    return std::string(text);
}

void ConditionalState::reset() {
    levels_.clear();
    inactiveLevels_ = 0;
}

void ConditionalState::setState(Level& level, bool state) {
    // The count changes only when a level's state actually flips, so it always equals the number
    // of levels whose state is false.
    if (level.state != state) inactiveLevels_ += state ? -1 : 1;
    level.state = state;
}

void ConditionalState::enterIf(bool condition) {
    levels_.push_back(Level{true, false});
    // The level starts active, so setState counts it inactive only when the condition is false.
    setState(levels_.back(), condition);
    levels_.back().taken = condition;
}

void ConditionalState::elseIf(bool condition) {
    // An #ElseIf, #Else or #End If with no open level is ignored.
    if (levels_.empty()) return;
    Level& level = levels_.back();
    bool state = !level.taken && condition;
    setState(level, state);
    // Once any branch is taken, later ones stay inactive: #If False, then #ElseIf True is active
    // and a second #ElseIf True is not.
    level.taken = level.taken || state;
}

void ConditionalState::enterElse() {
    if (levels_.empty()) return;
    Level& level = levels_.back();
    // #Else is active only when no earlier branch was taken.
    setState(level, !level.taken);
    level.taken = true;
}

void ConditionalState::endIf() {
    if (levels_.empty()) return;
    // The level is set active before it is popped so that it no longer adds to the inactive count.
    setState(levels_.back(), true);
    levels_.pop_back();
}

}  // namespace ksvb5p
