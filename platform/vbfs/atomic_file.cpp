#include "vbfs/atomic_file.h"

#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "vbfs/native_path.h"
#include "vbfs/winpath.h"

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

// The components of a path, to be walked from the last of the vector
// backwards (so that a link's own path can be pushed in front of the rest).
void pushComponents(std::vector<std::string>& rest, std::string_view path) {
    std::vector<std::string> parts;
    for (std::size_t at = 0; at <= path.size();) {
        std::size_t end = path.find('/', at);
        if (end == std::string_view::npos) end = path.size();
        if (end > at && path.substr(at, end - at) != ".") parts.emplace_back(path.substr(at, end - at));
        at = end + 1;
    }
    rest.insert(rest.end(), parts.rbegin(), parts.rend());
}

// A folder everyone may write that keeps each entry to its owner (the
// sticky bit), as the shared temporary folders are: what another user left
// there is theirs.
bool isSharedFolder(const struct stat& folder) {
    return (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
}

// The file a save of `native` writes: the path with every symbolic link on
// the way followed, link after link, each relative one from the folder that
// holds it; a link that leads nowhere names the file to make, and a missing
// folder ends the walk (the save reports it). In a shared folder a link is
// followed only when it belongs to the saver or to the folder's owner (so a
// link planted there cannot lead a save elsewhere), whatever the machine's
// own rule; `refused` then names it and errno is EACCES. A link among the
// system's process files (/proc/self/fd/1, which /dev/stdout leads to)
// names an open file, not a path: the walk ends on it.
bool followLinks(std::string& native, std::string& refused) {
    if (native.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string done;  // the walked part, no link in it; "" for the root
    if (native.front() != '/') {
        std::vector<char> cwd(PATH_MAX);
        if (!::getcwd(cwd.data(), cwd.size())) return false;
        done = cwd.data();
        if (done == "/") done.clear();
    }
    std::vector<std::string> rest;
    pushComponents(rest, native);
    for (int hops = 0; !rest.empty();) {
        const std::string name = std::move(rest.back());
        rest.pop_back();
        if (name == "..") {
            done.erase(std::min(done.size(), done.rfind('/')));
            continue;
        }
        const std::string folder = done.empty() ? "/" : done;
        const std::string next = done + "/" + name;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) {
            // Missing (a file to make, or a folder the save reports missing).
            done = next;
            while (!rest.empty()) {
                done += "/" + rest.back();
                rest.pop_back();
            }
            break;
        }
        if (!S_ISLNK(st.st_mode)) {
            done = next;
            continue;
        }
        if (++hops > kMostLinks) {
            errno = ELOOP;
            return false;
        }
        struct stat holder {};
        if (::stat(folder.c_str(), &holder) != 0) return false;
        if (isSharedFolder(holder) && st.st_uid != ::geteuid() && st.st_uid != holder.st_uid) {
            refused = next;
            errno = EACCES;
            return false;
        }
        struct statfs fs {};
        if (rest.empty() && ::statfs(folder.c_str(), &fs) == 0 && fs.f_type == PROC_SUPER_MAGIC) {
            done = next;
            break;
        }
        std::string to;
        if (!readLink(next, to)) return false;
        if (to.empty()) {
            errno = ENOENT;
            return false;
        }
        if (to.front() == '/') done.clear();
        pushComponents(rest, to);
    }
    native = done.empty() ? "/" : done;
    return true;
}

// Whether the saver may rename a new file over `old` in `folder`: never in
// a folder whose entries stay their owners' (sticky) when neither the file
// nor the folder is the saver's, unless the saver is root.
bool folderLetsReplace(const std::string& folder, const struct stat& old) {
    struct stat holder {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &holder) != 0) return false;
    if (::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) != 0) return false;
    const uid_t me = ::geteuid();
    return me == 0 || (holder.st_mode & S_ISVTX) == 0 || old.st_uid == me || holder.st_uid == me;
}

// The names of the extended attributes `list` gives (a file's access list
// is one, "system.posix_acl_access"); false with errno when they cannot be
// listed.
template <typename List>
bool attributeNames(List list, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> all(256);
    ssize_t size;
    while ((size = list(all.data(), all.size())) < 0) {
        if (errno == ENOTSUP) return true;  // a file system without any
        if (errno != ERANGE) return false;
        all.resize(all.size() * 2);
    }
    for (std::size_t at = 0; at < static_cast<std::size_t>(size);) {
        const std::string name(all.data() + at);
        at += name.size() + 1;
        if (!name.empty()) names.push_back(name);
    }
    return true;
}

