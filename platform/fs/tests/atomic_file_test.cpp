#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>

#include "fs/atomic_file.h"
#include "fs/winpath.h"
#include "fs/tests/temp_dir.h"
#include "testsupport/other_user.h"

namespace {

std::size_t entriesIn(const std::string& dir) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

class AtomicSave : public ::testing::Test {
protected:
    void SetUp() override { dir.write("settings.ini", "old contents"); }
    std::string target() const { return dir / "settings.ini"; }
    void expectOldFileAlone() const {
        EXPECT_EQ(vbfs::readFile(target()), "old contents");
        EXPECT_EQ(entriesIn(dir.path()), 1u) << "a temporary file was left behind";
    }
    TempDir dir;
};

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

TEST_F(AtomicSave, UnsyncedSaveStillReplacesWholeOrNotAtAll) {
    {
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

TEST_F(AtomicSave, NewFileIsCreated) {
    ASSERT_TRUE(vbfs::writeFileAtomically(dir / "fresh.kst", std::string("a\0b", 3)));
    EXPECT_EQ(vbfs::readFile(dir / "fresh.kst"), std::string("a\0b", 3));
}

TEST_F(AtomicSave, AbandonedOrDiscardedSaveLeavesTheOldFile) {
    {
        vbfs::AtomicFile f(target());
        ASSERT_TRUE(f.open());
        ASSERT_TRUE(f.write("half of the new"));
        EXPECT_EQ(entriesIn(dir.path()), 2u);
    }
    expectOldFileAlone();

    vbfs::AtomicFile f(target());
    ASSERT_TRUE(f.open());
    f.write("half");
    f.discard();
    EXPECT_FALSE(f.commit());
    expectOldFileAlone();
}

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
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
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

TEST_F(AtomicSave, RenameThatCannotReplaceLeavesTheTargetAndNoTemporary) {
    std::filesystem::create_directories(dir / "busy/inside");
    std::string error;
    EXPECT_FALSE(vbfs::writeFileAtomically(dir / "busy", "bytes", &error));
    EXPECT_NE(error.find("cannot replace"), std::string::npos) << error;
    EXPECT_TRUE(vbfs::dirExists(dir / "busy/inside"));
    EXPECT_EQ(entriesIn(dir.path()), 2u);
}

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
    explicit ReadOnlyFolder(std::string path) : path_(std::move(path)) {
        if (::geteuid() != 0) {
            active_ = ::chmod(path_.c_str(), 0555) == 0;
            return;
        }
        int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return;
        int flags = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            active_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
    }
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

TEST_F(AtomicSave, ReadOnlyFolderIsAnErrorAndTheOldFileStays) {
    ReadOnlyFolder guard(dir.path());
    if (!guard.active()) GTEST_SKIP() << "this file system cannot make a folder read-only";
    std::string error;
    EXPECT_FALSE(vbfs::writeFileAtomically(target(), "new contents", &error));
    EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
    EXPECT_EQ(vbfs::readFile(target()), "old contents");
    EXPECT_EQ(entriesIn(dir.path()), 1u);
}

// A save does what writing the file in place would do to its mode, group
// and links, and keeps the file when its user may not write it. Run as root,
// the saver is an ordinary user who shares a group with the file's other
// owner; run by an ordinary user, "another user's file" is one the test
// makes unwritable, and the group is one of the user's further groups.
class SaveKeeps : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0); }

    // A folder of its own for a case: the saver's, or shared (the team's,
    // group-writable).
    std::string folder(const std::string& name, bool shared) const {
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
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        { std::ofstream(path, std::ios::binary) << "old"; }
        if (twoUsers || group) ::chown(path.c_str(), twoUsers ? owner.uid : -1, group.value_or(owner.gid));
        ::chmod(path.c_str(), mode);
    }

    // A further group of this user, to give a file when run by an ordinary user.
    static std::optional<gid_t> furtherGroup() {
        gid_t groups[256];
        const int n = ::getgroups(256, groups);
        for (int i = 0; i < n; ++i)
            if (groups[i] != ::getegid()) return groups[i];
        return std::nullopt;
    }

    TempDir dir;
    const bool twoUsers = testsupport::canBecomeAnotherUser();
    const testsupport::UserId me{::getuid(), ::getgid(), {}};
    const testsupport::UserId saver = twoUsers ? testsupport::kBen : me;
    const testsupport::UserId other = twoUsers ? testsupport::kAna : me;
    const std::optional<gid_t> team = twoUsers ? std::optional<gid_t>(testsupport::kTeam) : furtherGroup();
};

TEST_F(SaveKeeps, ModesGroupsAndLinks) {
    struct Case {
        const char* name;
        mode_t umask;
        // Lays the case out in its folder; returns the path saved.
        std::function<std::string(const std::string& folder)> lay;
        bool sharedFolder;
        const char* error;    // what the refusal says; nullptr for a save
        const char* checked;  // the file whose bytes, mode and group are checked
        mode_t mode;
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
             file(f + "/\xd0\xb4\xd0\xbe\xd0\xba\xd0\xbb\xd0\xb0\xd0\xb4/c.txt", 0600, saver);
             std::filesystem::create_directories(f + "/caf\xc3\xa9");
             std::filesystem::create_symlink("c.txt", f + "/\xd0\xb4\xd0\xbe\xd0\xba\xd0\xbb\xd0\xb0\xd0\xb4/b.txt");
             std::filesystem::create_symlink("../\xd0\xb4\xd0\xbe\xd0\xba\xd0\xbb\xd0\xb0\xd0\xb4/b.txt",
                                             f + "/caf\xc3\xa9/a.txt");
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
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.teamGroup && !team) {
            std::cout << "skipped \"" << c.name << "\": this user has no further group\n";
            continue;
        }
        const std::string f = folder("case" + std::to_string(++n), c.sharedFolder);
        const std::string target = c.lay(f);
        const std::string said = testsupport::runAsOrdinaryUser(saver, [&] {
            const mode_t old = ::umask(c.umask);
            std::string error;
            const bool saved = vbfs::writeFileAtomically(target, "new", &error);
            ::umask(old);
            return saved ? std::string("saved") : error;
        });
        const std::string checked = f + "/" + c.checked;
        if (c.error) {
            EXPECT_NE(said.find(c.error), std::string::npos) << said;
            EXPECT_EQ(testsupport::readFile(checked), "old");
        } else {
            EXPECT_EQ(said, "saved");
            EXPECT_EQ(testsupport::readFile(checked), "new");
        }
        struct stat st {};
        ASSERT_EQ(::stat(checked.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (c.teamGroup) {
            EXPECT_EQ(st.st_gid, *team);
        }
        for (auto [link, to] : c.links) {
            if (to.rfind("FOLDER", 0) == 0) to.replace(0, 6, f);
            std::error_code ec;
            EXPECT_TRUE(std::filesystem::is_symlink(f + "/" + link, ec)) << link;
            EXPECT_EQ(std::filesystem::read_symlink(f + "/" + link, ec).string(), to) << link;
        }
        for (const auto& e : std::filesystem::recursive_directory_iterator(f))
            EXPECT_NE(e.path().filename().string().front(), '.') << "a temporary file was left: " << e.path();
    }
}

}  // namespace
