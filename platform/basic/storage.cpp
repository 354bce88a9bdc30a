// Storage: the values variables start with, arrays made and reshaped
// (ReDim, Erase) within the limits a macro has, records, and assignment to
// variables, array items, fields and default members.
#include <sys/mman.h>

#include <algorithm>
#include <string>

#include "automation/collection.h"
#include "automation/registry.h"
#include "basic/interp_internal.h"
#include "basic/record.h"
#include "vbrt/textcase.h"

namespace basic {

using automation::Args;
using automation::CallKind;
using automation::ObjectPtr;

namespace {

// The largest array a macro may make: more items, or more bytes than a
// 32-bit Basic could address, is "Out of memory" before anything is made.
constexpr std::size_t kMaxArrayItems = 64 * 1024 * 1024;
constexpr std::size_t kMaxArrayBytes = std::size_t{1} << 31;

// A String * n keeps n characters: longer text is cut, shorter padded.
Variant fitted(const Variant& v, int n) {
    std::string text = v.toString();
    text.resize(static_cast<std::size_t>(n), ' ');
    return Variant(std::move(text));
}

// An array assigned to a variable or to an array's item comes with copies
// of its own of the records it holds, taking over what the array it
// replaces there holds alone. Out of line, so that assigning anything else
// costs one test.
[[gnu::noinline]] void takeOwnRecords(Variant& value, const Variant& dst) {
    value = copyRecords(std::move(value), dst.isArray() ? &dst.array() : nullptr);
}

}  // namespace

Variant fixedText(const Variant& v, int length) { return fitted(v, length); }

void Interp::initGlobals() {
    globals_.assign(static_cast<std::size_t>(module->globalCount), Variant());
    for (const VarDecl& d : module->globals)
        if (!d.isConst) globals_[d.slot] = initialValueOf(d);
    for (const auto& p : module->procs)
        for (const VarDecl& d : p->locals)
            if (d.isStatic) globals_[d.slot] = initialValueOf(d);
}

// The VarType of an array's items of a declared type.
automation::VarType elementVarType(DeclType t) {
    using automation::VarType;
    switch (t) {
    case DeclType::Integer: return VarType::Integer;
    case DeclType::Long: return VarType::Long;
    case DeclType::Single: return VarType::Single;
    case DeclType::Double: return VarType::Double;
    case DeclType::Currency: return VarType::Currency;
    case DeclType::String: return VarType::String;
    case DeclType::Boolean: return VarType::Boolean;
    case DeclType::Byte: return VarType::Byte;
    case DeclType::Date: return VarType::Date;
    case DeclType::Object: return VarType::Object;
    case DeclType::Record: return static_cast<VarType>(36);  // user-defined type
    default: return VarType::Variant;
    }
}

namespace {

// The declared type of an array's items of a VarType; a record's or an
// object's, whose class is not known here, is Variant.
DeclType declTypeOfItems(automation::VarType t) {
    for (DeclType d : {DeclType::Integer, DeclType::Long, DeclType::Single, DeclType::Double, DeclType::Currency,
                       DeclType::String, DeclType::Boolean, DeclType::Byte, DeclType::Date})
        if (elementVarType(d) == t) return d;
    return DeclType::Variant;
}

// The items an array of `bounds` holds, counted in 64 bits (a dimension
// may span the whole Long range): 9 for bounds the wrong way round, 7 for
// more items or bytes than a macro may have. An item that is no typed
// number takes a Variant and `extraBytes` besides (a String * n's text, a
// record).
std::size_t itemCount(const std::vector<std::pair<int32_t, int32_t>>& bounds, automation::VarType itemType,
                      std::size_t extraBytes) {
    std::size_t count = 1;
    for (const auto& [lo, hi] : bounds) {
        const int64_t n = static_cast<int64_t>(hi) - lo + 1;
        if (n < 0) raise(9);
        count *= static_cast<std::size_t>(n);
        if (count > kMaxArrayItems) raise(7);
    }
    const std::size_t width = VariantArray::widthOf(itemType);
    const std::size_t itemBytes = width ? width : sizeof(Variant) + std::min(extraBytes, kMaxArrayBytes + 1);
    if (count * itemBytes > kMaxArrayBytes) raise(7);
    return count;
}

// Fixed-length text counts as Basic keeps it, two bytes a character.
std::size_t fixedTextBytes(int fixedLength) { return 2 * static_cast<std::size_t>(std::max(fixedLength, 0)); }

// a * b, held to just past the most a macro may have.
std::size_t cappedProduct(std::size_t a, std::size_t b) {
    constexpr std::size_t kPast = kMaxArrayBytes + 1;
    return b && a > kPast / b ? kPast : std::min(a * b, kPast);
}

}  // namespace

Variant unallocatedArray(DeclType t) {
    VariantArray a;
    a.allocated = false;
    a.elementType = elementVarType(t);
    return Variant(std::move(a));
}

Variant Interp::initialValueOf(const VarDecl& d) {
    if (d.isArray) {
        if (d.bounds.empty()) return unallocatedArray(d.type);
        std::vector<std::pair<int32_t, int32_t>> b;
        for (const auto& [lo, hi] : d.bounds)
            b.emplace_back(lo ? evalConstant(*lo).toLong() : module->optionBase, evalConstant(*hi).toLong());
        Variant a = makeArray(b, d.type, d.typeName, d.fixedLength);
        std::get<std::shared_ptr<VariantArray>>(a.storage())->fixedSize = true;
        return a;
    }
    if (d.type == DeclType::Record) return newRecord(d.typeName);
    if (d.isNew) return newObject(d.typeName, d.line);
    if (d.fixedLength > 0) return Variant(std::string(static_cast<std::size_t>(d.fixedLength), '\0'));
    return defaultValue(d.type);
}

Variant Interp::makeArray(const std::vector<std::pair<int32_t, int32_t>>& bounds, DeclType type,
                          const std::string& typeName, int fixedLength) {
    // Numbers, Booleans and dates keep their own width; the rest Variants.
    const automation::VarType itemType = elementVarType(type);
    const bool typed = VariantArray::hasTypedStore(itemType);
    // A record counts with all it holds, so that an array of large records
    // is refused before any of them is made.
    const std::size_t count = itemCount(
        bounds, itemType, type == DeclType::Record ? recordBytes(recordType(typeName)) : fixedTextBytes(fixedLength));
    VariantArray a = typed ? VariantArray::typed(itemType, count) : VariantArray();
    a.lowerBound = bounds[0].first;
    a.elementType = itemType;
    if (bounds.size() > 1)
        for (const auto& [lo, hi] : bounds) a.dims.push_back({lo, hi});
    if (typed) return Variant(std::move(a));
    std::vector<Variant>& items = a.variants();
    items.reserve(count);
    // Large arrays ask for huge pages: filling one otherwise costs a page
    // fault every 4 KB, most of the time a big ReDim takes.
    std::size_t bytes = count * sizeof(Variant);
    if (bytes >= (4u << 20)) {
        constexpr uintptr_t kHuge = 2u << 20;
        uintptr_t start = (reinterpret_cast<uintptr_t>(items.data()) + kHuge - 1) & ~(kHuge - 1);
        uintptr_t end = (reinterpret_cast<uintptr_t>(items.data()) + bytes) & ~(kHuge - 1);
        if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
    }
    if (type == DeclType::Record) {
        const std::size_t bytes = recordBytes(recordType(typeName));
        for (std::size_t i = 0; i < count; ++i) {
            items.push_back(newRecord(typeName));
            attendWork(bytes);
        }
    } else if (fixedLength > 0) {
        items.assign(count, Variant(std::string(static_cast<std::size_t>(fixedLength), '\0')));
    } else {
        items.assign(count, defaultValue(type));
    }
    return Variant(std::move(a));
}

Variant Interp::newObject(const std::string& className, int line) {
    (void)line;
    if (vbrt::equalsNoCase(className, "Collection")) return Variant(ObjectPtr(automation::Collection::create()));
    for (const RecordType& r : module->records)
        if (vbrt::equalsNoCase(r.name, className)) return newRecord(r.name);
    auto& reg = automation::Registry::instance();
    if (reg.isRegistered(className)) return Variant(reg.create(className));
    for (const std::string& id : reg.progIds()) {
        auto dot = id.rfind('.');
        if (dot != std::string::npos && vbrt::equalsNoCase(std::string_view(id).substr(dot + 1), className))
            return Variant(reg.create(id));
    }
    raise(429);
}

const RecordType& Interp::recordType(const std::string& typeName) const {
    for (const RecordType& r : module->records)
        if (vbrt::equalsNoCase(r.name, typeName)) return r;
    raise(13);
}

Variant Interp::newRecord(const std::string& typeName) {
    const RecordType& r = recordType(typeName);
    if (recordBytes(r) > kMaxArrayBytes) raise(7);
    return Variant(ObjectPtr(RecordObject::create(*this, r)));
}

// What a record of `r` takes once made: the object, a Variant for each
// field, a String * n's text, and the items of its fixed-size arrays and
// records with all they take in turn (Types nest only as deep as the
// loader allows). Held to just past the most a macro may have.
std::size_t Interp::recordBytes(const RecordType& r) {
    if (auto it = recordBytes_.find(&r); it != recordBytes_.end()) return it->second;
    std::size_t total = sizeof(RecordObject);
    for (const VarDecl& f : r.fields) {
        if (f.isArray && f.bounds.empty()) {  // a dynamic array holds nothing until ReDim
            total = std::min(total + sizeof(Variant), kMaxArrayBytes + 1);
            continue;
        }
        const std::size_t inner =
            f.type == DeclType::Record ? recordBytes(recordType(f.typeName)) : fixedTextBytes(f.fixedLength);
        std::size_t bytes = sizeof(Variant) + inner;
        if (f.isArray) {
            std::size_t count = 1;
            for (const auto& [lo, hi] : f.bounds) {
                const int64_t from = lo ? evalConstant(*lo).toLong() : module->optionBase;
                count = cappedProduct(
                    count, static_cast<std::size_t>(std::max<int64_t>(evalConstant(*hi).toLong() - from + 1, 0)));
            }
            const std::size_t width = VariantArray::widthOf(elementVarType(f.type));
            bytes = sizeof(Variant) + sizeof(VariantArray) + cappedProduct(count, width ? width : bytes);
        }
        total = std::min(total + bytes, kMaxArrayBytes + 1);
    }
    recordBytes_.emplace(&r, total);
    return total;
}

void Interp::notAVariable() { raise(424); }

void Interp::storeConverted(Variant& dst, const Variant& v, Variant& tmp, DeclType type) {
    if (type == DeclType::Variant || matchesType(v, type)) {
        if (&v == &tmp)
            dst = std::move(tmp);
        else
            dst = v;
        return;
    }
    if (type == DeclType::Record) {
        auto rec = std::dynamic_pointer_cast<RecordObject>(objectOf(v));
        if (!rec) raise(13);
        dst = Variant(ObjectPtr(rec->clone()));
        return;
    }
    dst = coerce(v, type);
}

void Interp::assign(const Expr& target, Frame& f, Variant value, bool isSet) {
    if (isSet) {
        if (!value.isObject()) raise(424);
    } else if (value.isObject() && target.declType != DeclType::Object && target.declType != DeclType::Record &&
               target.kind != EK::Member && target.kind != EK::Bang) {
        // Let of an object assigns its default value.
        Args none;
        value = objectOf(value)->invoke("", CallKind::Get, none);
    }
    switch (target.kind) {
    case EK::Local:
    case EK::Param:
    case EK::Global:
    case EK::WithObject: {
        Variant& dst = lvalue(target, f);
        if (isSet) {
            if (target.declType != DeclType::Variant && target.declType != DeclType::Object) raise(13);
            dst = std::move(value);
        } else if (target.declType == DeclType::Object) {
            // A value assigned to an object variable goes to the object's
            // default property.
            Args args{std::move(value)};
            objectOf(dst)->invoke("", CallKind::Let, args);
        } else if (target.fixedLength) {
            dst = fitted(value, target.fixedLength);
        } else {
            if (value.isArray()) takeOwnRecords(value, dst);
            storeTyped(dst, value, value, target.declType);
        }
        return;
    }
    case EK::Index: {
        const Expr& base = *target.left;
        if (isVariable(base)) {
            Variant& arr = lvalue(base, f);
            if (arr.isArray()) {
                auto [a, off] = elementRef(arr, target.args, f);
                if (a->typedStore())
                    putTyped(*a, off, value);
                else if (target.fixedLength)
                    a->variants()[off] = fitted(value, target.fixedLength);
                else {
                    Variant& item = a->variants()[off];
                    if (value.isArray()) takeOwnRecords(value, item);
                    storeTyped(item, value, value, target.declType);
                }
                return;
            }
            if (!arr.isObject()) raise(arr.isEmpty() ? 9 : 13);
        }
        Variant t;
        ObjectPtr obj = objectOf(eval(base, f, t));
        Args args;
        evalArgs(target.args, f, args);
        giveOwnRecords(value);
        args.push(std::move(value));
        obj->invoke("", isSet ? CallKind::Set : CallKind::Let, args);
        return;
    }
    case EK::Member: callMember(target, f, isSet ? CallKind::Set : CallKind::Let, &value); return;
    case EK::Bang: {
        Variant t;
        ObjectPtr obj = objectOf(eval(*target.left, f, t));
        giveOwnRecords(value);
        Args args{Variant(target.name), std::move(value)};
        obj->invoke("", isSet ? CallKind::Set : CallKind::Let, args);
        return;
    }
    case EK::Extension: {
        // An extension object assigned a value: its default property.
        if (isSet) raise(424);
        Args args{std::move(value)};
        objectOf(extensions[static_cast<std::size_t>(target.slot)].value)->invoke("", CallKind::Let, args);
        return;
    }
    default: raise(424);
    }
}

// An array variable assigned as a whole: an array is copied in, text put
// into a Byte array becomes its bytes (from 0), anything else is a type
// mismatch.
void Interp::assignArray(const Expr& target, Frame& f, const Variant& value) {
    if (value.isArray()) {
        Variant copy = copyRecords(value);
        lvalue(target, f) = std::move(copy);
        return;
    }
    if (value.isString() && target.elementType == DeclType::Byte) {
        lvalue(target, f) = bytesOfText(std::get<std::string>(value.storage()));
        return;
    }
    raise(13);
}

std::pair<VariantArray*, std::size_t> Interp::elementRef(Variant& array, const std::vector<Arg>& args, Frame& f) {
    const std::size_t off = itemOffset(array, args, f);
    auto& holder = std::get<std::shared_ptr<VariantArray>>(array.storage());
    // Arrays are values: a shared one is copied before it is written.
    if (holder.use_count() > 1) holder = std::make_shared<VariantArray>(*holder);
    return {holder.get(), off};
}

std::vector<std::pair<int32_t, int32_t>> Interp::boundsOf(const DimSpec& d, Frame& f) {
    std::vector<std::pair<int32_t, int32_t>> bounds;
    for (const auto& [lo, hi] : d.bounds) {
        Variant t1, t2;
        int32_t l = lo ? eval(*lo, f, t1).toLong() : module->optionBase;
        bounds.emplace_back(l, eval(*hi, f, t2).toLong());
    }
    if (bounds.empty()) raise(9);
    return bounds;
}

// ReDim [Preserve] into `var`: a new array, the old items moved over when kept.
void Interp::reshape(Variant& var, Variant fresh, bool preserve) {
    if (preserve && var.isArray()) {
        // The old items move over unless another variable shares them.
        auto& holder = std::get<std::shared_ptr<VariantArray>>(var.storage());
        if (holder.use_count() > 1) holder = std::make_shared<VariantArray>(*holder);
        VariantArray& old = *holder;
        VariantArray& now = std::get<std::shared_ptr<VariantArray>>(fresh.storage()).operator*();
        if (old.dims.empty() && now.dims.empty()) {
            now.takeItems(old);
        } else if (old.dims.size() == now.dims.size()) {
            // Only the last dimension may change: the leading ones keep
            // their layout, so items keep their places.
            for (std::size_t i = 0; i + 1 < old.dims.size(); ++i)
                if (old.dims[i].lower != now.dims[i].lower || old.dims[i].upper != now.dims[i].upper) raise(9);
            now.takeItems(old);
        } else {
            raise(9);
        }
    }
    var = std::move(fresh);
}

// ReDim Preserve of a one-dimensional array that nothing else shares,
// keeping its lower bound: the items stay where they are and the array
// grows by the vector's doubling, so growing it one item at a time costs
// no copy of the whole each time.
bool Interp::resizeInPlace(Variant& var, const std::vector<std::pair<int32_t, int32_t>>& bounds, DeclType type) {
    auto* holder = std::get_if<std::shared_ptr<VariantArray>>(&var.storage());
    if (!holder || holder->use_count() != 1 || bounds.size() != 1 || type == DeclType::Record) return false;
    VariantArray& a = **holder;
    const auto [lo, hi] = bounds[0];
    if (!a.allocated || !a.dims.empty() || a.lowerBound != lo || a.elementType != elementVarType(type)) return false;
    a.resize(itemCount(bounds, a.typedStore() ? a.storeType() : automation::VarType::Variant, 0), defaultValue(type));
    return true;
}

void Interp::redim(const Instr& in, Frame& f) {
    for (const DimSpec& d : in.dims) {
        if (d.target->kind == EK::Member) {
            redimMember(d, in.mode == 1, f);
            continue;
        }
        auto bounds = boundsOf(d, f);
        Variant& var = lvalue(*d.target, f);
        // An array parameter stands for the caller's array, which may be
        // one declared with its bounds: that one cannot change. (An array
        // another variable shares is a copy of it, and may.)
        if (d.target->kind == EK::Param)
            if (auto* holder = std::get_if<std::shared_ptr<VariantArray>>(&var.storage()))
                if ((*holder)->fixedSize && holder->use_count() == 1) raise(10);
        // An array keeps the type of its items, also through a parameter
        // declared without one.
        DeclType type = d.target->declType;
        if (d.target->kind == EK::Param && type == DeclType::Variant && var.isArray())
            type = declTypeOfItems(var.array().elementType);
        if (in.mode == 1 && resizeInPlace(var, bounds, type)) continue;
        reshape(var, makeArray(bounds, type, d.target->name), in.mode == 1);
    }
}

// ReDim of a record's dynamic array member: the field's declared type
// gives the items' type.
void Interp::redimMember(const DimSpec& d, bool preserve, Frame& f) {
    const Expr& target = *d.target;
    Variant t;
    ObjectPtr obj = objectOf(target.left ? eval(*target.left, f, t) : Variant());
    auto rec = std::dynamic_pointer_cast<RecordObject>(obj);
    if (!rec) raise(13);
    const RecordType& type = rec->type();
    for (std::size_t i = 0; i < type.fields.size(); ++i) {
        const VarDecl& field = type.fields[i];
        if (!vbrt::equalsNoCase(field.name, target.name)) continue;
        if (!field.isArray) raise(13);
        if (!field.bounds.empty()) raise(10);  // a fixed-size array cannot change
        auto bounds = boundsOf(d, f);
        reshape(rec->fields[i], makeArray(bounds, field.type, field.typeName), preserve);
        return;
    }
    raise(438);
}

void Interp::erase(const Instr& in, Frame& f) {
    for (const ExprPtr& e : in.list) {
        Variant& var = lvalue(*e, f);
        if (e->fixedArray) {  // the items go back to their start values
            if (!var.isArray()) continue;
            auto& holder = std::get<std::shared_ptr<VariantArray>>(var.storage());
            holder = std::make_shared<VariantArray>(*holder);
            if (e->elementType != DeclType::Record) {
                holder->reset(defaultValue(e->elementType));
                continue;
            }
            // A record starts afresh as a variable of its type would.
            for (Variant& item : holder->variants())
                if (auto rec = std::dynamic_pointer_cast<RecordObject>(item.toObject()))
                    item = Variant(ObjectPtr(RecordObject::create(*this, rec->type())));
        } else if (var.isArray()) {
            var = unallocatedArray(e->elementType);
        } else {
            var = Variant();
        }
    }
}

// The target (a variable, an array item or a record's field) is read,
// changed and stored back as an assignment would store it.
void Interp::midAssign(const Instr& in, Frame& f) {
    Variant t0, t1, t2, t3;
    // The text of a String or Variant variable is changed where it lies,
    // only the characters replaced touched; any other target is read,
    // changed and stored back.
    bool held = isVariable(*in.a) && (in.a->declType == DeclType::Variant || in.a->declType == DeclType::String) &&
                lvalue(*in.a, f).isString();
    std::string copy;
    if (!held) copy = eval(*in.a, f, t0).toString();
    // The text as it is now: working out the other operands may have given
    // the variable another value.
    auto textNow = [&]() -> std::string& {
        if (held) {
            if (auto text = std::get_if<std::string>(&lvalue(*in.a, f).storage())) return *text;
            held = false;
            copy = lvalue(*in.a, f).toString();
        }
        return copy;
    };
    int32_t start = eval(*in.b, f, t1).toLong();
    std::string repl = eval(*in.d, f, t3).toString();
    const int perChar = in.mode == 1 ? 2 : 1;  // MidB: positions in bytes, two a character
    if (start < 1 || static_cast<std::size_t>(start) > textNow().size() * perChar) raise(5);
    start = (start - 1) / perChar + 1;
    std::size_t n = repl.size();
    if (in.c)
        n = std::min<std::size_t>(n, static_cast<std::size_t>(std::max(0, eval(*in.c, f, t2).toLong()) / perChar));
    std::string& text = textNow();
    if (static_cast<std::size_t>(start) > text.size()) raise(5);
    n = std::min(n, text.size() - static_cast<std::size_t>(start - 1));
    text.replace(static_cast<std::size_t>(start - 1), n, repl, 0, n);
    if (!held) assign(*in.a, f, Variant(std::move(copy)), false);
}

}  // namespace basic
