// Whole runs of the engine with a stand-in grammar: each failure writes its
// one message to the status file beside the constants file and leaves no
// output; a good run leaves the output and no status file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "parser_engine/engine.h"
#include "vbfs/tests/fifo.h"
#include "parser_engine/parsedata/parse_data.h"
#include "parser_engine/tests/test_support.h"

namespace ksvb5p {
namespace {

using testing::FakeParser;
using testing::TempDir;

std::set<std::string> filesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

struct Harness {
    std::vector<std::string> parsed;
    std::vector<std::string> notices;
    EngineServices services() {
        EngineServices s;
        s.makeParser = [this](udtProject&, ConstantsTable&) { return std::make_unique<FakeParser>(&parsed); };
        s.notice = [this](const std::string& text) { notices.push_back(text); };
        return s;
    }
};

// A good run (`status` empty) leaves its output; a failed one leaves none
// and writes `status` ("{dir}" standing for the folder) to the status file.
void expectStatus(const RunOutcome& outcome, const TempDir& dir, std::string status) {
    if (auto at = status.find("{dir}"); at != std::string::npos) status.replace(at, 5, dir.path());
    if (status.empty()) {
        EXPECT_EQ(outcome.status, 0);
        EXPECT_FALSE(outcome.outputPath.empty());
    } else {
        EXPECT_EQ(testing::readAll(dir.file("PSTATUS.DAT")), status);
        EXPECT_TRUE(outcome.outputPath.empty());
    }
}

const char* kProject = "Type=Exe\r\nModule=a; a.bas\r\nModule=b; b.bas\r\nClass=c.cls\r\nName=\"P\"\r\n";

// A window whose toolkit fails as soon as the driver sets the bar up.
class FailingView : public ProgressView {
public:
    void SetRange(int) override { throw std::runtime_error("window gone"); }
};

TEST(EngineRun, EachFailureWritesItsMessageAndNoOutput) {
    // A name one below the longest a folder entry may have: the output file
    // itself could be named, but not the temporary file it is written to.
    const std::string longName(250, 'n');
    FailingView failingView;
    struct Case {
        const char* name;
        std::function<std::string(const TempDir&)> setUp;  // returns the command line
        std::string status;                                // "{dir}" stands for the folder
        std::set<std::string> filesAfter;
        ProgressView* view = nullptr;
    } cases[] = {
        {"wrong input type",
         [](const TempDir& d) { return d.file("x.RES") + "|" + d.write("ppcond.dat", ""); },
         "Input is not a Valid File Type.",
         {"ppcond.dat", "PSTATUS.DAT"}},
        {"source file missing",
         [](const TempDir& d) {
             d.write("a.bas", "use x\r\n");
             d.write("c.cls", "");
             return d.write("P.vbp", kProject) + "|" + d.write("ppcond.dat", "Item");
         },
         "{dir}/b.bas - File Not Found.",
         {"ppcond.dat", "PSTATUS.DAT", "P.vbp", "a.bas", "c.cls"}},
        {"not a project and no such file",
         [](const TempDir& d) { return d.file("none.bas") + "|" + d.write("ppcond.dat", ""); },
         "{dir}/none.bas - File Not Found.",
         {"ppcond.dat", "PSTATUS.DAT"}},
        {"project without file entries",
         [](const TempDir& d) {
             return d.write("P.vbp", "Type=Exe\r\nName=\"P\"\r\n") + "|" + d.write("ppcond.dat", "");
         },
         "Project does not contain file module.",
         {"ppcond.dat", "PSTATUS.DAT", "P.vbp"}},
        {"parse cannot go on",
         [](const TempDir& d) {
             d.write("a.bas", "fail\r\n");
             return d.write("a.bas", "fail\r\n") + "|" + d.write("ppcond.dat", "");
         },
         "Visual Parser++ caused an exception.",
         {"ppcond.dat", "PSTATUS.DAT", "a.bas"}},
        {"output cannot be written",
         [](const TempDir& d) {
             std::filesystem::create_directory(d.file("a.opd"));
             return d.write("a.bas", "use x\r\n") + "|" + d.write("ppcond.dat", "");
         },
         "File Write Error.",
         {"ppcond.dat", "PSTATUS.DAT", "a.bas", "a.opd"}},
        {"output cannot be created",
         [&](const TempDir& d) { return d.write(longName + ".bas", "use x\r\n") + "|" + d.write("ppcond.dat", ""); },
         "{dir}/" + longName + ".opd - File Open Error.",
         {"ppcond.dat", "PSTATUS.DAT", longName + ".bas"}},
        {"the window fails",
         [](const TempDir& d) { return d.write("a.bas", "use x\r\n") + "|" + d.write("ppcond.dat", ""); },
         "Unable to create dialog using template ID - internal program error.",
         {"ppcond.dat", "PSTATUS.DAT", "a.bas"},
         &failingView},
        {"old status file goes at the start of a good run",
         [](const TempDir& d) {
             d.write("PSTATUS.DAT", "File Write Error.");
             d.write("a.bas", "use x\r\n");
             d.write("b.bas", "");
             d.write("c.cls", "");
             return d.write("P.vbp", kProject) + "|" + d.write("ppcond.dat", "Item\r\n");
         },
         "",
         {"ppcond.dat", "P.vbp", "a.bas", "b.bas", "c.cls", "P.xpd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        Harness h;
        EngineServices services = h.services();
        services.progress = c.view;
        RunOutcome outcome = RunEngine(c.setUp(dir), services);
        EXPECT_EQ(filesIn(dir.path()), c.filesAfter);
        expectStatus(outcome, dir, c.status);
        EXPECT_TRUE(h.notices.empty());
    }
}

// A named pipe where the project, a member or the constants file should be:
// the run neither waits for a writer nor reads the pipe, and reports the
// file as it reports a missing one.
TEST(EngineRun, NamedPipesAreNoFiles) {
    struct Case {
        const char* pipe;    // made a named pipe
        const char* status;  // "{dir}" stands for the folder
    } cases[] = {
        {"b.bas", "{dir}/b.bas - File Not Found."},
        {"P.vbp", "{dir}/P.vbp - File Not Found."},
        {"ppcond.dat", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pipe);
        TempDir dir;
        for (const char* name : {"a.bas", "b.bas", "c.cls"}) dir.write(name, "use x\r\n");
        dir.write("P.vbp", kProject);
        dir.write("ppcond.dat", "");
        std::filesystem::remove(dir.file(c.pipe));
        Fifo fifo(dir.file(c.pipe));
        ASSERT_TRUE(fifo.made());
        Harness h;
        RunOutcome outcome;
        EXPECT_TRUE(fifo.finishesWithin(std::chrono::seconds(10), [&] {
            outcome = RunEngine(dir.file("P.vbp") + "|" + dir.file("ppcond.dat"), h.services());
        }));
        expectStatus(outcome, dir, c.status);
    }
}

TEST(EngineRun, FilesAreParsedInOrderUntilOneIsMissing) {
    TempDir dir;
    dir.write("a.bas", "");
    dir.write("sub/B.BAS", "");
    std::string vbp =
        dir.write("p/P.vbp", "Name=\"P\"\r\nModule=a; ..\\a.bas\r\nModule=b; ..\\Sub\\b.bas\r\nForm=f.frm\r\n");
    Harness h;
    RunEngine(vbp + "|" + dir.write("ppcond.dat", ""), h.services());
    EXPECT_EQ(h.parsed, (std::vector<std::string>{dir.file("p/../a.bas"), dir.file("p/../sub/B.BAS")}));
    EXPECT_EQ(testing::readAll(dir.file("PSTATUS.DAT")), dir.file("p/f.frm") + " - File Not Found.");
    EXPECT_FALSE(testing::exists(dir.file("p/P.opd")));
}

// The Name line is optional in a project file; without it the project's
// files are still what gets parsed, not the project file as source.
TEST(EngineRun, AProjectWithoutANameLineIsReadAsAProject) {
    TempDir dir;
    dir.write("a.bas", "");
    dir.write("F.frm", "");
    std::string vbp = dir.write("P.vbp", "Type=Exe\r\nForm=F.frm\r\nModule=a; a.bas\r\nStartup=\"F\"\r\n");
    Harness h;
    RunOutcome outcome = RunEngine(vbp + "|" + dir.write("ppcond.dat", ""), h.services());
    EXPECT_EQ(h.parsed, (std::vector<std::string>{dir.file("F.frm"), dir.file("a.bas")}));
    expectStatus(outcome, dir, "");
}

TEST(EngineRun, MissingParametersGoToTheCurrentFolder) {
    TempDir dir;
    std::string previous = std::filesystem::current_path().string();
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    Harness h;
    RunOutcome outcome = RunEngine("", h.services());
    std::string text = testing::readAll(dir.file("PSTATUS.DAT"));
    ASSERT_EQ(chdir(previous.c_str()), 0);
    EXPECT_EQ(outcome.status, 6);
    EXPECT_EQ(text, "Missing Input Pararmeters for Parser.");
}

// The notice says why: a missing folder, or a status file that another
// user planted as a link in a shared folder (such as /tmp), which is never
// followed to the file it names.
TEST(EngineRun, StatusFileThatCannotBeWrittenGivesANoticeWithTheReason) {
    TempDir dir;
    {
        Harness h;
        RunEngine(dir.file("x.res") + "|" + dir.file("no/such/folder/ppcond.dat"), h.services());
        EXPECT_EQ(h.notices, std::vector<std::string>{"Can not create Error Status File\ncannot create a file in " +
                                                      dir.file("no/such/folder") + ": No such file or directory"});
    }
    if (::geteuid() != 0) GTEST_SKIP() << "only root can plant a link of another user";
    const std::string shared = dir.file("shared");
    std::filesystem::create_directory(shared);
    ::chmod(shared.c_str(), 01777);
    const std::string victim = dir.write("victim.txt", "kept");
    std::filesystem::create_symlink(victim, shared + "/PSTATUS.DAT");
    ASSERT_EQ(::lchown((shared + "/PSTATUS.DAT").c_str(), 61001, 61001), 0);
    Harness h;
    RunEngine(shared + "/x.res|" + shared + "/ppcond.dat", h.services());
    ASSERT_EQ(h.notices.size(), 1u);
    EXPECT_EQ(h.notices[0].rfind("Can not create Error Status File\n", 0), 0u) << h.notices[0];
    EXPECT_NE(h.notices[0].find("Permission denied"), std::string::npos) << h.notices[0];
    EXPECT_EQ(testing::readAll(victim), "kept");
}

TEST(EngineRun, SingleSourceFileAndProjectRecords) {
    TempDir dir;
    Harness h;
    std::string source = dir.write("m.bas", "use x\r\n");
    RunOutcome single = RunEngine(source + "|" + dir.write("ppcond.dat", ""), h.services());
    ASSERT_EQ(single.outputPath, dir.file("m.opd"));
    parsedata::ParseData one = parsedata::ReadParseData(testing::readAll(single.outputPath));
    EXPECT_TRUE(one.FileNames.empty());
    EXPECT_EQ(one.FileCount, 0);
    ASSERT_EQ(one.Modules.size(), 1u);
    EXPECT_EQ(one.Modules[0].FileName, source);
    EXPECT_EQ(one.Modules[0].Name, "m");
    EXPECT_EQ(one.Modules[0].Procedures[0].Name, "(declarations)");

    dir.write("a.bas", "");
    dir.write("b.bas", "");
    dir.write("C.CLS", "");
    RunOutcome project = RunEngine(dir.write("P.vbp", kProject) + "|" + dir.file("ppcond.dat"), h.services());
    ASSERT_EQ(project.outputPath, dir.file("P.opd"));
    parsedata::ParseData three = parsedata::ReadParseData(testing::readAll(project.outputPath));
    EXPECT_EQ(three.ProjectFile, dir.file("P.vbp"));
    EXPECT_EQ(three.FileNames, (std::vector<std::string>{"a.bas", "b.bas", "c.cls"}));
    ASSERT_EQ(three.Modules.size(), 3u);
    EXPECT_EQ(three.Modules[2].Name, "c");
    EXPECT_EQ(three.Modules[2].ModuleType, "Module");
    EXPECT_TRUE(three.CrossRefs.empty());

    // Entries in other folders keep their text as FileName; the default Name
    // is the file's base name.
    dir.write("lib/b.bas", "");
    dir.write("p/Forms/Form1.frm", "");
    RunOutcome nested =
        RunEngine(dir.write("p/Q.vbp", "Name=\"Q\"\r\nForm=Forms\\Form1.frm\r\nModule=b; ..\\lib\\b.bas\r\n") + "|" +
                      dir.file("ppcond.dat"),
                  h.services());
    ASSERT_EQ(nested.outputPath, dir.file("p/Q.opd"));
    parsedata::ParseData two = parsedata::ReadParseData(testing::readAll(nested.outputPath));
    ASSERT_EQ(two.Modules.size(), 2u);
    EXPECT_EQ(two.Modules[0].FileName, "Forms\\Form1.frm");
    EXPECT_EQ(two.Modules[0].Name, "Form1");
    EXPECT_EQ(two.Modules[1].FileName, "..\\lib\\b.bas");
    EXPECT_EQ(two.Modules[1].Name, "b");
}

// What the window shows, in order: each change of phase or item text, each
// range and each position the bar is given.
class RecordingView : public ProgressView {
public:
    void SetPhase(std::string_view text) override { change("phase", phase_, text); }
    void SetItem(std::string_view text) override { change("item", item_, text); }
    void SetRange(int maximum) override { shown.push_back("range " + std::to_string(maximum)); }
    void SetPosition(int position) override { shown.push_back(std::to_string(position)); }
    std::vector<std::string> shown;

private:
    void change(const char* what, std::string& current, std::string_view text) {
        if (current == text) return;
        current = text;
        shown.push_back(std::string(what) + " '" + current + "'");
    }
    std::string phase_, item_;
};

TEST(EngineRun, PhasesItemsAndBarPositions) {
    TempDir dir;
    dir.write("a.bas", "use x\r\n");
    dir.write("b.bas", "use y\r\n");
    RecordingView view;
    Harness h;
    EngineServices services = h.services();
    services.progress = &view;
    RunOutcome outcome = RunEngine(dir.write("P.vbp", "Name=\"P\"\r\nModule=a; a.bas\r\nModule=b; b.bas\r\n") + "|" +
                                       dir.write("ppcond.dat", "Item"),
                                   services);
    ASSERT_EQ(outcome.outputPath, dir.file("P.xpd"));
    const std::string blanks(24, ' ');
    EXPECT_EQ(view.shown, (std::vector<std::string>{
                              // two files: steps of 1000 / 3, one more after the last, then the maximum
                              "range 1000", "0", "phase 'Processing File...'", "item 'a.bas'", "333", "item 'b.bas'",
                              "666", "999", "1000", "phase 'Writing File...'", "item '" + blanks + "'",
                              // two procedures in all: steps of 10000 / 2, per module and per procedure
                              "range 10000", "0", "phase 'Cross Referencing all items...'", "item 'a'", "5000", "10000",
                              "item 'b'", "10000", "10000"}));
}

class CancelingView : public ProgressView {
public:
    explicit CancelingView(std::string phase) : cancelIn_(std::move(phase)) {}
    void SetPhase(std::string_view phase) override { phase_ = phase; }
    bool Pump() override { return phase_ == cancelIn_; }

private:
    std::string cancelIn_;
    std::string phase_;
};

TEST(EngineRun, ConfirmedCancelLeavesNoOutputAndNoStatus) {
    for (const char* phase : {"Processing File...", "Cross Referencing all items..."}) {
        SCOPED_TRACE(phase);
        TempDir dir;
        dir.write("old.txt", "");
        std::string source = dir.write("m.bas", "use x\r\ncancel\r\nDim x\r\n");
        CancelingView view(phase);
        Harness h;
        EngineServices s = h.services();
        s.progress = &view;
        RunOutcome outcome = RunEngine(source + "|" + dir.write("ppcond.dat", "Item"), s);
        EXPECT_TRUE(outcome.canceled);
        EXPECT_EQ(filesIn(dir.path()), (std::set<std::string>{"old.txt", "m.bas", "ppcond.dat"}));
    }
}

}  // namespace
}  // namespace ksvb5p
