// Maths of the run-time library.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

#include "basic/builtin_args.h"
#include "basic/builtins.h"
#include "basic/operators.h"
#include "vbrt/rounding.h"

namespace basic {

using automation::VariantSlot;

using automation::raise;

namespace {

// Int and Fix keep the argument's type.
Variant whole(const Variant& v, bool floorIt) {
    if (v.isNull()) return v;
    switch (v.storage().index()) {
    case VariantSlot::Empty: return Variant(int16_t(0));
    case VariantSlot::Integer:
    case VariantSlot::Long:
    case VariantSlot::Byte: return v;
    case VariantSlot::Boolean: return Variant(static_cast<int16_t>(v.toBool() ? -1 : 0));
    case VariantSlot::Currency: {
        int64_t c = std::get<automation::CurrencyTag>(v.storage()).scaled;
        int64_t w = c / 10000 * 10000;
        if (floorIt && c < 0 && w != c) {
            if (w < INT64_MIN + 10000) raise(6);  // below the lowest Currency
            w -= 10000;
        }
        return Variant::currency(w);
    }
    case VariantSlot::Single: {
        float f = std::get<float>(v.storage());
        return Variant(floorIt ? std::floor(f) : std::trunc(f));
    }
    case VariantSlot::Date: {
        // Int of a time on 1 January 100 falls before any date.
        double d = std::get<automation::DateTag>(v.storage()).serial;
        d = floorIt ? std::floor(d) : std::trunc(d);
        if (!automation::isDateSerial(d)) raise(6);
        return Variant::date(d);
    }
    default: {
        double d = coerce(v, DeclType::Double).toDouble();
        return Variant(floorIt ? std::floor(d) : std::trunc(d));
    }
    }
}

Variant fnInt(Interp&, BuiltinArgs& a) { return whole(a.get(0), true); }
Variant fnFix(Interp&, BuiltinArgs& a) { return whole(a.get(0), false); }

Variant absolute(const Variant& v, bool strict) {
    if (v.isNull()) return v;
    auto c = compareValues(v, Variant(int16_t(0)), CompareMode::Binary);
    if (v.isString()) return Variant(std::fabs(coerce(v, DeclType::Double).toDouble()));
    if (auto b = std::get_if<bool>(&v.storage())) return Variant(static_cast<int16_t>(*b ? 1 : 0));
    return c && *c < 0 ? negate(v, strict) : (v.isEmpty() ? Variant(int16_t(0)) : v);
}

Variant fnAbs(Interp&, BuiltinArgs& a) { return absolute(a.get(0), false); }

Variant fnSgn(Interp&, BuiltinArgs& a) {
    double d = coerce(a.get(0), DeclType::Double).toDouble();
    return Variant(static_cast<int16_t>(d > 0 ? 1 : d < 0 ? -1 : 0));
}

double checked(double v) {
    if (!std::isfinite(v)) raise(6);
    return v;
}

Variant fnSqr(Interp&, BuiltinArgs& a) {
    double d = doubleArg(a, 0);
    if (d < 0) raise(5);
    return Variant(std::sqrt(d));
}
Variant fnExp(Interp&, BuiltinArgs& a) { return Variant(checked(std::exp(doubleArg(a, 0)))); }
Variant fnLog(Interp&, BuiltinArgs& a) {
    double d = doubleArg(a, 0);
    if (d <= 0) raise(5);
    return Variant(std::log(d));
}
Variant fnSin(Interp&, BuiltinArgs& a) { return Variant(std::sin(doubleArg(a, 0))); }
Variant fnCos(Interp&, BuiltinArgs& a) { return Variant(std::cos(doubleArg(a, 0))); }
Variant fnTan(Interp&, BuiltinArgs& a) { return Variant(std::tan(doubleArg(a, 0))); }
Variant fnAtn(Interp&, BuiltinArgs& a) { return Variant(std::atan(doubleArg(a, 0))); }

// A Currency rounded half to even at `places` (0 to 3) decimals, exactly.
int64_t roundCurrency(int64_t c, int32_t places) {
    int64_t unit = 1;
    for (int32_t k = places; k < 4; ++k) unit *= 10;
    int64_t whole = c / unit;
    const int64_t rest = c % unit, twice = 2 * (rest < 0 ? -rest : rest);
    if (twice > unit || (twice == unit && whole % 2 != 0)) whole += c < 0 ? -1 : 1;
    if (whole > INT64_MAX / unit || whole < INT64_MIN / unit) raise(6);
    return whole * unit;
}

Variant fnRound(Interp&, BuiltinArgs& a) {
    const Variant& v = a.get(0);
    if (v.isNull()) return v;
    int32_t places = optLong(a, 1, 0);
    if (places < 0) raise(5);
    if (auto c = std::get_if<automation::CurrencyTag>(&v.storage()))
        return places >= 4 ? v : Variant::currency(roundCurrency(c->scaled, places));
    double r = vbrt::roundHalfEven(v.toDouble(), places);
    switch (v.storage().index()) {
    case VariantSlot::Integer:
    case VariantSlot::Long:
    case VariantSlot::Byte: return v;
    case VariantSlot::Single: return Variant(static_cast<float>(r));
    default: return Variant(r);
    }
}

// Basic's own generator: the 24-bit linear congruence Rnd has always used,
// so a seeded sequence repeats from run to run.
Variant fnRnd(Interp& in, BuiltinArgs& a) {
    uint32_t& rndState = in.rndState;
    float& lastRnd = in.lastRnd;
    if (a.has(0)) {
        float n = a.get(0).toSingle();
        if (n == 0) return Variant(lastRnd);
        if (n < 0) {
            uint32_t bits;
            std::memcpy(&bits, &n, 4);
            rndState = (bits + (bits >> 24)) & 0xFFFFFF;
        }
    }
    rndState = (rndState * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFF;
    lastRnd = static_cast<float>(rndState) / 16777216.0f;
    return Variant(lastRnd);
}

Variant fnRandomize(Interp& in, BuiltinArgs& a) {
    uint32_t& rndState = in.rndState;
    double seed = a.has(0) ? a.get(0).toDouble() : static_cast<double>(std::time(nullptr));
    uint64_t bits;
    std::memcpy(&bits, &seed, 8);
    uint32_t hi = static_cast<uint32_t>(bits >> 32);
    rndState = (rndState & 0xFF) | (((hi ^ (hi >> 16)) & 0xFFFF) << 8);
    return Variant();
}

// --- money: the financial functions ----------------------------------------

double optDouble(BuiltinArgs& a, int i, double fallback) { return a.has(i) ? doubleArg(a, i) : fallback; }

double futureValue(double r, double n, double pmt, double pv, double type) {
    if (r == 0) return -(pv + pmt * n);
    double g = std::pow(1 + r, n);
    return -(pv * g + pmt * (1 + r * type) * (g - 1) / r);
}

double payment(double r, double n, double pv, double fv, double type) {
    if (n == 0) raise(5);
    if (r == 0) return -(pv + fv) / n;
    double g = std::pow(1 + r, n);
    return -(fv + pv * g) * r / ((1 + r * type) * (g - 1));
}

double interestPart(double r, double per, double n, double pv, double fv, double type) {
    if (per < 1 || per >= n + 1) raise(5);
    double pmt = payment(r, n, pv, fv, type);
    if (type != 0) return per == 1 ? 0 : (futureValue(r, per - 2, pmt, pv, 1) - pmt) * r;
    return futureValue(r, per - 1, pmt, pv, 0) * r;
}

std::vector<double> valueArray(BuiltinArgs& a, int i) {
    std::vector<double> values;
    for (const Variant& v : a.get(i).array().values()) values.push_back(v.toDouble());
    if (values.empty()) raise(5);
    return values;
}

// Newton's method from `guess`; error 5 when it does not settle.
template <class F, class D>
double solve(double guess, F f, D df) {
    double r = guess;
    for (int i = 0; i < 100; ++i) {
        double y = f(r), dy = df(r);
        if (dy == 0 || !std::isfinite(dy)) break;
        double next = r - y / dy;
        if (!std::isfinite(next)) break;
        if (std::fabs(next - r) < 1e-10) return next;
        r = next;
    }
    raise(5);
}

Variant fnFV(Interp&, BuiltinArgs& a) {
    return Variant(checked(
        futureValue(doubleArg(a, 0), doubleArg(a, 1), doubleArg(a, 2), optDouble(a, 3, 0), optDouble(a, 4, 0))));
}
Variant fnPV(Interp&, BuiltinArgs& a) {
    double r = doubleArg(a, 0), n = doubleArg(a, 1), pmt = doubleArg(a, 2), fv = optDouble(a, 3, 0),
           type = optDouble(a, 4, 0);
    if (r == 0) return Variant(-(fv + pmt * n));
    double g = std::pow(1 + r, n);
    return Variant(checked(-(fv + pmt * (1 + r * type) * (g - 1) / r) / g));
}
Variant fnPmt(Interp&, BuiltinArgs& a) {
    return Variant(
        checked(payment(doubleArg(a, 0), doubleArg(a, 1), doubleArg(a, 2), optDouble(a, 3, 0), optDouble(a, 4, 0))));
}
Variant fnNPer(Interp&, BuiltinArgs& a) {
    double r = doubleArg(a, 0), pmt = doubleArg(a, 1), pv = doubleArg(a, 2), fv = optDouble(a, 3, 0),
           type = optDouble(a, 4, 0);
    if (r == 0) {
        if (pmt == 0) raise(5);
        return Variant(-(pv + fv) / pmt);
    }
    double num = pmt * (1 + r * type) - fv * r, den = pmt * (1 + r * type) + pv * r;
    if (den == 0 || num / den <= 0 || r <= -1) raise(5);
    return Variant(checked(std::log(num / den) / std::log(1 + r)));
}
Variant fnIPmt(Interp&, BuiltinArgs& a) {
    return Variant(checked(interestPart(doubleArg(a, 0), doubleArg(a, 1), doubleArg(a, 2), doubleArg(a, 3),
                                        optDouble(a, 4, 0), optDouble(a, 5, 0))));
}
Variant fnPPmt(Interp&, BuiltinArgs& a) {
    double r = doubleArg(a, 0), per = doubleArg(a, 1), n = doubleArg(a, 2), pv = doubleArg(a, 3);
    double fv = optDouble(a, 4, 0), type = optDouble(a, 5, 0);
    return Variant(checked(payment(r, n, pv, fv, type) - interestPart(r, per, n, pv, fv, type)));
}
Variant fnRate(Interp&, BuiltinArgs& a) {
    double n = doubleArg(a, 0), pmt = doubleArg(a, 1), pv = doubleArg(a, 2), fv = optDouble(a, 3, 0);
    double type = optDouble(a, 4, 0), guess = optDouble(a, 5, 0.1);
    if (n <= 0) raise(5);
    auto f = [&](double r) {
        if (r == 0) return pv + pmt * n + fv;
        double g = std::pow(1 + r, n);
        return pv * g + pmt * (1 + r * type) * (g - 1) / r + fv;
    };
    auto df = [&](double r) {
        double h = 1e-7;
        return (f(r + h) - f(r - h)) / (2 * h);
    };
    return Variant(solve(guess, f, df));
}
double presentValueOf(const std::vector<double>& values, double r, int from) {
    double sum = 0;
    for (std::size_t i = 0; i < values.size(); ++i) sum += values[i] / std::pow(1 + r, static_cast<double>(i) + from);
    return sum;
}
Variant fnNPV(Interp&, BuiltinArgs& a) {
    double r = doubleArg(a, 0);
    if (r == -1) raise(5);
    return Variant(checked(presentValueOf(valueArray(a, 1), r, 1)));
}
Variant fnIRR(Interp&, BuiltinArgs& a) {
    std::vector<double> values = valueArray(a, 0);
    auto f = [&](double r) { return presentValueOf(values, r, 0); };
    auto df = [&](double r) {
        double sum = 0;
        for (std::size_t i = 1; i < values.size(); ++i)
            sum -= static_cast<double>(i) * values[i] / std::pow(1 + r, static_cast<double>(i) + 1);
        return sum;
    };
    return Variant(solve(optDouble(a, 1, 0.1), f, df));
}
Variant fnMIRR(Interp&, BuiltinArgs& a) {
    std::vector<double> values = valueArray(a, 0);
    double finance = doubleArg(a, 1), reinvest = doubleArg(a, 2);
    double n = static_cast<double>(values.size());
    double negatives = 0, positives = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        double k = static_cast<double>(i);
        if (values[i] < 0)
            negatives += values[i] / std::pow(1 + finance, k);
        else
            positives += values[i] * std::pow(1 + reinvest, n - 1 - k);
    }
    if (negatives == 0 || positives == 0 || n < 2) raise(5);
    return Variant(checked(std::pow(-positives / negatives, 1 / (n - 1)) - 1));
}
Variant fnDDB(Interp&, BuiltinArgs& a) {
    double cost = doubleArg(a, 0), salvage = doubleArg(a, 1), life = doubleArg(a, 2), period = doubleArg(a, 3);
    double factor = optDouble(a, 4, 2);
    if (life <= 0 || period <= 0 || period > life || cost < 0 || salvage < 0 || factor <= 0) raise(5);
    double book = cost, dep = 0;
    for (int p = 1; p <= static_cast<int>(std::ceil(period)); ++p) {
        dep = std::max(0.0, std::min(book * factor / life, book - salvage));
        book -= dep;
    }
    return Variant(dep);
}
Variant fnSLN(Interp&, BuiltinArgs& a) {
    double life = doubleArg(a, 2);
    if (life == 0) raise(5);
    return Variant((doubleArg(a, 0) - doubleArg(a, 1)) / life);
}
Variant fnSYD(Interp&, BuiltinArgs& a) {
    double cost = doubleArg(a, 0), salvage = doubleArg(a, 1), life = doubleArg(a, 2), period = doubleArg(a, 3);
    if (life <= 0 || period <= 0 || period > life) raise(5);
    return Variant((cost - salvage) * (life - period + 1) * 2 / (life * (life + 1)));
}

const BuiltinInfo kTable[] = {
    {"INT", fnInt, 1, 1},   {"FIX", fnFix, 1, 1},
    {"ABS", fnAbs, 1, 1},   {"SGN", fnSgn, 1, 1},
    {"SQR", fnSqr, 1, 1},   {"EXP", fnExp, 1, 1},
    {"LOG", fnLog, 1, 1},   {"SIN", fnSin, 1, 1},
    {"COS", fnCos, 1, 1},   {"TAN", fnTan, 1, 1},
    {"ATN", fnAtn, 1, 1},   {"ROUND", fnRound, 1, 2},
    {"RND", fnRnd, 0, 1},   {"RANDOMIZE", fnRandomize, 0, 1},
    {"FV", fnFV, 3, 5},     {"PV", fnPV, 3, 5},
    {"PMT", fnPmt, 3, 5},   {"NPER", fnNPer, 3, 5},
    {"IPMT", fnIPmt, 4, 6}, {"PPMT", fnPPmt, 4, 6},
    {"RATE", fnRate, 3, 6}, {"NPV", fnNPV, 2, 2},
    {"IRR", fnIRR, 1, 2},   {"MIRR", fnMIRR, 3, 3},
    {"DDB", fnDDB, 4, 5},   {"SLN", fnSLN, 3, 3},
    {"SYD", fnSYD, 4, 4},
};

}  // namespace

Variant fnAbsOfTyped(Interp&, BuiltinArgs& a) { return absolute(a.get(0), true); }

KS_TABLE(mathBuiltins, kTable)

}  // namespace basic
