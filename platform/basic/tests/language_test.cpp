// The language as tables of Basic and the output it must print: each
// tests/data/cases/*.cases file holds cases grouped by feature; a case runs
// in a fresh engine with the test's extensions and host classes, in a
// private temporary folder, and its Debug.Print output and uncaught error
// are compared with what the case expects. The settings store
// ($XDG_CONFIG_HOME) is that folder as well.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "automation/collection.h"
#include "automation/error.h"
#include "automation/registry.h"
#include "basic/engine.h"
#include "basic/tests/test_objects.h"
#include "testsupport/temp_dir.h"

namespace {

namespace stdfs = std::filesystem;

struct Case {
    std::string file, name, code, output, error;
    bool expectError = false;
};

std::vector<Case> loadCases() {
    std::vector<Case> cases;
    std::vector<stdfs::path> files;
    for (const auto& e : stdfs::directory_iterator(KS_TESTDATA_DIR "/cases")) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path);
        std::string line;
        Case* cur = nullptr;
        std::string* into = nullptr;
        while (std::getline(in, line)) {
            if (line.rfind("=== ", 0) == 0) {
                cases.push_back({path.stem().string(), line.substr(4), "", "", "", false});
                cur = &cases.back();
                into = &cur->code;
            } else if (cur && line == "--- output") {
                into = &cur->output;
            } else if (cur && line == "--- error") {
                cur->expectError = true;
                into = &cur->error;
            } else if (into) {
                *into += line + "\n";
            }
        }
    }
    for (Case& c : cases) {
        // Blank lines between cases belong to no case.
        for (std::string* s : {&c.code, &c.output, &c.error})
            while (s->size() >= 2 && s->substr(s->size() - 2) == "\n\n") s->pop_back();
        while (!c.error.empty() && c.error.back() == '\n') c.error.pop_back();
    }
    return cases;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.file << ": " << c.name; }

class Language : public testing::TestWithParam<Case> {};

TEST_P(Language, PrintsWhatBasicPrints) {
    const Case& c = GetParam();
    bool wrapped = c.code.find("Sub Main") == std::string::npos;
    std::string text = c.code;
    if (wrapped) {
        // Option lines stay at module level.
        text = "Sub Main()\n" + c.code + "End Sub\n";
    }
    const testsupport::TempDir dir;
    const char* folder = dir.path().c_str();
    stdfs::path old = stdfs::current_path();
    stdfs::current_path(folder);
    // The settings store lives in the case's folder too.
    const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
    std::optional<std::string> savedConfig = oldConfig ? std::optional<std::string>(oldConfig) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", folder, 1);

    basic::Engine engine;
    basictest::addTestExtensions(engine);
    std::string out;
    engine.setDebugSink([&](std::string_view s) { out += s; });
    auto err = engine.load(text, "case.ksm");
    if (!err) err = engine.run("Main");
    stdfs::current_path(old);
    if (savedConfig) ::setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
    else ::unsetenv("XDG_CONFIG_HOME");

    EXPECT_EQ(out, c.output) << c.file << ": " << c.name;
    if (c.expectError) {
        ASSERT_TRUE(err.has_value()) << c.name;
        int line = err->line - (wrapped ? 1 : 0);
        EXPECT_EQ(std::to_string(err->number) + " " + std::to_string(line) + ": " + err->text, c.error) << c.name;
        EXPECT_EQ(err->file, "case.ksm");
    } else {
        EXPECT_FALSE(err.has_value()) << c.name << ": " << (err ? std::to_string(err->line) + " " + err->text : "");
    }
}

