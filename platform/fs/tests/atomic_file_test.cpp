#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fs/atomic_file.h"
#include "fs/winpath.h"
#include "fs/tests/temp_dir.h"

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

}  // namespace
