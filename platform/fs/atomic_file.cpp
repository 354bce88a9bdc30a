#include "fs/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "fs/native_path.h"
#include "fs/winpath.h"

namespace vbfs {
namespace {

// As many links in a row as the system itself follows.
constexpr int kMostLinks = 40;

// The folder of a path in the system's own bytes ("" for a bare name), and
// the name in it.
std::string folderOf(const std::string& native) {
    const auto slash = native.rfind('/');
    if (slash == std::string::npos) return "";
    return slash == 0 ? "/" : native.substr(0, slash);
}
std::string nameOf(const std::string& native) { return native.substr(native.rfind('/') + 1); }

// What a symbolic link holds; false with errno set when it cannot be read.
bool readLink(const std::string& link, std::string& to) {
    std::vector<char> buffer(PATH_MAX);
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), buffer.data(), buffer.size());
        if (n < 0) return false;
        if (static_cast<std::size_t>(n) < buffer.size()) {
            to.assign(buffer.data(), static_cast<std::size_t>(n));
            return true;
        }
        buffer.resize(buffer.size() * 2);
    }
}

// The file a save of `native` replaces: the path itself, or where the
// symbolic link there leads, link after link, each relative one from the
// folder that holds it; a link that leads nowhere names the file to make.
// The link itself stays. The system is asked first whether it would follow
// the link for this user (it refuses another user's link in a shared
// folder such as /tmp), so the save goes nowhere an open would not.
bool followLinks(std::string& native) {
    struct stat st {};
    if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    if (::stat(native.c_str(), &st) != 0 && errno != ENOENT) return false;
    for (int hops = 0; hops < kMostLinks; ++hops) {
        std::string to;
        if (!readLink(native, to)) return false;
        if (to.empty()) {
            errno = ENOENT;
            return false;
        }
        if (to.front() != '/') {
            const std::string folder = folderOf(native);
            if (!folder.empty()) to = (folder == "/" ? folder : folder + "/") + to;
        }
        native = std::move(to);
        if (::lstat(native.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return true;
    }
    errno = ELOOP;
    return false;
}

// A new file in `folder` named after `name`, made with `mode` (less the
// umask, as the system gives every new file); -1 with errno when none can be.
int createTemporary(const std::string& folder, const std::string& name, mode_t mode, std::string& made) {
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device seed;
    std::mt19937 pick(seed());
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix(6, ' ');
        for (char& c : suffix) c = kLetters[letter(pick)];
        made = (folder.empty() ? std::string(".") : folder) + "/." + name + "." + suffix;
        const int fd = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Gives the new file of a save the owner and group of the file it replaces:
// both where the saver may (root, or a user saving their own file), else
// the group, which a member of it may give. A group that cannot be kept is
// acceptable only when it held no more than everyone else holds, as the
// file's readers keep their access then; otherwise false with errno set,
// and the old file stays.
bool keepOwnership(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0) return true;
    const int why = errno;
    const mode_t group = (old.st_mode >> 3) & 07, others = old.st_mode & 07;
    if ((group & ~others) == 0) return true;
    errno = why;
    return false;
}

}  // namespace

AtomicFile::AtomicFile(std::string targetPath, Durability durability)
    : target_(std::move(targetPath)), durability_(durability) {}

AtomicFile::~AtomicFile() {
    if (!committed_) discard();
}

bool AtomicFile::open() {
    auto fail = [this](const std::string& what) {
        error_ = what + ": " + std::strerror(errno);
        failed_ = true;
        return false;
    };
    // The temporary file's name is the system's own, like the target's.
    std::string real = nativePath(target_).native();
    if (!followLinks(real)) return fail("cannot save " + target_);
    struct stat old {};
    const bool replacing = ::stat(real.c_str(), &old) == 0;
    // Replacing a file is writing it: the saver must be allowed to write the
    // file itself, not only the folder that holds it. This asks the system
    // the question an open for writing would (root may write any file).
    if (replacing && ::faccessat(AT_FDCWD, real.c_str(), W_OK, AT_EACCESS) != 0) return fail("cannot save " + target_);
    std::string temp;
    const std::string folder = folderOf(real);
    // A replaced file's bytes are private until it has the old file's mode.
    const int fd = createTemporary(folder, nameOf(real), replacing ? 0600 : 0666, temp);
    if (fd < 0)
        return fail("cannot create a file in " + (folder.empty() ? std::string(".") : suiteTextFromNative(folder)));
    auto dropTemporary = [&](const std::string& what) {
        const int why = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = why;
        return fail(what);
    };
    // Changing the owner clears the set-id bits, so the mode comes last.
    if (replacing && !keepOwnership(fd, old)) return dropTemporary("cannot keep the group of " + target_);
    if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) return dropTemporary("cannot keep the mode of " + target_);
    file_ = ::fdopen(fd, "wb");
    if (!file_) return dropTemporary("cannot open temporary file");
    tempPath_ = temp;
    realTarget_ = real;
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
    if (durability_ == Durability::Unsynced) ::unlink(realTarget_.c_str());
    if (::rename(tempPath_.c_str(), realTarget_.c_str()) != 0) {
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
