// Variant: the tagged value that crosses every automation boundary (macros,
// calls by name, collections). Coercions follow Basic: numbers print and read
// as Basic prints and reads them, Booleans are -1/0 and "True"/"False", Empty
// is 0 or "" as the context asks, Null and Missing refuse coercion.
// Text is Windows-1252 bytes in std::string, one character per byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

namespace automation {

class Object;
using ObjectPtr = std::shared_ptr<Object>;

// Basic's VarType codes.
enum class VarType : int16_t {
    Empty = 0,
    Null = 1,
    Integer = 2,
    Long = 3,
    Single = 4,
    Double = 5,
    Currency = 6,
    Date = 7,
    String = 8,
    Object = 9,
    Error = 10,  // Missing is an Error value (448, "param not found")
    Boolean = 11,
    Variant = 12,
    Byte = 17,
    Array = 0x2000,
};

class Variant;

struct NullTag {
    bool operator==(const NullTag&) const = default;
};
// An Error value (VarType 10): CVErr's number, or a missing argument's.
struct MissingTag {
    static constexpr int32_t kMissing = -2147352572;  // "parameter not found"
    int32_t code = kMissing;
    bool operator==(const MissingTag&) const = default;
};
struct DateTag {
    double serial = 0;
};
// A Date holds 1 January 100 to 31 December 9999: whether `serial` is one
// of those days (its time of day included).
bool isDateSerial(double serial);
// A Date serial as its whole day (days since 30 December 1899; a negative
// serial's fraction counts forward from its day) and the second of that
// day. The time is rounded to the nearest second here, once for every
// reader, so that a Date's text and its parts agree: a time that rounds to
// midnight belongs to the next day, except on the last day a Date holds,
// which keeps 23:59:59. Error 6 for a serial no Date holds.
struct DaySecond {
    int64_t day = 0;
    int32_t second = 0;
};
DaySecond daySecondOf(double serial);
// Currency: a whole number of ten-thousandths (four decimals, exact).
struct CurrencyTag {
    int64_t scaled = 0;
};

// An array with its lower bound. An array of several dimensions keeps each
// dimension's bounds in `dims` (first dimension first) and its items with
// the first index varying fastest, as Basic lays them out; a
// one-dimensional array leaves `dims` empty.
struct ArrayBounds {
    int32_t lower = 0;
    int32_t upper = -1;
};

// The items live in one of two stores. An array of a numeric type (Integer,
// Long, Single, Double, Currency, Date, Boolean, Byte) made by `typed`
// keeps them in their own width, 4 bytes a Long; every other array keeps
// Variants. Readers take items by value (get, values); writers go through
// put, which converts to the items' type. Code that needs Variant
// references asks for variants(), which turns a typed store into Variants
// for good.
class VariantArray {
public:
    VariantArray() = default;
    // Defined after Variant, which must be complete for the vector's clean-up.
    VariantArray(std::vector<Variant> values, int32_t lower = 0);
    VariantArray(const VariantArray& other);
    VariantArray(VariantArray&& other) noexcept;
    VariantArray& operator=(const VariantArray& other);
    VariantArray& operator=(VariantArray&& other) noexcept;
    ~VariantArray();

    // Whether items of `type` have a store of their own width.
    static bool hasTypedStore(VarType type) { return widthOf(type) != 0; }
    // The bytes an item of a typed store takes; 0 for a type without one.
    static std::size_t widthOf(VarType type);
    // `count` zero items (0, False, 0:00:00) of a type hasTypedStore accepts.
    static VariantArray typed(VarType type, std::size_t count);

    std::size_t size() const;
    // The upper bound of a one-dimensional array, worked out in 64 bits
    // (lowerBound + size() - 1 overflows a Long for an array that ends at
    // 2147483647).
    int32_t upperBound() const {
        return static_cast<int32_t>(static_cast<int64_t>(lowerBound) + static_cast<int64_t>(size()) - 1);
    }
    bool typedStore() const { return width_ != 0; }
    // The type a typed store holds, whatever `elementType` is later set to.
    VarType storeType() const { return storeType_; }

