/*
 * Encodes Messages into length-prefixed frames and decodes them back. A frame is a 4-byte
 * little-endian payload length followed by the payload: a kind byte and then that kind's fields.
 * Writer appends fixed-width little-endian numbers, length-prefixed strings, class descriptions
 * and tagged Variants; Reader mirrors it and checks every read against the bytes left, throwing
 * Malformed on any violation. Objects pass through the HandleMap, exported on writing and imported
 * on reading. encodeFrame appends only a complete payload within kMaxFrame, and decodeFrame
 * reports NeedMore until a whole frame is present, then Ok with the bytes consumed, or Malformed
 * with a reason.
 */
#include "macroserver/wire.h"

#include <cstring>
#include <limits>

#include "automation/error.h"

namespace macroserver {

using automation::Variant;
using automation::VariantArray;

namespace {

// Variant tags on the wire: Basic's VarType codes where there is one.
enum Tag : std::uint8_t {
    kEmpty = 0,
    kNull = 1,
    kInteger = 2,
    kLong = 3,
    kSingle = 4,
    kDouble = 5,
    kCurrency = 6,
    kDate = 7,
    kString = 8,
    kObject = 9,
    kMissing = 10,
    kBoolean = 11,
    kByte = 17,
    // An array has one tag whatever its items are; each item carries its own tag.
    kArray = 0x20,
};

// Nothing carries no handle; a sender-owned handle is followed by its id and class description; a
// receiver-owned handle is followed by its id alone.
enum ObjectFlavor : std::uint8_t { kNothing = 0, kSenderOwns = 1, kReceiverOwns = 2 };

// Appends to a caller's vector and exports objects through a caller's HandleMap, holding both by
// reference, so it must not outlive them.
class Writer {
public:
    Writer(std::vector<std::uint8_t>& out, HandleMap& handles) : out_(out), handles_(handles) {}

