#include "basic/format.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "automation/number_text.h"
#include "basic/dates.h"
#include "vbrt/convert.h"
#include "vbrt/textcase.h"

namespace basic {

using automation::VarType;

namespace {

// The decimal point of the locale numbers are shown in: the user's, which
// the runners set for the whole run, as Basic's Format follows the system.
std::string decimalPoint() {
    const char* point = std::localeconv()->decimal_point;
    return point && *point ? std::string(point) : std::string(".");
}

// --- Decimal digits -----------------------------------------------------------

// A number's magnitude as its decimal digits to 15 significant places, as
// Basic prints a Double: 0.`digits` times ten to the `point`.
struct Decimal {
    std::string digits;  // no trailing zeros; empty for zero
    int point = 0;
};

void dropTrailingZeros(Decimal& x) {
    while (!x.digits.empty() && x.digits.back() == '0') x.digits.pop_back();
    if (x.digits.empty()) x.point = 0;
}

Decimal decimalOf(double v) {
    Decimal x;
    v = std::fabs(v);
    if (v == 0 || !std::isfinite(v)) return x;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.14e", v);  // d.dddddddddddddde+xx
    x.digits = std::string(1, buf[0]) + std::string(buf + 2, 14);
    x.point = std::atoi(std::strchr(buf, 'e') + 1) + 1;
    dropTrailingZeros(x);
    return x;
}

// A Currency's magnitude, every digit of it.
Decimal decimalOfCurrency(int64_t scaled) {
    Decimal x;
    const uint64_t magnitude = scaled < 0 ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    if (magnitude == 0) return x;
    x.digits = std::to_string(magnitude);
    x.point = static_cast<int>(x.digits.size()) - 4;
    dropTrailingZeros(x);
    return x;
}

// A number as Format shows it: its digits (a Double's to 15 places, a
// Currency's every one) and its sign.
struct Shown {
    Decimal x;
    bool negative = false;
};

Shown shownOf(double v) { return {decimalOf(v), v < 0}; }

// `d` is the value as a Double.
Shown shownOf(const Variant& v, double d) {
    if (auto c = std::get_if<automation::CurrencyTag>(&v.storage()))
        return {decimalOfCurrency(c->scaled), c->scaled < 0};
    return shownOf(d);
}

// Rounded to `places` digits after the point, a half away from zero.
void roundAt(Decimal& x, int places) {
    long keep = static_cast<long>(x.point) + places;
    if (keep >= static_cast<long>(x.digits.size())) return;
    if (keep < 0) {
        x = Decimal{};
        return;
    }
    bool up = x.digits[static_cast<std::size_t>(keep)] >= '5';
    x.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        long i = keep - 1;
        while (i >= 0 && x.digits[static_cast<std::size_t>(i)] == '9') x.digits[static_cast<std::size_t>(i--)] = '0';
        if (i < 0) {
            x.digits.insert(x.digits.begin(), '1');
            ++x.point;
        } else {
            ++x.digits[static_cast<std::size_t>(i)];
        }
    }
    dropTrailingZeros(x);
}

// The digits before the point ("" below one) and `places` digits after it.
std::string wholeDigits(const Decimal& x) {
    std::string s;
    for (int i = 0; i < x.point; ++i)
        s += i < static_cast<int>(x.digits.size()) ? x.digits[static_cast<std::size_t>(i)] : '0';
    return s;
}
std::string fractionDigits(const Decimal& x, int places) {
    std::string s;
    for (int j = 0; j < places; ++j) {
        long i = static_cast<long>(x.point) + j;
        s += i >= 0 && i < static_cast<long>(x.digits.size()) ? x.digits[static_cast<std::size_t>(i)] : '0';
    }
    return s;
}

std::string groupThousands(const std::string& digits) {
    std::string out;
    std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// --- Pattern text -------------------------------------------------------------

// Text in double quotes, or the character after a backslash, at `i`: its
// characters go to `out` and `i` past it. False when `i` holds neither.
bool takeLiteral(std::string_view s, std::size_t& i, std::string& out) {
    if (s[i] == '"') {
        std::size_t end = s.find('"', i + 1);
        if (end == std::string_view::npos) end = s.size();
        out.append(s.substr(i + 1, end - i - 1));
        i = std::min(end + 1, s.size());
        return true;
    }
    if (s[i] == '\\') {
        if (i + 1 < s.size()) out += s[i + 1];
        i = std::min(i + 2, s.size());
        return true;
    }
    return false;
}

// The sections of a pattern, split at the semicolons outside literals.
std::vector<std::string_view> splitSections(std::string_view fmt) {
    std::vector<std::string_view> sections;
    std::size_t start = 0, i = 0;
    std::string ignored;
    while (i < fmt.size()) {
        if (takeLiteral(fmt, i, ignored)) continue;
        if (fmt[i] == ';') {
            sections.push_back(fmt.substr(start, i - start));
            start = i + 1;
        }
        ++i;
    }
    sections.push_back(fmt.substr(start));
    return sections;
}

// The length of an AM/PM marker at `i` ("AM/PM", "A/P" or "AMPM" in any
// letter case), or 0.
std::size_t amPmAt(std::string_view s, std::size_t i) {
    for (std::string_view marker : {"am/pm", "ampm", "a/p"})
        if (s.size() - i >= marker.size() && vbrt::equalsNoCase(s.substr(i, marker.size()), marker))
            return marker.size();
    return 0;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c | 0x20) : c; }

// What a section formats: its first placeholder tells.
enum class SectionKind { Number, Date, Text, Literal };

SectionKind kindOf(std::string_view s) {
    std::string ignored;
    for (std::size_t i = 0; i < s.size();) {
        if (takeLiteral(s, i, ignored)) continue;
        char c = lower(s[i]);
        if (c == '0' || c == '#') return SectionKind::Number;
        if (c == '@' || c == '&' || c == '<' || c == '>' || c == '!') return SectionKind::Text;
        if ((c && std::strchr("dmyhnsqwc", c)) || amPmAt(s, i) ||
            (s.size() - i >= 5 && vbrt::equalsNoCase(s.substr(i, 5), "ttttt")))
            return SectionKind::Date;
        ++i;
    }
    return SectionKind::Literal;
}

// --- Numbers ------------------------------------------------------------------

struct NumberToken {
    enum Kind { Literal, Zero, Hash, Point, Group, Scale, Percent, Exponent } kind;
    std::string text;  // a literal's characters; an exponent's "E+", "e-", ...
};

// A section of digit placeholders: 0 (a digit or a zero) and # (a digit or
// nothing), a point, commas (between digits: thousands; before the point
// or the end: a thousandth each), %, E+ E- e+ e- with the exponent's
// digits, and literal characters. `minus` puts "-" before a negative.
std::string formatNumberSection(const Shown& n, std::string_view s, bool minus) {
    std::vector<NumberToken> toks;
    bool seenDigit = false, seenPoint = false, seenExp = false;
    int expDigits = 0;
    for (std::size_t i = 0; i < s.size();) {
        std::string lit;
        if (takeLiteral(s, i, lit)) {
            toks.push_back({NumberToken::Literal, lit});
            continue;
        }
        char c = s[i];
        if (seenExp && (c == '0' || c == '#')) {
            expDigits += c == '0';
        } else if (c == '0' || c == '#') {
            toks.push_back({c == '0' ? NumberToken::Zero : NumberToken::Hash, ""});
            seenDigit = true;
        } else if (c == '.' && !seenPoint && !seenExp) {
            toks.push_back({NumberToken::Point, ""});
            seenPoint = true;
        } else if (c == ',' && !seenPoint && !seenExp && seenDigit) {
            toks.push_back({NumberToken::Scale, ""});  // settled below
        } else if (c == '%') {
            toks.push_back({NumberToken::Percent, ""});
        } else if ((c == 'E' || c == 'e') && seenDigit && !seenExp && i + 1 < s.size() &&
                   (s[i + 1] == '+' || s[i + 1] == '-')) {
            toks.push_back({NumberToken::Exponent, std::string(s.substr(i, 2))});
            seenExp = true;
            ++i;
        } else {
            toks.push_back({NumberToken::Literal, std::string(1, c)});
        }
        ++i;
    }
    // A comma with a digit after it (before the point) groups thousands.
    bool grouped = false;
    int scale = 0, percent = 0;
    bool digitAfter = false;
    for (auto it = toks.rbegin(); it != toks.rend(); ++it) {
        if (it->kind == NumberToken::Point || it->kind == NumberToken::Exponent)
            digitAfter = false;
        else if (it->kind == NumberToken::Zero || it->kind == NumberToken::Hash)
            digitAfter = true;
        else if (it->kind == NumberToken::Scale && digitAfter)
            it->kind = NumberToken::Group, grouped = true;
    }
    int intPlaces = 0, fracPlaces = 0, intZeros = 0;
    bool inFraction = false, inExponent = false;
    for (const NumberToken& t : toks) {
        if (t.kind == NumberToken::Scale)
            ++scale;
        else if (t.kind == NumberToken::Percent)
            ++percent;
        else if (t.kind == NumberToken::Point)
            inFraction = true;
        else if (t.kind == NumberToken::Exponent)
            inExponent = true;
        else if ((t.kind == NumberToken::Zero || t.kind == NumberToken::Hash) && !inExponent) {
            if (inFraction)
                ++fracPlaces;
            else
                ++intPlaces, intZeros += t.kind == NumberToken::Zero;
        }
    }
    // Each % shows a hundred times the number, each scaling comma a thousandth.
    Decimal x = n.x;
    if (!x.digits.empty()) x.point += 2 * percent - 3 * scale;
    int exponent = 0;
    if (seenExp) {
        // As many digits before the point as the pattern's zeros there ask
        // (one at least when it has digit places), the rest in the exponent.
        int lead = intPlaces ? std::max(intZeros, 1) : 0;
        if (!x.digits.empty()) {
            exponent = x.point - lead;
            x.point = lead;
            roundAt(x, fracPlaces);
            if (x.point > lead) exponent += x.point - lead, x.point = lead;
        }
    } else {
        roundAt(x, fracPlaces);
    }
    std::string whole = wholeDigits(x), frac = fractionDigits(x, fracPlaces);
    bool negative = n.negative && !x.digits.empty();

    // Each integer place takes its digit counted from the right; the first
    // takes the digits the pattern has no places for.
    std::vector<std::string> placed;
    {
        int p = 0;
        for (const NumberToken& t : toks) {
            if (t.kind == NumberToken::Point || t.kind == NumberToken::Exponent) break;
            if (t.kind != NumberToken::Zero && t.kind != NumberToken::Hash) continue;
            int fromRight = intPlaces - 1 - p;
            std::string d;
            if (p == 0 && static_cast<int>(whole.size()) > intPlaces)
                d = whole.substr(0, whole.size() - static_cast<std::size_t>(intPlaces));
            if (fromRight < static_cast<int>(whole.size()))
                d += whole[whole.size() - 1 - static_cast<std::size_t>(fromRight)];
            else if (t.kind == NumberToken::Zero)
                d += '0';
            placed.push_back(d);
            ++p;
        }
    }
    std::size_t intDigitCount = 0;
    for (const std::string& d : placed) intDigitCount += d.size();
    // Fraction places: a # at the end shows no zero.
    std::vector<char> fracKind;
    for (const NumberToken& t : toks) {
        if (t.kind == NumberToken::Exponent) break;
        if (t.kind == NumberToken::Zero || t.kind == NumberToken::Hash)
            fracKind.push_back(t.kind == NumberToken::Zero ? '0' : '#');
    }
    fracKind.erase(fracKind.begin(), fracKind.begin() + intPlaces);
    std::size_t fracShown = frac.size();
    while (fracShown > 0 && fracKind[fracShown - 1] == '#' && frac[fracShown - 1] == '0') --fracShown;

    std::string out;
    if (negative && minus) out += '-';
    std::size_t intIndex = 0, fracIndex = 0, digitsOut = 0;
    bool fraction = false, exponentDone = false;
    auto putIntDigits = [&](const std::string& d) {
        for (char c : d) {
            out += c;
            ++digitsOut;
            if (grouped && digitsOut < intDigitCount && (intDigitCount - digitsOut) % 3 == 0) out += ',';
        }
    };
    for (const NumberToken& t : toks) {
        switch (t.kind) {
        case NumberToken::Literal: out += t.text; break;
        case NumberToken::Percent: out += '%'; break;
        case NumberToken::Group:
        case NumberToken::Scale: break;
        case NumberToken::Point:
            // A pattern without integer places still shows the whole part.
            if (intPlaces == 0 && !seenExp) {
                intDigitCount = whole.size();
                putIntDigits(whole);
            }
            out += decimalPoint();
            fraction = true;
            break;
        case NumberToken::Zero:
        case NumberToken::Hash:
            if (!fraction)
                putIntDigits(placed[intIndex++]);
            else if (fracIndex < fracShown)
                out += frac[fracIndex++];
            else
                ++fracIndex;
            break;
        case NumberToken::Exponent: {
            if (exponentDone) break;
            exponentDone = true;
            out += t.text[0];
            if (exponent < 0)
                out += '-';
            else if (t.text[1] == '+')
                out += '+';
            std::string e = std::to_string(std::abs(exponent));
            if (static_cast<int>(e.size()) < expDigits)
                e.insert(0, static_cast<std::size_t>(expDigits) - e.size(), '0');
            if (exponent == 0 && expDigits == 0) e.clear();
            out += e;
            break;
        }
        }
    }
    return out;
}

// A number through sections: positive (and zero); negative; zero.
std::string formatNumber(const Shown& d, const std::vector<std::string_view>& sections) {
    std::size_t n = sections.size();
    if (n >= 3 && d.x.digits.empty() && !sections[2].empty()) return formatNumberSection({}, sections[2], false);
    if (n >= 2 && d.negative && !sections[1].empty()) return formatNumberSection({d.x, false}, sections[1], false);
    return formatNumberSection(d, sections[0], true);
}

// --- Text ---------------------------------------------------------------------

// @ (a character or a space) and & (a character or nothing) filled from the
// right, or from the left after !; < and > set the letter case; other
// characters as they stand.
std::string formatTextSection(std::string text, std::string_view s) {
    bool leftToRight = false;
    int places = 0;
    std::string ignored;
    for (std::size_t i = 0; i < s.size();) {
        if (takeLiteral(s, i, ignored)) continue;
        char c = s[i++];
        if (c == '!')
            leftToRight = true;
        else if (c == '<')
            text = vbrt::LCase(text);
        else if (c == '>')
            text = vbrt::UCase(text);
        else if (c == '@' || c == '&')
            ++places;
    }
    std::string out;
    const int len = static_cast<int>(text.size());
    int p = 0;
    for (std::size_t i = 0; i < s.size();) {
        if (takeLiteral(s, i, out)) continue;
        char c = s[i++];
        if (c == '!' || c == '<' || c == '>') continue;
        if (c != '@' && c != '&') {
            out += c;
            continue;
        }
        // The character for this place, and what the text has beyond the
        // places (before the first place, or after the last from the left).
        int at = leftToRight ? p : len - places + p;
        if (!leftToRight && p == 0 && len > places) out.append(text, 0, static_cast<std::size_t>(len - places));
        if (at >= 0 && at < len)
            out += text[static_cast<std::size_t>(at)];
        else if (c == '@')
            out += ' ';
        if (leftToRight && p == places - 1 && len > places)
            out.append(text, static_cast<std::size_t>(places), std::string::npos);
        ++p;
    }
    if (places == 0) out += text;
    return out;
}

// --- Values -------------------------------------------------------------------

// The number Format sees in a value: numbers, Booleans, Empty, dates (their
// serial) and numeric text; nullopt for other text.
std::optional<double> numberOf(const Variant& v) {
    if (v.type() == VarType::Date) return std::get<automation::DateTag>(v.storage()).serial;
    if (v.isString()) return vbrt::textToDouble(v.toString());
    if (v.isArray() || v.isError()) return std::nullopt;
    return v.toDouble();
}

// The date serial Format sees: a date, a number, or text that reads as
// either.
std::optional<double> serialOf(const Variant& v) {
    if (auto d = numberOf(v)) return d;
    if (v.isString()) return parseDate(v.toString());
    return std::nullopt;
}

std::string twoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

std::string generalDate(double serial) { return Variant::date(serial).toString(); }

struct NamedFormat {
    const char* name;
    const char* pattern;  // nullptr: said in code below
    bool date;
};

const NamedFormat kNamedFormats[] = {
    {"general number", nullptr, false},
    {"currency", "$#,##0.00;($#,##0.00)", false},
    {"fixed", "0.00", false},
    {"standard", "#,##0.00", false},
    {"percent", "0.00%", false},
    {"scientific", "0.00E+00", false},
    {"yes/no", nullptr, false},
    {"true/false", nullptr, false},
    {"on/off", nullptr, false},
    {"general date", "c", true},
    {"long date", "dddddd", true},
    {"medium date", "dd-mmm-yy", true},
    {"short date", "ddddd", true},
    {"long time", "ttttt", true},
    {"medium time", "hh:nn AMPM", true},
    {"short time", "hh:nn", true},
};

}  // namespace