    // The item at a 0-based position below size(), by value.
    Variant get(std::size_t i) const;
    // Stores `v` at a 0-based position below size(). A typed store converts
    // it to the items' type (13 or 6 as Basic's conversions raise).
    void put(std::size_t i, const Variant& v);
    // The items as Variants that may be changed in place; a typed store
    // becomes a Variant store first.
    std::vector<Variant>& variants();
    // The Variant store's items; null for a typed store.
    const Variant* variantData() const;

    // Whether an item, or an item of an array among the items at any depth,
    // is an object Basic copies as a value (Object::copiedAsValue): whether
    // a copy of the array must copy more than its own items. Worked out
    // once and kept until the items may have changed.
    bool holdsValueObjects() const;
    // Whether it holds such objects and nothing beneath it is shared: the
    // copy that made it a value of its own says so (markOwned), and any
    // change of its items, or a copy of the array, forgets it.
    bool ownsValueObjects() const { return valueObjects_ == Known::YesOwned; }
    void markOwned() const { valueObjects_ = Known::YesOwned; }

    // The items by value, for range-for.
    class Values {
    public:
        struct iterator {
            const VariantArray* array;
            std::size_t i;
            Variant operator*() const;
            iterator& operator++() {
                ++i;
                return *this;
            }
            bool operator!=(const iterator& o) const { return i != o.i; }
        };
        explicit Values(const VariantArray& a) : a_(&a) {}
        iterator begin() const { return {a_, 0}; }
        iterator end() const { return {a_, a_->size()}; }

    private:
        const VariantArray* a_;
    };
    Values values() const { return Values(*this); }

    // Grows or shrinks to `n` items: new ones are `fill` in a Variant store
    // and zero in a typed one.
    void resize(std::size_t n, const Variant& fill);
    // Every item back to `fill` (zero in a typed store).
    void reset(const Variant& fill);
    // The first items of `from` (as many as both hold) moved into this
    // array, converted to this array's items' type where it has a typed store.
    void takeItems(VariantArray& from);

    // A typed store's items; T must be the type's own (int32_t for Long,
    // DateTag's double for Date, int64_t for Currency, bool for Boolean).
    template <class T>
    T* data() {
        return reinterpret_cast<T*>(bytes_);
    }
    template <class T>
    const T* data() const {
        return reinterpret_cast<const T*>(bytes_);
    }

    int32_t lowerBound = 0;
    std::vector<ArrayBounds> dims;
    VarType elementType = VarType::Variant;  // declared type of the items (VarType reports it)
    bool allocated = true;                   // false: a dynamic array not yet dimensioned (no bounds)
    bool fixedSize = false;                  // the array a Dim with bounds made: ReDim of it is error 10

private:
    void putConverted(std::size_t i, const Variant& v);
    void toVariants();
    void release();

    std::vector<Variant> items_;  // the Variant store
    // What holdsValueObjects found: unknown until asked, and again after
    // the items may have changed.
    enum class Known : uint8_t { Unknown, No, Yes, YesOwned };
    mutable Known valueObjects_ = Known::Unknown;
    char* bytes_ = nullptr;  // the typed store: count_ items of width_ bytes
    std::size_t count_ = 0;
    std::size_t capacity_ = 0;
    uint8_t width_ = 0;  // 0: the Variant store is in use
    VarType storeType_ = VarType::Variant;
};

class Variant {
public:
    Variant() = default;  // Empty
    Variant(int16_t v) : value_(v) {}
    Variant(int32_t v) : value_(v) {}
    Variant(float v) : value_(v) {}
    Variant(double v) : value_(v) {}
    Variant(bool v) : value_(v) {}
    Variant(uint8_t v) : value_(v) {}
    Variant(std::string v) : value_(std::move(v)) {}
    Variant(const char* v) : value_(std::string(v)) {}
    Variant(ObjectPtr v) : value_(std::move(v)) {}  // a null pointer is Nothing
    Variant(VariantArray v) : value_(std::make_shared<VariantArray>(std::move(v))) {}
    Variant(const Variant&) = default;
    Variant(Variant&&) noexcept = default;
    // Only a named Variant may be assigned to: a value handed out (an
    // array item, by value) cannot silently take a store that goes nowhere.
    Variant& operator=(const Variant&) & = default;
    Variant& operator=(Variant&&) & noexcept = default;
    ~Variant() = default;

