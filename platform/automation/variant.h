// Variant: the tagged value that crosses every automation boundary (macros,
// calls by name, collections). Coercions follow Basic: numbers print and read
// as Basic prints and reads them, Booleans are -1/0 and "True"/"False", Empty
// is 0 or "" as the context asks, Null and Missing refuse coercion.
// Text is Windows-1252 bytes in std::string, one character per byte.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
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
// Currency: a whole number of ten-thousandths (four decimals, exact).
struct CurrencyTag {
    int64_t scaled = 0;
};

// An array of Variants with its lower bound. An array of several dimensions
// keeps each dimension's bounds in `dims` (first dimension first) and its
// items with the first index varying fastest, as Basic lays them out; a
// one-dimensional array leaves `dims` empty.
struct ArrayBounds {
    int32_t lower = 0;
    int32_t upper = -1;
};
struct VariantArray {
    VariantArray() = default;
    // Defined after Variant, which must be complete for the vector's clean-up.
    VariantArray(std::vector<Variant> values, int32_t lower = 0);

    std::vector<Variant> items;
    int32_t lowerBound = 0;
    std::vector<ArrayBounds> dims;
    VarType elementType = VarType::Variant;  // declared type of the items (VarType reports it)
    bool allocated = true;  // false: a dynamic array not yet dimensioned (no bounds)
    bool fixedSize = false;  // the array a Dim with bounds made: ReDim of it is error 10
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
    // Missing raises 13 as a number and 448 as text. An object stands for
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
    const Variant& at(int32_t index) const;
    Variant& at(int32_t index);
    const VariantArray& array() const;

    // Basic's "=" between two values (text compared binary, numbers by
    // value, mixed text and number by the text's numeric value). Null
    // compares unequal to everything.
    bool equals(const Variant& other) const;

    // The raw storage, for code that switches on it.
    using Storage = std::variant<std::monostate, NullTag, MissingTag, int16_t, int32_t, float,
                                 double, DateTag, bool, uint8_t, std::string, ObjectPtr,
                                 std::shared_ptr<VariantArray>, CurrencyTag>;
    const Storage& storage() const { return value_; }
    Storage& storage() { return value_; }

private:
    Storage value_;
};

inline VariantArray::VariantArray(std::vector<Variant> values, int32_t lower)
    : items(std::move(values)), lowerBound(lower) {}

// Basic's text form of a number: "1.5", "-3", "1E+20", "1.5E-05", with
// Single printed to 7 significant digits and Double to 15.
std::string formatNumber(double v);
std::string formatSingle(float v);
// A Currency's text: up to four decimals, no trailing zeros ("1.5", "-3").
std::string formatCurrency(int64_t scaled);

}  // namespace automation
