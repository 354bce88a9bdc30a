#include "vbfs/file_buffer.h"

#include "vbfs/native_path.h"
#include "vbfs/winpath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

namespace vbfs {

namespace {

#ifdef KS_EXACT_FILE_BUFFERS
// Each file gets storage of its own size and nothing more, so a read past
// its end leaves the allocation (built for AddressSanitizer).
constexpr bool kExactSize = true;
#else
constexpr bool kExactSize = false;
#endif

}  // namespace

void FileBuffer::fit(std::size_t slack) {
    if (!kExactSize || capacity_ == size_ + slack) return;
    std::unique_ptr<char[]> exact(new char[size_ + slack]);
    if (size_ > 0) std::memcpy(exact.get(), data_.get(), size_);
    data_ = std::move(exact);
    capacity_ = size_ + slack;
}

void FileBuffer::reserve(std::size_t capacity) {
    if (capacity <= capacity_) return;
    // Most source files fit the first storage taken, and growing twofold keeps
    // what is outgrown on the way to a larger file below that file's size.
    constexpr std::size_t kFirstCapacity = 128 << 10;
    capacity = std::max({capacity, 2 * capacity_, kFirstCapacity});
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (size_ > 0) std::memcpy(grown.get(), data_.get(), size_);
    data_ = std::move(grown);
    capacity_ = capacity;
}

namespace {

// Reads the whole regular file at `path` into storage that `room(n)` makes
// at least n bytes long and gives the start of; `size` is how many bytes
// were read. False when it cannot be opened or read, is no regular file, or
// holds more than `most` bytes.
template <class Room>
bool readRegularFile(const std::string& path, std::size_t slack, std::size_t& size, Room room,
                     std::size_t most = std::numeric_limits<std::size_t>::max()) {
    size = 0;
    // Without O_NONBLOCK, opening a named pipe waits for a writer, which may
    // never come; a regular file reads the same either way. Only regular
    // files are read: a pipe, a device or a folder named where a file is
    // expected is reported like a missing file.
    int fd = ::open(nativePath(path).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<uint64_t>(st.st_size) <= most;
    if (ok) {
        // Room for the whole file and one byte more, so the read that finds
        // the end needs no growth; a file that grows is read on to its end.
        std::size_t capacity = static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 0) + 1 + slack;
        char* data = room(capacity);
        for (;;) {
            if (size + slack == capacity) data = room(capacity += 65536);
            ssize_t n = ::read(fd, data + size, capacity - slack - size);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                ok = false;
                break;
            }
            if (n == 0) break;
            size += static_cast<std::size_t>(n);
            // A file that grows while it is read may pass the limit.
            if (size > most) {
                ok = false;
                break;
            }
        }
    }
    ::close(fd);
    return ok;
}

}  // namespace

bool FileBuffer::read(const std::string& path, std::size_t slack) {
    size_ = 0;
    const bool ok = readRegularFile(path, slack, size_, [this](std::size_t capacity) {
        reserve(capacity);
        return data_.get();
    });
    if (ok) fit(slack);
    return ok;
}

std::optional<std::string> readFile(const std::string& path) {
    return readFile(path, std::numeric_limits<std::size_t>::max());
}

std::optional<std::string> readFile(const std::string& path, std::size_t most) {
    std::string text;
    std::size_t size = 0;
    if (!readRegularFile(
            path, 0, size,
            [&text](std::size_t capacity) {
                text.resize(capacity);
                return text.data();
            },
            most))
        return std::nullopt;
    text.resize(size);
    return text;
}

void FileBuffer::assign(std::string_view text, std::size_t slack) {
    size_ = 0;
    reserve(text.size() + slack);
    if (!text.empty()) std::memcpy(data_.get(), text.data(), text.size());
    size_ = text.size();
    fit(slack);
}

}  // namespace vbfs