    static Variant null();
    static Variant missing();
    static Variant nothing() { return Variant(ObjectPtr()); }
    static Variant date(double serial);
    static Variant currency(int64_t scaled);

    VarType type() const;  // for arrays: Array | the items' type
    bool isEmpty() const { return std::holds_alternative<std::monostate>(value_); }
    bool isNull() const { return std::holds_alternative<NullTag>(value_); }
    bool isMissing() const {
        auto e = std::get_if<MissingTag>(&value_);
        return e && e->code == MissingTag::kMissing;
    }
    bool isError() const { return std::holds_alternative<MissingTag>(value_); }  // VarType 10, Missing included
    bool isObject() const { return std::holds_alternative<ObjectPtr>(value_); }  // Object, including Nothing
    bool isNothing() const;
    bool isArray() const { return std::holds_alternative<std::shared_ptr<VariantArray>>(value_); }
    bool isString() const { return std::holds_alternative<std::string>(value_); }
    bool isNumeric() const;  // Basic's IsNumeric: numbers, Booleans, Empty, numeric text

    // Coercions; each raises run-time error 13 (type mismatch) or 6
    // (overflow) as Basic does. Empty gives 0, "" or False. Null raises 94;
    // an Error value, a missing argument too, raises 13. An object stands for
    // its default member (91 for Nothing, 438 when it has none).
    int16_t toInteger() const;
    int32_t toLong() const;
    float toSingle() const;
    double toDouble() const;
    bool toBool() const;
    uint8_t toByte() const;
    std::string toString() const;  // as Basic's CStr prints it
    ObjectPtr toObject() const;    // error 13 unless an object (Nothing gives null)

    // Arrays. Raise 13 when not an array, 9 when out of range.
    int32_t lbound() const;
    int32_t ubound() const;
    Variant at(int32_t index) const;  // the item, by value
    // Stores an item (converted as VariantArray::put does); an array that
    // another Variant shares is copied first.
    void setAt(int32_t index, const Variant& v);
    const VariantArray& array() const;  // 13 when not an array

    // Basic's "=" between two values (text compared binary, numbers by
    // value, mixed text and number by the text's numeric value). Null
    // compares unequal to everything.
    bool equals(const Variant& other) const;