    void u8(std::uint8_t v) { out_.push_back(v); }
    // Little-endian, whatever the host's byte order, to match Reader::u32.
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
    void u64(std::uint64_t v) {
        for (int i = 0; i < 8; ++i) out_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // The bit pattern is copied with memcpy, so NaNs, negative zero and denormals such as -1e-300
    // arrive exactly.
    void f64(double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u64(bits);
    }
    void f32(float v) {
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    void str(const std::string& s) {
        // Refuses the string before the size is cast to 32 bits, where a larger size could be
        // truncated.
        if (s.size() > kMaxFrame) automation::raise(7);
        u32(static_cast<std::uint32_t>(s.size()));
        out_.insert(out_.end(), s.begin(), s.end());
    }
    void strings(const std::vector<std::string>& list) {
        u32(static_cast<std::uint32_t>(list.size()));
        for (const std::string& s : list) str(s);
    }
    void description(const ClassDescription& d) {
        str(d.className);
        strings(d.members);
        static const std::vector<std::string> kNone;
        // One argument-name list is written for each member, with an empty list where params is
        // shorter, because the reader reads exactly members.size() lists.
        for (std::size_t i = 0; i < d.members.size(); ++i) strings(i < d.params.size() ? d.params[i] : kNone);
        str(d.defaultMember);
        strings(d.events);
        u8(d.enumerable ? 1 : 0);
        u32(static_cast<std::uint32_t>(d.enumerations.size()));
        for (const auto& [name, value] : d.enumerations) {
            str(name);
            i32(value);
        }
    }
    void values(const std::vector<Variant>& list, int depth) {
        u32(static_cast<std::uint32_t>(list.size()));
        for (const Variant& v : list) value(v, depth);
    }
    void value(const Variant& v, int depth) {
        if (depth > kMaxDepth) automation::raise(28);  // "Out of stack space", as Basic says of deep nesting
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::monostate>)
                    u8(kEmpty);
                else if constexpr (std::is_same_v<T, automation::NullTag>)
                    u8(kNull);
                else if constexpr (std::is_same_v<T, automation::MissingTag>)
                    u8(kMissing);
                else if constexpr (std::is_same_v<T, std::int16_t>) {
                    u8(kInteger);
                    // An Integer takes four bytes holding its zero-extended 16-bit pattern; for
                    // example, -32768 goes out as 0x8000, which the reader casts back.
                    u32(static_cast<std::uint16_t>(x));
                } else if constexpr (std::is_same_v<T, std::int32_t>) {
                    u8(kLong);
                    i32(x);
                } else if constexpr (std::is_same_v<T, float>) {
                    u8(kSingle);
                    f32(x);
                } else if constexpr (std::is_same_v<T, double>) {
                    u8(kDouble);
                    f64(x);
                } else if constexpr (std::is_same_v<T, automation::CurrencyTag>) {
                    u8(kCurrency);
                    // Currency's 64-bit scaled value goes out as its low half, then its high half.
                    u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(x.scaled)));
                    u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(x.scaled) >> 32));
                } else if constexpr (std::is_same_v<T, automation::DateTag>) {
                    u8(kDate);
                    f64(x.serial);
                } else if constexpr (std::is_same_v<T, bool>) {
                    u8(kBoolean);
                    u8(x ? 1 : 0);
                } else if constexpr (std::is_same_v<T, std::uint8_t>) {
                    u8(kByte);
                    u8(x);
                } else if constexpr (std::is_same_v<T, std::string>) {
                    u8(kString);
                    str(x);
                } else if constexpr (std::is_same_v<T, automation::ObjectPtr>) {
                    u8(kObject);
                    // A null object goes out as Nothing, with no handle id after it.
                    if (!x) {
                        u8(kNothing);
                        return;
                    }
                    // The HandleMap decides ownership. Only a sender-owned handle carries its
                    // description; a receiver-owned handle names an object the receiver already
                    // holds, which is how an echoed object comes back as the original.
                    WireHandle h = handles_.exportObject(x);
                    u8(h.receiverOwns ? kReceiverOwns : kSenderOwns);
                    u32(h.id);
                    if (!h.receiverOwns) description(*h.description);
                } else {
                    // Every other alternative has been handled above, so the one left holds an
                    // array.
                    const VariantArray& a = *x;
                    u8(kArray);
                    // lowerBound is always sent; the dims list may be empty, and the reader then
                    // bounds the array by lowerBound and its size alone.
                    i32(a.lowerBound);
                    u32(static_cast<std::uint32_t>(a.dims.size()));
                    for (const automation::ArrayBounds& b : a.dims) {
                        i32(b.lower);
                        i32(b.upper);
                    }
                    u32(static_cast<std::uint32_t>(a.size()));
                    // Items are written one level deeper, so nesting is counted against kMaxDepth.
                    for (const Variant& item : a.values()) value(item, depth + 1);
                }
            },
            v.storage());
    }

private:
    std::vector<std::uint8_t>& out_;
    HandleMap& handles_;
};

// Thrown only inside Reader and caught in decodeFrame, so it never leaves this file.
struct Malformed {
    std::string why;
};