// Gives the new file of a save (`to`) every extended attribute of the old
// one (`from`, a path: reading them needs no read permission) and no other
// (a folder's default access list gives a new file one of its own); false
// with errno when one cannot be, and the save then writes the old file in
// place. The access list comes after the mode, as it sets the group's bits
// to its mask.
bool keepAttributes(const std::string& from, int to) {
    std::vector<std::string> had, got;
    if (!attributeNames([&](char* b, std::size_t n) { return ::llistxattr(from.c_str(), b, n); }, had) ||
        !attributeNames([&](char* b, std::size_t n) { return ::flistxattr(to, b, n); }, got))
        return false;
    for (const std::string& name : got)
        if (std::find(had.begin(), had.end(), name) == had.end() && ::fremovexattr(to, name.c_str()) != 0) return false;
    std::vector<char> value;
    for (const std::string& name : had) {
        ssize_t size = ::lgetxattr(from.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<std::size_t>(size) + 1);
        size = ::lgetxattr(from.c_str(), name.c_str(), value.data(), value.size());
        if (size < 0 || ::fsetxattr(to, name.c_str(), value.data(), static_cast<std::size_t>(size), 0) != 0)
            return false;
    }
    return true;
}

// Writes all of `bytes` to `fd`; false with errno.
bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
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

}  // namespace

std::string systemReason(int errorNumber) {
    const char* text = ::strerrordesc_np(errorNumber);
    return text ? text : "error " + std::to_string(errorNumber);
}

AtomicFile::AtomicFile(std::string targetPath, Durability durability)
    : target_(std::move(targetPath)), durability_(durability) {}

AtomicFile::~AtomicFile() {
    if (!committed_) discard();
}

bool AtomicFile::fail(const std::string& what) {
    errorNumber_ = errno;
    error_ = what + ": " + systemReason(errno);
    failed_ = true;
    return false;
}

bool AtomicFile::open() {
    // The temporary file's name is the system's own, like the target's.
    std::string real = nativePath(target_).native();
    std::string refused;
    if (!followLinks(real, refused)) {
        if (!refused.empty())
            return fail("cannot save " + target_ + ": the link " + suiteTextFromNative(refused) +
                        " belongs to another user of a shared folder");
        return fail("cannot save " + target_);
    }
    realTarget_ = real;
    struct stat old {};
    if (::lstat(real.c_str(), &old) != 0) {
        if (errno != ENOENT) return fail("cannot save " + target_);
    } else if (S_ISLNK(old.st_mode) || (!S_ISREG(old.st_mode) && !S_ISDIR(old.st_mode))) {
        // A FIFO, a device, an open file named through /proc: its bytes go to it.
        return openInPlace(real, false);
    }
    const bool replacing = S_ISREG(old.st_mode);
    const std::string folder = folderOf(real);
    if (replacing) {
        // Replacing a file is writing it: the saver must be allowed to
        // write the file itself, not only the folder that holds it. This
        // asks the system the question an open for writing would (root may
        // write any file).
        if (::faccessat(AT_FDCWD, real.c_str(), W_OK, AT_EACCESS) != 0) return fail("cannot save " + target_);
        // A copy renamed over one name of several would leave the others
        // with the old bytes; one the folder does not let the saver rename.
        if (old.st_nlink > 1 || !folderLetsReplace(folder, old)) return openInPlace(real, true);
    }
    std::string temp;
    // A replaced file's bytes are private until it has the old file's mode.
    const int fd = createTemporary(folder, nameOf(real), replacing ? 0600 : newFileMode_, temp);
    if (fd < 0) {
        if (replacing) return openInPlace(real, true);
        return fail("cannot create a file in " + (folder.empty() ? std::string(".") : suiteTextFromNative(folder)));
    }
    auto dropTemporary = [&] {
        ::close(fd);
        ::unlink(temp.c_str());
    };
    if (replacing) {
        // The copy becomes the file only with its owner, group, mode (which
        // comes after the owner, whose change clears the set-id bits) and
        // attributes; else the file itself is written.
        if (::fchown(fd, old.st_uid, old.st_gid) != 0 || ::fchmod(fd, old.st_mode & 07777) != 0 ||
            !keepAttributes(real, fd)) {
            dropTemporary();
            return openInPlace(real, true);
        }
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        const int why = errno;
        dropTemporary();
        errno = why;
        return fail("cannot open temporary file");
    }
    tempPath_ = temp;
    return true;
}

