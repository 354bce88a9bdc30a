// Expressions: the dispatcher, binary operators with their fast paths for
// Longs and Doubles, indexing of arrays and default members, host members
// and built-ins called, constants of the module.
#include <charconv>
#include <cmath>
#include <string>

#include "basic/builtins.h"
#include "basic/interp_internal.h"
#include "vbrt/textcase.h"

namespace basic {

using automation::Args;
using automation::CallKind;
using automation::ObjectPtr;

// --- operators ---------------------------------------------------------------

namespace {

// Out of line: releasing text, an object or an array takes room the
// arithmetic around a store should not pay for.
template <class T>
[[gnu::noinline]] void replaceHeld(Variant::Storage& d, T value) {
    d.template emplace<T>(value);
}

template <class T>
inline void setScalar(Variant& dst, T value) {
    auto& d = dst.storage();
    if (auto p = std::get_if<T>(&d))
        *p = value;
    else if (ownsNothing(d.index()))
        overwrite(d, value);
    else
        replaceHeld(d, value);
}

// A comparison of two numbers of one type; false when `op` is none.
template <class T>
inline bool compareNumbers(BinOp op, T x, T y, Variant& out) {
    switch (op) {
    case BinOp::Eq: setScalar(out, x == y); return true;
    case BinOp::Ne: setScalar(out, x != y); return true;
    case BinOp::Lt: setScalar(out, x < y); return true;
    case BinOp::Le: setScalar(out, x <= y); return true;
    case BinOp::Gt: setScalar(out, x > y); return true;
    case BinOp::Ge: setScalar(out, x >= y); return true;
    default: return false;
    }
}

// Longs and Doubles, the bulk of a macro's arithmetic, without the general
// rules; anything unusual (overflow, other types) takes the general path.
inline bool fastBinary(BinOp op, const Variant& a, const Variant& b, Variant& out, CompareMode mode) {
    const auto& sa = a.storage();
    const auto& sb = b.storage();
    const std::size_t ia = sa.index(), ib = sb.index();
    if (ia == VariantSlot::String && ib == VariantSlot::String && mode == CompareMode::Binary &&
        (op == BinOp::Eq || op == BinOp::Ne)) {
        bool same = *std::get_if<std::string>(&sa) == *std::get_if<std::string>(&sb);
        setScalar(out, op == BinOp::Eq ? same : !same);
        return true;
    }
    // Integers of both widths and Doubles mixed: Double when either is one;
    // else Long arithmetic, given back as an Integer when both were.
    const bool numA = ia == VariantSlot::Integer || ia == VariantSlot::Long || ia == VariantSlot::Double,
               numB = ib == VariantSlot::Integer || ib == VariantSlot::Long || ib == VariantSlot::Double;
    if (!numA || !numB) return false;
    if (ia == VariantSlot::Double || ib == VariantSlot::Double || op == BinOp::Div) {
        double x = ia == VariantSlot::Double ? *std::get_if<double>(&sa)
                   : ia == VariantSlot::Long ? *std::get_if<int32_t>(&sa)
                                             : *std::get_if<int16_t>(&sa);
        double y = ib == VariantSlot::Double ? *std::get_if<double>(&sb)
                   : ib == VariantSlot::Long ? *std::get_if<int32_t>(&sb)
                                             : *std::get_if<int16_t>(&sb);
        double r;
        switch (op) {
        case BinOp::Add: r = x + y; break;
        case BinOp::Sub: r = x - y; break;
        case BinOp::Mul: r = x * y; break;
        case BinOp::Div:
            if (y == 0) return false;
            r = x / y;
            break;
        default: return compareNumbers(op, x, y, out);
        }
        if (!std::isfinite(r)) return false;
        setScalar(out, r);
        return true;
    }
    {
        int64_t x = ia == VariantSlot::Long ? *std::get_if<int32_t>(&sa) : *std::get_if<int16_t>(&sa);
        int64_t y = ib == VariantSlot::Long ? *std::get_if<int32_t>(&sb) : *std::get_if<int16_t>(&sb);
        int64_t r;
        switch (op) {
        case BinOp::Add: r = x + y; break;
        case BinOp::Sub: r = x - y; break;
        case BinOp::Mul: r = x * y; break;
        case BinOp::Mod:
            if (y == 0) return false;
            r = x % y;
            break;
        case BinOp::IntDiv:
            if (y == 0) return false;
            r = x / y;
            break;
        case BinOp::And: r = x & y; break;
        case BinOp::Or: r = x | y; break;
        default: return compareNumbers(op, x, y, out);
        }
        if (ia == VariantSlot::Integer && ib == VariantSlot::Integer) {
            if (r < -32768 || r > 32767) return false;
            setScalar(out, static_cast<int16_t>(r));
            return true;
        }
        if (r < INT32_MIN || r > INT32_MAX) return false;
        setScalar(out, static_cast<int32_t>(r));
        return true;
    }
}

}  // namespace

// The dispatcher stays small, so that a call costs little; the cases that
// need room of their own are functions of their own.
const Variant& Interp::eval(const Expr& e, Frame& f, Variant& tmp) {
    switch (e.kind) {
    case EK::Literal: return e.value;
    case EK::Local:
    case EK::WithObject: return f.slots[e.slot];
    case EK::Param: return *f.refs[e.slot];
    case EK::Global: return globals_[static_cast<std::size_t>(e.slot)];
    case EK::Binary: return evalBinary(e, f, tmp);
    case EK::CallProc: callProc(*e.proc, &e, &f, nullptr, tmp); return tmp;
    default: return evalOther(e, f, tmp);
    }
}

const Variant& Interp::evalBinary(const Expr& e, Frame& f, Variant& tmp) {
    // The left operand may live in tmp: both operands are read before tmp
    // receives the result. Nothing here needs cleaning up, so the common
    // case of two variables or literals costs no more than the arithmetic.
    const Variant* a = leaf(*e.left, f);
    if (!a) a = e.left->kind == EK::Binary ? &evalBinary(*e.left, f, tmp) : &eval(*e.left, f, tmp);
    const Variant* b = leaf(*e.right, f);
    if (!b) {
        // tmp is free for the right operand unless the left one is in it.
        if (a == &tmp) return evalBinaryRight(e, *a, f, tmp);
        b = e.right->kind == EK::Binary ? &evalBinary(*e.right, f, tmp) : &eval(*e.right, f, tmp);
    }
    return combine(e, *a, *b, tmp);
}

// A right operand that must be evaluated gets a temporary of its own.
const Variant& Interp::evalBinaryRight(const Expr& e, const Variant& a, Frame& f, Variant& tmp) {
    Variant tb;
    const Variant& b = e.right->kind == EK::Binary ? evalBinary(*e.right, f, tb) : eval(*e.right, f, tb);
    return combine(e, a, b, tmp);
}

[[gnu::always_inline]] inline const Variant& Interp::combine(const Expr& e, const Variant& a, const Variant& b,
                                                             Variant& tmp) {
    // Long with Long, the commonest case in loops and counters, first.
    if (auto x = std::get_if<int32_t>(&a.storage())) {
        if (auto y = std::get_if<int32_t>(&b.storage())) {
            const int64_t l = *x, r = *y;
            int64_t v;
            switch (e.op) {
            case BinOp::Add: v = l + r; break;
            case BinOp::Sub: v = l - r; break;
            case BinOp::Mul: v = l * r; break;
            case BinOp::And: v = l & r; break;
            case BinOp::Or: v = l | r; break;
            case BinOp::Lt: setScalar(tmp, l < r); return tmp;
            case BinOp::Le: setScalar(tmp, l <= r); return tmp;
            case BinOp::Gt: setScalar(tmp, l > r); return tmp;
            case BinOp::Ge: setScalar(tmp, l >= r); return tmp;
            case BinOp::Eq: setScalar(tmp, l == r); return tmp;
            case BinOp::Ne: setScalar(tmp, l != r); return tmp;
            case BinOp::Mod: v = r == 0 ? INT64_MAX : l % r; break;
            default: v = INT64_MAX;
            }
            if (v >= INT32_MIN && v <= INT32_MAX) {
                setScalar(tmp, static_cast<int32_t>(v));
                return tmp;
            }
        }
    }
    return combineOther(e, a, b, tmp);
}

// Kept out of line, so that the evaluator's frame stays small for the
// Long-with-Long case above.
[[gnu::noinline]] const Variant& Interp::combineOther(const Expr& e, const Variant& a, const Variant& b, Variant& tmp) {
    if (fastBinary(e.op, a, b, tmp, module->compare)) return tmp;
    return combineGeneral(e, a, b, tmp);
}

const Variant& Interp::combineGeneral(const Expr& e, const Variant& a, const Variant& b, Variant& tmp) {
    // Text joined with a Long, as in building keys: one allocation.
    if (e.op == BinOp::Concat) {
        const auto* text = std::get_if<std::string>(&a.storage());
        const auto* number = std::get_if<int32_t>(&b.storage());
        if (text && number) {
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, *number).ptr;
            std::string r;
            r.reserve(text->size() + static_cast<std::size_t>(end - digits));
            r.append(*text).append(digits, end);
            tmp = Variant(std::move(r));
            return tmp;
        }
    }
    Variant r = binaryOp(e.op, a, b, compareMode(), e.strict, e.textVsNumber);
    tmp = std::move(r);
    return tmp;
}

