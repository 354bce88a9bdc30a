// File names a macro writes in Windows-1252 are UTF-8 names on this system,
// and the names it reads back (Dir, CurDir) are Windows-1252 again; a name
// in any other script, or one that is no UTF-8, comes back from Dir as a
// string that opens, kills and lists the same file.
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
         "Name \"\xFC\x80.txt\" As \"\x9C\xD8.txt\"\nKill \"a.txt\"\n",
         "",
         {"\xC5\x93\xC3\x98.txt"}},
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

// Folders the system named (made here, not by the macro) in Cyrillic,
// Chinese, Greek, Japanese with an accent, and with a raw Windows-1252 byte:
// the names Dir hands back reach the same folders again.
TEST(BasicFileNames, NamesFromDirReachTheirFiles) {
    const std::vector<std::string> folders = {
        "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82",                  // Проект
        "CM CT \xE5\xB0\x88\xE6\xA1\x88",                                    // CM CT 專案
        "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",  // Ελληνικά
        "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF \xC3\x91",                     // データ Ñ
        "Caf\xE9",                                                           // no UTF-8
    };
    // Every folder the macro finds, in the order Dir gives them.
    const std::string listing =
        "    Dim d As String, names() As String, n As Integer, i As Integer\n"
        "    d = Dir(\"*\", vbDirectory)\n"
        "    Do While d <> \"\"\n"
        "        If GetAttr(d) = vbDirectory Then ReDim Preserve names(n): names(n) = d: n = n + 1\n"
        "        d = Dir()\n"
        "    Loop\n";
    const struct {
        const char* name;
        std::vector<std::string> given;  // files the test puts in every folder
        std::string code;                // after the listing
        std::string output;
        std::vector<std::string> files;  // in every folder afterwards
    } cases[] = {
        {"Open and Print # into each, read back with FileLen and Line Input #",
         {},
         "    For i = 0 To n - 1\n"
         "        Open names(i) & \"/note.txt\" For Output As #1\n"
         "        Print #1, \"Caf\xE9\"\n"
         "        Close #1\n"
         "        Open names(i) & \"\\NOTE.TXT\" For Input As #1\n"
         "        Line Input #1, d\n"
         "        Close #1\n"
         "        Debug.Print FileLen(names(i) & \"/note.txt\"); d; \" \";\n"
         "    Next\n",
         " 6 Caf\xE9  6 Caf\xE9  6 Caf\xE9  6 Caf\xE9  6 Caf\xE9 ",
         {"note.txt"}},
        {"Kill by name and by pattern, Dir inside",
         {"a.txt", "b.log"},
         "    For i = 0 To n - 1\n"
         "        Kill names(i) & \"/a.txt\"\n"
         "        Debug.Print Dir(names(i) & \"/*.*\"); \" \";\n"
         "        Kill names(i) & \"/*.log\"\n"
         "        Debug.Print \"[\"; Dir(names(i) & \"/*.*\"); \"]\";\n"
         "    Next\n",
         "b.log []b.log []b.log []b.log []b.log []",
         {}},
        {"FileCopy, Name, MkDir, ChDir, CurDir, FileDateTime",
         {"a.txt"},
         "    Dim here As String\n"
         "    here = CurDir\n"
         "    For i = 0 To n - 1\n"
         "        FileCopy names(i) & \"/a.txt\", names(i) & \"/\" & names(i) & \".txt\"\n"
         "        Name names(i) & \"/a.txt\" As names(i) & \"/b.txt\"\n"
         "        MkDir names(i) & \"/\" & names(i)\n"
         "        ChDir names(i) & \"/\" & names(i)\n"
         "        Debug.Print CurDir = here & \"/\" & names(i) & \"/\" & names(i); FileDateTime(\"../b.txt\") > 0;\n"
         "        ChDir here\n"
         "    Next\n",
         "TrueTrueTrueTrueTrueTrueTrueTrueTrueTrue",
         {"<folder>", "<folder>.txt", "b.txt"}},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        for (const std::string& folder : folders) {
            stdfs::create_directory(dir.path() + "/" + folder);
            for (const std::string& file : c.given) dir.write(folder + "/" + file, "x");
        }
        const stdfs::path old = stdfs::current_path();
        stdfs::current_path(dir.path());
        basic::Engine engine;
        std::string out;
        engine.setDebugSink([&](std::string_view s) { out += s; });
        auto err = engine.load("Sub Main()\n" + listing + c.code + "End Sub\n", "names.ksm");
        if (!err) err = engine.run("Main");
        stdfs::current_path(old);
        EXPECT_FALSE(err) << c.name << ": " << (err ? std::to_string(err->line) + " " + err->text : "");
        EXPECT_EQ(out, c.output) << c.name;
        for (const std::string& folder : folders) {
            std::vector<std::string> want;
            for (std::string file : c.files) {
                if (const auto at = file.find("<folder>"); at != std::string::npos) file.replace(at, 8, folder);
                want.push_back(file);
            }
            std::sort(want.begin(), want.end());
            EXPECT_EQ(entries(dir.path() + "/" + folder), want) << c.name << ": " << folder;
        }
    }
}

}  // namespace
