#include "basic/interp.h"

#include <pthread.h>
#include <sys/mman.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <new>
#include <optional>

#include "automation/collection.h"
#include "automation/registry.h"
#include "basic/builtins.h"
#include "basic/err_object.h"
#include "basic/lexer.h"
#include "basic/operators.h"
#include "basic/record.h"
#include "basic/resolver.h"
#include "fs/winpath.h"
#include "vbrt/basic_error.h"
#include "vbrt/textcase.h"

namespace basic {

using automation::VariantSlot;

using automation::Args;
using automation::CallKind;
using automation::ObjectPtr;
using automation::raise;
using automation::VariantArray;

namespace {

constexpr std::size_t kValueStack = 1 << 18;       // slots of all frames of a run
constexpr int kStatementBudget = 1024;             // statements between slow checks
constexpr std::size_t kWorkBudget = 1 << 18;       // the library's bytes or items between checks
constexpr std::size_t kStackReserve = 256 * 1024;  // C++ stack kept free for the host
// The largest array a macro may make: more items, or more bytes than a
// 32-bit Basic could address, is "Out of memory" before anything is made.
constexpr std::size_t kMaxArrayItems = 64 * 1024 * 1024;
constexpr std::size_t kMaxArrayBytes = std::size_t{1} << 31;

// How far the C++ stack of this thread reaches down, so that deep recursion
// becomes "Out of stack space" long before the stack runs out.
char* stackLimit() {
    pthread_attr_t attr;
    void* addr = nullptr;
    std::size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &addr, &size);
        pthread_attr_destroy(&attr);
    }
    if (!addr) return nullptr;
    return static_cast<char*>(addr) + kStackReserve;
}

}  // namespace

namespace {
thread_local Interp* runningHere = nullptr;  // the innermost run of this thread
}  // namespace

void attendWork(std::size_t work) {
    if (runningHere) runningHere->attendWork(work);
}

void ensureStackRoom() {
    thread_local char* const limit = stackLimit();
    char marker;
    if (limit && &marker < limit) raise(28);
}

