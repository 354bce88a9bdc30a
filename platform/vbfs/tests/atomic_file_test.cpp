/*
 * Tests the suite's saving of files: writeFileAtomically and AtomicFile (open, write, commit,
 * discard and the in-place fallback), plus openForUpdate and copyFile. AtomicSave seeds a folder
 * with one file and checks, by counting folder entries, that a failed or abandoned save leaves
 * that file's old bytes and no temporary beside it. SaveKeeps and SaveWrites are table-driven:
 * each case lays out its own folder, the saver writes "new", and the case checks the resulting
 * bytes, mode, group, links and attributes. The saver is another user when the test can become
 * one, and the current user otherwise. Any entry whose name starts with a dot is treated as a
 * leftover temporary.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <algorithm>
#include <functional>
#include <iostream>
#include <optional>

#include "vbfs/atomic_file.h"
#include "vbfs/winpath.h"
#include "vbfs/tests/temp_dir.h"
#include "testsupport/other_user.h"

namespace {

// Counts entries one level deep only. After a clean save the folder holds just the target, so a
// count of 2 shows a temporary left beside it.
std::size_t entriesIn(const std::string& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

// Each test starts with a fresh folder holding only settings.ini with "old contents".
class AtomicSave : public ::testing::Test {
protected:
    void SetUp() override { dir.write("settings.ini", "old contents"); }
    std::string target() const { return dir / "settings.ini"; }
    // Checks both the bytes and the entry count, so a save that left the target alone but
    // abandoned its temporary still fails here.
    void expectOldFileAlone() const {
        EXPECT_EQ(vbfs::readFile(target()), "old contents");
        EXPECT_EQ(entriesIn(dir.path()), 1u) << "a temporary file was left behind";
    }
    TempDir dir;
};

// The mode is set to 0600 first so that the check after commit shows the replacement took the old
// file's mode, not one made from the umask.
TEST_F(AtomicSave, CommitReplacesTheFileAndKeepsItsPermissions) {
    ASSERT_EQ(::chmod(target().c_str(), 0600), 0);
    std::string error;
    ASSERT_TRUE(vbfs::writeFileAtomically(target(), "new contents", &error)) << error;
    EXPECT_EQ(vbfs::readFile(target()), "new contents");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
    struct stat st;
    ASSERT_EQ(::stat(target().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The first AtomicFile goes out of scope without commit, so its destructor must drop the
// temporary. The second writes in two pieces, and the target still reads old in between, so bytes
// reach the target only at commit.
TEST_F(AtomicSave, UnsyncedSaveStillReplacesWholeOrNotAtAll) {
    {
        // Unsynced durability changes only whether data is flushed to disk, not the
        // whole-or-nothing replacement checked here.
        vbfs::AtomicFile abandoned(target(), vbfs::AtomicFile::Durability::Unsynced);
        ASSERT_TRUE(abandoned.open());
        ASSERT_TRUE(abandoned.write("half"));
    }
    expectOldFileAlone();
    vbfs::AtomicFile file(target(), vbfs::AtomicFile::Durability::Unsynced);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("new "));
    EXPECT_EQ(vbfs::readFile(target()), "old contents");
    ASSERT_TRUE(file.write("contents"));
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(vbfs::readFile(target()), "new contents");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// The three-byte string holds a NUL in the middle, so a save that treated the bytes as a C string
// would write only "a".
TEST_F(AtomicSave, NewFileIsCreated) {
    ASSERT_TRUE(vbfs::writeFileAtomically(dir / "fresh.kst", std::string("a\0b", 3)));
    EXPECT_EQ(vbfs::readFile(dir / "fresh.kst"), std::string("a\0b", 3));
}

TEST_F(AtomicSave, AbandonedOrDiscardedSaveLeavesTheOldFile) {
    {
        vbfs::AtomicFile f(target());
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.write("half of the new"));
        // Two entries while the save is open: the target plus the temporary the bytes go to, so
        // the target itself is not written yet.
        EXPECT_EQ(entriesIn(dir.path()), 2u);
    }
    expectOldFileAlone();

    vbfs::AtomicFile f(target());
    ASSERT_TRUE(f.open());
    // The write's result is ignored because only discard and the failing commit after it matter
    // here.
    f.write("half");
    f.discard();
    // After discard there is nothing left to commit, so commit reports failure and the old file
    // stays.
    EXPECT_FALSE(f.commit());
    expectOldFileAlone();
}

// Without open, both write and commit fail, and error() explains it rather than staying empty.
TEST_F(AtomicSave, CommitWithoutOpenFails) {
    vbfs::AtomicFile f(target());
    EXPECT_FALSE(f.write("x"));
    EXPECT_FALSE(f.commit());
    EXPECT_FALSE(f.error().empty());
    expectOldFileAlone();
}

TEST_F(AtomicSave, FailingWriteLeavesTheOldFile) {
    // A file size limit makes the disk refuse the bytes the way a full disk does.
    struct rlimit old;
    // The old limit is kept so it can be put back right after the save, before any check runs
    // under the small limit.
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default a write past RLIMIT_FSIZE raises SIGXFSZ, which ends the process. Ignored, the
    // write fails with an error instead, which is what the save must report.
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // Only the soft limit drops, to 4 bytes, so the 100000-byte save cannot fit, and raising it
    // back later is allowed.
    small.rlim_cur = 4;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    bool ok = vbfs::writeFileAtomically(target(), std::string(100000, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.empty());
    expectOldFileAlone();
}

// The target is a non-empty folder, so the rename over it fails. The error must say "cannot
// replace", the folder must survive, and 2 entries (settings.ini and busy) means no temporary was
// left.
TEST_F(AtomicSave, RenameThatCannotReplaceLeavesTheTargetAndNoTemporary) {
    std::filesystem::create_directories(dir / "busy/inside");
    std::string error;
    EXPECT_FALSE(vbfs::writeFileAtomically(dir / "busy", "bytes", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(vbfs::dirExists(dir / "busy/inside"));
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

// A missing parent folder, and a parent that is a regular file, both stop the temporary from being
// created. The first must say "cannot create".
TEST_F(AtomicSave, MissingFolderIsAnError) {
    std::string error;
    EXPECT_FALSE(vbfs::writeFileAtomically(dir / "no/such/folder/file.ini", "x", &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_FALSE(vbfs::writeFileAtomically(dir / "settings.ini/under-a-file", "x"));
    expectOldFileAlone();
}

// Makes a folder refuse new entries: file modes for an ordinary user, the
// immutable attribute for root, whom file modes do not stop.
class ReadOnlyFolder {
public:
    // An ordinary user drops the folder's write bits with mode 0555. Root ignores modes, so the
    // immutable flag is set instead through FS_IOC_GETFLAGS and FS_IOC_SETFLAGS. active_ stays
    // false if any step fails, and the test then skips.
    explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
        if (::geteuid() != 0) {
            active_ = ::chmod(path_.c_str(), 0555) == 0;
            return;
        }
        int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        // The flags are read, changed and written back, so other flags on the folder are kept.
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            active_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
    }
    // Undoes only what the constructor managed to do, restoring 0755 or clearing the immutable
    // flag. The guard is a local of the test body, so it runs before the fixture's TempDir is
    // removed.
    ~ReadOnlyFolder() {
        if (!active_) return;
        if (::geteuid() != 0) {
            ::chmod(path_.c_str(), 0755);
            return;
        }
        int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        ::close(fd);
    }
    bool active() const { return active_; }

private:
    std::string path_;
    bool active_ = false;
};

// In a folder that takes no new entries, a new file cannot be made at all. An existing file is
// instead opened in place and its bytes held until commit, leaving one entry throughout.
TEST_F(AtomicSave, AFolderThatCannotBeChangedHasItsFileWrittenInPlaceAndNoNewOne) {
    ReadOnlyFolder guard(dir.path());
    if (!guard.active()) GTEST_SKIP() << "this file system cannot make a folder read-only";
    std::string error;
    EXPECT_FALSE(vbfs::writeFileAtomically(dir / "new.ini", "x", &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    vbfs::AtomicFile file(target());
    ASSERT_TRUE(file.open()) << file.error();
    EXPECT_TRUE(file.inPlace());
    ASSERT_TRUE(file.write("new contents"));
    EXPECT_EQ(vbfs::readFile(target()), "old contents");  // untouched until the bytes are all there
    ASSERT_TRUE(file.commit()) << file.error();
    EXPECT_EQ(vbfs::readFile(target()), "new contents");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// A save does what writing the file in place would do to its mode, group
// and links, and keeps the file when its user may not write it. Run as root,
// the saver is an ordinary user who shares a group with the file's other
// owner; run by an ordinary user, "another user's file" is one the test
// makes unwritable, and the group is one of the user's further groups.
class SaveKeeps : public ::testing::Test {
protected:
    // The test folder is opened to 0755 so the saver, who may be another user, can reach the case
    // folders inside it.
    void SetUp() override { ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0); }

    // A folder of its own for a case: the saver's, or shared (the team's,
    // group-writable).
    std::string folder(const std::string& name, bool shared) const {
        // A shared folder is 0775, owned by root with the team's group; otherwise the saver owns
        // it. Ownership changes only with two users, since only root may give files away.
        const std::string path = dir / name;
        std::filesystem::create_directories(path);
        ::chmod(path.c_str(), shared ? 0775 : 0755);
        if (twoUsers) {
            if (shared)
                ::chown(path.c_str(), 0, testsupport::kTeam);
            else
                ::chown(path.c_str(), saver.uid, saver.gid);
        }
        return path;
    }
    // A file with its mode, owned by `owner` and, when given, of `group`.
    void file(const std::string& path, mode_t mode, const testsupport::UserId& owner,
              std::optional<gid_t> group = std::nullopt) const {
        // Parents are created first, since some cases put the file in a subfolder.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        { std::ofstream(path, std::ios::binary) << "old"; }
        // An owner of -1 leaves the owner unchanged, so an ordinary user only moves the file to
        // one of its own groups. The mode is set last.
        if (twoUsers || group) ::chown(path.c_str(), twoUsers ? owner.uid : -1, group.value_or(owner.gid));
        ::chmod(path.c_str(), mode);
    }

    // A further group of this user, to give a file when run by an ordinary user.
    static std::optional<gid_t> furtherGroup() {
        // Asks for up to 256 groups. On failure getgroups returns -1, the loop runs zero times and
        // the result is no group.
        gid_t groups[256];
        const int n = ::getgroups(256, groups);
        for (int i = 0; i < n; ++i)
            if (groups[i] != ::getegid()) return groups[i];
        return std::nullopt;
    }

    TempDir dir;
    // With two users the saver and the other owner are the fixed test users; otherwise both are
    // the current user.
    const bool twoUsers = testsupport::canBecomeAnotherUser();
    const testsupport::UserId me{::getuid(), ::getgid(), {}};
    const testsupport::UserId saver = twoUsers ? testsupport::kBen : me;
    const testsupport::UserId other = twoUsers ? testsupport::kAna : me;
    // With two users the team group is always there; otherwise it depends on the user having a
    // group besides its effective one.
    const std::optional<gid_t> team = twoUsers ? std::optional<gid_t>(testsupport::kTeam) : furtherGroup();
};

TEST_F(SaveKeeps, ModesGroupsAndLinks) {
    // One row of the table below; the fields are read in the loop after it.
    struct Case {
        const char* name;
        // Applied only around the save, as the saver.
        mode_t umask;
        // Lays the case out in its folder; returns the path saved.
        std::function<std::string(const std::string& folder)> lay;
        bool sharedFolder;
        const char* error;    // what the refusal says; nullptr for a save
        const char* checked;  // the file whose bytes, mode and group are checked
        // Compared against st_mode & 07777, so an added setuid, setgid or sticky bit also fails
        // the case.
        mode_t mode;
        // When set, the checked file's group must be the team group, and the case is skipped if
        // there is none.
        bool teamGroup;
        // Links that stay, with what they hold ("FOLDER" for the case's folder).
        std::vector<std::pair<const char*, std::string>> links;
    } cases[] = {
        {"a new file under umask 077",
         077,
         [](const std::string& f) { return f + "/new.txt"; },
         false,
         nullptr,
         "new.txt",
         0600,
         false,
         {}},
        {"a new file under umask 022",
         022,
         [](const std::string& f) { return f + "/new.txt"; },
         false,
         nullptr,
         "new.txt",
         0644,
         false,
         {}},
        {"the saver's own read-only file",
         022,
         [&](const std::string& f) {
             // The folder lets the saver rename, but a file the saver may not write is refused
             // with "Permission denied" and keeps its bytes and 0444.
             file(f + "/ro.txt", 0444, saver);
             return f + "/ro.txt";
         },
         false,
         "Permission denied",
         "ro.txt",
         0444,
         false,
         {}},
        {"another user's file in a group-writable folder",
         022,
         [&](const std::string& f) {
             // With two users, mode 0644 owned by the other lets the saver read but not write. As
             // an ordinary user, mode 0444 keeps the saver from writing. Either way the refusal
             // keeps the file as it was.
             file(f + "/theirs.txt", twoUsers ? 0644 : 0444, other, team);
             return f + "/theirs.txt";
         },
         true,
         "Permission denied",
         "theirs.txt",
         twoUsers ? 0644u : 0444u,
         team.has_value(),
         {}},
        {"a teammate's file keeps its group",
         022,
         [&](const std::string& f) {
             // Mode 0660 with the team group lets a teammate write. The save must keep both the
             // 0660 mode and the team group, not the saver's own group.
             file(f + "/team.txt", 0660, other, team);
             return f + "/team.txt";
         },
         true,
         nullptr,
         "team.txt",
         0660,
         true,
         {}},
        {"a link leads the save to its file",
         022,
         [&](const std::string& f) {
             // The save writes real.txt through the link, and link.txt stays a link holding the
             // absolute path ("FOLDER" is filled in at the check).
             file(f + "/real.txt", 0640, saver);
             std::filesystem::create_symlink(f + "/real.txt", f + "/link.txt");
             return f + "/link.txt";
         },
         false,
         nullptr,
         "real.txt",
         0640,
         false,
         {{"link.txt", "FOLDER/real.txt"}}},
        {"a chain of relative links across folders",
         022,
         [&](const std::string& f) {
             // Two relative links in different subfolders: a.txt leads up and across to b.txt,
             // which leads to c.txt beside it. Each link is resolved from the folder that holds
             // it.
             file(f + "/\xd0\xb4\xd0\xbe\xd0\xba\xd0\xbb\xd0\xb0\xd0\xb4/c.txt", 0600, saver);
             std::filesystem::create_directories(f + "/caf\xc3\xa9");
             std::filesystem::create_symlink("c.txt", f + "/\xd0\xb4\xd0\xbe\xd0\xba\xd0\xbb\xd0\xb0\xd0\xb4/b.txt");
             std::filesystem::create_symlink("../\xd0\xb4\xd0\xbe\xd0\xba\xd0\xbb\xd0\xb0\xd0\xb4/b.txt",
                                             f + "/caf\xc3\xa9/a.txt");
             // These subfolders were made by root, so they are given to the saver, as the case's
             // folder is.
             if (twoUsers) {
                 ::lchown((f + "/caf\xc3\xa9").c_str(), saver.uid, saver.gid);
                 ::lchown((f + "/\xd0\xb4\xd0\xbe\xd0\xba\xd0\xbb\xd0\xb0\xd0\xb4").c_str(), saver.uid, saver.gid);
             }
             return f + "/caf\xe9/a.txt";  // as the suite writes the name
         },
         false,
         nullptr,
         "\xd0\xb4\xd0\xbe\xd0\xba\xd0\xbb\xd0\xb0\xd0\xb4/c.txt",
         0600,
         false,
         {{"caf\xc3\xa9/a.txt", "../\xd0\xb4\xd0\xbe\xd0\xba\xd0\xbb\xd0\xb0\xd0\xb4/b.txt"},
          {"\xd0\xb4\xd0\xbe\xd0\xba\xd0\xbb\xd0\xb0\xd0\xb4/b.txt", "c.txt"}}},
        {"a link that leads nowhere makes its file",
         022,
         [&](const std::string& f) {
             // The link's target does not exist yet. The save creates made.txt with 0644 (0666
             // less umask 022) and leaves the link in place.
             std::filesystem::create_symlink("made.txt", f + "/dangling.txt");
             return f + "/dangling.txt";
         },
         false,
         nullptr,
         "made.txt",
         0644,
         false,
         {{"dangling.txt", "made.txt"}}},
        {"a link to a read-only file",
         022,
         [&](const std::string& f) {
             // Reached through a link, the read-only file is still refused, and the link itself
             // survives.
             file(f + "/ro.txt", 0444, saver);
             std::filesystem::create_symlink("ro.txt", f + "/to-ro.txt");
             return f + "/to-ro.txt";
         },
         false,
         "Permission denied",
         "ro.txt",
         0444,
         false,
         {{"to-ro.txt", "ro.txt"}}},
    };
    // Numbers the case folders case1, case2, and so on, so no case sees another's files.
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cases needing the team group are reported and passed over when this user has no further
        // group.
        if (c.teamGroup && !team) {
            std::cout << "skipped \"" << c.name << "\": this user has no further group\n";
            continue;
        }
        const std::string f = folder("case" + std::to_string(++n), c.sharedFolder);
        const std::string target = c.lay(f);
        // The umask is set inside the lambda so it governs the saver's save and is put back after
        // it. The lambda returns "saved" or the save's error text.
        const std::string said = testsupport::runAsOrdinaryUser(saver, [&] {
            const mode_t old = ::umask(c.umask);
            std::string error;
            const bool saved = vbfs::writeFileAtomically(target, "new", &error);
            ::umask(old);
            return saved ? std::string("saved") : error;
        });
        const std::string checked = f + "/" + c.checked;
        // A refused save must have left "old" in the checked file; a successful one must have
        // written "new".
        if (c.error) {
            EXPECT_NE(said.find(c.error), std::string::npos) << said;
            EXPECT_EQ(testsupport::readFile(checked), "old");
        } else {
            EXPECT_EQ(said, "saved");
            EXPECT_EQ(testsupport::readFile(checked), "new");
        }
        // stat follows links, so the mode and group checked are those of the file the links lead
        // to.
        struct stat st {};
        ASSERT_EQ(::stat(checked.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (c.teamGroup) {
            EXPECT_EQ(st.st_gid, *team);
        }
        // Bound by value so `to` can be rewritten. rfind at position 0 is a prefix test, and the 6
        // characters of "FOLDER" are replaced by the case folder.
        for (auto [link, to] : c.links) {
            if (to.rfind("FOLDER", 0) == 0) to.replace(0, 6, f);
            std::error_code ec;
            EXPECT_TRUE(std::filesystem::is_symlink(f + "/" + link, ec)) << link;
            EXPECT_EQ(std::filesystem::read_symlink(f + "/" + link, ec).string(), to) << link;
        }
        // Scans the case folder recursively, since saves through links may have written in
        // subfolders.
        for (const auto& e : std::filesystem::recursive_directory_iterator(f))
            EXPECT_NE(e.path().filename().string().front(), '.') << "a temporary file was left: " << e.path();
    }
}

}  // namespace

namespace {

// A third member of the team, who may read what the team's group may.
const testsupport::UserId kCarl{61003, 61003, {testsupport::kTeam}};

// A file's access list as the system stores it in "system.posix_acl_access":
// a version, then entries of a tag, permissions and an id, in tag order.
std::string accessList(std::initializer_list<std::tuple<uint16_t, uint16_t, uint32_t>> entries) {
    // Writes each number low byte first: the version 2 as 4 bytes, then each entry as a 2-byte
    // tag, 2-byte permissions and 4-byte id. For example, put(2, 4) appends the bytes 02 00 00 00.
    std::string bytes;
    auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xff);
    };
    put(2, 4);
    for (const auto& [tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return bytes;
}
constexpr uint16_t kUserObj = 0x01, kUser = 0x02, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
// Fills the id of entries that carry none.
constexpr uint32_t kNoId = 0xffffffff;

std::string attribute(const std::string& path, const char* name) {
    char value[1024];
    const ssize_t n = ::lgetxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "<none>" : std::string(value, static_cast<std::size_t>(n));
}

// The names come NUL-separated, so one attribute "user.origin" reads back as "user.origin " with a
// trailing space.
std::string attributeNames(const std::string& path) {
    char list[1024];
    const ssize_t n = ::llistxattr(path.c_str(), list, sizeof list);
    std::string names(list, n < 0 ? 0 : static_cast<std::size_t>(n));
    std::replace(names.begin(), names.end(), '\0', ' ');
    return names;
}

// lstat describes a link itself. On failure the zeroed struct is returned, so a missing file shows
// inode 0 and mode 0.
struct stat statOf(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// What reading a file as `user` gives.
std::string readAs(const testsupport::UserId& user, const std::string& path) {
    // Reads the file as that user, for checking who may read it after the save.
    return testsupport::runAs(user, [&] { return testsupport::readFile(path); });
}

// A save is a write of the file named: each case lays out a file, the saver
// saves "new" to it, and the case checks the file is the one it was, with
// what made it that file. Run as root, the saver is an ordinary user and
// the files and folders of other users are theirs; cases that need another
// user are in the next test.
class SaveWrites : public ::testing::Test {
protected:
    // One row of a table given to run(); check returns "" when the file is as it should be.
    struct Case {
        const char* name;
        // Lays the case out in its folder; returns the path saved.
        std::function<std::string(const std::string& folder)> lay;
        // What the file is found to be after the save: "" when as it should.
        std::function<std::string(const std::string& folder)> check;
        const char* error = nullptr;  // what a refusal says; nullptr for a save
        mode_t umask = 022;
        // The save, as the saver: writes "new" to the path unless given.
        std::function<std::string(const std::string& target)> save = nullptr;
    };

    // The test folder is opened to 0755 so a saver of another user can reach the case folders.
    void SetUp() override { ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0); }

    // A folder of its own for a case, of `owner` and `group` with `mode`.
    std::string folder(const std::string& name, const testsupport::UserId& owner, mode_t mode,
                       std::optional<gid_t> group = std::nullopt) const {
        const std::string path = dir / name;
        std::filesystem::create_directories(path);
        // The owner and group change only with two users, since only root may give a folder away.
        if (twoUsers) ::chown(path.c_str(), owner.uid, group.value_or(owner.gid));
        ::chmod(path.c_str(), mode);
        return path;
    }
    // A file holding "old" of `owner` with `mode`.
    void file(const std::string& path, mode_t mode, const testsupport::UserId& owner,
              std::optional<gid_t> group = std::nullopt) const {
        { std::ofstream(path, std::ios::binary) << "old"; }
        if (twoUsers) ::chown(path.c_str(), owner.uid, group.value_or(owner.gid));
        ::chmod(path.c_str(), mode);
    }
    // A link of `owner` at `at` that leads to `to`.
    void link(const std::string& to, const std::string& at, const testsupport::UserId& owner) const {
        // lchown changes the owner of the link itself, not its target; the cases about planted
        // links vary only this owner.
        std::filesystem::create_symlink(to, at);
        if (twoUsers) ::lchown(at.c_str(), owner.uid, owner.gid);
    }

    // Each case gets a folder owned by the saver, mode 0755, and its own save or the default save
    // of "new". The refusal text or "saved" is checked, then the case's own check, then the scan
    // for leftovers.
    void run(const std::vector<Case>& cases) {
        int n = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string f = folder("case" + std::to_string(++n), saver, 0755);
            const std::string target = c.lay(f);
            const std::string said = testsupport::runAsOrdinaryUser(saver, [&] {
                const mode_t old = ::umask(c.umask);
                std::string said = "saved", error;
                if (c.save)
                    said = c.save(target);
                else if (!vbfs::writeFileAtomically(target, "new", &error))
                    said = error;
                ::umask(old);
                return said;
            });
            if (c.error)
                EXPECT_NE(said.find(c.error), std::string::npos) << said;
            else
                EXPECT_EQ(said, "saved");
            EXPECT_EQ(c.check(f), "");
            for (const auto& e : std::filesystem::recursive_directory_iterator(f))
                EXPECT_NE(e.path().filename().string().front(), '.') << "a temporary file was left: " << e.path();
        }
    }

    TempDir dir;
    const bool twoUsers = testsupport::canBecomeAnotherUser();
    const testsupport::UserId me{::getuid(), ::getgid(), {}};
    const testsupport::UserId saver = twoUsers ? testsupport::kBen : me;
    const testsupport::UserId other = twoUsers ? testsupport::kAna : me;
};

// A save by a file opened where it lies (Append, Binary): "new" written
// at its end or over its start.
std::function<std::string(const std::string&)> inPlace(bool append) {
    // Opens the existing file where it lies. In append mode "new" goes after its bytes; otherwise
    // it overwrites the first three. A failing fclose is reported apart from a failing open.
    return [append](const std::string& to) {
        std::string error;
        std::FILE* file = vbfs::openForUpdate(to, append, &error);
        if (!file) return error;
        std::fputs("new", file);
        return std::fclose(file) == 0 ? std::string("saved") : std::string("not closed");
    };
}

// Says what differs, "" when nothing does.
std::string differs(const char* what, const std::string& got, const std::string& want) {
    // Each difference ends with "; ", so several can be joined and the case still reports "" only
    // when all match.
    return got == want ? "" : std::string(what) + " is \"" + got + "\", not \"" + want + "\"; ";
}
std::string differs(const char* what, long long got, long long want) {
    return got == want ? "" : std::string(what) + " is " + std::to_string(got) + ", not " + std::to_string(want) + "; ";
}

TEST_F(SaveWrites, TheFileNamed) {
    // Shared between a case's lay and its check: the inode from before the save, and the FIFO's
    // read end.
    ino_t inode = 0;
    int reader = -1;
    const std::vector<Case> cases = {
        {"a regular file is replaced by its renamed copy",
         [&](const std::string& f) {
             // A plain file is replaced by rename, so its inode must change while its mode 0640
             // carries over.
             file(f + "/plain.txt", 0640, saver);
             inode = statOf(f + "/plain.txt").st_ino;
             return f + "/plain.txt";
         },
         [&](const std::string& f) {
             const struct stat st = statOf(f + "/plain.txt");
             return differs("the text", testsupport::readFile(f + "/plain.txt"), "new") +
                    differs("the mode", st.st_mode & 07777, 0640) + (st.st_ino == inode ? "it was not replaced" : "");
         }},
        {"an access list is kept and its mask stays the mask",
         [&](const std::string& f) {
             // The file is 0600 with the team group, then given an access list: read-write for the
             // other user and the mask, nothing for the owning group. With an access list the
             // mode's group bits show the mask, so the file reads back as 0660.
             file(f + "/g.bas", 0600, saver, testsupport::kTeam);
             const std::string list = accessList({{kUserObj, 6, kNoId},
                                                  {kUser, 6, other.uid},
                                                  {kGroupObj, 0, kNoId},
                                                  {kMask, 6, kNoId},
                                                  {kOther, 0, kNoId}});
             ::lsetxattr((f + "/g.bas").c_str(), "system.posix_acl_access", list.data(), list.size(), 0);
             return f + "/g.bas";
         },
         [&](const std::string& f) {
             const std::string g = f + "/g.bas";
             // After the save the same list must be found, and the mode must still read 0660, so
             // the mask stays the mask.
             std::string wrong = differs("the text", testsupport::readFile(g), "new") +
                                 differs("the mode", statOf(g).st_mode & 07777, 0660) +
                                 differs("the access list", attribute(g, "system.posix_acl_access"),
                                         accessList({{kUserObj, 6, kNoId},
                                                     {kUser, 6, other.uid},
                                                     {kGroupObj, 0, kNoId},
                                                     {kMask, 6, kNoId},
                                                     {kOther, 0, kNoId}}));
             // With two users, the named user may read the file, but a teammate reached only
             // through the owning group, with no rights, may not.
             if (twoUsers)
                 wrong += differs("what the named user reads", readAs(other, g), "new") +
                          differs("what another of the group reads", readAs(kCarl, g), "<missing>");
             return wrong;
         }},
        {"extended attributes are kept, and no others given",
         [&](const std::string& f) {
             // The save must carry over user.origin with its bytes and add no other attribute.
             file(f + "/x.txt", 0644, saver);
             ::lsetxattr((f + "/x.txt").c_str(), "user.origin", "caf\xc3\xa9", 5, 0);
             return f + "/x.txt";
         },
         [&](const std::string& f) {
             return differs("the text", testsupport::readFile(f + "/x.txt"), "new") +
                    differs("the attribute", attribute(f + "/x.txt", "user.origin"), "caf\xc3\xa9") +
                    differs("the attributes", attributeNames(f + "/x.txt"), "user.origin ");
         }},
        {"two hard links are one file",
         [&](const std::string& f) {
             // Both names must show "new" and the link count stay 2. A rename over h1 would leave
             // h2 holding "old" and the count at 1.
             file(f + "/h1.txt", 0644, saver);
             std::filesystem::create_hard_link(f + "/h1.txt", f + "/h2.txt");
             return f + "/h1.txt";
         },
         [&](const std::string& f) {
             return differs("h1", testsupport::readFile(f + "/h1.txt"), "new") +
                    differs("h2", testsupport::readFile(f + "/h2.txt"), "new") +
                    differs("the links", statOf(f + "/h1.txt").st_nlink, 2);
         }},
        {"a FIFO's reader gets the text",
         [&](const std::string& f) {
             ::mkfifo((f + "/fifo1").c_str(), 0600);
             if (twoUsers) ::chown((f + "/fifo1").c_str(), saver.uid, saver.gid);
             // The read end is opened first and non-blocking, so the open returns without a
             // writer, and the save's open for writing then finds a reader.
             reader = ::open((f + "/fifo1").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             return f + "/fifo1";
         },
         [&](const std::string& f) {
             char got[16];
             // Reads what the save wrote, up to 16 bytes. A FIFO replaced by a regular file would
             // also fail the type check.
             const ssize_t n = ::read(reader, got, sizeof got);
             ::close(reader);
             return differs("what the reader got", std::string(got, n < 0 ? 0 : static_cast<std::size_t>(n)), "new") +
                    (S_ISFIFO(statOf(f + "/fifo1").st_mode) ? "" : "it is no longer a FIFO");
         }},
        {"/dev/null takes the text", [](const std::string&) { return std::string("/dev/null"); },
         [](const std::string&) {
             // The save must write into the device, leaving /dev/null a character device.
             return std::string(S_ISCHR(statOf("/dev/null").st_mode) ? "" : "/dev/null is no longer a device");
         }},
        {"/dev/stdout is the saver's standard output", [](const std::string& f) { return f + "/out.txt"; },
         [](const std::string& f) { return differs("the output", testsupport::readFile(f + "/out.txt"), "new"); },
         nullptr, 022,
         [](const std::string& out) {
             // Points descriptor 1 at out.txt, flushing stdout first so nothing buffered lands
             // there. A save to /dev/stdout must then end up in out.txt.
             const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
             std::fflush(stdout);
             ::dup2(fd, 1);
             std::string error;
             return vbfs::writeFileAtomically("/dev/stdout", "new", &error) ? std::string("saved") : error;
         }},
        {"a file that may be written in a folder that may not be changed",
         [&](const std::string& f) {
             // The folder at 0555 allows no temporary, but the file at 0666 may be written, so it
             // is written in place.
             file(f + "/open.txt", 0666, saver);
             ::chmod(f.c_str(), 0555);
             return f + "/open.txt";
         },
         [&](const std::string& f) {
             ::chmod(f.c_str(), 0755);
             return differs("the text", testsupport::readFile(f + "/open.txt"), "new");
         }},
        {"FileCopy gives a new copy the source's mode less the umask",
         [&](const std::string& f) {
             // A new copy of a 0644 source under umask 077 gets 0644 less 077, which is 0600.
             file(f + "/source.txt", 0644, saver);
             return f + "/copy.txt";
         },
         [&](const std::string& f) {
             return differs("the copy", testsupport::readFile(f + "/copy.txt"), "old") +
                    differs("the mode", statOf(f + "/copy.txt").st_mode & 07777, 0600);
         },
         nullptr, 077,
         [](const std::string& to) {
             std::string error;
             return vbfs::copyFile(vbfs::directoryOf(to) + "/source.txt", to, &error) ? std::string("saved") : error;
         }},
        {"FileCopy over a file keeps that file's mode",
         [&](const std::string& f) {
             // The destination is 0600 and emptied first, so the check shows both the copied bytes
             // and that the destination kept 0600, not the source's 0644.
             file(f + "/source.txt", 0644, saver);
             file(f + "/copy.txt", 0600, saver);
             ::truncate((f + "/copy.txt").c_str(), 0);
             return f + "/copy.txt";
         },
         [&](const std::string& f) {
             return differs("the copy", testsupport::readFile(f + "/copy.txt"), "old") +
                    differs("the mode", statOf(f + "/copy.txt").st_mode & 07777, 0600);
         },
         nullptr, 022,
         [](const std::string& to) {
             std::string error;
             return vbfs::copyFile(vbfs::directoryOf(to) + "/source.txt", to, &error) ? std::string("saved") : error;
         }},
        {"a new file opened to read and write is made with the umask",
         [&](const std::string& f) { return f + "/made.bin"; },
         [&](const std::string& f) {
             // Opened for update, a missing file is created with 0666 less umask 027, which is
             // 0640.
             return differs("the file", testsupport::readFile(f + "/made.bin"), "new") +
                    differs("the mode", statOf(f + "/made.bin").st_mode & 07777, 0640);
         },
         nullptr, 027, inPlace(false)},
        {"a file opened to read and write keeps what it holds past what is written",
         [&](const std::string& f) {
             // The file holds "old and more". Overwriting the first three bytes without truncating
             // must leave "new and more".
             file(f + "/held.bin", 0600, saver);
             std::ofstream(f + "/held.bin", std::ios::app) << " and more";
             return f + "/held.bin";
         },
         [&](const std::string& f) {
             return differs("the file", testsupport::readFile(f + "/held.bin"), "new and more");
         },
         nullptr, 022, inPlace(false)},
    };
    // All cases share the fixture, but each runs in its own folder.
    run(cases);
}

TEST_F(SaveWrites, InFoldersOfOtherUsers) {
    // Laying out folders and links owned by other users needs chown, so the test skips without two
    // users.
    if (!twoUsers) GTEST_SKIP() << "only root can lay out folders and links of other users";
    const std::vector<Case> cases = {
        {"a writable file in another user's folder is written in place",
         [&](const std::string& f) {
             // The saver may not add entries to the other user's folder, so the writable file is
             // written in place and keeps the other user as owner.
             const std::string theirs = folder("theirs", other, 0755);
             file(theirs + "/open.txt", 0666, other);
             return theirs + "/open.txt";
         },
         [&](const std::string&) {
             const std::string path = dir / "theirs/open.txt";
             return differs("the text", testsupport::readFile(path), "new") +
                    differs("the owner", statOf(path).st_uid, other.uid);
         }},
        {"a new file in another user's folder is refused",
         [&](const std::string&) { return folder("theirs2", other, 0755) + "/new.txt"; },
         [&](const std::string&) {
             // The refused save must not have created the file.
             return differs("the file", testsupport::readFile(dir / "theirs2/new.txt"), "<missing>");
         },
         "Permission denied"},
        {"a teammate's file in a sticky group folder is written in place",
         [&](const std::string&) {
             // In the sticky group folder the saver may add entries, but the check requires the
             // teammate's file to be written in place, still owned by the teammate.
             const std::string team = folder("team", me, 01775, testsupport::kTeam);
             file(team + "/t.txt", 0664, other, testsupport::kTeam);
             return team + "/t.txt";
         },
         [&](const std::string&) {
             const std::string path = dir / "team/t.txt";
             return differs("the text", testsupport::readFile(path), "new") +
                    differs("the owner", statOf(path).st_uid, other.uid);
         }},
        {"the saver's own link in a shared folder is followed",
         [&](const std::string& f) {
             // A world-writable sticky folder owned by the current user holds a link of the
             // saver's own, and the save follows it to mine.txt.
             file(f + "/mine.txt", 0600, saver);
             const std::string shared = folder("shared1", me, 01777);
             link(f + "/mine.txt", shared + "/x.txt", saver);
             return shared + "/x.txt";
         },
         [&](const std::string& f) { return differs("the file", testsupport::readFile(f + "/mine.txt"), "new"); }},
        {"the shared folder's owner's link is followed",
         [&](const std::string& f) {
             // Here the link belongs to the shared folder's owner, and it is followed too.
             file(f + "/mine.txt", 0600, saver);
             const std::string shared = folder("shared2", other, 01777);
             link(f + "/mine.txt", shared + "/x.txt", other);
             return shared + "/x.txt";
         },
         [&](const std::string& f) { return differs("the file", testsupport::readFile(f + "/mine.txt"), "new"); }},
        {"another user's link planted in a shared folder is refused",
         [&](const std::string& f) {
             // The link in the sticky folder belongs to neither the saver nor the folder's owner,
             // so the save is refused and mine.txt keeps "old".
             file(f + "/mine.txt", 0600, saver);
             const std::string shared = folder("shared3", me, 01777);
             link(f + "/mine.txt", shared + "/x.txt", other);
             return shared + "/x.txt";
         },
         [&](const std::string& f) { return differs("the file", testsupport::readFile(f + "/mine.txt"), "old"); },
         "Permission denied"},
        {"a planted link further on the way is refused",
         [&](const std::string& f) {
             // The saver's own link passes through shared4/d, a link of the other user in a sticky
             // folder. The save is refused though the last link is the saver's.
             file(f + "/mine.txt", 0600, saver);
             const std::string shared = folder("shared4", me, 01777);
             link(f, shared + "/d", other);
             link(shared + "/d/mine.txt", f + "/own-link.txt", saver);
             return f + "/own-link.txt";
         },
         [&](const std::string& f) { return differs("the file", testsupport::readFile(f + "/mine.txt"), "old"); },
         "Permission denied"},
        {"a file opened to append through the saver's own link in a shared folder",
         [&](const std::string& f) {
             // Opened to append through the saver's own link, the file ends as "old" followed by
             // "new".
             file(f + "/mine.txt", 0600, saver);
             const std::string shared = folder("shared5", me, 01777);
             link(f + "/mine.txt", shared + "/x.txt", saver);
             return shared + "/x.txt";
         },
         [&](const std::string& f) { return differs("the file", testsupport::readFile(f + "/mine.txt"), "oldnew"); },
         nullptr, 022, inPlace(true)},
        {"a file opened to append through another user's planted link is refused",
         [&](const std::string& f) {
             // The same planted link as before also refuses an open for append.
             file(f + "/mine.txt", 0600, saver);
             const std::string shared = folder("shared6", me, 01777);
             link(f + "/mine.txt", shared + "/x.txt", other);
             return shared + "/x.txt";
         },
         [&](const std::string& f) { return differs("the file", testsupport::readFile(f + "/mine.txt"), "old"); },
         "Permission denied", 022, inPlace(true)},
        {"a file opened to read and write through a planted link further on is refused",
         [&](const std::string& f) {
             // A planted link in the middle of the path refuses an open for read and write too.
             file(f + "/mine.txt", 0600, saver);
             const std::string shared = folder("shared7", me, 01777);
             link(f, shared + "/d", other);
             return shared + "/d/mine.txt";
         },
         [&](const std::string& f) { return differs("the file", testsupport::readFile(f + "/mine.txt"), "old"); },
         "Permission denied", 022, inPlace(false)},
    };
    // Runs the cases one after another, each in its own folder.
    run(cases);
}

}  // namespace
