// File names a macro writes in Windows-1252 are UTF-8 names on this system,
// and the names it reads back (Dir, CurDir) are Windows-1252 again.
#include <gtest/gtest.h>

#include <filesystem>

#include "basic/engine.h"
#include "testsupport/temp_dir.h"

namespace {

namespace stdfs = std::filesystem;

struct Case {
    const char* name;
    std::string code;                // Windows-1252, run in an empty folder
    std::string output;              // what Debug.Print prints
    std::vector<std::string> files;  // the folder's entries afterwards, as `ls` shows them
};

std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> out;
    for (const auto& e : stdfs::recursive_directory_iterator(folder))
        out.push_back(stdfs::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

TEST(BasicFileNames, AccentedNamesAreUtf8OnDisk) {
    const Case cases[] = {
        {"Open writes",
         "Open \"Caf\xE9.txt\" For Output As #1\nPrint #1, \"\xE9t\xE9\"\nClose #1\n",
         "",
         {"Caf\xC3\xA9.txt"}},
        {"Open reads back and Dir lists",
         "Open \"Cr\xE8me.txt\" For Output As #1\nPrint #1, \"x\"\nClose #1\n"
         "Open \"CR\xC8ME.TXT\" For Input As #1\nLine Input #1, s$\nClose #1\n"
         "Debug.Print s$; \" \"; Dir(\"*.txt\"); \" \"; Dir(\"cr\xE8me.txt\"); \" \"; FileLen(\"Cr\xE8me.txt\")\n",
         "x Cr\xE8me.txt Cr\xE8me.txt  3 \n",
         {"Cr\xC3\xA8me.txt"}},
        {"MkDir, ChDir, CurDir",
         "MkDir \"\xC9t\xE9\"\nChDir \"\xC9t\xE9\"\nDebug.Print Right$(CurDir, 4)\nChDir \"..\"\n",
         "/\xC9t\xE9\n",
         {"\xC3\x89t\xC3\xA9"}},
        {"FileCopy and Name",
         "Open \"a.txt\" For Output As #1\nClose #1\nFileCopy \"a.txt\", \"\xFC\x80.txt\"\n"
         "Name \"\xFC\x80.txt\" As \"\xD8\x9C.txt\"\nKill \"a.txt\"\n",
         "",
         {"\xC3\x98\xC5\x93.txt"}},
        {"Kill by name and by pattern",
         "Open \"\xE0.txt\" For Output As #1\nClose #1\nOpen \"\xE1.log\" For Output As #1\nClose #1\n"
         "Kill \"\xC0.TXT\"\nKill \"*.log\"\nDebug.Print \"[\"; Dir(\"*.*\"); \"]\"\n",
         "[]\n",
         {}},
        {"RmDir and GetAttr", "MkDir \"\xF1\"\nDebug.Print GetAttr(\"\xF1\")\nRmDir \"\xF1\"\n", " 16 \n", {}},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dir;
        const stdfs::path old = stdfs::current_path();
        stdfs::current_path(dir.path());
        basic::Engine engine;
        std::string out;
        engine.setDebugSink([&](std::string_view s) { out += s; });
        auto err = engine.load("Sub Main()\n" + c.code + "End Sub\n", "names.ksm");
        if (!err) err = engine.run("Main");
        stdfs::current_path(old);
        EXPECT_FALSE(err) << c.name << ": " << (err ? err->text : "");
        EXPECT_EQ(out, c.output) << c.name;
        EXPECT_EQ(entries(dir.path()), c.files) << c.name;
    }
}

}  // namespace
