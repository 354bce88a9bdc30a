#include <gtest/gtest.h>

#include <string>

#include "fs/file_buffer.h"
#include "temp_dir.h"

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

TEST(FileBuffer, AssignTakesTextInPlaceOfAFile) {
    vbfs::FileBuffer buffer;
    buffer.assign("longer text first", 2);
    buffer.assign("short", 2);
    EXPECT_EQ(contents(buffer), "short");
}

}  // namespace