// Reads the payload through the cursor pos_; every read calls need first, so no read goes past the
// end of the span.
class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, HandleMap& handles) : b_(bytes), handles_(handles) {}

    bool atEnd() const { return pos_ == b_.size(); }
    std::size_t left() const { return b_.size() - pos_; }

    void need(std::size_t n, const char* what) {
        // what names the field in the fault text, such as "payload ends inside String".
        if (left() < n) throw Malformed{std::string("payload ends inside ") + what};
    }
    std::uint8_t u8(const char* what) {
        need(1, what);
        return b_[pos_++];
    }
    std::uint32_t u32(const char* what) {
        need(4, what);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(b_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return v;
    }
    std::int32_t i32(const char* what) { return static_cast<std::int32_t>(u32(what)); }
    std::uint64_t u64(const char* what) {
        need(8, what);
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(b_[pos_ + i]) << (8 * i);
        pos_ += 8;
        return v;
    }
    double f64(const char* what) {
        std::uint64_t bits = u64(what);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    float f32(const char* what) {
        std::uint32_t bits = u32(what);
        float v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    std::string str(const char* what) {
        std::uint32_t n = u32(what);
        // The declared length is checked against the bytes left before the string is built, so a
        // huge length is refused rather than read.
        need(n, what);
        std::string s(reinterpret_cast<const char*>(b_.data() + pos_), n);
        pos_ += n;
        return s;
    }
    // A count of items that each take at least `minBytes`: more than the
    // bytes left could hold is refused before anything is reserved.
    std::uint32_t count(std::size_t minBytes, const char* what) {
        std::uint32_t n = u32(what);
        // The multiply is done in 64 bits so it cannot wrap. For example, a count of 0xFFFFFFFF
        // with a minimum of 1 byte each is refused when only a few bytes are left.
        if (static_cast<std::uint64_t>(n) * minBytes > left())
            throw Malformed{std::string("count past the payload in ") + what};
        return n;
    }
    std::vector<std::string> strings(const char* what) {
        // Each string takes at least its 4-byte length prefix.
        std::uint32_t n = count(4, what);
        std::vector<std::string> list;
        list.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) list.push_back(str(what));
        return list;
    }
    std::shared_ptr<const ClassDescription> description() {
        auto d = std::make_shared<ClassDescription>();
        d->className = str("class name");
        d->members = strings("member names");
        d->params.reserve(d->members.size());
        // One list for each member, mirroring Writer::description.
        for (std::size_t i = 0; i < d->members.size(); ++i) d->params.push_back(strings("argument names"));
        d->defaultMember = str("default member");
        d->events = strings("event names");
        std::uint8_t e = u8("enumerable flag");
        if (e > 1) throw Malformed{"enumerable flag not 0 or 1"};
        d->enumerable = e == 1;
        // Each enumeration takes at least 8 bytes: a 4-byte name length and a 4-byte value.
        std::uint32_t n = count(8, "enumerations");
        d->enumerations.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) {
            // The name is read into a local first because the order in which emplace_back's
            // arguments are evaluated is unspecified; this keeps the name before the value, as on
            // the wire.
            std::string name = str("enumeration name");
            d->enumerations.emplace_back(std::move(name), i32("enumeration value"));
        }
        return d;
    }
    std::vector<Variant> values(int depth, const char* what) {
        std::uint32_t n = count(1, what);
        std::vector<Variant> list;
        list.reserve(n);
        for (std::uint32_t i = 0; i < n; ++i) list.push_back(value(depth));
        return list;
    }
    Variant value(int depth) {
        // Checked before the tag is read, so each array level adds one to depth, matching the
        // writer.
        if (depth > kMaxDepth) throw Malformed{"arrays nested too deep"};
        std::uint8_t tag = u8("value tag");
        switch (tag) {
        case kEmpty: return Variant();
        case kNull: return Variant::null();
        case kMissing: return Variant::missing();
        case kInteger: {
            std::uint32_t v = u32("Integer");
            // Only zero-extended 16-bit patterns are accepted, so each Integer has exactly one
            // encoding.
            if (v > 0xFFFF) throw Malformed{"Integer out of range"};
            return Variant(static_cast<std::int16_t>(static_cast<std::uint16_t>(v)));
        }
        case kLong: return Variant(i32("Long"));
        case kSingle: return Variant(f32("Single"));
        case kDouble: return Variant(f64("Double"));
        case kDate: return Variant::date(f64("Date"));
        case kCurrency: {
            // The two declarators run in order, so low is read before high; high is 64-bit, so
            // shifting it by 32 is defined.
            std::uint64_t low = u32("Currency"), high = u32("Currency");
            return Variant::currency(static_cast<std::int64_t>(low | high << 32));
        }
        case kBoolean: {
            std::uint8_t v = u8("Boolean");
            if (v > 1) throw Malformed{"Boolean not 0 or 1"};
            return Variant(v == 1);
        }
        case kByte: return Variant(u8("Byte"));
        case kString: return Variant(str("String"));
        case kObject: {
            std::uint8_t flavor = u8("object flavor");
            if (flavor == kNothing) return Variant::nothing();
            if (flavor != kSenderOwns && flavor != kReceiverOwns) throw Malformed{"unknown object flavor"};
            WireHandle h;
            h.receiverOwns = flavor == kReceiverOwns;
            h.id = u32("handle");
            // The description is read before importHandle so the import has the class to work
            // with.
            if (!h.receiverOwns) h.description = description();
            automation::ObjectPtr object = handles_.importHandle(h);
            // A handle the map cannot resolve, such as an unknown id, makes the whole frame
            // malformed.
            if (!object) throw Malformed{"unknown handle " + std::to_string(h.id)};
            return Variant(object);
        }
        case kArray: {
            VariantArray a;
            a.lowerBound = i32("array lower bound");
            // Each dimension takes 8 bytes, a lower and an upper bound.
            std::uint32_t dims = count(8, "array dimensions");
            if (dims > 60) throw Malformed{"too many array dimensions"};
            // The product starts at 1 when there are dimensions; without any it stays 0, and the
            // fill check below is skipped.
            std::uint64_t cells = dims ? 1 : 0;
            for (std::uint32_t i = 0; i < dims; ++i) {
                automation::ArrayBounds b;
                b.lower = i32("array bounds");
                b.upper = i32("array bounds");
                // upper may be lower - 1 for an empty dimension. The comparison is done in 64 bits
                // so a lower bound of INT32_MIN cannot overflow; bounds 5..1 are refused.
                if (static_cast<std::int64_t>(b.upper) < static_cast<std::int64_t>(b.lower) - 1)
                    throw Malformed{"array bounds reversed"};
                // Each dimension's extent is multiplied in, and the running product is capped at
                // kMaxFrame after every dimension; for the bounds {0,1} and {1,3}, cells is 2,
                // then 6.
                cells *= static_cast<std::uint64_t>(static_cast<std::int64_t>(b.upper) - b.lower + 1);
                if (cells > kMaxFrame) throw Malformed{"array larger than a frame"};
                a.dims.push_back(b);
            }
            a.variants() = values(depth + 1, "array items");
            // A dimensioned array must hold exactly its cell count of items, six for a 2 × 3 grid.
            if (dims && cells != a.size()) throw Malformed{"array items do not fill its bounds"};
            // Without dimensions, the last index, lowerBound + size - 1, must still fit in a Long.
            if (!dims && static_cast<std::int64_t>(a.lowerBound) + static_cast<std::int64_t>(a.size()) - 1 > 0x7FFFFFFF)
                throw Malformed{"array upper bound past a Long"};
            return Variant(std::move(a));
        }
        default: throw Malformed{"unknown value tag " + std::to_string(tag)};
        }
    }

private:
    std::span<const std::uint8_t> b_;
    std::size_t pos_ = 0;
    HandleMap& handles_;
};

}  // namespace

