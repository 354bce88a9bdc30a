// The file statements of the evaluator: Open, Close, Write #, Input #,
// Line Input #, Get, Put and Name.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

#include "basic/dates.h"
#include "basic/interp.h"
#include "basic/operators.h"
#include "basic/print.h"
#include "basic/record.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"
#include "vbrt/convert.h"
#include "vbrt/textcase.h"

namespace basic {

using automation::VariantSlot;

using automation::raise;

namespace {

// Appends the low n bytes of x, least significant first: x = 0x1234 with n = 2 gives the bytes 34
// 12. Bits above 8*n are dropped.
void le(std::string& out, uint64_t x, int n) {
    for (int i = 0; i < n; ++i) out += static_cast<char>((x >> (8 * i)) & 0xFF);
}

// How a value sits in a file: whether it is described, as in a record or
// a Random file, where a variable-length String carries its length and a
// Variant its type before it; whether it is a Variant; its fixed length.
struct Slot {
    // When true, a variable-length String gets a 2-byte length before its text, and a Variant gets
    // a 2-byte type code before its value.
    bool described = false;
    // This only counts together with described: both must be true for a type code to be written or
    // read.
    bool variant = true;
    // When above zero, the value is written as exactly this many bytes of text, with no type code
    // or length. This takes precedence over described.
    int fixedLength = 0;
};

// Declared ahead because putRecord and putValue call each other for records nested in records.
void putValue(std::string& out, const Variant& v, Slot slot);

// A date as Write # puts it: "#2000-01-15#", "#10:30:00#" or both.
std::optional<double> writtenDate(const std::string& field) {
    // Three characters is the least that leaves something between the hashes. Whatever parseDate
    // rejects comes back as nullopt.
    if (field.size() < 3 || field.front() != '#' || field.back() != '#') return std::nullopt;
    return parseDate(std::string_view(field).substr(1, field.size() - 2));
}

// An error value as Write # puts it: "#ERROR 7#".
std::optional<int32_t> writtenError(const std::string& field) {
    constexpr std::string_view kStart = "#ERROR ";
    // The field must be longer than "#ERROR #", so at least one digit sits between the prefix and
    // the closing '#'. The prefix is matched without regard to case.
    if (field.size() <= kStart.size() + 1 || field.back() != '#' ||
        !vbrt::equalsNoCase(field.substr(0, kStart.size()), kStart))
        return std::nullopt;
    int32_t code = 0;
    const char* first = field.data() + kStart.size();
    const char* last = field.data() + field.size() - 1;
    // The digits must run exactly up to the final '#': "#ERROR 7x#" fails here, and so does a code
    // too big for int32_t.
    auto [end, ec] = std::from_chars(first, last, code);
    if (ec != std::errc() || end != last) return std::nullopt;
    return code;
}

// For these declared types, Input # tells readField that a blank ends the field, and data that is
// not a number becomes zero.
bool isNumberType(DeclType t) {
    switch (t) {
    case DeclType::Byte:
    case DeclType::Integer:
    case DeclType::Long:
    case DeclType::Single:
    case DeclType::Double:
    case DeclType::Currency: return true;
    default: return false;
    }
}

void putRecord(std::string& out, const RecordObject& rec) {
    const RecordType& type = rec.type();
    // The loop stops at whichever is shorter, the declared fields or the held ones. Each field is
    // described, tagged only if declared Variant, and cut to its declared fixed length.
    for (std::size_t i = 0; i < type.fields.size() && i < rec.fields.size(); ++i) {
        const VarDecl& d = type.fields[i];
        putValue(out, rec.fields[i], {true, d.type == DeclType::Variant, d.fixedLength});
    }
}

void putValue(std::string& out, const Variant& v, Slot slot) {
    // An array is written item after item with the same slot. Its count and bounds are not
    // written, so reading it back needs an array of the same shape.
    if (v.isArray()) {
        ensureStackRoom();
        for (const Variant& item : v.array().values()) putValue(out, item, slot);
        return;
    }
    if (v.isObject()) {
        auto rec = std::dynamic_pointer_cast<RecordObject>(v.toObject());
        // Only a record can be written; any other object raises error 13.
        if (!rec) raise(13);
        ensureStackRoom();
        putRecord(out, *rec);
        return;
    }
    // Checked before the tag, so a fixed-length field never carries a type code, even inside a
    // record.
    if (slot.fixedLength > 0) {
        out += fixedText(v, slot.fixedLength).toString();
        return;
    }
    const bool tagged = slot.described && slot.variant;
    // The tag goes first even for Empty, which then writes nothing else. An untagged Empty
    // therefore adds zero bytes.
    if (tagged) le(out, static_cast<uint16_t>(v.type()), 2);
    const auto& st = v.storage();
    switch (st.index()) {
    case VariantSlot::Empty: return;
    case VariantSlot::Integer: return le(out, static_cast<uint16_t>(std::get<int16_t>(st)), 2);
    case VariantSlot::Long: return le(out, static_cast<uint32_t>(std::get<int32_t>(st)), 4);
    case VariantSlot::Single: {
        float x = std::get<float>(st);
        uint32_t bits;
        std::memcpy(&bits, &x, 4);
        return le(out, bits, 4);
    }
    case VariantSlot::Double:
    case VariantSlot::Date: {
        double x = st.index() == VariantSlot::Double ? std::get<double>(st) : std::get<automation::DateTag>(st).serial;
        uint64_t bits;
        std::memcpy(&bits, &x, 8);
        return le(out, bits, 8);
    }
    // True is stored as the two bytes FF FF, and False as 00 00.
    case VariantSlot::Boolean: return le(out, std::get<bool>(st) ? 0xFFFF : 0, 2);
    case VariantSlot::Byte: return le(out, std::get<uint8_t>(st), 1);
    case VariantSlot::String: {
        const std::string& text = std::get<std::string>(st);
        // The 2-byte length goes first only when described. In a Binary file the text goes bare,
        // and a later read takes its length from the target string.
        if (slot.described) le(out, static_cast<uint16_t>(std::min<std::size_t>(text.size(), 0xFFFF)), 2);
        out += text;
        return;
    }
    default:
        // Any other kind for which currencyOf yields a value is written as its 8-byte integer.
        // Every remaining kind raises error 13.
        if (auto c = currencyOf(v)) return le(out, static_cast<uint64_t>(*c), 8);
        raise(13);
    }
}

// Reads values back in the layout putValue writes; `like` gives the shape
// (a record, an array's items, a number's type, a text's length).
// Bytes come from `take`, as many as each value needs (a file reads on
// from where the last read ended); what runs short reads as zeros.
class ByteReader {
public:
    explicit ByteReader(std::function<std::string(std::size_t)> take) : take_(std::move(take)) {}
    // Bytes that are missing read as zero, because text pads them. The bytes 34 12 give 0x1234.
    uint64_t le(int n) {
        std::string b = text(static_cast<std::size_t>(n));
        uint64_t x = 0;
        for (int i = 0; i < n; ++i)
            x |= static_cast<uint64_t>(static_cast<unsigned char>(b[static_cast<std::size_t>(i)])) << (8 * i);
        return x;
    }
    // A short read is padded with '\0' up to n, so reading past the end of the data gives zeros
    // rather than an error, unless take_ raises one itself.
    std::string text(std::size_t n) {
        std::string t = take_(n);
        t.resize(n, '\0');
        return t;
    }