std::string formatFixed(const Variant& number, int decimals, bool grouped, int tens) {
    const Shown n = shownOf(number, number.toDouble());
    Decimal x = n.x;
    if (!x.digits.empty()) x.point += tens;
    roundAt(x, decimals);
    std::string whole = wholeDigits(x);
    if (whole.empty()) whole = "0";
    if (grouped) whole = groupThousands(whole);
    std::string out = (n.negative && !x.digits.empty() ? "-" : "") + whole;
    if (decimals > 0) out += decimalPoint() + fractionDigits(x, decimals);
    return out;
}

std::string formatDatePattern(double serial, std::string_view pattern, WeekStart weeks) {
    DateParts p = dateParts(serial);
    std::string ignored;
    bool twelveHour = false;
    for (std::size_t i = 0; i < pattern.size();) {
        if (takeLiteral(pattern, i, ignored)) continue;
        if (std::size_t k = amPmAt(pattern, i))
            twelveHour = true, i += k;
        else
            ++i;
    }
    std::string out;
    bool afterHour = false;  // m just after h (past : and blanks) is the minute
    for (std::size_t i = 0; i < pattern.size();) {
        if (takeLiteral(pattern, i, out)) continue;
        if (std::size_t k = amPmAt(pattern, i)) {
            // The marker's own letters: AM/PM, am/pm, A/P, a/p; AMPM is
            // the system's "AM" or "PM".
            std::string_view marker = pattern.substr(i, k);
            std::size_t slash = marker.find('/');
            if (slash == std::string_view::npos)
                out += p.hour < 12 ? "AM" : "PM";
            else
                out += p.hour < 12 ? marker.substr(0, slash) : marker.substr(slash + 1);
            i += k;
            afterHour = false;
            continue;
        }
        char c = lower(pattern[i]);
        std::size_t n = 1;
        while (i + n < pattern.size() && lower(pattern[i + n]) == c) ++n;
        bool hour = false;
        switch (c) {
        case 'c': n = 1, out += generalDate(serial); break;
        case 'd':
            n = std::min<std::size_t>(n, 6);
            if (n == 1)
                out += std::to_string(p.day);
            else if (n == 2)
                out += twoDigits(p.day);
            else if (n == 3)
                out += std::string(weekdayName(p.weekday)).substr(0, 3);
            else if (n == 4)
                out += weekdayName(p.weekday);
            else
                out += formatDatePattern(serial, n == 5 ? kShortDatePattern : kLongDatePattern, weeks);
            break;
        case 'w':
            n = std::min<std::size_t>(n, 2);
            out += std::to_string(n == 1 ? weeks.dayOfWeek(p.weekday)
                                         : weekOfYear(serial, weeks.firstDay, weeks.firstWeek));
            break;
        case 'm':
            if (afterHour) {
                n = std::min<std::size_t>(n, 2);
                out += n == 1 ? std::to_string(p.minute) : twoDigits(p.minute);
                break;
            }
            n = std::min<std::size_t>(n, 4);
            if (n == 1)
                out += std::to_string(p.month);
            else if (n == 2)
                out += twoDigits(p.month);
            else if (n == 3)
                out += std::string(monthName(p.month)).substr(0, 3);
            else
                out += monthName(p.month);
            break;
        case 'q': n = 1, out += std::to_string((p.month - 1) / 3 + 1); break;
        case 'y':
            if (n >= 4)
                n = 4, out += std::to_string(p.year);
            else if (n >= 2)
                n = 2, out += twoDigits(p.year % 100);
            else
                out += std::to_string(static_cast<int>(static_cast<double>(automation::daySecondOf(serial).day) -
                                                       dateSerial(p.year, 1, 1)) +
                                      1);
            break;
        case 'h': {
            n = std::min<std::size_t>(n, 2);
            int h = twelveHour ? (p.hour % 12 == 0 ? 12 : p.hour % 12) : p.hour;
            out += n == 1 ? std::to_string(h) : twoDigits(h);
            hour = true;
            break;
        }
        case 'n':
            n = std::min<std::size_t>(n, 2);
            out += n == 1 ? std::to_string(p.minute) : twoDigits(p.minute);
            break;
        case 's':
            n = std::min<std::size_t>(n, 2);
            out += n == 1 ? std::to_string(p.second) : twoDigits(p.second);
            break;
        case 't':
            if (n >= 5)
                n = 5, out += formatDatePattern(serial, kLongTimePattern);
            else
                out.append(pattern.substr(i, n));
            break;
        default: n = 1, out += pattern[i]; break;
        }
        afterHour = hour || (afterHour && (c == ':' || c == ' '));
        i += n;
    }
    return out;
}

