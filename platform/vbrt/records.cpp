/*
 * Out-of-line parts of the record writer and reader. The writer keeps a heap buffer with separate
 * size and capacity, and regrow enlarges it when room() lacks space. The reader walks a borrowed
 * view with a position. Every read first calls need, so a short file raises RecordError with the
 * offset instead of reading past the end.
 */
#include "vbrt/records.h"

#include <climits>
#include <cstring>

namespace vbrt {

RecordError::RecordError(const std::string& what, std::size_t offset)
    : std::runtime_error(what + " at byte " + std::to_string(offset)), offset_(offset) {}

RecordWriter& RecordWriter::operator=(const RecordWriter& other) {
    if (this == &other) return *this;
    // The buffer is kept when it is big enough, and only other's bytes up to its size are copied,
    // not its spare capacity.
    size_ = 0;
    reserve(other.size_);
    writeBytes(other.data());
    return *this;
}

std::string RecordWriter::take() {
    // The bytes are copied out and the buffer freed, leaving the writer empty with no capacity.
    std::string out(data());
    buffer_.reset();
    size_ = capacity_ = 0;
    return out;
}

void RecordWriter::regrow(std::size_t needed) {
    // Growth starts from at least 256 and doubles. For example, needing 300 bytes from capacity 0
    // gives 256, then 512.
    std::size_t capacity = capacity_ < 256 ? 256 : capacity_;
    while (capacity < needed) capacity *= 2;
    // The new bytes are left uninitialised; only the first size_ are copied, and room() hands the
    // rest out to be written.
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) std::memcpy(bigger.get(), buffer_.get(), size_);
    buffer_ = std::move(bigger);
    capacity_ = capacity;
}

void RecordReader::need(std::size_t n, const char* what) {
    if (n > remaining())
        throw RecordError(std::string("file is truncated: ") + what + " needs " + std::to_string(n) + " bytes, " +
                              std::to_string(remaining()) + " left",
                          pos_);
}

int16_t RecordReader::readInt16() {
    need(2, "16-bit field");
    auto b0 = static_cast<uint8_t>(data_[pos_]);
    auto b1 = static_cast<uint8_t>(data_[pos_ + 1]);
    pos_ += 2;
    return static_cast<int16_t>(static_cast<uint16_t>(b0 | (b1 << 8)));
}

int32_t RecordReader::readInt32() {
    need(4, "32-bit field");
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(static_cast<uint8_t>(data_[pos_ + i])) << (8 * i);
    pos_ += 4;
    return static_cast<int32_t>(u);
}

uint8_t RecordReader::readByte() {
    need(1, "byte field");
    return static_cast<uint8_t>(data_[pos_++]);
}

bool RecordReader::readBool() { return readInt16() != 0; }

std::string RecordReader::readString() {
    std::size_t at = pos_;
    int16_t n = readInt16();
    // A length with the top bit set reads as negative and is refused.
    if (n < 0) throw RecordError("damaged file: negative string length " + std::to_string(n), at);
    return readBytes(static_cast<std::size_t>(n));
}

std::string RecordReader::readBytes(std::size_t n) {
    need(n, "text or byte field");
    std::string out(data_.substr(pos_, n));
    pos_ += n;
    return out;
}

void RecordReader::requireItems(int64_t count, std::size_t minItemSize) {
    if (count < 0) throw RecordError("damaged file: negative count " + std::to_string(count), pos_);
    // This divides rather than multiplies, so count times size cannot overflow. For example, 10
    // bytes left with items of 4 allow at most 2.
    if (minItemSize > 0 && static_cast<uint64_t>(count) > remaining() / minItemSize)
        throw RecordError("damaged file: count " + std::to_string(count) + " exceeds the " +
                              std::to_string(remaining()) + " bytes left",
                          pos_);
}

ArrayHeader RecordReader::readArrayHeader(std::size_t minElementSize) {
    std::size_t at = pos_;
    ArrayHeader h;
    h.dimensions = readInt16();
    if (h.dimensions == 0) return h;
    if (h.dimensions != 1)
        throw RecordError("damaged file: array with " + std::to_string(h.dimensions) + " dimensions", at);
    h.count = readInt32();
    h.lowerBound = readInt32();
    requireItems(h.count, minElementSize);
    requireArrayBounds(h.count, h.lowerBound, at);
    return h;
}

void RecordReader::requireArrayBounds(int32_t count, int32_t lowerBound, std::size_t at) {
    // The sum is widened to 64 bits so that the last index, lowerBound + count - 1, is computed
    // without overflow. For example, 10 elements from 2147483640 would end at 2147483649 and are
    // refused.
    if (static_cast<int64_t>(lowerBound) + count - 1 > INT32_MAX)
        throw RecordError("damaged file: an array of " + std::to_string(count) + " elements from " +
                              std::to_string(lowerBound) + " ends past the largest Long",
                          at);
}

void RecordReader::skip(std::size_t n) {
    need(n, "skipped field");
    pos_ += n;
}

}  // namespace vbrt