    // The raw storage, for code that switches on it.
    using Storage = std::variant<std::monostate, NullTag, MissingTag, int16_t, int32_t, float, double, DateTag, bool,
                                 uint8_t, std::string, ObjectPtr, std::shared_ptr<VariantArray>, CurrencyTag>;
    const Storage& storage() const { return value_; }
    Storage& storage() { return value_; }

private:
    [[noreturn]] static void notAnArray();
    Storage value_;
};

// The alternatives of Variant::Storage by name, for code that switches on
// storage().index(): each is checked against its type here, so reordering
// the storage cannot change what that code means without a compile error.
struct VariantSlot {
    static constexpr std::size_t Empty = 0;
    static constexpr std::size_t Null = 1;
    static constexpr std::size_t Missing = 2;
    static constexpr std::size_t Integer = 3;
    static constexpr std::size_t Long = 4;
    static constexpr std::size_t Single = 5;
    static constexpr std::size_t Double = 6;
    static constexpr std::size_t Date = 7;
    static constexpr std::size_t Boolean = 8;
    static constexpr std::size_t Byte = 9;
    static constexpr std::size_t String = 10;
    static constexpr std::size_t Object = 11;
    static constexpr std::size_t Array = 12;
    static constexpr std::size_t Currency = 13;
};
static_assert(std::is_same_v<std::variant_alternative_t<VariantSlot::Empty, Variant::Storage>, std::monostate>);
static_assert(std::is_same_v<std::variant_alternative_t<VariantSlot::Null, Variant::Storage>, NullTag>);
static_assert(std::is_same_v<std::variant_alternative_t<VariantSlot::Missing, Variant::Storage>, MissingTag>);
static_assert(std::is_same_v<std::variant_alternative_t<VariantSlot::Integer, Variant::Storage>, int16_t>);
static_assert(std::is_same_v<std::variant_alternative_t<VariantSlot::Long, Variant::Storage>, int32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<VariantSlot::Single, Variant::Storage>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<VariantSlot::Double, Variant::Storage>, double>);
static_assert(std::is_same_v<std::variant_alternative_t<VariantSlot::Date, Variant::Storage>, DateTag>);
static_assert(std::is_same_v<std::variant_alternative_t<VariantSlot::Boolean, Variant::Storage>, bool>);
static_assert(std::is_same_v<std::variant_alternative_t<VariantSlot::Byte, Variant::Storage>, uint8_t>);
static_assert(std::is_same_v<std::variant_alternative_t<VariantSlot::String, Variant::Storage>, std::string>);
static_assert(std::is_same_v<std::variant_alternative_t<VariantSlot::Object, Variant::Storage>, ObjectPtr>);
static_assert(
    std::is_same_v<std::variant_alternative_t<VariantSlot::Array, Variant::Storage>, std::shared_ptr<VariantArray>>);
static_assert(std::is_same_v<std::variant_alternative_t<VariantSlot::Currency, Variant::Storage>, CurrencyTag>);

inline VariantArray::VariantArray(std::vector<Variant> values, int32_t lower)
    : lowerBound(lower), items_(std::move(values)) {}

// Defined here, where Variant is complete.
inline std::size_t VariantArray::size() const { return width_ ? count_ : items_.size(); }

inline std::vector<Variant>& VariantArray::variants() {
    if (width_) toVariants();
    valueObjects_ = Known::Unknown;
    return items_;
}

inline const Variant* VariantArray::variantData() const { return width_ ? nullptr : items_.data(); }

inline Variant VariantArray::get(std::size_t i) const {
    if (!width_) return items_[i];
    switch (storeType_) {
    case VarType::Integer: return Variant(data<int16_t>()[i]);
    case VarType::Long: return Variant(data<int32_t>()[i]);
    case VarType::Single: return Variant(data<float>()[i]);
    case VarType::Double: return Variant(data<double>()[i]);
    case VarType::Currency: return Variant::currency(data<int64_t>()[i]);
    case VarType::Date: return Variant::date(data<double>()[i]);
    case VarType::Boolean: return Variant(data<bool>()[i]);
    default: return Variant(data<uint8_t>()[i]);  // Byte
    }
}

[[gnu::always_inline]] inline void VariantArray::put(std::size_t i, const Variant& v) {
    if (!width_) {
        items_[i] = v;
        valueObjects_ = Known::Unknown;
        return;
    }
    // A value of the items' own type is copied in; the rest converts.
    const Variant::Storage& s = v.storage();
    auto exact = [&](auto type) {
        using T = decltype(type);
        auto p = std::get_if<T>(&s);
        if (p) data<T>()[i] = *p;
        return p != nullptr;
    };
    switch (storeType_) {
    case VarType::Long:
        if (exact(int32_t())) return;
        break;
    case VarType::Integer:
        if (exact(int16_t())) return;
        break;
    case VarType::Double:
        if (exact(double())) return;
        break;
    case VarType::Byte:
        if (exact(uint8_t())) return;
        break;
    case VarType::Boolean:
        if (exact(bool())) return;
        break;
    default: break;
    }
    putConverted(i, v);
}

inline Variant VariantArray::Values::iterator::operator*() const { return array->get(i); }

inline const VariantArray& Variant::array() const {
    if (auto p = std::get_if<std::shared_ptr<VariantArray>>(&value_)) return **p;
    notAnArray();
}

// Lets go of a hold on an object or an array. When it is the last, what it
// frees, and what that held in turn, is freed one after another by the
// outermost release under way on the thread rather than inside each other:
// a nest of arrays, records or collections a macro builds may be far deeper
// than the stack.
void letGo(ObjectPtr p) noexcept;
void letGo(std::shared_ptr<VariantArray> p) noexcept;
// Lets go so of the arrays and objects `items` holds, for the destructor of
// what holds them.
void releaseNested(std::vector<Variant>& items) noexcept;

// Basic's text form of a number: "1.5", "-3", "0.000015", "1E+20",
// "1.5E-16", with Single printed to 7 significant digits and Double to 15;
// E notation only where fixed notation would need more digits than that,
// the zeros after the point counted.
std::string formatNumber(double v);
std::string formatSingle(float v);
// A Currency's text: up to four decimals, no trailing zeros ("1.5", "-3").
std::string formatCurrency(int64_t scaled);

}  // namespace automation
