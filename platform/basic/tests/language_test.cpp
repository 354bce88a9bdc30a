// The language as tables of Basic and the output it must print: each
// tests/data/cases/*.cases file holds cases grouped by feature; a case runs
// in a fresh engine with the test's extensions and host classes, in a
// private temporary folder, and its Debug.Print output and uncaught error
// are compared with what the case expects. The settings store
// ($XDG_CONFIG_HOME) is that folder as well.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "automation/collection.h"
#include "automation/error.h"
#include "automation/registry.h"
#include "basic/engine.h"
#include "basic/tests/cases.h"
#include "basic/tests/test_objects.h"
#include "testsupport/other_user.h"
#include "testsupport/temp_dir.h"

namespace {

namespace stdfs = std::filesystem;

using basictest::Case;

std::vector<Case> loadCases() { return basictest::loadCases(KS_TESTDATA_DIR "/cases"); }

class Language : public testing::TestWithParam<Case> {};

TEST_P(Language, PrintsWhatBasicPrints) {
    const Case& c = GetParam();
    const bool wrapped = basictest::wrapped(c);
    const std::string text = basictest::macroText(c);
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
    if (savedConfig)
        ::setenv("XDG_CONFIG_HOME", savedConfig->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");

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
    const std::string macro = "Sub Main()\n    Open \"" + folder +
                              "/kept.txt\" For Output As #1\n"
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

// A host that runs macros it does not trust holds every path they name to
// one folder: within it files are made, read, renamed and removed as
// always; outside it (above it, absolute, reached by ChDir) each statement
// fails with 75 and nothing there changes.
TEST(LanguageFiles, AConfinedRunReachesOnlyItsFolder) {
    const testsupport::TempDir dir;
    const std::string outer = dir.path();
    const std::string inner = outer + "/inner";
    stdfs::create_directory(inner);
    std::ofstream(outer + "/keep.txt") << "kept";
    const stdfs::path old = stdfs::current_path();
    stdfs::current_path(inner);
    basic::Engine::confineFiles(inner);
    std::string macro = R"(Sub Main()
    Dim s As String, n As Integer
    Open "d)"
                        "\xe9"
                        R"(j.txt" For Output As #1: Print #1, "in": Close #1
    Name "d)"
                        "\xe9"
                        R"(j.txt" As "b.txt": MkDir "sub": ChDir "sub": ChDir ".."
    Open "b.txt" For Input As #1: Line Input #1, s: Close #1
    Debug.Print s; " "; Dir("*.txt")
    On Error Resume Next
    For n = 1 To 11
        Err.Clear
        Select Case n
        Case 1: Kill "../keep.txt"
        Case 2: Kill "OUTER/*.txt"
        Case 3: Open "../new.txt" For Output As #1
        Case 4: ChDir ".."
        Case 5: MkDir "../made"
        Case 6: FileCopy "b.txt", "../copy.txt"
        Case 7: Name "b.txt" As "../b.txt"
        Case 8: RmDir ".."
        Case 9: Open "OUTER/keep.txt" For Append As #1
        Case 10: s = Dir("OUTER/keep.txt")
        Case 11: s = Dir("../keep.txt")
        End Select
        Debug.Print Err.Number;
    Next
    Debug.Print
    Err.Clear
    Kill "b.txt": RmDir "sub"
    Debug.Print Err.Number; "["; Dir("*"); "]"
End Sub
)";
    for (std::size_t at; (at = macro.find("OUTER")) != std::string::npos;) macro.replace(at, 5, outer);
    basic::Engine engine;
    std::string out;
    engine.setDebugSink([&](std::string_view s) { out += s; });
    auto err = engine.load(macro, "confined.ksm");
    if (!err) err = engine.run("Main");
    basic::Engine::confineFiles("");
    const std::string cwd = stdfs::current_path().string();
    stdfs::current_path(old);
    std::vector<std::string> left;
    for (const auto& e : stdfs::directory_iterator(outer)) left.push_back(e.path().filename().string());
    std::sort(left.begin(), left.end());
    std::ifstream kept(outer + "/keep.txt");
    std::string keptText;
    std::getline(kept, keptText);
    EXPECT_FALSE(err.has_value()) << (err ? err->text : "");
    EXPECT_EQ(out, "in b.txt\n 75  75  75  75  75  75  75  75  75  75  75 \n 0 []\n");
    EXPECT_EQ(cwd, inner);
    EXPECT_EQ(left, (std::vector<std::string>{"inner", "keep.txt"}));
    EXPECT_EQ(keptText, "kept");
}

// A file its user may not write is not opened for writing in any mode: the
// Open fails with 75 and the file keeps its bytes (a save by renaming a new
// file over it would need only the folder). Run as root, the macro runs as
// an ordinary user, as file modes do not hold root.
TEST(LanguageFiles, AFileItsUserMayNotWriteIsNotOpenedForWriting) {
    const testsupport::TempDir dir;
    const std::string folder = dir.path() + "/caf\xc3\xa9";
    stdfs::create_directory(folder);
    std::ofstream(folder + "/r\xc3\xa9sum\xc3\xa9.txt") << "old";
    std::ofstream(folder + "/drop.txt") << "old";
    ::chmod(folder.c_str(), 0755);
    ::chmod((folder + "/r\xc3\xa9sum\xc3\xa9.txt").c_str(), 0444);
    ::chmod((folder + "/drop.txt").c_str(), 0200);  // may be written, not read
    const testsupport::UserId& user = testsupport::kBen;
    if (testsupport::canBecomeAnotherUser()) {
        ::chmod(dir.path().c_str(), 0755);
        for (const char* name : {"", "/r\xc3\xa9sum\xc3\xa9.txt", "/drop.txt"})
            ::chown((folder + name).c_str(), user.uid, user.gid);
    }
    // The macro names the files as the suite writes names (Windows-1252).
    const std::string named = dir.path() + "\\caf\xe9\\r\xe9sum\xe9.txt";
    const std::string macro =
        "Sub Main()\n"
        "    Dim n As Integer\n"
        "    On Error Resume Next\n"
        "    For n = 1 To 5\n"
        "        Err.Clear\n"
        "        Select Case n\n"
        "        Case 1: Open \"" +
        named +
        "\" For Output As #1\n"
        "        Case 2: Open \"" +
        named +
        "\" For Append As #1\n"
        "        Case 3: Open \"" +
        named +
        "\" For Binary As #1\n"
        "        Case 4: Open \"" +
        named +
        "\" For Random As #1 Len = 4\n"
        "        Case 5: Open \"" +
        dir.path() +
        "/caf\xe9/drop.txt\" For Binary As #1\n"
        "        End Select\n"
        "        Debug.Print Err.Number;\n"
        "        Close #1\n"
        "    Next\n"
        "End Sub\n";
    const std::string out = testsupport::runAsOrdinaryUser(user, [&] {
        basic::Engine engine;
        std::string printed;
        engine.setDebugSink([&](std::string_view s) { printed += s; });
        auto err = engine.load(macro, "readonly.ksm");
        if (!err) err = engine.run("Main");
        return err ? err->text : printed;
    });
    EXPECT_EQ(out, " 75  75  75  75  75 ");
    EXPECT_EQ(testsupport::readFile(folder + "/r\xc3\xa9sum\xc3\xa9.txt"), "old");
    ::chmod((folder + "/drop.txt").c_str(), 0600);
    EXPECT_EQ(testsupport::readFile(folder + "/drop.txt"), "old");
}

// A macro writes the file it names: a file it may write in a folder of
// another user is written (Open finds it can be, and Close writes it), a
// link another user planted in a shared folder is refused at Open with the
// system's reason (for Output, Append and Binary alike), as is a folder
// that does not exist, and FileCopy over a file keeps that file's mode.
// Run as root, the macro runs as an ordinary user among other users'
// folders and links.
TEST(LanguageFiles, AMacroWritesTheFileItNamesAndSaysWhyItCannot) {
    if (!testsupport::canBecomeAnotherUser()) GTEST_SKIP() << "only root can lay out other users' folders and links";
    const testsupport::TempDir dir;
    const testsupport::UserId& ben = testsupport::kBen;
    const testsupport::UserId& ana = testsupport::kAna;
    ::chmod(dir.path().c_str(), 0755);
    auto make = [](const std::string& path, const testsupport::UserId& owner, mode_t mode) {
        ::chown(path.c_str(), owner.uid, owner.gid);
        ::chmod(path.c_str(), mode);
    };
    // Ana's folder with a file everyone may write, named in Cyrillic.
    const std::string theirs = dir.path() + "/\xd0\xb4\xd0\xbe\xd0\xba";
    stdfs::create_directory(theirs);
    std::ofstream(theirs + "/caf\xc3\xa9.txt") << "old";
    make(theirs + "/caf\xc3\xa9.txt", ana, 0666);
    make(theirs, ana, 0755);
    // Ben's own files, and a link to one that Ana planted in a shared folder.
    const std::string mine = dir.path() + "/mine";
    stdfs::create_directory(mine);
    for (const char* name : {"/mine.txt", "/source.txt", "/copy.txt"}) {
        std::ofstream(mine + name) << "old";
        make(mine + name, ben, std::string(name) == "/copy.txt" ? 0600 : 0644);
    }
    make(mine, ben, 0755);
    const std::string shared = dir.path() + "/shared";
    stdfs::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    stdfs::create_symlink(mine + "/mine.txt", shared + "/x.txt");
    ::lchown((shared + "/x.txt").c_str(), ana.uid, ana.gid);

    const std::string macro =
        "Sub Main()\n"
        "    On Error Resume Next\n"
        "    Open \"" +
        dir.path() +
        "/\xd0\xb4\xd0\xbe\xd0\xba/caf\xe9.txt\" For Output As #1\n"
        "    Debug.Print Err.Number;\n"
        "    Print #1, \"new\"\n"
        "    Close #1\n"
        "    Debug.Print Err.Number\n"
        "    Open \"" +
        shared +
        "/x.txt\" For Output As #1\n"
        "    Debug.Print Err.Number; Err.Description\n"
        "    Err.Clear\n"
        "    Open \"" +
        shared +
        "/x.txt\" For Append As #1\n"
        "    Debug.Print Err.Number; Err.Description\n"
        "    Err.Clear\n"
        "    Open \"" +
        shared +
        "/x.txt\" For Binary As #1\n"
        "    Debug.Print Err.Number; Err.Description\n"
        "    Err.Clear\n"
        "    Open \"" +
        dir.path() +
        "/no such folder/a.txt\" For Output As #1\n"
        "    Debug.Print Err.Number; Err.Description\n"
        "    Err.Clear\n"
        "    FileCopy \"" +
        mine + "/source.txt\", \"" + mine +
        "/copy.txt\"\n"
        "    Debug.Print Err.Number\n"
        "End Sub\n";
    const std::string out = testsupport::runAs(ben, [&] {
        basic::Engine engine;
        std::string printed;
        engine.setDebugSink([&](std::string_view s) { printed += s; });
        auto err = engine.load(macro, "shared.ksm");
        if (!err) err = engine.run("Main");
        return err ? err->text : printed;
    });
    EXPECT_EQ(out,
              " 0  0 \n"
              " 75 Path/File access error: cannot save " +
                  shared + "/x.txt: the link " + shared +
                  "/x.txt belongs to another user of a shared folder: Permission denied\n"
                  " 75 Path/File access error: cannot open " +
                  shared + "/x.txt: the link " + shared +
                  "/x.txt belongs to another user of a shared folder: Permission denied\n"
                  " 75 Path/File access error: cannot open " +
                  shared + "/x.txt: the link " + shared +
                  "/x.txt belongs to another user of a shared folder: Permission denied\n"
                  " 75 Path/File access error: cannot create a file in " +
                  dir.path() +
                  "/no such folder: No such file or directory\n"
                  " 0 \n");
    EXPECT_EQ(testsupport::readFile(theirs + "/caf\xc3\xa9.txt"), "new\r\n");
    EXPECT_EQ(testsupport::readFile(mine + "/mine.txt"), "old");
    struct stat st {};
    ASSERT_EQ(::stat((theirs + "/caf\xc3\xa9.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, ana.uid);
    ASSERT_EQ(::stat((mine + "/copy.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
}

// An engine kept from load to load (as the editor keeps one) gives each
// module's Type its own fields, though an earlier module declared a Type of
// the same name with others.
TEST(LanguageRecords, ATypeDeclaredAgainByTheNextModuleHasItsOwnFields) {
    basic::Engine engine;
    std::string out;
    engine.setDebugSink([&](std::string_view s) { out += s; });
    const char* const modules[] = {
        "Type Entry\n    Id As Integer\n    Amount As Long\n    Note As String\nEnd Type\n"
        "Sub Main()\n    Dim e As Entry\n    e.Id = 1: e.Amount = 2: e.Note = \"caf\xe9\"\n"
        "    Debug.Print e.Id; e.Amount; e.Note\nEnd Sub\n",
        "Type Entry\n    Note As String\n    Id As Integer\nEnd Type\n"
        "Sub Main()\n    Dim e As Entry\n    e.Id = 3: e.Note = \"n\xe9\"\n"
        "    Debug.Print e.Id; e.Note; Len(e.Note)\nEnd Sub\n",
    };
    for (const char* text : modules) {
        auto err = engine.load(text, "entry.ksm");
        if (!err) err = engine.run("Main");
        EXPECT_FALSE(err.has_value()) << (err ? err->text : "");
    }
    EXPECT_EQ(out, " 1  2 caf\xe9\n 3 n\xe9 2 \n");
}

// A record nested 60 Types deep is measured, copied and made in one walk
// of its fields, not once for each way down to them.
TEST(LanguageRecords, ARecordNestedSixtyDeepIsMeasuredInOneWalk) {
    std::string source = "Type T0\n    x As Long\nEnd Type\n";
    for (int i = 1; i < 60; ++i)
        source += "Type T" + std::to_string(i) + "\n    b As Byte\n    y As T" + std::to_string(i - 1) + "\nEnd Type\n";
    source +=
        "Sub Main()\n    Dim v As T59, w As T59\n    v.y.y.b = 7\n    w = v\n"
        "    Debug.Print LenB(v); Len(v); w.y.y.b\nEnd Sub\n";
    basic::Engine engine;
    std::string out;
    engine.setDebugSink([&](std::string_view s) { out += s; });
    auto err = engine.load(source, "nest.ksm");
    if (!err) err = engine.run("Main");
    EXPECT_FALSE(err.has_value()) << (err ? err->text : "");
    EXPECT_EQ(out, " 240  63  7 \n");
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

std::string times(std::string_view piece, int n) {
    std::string out;
    out.reserve(piece.size() * static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) out += piece;
    return out;
}

// Runs Sub Main of `source`; the load's error or the run's, and what it printed.
std::optional<basic::RunError> runMain(const std::string& source, std::string& out, basic::HostHooks* hooks = nullptr) {
    basic::Engine engine;
    engine.setDebugSink([&](std::string_view s) { out += s; });
    if (hooks) engine.setHooks(hooks);
    auto err = engine.load(source, "deep.ksm");
    if (!err) err = engine.run("Main");
    return err;
}

// Chains and nests past what the loader walks, at the sizes that used to
// end the program: each is an error of the load at the line where it went
// too deep. A chain under the bound still runs.
TEST(LanguageLimits, SourcesTooDeepToWalkAreLoadErrors) {
    const std::string main = "Sub Main()\n";
    const std::string end = "\nEnd Sub\n";
    std::string constants, types;
    for (int i = 100000; i > 0; --i)
        constants += "Const c" + std::to_string(i) + " = c" + std::to_string(i - 1) + " + 1\n";
    constants += "Const c0 = 0\n" + main + "Debug.Print c100000" + end;
    for (int i = 0; i < 100000; ++i)
        types += "Type T" + std::to_string(i) + "\n  x As T" + std::to_string(i + 1) + "\nEnd Type\n";
    types += "Type T100000\n  n As Long\nEnd Type\n" + main + "Dim t As T0" + end;
    // The same nest with each Type declared after the one it holds.
    std::string typesInOrder = "Type T0\n  x As Long\nEnd Type\n";
    for (int i = 1; i < 20000; ++i)
        typesInOrder += "Type T" + std::to_string(i) + "\n  y As T" + std::to_string(i - 1) + "\nEnd Type\n";
    typesInOrder += main + "Dim v As T19999" + end;
    const struct {
        const char* what;
        std::string source, error, output;
    } cases[] = {
        {"concatenation", main + "x = \"a\"" + times(" & \"a\"", 30000) + end, "2: Expression too complex", ""},
        {"And", main + "x = 1" + times(" And 1", 30000) + end, "2: Expression too complex", ""},
        {"members", main + "Dim a\nx = a" + times(".b", 30000) + end, "3: Expression too complex", ""},
        {"subscripts", main + "Dim a\nx = a" + times("(0)", 30000) + end, "3: Expression too complex", ""},
        {"powers", main + "x = 1" + times("^1", 30000) + end, "2: Expression too complex", ""},
        {"continued lines", main + "x = 1" + times(" + _\n1", 30000) + end, "1002: Expression too complex", ""},
        // The text is read as far as the parser goes: the fault after the
        // chain is never reached.
        {"a chain before text that cannot be read", main + "x = 1" + times(" + 1", 30000) + "\n?" + end,
         "2: Expression too complex", ""},
        {"single-line If", main + times("If 1 Then ", 20000) + "x = 1" + end, "2: Expression too complex", ""},
        {"constants declared before what they use", constants, "201: Expression too complex", ""},
        {"Types within Types", types, "599: Types nested too deeply", ""},
        {"Types within Types declared in order", typesInOrder, "602: Types nested too deeply", ""},
        {"unary plus", main + "Debug.Print " + times("+", 100000) + "1" + end, "", " 1 \n"},
        {"a chain under the bound", main + "Debug.Print 1" + times(" + 1", 900) + end, "", " 901 \n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        auto err = runMain(c.source, out);
        EXPECT_EQ(err ? std::to_string(err->line) + ": " + err->text : "", c.error);
        EXPECT_EQ(out, c.output);
    }
}

// An expression as tall as the loader accepts is worked out even where a
// recursion went as deep as the stack lets it.
TEST(LanguageLimits, ATallExpressionRunsAtTheDeepestCall) {
    const std::string source =
        "Dim depth As Long, sum, text\nSub Down()\n    depth = depth + 1\n"
        "    On Error GoTo Deepest\n    Down\n    Exit Sub\nDeepest:\n    sum = 1" +
        times(" + 1", 998) + "\n    text = \"a\"" + times(" & \"a\"", 998) +
        "\nEnd Sub\nSub Main()\n    Down\n    Debug.Print depth > 100; sum; Len(text)\nEnd Sub\n";
    std::string out;
    auto err = runMain(source, out);
    EXPECT_FALSE(err.has_value()) << (err ? err->text : "");
    EXPECT_EQ(out, "True 999  999 \n");
}

// A stop asked for while a large module loads ends the load there: before
// or during Engine::load (the runner's Ctrl+C), or while a run binds the
// module before its first statement (the host's Stop, through its events).
TEST(LanguageLimits, AStopIsSeenWhileAModuleLoads) {
    std::string source;
    for (int i = 0; i < 100000; ++i) source += "Dim v" + std::to_string(i) + " As Long\n";
    source += "Sub Main()\n    v1 = 1\n    Debug.Print \"ran\"\nEnd Sub\n";
    basic::Engine engine;
    engine.requestStop();
    auto err = engine.load(source, "names.ksm");
    ASSERT_TRUE(err.has_value());
    EXPECT_EQ(err->text, basic::kLoadStopped);
    EXPECT_FALSE(engine.loaded());

    struct StopAtEvents : basic::HostHooks {
        basic::Engine* engine = nullptr;
        bool begun = false;
        int events = 0;
        void begin() override { begun = true; }
        void doEvents() override {
            ++events;
            engine->requestStop();
        }
    } hooks;
    hooks.engine = &engine;
    ASSERT_FALSE(engine.load(source, "names.ksm").has_value());
    engine.setHooks(&hooks);
    std::string out;
    engine.setDebugSink([&](std::string_view s) { out += s; });
    // The host's events come at most every 25 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    err = engine.run("Main");
    EXPECT_FALSE(err.has_value()) << (err ? err->text : "");
    EXPECT_GT(hooks.events, 0);
    EXPECT_FALSE(hooks.begun);
    EXPECT_EQ(out, "");
    EXPECT_FALSE(engine.stopRequested());
    EXPECT_FALSE(engine.running());
}

std::string caseName(const testing::TestParamInfo<Case>& info) {
    std::string n = info.param.file + "_" + info.param.name;
    for (char& ch : n)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return n + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Cases, Language, testing::ValuesIn(loadCases()), caseName);

}  // namespace
