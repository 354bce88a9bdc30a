// Arrays and choices of the run-time library: Array, LBound, UBound, IIf,
// Choose, Switch.
#include "basic/builtin_args.h"
#include "basic/builtins.h"

namespace basic {

using automation::raise;
using automation::VariantArray;

namespace {

// A Variant array from the Option Base, whatever its items hold.
Variant fnArray(Interp& in, BuiltinArgs& a) {
    VariantArray out;
    out.lowerBound = in.module->optionBase;
    for (int i = 0; i < a.count(); ++i) out.variants().push_back(a.v[i] ? *a.v[i] : Variant::missing());
    return Variant(std::move(out));
}

Variant bound(BuiltinArgs& a, bool upper) {
    const Variant& v = a.get(0);
    const VariantArray& arr = v.array();  // 13 for what is not an array
    if (!arr.allocated) raise(9);
    if (arr.dims.empty() && !a.has(1))  // the common case, first
        return Variant(upper ? arr.upperBound() : arr.lowerBound);
    int32_t dim = optLong(a, 1, 1);
    if (arr.dims.empty()) {
        if (dim != 1) raise(9);
        return Variant(upper ? arr.upperBound() : arr.lowerBound);
    }
    if (dim < 1 || dim > static_cast<int32_t>(arr.dims.size())) raise(9);
    const auto& d = arr.dims[static_cast<std::size_t>(dim - 1)];
    return Variant(upper ? d.upper : d.lower);
}

Variant fnIIf(Interp&, BuiltinArgs& a) { return a.get(0).toBool() ? a.get(1) : a.get(2); }

Variant fnChoose(Interp&, BuiltinArgs& a) {
    double i = a.get(0).toDouble();
    int32_t n = static_cast<int32_t>(i);
    if (n < 1 || n >= a.count()) return Variant::null();
    return a.get(n);
}

Variant fnSwitch(Interp&, BuiltinArgs& a) {
    if (a.count() % 2) raise(5);
    for (int i = 0; i < a.count(); i += 2)
        if (a.get(i).toBool()) return a.get(i + 1);
    return Variant::null();
}

}  // namespace

Variant fnLBound(Interp&, BuiltinArgs& a) { return bound(a, false); }
Variant fnUBound(Interp&, BuiltinArgs& a) { return bound(a, true); }

namespace {

const BuiltinInfo kTable[] = {
    {"ARRAY", fnArray, 0, -1}, {"LBOUND", fnLBound, 1, 2},  {"UBOUND", fnUBound, 1, 2},
    {"IIF", fnIIf, 3, 3},      {"CHOOSE", fnChoose, 2, -1}, {"SWITCH", fnSwitch, 2, -1},
};

}  // namespace

KS_TABLE(arrayBuiltins, kTable)

}  // namespace basic