void encodeFrame(const Message& m, HandleMap& handles, std::vector<std::uint8_t>& out) {
    // The payload is built in its own vector, so out gains nothing until the payload is complete;
    // the catch also cuts out back to its starting size before rethrowing.
    const std::size_t start = out.size();
    std::vector<std::uint8_t> payload;
    Writer w(payload, handles);
    try {
        w.u8(static_cast<std::uint8_t>(m.kind));
        switch (m.kind) {
        case MessageKind::Hello:
            w.u32(m.version);
            w.u32(m.pid);
            break;
        case MessageKind::Call:
            w.u32(m.callId);
            w.u32(m.target);
            w.u8(m.callKind);
            w.str(m.name);
            w.values(m.args, 0);
            break;
        case MessageKind::Return:
            w.u32(m.callId);
            w.u8(m.ok ? 1 : 0);
            if (m.ok) {
                w.value(m.result, 0);
                w.values(m.args, 0);
            } else {
                w.i32(m.errorNumber);
                w.str(m.errorSource);
                w.str(m.errorDescription);
            }
            break;
        case MessageKind::Release:
            w.u32(m.target);
            w.u32(m.count);
            break;
        case MessageKind::Event:
            w.str(m.name);
            w.values(m.args, 0);
            break;
        }
    } catch (...) {
        out.resize(start);
        throw;
    }
    // The whole payload is checked here too, since many fields that each fit can together exceed a
    // frame.
    if (payload.size() > kMaxFrame) automation::raise(7);
    // The length prefix goes straight onto out, ahead of the payload.
    Writer(out, handles).u32(static_cast<std::uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
}

Decoded decodeFrame(std::span<const std::uint8_t> bytes, HandleMap& handles) {
    Decoded d;
    // With fewer than four bytes the length is unknown, and the default status, NeedMore, is
    // returned.
    if (bytes.size() < 4) return d;
    std::uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
    // A zero length is refused because a payload needs at least its kind byte; a length over
    // kMaxFrame is refused as soon as the prefix arrives, without waiting for the rest.
    if (length == 0 || length > kMaxFrame) {
        d.status = Decoded::Status::Malformed;
        d.fault = "frame length " + std::to_string(length) + " out of bounds";
        return d;
    }
    // size() is at least 4 here, so the subtraction cannot wrap.
    if (bytes.size() - 4 < length) return d;
    // The reader sees only this frame's payload, so a frame that follows is never read into this
    // one.
    Reader r(bytes.subspan(4, length), handles);
    Message& m = d.message;
    try {
        std::uint8_t kind = r.u8("kind");
        switch (kind) {
        case static_cast<std::uint8_t>(MessageKind::Hello):
            m.kind = MessageKind::Hello;
            m.version = r.u32("version");
            m.pid = r.u32("process id");
            break;
        case static_cast<std::uint8_t>(MessageKind::Call):
            m.kind = MessageKind::Call;
            m.callId = r.u32("call id");
            m.target = r.u32("target");
            m.callKind = r.u8("call kind");
            // Call kinds run from zero up to kEnumerateCall; anything higher is refused.
            if (m.callKind > kEnumerateCall) throw Malformed{"unknown call kind"};
            m.name = r.str("member name");
            m.args = r.values(0, "arguments");
            break;
        case static_cast<std::uint8_t>(MessageKind::Return): {
            m.kind = MessageKind::Return;
            m.callId = r.u32("call id");
            std::uint8_t ok = r.u8("result flag");
            if (ok > 1) throw Malformed{"result flag not 0 or 1"};
            m.ok = ok == 1;
            if (m.ok) {
                m.result = r.value(0);
                m.args = r.values(0, "arguments");
            } else {
                m.errorNumber = r.i32("error number");
                m.errorSource = r.str("error source");
                m.errorDescription = r.str("error description");
            }
            break;
        }
        case static_cast<std::uint8_t>(MessageKind::Release):
            m.kind = MessageKind::Release;
            m.target = r.u32("handle");
            m.count = r.u32("count");
            // A release must drop at least one reference.
            if (m.count == 0) throw Malformed{"release of no references"};
            break;
        case static_cast<std::uint8_t>(MessageKind::Event):
            m.kind = MessageKind::Event;
            m.name = r.str("event name");
            m.args = r.values(0, "arguments");
            break;
        default: throw Malformed{"unknown message kind " + std::to_string(kind)};
        }
        // Every field is fixed by the kind, so any bytes left over mean the frame is malformed.
        if (!r.atEnd()) throw Malformed{"bytes left after the last field"};
    } catch (const Malformed& e) {
        // d is cleared so that a half-filled message never reaches the caller with the Malformed
        // status.
        d = Decoded{};
        d.status = Decoded::Status::Malformed;
        d.fault = e.why;
        return d;
    }
    d.status = Decoded::Status::Ok;
    // The caller drops these bytes, the prefix plus the payload, before decoding the next frame.
    d.consumed = 4 + length;
    return d;
}

}  // namespace macroserver