const Variant& Interp::evalOther(const Expr& e, Frame& f, Variant& tmp) {
    switch (e.kind) {
    case EK::Extension: return extensions[static_cast<std::size_t>(e.slot)].value;
    case EK::Paren: return eval(*e.left, f, tmp);
    case EK::Unary: {
        Variant ta;
        const Variant& a = eval(*e.left, f, ta);
        tmp = e.op == BinOp::Sub ? negate(a, e.strict) : logicalNot(a);
        return tmp;
    }
    case EK::CallBuiltin:
        // The bounds of an array variable of one dimension, as loops ask them.
        if ((e.builtin == fnUBound || e.builtin == fnLBound) && e.args.size() == 1 && e.args[0].expr)
            if (const Variant* v = leaf(*e.args[0].expr, f); v && v->isArray()) {
                const VariantArray& a = v->array();
                if (a.allocated && a.dims.empty()) {
                    setScalar(tmp, e.builtin == fnLBound ? a.lowerBound : a.upperBound());
                    return tmp;
                }
            }
        tmp = callBuiltin(e, f);
        // Left$, Str$, ...: the result is a String, which Null is not.
        if (e.typeChar == '$' && tmp.isNull()) raise(94);
        return tmp;
    case EK::Member: tmp = callMember(e, f, CallKind::Get, nullptr); return tmp;
    case EK::Bang: {
        Variant t;
        ObjectPtr obj = objectOf(eval(*e.left, f, t));
        Args args{Variant(e.name)};
        tmp = obj->invoke("", CallKind::Get, args);
        return tmp;
    }
    case EK::Index: {
        if (const Variant* base = leaf(*e.left, f)) return indexValue(*base, e, f, tmp);
        Variant t;
        const Variant& base = eval(*e.left, f, t);
        return indexValue(base, e, f, tmp);
    }
    case EK::New: tmp = newObject(e.name, e.line); return tmp;
    case EK::AutoNew: {
        Variant& var = lvalue(*e.left, f);
        if (auto p = std::get_if<ObjectPtr>(&var.storage()); p && !*p)
            var = newObject(e.left->value.toString(), e.line);
        return var;
    }
    case EK::TypeOfIs: {
        Variant t;
        const Variant& v = eval(*e.left, f, t);
        if (!v.isObject()) raise(424);
        ObjectPtr o = v.toObject();
        tmp = Variant(o && (vbrt::equalsNoCase(e.name, "Object") || vbrt::equalsNoCase(o->className(), e.name)));
        return tmp;
    }
    case EK::Me: raise(424, "", "Invalid use of Me keyword");
    default: raise(5);
    }
}

