// FileBuffer: the bytes of one file at a time, in storage kept from file to
// file. Reading many files allocates only as the largest needs, and no byte
// is written before the file's own bytes go there.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace vbfs {

class FileBuffer {
public:
    // Reads the whole file at `path`, with room for `slack` more bytes after
    // its end. False when it cannot be opened or read, or is no regular file
    // (a named pipe, a device, a folder).
    bool read(const std::string& path, std::size_t slack = 0);
    // Takes `text` in place of a file's bytes, with the same room after it.
    void assign(std::string_view text, std::size_t slack = 0);

    char* data() { return data_.get(); }
    std::size_t size() const { return size_; }

private:
    // Room for `capacity` bytes; the first size_ stay.
    void reserve(std::size_t capacity);
    // In a build with exact-size buffers: storage of exactly the bytes and
    // the slack; otherwise nothing.
    void fit(std::size_t slack);

    std::unique_ptr<char[]> data_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

}  // namespace vbfs
