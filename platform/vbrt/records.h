// Binary record files: fields in order, no padding, little-endian integers,
// Booleans as 16-bit -1/0, strings as a 16-bit byte count followed by the
// bytes (Windows-1252, no terminator), one-dimensional arrays as a dimension
// count, an element count and a lower bound. Every reader and writer of the
// suite's binary formats goes through these two classes.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vbrt {

// Raised by RecordReader when a file is shorter than its fields claim or a
// length or count cannot be right.
class RecordError : public std::runtime_error {
public:
    RecordError(const std::string& what, std::size_t offset);
    std::size_t offset() const { return offset_; }

private:
    std::size_t offset_;
};

// Largest byte count a string field can hold. Lengths are stored in 16 bits
// and read back as signed by Basic, so longer texts do not fit.
inline constexpr std::size_t kMaxRecordString = 32767;

// Header of a one-dimensional array field.
struct ArrayHeader {
    int16_t dimensions = 0;  // 0: empty array, nothing follows
    int32_t count = 0;
    int32_t lowerBound = 0;
};

// Puts the fields of a record into memory set aside for them in advance
// (RecordWriter::writeRecord): no room check per field, so a record of many
// small fields costs little more than its bytes. The encodings of both
// writers are the ones here.
class RecordCursor {
public:
    explicit RecordCursor(char* at) : at_(at) {}

    // The bytes a string field takes, cut as writeString cuts it.
    static std::size_t stringSize(std::string_view s) {
        return 2 + (s.size() > kMaxRecordString ? kMaxRecordString : s.size());
    }
    static constexpr std::size_t kArrayHeaderSize = 10;

    void writeInt16(int16_t v) { writeLittleEndian(static_cast<uint16_t>(v)); }
    void writeInt32(int32_t v) { writeLittleEndian(static_cast<uint32_t>(v)); }
    void writeBool(bool v) { writeInt16(v ? -1 : 0); }  // 16 bits: -1 or 0
    // The 16-bit length and the bytes; a text longer than kMaxRecordString
    // is cut there.
    void writeString(std::string_view s) {
        if (s.size() > kMaxRecordString) s = s.substr(0, kMaxRecordString);
        writeInt16(static_cast<int16_t>(s.size()));
        writeBytes(s);
    }
    void writeBytes(std::string_view bytes) {
        copy(at_, bytes.data(), bytes.size());
        at_ += bytes.size();
    }
    void writeArrayHeader(int32_t count, int32_t lowerBound) {
        writeInt16(1);
        writeInt32(count);
        writeInt32(lowerBound);
    }
    char* position() const { return at_; }

private:
    // On a little-endian machine the value's own bytes are the field's, and
    // one store of them is cheaper than a store per byte (which compilers do
    // not always merge).
    template <class Unsigned>
    void writeLittleEndian(Unsigned u) {
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(at_, &u, sizeof u);
        } else {
            for (std::size_t i = 0; i < sizeof u; ++i) at_[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
        }
        at_ += sizeof u;
    }
    // Most texts of a record are names of a few bytes: those are moved as
    // two overlapping words of the widest size that fits, without a call.
    static void copy(char* to, const char* from, std::size_t n) {
        auto pair = [&](auto word) {
            decltype(word) head, tail;
            std::memcpy(&head, from, sizeof word);
            std::memcpy(&tail, from + n - sizeof word, sizeof word);
            std::memcpy(to, &head, sizeof word);
            std::memcpy(to + n - sizeof word, &tail, sizeof word);
        };
        if (n > 16)
            std::memcpy(to, from, n);
        else if (n >= 8)
            pair(uint64_t{});
        else if (n >= 4)
            pair(uint32_t{});
        else if (n > 0) {
            to[0] = from[0];
            to[n / 2] = from[n / 2];
            to[n - 1] = from[n - 1];
        }
    }

    char* at_;
};

// The writers are inline: a parse-data file is hundreds of thousands of
// small fields, and a call per byte or per field would cost more than the
// bytes themselves.
class RecordWriter {
public:
    RecordWriter() = default;
    RecordWriter(const RecordWriter& other) { *this = other; }
    RecordWriter& operator=(const RecordWriter& other);
    RecordWriter(RecordWriter&&) noexcept = default;
    RecordWriter& operator=(RecordWriter&&) noexcept = default;

    void writeInt16(int16_t v) { RecordCursor(room(2)).writeInt16(v); }
    void writeInt32(int32_t v) { RecordCursor(room(4)).writeInt32(v); }
    void writeByte(uint8_t v) { *room(1) = static_cast<char>(v); }
    void writeBool(bool v) { RecordCursor(room(2)).writeBool(v); }
    // Writes the 16-bit length and the bytes. A text longer than
    // kMaxRecordString is cut there; use fits() first where cutting is wrong.
    void writeString(std::string_view s) { RecordCursor(room(RecordCursor::stringSize(s))).writeString(s); }
    void writeBytes(std::string_view bytes) {
        if (!bytes.empty()) std::memcpy(room(bytes.size()), bytes.data(), bytes.size());
    }
    // Array header for `count` elements; count 0 with dimensions 0 is the
    // empty array.
    void writeArrayHeader(int32_t count, int32_t lowerBound = 1) {
        RecordCursor(room(RecordCursor::kArrayHeaderSize)).writeArrayHeader(count, lowerBound);
    }
    void writeEmptyArray() { writeInt16(0); }
    // Fields of exactly `bytes` bytes in all, which `fill` puts through the
    // cursor it is given.
    template <class Fill>
    void writeRecord(std::size_t bytes, Fill fill) {
        char* at = room(bytes);
        RecordCursor cursor(at);
        fill(cursor);
        assert(cursor.position() == at + bytes);
    }

    static bool fits(std::string_view s) { return s.size() <= kMaxRecordString; }

    std::string_view data() const { return {buffer_.get(), size_}; }
    std::string take();
    std::size_t size() const { return size_; }
    void clear() { size_ = 0; }
    void reserve(std::size_t n) {
        if (n > capacity_) regrow(n);
    }

private:
    // Space for `n` more bytes, counted as written.
    char* room(std::size_t n) {
        if (capacity_ - size_ < n) regrow(size_ + n);
        char* at = buffer_.get() + size_;
        size_ += n;
        return at;
    }
    // Room for at least `needed` bytes in all, growing geometrically.
    void regrow(std::size_t needed);

    std::unique_ptr<char[]> buffer_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

class RecordReader {
public:
    // The reader does not copy: `data` must outlive it.
    explicit RecordReader(std::string_view data) : data_(data) {}

    int16_t readInt16();
    int32_t readInt32();
    uint8_t readByte();
    bool readBool();  // any non-zero 16-bit value is True
    std::string readString();
    std::string readBytes(std::size_t n);
    // Reads an array header and checks that `count` elements of at least
    // `minElementSize` bytes each can still follow.
    ArrayHeader readArrayHeader(std::size_t minElementSize = 1);
    // Checks that `count` items of at least `minItemSize` bytes can follow;
    // raises RecordError otherwise. Use before reserving or looping on a count.
    void requireItems(int64_t count, std::size_t minItemSize);
    // Checks that an array of `count` elements from `lowerBound` has its
    // upper bound in a Long; raises RecordError (at `at`) otherwise.
    static void requireArrayBounds(int32_t count, int32_t lowerBound, std::size_t at);

    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return data_.size() - pos_; }
    bool atEnd() const { return pos_ >= data_.size(); }
    void skip(std::size_t n);

private:
    void need(std::size_t n, const char* what);

    std::string_view data_;
    std::size_t pos_ = 0;
};

}  // namespace vbrt