// Lock # against a lock another holder has on bytes 3 to 6 of the file.
TEST(LanguageFiles, LockMeetsTheLocksOthersHold) {
    const testsupport::TempDir dir;
    const std::string path = dir.write("shared.dat", "abcdefghijkl");
    int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock held {};
    held.l_type = F_WRLCK;
    held.l_whence = SEEK_SET;
    held.l_start = 2;
    held.l_len = 4;
    ASSERT_EQ(fcntl(fd, F_OFD_SETLK, &held), 0);

    const std::string macro = R"(Sub Main()
    Dim r, n
    On Error Resume Next
    For Each r In Array("1 To 2", "2 To 4", "7", "To 3", "6 To 12", "", "0")
        Open "shared.dat" For Binary As #1
        Select Case r
        Case "": Lock #1
        Case "7": Lock 1, 7
        Case "0": Lock #1, 0
        Case "1 To 2": Lock #1, 1 To 2
        Case "2 To 4": Lock #1, 2 To 4
        Case "To 3": Lock #1, To 3
        Case "6 To 12": Lock #1, 6 To 12
        End Select
        Debug.Print r; ":"; Err.Number; "|";
        Err.Clear
        Close #1
    Next
    Debug.Print
    Open "shared.dat" For Random As #1 Len = 4
    For n = 1 To 3
        Lock #1, n
        Debug.Print Err.Number;
        Err.Clear
        Unlock #1, n
    Next
    Close #1
    Open "shared.dat" For Input As #1
    Lock #1
    Debug.Print Err.Number;
    Err.Clear
    Close #1
    Open "out.txt" For Output As #1
    Lock #1
    Unlock #1
    Debug.Print Err.Number;
    Close #1
    Lock #1
    Debug.Print Err.Number
End Sub
)";
    stdfs::path old = stdfs::current_path();
    stdfs::current_path(dir.path());
    basic::Engine engine;
    std::string out;
    engine.setDebugSink([&](std::string_view s) { out += s; });
    auto err = engine.load(macro, "lock.ksm");
    if (!err) err = engine.run("Main");
    stdfs::current_path(old);
    ::close(fd);
    EXPECT_FALSE(err.has_value()) << (err ? std::to_string(err->line) + " " + err->text : "");
    EXPECT_EQ(out,
              "1 To 2: 0 |2 To 4: 70 |7: 0 |To 3: 70 |6 To 12: 70 |: 70 |0: 63 |\n"
              " 70  70  0  70  0  52 \n");
}

// A file left open is written when the run ends; when that write fails, the
// run fails with Basic's error instead of ending as if all were saved.
TEST(LanguageFiles, AFileThatCannotBeWrittenAtTheEndFailsTheRun) {
    const testsupport::TempDir dir;
    const std::string folder = dir.file("out");
    stdfs::create_directory(folder);
    const std::string macro = "Sub Main()\n    Open \"" + folder + "/kept.txt\" For Output As #1\n"
                              "    Print #1, \"kept\"\n    Debug.Print \"gone\"\nEnd Sub\n";
    basic::Engine engine;
    // The folder goes while the file is open, so its save cannot succeed.
    engine.setDebugSink([&](std::string_view s) {
        if (s.find("gone") != std::string_view::npos) stdfs::remove_all(folder);
    });
    auto err = engine.load(macro, "end.ksm");
    if (!err) err = engine.run("Main");
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->number, 75);
    EXPECT_EQ(err->line, 5);
}

// Debug.Assert stands the run still where its condition is False, as Stop
// does; with no host watching it goes on.
TEST(LanguageDebug, AssertPausesOnlyWhenFalse) {
    struct Watch : basic::HostHooks {
        std::vector<int> lines;
        void paused(int line) override { lines.push_back(line); }
    } watch;
    const std::string macro = R"(Sub Main()
    Dim n
    n = 2
    Debug.Assert n = 2
    Debug.Assert n > 5
    Debug.Assert Count()
    Debug.Print "after"; n
End Sub
Function Count()
    n = 0
    Count = 1
End Function
)";
    for (bool watched : {true, false}) {
        basic::Engine engine;
        std::string out;
        engine.setDebugSink([&](std::string_view s) { out += s; });
        if (watched) engine.setHooks(&watch);
        auto err = engine.load(macro, "assert.ksm");
        if (!err) err = engine.run("Main");
        EXPECT_FALSE(err.has_value()) << (err ? err->text : "");
        EXPECT_EQ(out, "after 2 \n");
    }
    EXPECT_EQ(watch.lines, std::vector<int>{5});
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string n = info.param.file + "_" + info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Cases, Language, testing::ValuesIn(loadCases()), caseName);

}  // namespace
