#include "automation/variant.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "automation/error.h"
#include "automation/number_text.h"
#include "automation/object.h"
#include "vbrt/basic_error.h"
#include "vbrt/convert.h"
#include "vbrt/rounding.h"
#include "vbrt/val.h"

namespace automation {

namespace {

constexpr int32_t kTypeMismatch = 13;
constexpr int32_t kOverflow = 6;
constexpr int32_t kSubscriptOutOfRange = 9;
constexpr int32_t kOutOfMemory = 7;
constexpr int32_t kObjectNotSet = 91;
constexpr int32_t kInvalidUseOfNull = 94;

template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

// An object used as a value stands for its default member.
Variant defaultValueOf(const ObjectPtr& object) {
    if (!object) raise(kObjectNotSet);
    Args none;
    return object->invoke("", CallKind::Get, none);
}

double textToDouble(const std::string& text) {
    if (auto value = vbrt::textToDouble(text)) return *value;
    // A number too large for a Double is an overflow, not a mismatch; Val
    // tells the two apart.
    try {
        vbrt::Val(text);
    } catch (const Error& e) {
        if (e.number() == kOverflow) raise(kOverflow);
    }
    raise(kTypeMismatch);
}

// Every numeric coercion starts here. Missing refuses with 13 like any
// other error value would.
double numericValue(const Variant::Storage& value) {
    return std::visit(Overloaded{
                          [](std::monostate) -> double { return 0; },
                          [](NullTag) -> double { raise(kInvalidUseOfNull); },
                          [](MissingTag) -> double { raise(kTypeMismatch); },
                          [](int16_t v) -> double { return v; },
                          [](int32_t v) -> double { return v; },
                          [](float v) -> double { return v; },
                          [](double v) -> double { return v; },
                          [](DateTag v) -> double { return v.serial; },
                          [](bool v) -> double { return v ? -1 : 0; },
                          [](uint8_t v) -> double { return v; },
                          [](const std::string& v) -> double { return textToDouble(v); },
                          [](const ObjectPtr& v) -> double { return defaultValueOf(v).toDouble(); },
                          [](const std::shared_ptr<VariantArray>&) -> double { raise(kTypeMismatch); },
                          [](CurrencyTag v) -> double { return static_cast<double>(v.scaled) / 10000.0; },
                      },
                      value);
}

// Basic rounds half to even when a value becomes a whole number.
template <class Int>
Int toWhole(double v) {
    double r = vbrt::roundHalfEven(v);
    if (!(r >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          r <= static_cast<double>(std::numeric_limits<Int>::max())))
        raise(kOverflow);
    return static_cast<Int>(r);
}

template <class Int>
Int wholeValue(const Variant::Storage& value) {
    return toWhole<Int>(numericValue(value));
}

bool isNumberStorage(const Variant::Storage& v) {
    return std::holds_alternative<CurrencyTag>(v) || std::holds_alternative<int16_t>(v) ||
           std::holds_alternative<int32_t>(v) || std::holds_alternative<float>(v) ||
           std::holds_alternative<double>(v) || std::holds_alternative<bool>(v) || std::holds_alternative<uint8_t>(v);
}

bool isIntegerStorage(const Variant::Storage& v) {
    return std::holds_alternative<int16_t>(v) || std::holds_alternative<int32_t>(v) ||
           std::holds_alternative<bool>(v) || std::holds_alternative<uint8_t>(v);
}

}  // namespace

Variant Variant::null() {
    Variant v;
    v.value_ = NullTag{};
    return v;
}

Variant Variant::missing() {
    Variant v;
    v.value_ = MissingTag{};
    return v;
}

Variant Variant::currency(int64_t scaled) {
    Variant v;
    v.value_ = CurrencyTag{scaled};
    return v;
}

std::string formatCurrency(int64_t scaled) {
    bool negative = scaled < 0;
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(scaled) : static_cast<uint64_t>(scaled);
    std::string text = std::to_string(magnitude / 10000);
    uint64_t fraction = magnitude % 10000;
    if (fraction) {
        std::string digits = std::to_string(fraction);
        digits.insert(0, 4 - digits.size(), '0');
        while (digits.back() == '0') digits.pop_back();
        text += "." + digits;
    }
    return negative ? "-" + text : text;
}

bool isDateSerial(double serial) { return serial > -657435.0 && serial < 2958466.0; }

DaySecond daySecondOf(double serial) {
    if (!isDateSerial(serial)) raise(kOverflow);
    constexpr int64_t kLastDay = 2958465;  // 31 December 9999
    const double whole = std::trunc(serial);
    DaySecond t{static_cast<int64_t>(whole), static_cast<int32_t>(std::llround(std::fabs(serial - whole) * 86400.0))};
    if (t.second >= 86400) {
        if (t.day < kLastDay) {
            ++t.day;
            t.second = 0;
        } else {
            t.second = 86399;
        }
    }
    return t;
}

Variant Variant::date(double serial) {
    Variant v;
    v.value_ = DateTag{serial};
    return v;
}

VarType Variant::type() const {
    return std::visit(Overloaded{
                          [](std::monostate) { return VarType::Empty; },
                          [](NullTag) { return VarType::Null; },
                          [](MissingTag) { return VarType::Error; },
                          [](int16_t) { return VarType::Integer; },
                          [](int32_t) { return VarType::Long; },
                          [](float) { return VarType::Single; },
                          [](double) { return VarType::Double; },
                          [](DateTag) { return VarType::Date; },
                          [](bool) { return VarType::Boolean; },
                          [](uint8_t) { return VarType::Byte; },
                          [](const std::string&) { return VarType::String; },
                          [](const ObjectPtr&) { return VarType::Object; },
                          [](const std::shared_ptr<VariantArray>& a) {
                              return static_cast<VarType>(static_cast<int16_t>(VarType::Array) |
                                                          static_cast<int16_t>(a->elementType));
                          },
                          [](CurrencyTag) { return VarType::Currency; },
                      },
                      value_);
}

bool Variant::isNothing() const {
    auto p = std::get_if<ObjectPtr>(&value_);
    return p && !*p;
}

bool Variant::isNumeric() const {
    if (isEmpty() || isNumberStorage(value_)) return true;
    if (auto s = std::get_if<std::string>(&value_)) return vbrt::textToDouble(*s).has_value();
    return false;
}

int16_t Variant::toInteger() const { return wholeValue<int16_t>(value_); }

int32_t Variant::toLong() const {
    if (auto p = std::get_if<int32_t>(&value_)) return *p;
    return wholeValue<int32_t>(value_);
}

uint8_t Variant::toByte() const { return wholeValue<uint8_t>(value_); }

float Variant::toSingle() const {
    if (auto p = std::get_if<float>(&value_)) return *p;
    double v = numericValue(value_);
    if (std::fabs(v) > FLT_MAX) raise(kOverflow);
    return static_cast<float>(v);
}

double Variant::toDouble() const { return numericValue(value_); }

bool Variant::toBool() const {
    if (auto p = std::get_if<bool>(&value_)) return *p;
    if (auto s = std::get_if<std::string>(&value_)) {
        if (auto b = vbrt::textToBoolean(*s)) return *b;
        textToDouble(*s);  // raises the overflow or mismatch Basic would
    }
    return numericValue(value_) != 0;
}

std::string Variant::toString() const {
    return std::visit(Overloaded{
                          [](std::monostate) -> std::string { return ""; },
                          [](NullTag) -> std::string { raise(kInvalidUseOfNull); },
                          [](MissingTag) -> std::string { raise(kTypeMismatch); },
                          [](int16_t v) -> std::string { return std::to_string(v); },
                          [](int32_t v) -> std::string { return std::to_string(v); },
                          [](float v) -> std::string { return formatSingle(v); },
                          [](double v) -> std::string { return formatNumber(v); },
                          [](DateTag v) -> std::string { return formatDate(v.serial); },
                          [](bool v) -> std::string { return vbrt::booleanText(v); },
                          [](uint8_t v) -> std::string { return std::to_string(v); },
                          [](const std::string& v) -> std::string { return v; },
                          [](const ObjectPtr& v) -> std::string { return defaultValueOf(v).toString(); },
                          [](const std::shared_ptr<VariantArray>&) -> std::string { raise(kTypeMismatch); },
                          [](CurrencyTag v) -> std::string { return formatCurrency(v.scaled); },
                      },
                      value_);
}

ObjectPtr Variant::toObject() const {
    if (auto p = std::get_if<ObjectPtr>(&value_)) return *p;
    raise(kTypeMismatch);
}

void Variant::notAnArray() { raise(kTypeMismatch); }

int32_t Variant::lbound() const {
    if (!array().allocated) raise(kSubscriptOutOfRange);
    return array().lowerBound;
}

int32_t Variant::ubound() const {
    const VariantArray& a = array();
    if (!a.allocated) raise(kSubscriptOutOfRange);
    return a.upperBound();
}

namespace {

std::size_t offsetIn(const VariantArray& a, int32_t index) {
    int64_t offset = static_cast<int64_t>(index) - a.lowerBound;
    if (offset < 0 || offset >= static_cast<int64_t>(a.size())) raise(kSubscriptOutOfRange);
    return static_cast<std::size_t>(offset);
}

}  // namespace

Variant Variant::at(int32_t index) const {
    const VariantArray& a = array();
    return a.get(offsetIn(a, index));
}

void Variant::setAt(int32_t index, const Variant& v) {
    auto p = std::get_if<std::shared_ptr<VariantArray>>(&value_);
    if (!p) raise(kTypeMismatch);
    std::size_t offset = offsetIn(**p, index);
    // Arrays in Variants are values: copies share storage until one writes.
    if (p->use_count() > 1) *p = std::make_shared<VariantArray>(**p);
    (*p)->put(offset, v);
}

// --- arrays ------------------------------------------------------------------

std::size_t VariantArray::widthOf(VarType type) {
    switch (type) {
    case VarType::Integer: return sizeof(int16_t);
    case VarType::Long: return sizeof(int32_t);
    case VarType::Single: return sizeof(float);
    case VarType::Double:
    case VarType::Date: return sizeof(double);
    case VarType::Currency: return sizeof(int64_t);
    case VarType::Boolean: return sizeof(bool);
    case VarType::Byte: return sizeof(uint8_t);
    default: return 0;
    }
}

VariantArray VariantArray::typed(VarType type, std::size_t count) {
    VariantArray a;
    a.elementType = a.storeType_ = type;
    a.width_ = static_cast<uint8_t>(widthOf(type));
    if (!a.width_) raise(kTypeMismatch);
    // calloc: a large block comes straight from fresh zero pages.
    a.bytes_ = static_cast<char*>(std::calloc(count ? count : 1, a.width_));
    if (!a.bytes_) raise(kOutOfMemory);
    a.count_ = a.capacity_ = count;
    return a;
}

VariantArray::VariantArray(const VariantArray& o)
    : lowerBound(o.lowerBound),
      dims(o.dims),
      elementType(o.elementType),
      allocated(o.allocated),
      fixedSize(o.fixedSize),
      items_(o.items_),
      // A copy shares the items, so nothing beneath it is its own.
      valueObjects_(o.valueObjects_ == Known::YesOwned ? Known::Yes : o.valueObjects_),
      count_(o.count_),
      capacity_(o.count_),
      width_(o.width_),
      storeType_(o.storeType_) {
    if (width_) {
        bytes_ = static_cast<char*>(std::malloc(count_ ? count_ * width_ : 1));
        if (!bytes_) raise(kOutOfMemory);
        if (count_) std::memcpy(bytes_, o.bytes_, count_ * width_);
    }
}

VariantArray::VariantArray(VariantArray&& o) noexcept
    : lowerBound(o.lowerBound),
      dims(std::move(o.dims)),
      elementType(o.elementType),
      allocated(o.allocated),
      fixedSize(o.fixedSize),
      items_(std::move(o.items_)),
      valueObjects_(o.valueObjects_),
      bytes_(std::exchange(o.bytes_, nullptr)),
      count_(std::exchange(o.count_, 0)),
      capacity_(std::exchange(o.capacity_, 0)),
      width_(std::exchange(o.width_, 0)),
      storeType_(o.storeType_) {}

VariantArray& VariantArray::operator=(const VariantArray& o) {
    if (this != &o) *this = VariantArray(o);
    return *this;
}

VariantArray& VariantArray::operator=(VariantArray&& o) noexcept {
    if (this == &o) return *this;
    release();
    lowerBound = o.lowerBound;
    dims = std::move(o.dims);
    elementType = o.elementType;
    allocated = o.allocated;
    fixedSize = o.fixedSize;
    items_ = std::move(o.items_);
    valueObjects_ = o.valueObjects_;
    bytes_ = std::exchange(o.bytes_, nullptr);
    count_ = std::exchange(o.count_, 0);
    capacity_ = std::exchange(o.capacity_, 0);
    width_ = std::exchange(o.width_, 0);
    storeType_ = o.storeType_;
    return *this;
}

VariantArray::~VariantArray() {
    release();
    releaseNested(items_);
}

namespace {

// The last holds on objects and arrays let go of while another is being
// let go of. An array or object that holds the only reference to another,
// which holds the next, and so on (a nest or a linked list a macro built)
// would otherwise be freed by a recursion as deep as the nest: its links
// wait here instead, and the outermost release frees them one after another.
struct PendingReleases {
    std::vector<ObjectPtr> objects;
    std::vector<std::shared_ptr<VariantArray>> arrays;
};
thread_local PendingReleases* pendingReleases = nullptr;

template <class Ptr>
void letGoOf(Ptr p, std::vector<Ptr> PendingReleases::*list) noexcept {
    if (p.use_count() > 1) return;  // not the last: nothing is freed
    if (pendingReleases) {
        try {
            (pendingReleases->*list).push_back(std::move(p));
        } catch (const std::bad_alloc&) {
            p.reset();  // no room to wait in: freed here, as deep as it goes
        }
        return;
    }
    PendingReleases pending;
    pendingReleases = &pending;
    p.reset();
    while (!pending.objects.empty() || !pending.arrays.empty()) {
        if (!pending.objects.empty()) {
            ObjectPtr next = std::move(pending.objects.back());
            pending.objects.pop_back();
        } else {
            std::shared_ptr<VariantArray> next = std::move(pending.arrays.back());
            pending.arrays.pop_back();
        }
    }
    pendingReleases = nullptr;
}

}  // namespace

void letGo(ObjectPtr p) noexcept { letGoOf(std::move(p), &PendingReleases::objects); }

void letGo(std::shared_ptr<VariantArray> p) noexcept { letGoOf(std::move(p), &PendingReleases::arrays); }

void releaseNested(std::vector<Variant>& items) noexcept {
    for (Variant& item : items) {
        Variant::Storage& s = item.storage();
        if (auto a = std::get_if<std::shared_ptr<VariantArray>>(&s))
            letGo(std::move(*a));
        else if (auto o = std::get_if<ObjectPtr>(&s))
            letGo(std::move(*o));
    }
}

bool VariantArray::holdsValueObjects() const {
    if (valueObjects_ != Known::Unknown) return valueObjects_ != Known::No;
    // Walked with a list of its own rather than by recursion: a nest of
    // arrays may be deeper than the stack. An array whose answer is known
    // is not walked again, so an array made of one already asked about
    // costs only its own items.
    struct Step {
        const VariantArray* array;
        std::size_t next;
    };
    std::vector<Step> path{{this, 0}};
    while (!path.empty()) {
        const VariantArray& a = *path.back().array;
        std::size_t i = path.back().next;
        const VariantArray* unknown = nullptr;
        bool found = false;
        for (; i < a.items_.size() && !found; ++i) {
            const Variant::Storage& s = a.items_[i].storage();
            if (auto o = std::get_if<ObjectPtr>(&s)) {
                found = *o && (*o)->copiedAsValue();
            } else if (auto inner = std::get_if<std::shared_ptr<VariantArray>>(&s); inner && *inner) {
                if ((*inner)->valueObjects_ == Known::Unknown) {
                    unknown = inner->get();
                    break;
                }
                found = (*inner)->valueObjects_ != Known::No;
            }
        }
        if (unknown) {
            path.back().next = i;  // comes back to the same item once it is known
            path.push_back({unknown, 0});
            continue;
        }
        a.valueObjects_ = found ? Known::Yes : Known::No;
        path.pop_back();
    }
    return valueObjects_ != Known::No;
}

void VariantArray::release() {
    std::free(bytes_);
    bytes_ = nullptr;
    count_ = capacity_ = 0;
    width_ = 0;
    storeType_ = VarType::Variant;
}

void VariantArray::putConverted(std::size_t i, const Variant& v) {
    switch (storeType_) {
    case VarType::Integer: data<int16_t>()[i] = v.toInteger(); break;
    case VarType::Long: data<int32_t>()[i] = v.toLong(); break;
    case VarType::Single: data<float>()[i] = v.toSingle(); break;
    case VarType::Double: data<double>()[i] = v.toDouble(); break;
    case VarType::Date: {
        auto d = std::get_if<DateTag>(&v.storage());
        double serial = d ? d->serial : v.toDouble();
        if (!isDateSerial(serial)) raise(kOverflow);
        data<double>()[i] = serial;
        break;
    }
    case VarType::Currency: {
        if (auto c = std::get_if<CurrencyTag>(&v.storage())) {
            data<int64_t>()[i] = c->scaled;
            break;
        }
        double scaled = std::nearbyint(v.toDouble() * 10000.0);
        if (!(std::fabs(scaled) < 9.2233720368547758e18)) raise(kOverflow);
        data<int64_t>()[i] = static_cast<int64_t>(scaled);
        break;
    }
    case VarType::Boolean: data<bool>()[i] = v.toBool(); break;
    default: data<uint8_t>()[i] = v.toByte(); break;
    }
}

void VariantArray::toVariants() {
    std::vector<Variant> out;
    out.reserve(count_);
    for (std::size_t i = 0; i < count_; ++i) out.push_back(get(i));
    release();
    items_ = std::move(out);
}

void VariantArray::resize(std::size_t n, const Variant& fill) {
    if (!width_) {
        items_.resize(n, fill);
        valueObjects_ = Known::Unknown;
        return;
    }
    if (n > capacity_) {
        // Grown by half again at least, so that growing one item at a time
        // costs no copy of the whole each time; realloc moves a large block
        // by remapping its pages.
        std::size_t cap = std::max(n, capacity_ + capacity_ / 2);
        auto* grown = static_cast<char*>(std::realloc(bytes_, cap * width_));
        if (!grown) raise(kOutOfMemory);
        bytes_ = grown;
        capacity_ = cap;
    }
    if (n > count_) std::memset(bytes_ + count_ * width_, 0, (n - count_) * width_);
    count_ = n;
}

void VariantArray::reset(const Variant& fill) {
    if (width_)
        std::memset(bytes_, 0, count_ * width_);
    else
        for (Variant& item : items_) item = fill;
    valueObjects_ = Known::Unknown;
}

void VariantArray::takeItems(VariantArray& from) {
    const std::size_t n = std::min(size(), from.size());
    if (width_ && from.width_ && from.storeType_ == storeType_) {
        std::memcpy(bytes_, from.bytes_, n * width_);
    } else if (!width_ && !from.width_) {
        for (std::size_t i = 0; i < n; ++i) items_[i] = std::move(from.items_[i]);
    } else {
        for (std::size_t i = 0; i < n; ++i) put(i, from.get(i));
    }
    valueObjects_ = from.valueObjects_ = Known::Unknown;
}

bool Variant::equals(const Variant& other) const {
    const Storage& a = value_;
    const Storage& b = other.value_;
    if (isNull() || other.isNull()) return false;
    if (isMissing() || other.isMissing()) return isMissing() && other.isMissing();
    if (isArray() || other.isArray()) return isArray() && other.isArray() && &array() == &other.array();
    if (isObject() && other.isObject()) return toObject() == other.toObject();
    if (isObject() || other.isObject()) return false;

    if (isString() && other.isString()) return std::get<std::string>(a) == std::get<std::string>(b);
    if (isEmpty() && other.isEmpty()) return true;
    if (isString() || other.isString()) {
        const Variant& text = isString() ? *this : other;
        const Variant& rest = isString() ? other : *this;
        if (rest.isEmpty()) return text.toString().empty();
        auto value = vbrt::textToDouble(std::get<std::string>(text.value_));
        return value && *value == rest.toDouble();
    }
    if (isIntegerStorage(a) && isIntegerStorage(b)) return toLong() == other.toLong();
    return toDouble() == other.toDouble();
}

}  // namespace automation
