#include <gtest/gtest.h>

#include <string>

#include "vbfs/file_buffer.h"
#include "vbfs/winpath.h"
#include "vbfs/tests/fifo.h"
#include "vbfs/tests/temp_dir.h"

namespace {

std::string contents(vbfs::FileBuffer& buffer) { return std::string(buffer.data(), buffer.size()); }

// One buffer serves file after file: each read leaves exactly that file's
// bytes, whatever the one before held, and room after them to write into.
TEST(FileBuffer, ReusedForFilesOfAnySize) {
    TempDir dir;
    const std::string big(200000, 'b');
    const std::string cases[] = {"small", big, std::string("a\0b\r\n", 5), "", "tail"};
    vbfs::FileBuffer buffer;
    for (const std::string& text : cases) {
        dir.write("f.bas", text);
        ASSERT_TRUE(buffer.read(dir / "f.bas", 3)) << text.size();
        EXPECT_EQ(contents(buffer), text);
        for (int i = 0; i < 3; ++i) buffer.data()[buffer.size() + i] = '\n';
    }
}

TEST(FileBuffer, MissingFilesAndFoldersAreNotRead) {
    TempDir dir;
    dir.write("VB/x.bas", "x");
    vbfs::FileBuffer buffer;
    EXPECT_FALSE(buffer.read(dir / "VB/none.bas"));
    EXPECT_FALSE(buffer.read(dir / "VB"));
    EXPECT_EQ(buffer.size(), 0u);
}

// A named pipe, a device or a folder is no file: refused at once, without
// waiting for a writer or reading a device's endless bytes.
TEST(FileBuffer, OnlyRegularFilesAreRead) {
    TempDir dir;
    Fifo fifo(dir / "pipe.bas");
    ASSERT_TRUE(fifo.made());
    vbfs::FileBuffer buffer;
    buffer.assign("left over", 1);
    bool read = true;
    EXPECT_TRUE(fifo.finishesWithin(std::chrono::seconds(10), [&] { read = buffer.read(fifo.path()); }));
    EXPECT_FALSE(read);
    EXPECT_EQ(buffer.size(), 0u);
    EXPECT_FALSE(buffer.read("/dev/zero"));
    EXPECT_FALSE(buffer.read(dir.path()));
    dir.write("real.bas", "x = 1");
    ASSERT_TRUE(buffer.read(dir / "real.bas"));
    EXPECT_EQ(contents(buffer), "x = 1");
}

// A read with a limit takes a file up to that many bytes and refuses a
// larger one.
TEST(FileBuffer, AReadWithALimitRefusesALargerFile) {
    TempDir dir;
    const struct {
        std::size_t size;
        bool read;
    } cases[] = {{0, true}, {99, true}, {100, true}, {101, false}, {300000, false}};
    for (const auto& c : cases) {
        dir.write("f.htm", std::string(c.size, 'x'));
        const std::optional<std::string> bytes = vbfs::readFile(dir / "f.htm", 100);
        EXPECT_EQ(bytes.has_value(), c.read) << c.size;
        if (bytes) {
            EXPECT_EQ(bytes->size(), c.size);
        }
    }
    EXPECT_FALSE(vbfs::readFile("/dev/zero", 100));
}

TEST(FileBuffer, AssignTakesTextInPlaceOfAFile) {
    vbfs::FileBuffer buffer;
    buffer.assign("longer text first", 2);
    buffer.assign("short", 2);
    EXPECT_EQ(contents(buffer), "short");
}

}  // namespace
