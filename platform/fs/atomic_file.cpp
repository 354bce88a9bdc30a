#include "fs/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "fs/native_path.h"
#include "fs/winpath.h"

namespace vbfs {

AtomicFile::AtomicFile(std::string targetPath, Durability durability)
    : target_(std::move(targetPath)), durability_(durability) {}

AtomicFile::~AtomicFile() {
    if (!committed_) discard();
}

bool AtomicFile::open() {
    // The temporary file's name is the system's own, like the target's.
    const std::string target = nativePath(target_).native();
    std::string dir = directoryOf(target);
    std::string pattern = (dir.empty() ? std::string(".") : dir) + "/." + fileNameOf(target) + ".XXXXXX";
    std::string buf = pattern;
    int fd = ::mkstemp(buf.data());
    if (fd < 0) {
        const std::string folder = directoryOf(target_);
        error_ =
            "cannot create a file in " + (folder.empty() ? std::string(".") : folder) + ": " + std::strerror(errno);
        failed_ = true;
        return false;
    }
    // A replaced file keeps its permissions (a private file stays private).
    struct stat old;
    ::fchmod(fd, ::stat(nativePath(target_).c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        ::unlink(buf.c_str());
        error_ = std::string("cannot open temporary file: ") + std::strerror(errno);
        failed_ = true;
        return false;
    }
    tempPath_ = buf;
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    if (failed_ || !file_) return false;
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        error_ = "cannot write " + target_ + ": " + std::strerror(errno);
        failed_ = true;
    }
    return !failed_;
}

bool AtomicFile::commit() {
    if (failed_ || !file_) {
        if (error_.empty()) error_ = "file was not opened";
        discard();
        return false;
    }
    bool ok = std::fflush(file_) == 0 && (durability_ == Durability::Unsynced || ::fsync(::fileno(file_)) == 0);
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    if (!ok) {
        error_ = "cannot write " + target_ + ": " + std::strerror(errno);
        discard();
        return false;
    }
    // Renaming over a file makes ext4 write the new file's blocks out at once
    // (so that the rename cannot reach the disk before the data); that costs
    // more than the rest of a small save. A file that need not survive a
    // power cut replaces a file that is no longer there instead.
    const NativePath target = nativePath(target_);
    if (durability_ == Durability::Unsynced) ::unlink(target.c_str());
    if (::rename(tempPath_.c_str(), target.c_str()) != 0) {
        error_ = "cannot replace " + target_ + ": " + std::strerror(errno);
        discard();
        return false;
    }
    tempPath_.clear();
    committed_ = true;
    return true;
}

void AtomicFile::discard() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!tempPath_.empty()) {
        ::unlink(tempPath_.c_str());
        tempPath_.clear();
    }
    failed_ = true;
}

bool writeFileAtomically(const std::string& path, std::string_view bytes, std::string* error) {
    AtomicFile f(path);
    bool ok = f.open() && f.write(bytes) && f.commit();
    if (!ok && error) *error = f.error();
    return ok;
}

}  // namespace vbfs