// --- indexing ----------------------------------------------------------------

namespace {

// An item of a typed array into a temporary: numbers are written over
// what owns nothing, without the variant's generic assignment.
[[gnu::always_inline]] inline void readTyped(Variant& tmp, const VariantArray& a, std::size_t off) {
    auto& d = tmp.storage();
    if (ownsNothing(d.index())) {
        switch (a.storeType()) {
        case automation::VarType::Long: overwrite(d, a.data<int32_t>()[off]); return;
        case automation::VarType::Integer: overwrite(d, a.data<int16_t>()[off]); return;
        case automation::VarType::Double: overwrite(d, a.data<double>()[off]); return;
        case automation::VarType::Single: overwrite(d, a.data<float>()[off]); return;
        case automation::VarType::Boolean: overwrite(d, a.data<bool>()[off]); return;
        case automation::VarType::Byte: overwrite(d, a.data<uint8_t>()[off]); return;
        default: break;
        }
    }
    tmp = a.get(off);
}

}  // namespace

std::size_t flatIndex(const VariantArray& a, const int32_t* idx, std::size_t n) {
    if (a.dims.empty()) {
        if (n != 1) raise(9);
        int64_t off = static_cast<int64_t>(idx[0]) - a.lowerBound;
        if (off < 0 || off >= static_cast<int64_t>(a.size())) raise(9);
        return static_cast<std::size_t>(off);
    }
    if (n != a.dims.size()) raise(9);
    // In 64 bits, and held to the store as well as to the bounds.
    std::size_t off = 0, mul = 1;
    for (std::size_t d = 0; d < n; ++d) {
        const int64_t lower = a.dims[d].lower;
        if (idx[d] < lower || idx[d] > a.dims[d].upper) raise(9);
        off += static_cast<std::size_t>(idx[d] - lower) * mul;
        mul *= static_cast<std::size_t>(a.dims[d].upper - lower + 1);
    }
    if (off >= a.size()) raise(9);
    return off;
}