namespace {

bool isVariable(const Expr& e) { return e.kind == EK::Local || e.kind == EK::Param || e.kind == EK::Global; }

// A variable, or an item of an array variable: what a by-reference
// argument can change.
bool isVariableOrItem(const Expr& e) { return isVariable(e) || (e.kind == EK::Index && isVariable(*e.left)); }

// One value where Basic would see no change: the same number, text,
// object or array.
bool sameValue(const Variant& a, const Variant& b) {
    const auto& x = a.storage();
    const auto& y = b.storage();
    if (x.index() != y.index()) return false;
    switch (x.index()) {
    case VariantSlot::Missing: return std::get<automation::MissingTag>(x) == std::get<automation::MissingTag>(y);
    case VariantSlot::Integer: return std::get<int16_t>(x) == std::get<int16_t>(y);
    case VariantSlot::Long: return std::get<int32_t>(x) == std::get<int32_t>(y);
    case VariantSlot::Single: return std::get<float>(x) == std::get<float>(y);
    case VariantSlot::Double: return std::get<double>(x) == std::get<double>(y);
    case VariantSlot::Date: return std::get<automation::DateTag>(x).serial == std::get<automation::DateTag>(y).serial;
    case VariantSlot::Boolean: return std::get<bool>(x) == std::get<bool>(y);
    case VariantSlot::Byte: return std::get<uint8_t>(x) == std::get<uint8_t>(y);
    case VariantSlot::String: return std::get<std::string>(x) == std::get<std::string>(y);
    case VariantSlot::Object: return std::get<ObjectPtr>(x) == std::get<ObjectPtr>(y);
    case VariantSlot::Array:
        return std::get<std::shared_ptr<VariantArray>>(x) == std::get<std::shared_ptr<VariantArray>>(y);
    case VariantSlot::Currency:
        return std::get<automation::CurrencyTag>(x).scaled == std::get<automation::CurrencyTag>(y).scaled;
    default: return true;  // Empty, Null
    }
}

// Where Resume Next goes after an error at `pc`: the next statement, but
// past the whole loop when the loop could not start (its counter cannot
// hold the start or the limit, or For Each has nothing to walk), so that no
// loop runs without its counter.
int statementAfter(const Proc& p, int pc) {
    const Instr& in = p.code[static_cast<std::size_t>(pc)];
    return in.op == Op::ForInit || in.op == Op::EachInit ? in.target : pc + 1;
}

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

DeclType declTypeOf(automation::VarType t) {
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

// A String * n keeps n characters: longer text is cut, shorter padded.
Variant fitted(const Variant& v, int n) {
    std::string text = v.toString();
    text.resize(static_cast<std::size_t>(n), ' ');
    return Variant(std::move(text));
}

}  // namespace

Variant fixedText(const Variant& v, int length) { return fitted(v, length); }

namespace {

// A value nobody writes: the temporary of a store whose value lives in a
// variable (so the store copies it), and the result of a Sub's call, which
// gives none.
Variant noTemporary;

}  // namespace

[[gnu::always_inline]] inline void Interp::storeTyped(Variant& dst, const Variant& v, Variant& tmp, DeclType type) {
    if (!storeScalar(dst, v)) storeConverted(dst, v, tmp, type);
}

Interp::Interp() : err_(std::make_shared<ErrObject>()) {
    stack_.reserve(kValueStack);
    // Left uninitialised: a frame writes each of its pointers before any
    // read, and untouched pages cost nothing until a deep run needs them.
    refStack_.reset(new Variant*[kValueStack]);
}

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

Interp::~Interp() = default;

ObjectPtr Interp::errObject() { return err_; }

void Interp::attend() { budget_ = 0; }

void Interp::doEvents() {
    if (hooks) hooks->doEvents();
    budget_ = 0;
}

// --- running -----------------------------------------------------------------

void Interp::hostEvents() {
    if (!hooks) return;
    const auto now = std::chrono::steady_clock::now();
    if (now - lastEvents_ > std::chrono::milliseconds(25)) {
        lastEvents_ = now;
        hooks->doEvents();
    }
}

bool Interp::stopWhileLoading() {
    hostEvents();
    return stopRequested;
}

void Interp::workCheck() {
    workLeft_ = kWorkBudget;
    hostEvents();
    if (stopRequested) throw RunAbort{};
}

std::optional<RunError> Interp::run(std::string_view source, const std::string& name, std::vector<Variant> args) {
    RunError failure;
    failure.file = module ? module->fileName : "";
    // The run starts with the load: the host sees it running, and its event
    // loop works now and then, so that a stop asked for meanwhile is seen.
    running = true;
    pauseRequested = false;
    paused = false;
    try {
        const StopCheck stopped = [this] { return stopWhileLoading(); };
        module.reset();  // the tree loaded before goes first: a module is held once
        module = parseModule(source, failure.file, stopped);
        recordBytes_.clear();
        resolveModule(*this, *module, stopped);
    } catch (const SyntaxError& e) {
        running = false;
        failure.line = e.line;
        failure.text = e.text;
        return failure;
    } catch (const LoadStopped&) {
        running = false;
        stopRequested = false;
        return std::nullopt;
    }
    auto it = module->procByName.find(vbrt::UCase(name));
    if (it == module->procByName.end() || it->second->kind == Proc::Declared) {
        running = false;
        failure.number = 35;
        failure.text = "Sub or Function not defined: " + name;
        return failure;
    }
    err_->clear();
    err_->defaultSource = vbfs::baseNameOf(module->fileName);
    stack_.clear();
    stackTop_ = 0;
    refTop_ = 0;
    depth_ = 0;
    gosubs_ = 0;
    pendingErrorLine_ = -1;
    stackBase_ = stackLimit();
    budget_ = 0;
    currentLine = it->second->line;
    if (hooks) hooks->begin();
    std::optional<RunError> result;
    struct RunningHere {
        Interp* outer = runningHere;
        explicit RunningHere(Interp* in) { runningHere = in; }
        ~RunningHere() { runningHere = outer; }
    } runningHereNow(this);
    try {
        initGlobals();
        Variant ignored;
        callProc(*it->second, nullptr, nullptr, &args, ignored);
    } catch (const RunAbort&) {
    } catch (const automation::Error& e) {
        failure.line = pendingErrorLine_ >= 0 ? pendingErrorLine_ : currentLine;
        failure.number = e.number();
        failure.text = e.description();
        result = failure;
    }
    // What a run leaves open is closed at its end; a file that cannot be
    // written then fails a run that would otherwise have succeeded.
    try {
        files_.closeAll();
    } catch (const automation::Error& e) {
        if (!result) {
            failure.line = it->second->endLine;
            failure.number = e.number();
            failure.text = e.description();
            result = failure;
        }
    }
    globals_.clear();
    stack_.clear();
    stackTop_ = 0;
    refTop_ = 0;
    running = false;
    paused = false;
    stopRequested = false;
    if (hooks) hooks->end();
    return result;
}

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

// --- calls ---------------------------------------------------------------------

void Interp::callProc(Proc& p, const Expr* call, Frame* caller, std::vector<Variant>* direct, Variant& result) {
    if (p.kind == Proc::Declared)
        raise(453, "",
              "Declare of '" + p.name + "' in \"" + p.declaredLibrary +
                  "\" is not supported: the macro engine cannot call Windows libraries");
    char marker;
    if ((stackBase_ && &marker < stackBase_) || depth_ > 100000) raise(28);
    const std::size_t base = stackTop_;
    const std::size_t rbase = refTop_;
    const std::size_t np = p.params.size();
    if (rbase + np > kValueStack) raise(28);
    Frame f;
    f.proc = &p;
    f.slots = pushSlots(static_cast<std::size_t>(p.frameSize()));
    f.refs = refStack_.get() + rbase;
    refTop_ = rbase + np;
    ++depth_;
    struct Unwind {
        Interp& in;
        const Frame& f;
        std::size_t base, rbase;
        ~Unwind() {
            in.popSlots(base);
            in.refTop_ = rbase;
            --in.depth_;
            if (f.extras) in.gosubs_ -= f.extras->gosubs.size();
        }
    } unwind{*this, f, base, rbase};
    if (p.eachLoops > 0) f.more().each = std::make_unique<EachState[]>(static_cast<std::size_t>(p.eachLoops));

    // Array elements passed by reference are copied in and written back.
    struct CopyOut {
        const Expr* target;
        std::size_t param;
    };
    CopyOut copyOut[64];
    std::size_t copyOuts = 0;

    if (call) {
        if (np > 64) raise(450);
        // Binds one parameter to its argument (null: omitted).
        // Held locally: stores through a slot cannot then be taken to change them.
        Variant* const slots = f.slots;
        Variant** const refs = f.refs;
        const Param* const params = p.params.data();
        auto bind = [&](std::size_t i, const Arg* a) __attribute__((always_inline)) {
            const Param& prm = params[i];
            Variant& own = slots[i];
            refs[i] = &own;
            if (!a || !a->expr) {
                if (!prm.optional) raise(449);
                own = prm.defaultValue                ? coerce(prm.defaultConst, prm.type)
                      : prm.type == DeclType::Variant ? Variant::missing()
                                                      : defaultValue(prm.type);
                return;
            }
            const Expr& ax = *a->expr;
            if (!prm.byVal && isVariable(ax) &&
                (prm.type == DeclType::Variant || prm.type == ax.declType || prm.isArray)) {
                refs[i] = &lvalue(ax, *caller);
                return;
            }
            DeclType type = prm.isArray ? DeclType::Variant : prm.type;
            if (const Variant* lv = leaf(ax, *caller)) {
                storeTyped(own, *lv, own, type);
            } else {
                if (!prm.byVal && ax.kind == EK::Member) [[unlikely]] {
                    bindField(ax, *caller, f, i, own);
                } else {
                    // Evaluated straight into the parameter's own slot.
                    const Variant& v = ax.kind == EK::Binary ? evalBinary(ax, *caller, own) : eval(ax, *caller, own);
                    if (&v != &own) own = v;
                }
                if (!matchesType(own, type) && type != DeclType::Variant) own = coerce(own, type);
            }
            if (!prm.byVal && ax.kind == EK::Index && isVariable(*ax.left)) copyOut[copyOuts++] = {&ax, i};
        };
        const bool hasParamArray = np > 0 && p.params.back().paramArray;
        const std::size_t nargs = call->args.size();
        if (!call->namedArgs && !hasParamArray) {
            // The common call: arguments in order.
            if (nargs > np) raise(450);
            const Arg* const args = call->args.data();
            for (std::size_t i = 0; i < np; ++i) bind(i, i < nargs ? args + i : nullptr);
        } else {
            const Arg* bound[64];
            bool given[64];
            std::size_t positional = 0;
            std::vector<const Arg*> rest;
            for (std::size_t i = 0; i < np; ++i) given[i] = false;
            for (const Arg& a : call->args) {
                if (!a.name.empty()) {
                    std::size_t i = 0;
                    while (i < np && !vbrt::equalsNoCase(p.params[i].name, a.name)) ++i;
                    if (i == np) raise(448);
                    bound[i] = &a;
                    given[i] = true;
                    continue;
                }
                if (hasParamArray && positional >= np - 1)
                    rest.push_back(&a);
                else if (positional >= np)
                    raise(450);
                else {
                    bound[positional] = &a;
                    given[positional] = true;
                }
                ++positional;
            }
            for (std::size_t i = 0; i < np; ++i) {
                if (!p.params[i].paramArray) {
                    bind(i, given[i] ? bound[i] : nullptr);
                    continue;
                }
                Variant& own = f.slots[i];
                f.refs[i] = &own;
                VariantArray values;
                bool byReference = false;
                for (const Arg* a : rest) {
                    Variant t;
                    values.variants().push_back(a->expr ? eval(*a->expr, *caller, t) : Variant::missing());
                    byReference = byReference || (a->expr && isVariableOrItem(*a->expr));
                }
                if (byReference) {
                    FrameExtras& x = f.more();
                    x.paramArray = i;
                    x.passed = rest;
                    x.passedValues = values.variants();
                }
                own = Variant(std::move(values));
            }
        }
    } else if (direct) {
        if (direct->size() > np && !(np > 0 && p.params.back().paramArray)) raise(450);
        for (std::size_t i = 0; i < np; ++i) {
            const Param& prm = p.params[i];
            f.refs[i] = &f.slots[i];
            if (prm.paramArray) {
                VariantArray values;
                for (std::size_t k = i; k < direct->size(); ++k) values.variants().push_back((*direct)[k]);
                f.slots[i] = Variant(std::move(values));
            } else if (i < direct->size()) {
                f.slots[i] = coerce((*direct)[i], prm.type);
            } else {
                if (!prm.optional) raise(449);
                f.slots[i] = prm.defaultValue                ? coerce(prm.defaultConst, prm.type)
                             : prm.type == DeclType::Variant ? Variant::missing()
                                                             : defaultValue(prm.type);
            }
        }
    }
    for (int i : p.initLocals) {
        const VarDecl& d = p.locals[static_cast<std::size_t>(i)];
        Variant& slot = f.slots[np + static_cast<std::size_t>(i)];
        if (d.type != DeclType::Variant || d.isArray || d.isNew || d.fixedLength) {
            // A number left by an earlier frame is reset in place.
            if (d.type == DeclType::Long && !d.isArray && slot.storage().index() == VariantSlot::Long)
                *std::get_if<int32_t>(&slot.storage()) = 0;
            else if (d.type == DeclType::Double && !d.isArray && slot.storage().index() == VariantSlot::Double)
                *std::get_if<double>(&slot.storage()) = 0;
            else
                slot = initialValueOf(d);
        } else if (slot.storage().index() != VariantSlot::Empty) {
            slot = Variant();
        }
    }

    execute(f);

    for (std::size_t k = 0; k < copyOuts; ++k) assign(*copyOut[k].target, *caller, f.slots[copyOut[k].param], false);
    if (f.extras) [[unlikely]] {
        for (FrameExtras::FieldArgument& field : f.extras->fields)
            field.member->let(*field.record, field.index, f.slots[field.param]);
        if (!f.extras->passed.empty()) writeBackParamArray(f, *caller);
    }
    if (p.resultSlot >= 0) {
        Variant& value = f.slots[p.resultSlot];
        if (!takeScalar(result, value)) result = std::move(value);
    } else if (result.storage().index() != VariantSlot::Empty) {
        result = Variant();
    }
}

inline void Interp::execute(Frame& f) {
    for (;;) {
        try {
            runLoop(f);
            // Leaving from an error handler (Exit Sub, End Sub, ...) ends
            // the error it handled: the caller sees none.
            if (f.inHandler) [[unlikely]]
                err_->clear();
            return;
        } catch (const automation::Error& e) {
            if (!handleError(f, e)) throw;
        } catch (const std::bad_alloc&) {
            automation::Error er(7, "", automation::standardDescription(7));
            if (!handleError(f, er)) throw er;
        } catch (const std::exception& e) {
            // A host object failed in a way of its own: still a Basic error.
            automation::Error er(440, "", std::string("Automation error: ") + e.what());
            if (!handleError(f, er)) throw er;
        }
    }
}

bool Interp::handleError(Frame& f, const automation::Error& e) {
    if (pendingErrorLine_ < 0) pendingErrorLine_ = f.proc->code[static_cast<std::size_t>(f.pc)].line;
    err_->set(e.number(), e.source().empty() ? err_->defaultSource : e.source(), e.description());
    err_->erl = f.proc->code[static_cast<std::size_t>(f.pc)].lineNumber;
    if (f.inHandler || f.onErrorMode == 0) return false;
    pendingErrorLine_ = -1;
    if (f.onErrorMode == 1) {
        f.pc = statementAfter(*f.proc, f.pc);
        return true;
    }
    f.inHandler = true;
    f.errorPc = f.pc;
    f.pc = f.onErrorTarget;
    return true;
}

// A record's field passed by reference goes to the parameter as a copy,
// which goes back into the same field of the same record (the item of an
// array field at the same subscript) when the procedure returns. A member
// of any other object is passed as a copy that goes nowhere, its property
// being no variable.
void Interp::bindField(const Expr& arg, Frame& caller, Frame& callee, std::size_t param, Variant& own) {
    Variant t;
    ObjectPtr obj = objectOf(eval(*arg.left, caller, t));
    const auto* rec = dynamic_cast<const RecordObject*>(obj.get());
    const automation::MemberInfo* member = rec && !arg.namedArgs ? rec->classInfo().find(arg.name) : nullptr;
    if (!member) {
        own = callMember(arg, caller, CallKind::Get, nullptr, &obj);
        return;
    }
    FrameExtras::FieldArgument field{obj, member, {}, param};
    evalArgs(arg.args, caller, field.index);
    own = member->get(*obj, field.index);
    // Subscripts of a field that holds no array go to the object it holds:
    // what they reach is no field.
    const auto at = static_cast<std::size_t>(member - rec->classInfo().members.data());
    if (field.index.size() == 0 || rec->fields[at].isArray()) callee.more().fields.push_back(std::move(field));
}

// ParamArray items are passed by reference: an item the procedure changed
// is stored into the variable (or array item) it was passed from.
void Interp::writeBackParamArray(Frame& f, Frame& caller) {
    FrameExtras& x = *f.extras;
    const Variant& items = f.slots[x.paramArray];
    if (!items.isArray()) return;
    const VariantArray& a = items.array();
    for (std::size_t k = 0; k < x.passed.size() && k < a.size(); ++k) {
        const Expr* target = x.passed[k]->expr.get();
        if (!target || !isVariableOrItem(*target)) continue;
        Variant now = a.get(k);
        if (sameValue(now, x.passedValues[k])) continue;
        bool isObject = now.isObject();
        assign(*target, caller, std::move(now), isObject);
    }
}

// A GoSub's return point, from the statement after the one at f.pc. They
// are held to as many in all frames together as the run has value slots:
// a GoSub that never returns ends in "Out of stack space" as in Basic.
void Interp::pushGoSub(Frame& f) {
    if (gosubs_ >= kValueStack) raise(28);
    f.more().gosubs.push_back(f.pc + 1);
    ++gosubs_;
}

void Interp::slowCheck(Frame& f, int line) {
    budget_ = kStatementBudget;
    int previous = currentLine;
    currentLine = line;
    hostEvents();
    if (stopRequested) throw RunAbort{};
    bool atBreak = !breakpoints.empty() && line != previous && breakpoints.count(line);
    if (pauseRequested || atBreak || (stepping && line != previous)) {
        pauseRequested = false;
        paused = true;
        if (hooks) hooks->paused(line);
        paused = false;
        if (stopRequested) throw RunAbort{};
    }
    if (stepping || !breakpoints.empty()) budget_ = 1;
    (void)f;
}

inline void Interp::runLoop(Frame& f) {
    const Instr* code = f.proc->code.data();
    for (;;) {
        const Instr& in = code[f.pc];
        if (--budget_ <= 0) slowCheck(f, in.line);
        switch (in.op) {
        case Op::Nop: ++f.pc; break;
        case Op::Call: {
            const Expr& e = *in.a;
            if (e.kind == EK::CallProc && e.proc->kind == Proc::Sub) {
                callProc(*e.proc, &e, &f, nullptr, noTemporary);
            } else if (e.kind == EK::Member) {
                callMember(e, f, CallKind::Method, nullptr);
            } else {
                Variant t;
                if (e.kind == EK::CallProc)
                    callProc(*e.proc, &e, &f, nullptr, t);
                else
                    eval(e, f, t);
            }
            ++f.pc;
            break;
        }
        case Op::LetVar: {
            const Expr& src = *in.b;
            const DeclType type = in.a->declType;
            if (const Variant* lv = leaf(src, f)) {
                if (const std::size_t kind = lv->storage().index();
                    kind != VariantSlot::Object && kind != VariantSlot::Array) [[likely]]
                    storeTyped(lvalue(*in.a, f), *lv, noTemporary, type);
                else
                    assign(*in.a, f, *lv, false);
                ++f.pc;
                break;
            }
            if (src.kind == EK::CallProc && src.proc->kind == Proc::Function && src.proc->returnType == type &&
                type != DeclType::Variant && type != DeclType::Object && type != DeclType::Record) {
                // The function's value has the variable's own type: it goes
                // straight in once the call has returned.
                callProc(*src.proc, &src, &f, nullptr, lvalue(*in.a, f));
                ++f.pc;
                break;
            }
            Variant t;
            const Variant& v = src.kind == EK::Binary ? evalBinary(src, f, t) : eval(src, f, t);
            // Objects and arrays take the general path.
            if (const std::size_t kind = v.storage().index(); kind != VariantSlot::Object && kind != VariantSlot::Array)
                [[likely]]
                storeTyped(lvalue(*in.a, f), v, t, type);
            else
                // A copy when v may be the variable assigned; a value worked
                // out is handed over, held by nothing else.
                assign(*in.a, f, &v == &t ? std::move(t) : Variant(v), false);
            ++f.pc;
            break;
        }
        case Op::LetArray: {
            Variant t;
            const Variant* lv = leaf(*in.b, f);
            assignArray(*in.a, f, lv ? *lv : eval(*in.b, f, t));
            ++f.pc;
            break;
        }
        case Op::Let:
        case Op::Set: {
            Variant t;
            const Variant* lv = leaf(*in.b, f);
            const Variant& v = lv ? *lv : eval(*in.b, f, t);
            // Objects and arrays take the general path.
            const std::size_t kind = v.storage().index();
            if (in.op == Op::Let && isVariable(*in.a) && kind != VariantSlot::Object && kind != VariantSlot::Array &&
                !in.a->fixedLength && in.a->declType != DeclType::Object) {
                storeTyped(lvalue(*in.a, f), v, t, in.a->declType);
                ++f.pc;
                break;
            }
            if (in.op == Op::Let && in.a->kind == EK::Index && kind != VariantSlot::Object &&
                kind != VariantSlot::Array && !in.a->fixedLength && isVariable(*in.a->left)) {
                // An array element: stored in place.
                Variant& arr = lvalue(*in.a->left, f);
                if (arr.isArray()) {
                    auto [a, off] = elementRef(arr, in.a->args, f);
                    if (a->typedStore())
                        putTyped(*a, off, v);
                    else
                        storeTyped(a->variants()[off], v, t, in.a->declType);
                    ++f.pc;
                    break;
                }
            }
            // A copy when v may be the variable assigned; a value worked out
            // is handed over, held by nothing else.
            assign(*in.a, f, &v == &t ? std::move(t) : Variant(v), in.op == Op::Set);
            ++f.pc;
            break;
        }
        case Op::Append: {
            Variant& dst = lvalue(*in.a, f);
            Variant t;
            const Variant& v = eval(*in.b, f, t);
            if (auto s = std::get_if<std::string>(&dst.storage()); s && !v.isNull()) {
                if (auto add = std::get_if<std::string>(&v.storage()))
                    appendText(*s, *add);
                else
                    appendText(*s, v.toString());
            } else {
                Variant r = binaryOp(BinOp::Concat, dst, v, compareMode());
                Variant t2;
                storeTyped(dst, r, r, in.a->declType);
            }
            ++f.pc;
            break;
        }
        case Op::Jump: f.pc = in.target; break;
        case Op::JumpFalse: {
            std::optional<Variant> t;
            const Variant* lv = leaf(*in.a, f);
            const Variant& v = lv ? *lv : eval(*in.a, f, t.emplace());
            bool truth;
            if (auto b = std::get_if<bool>(&v.storage()))
                truth = *b;
            else
                truth = v.isNull() ? false : v.toBool();
            f.pc = truth ? f.pc + 1 : in.target;
            break;
        }
        case Op::ForInit: forInit(in, f); break;
        case Op::ForNext: f.pc = forNext(in, f) ? in.target : f.pc + 1; break;
        case Op::EachInit: {
            EachState& st = f.extras->each[in.slot];
            st = EachState();
            Variant t;
            const Variant& group = eval(*in.b, f, t);
            if (group.isArray())
                st.group = group;
            else if (group.isObject())
                st.enumerator = objectOf(group)->newEnum();
            else if (group.isEmpty())
                raise(92);
            else
                raise(13);
            f.pc = eachNext(in, f) ? f.pc + 1 : in.target;
            break;
        }
        case Op::EachNext: f.pc = eachNext(in, f) ? in.target : f.pc + 1; break;
        case Op::CaseTest: f.pc = caseMatches(in, f) ? f.pc + 1 : in.target; break;
        case Op::Store: {
            Variant t;
            const Variant& v = eval(*in.a, f, t);
            f.slots[in.slot] = v;
            ++f.pc;
            break;
        }
        case Op::Clear:
            f.slots[in.slot] = Variant();
            ++f.pc;
            break;
        case Op::OnError:
            err_->clear();
            if (in.mode == 3)
                f.inHandler = false;
            else {
                f.onErrorMode = in.mode;
                f.onErrorTarget = in.target;
            }
            ++f.pc;
            break;
        case Op::Resume:
            if (!f.inHandler) raise(20);
            f.inHandler = false;
            err_->clear();
            f.pc = in.mode == 0 ? f.errorPc : in.mode == 1 ? statementAfter(*f.proc, f.errorPc) : in.target;
            break;
        case Op::GoSub:
            pushGoSub(f);
            f.pc = in.target;
            break;
        case Op::Return:
            if (!f.extras || f.extras->gosubs.empty()) raise(3);
            f.pc = f.extras->gosubs.back();
            f.extras->gosubs.pop_back();
            --gosubs_;
            break;
        case Op::Exit: return;
        case Op::End: throw RunAbort{};
        case Op::Stop:
            // The run stands still at the Stop itself.
            ++f.pc;
            currentLine = in.line;
            paused = true;
            if (hooks) hooks->paused(in.line);
            paused = false;
            if (stopRequested) throw RunAbort{};
            break;
        case Op::ReDim:
            redim(in, f);
            ++f.pc;
            break;
        case Op::Erase:
            erase(in, f);
            ++f.pc;
            break;
        case Op::Print:
            print(in, f);
            ++f.pc;
            break;
        case Op::Raise: {
            Variant t;
            raise(eval(*in.a, f, t).toLong());
        }
        case Op::Unsupported: raise(445, "", "'" + in.text + "' is not supported by this macro engine");
        case Op::MidAssign:
            midAssign(in, f);
            ++f.pc;
            break;
        case Op::OnJump: {
            Variant t;
            int32_t n = eval(*in.a, f, t).toLong();
            if (n < 0 || n > 255) raise(5);
            if (n == 0 || n > static_cast<int32_t>(in.targets.size())) {
                ++f.pc;
                break;
            }
            if (in.mode == 1) pushGoSub(f);
            f.pc = in.targets[static_cast<std::size_t>(n - 1)];
            break;
        }
        case Op::Align:
            align(in, f);
            ++f.pc;
            break;
        default:
            fileStatement(in, f);
            ++f.pc;
            break;
        }
    }
}

// --- expressions ---------------------------------------------------------------

ObjectPtr Interp::objectOf(const Variant& v) {
    if (!v.isObject()) raise(424);
    ObjectPtr o = v.toObject();
    if (!o) raise(91);
    return o;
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
            if (value.isArray()) value = copyRecords(std::move(value), dst.isArray() ? &dst.array() : nullptr);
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
                else
                    storeTyped(a->variants()[off], value, value, target.declType);
                return;
            }
            if (!arr.isObject()) raise(arr.isEmpty() ? 9 : 13);
        }
        Variant t;
        ObjectPtr obj = objectOf(eval(base, f, t));
        Args args;
        evalArgs(target.args, f, args);
        args.push(std::move(value));
        obj->invoke("", isSet ? CallKind::Set : CallKind::Let, args);
        return;
    }
    case EK::Member: callMember(target, f, isSet ? CallKind::Set : CallKind::Let, &value); return;
    case EK::Bang: {
        Variant t;
        ObjectPtr obj = objectOf(eval(*target.left, f, t));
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

// An array subscript: a Long variable or literal read as it is.
[[gnu::always_inline]] inline int32_t Interp::subscript(const Arg& arg, Frame& f) {
    if (arg.expr)
        if (const Variant* lv = leaf(*arg.expr, f))
            if (auto p = std::get_if<int32_t>(&lv->storage())) return *p;
    return subscriptOf(arg, f);
}

int32_t Interp::subscriptOf(const Arg& arg, Frame& f) {
    if (!arg.expr) raise(9);
    Variant t;
    const Variant* lv = leaf(*arg.expr, f);
    return (lv ? *lv : eval(*arg.expr, f, t)).toLong();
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

std::pair<VariantArray*, std::size_t> Interp::elementRef(Variant& array, const std::vector<Arg>& args, Frame& f) {
    const std::size_t off = itemOffset(array, args, f);
    auto& holder = std::get<std::shared_ptr<VariantArray>>(array.storage());
    // Arrays are values: a shared one is copied before it is written.
    if (holder.use_count() > 1) holder = std::make_shared<VariantArray>(*holder);
    return {holder.get(), off};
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

// A host member takes its arguments by reference: what it left in them
// goes back to the variables and array elements they came from.
void Interp::writeBack(const std::vector<Arg>& args, Frame& f, Args& values, const std::vector<int>* from) {
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::size_t k = i;
        if (from) {
            if (i >= from->size() || (*from)[i] < 0) continue;
            k = static_cast<std::size_t>((*from)[i]);
        }
        if (k >= args.size()) break;
        const Expr* e = args[k].expr.get();
        if (!e) continue;
        Variant& v = values.values()[i];
        if (isVariable(*e)) {
            Variant& dst = lvalue(*e, f);
            if (v.isObject() != dst.isObject()) continue;
            storeTyped(dst, v, v, e->declType);
        } else if (e->kind == EK::Index && isVariable(*e->left) && lvalue(*e->left, f).isArray() && !v.isObject()) {
            assign(*e, f, v, false);
        }
    }
}

// name:= arguments of a host member put in the places its argument names
// give them; a name it does not have is error 448.
void Interp::placeMemberArgs(const Expr& e, const automation::ClassInfo& info, Args& args, std::vector<int>& from) {
    const automation::MemberInfo* m = info.find(e.name);
    std::vector<Variant> placed;
    std::vector<bool> given;
    std::size_t positional = 0;
    from.clear();
    for (std::size_t k = 0; k < e.args.size(); ++k) {
        const Arg& a = e.args[k];
        std::size_t at;
        if (a.name.empty()) {
            at = positional++;
        } else {
            std::size_t i = 0;
            while (m && i < m->params.size() && !vbrt::equalsNoCase(m->params[i], a.name)) ++i;
            if (!m || i == m->params.size()) raise(448, "", "Named argument not found: " + a.name);
            at = i;
        }
        if (placed.size() <= at) {
            placed.resize(at + 1, Variant::missing());
            given.resize(at + 1, false);
            from.resize(at + 1, -1);
        }
        if (given[at]) raise(448, "", "Named argument already specified: " + a.name);
        given[at] = true;
        placed[at] = std::move(args.values()[k]);
        from[at] = static_cast<int>(k);
    }
    args.values() = std::move(placed);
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

// --- statements ------------------------------------------------------------------

void Interp::forInit(const Instr& in, Frame& f) {
    Variant ts, te, tp;
    Variant start = eval(*in.b, f, ts);
    Variant end = eval(*in.c, f, te);
    Variant step = in.d ? Variant(eval(*in.d, f, tp)) : Variant(int16_t(1));
    DeclType t = in.a->declType;
    if (t == DeclType::Variant) {
        // A Variant counter takes the widest type of the three.
        auto rank = [](const Variant& v) {
            switch (v.storage().index()) {
            case VariantSlot::Integer:
            case VariantSlot::Boolean:
            case VariantSlot::Byte: return 0;
            case VariantSlot::Long: return 1;
            case VariantSlot::Single: return 2;
            default: return 3;
            }
        };
        int r = std::max({rank(start), rank(end), rank(step)});
        t = r == 0 ? DeclType::Integer : r == 1 ? DeclType::Long : r == 2 ? DeclType::Single : DeclType::Double;
    }
    if (t == DeclType::Integer || t == DeclType::Long || t == DeclType::Single || t == DeclType::Double ||
        t == DeclType::Byte || t == DeclType::Currency) {
        start = coerce(start, t);
        end = coerce(end, t);
        step = coerce(step, t == DeclType::Byte ? DeclType::Integer : t);
    }
    assign(*in.a, f, start, false);
    f.slots[in.slot] = std::move(end);
    f.slots[in.slot + 1] = std::move(step);
    Variant tv;
    const Variant& v = eval(*in.a, f, tv);
    const Variant& stepV = f.slots[in.slot + 1];
    auto c = compareValues(v, f.slots[in.slot], CompareMode::Binary);
    bool negative = compareValues(stepV, Variant(int16_t(0)), CompareMode::Binary).value_or(0) < 0;
    bool inside = c && (negative ? *c >= 0 : *c <= 0);
    f.pc = inside ? f.pc + 1 : in.target;
}

inline bool Interp::forNext(const Instr& in, Frame& f) {
    // A Long counter, the common loop, in line.
    if (isVariable(*in.a)) {
        auto p = std::get_if<int32_t>(&lvalue(*in.a, f).storage());
        auto s = std::get_if<int32_t>(&f.slots[in.slot + 1].storage());
        auto last = std::get_if<int32_t>(&f.slots[in.slot].storage());
        if (p && s && last) {
            int64_t next = static_cast<int64_t>(*p) + *s;
            if (next > INT32_MAX || next < INT32_MIN) raise(6);
            *p = static_cast<int32_t>(next);
            return *s >= 0 ? *p <= *last : *p >= *last;
        }
    }
    return forNextOther(in, f);
}

bool Interp::forNextOther(const Instr& in, Frame& f) {
    const Variant& end = f.slots[in.slot];
    const Variant& step = f.slots[in.slot + 1];
    if (isVariable(*in.a)) {
        Variant& var = lvalue(*in.a, f);
        if (auto p = std::get_if<int16_t>(&var.storage())) {
            if (auto s = std::get_if<int16_t>(&step.storage())) {
                int32_t next = *p + *s;
                if (next > 32767 || next < -32768) raise(6);
                *p = static_cast<int16_t>(next);
                int16_t last = std::get<int16_t>(end.storage());
                return *s >= 0 ? *p <= last : *p >= last;
            }
        }
    }
    Variant tv;
    Variant next = binaryOp(BinOp::Add, eval(*in.a, f, tv), step, CompareMode::Binary);
    assign(*in.a, f, next, false);
    Variant tv2;
    auto c = compareValues(eval(*in.a, f, tv2), end, CompareMode::Binary);
    bool negative = compareValues(step, Variant(int16_t(0)), CompareMode::Binary).value_or(0) < 0;
    return c && (negative ? *c >= 0 : *c <= 0);
}

bool Interp::eachNext(const Instr& in, Frame& f) {
    EachState& st = f.extras->each[in.slot];
    Variant item;
    if (st.enumerator) {
        if (!st.enumerator->next(item)) {
            st = EachState();
            return false;
        }
    } else {
        if (!st.group.isArray() || st.next >= st.group.array().size()) {
            st = EachState();
            return false;
        }
        item = st.group.array().get(st.next++);
    }
    const bool isObject = item.isObject();
    assign(*in.a, f, std::move(item), isObject);
    return true;
}

bool Interp::caseMatches(const Instr& in, Frame& f) {
    const Variant& sel = f.slots[in.slot];
    CompareMode mode = compareMode();
    for (const CaseClause& c : in.cases) {
        Variant ta, tb;
        const Variant& a = eval(*c.a, f, ta);
        switch (c.kind) {
        case CaseClause::Value:
            if (compareValues(sel, a, mode, c.rule) == 0) return true;
            break;
        case CaseClause::Range: {
            const Variant& b = eval(*c.b, f, tb);
            auto lo = compareValues(sel, a, mode, c.rule), hi = compareValues(sel, b, mode, c.ruleB);
            if (lo && hi && *lo >= 0 && *hi <= 0) return true;
            break;
        }
        case CaseClause::Is: {
            Variant r = binaryOp(c.op, sel, a, mode, false, c.rule);
            if (!r.isNull() && r.toBool()) return true;
            break;
        }
        }
    }
    return false;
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