    // An array is read into a copy of like's array, and each item uses its old value as its own
    // shape, so the result keeps like's bounds and item types.
    Variant value(const Variant& like, Slot slot) {
        if (like.isArray()) {
            ensureStackRoom();
            automation::VariantArray a = like.array();
            for (std::size_t i = 0; i < a.size(); ++i) a.put(i, value(a.get(i), slot));
            return Variant(std::move(a));
        }
        if (like.isObject()) {
            auto rec = std::dynamic_pointer_cast<RecordObject>(like.toObject());
            if (!rec) raise(13);
            ensureStackRoom();
            // The fields are filled in declaration order, with the same slot rule putRecord uses,
            // so each field reads back the bytes it wrote.
            auto fresh = rec->clone();
            const RecordType& type = rec->type();
            for (std::size_t i = 0; i < type.fields.size() && i < fresh->fields.size(); ++i) {
                const VarDecl& d = type.fields[i];
                fresh->fields[i] = value(fresh->fields[i], {true, d.type == DeclType::Variant, d.fixedLength});
            }
            return Variant(automation::ObjectPtr(fresh));
        }
        // A fixed-length value is read back as that many raw bytes and kept as a String.
        if (slot.fixedLength > 0) return Variant(text(static_cast<std::size_t>(slot.fixedLength)));
        // Without a tag, the type like already holds decides how many bytes are read.
        int kind = static_cast<int>(like.storage().index());
        if (slot.described && slot.variant) {
            // The tag codes are the ones v.type() wrote. Codes 0 and 1 carry no payload, and 6
            // reads 8 bytes of currency. Any code not listed raises error 13. For example, 03 00
            // followed by four bytes yields a Long.
            switch (le(2)) {
            case 0: return Variant();
            case 1: return Variant::null();
            case 2: kind = VariantSlot::Integer; break;
            case 3: kind = VariantSlot::Long; break;
            case 4: kind = VariantSlot::Single; break;
            case 5: kind = VariantSlot::Double; break;
            case 6: return Variant::currency(static_cast<int64_t>(le(8)));
            case 7: kind = VariantSlot::Date; break;
            case 8: kind = VariantSlot::String; break;
            case 11: kind = VariantSlot::Boolean; break;
            case 17: kind = VariantSlot::Byte; break;
            default: raise(13);
            }
        }
        switch (kind) {
        case VariantSlot::Integer: return Variant(static_cast<int16_t>(le(2)));
        case VariantSlot::Long: return Variant(static_cast<int32_t>(le(4)));
        case VariantSlot::Single: {
            uint32_t bits = static_cast<uint32_t>(le(4));
            float x;
            std::memcpy(&x, &bits, 4);
            return Variant(x);
        }
        case VariantSlot::Double:
        case VariantSlot::Date: {
            uint64_t bits = le(8);
            double x;
            std::memcpy(&x, &bits, 8);
            return kind == VariantSlot::Double ? Variant(x) : Variant::date(x);
        }
        case VariantSlot::Boolean: return Variant(le(2) != 0);
        case VariantSlot::Byte: return Variant(static_cast<uint8_t>(le(1)));
        case VariantSlot::String: {
            // A described String reads its 2-byte length first. Otherwise the length is the
            // target's current length, so a Binary Get into "abcde" reads 5 bytes.
            std::size_t n =
                slot.described ? static_cast<std::size_t>(le(2)) : std::get<std::string>(like.storage()).size();
            return Variant(text(n));
        }
        default:
            // This matches putValue's default case: a currency target takes 8 bytes, and any other
            // kind raises error 13.
            if (currencyOf(like)) return Variant::currency(static_cast<int64_t>(le(8)));
            raise(13);
        }
    }

private:
    std::function<std::string(std::size_t)> take_;
};

// How Put and Get lay out what `target` names: described in a Random
// file, as VB's own programs write one; in a Binary file as it is.
Slot slotOf(const Expr& target, bool random) {
    // Only a plain variable, parameter, global or indexed element can be a declared Variant. Any
    // other expression gets no type code.
    const bool variable =
        target.kind == EK::Local || target.kind == EK::Param || target.kind == EK::Global || target.kind == EK::Index;
    // For a whole array, the element type decides the layout.
    const DeclType declared = target.wholeArray ? target.elementType : target.declType;
    // described is true only in Random mode, so Binary files carry no type codes or lengths.
    return {random, variable && declared == DeclType::Variant, target.fixedLength};
}

}  // namespace

// Measured by encoding the record, so described String fields count their prefix: an Integer, a
// Long and a String holding "abc" give 2+4+2+3 = 11.
std::size_t RecordObject::fileLength() const {
    std::string out;
    putRecord(out, *this);
    return out.size();
}

// Undescribed: no type codes and no length prefixes. With fixedLength above zero, the text is cut
// or padded by fixedText.
std::string bytesOf(const Variant& v, int fixedLength) {
    std::string out;
    putValue(out, v, {false, true, fixedLength});
    return out;
}

Variant valueOfBytes(const Variant& like, const std::string& bytes, int fixedLength) {
    std::size_t at = 0;
    // at advances by n even past the end, and substr returns only what is left. So 3 bytes read as
    // a Long give a zero fourth byte.
    ByteReader r([&](std::size_t n) {
        std::string part = at < bytes.size() ? bytes.substr(at, n) : std::string();
        at += n;
        return part;
    });
    return r.value(like, {false, true, fixedLength});
}

// The target's current value sets the width. Text is cut to that width or padded with spaces: mode
// 0 pads on the right and any other mode on the left. With target "abcde" and value "xy", this
// gives "xy   " or "   xy"; with value "longer" it gives "longe".
void Interp::align(const Instr& in, Frame& f) {
    Variant t1, t2;
    Variant current = eval(*in.a, f, t1);
    const Variant& value = eval(*in.b, f, t2);
    if (current.isObject()) {
        // Records: the value's bytes laid over the target's, as far as they go.
        auto rec = std::dynamic_pointer_cast<RecordObject>(current.toObject());
        // A record goes only onto a record, and only in mode 0. Its undescribed bytes are cut or
        // zero-padded to the target's size, then read back in the target's shape.
        if (!rec || !value.isObject() || !std::dynamic_pointer_cast<RecordObject>(value.toObject()) || in.mode == 1)
            raise(13);
        std::string bytes = bytesOf(value, 0);
        std::size_t size = bytesOf(current, 0).size();
        bytes.resize(size, '\0');
        assign(*in.a, f, valueOfBytes(current, bytes, 0), false);
        return;
    }
    std::size_t width = current.toString().size();
    std::string text = value.toString();
    if (text.size() >= width)
        text.resize(width);
    else if (in.mode == 0)
        text.append(width - text.size(), ' ');
    else
        text.insert(0, width - text.size(), ' ');
    assign(*in.a, f, Variant(std::move(text)), false);
}

void Interp::fileStatement(const Instr& in, Frame& f) {
    Variant t1, t2, t3;
    switch (in.op) {
    case Op::Open: {
        std::string path = eval(*in.a, f, t1).toString();
        int number = eval(*in.b, f, t2).toLong();
        // Without a length clause, 0 is passed on, and FileTable::open gives a Random file its
        // default record length.
        int length = in.c ? eval(*in.c, f, t3).toLong() : 0;
        const auto mode = static_cast<FileTable::Mode>(in.mode);
        // A record is 1 to 32,767 bytes long.
        if (in.c && mode == FileTable::Mode::Random && (length < 1 || length > 32767)) raise(5);
        files_.open(number, path, mode, length);
        return;
    }
    case Op::Close:
        // An empty list closes every file. A listed number that is not open is passed over by
        // FileTable::close.
        if (in.list.empty()) files_.closeAll();
        for (const ExprPtr& e : in.list) {
            Variant t;
            files_.close(eval(*e, f, t).toLong());
        }
        return;
    case Op::Write: {
        int number = eval(*in.a, f, t1).toLong();
        std::string out;
        for (std::size_t i = 0; i < in.items.size(); ++i) {
            // Each item after the first gets its comma, even an item with no expression, so items
            // a, (none), b write "a,,b". The line ends with CRLF.
            if (i) out += ',';
            if (in.items[i].expr) {
                Variant t;
                out += writeText(eval(*in.items[i].expr, f, t));
            }
        }
        out += "\r\n";
        files_.write(number, out);
        return;
    }
    case Op::Input: {
        int number = eval(*in.a, f, t1).toLong();
        for (const ExprPtr& target : in.list) {
            bool quoted = false;
            const bool numeric = isNumberType(target->declType);
            // For a numeric target, a blank ends the field. A quoted field comes back without its
            // quotes and sets quoted.
            std::string field = files_.readField(number, quoted, numeric);
            Variant value;
            // The order matters here. Quoted text, or any text going to a String target, is kept
            // as it is, so "#TRUE#" read into a String stays text. Only after that are the #...#
            // forms tried, and an empty unquoted field gives Empty.
            if (quoted || target->declType == DeclType::String)
                value = Variant(field);
            else if (field == "#TRUE#" || field == "#FALSE#")
                value = Variant(field == "#TRUE#");
            else if (field == "#NULL#")
                value = Variant::null();
            else if (auto code = writtenError(field))
                value.storage() = automation::MissingTag{*code};
            else if (auto date = writtenDate(field))
                value = Variant::date(*date);
            else if (field.empty())
                value = Variant();
            else if (auto d = vbrt::textToDouble(field)) {
                // A whole number in Long's range, written with no '.', 'e' or 'E', becomes an
                // Integer or a Long. So "12" gives an Integer, "40000" a Long, and "12.0" or "1e3"
                // a Double.
                if (*d >= -2147483648.0 && *d <= 2147483647.0 && *d == std::trunc(*d) &&
                    field.find_first_of(".eE") == std::string::npos)
                    value = *d >= -32768 && *d <= 32767 ? Variant(static_cast<int16_t>(*d))
                                                        : Variant(static_cast<int32_t>(*d));
                else
                    value = Variant(*d);
            } else
                value = Variant(field);
            // Data that is no number gives a numeric variable zero.
            if (numeric && value.isString() && !vbrt::textToDouble(field)) value = Variant(int16_t{0});
            // assign converts the value to the target's declared type.
            assign(*target, f, value, false);
        }
        return;
    }
    case Op::LineInput: {
        int number = eval(*in.a, f, t1).toLong();
        // readLine raises error 62 at the end of the file and drops the line's CR, LF or CRLF.
        assign(*in.b, f, Variant(files_.readLine(number)), false);
        return;
    }
    case Op::Get: {
        int number = eval(*in.a, f, t1).toLong();
        // Position 0 means "read on from where the stream stands", as FileTable::place treats it.
        long long pos = in.b ? eval(*in.b, f, t2).toLong() : 0;
        Variant current = eval(*in.c, f, t3);
        const bool random = files_.mode(number) == FileTable::Mode::Random;
        const Slot slot = slotOf(*in.c, random);
        // A Variant in a Random file says its type; elsewhere the type it holds tells how much to read.
        if (current.isEmpty() && !(slot.described && slot.variant)) raise(13);
        // This is checked after the Empty test, so an Empty non-Variant target raises 13 before a
        // bad position raises 63.
        if (in.b && pos < 1) raise(63);
        // A Random file's record is read whole; a value that needs more than
        // it holds has a bad record length.
        const std::string record = random ? files_.readRecord(number, pos) : std::string();
        std::size_t at = 0;
        bool first = true;
        ByteReader reader([&](std::size_t n) {
            if (random) {
                // at never passes record.size(), so the subtraction cannot wrap. With a record
                // length of 4, a Long followed by an Integer leaves 0 bytes for the Integer, which
                // raises error 59.
                if (n > record.size() - at) raise(59);
                at += n;
                return record.substr(at - n, n);
            }
            // Only the first read uses pos; later reads pass 0. This way a record's or an array's
            // values come from consecutive bytes.
            std::string part = files_.readBytes(number, first ? pos : 0, n);
            first = false;
            return part;
        });
        Variant value = reader.value(current, slot);
        // A record is filled in place, so the object the variable already refers to gets the
        // values read.
        if (value.isObject()) {
            // A record read in place: its fields take the values read.
            auto into = std::dynamic_pointer_cast<RecordObject>(current.toObject());
            into->fields = std::dynamic_pointer_cast<RecordObject>(value.toObject())->fields;
            return;
        }
        assign(*in.c, f, std::move(value), false);
        return;
    }
    case Op::Put: {
        int number = eval(*in.a, f, t1).toLong();
        long long pos = in.b ? eval(*in.b, f, t2).toLong() : 0;
        const bool random = files_.mode(number) == FileTable::Mode::Random;
        std::string bytes;
        // The value is encoded before the position is checked. writeRecord raises error 59 for
        // more bytes than a record holds and zero-fills the rest of the record.
        putValue(bytes, eval(*in.c, f, t3), slotOf(*in.c, random));
        if (in.b && pos < 1) raise(63);
        if (random)
            files_.writeRecord(number, pos, bytes);
        else
            files_.writeBytes(number, pos, bytes);
        return;
    }
    case Op::Seek: {
        int number = eval(*in.a, f, t1).toLong();
        if (in.mode >= 2) {
            // Lock/Unlock: no range is the whole file; "To c" starts at the first record.
            long long first = in.b ? eval(*in.b, f, t2).toLong() : in.c ? 1 : 0;
            // With no end given, last equals first, so a single record or byte is locked.
            long long last = in.c ? eval(*in.c, f, t3).toLong() : first;
            if (in.b && first < 1) raise(63);
            files_.lock(number, first, last, in.mode == 3);
            return;
        }
        if (in.mode == 1) {
            int32_t width = eval(*in.b, f, t2).toLong();
            // Widths from 0 to 255 are allowed. At 0, FileTable::write does no wrapping.
            if (width < 0 || width > 255) raise(5);
            files_.setWidth(number, width);
            return;
        }
        long long pos = eval(*in.b, f, t2).toLong();
        if (pos < 1) raise(63);
        files_.seek(number, pos);
        return;
    }
    case Op::NameAs: {
        // hostPath resolves the name against the working folder and raises error 75 outside a
        // confined folder.
        std::string from = hostPath(eval(*in.a, f, t1).toString());
        std::string to = hostPath(eval(*in.b, f, t2).toString());
        // A missing source raises error 53 and an existing destination raises error 58; the rename
        // is attempted only after both checks.
        if (!vbfs::fileExists(from) && !vbfs::dirExists(from)) raise(53);
        if (vbfs::fileExists(to) || vbfs::dirExists(to)) raise(58);
        if (std::rename(vbfs::nativePath(from).c_str(), vbfs::nativePath(to).c_str()) != 0) raise(75);
        return;
    }
    default: raise(5);
    }
}

}  // namespace basic