int32_t Interp::subscriptOf(const Arg& arg, Frame& f) {
    if (!arg.expr) raise(9);
    Variant t;
    const Variant* lv = leaf(*arg.expr, f);
    return (lv ? *lv : eval(*arg.expr, f, t)).toLong();
}
const Variant& Interp::indexValue(const Variant& base, const Expr& index, Frame& f, Variant& tmp) {
    const std::vector<Arg>& args = index.args;
    if (base.isArray()) {
        const std::size_t off = itemOffset(base, args, f);
        const VariantArray& a = base.array();
        if (a.typedStore()) {
            readTyped(tmp, a, off);
            return tmp;
        }
        const Variant& element = a.variantData()[off];
        // A number is copied as it is; the rest through the variant.
        if (!takeScalar(tmp, element)) {
            Variant copy = element;
            tmp = std::move(copy);
        }
        return tmp;
    }
    if (base.isObject()) {
        ObjectPtr obj = objectOf(base);
        PooledArgs pooled(*this);
        evalArgs(args, f, pooled.args);
        // The default member, found once per class.
        const automation::ClassInfo& info = obj->classInfo();
        if (index.cachedClass != &info) {
            index.cachedClass = &info;
            index.cachedMember = info.defaultMember.empty() ? nullptr : info.find(info.defaultMember);
        }
        const automation::MemberInfo* m = index.cachedMember;
        Variant r = m && m->get      ? m->get(*obj, pooled.args)
                    : m && m->method ? m->method(*obj, pooled.args)
                                     : obj->invoke("", CallKind::Get, pooled.args);
        tmp = std::move(r);
        return tmp;
    }
    raise(base.isEmpty() ? 9 : 13);
}

// --- host members and built-ins ----------------------------------------------

Interp::PooledArgs::PooledArgs(Interp& interp)
    : in(interp),
      args(*(interp.argDepth_ < interp.argPool_.size() ? interp.argPool_[interp.argDepth_]
                                                       : interp.argPool_.emplace_back(std::make_unique<Args>()))) {
    ++in.argDepth_;
}

