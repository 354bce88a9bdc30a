// What the interpreter's own files share (interp.cpp: the run loop and its
// errors; calls.cpp: frames and arguments; eval.cpp: expressions;
// storage.cpp: stores, arrays and records): the value stack's size and the
// small value operations of the hot paths, kept inline so that splitting
// the interpreter into files costs no call. Not for use elsewhere.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <variant>

#include "basic/interp.h"
#include "basic/operators.h"

namespace basic {

using automation::raise;
using automation::VariantArray;
using automation::VariantSlot;

constexpr std::size_t kValueStack = 1 << 18;  // slots of all frames of a run

inline bool isVariable(const Expr& e) { return e.kind == EK::Local || e.kind == EK::Param || e.kind == EK::Global; }

[[gnu::always_inline]] inline bool matchesType(const Variant& v, DeclType t) {
    switch (t) {
    case DeclType::Variant: return true;
    case DeclType::Integer: return v.storage().index() == VariantSlot::Integer;
    case DeclType::Long: return v.storage().index() == VariantSlot::Long;
    case DeclType::Single: return v.storage().index() == VariantSlot::Single;
    case DeclType::Double: return v.storage().index() == VariantSlot::Double;
    case DeclType::Currency: return v.storage().index() == VariantSlot::Currency;
    case DeclType::String: return v.storage().index() == VariantSlot::String;
    case DeclType::Boolean: return v.storage().index() == VariantSlot::Boolean;
    default: return false;
    }
}

// The offset of the item at the subscripts `idx` (9 when out of bounds).
std::size_t flatIndex(const VariantArray& a, const int32_t* idx, std::size_t n);

// Copies a number into a slot that already holds one of its type, without
// going through the variant's generic assignment.
[[gnu::always_inline]] inline bool storeScalar(Variant& dst, const Variant& v) {
    auto& d = dst.storage();
    const auto& s = v.storage();
    if (d.index() != s.index()) return false;
    switch (s.index()) {
    case VariantSlot::Integer: *std::get_if<int16_t>(&d) = *std::get_if<int16_t>(&s); return true;
    case VariantSlot::Long: *std::get_if<int32_t>(&d) = *std::get_if<int32_t>(&s); return true;
    case VariantSlot::Double: *std::get_if<double>(&d) = *std::get_if<double>(&s); return true;
    case VariantSlot::Boolean: *std::get_if<bool>(&d) = *std::get_if<bool>(&s); return true;
    default: return false;
    }
}

// Alternatives that own nothing (all but texts, objects and arrays): a value
// of one may be written over without clean-up.
inline bool ownsNothing(std::size_t index) { return index < VariantSlot::String || index == VariantSlot::Currency; }

// A value handed to a host to keep (an argument of a member that takes
// them by value, a value assigned to a property or a default member): a
// record, or an array holding one, goes as a copy of its own, so that a
// Collection, say, shares no record with the macro's variables.
inline void giveOwnRecords(Variant& v) {
    if (v.isArray() || v.isObject()) v = copyRecords(std::move(v));
}

// Puts a number where a value that owns nothing was; the storage's own
// assignment would first visit the old alternative to destroy it.
template <class T>
inline void overwrite(Variant::Storage& d, T value) {
    ::new (static_cast<void*>(&d)) Variant::Storage(std::in_place_type<T>, value);
}

// A copy of `v` into a temporary of any type: numbers directly, the rest
// left to the caller.
inline bool takeScalar(Variant& tmp, const Variant& v) {
    if (storeScalar(tmp, v)) return true;
    auto& d = tmp.storage();
    if (!ownsNothing(d.index())) return false;
    const auto& s = v.storage();
    switch (s.index()) {
    case VariantSlot::Integer: overwrite(d, *std::get_if<int16_t>(&s)); return true;
    case VariantSlot::Long: overwrite(d, *std::get_if<int32_t>(&s)); return true;
    case VariantSlot::Double: overwrite(d, *std::get_if<double>(&s)); return true;
    case VariantSlot::Boolean: overwrite(d, *std::get_if<bool>(&s)); return true;
    default: return false;
    }
}

// The storage alternative that holds a value of an array's item type.
constexpr std::size_t storageIndexOf(automation::VarType t) {
    using automation::VarType;
    switch (t) {
    case VarType::Integer: return VariantSlot::Integer;
    case VarType::Long: return VariantSlot::Long;
    case VarType::Single: return VariantSlot::Single;
    case VarType::Double: return VariantSlot::Double;
    case VarType::Date: return VariantSlot::Date;
    case VarType::Boolean: return VariantSlot::Boolean;
    case VarType::Byte: return VariantSlot::Byte;
    case VarType::Currency: return VariantSlot::Currency;
    default: return VariantSlot::Empty;
    }
}

inline DeclType declTypeOf(automation::VarType t) {
    using automation::VarType;
    switch (t) {
    case VarType::Integer: return DeclType::Integer;
    case VarType::Long: return DeclType::Long;
    case VarType::Single: return DeclType::Single;
    case VarType::Double: return DeclType::Double;
    case VarType::Currency: return DeclType::Currency;
    case VarType::Boolean: return DeclType::Boolean;
    case VarType::Byte: return DeclType::Byte;
    case VarType::Date: return DeclType::Date;
    default: return DeclType::Variant;
    }
}

// Stores into an item of a typed array, converted to the items' type as a
// variable of that type would be (rounding as Basic does, 6 on overflow).
[[gnu::always_inline]] inline void putTyped(VariantArray& a, std::size_t off, const Variant& v) {
    if (v.storage().index() == storageIndexOf(a.storeType()))
        a.put(off, v);
    else
        a.put(off, coerce(v, declTypeOf(a.storeType())));
}

[[gnu::always_inline]] inline void Interp::storeTyped(Variant& dst, const Variant& v, Variant& tmp, DeclType type) {
    if (!storeScalar(dst, v)) storeConverted(dst, v, tmp, type);
}

[[gnu::always_inline]] inline Variant* Interp::pushSlots(std::size_t n) {
    std::size_t base = stackTop_;
    if (base + n > kValueStack) raise(28);
    if (base + n > stack_.size()) stack_.resize(base + n);
    stackTop_ = base + n;
    return stack_.data() + base;
}

[[gnu::always_inline]] inline void Interp::popSlots(std::size_t base) {
    Variant* const end = stack_.data() + stackTop_;
    for (Variant* v = stack_.data() + base; v != end; ++v)
        if (v->storage().index() >= VariantSlot::String) *v = Variant();  // text, object or array
    stackTop_ = base;
}

// An array subscript: a Long variable or literal read as it is.
[[gnu::always_inline]] inline int32_t Interp::subscript(const Arg& arg, Frame& f) {
    if (arg.expr)
        if (const Variant* lv = leaf(*arg.expr, f))
            if (auto p = std::get_if<int32_t>(&lv->storage())) return *p;
    return subscriptOf(arg, f);
}

// The offset of the item `args` name in the array `array` holds (9 when
// out of its bounds); the subscripts are evaluated before the array is
// looked at.
[[gnu::always_inline]] inline std::size_t Interp::itemOffset(const Variant& array, const std::vector<Arg>& args,
                                                             Frame& f) {
    if (args.size() == 1) {
        const int32_t i = subscript(args[0], f);
        const VariantArray& a = array.array();
        if (!a.dims.empty()) return flatIndex(a, &i, 1);
        const int64_t off = static_cast<int64_t>(i) - a.lowerBound;
        if (off < 0 || off >= static_cast<int64_t>(a.size())) raise(9);
        return static_cast<std::size_t>(off);
    }
    int32_t idx[60];
    if (args.size() > 60) raise(9);
    for (std::size_t i = 0; i < args.size(); ++i) idx[i] = subscript(args[i], f);
    return flatIndex(array.array(), idx, args.size());
}

}  // namespace basic
