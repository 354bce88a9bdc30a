// Maths of the run-time library.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "basic/builtin_args.h"
#include "basic/builtins.h"
#include "basic/operators.h"
#include "vbrt/rounding.h"

namespace basic {

using automation::raise;

namespace {

// Int and Fix keep the argument's type.
Variant whole(const Variant& v, bool floorIt) {
    if (v.isNull()) return v;
    switch (v.storage().index()) {
    case 3: case 4: case 9: return v;
    case 8: return Variant(static_cast<int16_t>(v.toBool() ? -1 : 0));
    case 5: {
        float f = std::get<float>(v.storage());
        return Variant(floorIt ? std::floor(f) : std::trunc(f));
    }
    case 7: {
        double d = std::get<automation::DateTag>(v.storage()).serial;
        return Variant::date(floorIt ? std::floor(d) : std::trunc(d));
    }
    default: {
        double d = coerce(v, DeclType::Double).toDouble();
        return Variant(floorIt ? std::floor(d) : std::trunc(d));
    }
    }
}

Variant fnInt(Interp&, BuiltinArgs& a) { return whole(a.get(0), true); }
Variant fnFix(Interp&, BuiltinArgs& a) { return whole(a.get(0), false); }

Variant fnAbs(Interp&, BuiltinArgs& a) {
    const Variant& v = a.get(0);
    if (v.isNull()) return v;
    auto c = compareValues(v, Variant(int16_t(0)), CompareMode::Binary);
    if (v.isString()) return Variant(std::fabs(coerce(v, DeclType::Double).toDouble()));
    return c && *c < 0 ? negate(v) : (v.isEmpty() ? Variant(int16_t(0)) : v);
}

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

Variant fnRound(Interp&, BuiltinArgs& a) {
    const Variant& v = a.get(0);
    if (v.isNull()) return v;
    int32_t places = optLong(a, 1, 0);
    if (places < 0) raise(5);
    double r = vbrt::roundHalfEven(v.toDouble(), places);
    switch (v.storage().index()) {
    case 3: case 4: case 9: return v;
    case 5: return Variant(static_cast<float>(r));
    default: return Variant(r);
    }
}

// Basic's own generator: the 24-bit linear congruence Rnd has always used,
// so a seeded sequence repeats from run to run.
uint32_t rndState = 0x50000;
float lastRnd = 0;

Variant fnRnd(Interp&, BuiltinArgs& a) {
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

Variant fnRandomize(Interp&, BuiltinArgs& a) {
    double seed = a.has(0) ? a.get(0).toDouble() : static_cast<double>(std::time(nullptr));
    uint64_t bits;
    std::memcpy(&bits, &seed, 8);
    uint32_t hi = static_cast<uint32_t>(bits >> 32);
    rndState = (rndState & 0xFF) | (((hi ^ (hi >> 16)) & 0xFFFF) << 8);
    return Variant();
}

const BuiltinInfo kTable[] = {
    {"INT", fnInt, 1, 1},   {"FIX", fnFix, 1, 1},   {"ABS", fnAbs, 1, 1},       {"SGN", fnSgn, 1, 1},
    {"SQR", fnSqr, 1, 1},   {"EXP", fnExp, 1, 1},   {"LOG", fnLog, 1, 1},       {"SIN", fnSin, 1, 1},
    {"COS", fnCos, 1, 1},   {"TAN", fnTan, 1, 1},   {"ATN", fnAtn, 1, 1},       {"ROUND", fnRound, 1, 2},
    {"RND", fnRnd, 0, 1},   {"RANDOMIZE", fnRandomize, 0, 1},
};

}  // namespace

KS_TABLE(mathBuiltins, kTable)

}  // namespace basic