Interp::PooledArgs::~PooledArgs() {
    args.values().clear();
    --in.argDepth_;
}
ObjectPtr Interp::objectOf(const Variant& v) {
    if (!v.isObject()) raise(424);
    ObjectPtr o = v.toObject();
    if (!o) raise(91);
    return o;
}

void Interp::evalArgs(const std::vector<Arg>& args, Frame& f, Args& out) {
    out.values().reserve(args.size());
    for (const Arg& a : args) {
        if (!a.expr) {
            out.push(Variant::missing());
            continue;
        }
        if (const Variant* v = leaf(*a.expr, f)) {
            out.push(*v);
            continue;
        }
        Variant t;
        const Variant& v = eval(*a.expr, f, t);
        out.push(v);
    }
}

Variant Interp::callMember(const Expr& e, Frame& f, CallKind kind, Variant* assigned, const ObjectPtr* left) {
    Variant t;
    ObjectPtr obj = left ? *left : objectOf(eval(*e.left, f, t));
    PooledArgs pooled(*this);
    Args& args = pooled.args;
    evalArgs(e.args, f, args);
    std::vector<int> from;
    if (e.namedArgs) placeMemberArgs(e, obj->classInfo(), args, from);
    Variant r;
    if (assigned) {
        // A record's field makes its own copy of what it is given.
        if (!obj->copiedAsValue()) giveOwnRecords(*assigned);
        args.push(std::move(*assigned));
        obj->invoke(e.name, kind, args);
        return r;
    }
    const automation::ClassInfo& info = obj->classInfo();
    if (e.cachedClass != &info) {
        e.cachedClass = &info;
        e.cachedMember = info.find(e.name);
    }
    const automation::MemberInfo* m = e.cachedMember;
    if (m && m->byValue)
        for (Variant& v : args.values()) giveOwnRecords(v);
    if (m && kind == CallKind::Method && m->method)
        r = m->method(*obj, args);
    else if (m && m->get)
        r = m->get(*obj, args);
    else
        r = obj->invoke(e.name, kind, args);
    if (!m || !m->byValue) writeBack(e.args, f, args, e.namedArgs ? &from : nullptr);
    return r;
}

Variant Interp::callBuiltin(const Expr& e, Frame& f) {
    BuiltinArgs b;
    std::size_t n = e.args.size();
    if (n > static_cast<std::size_t>(BuiltinArgs::kMax)) raise(450);
    b.n = static_cast<int>(n);
    b.line = e.line;
    // Arguments that are all variables and literals, the common case, are
    // handed over as they are, with no temporaries to make and clear.
    std::size_t i = 0;
    for (; i < n; ++i) {
        const Expr* x = e.args[i].expr.get();
        if (!x) {
            b.v[i] = nullptr;
            continue;
        }
        const Variant* v = leaf(*x, f);
        if (!v) break;
        b.v[i] = v;
    }
    if (i == n) return e.builtin(*this, b);
    std::size_t base = stackTop_;
    Variant* temps = pushSlots(n);
    struct Pop {
        Interp& in;
        std::size_t base;
        ~Pop() { in.popSlots(base); }
    } pop{*this, base};
    for (i = 0; i < n; ++i) {
        const Expr* x = e.args[i].expr.get();
        b.v[i] = x ? &eval(*x, f, temps[i]) : nullptr;
    }
    return e.builtin(*this, b);
}

// --- constants ---------------------------------------------------------------

namespace {
// Whether working out `e` reads a procedure's variables, which a constant
// worked out before any call has none of.
bool readsVariables(const Expr& e) {
    if (e.kind == EK::Local || e.kind == EK::Param || e.kind == EK::WithObject) return true;
    if ((e.left && readsVariables(*e.left)) || (e.right && readsVariables(*e.right))) return true;
    for (const Arg& a : e.args)
        if (a.expr && readsVariables(*a.expr)) return true;
    return false;
}
}  // namespace

Variant Interp::evalConstant(const Expr& e) {
    if (readsVariables(e)) raise(5, "", "Constant expression required");
    Frame f;
    Variant tmp;
    const Variant& v = eval(e, f, tmp);
    return v;
}

}  // namespace basic
