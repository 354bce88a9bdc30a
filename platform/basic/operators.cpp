#include "basic/operators.h"

#include "basic/dates.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "automation/error.h"
#include "vbrt/convert.h"
#include "vbrt/like.h"
#include "vbrt/rounding.h"
#include "vbrt/textcase.h"

namespace basic {

using automation::VariantSlot;

using automation::DateTag;
using automation::NullTag;
using automation::ObjectPtr;
using automation::raise;

namespace {

// Numeric ranks in widening order.
enum Rank { RByte, RInteger, RLong, RSingle, RDouble, RCurrency, RDate, RString, REmpty, RNull, ROther };

Rank rankOf(const Variant::Storage& s) {
    switch (s.index()) {
    case VariantSlot::Empty: return REmpty;
    case VariantSlot::Null: return RNull;
    case VariantSlot::Integer: return RInteger;  // int16
    case VariantSlot::Long: return RLong;        // int32
    case VariantSlot::Single: return RSingle;    // float
    case VariantSlot::Double: return RDouble;    // double
    case VariantSlot::Date: return RDate;
    case VariantSlot::Boolean: return RInteger;  // bool
    case VariantSlot::Byte: return RByte;
    case VariantSlot::String: return RString;
    case VariantSlot::Currency: return RCurrency;
    default: return ROther;
    }
}

// A number conversion reads number text only: text that is no number is
// error 13 even where it reads as a date.
double numberOf(const Variant& v) {
    if (auto s = std::get_if<std::string>(&v.storage())) {
        auto d = vbrt::textToDouble(*s);
        if (!d) raise(13);
        return *d;
    }
    if (auto d = std::get_if<DateTag>(&v.storage())) return d->serial;
    return v.toDouble();
}

// A Date of the serial; error 6 for one outside the years 100 to 9999.
Variant dateOf(double serial) {
    if (!automation::isDateSerial(serial)) raise(6);
    return Variant::date(serial);
}

// Text in arithmetic counts as a Double.
Rank arithmeticRank(Rank r) { return r == RString ? RDouble : r == REmpty ? RInteger : r; }

// A whole result in the operands' type; a Variant result that does not
// fit widens (Byte to Integer to Long to Double), a typed one overflows.
Variant fromWide(int64_t v, Rank rank, bool strict = false) {
    if (rank == RByte && v >= 0 && v <= 255) return Variant(static_cast<uint8_t>(v));
    if (strict && rank == RByte) raise(6);
    if (rank <= RInteger && v >= -32768 && v <= 32767) return Variant(static_cast<int16_t>(v));
    if (strict && rank <= RInteger) raise(6);
    if (v >= INT32_MIN && v <= INT32_MAX) return Variant(static_cast<int32_t>(v));
    if (strict) raise(6);
    return Variant(static_cast<double>(v));
}

Variant fromDouble(double v, Rank rank, bool strict = false) {
    if (!std::isfinite(v)) raise(6);
    if (rank == RSingle) {
        if (std::fabs(v) > 3.402823466e38) {
            if (strict) raise(6);
            return Variant(v);
        }
        return Variant(static_cast<float>(v));
    }
    if (rank == RDate) return dateOf(v);
    return Variant(v);
}

// Currency arithmetic on ten-thousandths, exact, overflow always an error.
Variant currencyOp(BinOp op, int64_t x, int64_t y) {
    __int128 r;
    switch (op) {
    case BinOp::Add: r = static_cast<__int128>(x) + y; break;
    case BinOp::Sub: r = static_cast<__int128>(x) - y; break;
    case BinOp::Mul: {
        __int128 p = static_cast<__int128>(x) * y;
        __int128 q = p / 10000, rem = p % 10000;
        // Half to even, as Basic rounds.
        __int128 twice = (rem < 0 ? -rem : rem) * 2;
        if (twice > 10000 || (twice == 10000 && (q & 1))) q += p < 0 ? -1 : 1;
        r = q;
        break;
    }
    case BinOp::Div: {
        if (y == 0) raise(x == 0 ? 6 : 11);
        long double q = static_cast<long double>(x) / static_cast<long double>(y) * 10000.0L;
        long double rq = std::nearbyint(q);
        if (!(rq > -9.2233720368547758e18L && rq < 9.2233720368547758e18L)) raise(6);
        r = static_cast<__int128>(rq);
        break;
    }
    default: raise(5);
    }
    if (r > INT64_MAX || r < INT64_MIN) raise(6);
    return Variant::currency(static_cast<int64_t>(r));
}

int64_t wholeOf(const Variant& v) {
    const auto& s = v.storage();
    if (auto p = std::get_if<int32_t>(&s)) return *p;
    if (auto p = std::get_if<int16_t>(&s)) return *p;
    if (auto p = std::get_if<bool>(&s)) return *p ? -1 : 0;
    if (auto p = std::get_if<uint8_t>(&s)) return *p;
    double d = numberOf(v);
    d = vbrt::roundHalfEven(d);
    if (d < -2147483648.0 || d > 2147483647.0) raise(6);
    return static_cast<int64_t>(d);
}

}  // namespace

int compareText(std::string_view a, std::string_view b, CompareMode mode) {
    if (mode == CompareMode::Binary) {
        int c = a.compare(b);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(vbrt::lowerCp1252(a[i]));
        unsigned char y = static_cast<unsigned char>(vbrt::lowerCp1252(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

namespace {

Variant logical(BinOp op, const Variant& a, const Variant& b) {
    bool an = a.isNull(), bn = b.isNull();
    if (an || bn) {
        // Where the known side decides every bit, Null does not matter:
        // 0 And Null is 0, -1 Or Null is -1, 0 Imp Null and Null Imp -1
        // are -1; the rest is Null. The result keeps the known side's type.
        const Variant& known = an ? b : a;
        if (an && bn) return Variant::null();
        int64_t k = wholeOf(known);
        int64_t decided;
        if (op == BinOp::And && k == 0)
            decided = 0;
        else if (op == BinOp::Or && k == -1)
            decided = -1;
        else if (op == BinOp::Imp && ((!an && k == 0) || (an && k == -1)))
            decided = -1;
        else
            return Variant::null();
        if (std::holds_alternative<bool>(known.storage())) return Variant(decided != 0);
        Rank rk = rankOf(known.storage());
        if (rk == RByte && decided == 0) return Variant(uint8_t(0));
        if (rk <= RInteger || rk == REmpty) return Variant(static_cast<int16_t>(decided));
        return Variant(static_cast<int32_t>(decided));
    }
    int64_t x = wholeOf(a), y = wholeOf(b), r = 0;
    switch (op) {
    case BinOp::And: r = x & y; break;
    case BinOp::Or: r = x | y; break;
    case BinOp::Xor: r = x ^ y; break;
    case BinOp::Eqv: r = ~(x ^ y); break;
    case BinOp::Imp: r = (~x) | y; break;
    default: break;
    }
    bool ab = std::holds_alternative<bool>(a.storage()), bb = std::holds_alternative<bool>(b.storage());
    if (ab && bb) return Variant(r != 0);
    Rank ra = rankOf(a.storage()), rb = rankOf(b.storage());
    if (ra == RByte && rb == RByte) return Variant(static_cast<uint8_t>(r));
    if ((ra <= RInteger || ra == REmpty) && (rb <= RInteger || rb == REmpty)) return Variant(static_cast<int16_t>(r));
    return Variant(static_cast<int32_t>(r));
}

Variant comparison(BinOp op, const Variant& a, const Variant& b, CompareMode mode, TextVsNumber rule) {
    auto c = compareValues(a, b, mode, rule);
    if (!c) return Variant::null();
    switch (op) {
    case BinOp::Eq: return Variant(*c == 0);
    case BinOp::Ne: return Variant(*c != 0);
    case BinOp::Lt: return Variant(*c < 0);
    case BinOp::Le: return Variant(*c <= 0);
    case BinOp::Gt: return Variant(*c > 0);
    default: return Variant(*c >= 0);
    }
}

}  // namespace

std::optional<int> compareValues(const Variant& a, const Variant& b, CompareMode mode, TextVsNumber rule) {
    const auto& sa = a.storage();
    const auto& sb = b.storage();
    if (sa.index() == VariantSlot::Long && sb.index() == VariantSlot::Long) {
        int32_t x = std::get<int32_t>(sa), y = std::get<int32_t>(sb);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.isNull() || b.isNull()) return std::nullopt;
    if (a.isObject() || b.isObject()) {
        // An object compares through its default value.
        Variant x = a.isObject() ? Variant(a.toString()) : a;
        Variant y = b.isObject() ? Variant(b.toString()) : b;
        return compareValues(x, y, mode, rule);
    }
    if (a.isArray() || b.isArray()) raise(13);
    Rank ra = rankOf(sa), rb = rankOf(sb);
    if (ra == RString && rb == RString) return compareText(std::get<std::string>(sa), std::get<std::string>(sb), mode);
    if (ra == REmpty && rb == REmpty) return 0;
    if (ra == RString && rb == REmpty) return compareText(std::get<std::string>(sa), "", mode);
    if (rb == RString && ra == REmpty) return compareText("", std::get<std::string>(sb), mode);
    if (ra == RString || rb == RString) {
        // Text against a number: as a number when it reads as one, else the
        // number sorts first, as Basic orders Variants; against a side of
        // a numeric type, text that is no number (nor a date) is a mismatch.
        const std::string& text = std::get<std::string>(ra == RString ? sa : sb);
        if (rule == TextVsNumber::Above) return ra == RString ? 1 : -1;
        auto value = vbrt::textToDouble(text);
        if (!value && rule == TextVsNumber::Mismatch) {
            // Against a Date, date text; against a Boolean, "True" and "False".
            if (ra == RDate || rb == RDate)
                value = parseDate(text);
            else if (sa.index() == VariantSlot::Boolean || sb.index() == VariantSlot::Boolean)
                if (auto truth = vbrt::textToBoolean(text)) value = *truth ? -1.0 : 0.0;
            if (!value) raise(13);
        }
        if (!value) return ra == RString ? 1 : -1;
        double x = ra == RString ? *value : numberOf(a);
        double y = rb == RString ? *value : numberOf(b);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (ra == RCurrency || rb == RCurrency) {
        // Currency against another number compares as Currency: the other
        // side is rounded to four decimals first, where Currency holds it.
        auto asCurrency = [](const Variant& v, Rank r) -> std::optional<int64_t> {
            if (r == RCurrency) return *currencyOf(v);
            if (r == RDate) return std::nullopt;
            const double d = numberOf(v);
            if (!(std::fabs(d) < 922337203685477.0)) return std::nullopt;
            return currencyFromDouble(d);
        };
        const auto x = asCurrency(a, ra), y = asCurrency(b, rb);
        if (x && y) return *x < *y ? -1 : *x > *y ? 1 : 0;
    }
    double x = numberOf(a), y = numberOf(b);
    if ((ra == RSingle && rb == RDouble) || (ra == RDouble && rb == RSingle)) {
        // A Single against a Double: the Double at Single's precision.
        float p = static_cast<float>(x), q = static_cast<float>(y);
        return p < q ? -1 : p > q ? 1 : 0;
    }
    return x < y ? -1 : x > y ? 1 : 0;
}

// Plain decimal text ("-12.3456") read digit by digit, so that no digit of
// Currency's 19 is lost to a Double on the way; nullopt for any other form.
std::optional<int64_t> exactCurrency(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    __int128 whole = 0;
    int digits = 0, decimals = 0;
    bool dot = false, roundUp = false, sticky = false;
    int roundDigit = -1;
    for (; i < text.size(); ++i) {
        char c = text[i];
        if (c == '.' && !dot) {
            dot = true;
            continue;
        }
        if (c < '0' || c > '9') break;
        ++digits;
        if (dot && decimals == 4) {
            if (roundDigit < 0)
                roundDigit = c - '0';
            else if (c != '0')
                sticky = true;
            continue;
        }
        whole = whole * 10 + (c - '0');
        if (dot) ++decimals;
        if (whole > static_cast<__int128>(INT64_MAX) * 10) raise(6);
    }
    while (i < text.size() && text[i] == ' ') ++i;
    if (!digits || i != text.size()) return std::nullopt;
    for (; decimals < 4; ++decimals) whole *= 10;
    if (roundDigit > 5 || (roundDigit == 5 && (sticky || (whole & 1)))) roundUp = true;
    if (roundUp) ++whole;
    if (negative) whole = -whole;
    if (whole > INT64_MAX || whole < INT64_MIN) raise(6);
    return static_cast<int64_t>(whole);
}

int64_t currencyFromDouble(double d) {
    double scaled = vbrt::roundHalfEven(d * 10000.0);
    if (!(scaled >= -9.2233720368547758e18 && scaled < 9.2233720368547758e18)) raise(6);
    return static_cast<int64_t>(scaled);
}

int64_t toCurrency(const Variant& v) {
    const auto& s = v.storage();
    if (auto c = currencyOf(v)) return *c;
    if (auto p = std::get_if<int32_t>(&s)) return static_cast<int64_t>(*p) * 10000;
    if (auto p = std::get_if<int16_t>(&s)) return static_cast<int64_t>(*p) * 10000;
    if (auto p = std::get_if<uint8_t>(&s)) return static_cast<int64_t>(*p) * 10000;
    if (auto p = std::get_if<bool>(&s)) return *p ? -10000 : 0;
    if (v.isEmpty()) return 0;
    if (v.isString()) {
        const std::string& text = std::get<std::string>(s);
        if (auto exact = exactCurrency(text)) return *exact;
        auto d = vbrt::textToDouble(text);
        if (!d) raise(13);
        return currencyFromDouble(*d);
    }
    return currencyFromDouble(numberOf(v));
}

Variant binaryOp(BinOp op, const Variant& a, const Variant& b, CompareMode mode, bool strict, TextVsNumber rule) {
    const auto& sa = a.storage();
    const auto& sb = b.storage();
    // The common case: two Longs.
    if (sa.index() == VariantSlot::Long && sb.index() == VariantSlot::Long) {
        int64_t x = std::get<int32_t>(sa), y = std::get<int32_t>(sb);
        switch (op) {
        case BinOp::Add: return fromWide(x + y, RLong, strict);
        case BinOp::Sub: return fromWide(x - y, RLong, strict);
        case BinOp::Mul: return fromWide(x * y, RLong, strict);
        case BinOp::Lt: return Variant(x < y);
        case BinOp::Le: return Variant(x <= y);
        case BinOp::Gt: return Variant(x > y);
        case BinOp::Ge: return Variant(x >= y);
        case BinOp::Eq: return Variant(x == y);
        case BinOp::Ne: return Variant(x != y);
        default: break;
        }
    }
    switch (op) {
    case BinOp::Concat: {
        if (a.isNull() && b.isNull()) return Variant::null();
        std::string r = a.isNull() ? std::string() : a.toString();
        if (!b.isNull()) {
            if (auto s = std::get_if<std::string>(&sb))
                appendText(r, *s);
            else
                appendText(r, b.toString());
        }
        return Variant(std::move(r));
    }
    case BinOp::Eq:
    case BinOp::Ne:
    case BinOp::Lt:
    case BinOp::Le:
    case BinOp::Gt:
    case BinOp::Ge: return comparison(op, a, b, mode, rule);
    case BinOp::Like:
        if (a.isNull() || b.isNull()) return Variant::null();
        return Variant(vbrt::Like(a.toString(), b.toString(),
                                  mode == CompareMode::Text ? vbrt::CompareMode::Text : vbrt::CompareMode::Binary));
    case BinOp::Is: {
        if (!a.isObject() || !b.isObject()) raise(13);
        return Variant(a.toObject() == b.toObject());
    }
    case BinOp::And:
    case BinOp::Or:
    case BinOp::Xor:
    case BinOp::Eqv:
    case BinOp::Imp: return logical(op, a, b);
    default: break;
    }
    if (a.isNull() || b.isNull()) return Variant::null();
    Rank ra = rankOf(sa), rb = rankOf(sb);
    if (op == BinOp::Add && ra == RString && rb == RString)
        return Variant(std::get<std::string>(sa) + std::get<std::string>(sb));
    // Empty added to text leaves the text as it is: still a String.
    if (op == BinOp::Add && ((ra == RString && rb == REmpty) || (ra == REmpty && rb == RString)))
        return ra == RString ? a : b;
    if (ra == ROther || rb == ROther) {
        if (a.isArray() || b.isArray() || a.isError() || b.isError()) raise(13);
        // Objects take part through their default value.
        Variant x = a.isObject() ? Variant(a.toDouble()) : a;
        Variant y = b.isObject() ? Variant(b.toDouble()) : b;
        return binaryOp(op, x, y, mode, strict);
    }
    if (ra == REmpty && rb == REmpty && op != BinOp::Div && op != BinOp::Pow) return Variant(int16_t(0));
    Rank r = std::max(arithmeticRank(ra), arithmeticRank(rb));
    // Byte with anything wider than Byte is at least an Integer; Single
    // with Long is a Double.
    if (r == RSingle && (arithmeticRank(ra) == RLong || arithmeticRank(rb) == RLong)) r = RDouble;
    // Currency keeps Currency through + and -, and through * unless a
    // Double (or text, read as one) makes the product a Double; a quotient
    // is always a Double.
    if (r == RCurrency && ra != RDate && rb != RDate) {
        if (op == BinOp::Add || op == BinOp::Sub) return currencyOp(op, toCurrency(a), toCurrency(b));
        if (op == BinOp::Mul) {
            if (arithmeticRank(ra) != RDouble && arithmeticRank(rb) != RDouble)
                return currencyOp(op, toCurrency(a), toCurrency(b));
            r = RDouble;
        }
    }
    switch (op) {
    case BinOp::Add:
    case BinOp::Sub:
    case BinOp::Mul: {
        if (r <= RLong) {
            int64_t x = wholeOf(a), y = wholeOf(b);
            int64_t v = op == BinOp::Add ? x + y : op == BinOp::Sub ? x - y : x * y;
            return fromWide(v, r, strict);
        }
        double x = numberOf(a), y = numberOf(b);
        double v = op == BinOp::Add ? x + y : op == BinOp::Sub ? x - y : x * y;
        // A date less a date is a number of days.
        if (r == RDate && op == BinOp::Sub && ra == RDate && rb == RDate) return Variant(v);
        if (r == RDate && op == BinOp::Mul) r = RDouble;
        return fromDouble(v, r, strict);
    }
    case BinOp::Div: {
        double x = numberOf(a), y = numberOf(b);
        if (y == 0) raise(x == 0 ? 6 : 11);
        bool single = (ra == RSingle || rb == RSingle) && r <= RSingle;
        return fromDouble(x / y, single ? RSingle : RDouble, strict);
    }
    case BinOp::IntDiv:
    case BinOp::Mod: {
        int64_t x = wholeOf(a), y = wholeOf(b);
        if (y == 0) raise(11);
        int64_t v = op == BinOp::IntDiv ? x / y : x % y;
        Rank xa = arithmeticRank(ra), xb = arithmeticRank(rb);
        Rank wr = xa == RByte && xb == RByte ? RByte : (xa <= RInteger && xb <= RInteger) ? RInteger : RLong;
        return fromWide(v, wr, strict);
    }
    case BinOp::Pow: {
        double x = numberOf(a), y = numberOf(b);
        if (x == 0 && y < 0) raise(5);
        double v;
        if (y == std::floor(y) && std::fabs(y) < 1e9)
            v = vbrt::integerPower(x, static_cast<int64_t>(y));
        else {
            if (x < 0) raise(5);
            v = std::pow(x, y);
        }
        return fromDouble(v, RDouble);
    }
    default: break;
    }
    raise(5);
}

Variant negate(const Variant& a, bool strict) {
    const auto& s = a.storage();
    switch (s.index()) {
    case VariantSlot::Empty: return Variant(int16_t(0));
    case VariantSlot::Null: return a;
    case VariantSlot::Integer: return fromWide(-static_cast<int64_t>(std::get<int16_t>(s)), RInteger, strict);
    case VariantSlot::Long: return fromWide(-static_cast<int64_t>(std::get<int32_t>(s)), RLong, strict);
    case VariantSlot::Single: return Variant(-std::get<float>(s));
    case VariantSlot::Double: return Variant(-std::get<double>(s));
    case VariantSlot::Date: return dateOf(-std::get<DateTag>(s).serial);
    case VariantSlot::Boolean: return Variant(static_cast<int16_t>(std::get<bool>(s) ? 1 : 0));
    case VariantSlot::Byte: return Variant(static_cast<int16_t>(-static_cast<int>(std::get<uint8_t>(s))));
    case VariantSlot::String: return Variant(-numberOf(a));
    case VariantSlot::Currency: {
        int64_t c = std::get<automation::CurrencyTag>(s).scaled;
        if (c == INT64_MIN) raise(6);
        return Variant::currency(-c);
    }
    default: return negate(Variant(a.toDouble()));
    }
}

Variant logicalNot(const Variant& a) {
    const auto& s = a.storage();
    if (a.isNull()) return a;
    if (auto b = std::get_if<bool>(&s)) return Variant(!*b);
    Rank r = rankOf(s);
    int64_t v = ~wholeOf(a);
    if (r == RInteger || r == REmpty) return Variant(static_cast<int16_t>(v));
    return Variant(static_cast<int32_t>(v));
}

Variant bytesOfText(std::string_view text) {
    automation::VariantArray bytes = automation::VariantArray::typed(automation::VarType::Byte, text.size());
    if (!text.empty()) std::memcpy(bytes.data<uint8_t>(), text.data(), text.size());
    return Variant(std::move(bytes));
}

std::optional<std::string> textOfBytes(const Variant& v) {
    if (!v.isArray()) return std::nullopt;
    const automation::VariantArray& a = v.array();
    if (!a.allocated || !a.dims.empty() || a.elementType != automation::VarType::Byte) return std::nullopt;
    if (a.typedStore() && a.storeType() == automation::VarType::Byte) return std::string(a.data<char>(), a.size());
    std::string text;
    for (const Variant& item : a.values()) text += static_cast<char>(item.toByte());
    return text;
}

Variant coerce(const Variant& v, DeclType type) {
    switch (type) {
    case DeclType::Variant:
    case DeclType::Record: return v;
    case DeclType::Integer:
        if (v.storage().index() == VariantSlot::Integer) return v;
        if (auto p = std::get_if<int32_t>(&v.storage()); p && *p >= -32768 && *p <= 32767)
            return Variant(static_cast<int16_t>(*p));
        if (v.isString())
            return Variant(static_cast<int16_t>(([&] {
                auto d = numberOf(v);
                auto r = vbrt::integerOf(d);
                if (!r) raise(6);
                return *r;
            })()));
        return Variant(v.toInteger());
    case DeclType::Long:
        if (v.storage().index() == VariantSlot::Long) return v;
        if (auto p = std::get_if<int16_t>(&v.storage())) return Variant(static_cast<int32_t>(*p));
        if (v.isString()) {
            auto r = vbrt::longOf(numberOf(v));
            if (!r) raise(6);
            return Variant(*r);
        }
        return Variant(v.toLong());
    case DeclType::Single: return Variant(v.isString() ? static_cast<float>(numberOf(v)) : v.toSingle());
    case DeclType::Currency:
        if (v.isNull()) raise(94);
        return Variant::currency(toCurrency(v));
    case DeclType::Double:
        if (v.storage().index() == VariantSlot::Double) return v;
        if (auto p = std::get_if<int32_t>(&v.storage())) return Variant(static_cast<double>(*p));
        if (auto p = std::get_if<int16_t>(&v.storage())) return Variant(static_cast<double>(*p));
        return Variant(numberOf(v));
    case DeclType::String:
        if (v.isString()) return v;
        if (v.isArray())
            if (auto text = textOfBytes(v)) return Variant(std::move(*text));
        return Variant(v.toString());
    case DeclType::Boolean: return Variant(v.toBool());
    case DeclType::Byte: return Variant(v.toByte());
    case DeclType::Date:
        if (std::holds_alternative<DateTag>(v.storage())) return v;
        if (auto s = std::get_if<std::string>(&v.storage()); s && !vbrt::textToDouble(*s)) {
            auto date = parseDate(*s);
            if (!date) raise(13);
            return dateOf(*date);
        }
        return dateOf(numberOf(v));
    case DeclType::Object:
        if (!v.isObject()) raise(13);
        return v;
    }
    return v;
}

Variant defaultValue(DeclType type) {
    switch (type) {
    case DeclType::Integer: return Variant(int16_t(0));
    case DeclType::Long: return Variant(int32_t(0));
    case DeclType::Single: return Variant(0.0f);
    case DeclType::Double: return Variant(0.0);
    case DeclType::Currency: return Variant::currency(0);
    case DeclType::String: return Variant(std::string());
    case DeclType::Boolean: return Variant(false);
    case DeclType::Byte: return Variant(uint8_t(0));
    case DeclType::Date: return Variant::date(0);
    case DeclType::Object: return Variant::nothing();
    default: return Variant();
    }
}

}  // namespace basic