std::string formatValue(const Variant& v, std::string_view fmt, WeekStart weeks) {
    // A named format stands for its pattern.
    for (const NamedFormat& f : kNamedFormats) {
        if (!vbrt::equalsNoCase(fmt, f.name)) continue;
        if (v.isNull()) return std::string();
        if (f.date) {
            auto serial = serialOf(v);
            return serial ? formatDatePattern(*serial, f.pattern, weeks) : v.toString();
        }
        auto d = numberOf(v);
        if (!d) return v.toString();
        std::string key(f.name);
        if (key == "general number") return v.type() == VarType::Currency ? v.toString() : automation::formatNumber(*d);
        if (key == "yes/no") return *d != 0 ? "Yes" : "No";
        if (key == "true/false") return *d != 0 ? "True" : "False";
        if (key == "on/off") return *d != 0 ? "On" : "Off";
        return formatNumber(shownOf(v, *d), splitSections(f.pattern));
    }

    std::vector<std::string_view> sections = splitSections(fmt);
    SectionKind kind = kindOf(sections[0]);
    if (v.isNull()) {
        // The fourth section of a number pattern, or the second of a text
        // pattern, is for Null.
        if (kind == SectionKind::Text && sections.size() >= 2) return formatTextSection("", sections[1]);
        if (kind != SectionKind::Text && sections.size() >= 4) return formatNumberSection({}, sections[3], false);
        return std::string();
    }
    if (kind == SectionKind::Text || (kind == SectionKind::Literal && v.isString())) {
        std::string text = v.toString();
        return formatTextSection(text, text.empty() && sections.size() >= 2 ? sections[1] : sections[0]);
    }
    if (kind == SectionKind::Date) {
        auto serial = serialOf(v);
        return serial ? formatDatePattern(*serial, sections[0], weeks) : v.toString();
    }
    auto d = numberOf(v);
    return d ? formatNumber(shownOf(v, *d), sections) : v.toString();
}

}  // namespace basic