// The file is opened now, so that a save that cannot be made fails here;
// its bytes wait in memory until commit().
bool AtomicFile::openInPlace(const std::string& real, bool regular) {
    // A regular file's name was walked link by link; a link put there since
    // is not followed. A FIFO with nobody reading it is refused rather than
    // waited on ("No such device or address"); once open, writes to it wait
    // for its reader as writes do.
    const int fd = ::open(real.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (regular ? O_NOFOLLOW : O_NONBLOCK));
    if (fd < 0) return fail("cannot save " + target_);
    if (!regular) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct stat st {};
    placeRegular_ = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    placeFd_ = fd;
    inPlace_ = true;
    return true;
}

bool AtomicFile::write(std::string_view bytes) {
    if (failed_ || (!file_ && placeFd_ < 0)) return false;
    if (placeFd_ >= 0) {
        pending_.append(bytes);
        return true;
    }
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file_) != bytes.size()) {
        fail("cannot write " + target_);
    }
    return !failed_;
}

bool AtomicFile::commitInPlace() {
    const int fd = placeFd_;
    placeFd_ = -1;
    bool ok = (!placeRegular_ || ::ftruncate(fd, 0) == 0) && writeAll(fd, pending_) &&
              (!placeRegular_ || durability_ == Durability::Unsynced || ::fsync(fd) == 0);
    int why = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        why = errno;
    }
    errno = why;
    pending_.clear();
    if (!ok) {
        fail("cannot write " + target_);
        return false;
    }
    committed_ = true;
    return true;
}

bool AtomicFile::commit() {
    if (failed_ || (!file_ && placeFd_ < 0)) {
        if (error_.empty()) error_ = "file was not opened";
        discard();
        return false;
    }
    if (placeFd_ >= 0) return commitInPlace();
    bool ok = std::fflush(file_) == 0 && (durability_ == Durability::Unsynced || ::fsync(::fileno(file_)) == 0);
    if (std::fclose(file_) != 0) ok = false;
    file_ = nullptr;
    if (!ok) {
        fail("cannot write " + target_);
        discard();
        return false;
    }
    // Renaming over a file makes ext4 write the new file's blocks out at once
    // (so that the rename cannot reach the disk before the data); that costs
    // more than the rest of a small save. A file that need not survive a
    // power cut replaces a file that is no longer there instead.
    if (durability_ == Durability::Unsynced) ::unlink(realTarget_.c_str());
    if (::rename(tempPath_.c_str(), realTarget_.c_str()) != 0) {
        fail("cannot replace " + target_);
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
    if (placeFd_ >= 0) {
        ::close(placeFd_);
        placeFd_ = -1;
        pending_.clear();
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

bool copyFile(const std::string& from, const std::string& to, std::string* error) {
    auto failed = [&](const std::string& what) {
        if (error) *error = what + ": " + systemReason(errno);
        return false;
    };
    // Not blocking: a FIFO named as the source is refused, never waited on.
    const int in = ::open(nativePath(from).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) return failed("cannot read " + from);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{in};
    struct stat st {};
    if (::fstat(in, &st) != 0) return failed("cannot read " + from);
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return failed("cannot copy " + from + ", which is not a regular file");
    }
    AtomicFile out(to);
    out.setNewFileMode(st.st_mode & 0777);
    if (!out.open()) {
        if (error) *error = out.error();
        return false;
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failed("cannot read " + from);
        if (n == 0) break;
        out.write(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    if (!out.commit()) {
        if (error) *error = out.error();
        return false;
    }
    return true;
}

std::FILE* openForUpdate(const std::string& path, bool append, std::string* error) {
    auto failed = [&](const std::string& why) -> std::FILE* {
        if (error) *error = "cannot open " + path + ": " + why;
        return nullptr;
    };
    std::string real = nativePath(path).native();
    std::string refused;
    if (!followLinks(real, refused)) {
        if (!refused.empty())
            return failed("the link " + suiteTextFromNative(refused) +
                          " belongs to another user of a shared folder: " + systemReason(EACCES));
        return failed(systemReason(errno));
    }
    // The walk ends on a name that is no link, unless it names an open
    // file through the system's process files (/dev/stdout).
    struct stat st {};
    const bool processFile = ::lstat(real.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
    const int flags =
        O_CREAT | O_CLOEXEC | O_NOCTTY | (append ? O_WRONLY | O_APPEND : O_RDWR) | (processFile ? 0 : O_NOFOLLOW);
    const int fd = ::open(real.c_str(), flags, 0666);
    if (fd < 0) return failed(systemReason(errno));
    std::FILE* file = ::fdopen(fd, append ? "ab" : "r+b");
    if (!file) {
        const int why = errno;
        ::close(fd);
        return failed(systemReason(why));
    }
    return file;
}

}  // namespace vbfs
