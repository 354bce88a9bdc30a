// The ksvb5p program on every project and snippet of the shared corpus, run
// on a mirror of it so that the outputs land in a private folder: a project
// whose files are all present gives its ".xpd" and no status file, one that
// names a missing file gets the message naming it, and no run crashes.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <set>

#include "parser_engine/tests/corpus_mirror.h"
#include "parser_engine/tests/engine_process.h"
#include "vbfs/winpath.h"
#include "parser_engine/parsedata/output_name.h"
#include "parser_engine/parsedata/parse_data.h"
#include "parser_engine/engine.h"
#include "parser_engine/startup.h"
#include "parser_engine/tests/test_support.h"
#include "testsupport/corpus.h"
#include "vbrt/text.h"

namespace ksvb5p {
namespace {

using testing::TempDir;

struct Expectation {
    std::string missing;  // full path of the first missing source file, "" when all are there
    int fileCount = 0;
};

Expectation expectationFor(const std::string& vbp) {
    Expectation e;
    udtProject project;
    ConstantsTable constants;
    std::string folder = vbfs::directoryOf(vbp);
    ReadProjectFile(testing::readAll(vbp), folder, project, constants);
    e.fileCount = project.FileCount;
    for (const std::string& entry : project.FileNames) {
        std::string path = vbfs::resolveOrJoin(entry, folder);
        if (!vbfs::fileExists(path) || vbfs::dirExists(path)) {
            e.missing = path;
            break;
        }
    }
    return e;
}

// Names of the files that stderr reports syntax errors in.
void collectSyntaxErrors(const std::string& stderrText, std::set<std::string>& files, long& lines) {
    for (std::string_view line : vbrt::splitLines(stderrText)) {
        constexpr std::string_view kTail = ": syntax error";
        if (line.size() < kTail.size() || line.substr(line.size() - kTail.size()) != kTail) continue;
        ++lines;
        std::string_view head = line.substr(0, line.size() - kTail.size());
        files.insert(std::string(head.substr(0, head.rfind(':'))));
    }
}

TEST(Corpus, EveryProjectGivesItsOutputOrNamesItsMissingFile) {
    KS_REQUIRE_CORPUS();
    TempDir dir;
    std::string mirror = dir.file("corpus");
    ASSERT_TRUE(testing::MirrorTree(testsupport::corpusDir(), mirror));
    std::vector<std::string> inputs = testing::FindFiles(mirror + "/projects", ".vbp");
    std::vector<std::string> snippets = testing::FindFiles(mirror + "/snippets", ".bas");
    for (const char* ext : {".cls", ".frm", ".ctl"})
        for (std::string& s : testing::FindFiles(mirror + "/snippets", ext)) snippets.push_back(std::move(s));
    std::size_t projectCount = inputs.size();
    inputs.insert(inputs.end(), snippets.begin(), snippets.end());
    ASSERT_GT(projectCount, 0u);

    std::vector<testing::EngineJob> jobs;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        std::string run = dir.file("runs/" + std::to_string(i));
        std::string constants =
            dir.write("runs/" + std::to_string(i) + "/ppcond.dat", "Win32 = 1 \r\nWin16 = 0 \r\nItem\r\n");
        jobs.push_back({inputs[i] + "|" + constants, run + "/stderr.txt"});
    }
    std::vector<testing::EngineRunResult> results =
        testing::RunEngineProcesses(std::string(KS_BIN_DIR) + "/ksvb5p", jobs, 4);

    int complete = 0, incomplete = 0;
    std::set<std::string> filesWithErrors;
    long errorLines = 0;
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        SCOPED_TRACE(inputs[i]);
        const std::string run = dir.file("runs/" + std::to_string(i));
        ASSERT_TRUE(results[i].exitedNormally);
        collectSyntaxErrors(testing::readAll(run + "/stderr.txt"), filesWithErrors, errorLines);
        std::string output = parsedata::ParseDataPath(inputs[i], true);
        bool isProject = i < projectCount;
        Expectation expect = isProject ? expectationFor(inputs[i]) : Expectation{};
        // 0 with the parse data written, 1 with the reason in the status file.
        const bool fails = isProject && (expect.fileCount == 0 || !expect.missing.empty());
        EXPECT_EQ(results[i].exitCode, fails ? kExitFailureReported : 0);
        if (isProject && expect.fileCount == 0) {
            EXPECT_EQ(testing::readAll(run + "/PSTATUS.DAT"), "Project does not contain file module.");
            continue;
        }
        if (!expect.missing.empty()) {
            ++incomplete;
            EXPECT_EQ(testing::readAll(run + "/PSTATUS.DAT"), expect.missing + " - File Not Found.");
            EXPECT_FALSE(testing::exists(output));
            continue;
        }
        ++complete;
        EXPECT_FALSE(testing::exists(run + "/PSTATUS.DAT")) << testing::readAll(run + "/PSTATUS.DAT");
        ASSERT_TRUE(testing::exists(output));
        parsedata::ParseData data = parsedata::ReadParseData(testing::readAll(output));
        EXPECT_EQ(data.Modules.size(), isProject ? static_cast<std::size_t>(expect.fileCount) : 1u);
    }
    std::size_t sourceFiles = testing::FindFiles(mirror, ".bas").size() + testing::FindFiles(mirror, ".cls").size() +
                              testing::FindFiles(mirror, ".frm").size() + testing::FindFiles(mirror, ".ctl").size();
    std::cout << projectCount << " projects: " << complete - static_cast<int>(snippets.size()) << " complete, "
              << incomplete << " naming a missing file; " << snippets.size() << " snippets; " << filesWithErrors.size()
              << " of " << sourceFiles << " source files report " << errorLines << " syntax errors\n";
    RecordProperty("FilesWithSyntaxErrors", static_cast<int>(filesWithErrors.size()));
}

// What a parse found, without the paths it was found at: each module with
// its file as the project names it, its procedures with their data elements
// and references, and the cross references.
std::vector<std::string> findings(const parsedata::ParseData& data) {
    std::vector<std::string> out;
    for (const auto& m : data.Modules) {
        out.push_back("module " + m.Name + " " + m.ModuleType + " " + m.FileName);
        for (const auto& p : m.Procedures) {
            out.push_back("  procedure " + p.Name + " " + p.ProcedureType + " " + p.Scope);
            for (const auto& d : p.DataElements) out.push_back("    data " + d.Name + " " + d.DataType);
            for (const auto& r : p.References) out.push_back("    reference " + r.Name);
        }
    }
    for (const auto& x : data.CrossRefs)
        out.push_back("cross " + x.RefModule + " " + x.RefProcedure + " " + x.TargetName + " " + x.TargetParent + " " +
                      x.TargetModule);
    return out;
}

// A team's projects kept in a folder named in Chinese parse as they do in
// their own folder: the same modules, procedures and references.
TEST(Corpus, AProjectInAFolderNamedInChineseParsesAsInItsOwn) {
    KS_REQUIRE_CORPUS();
    TempDir dir;
    const std::string own = dir.file("own"), chinese = dir.file("CM CT \xE5\xB0\x88\xE6\xA1\x88");
    ASSERT_TRUE(testing::MirrorTree(testsupport::corpusDir() + "/projects", own));
    ASSERT_TRUE(testing::MirrorTree(testsupport::corpusDir() + "/projects", chinese));
    // Whole projects of some size, each with the modules it names.
    std::vector<std::string> projects;
    for (const std::string& vbp : testing::FindFiles(own, ".vbp")) {
        const Expectation e = expectationFor(vbp);
        if (e.missing.empty() && e.fileCount >= 8) projects.push_back(vbp.substr(own.size()));
        if (projects.size() == 6) break;
    }
    ASSERT_EQ(projects.size(), 6u);
    std::vector<testing::EngineJob> jobs;
    for (std::size_t i = 0; i < projects.size(); ++i)
        for (const std::string& root : {own, chinese}) {
            const std::string run = dir.file("runs/" + std::to_string(jobs.size()));
            const std::string constants = dir.write("runs/" + std::to_string(jobs.size()) + "/ppcond.dat",
                                                    "Win32 = 1 \r\nWin16 = 0 \r\nItem\r\n");
            jobs.push_back({root + projects[i] + "|" + constants, run + "/stderr.txt"});
        }
    const std::vector<testing::EngineRunResult> results =
        testing::RunEngineProcesses(std::string(KS_BIN_DIR) + "/ksvb5p", jobs, 2);
    for (std::size_t i = 0; i < projects.size(); ++i) {
        SCOPED_TRACE(projects[i]);
        ASSERT_EQ(results[2 * i].exitCode, 0);
        ASSERT_EQ(results[2 * i + 1].exitCode, 0)
            << testing::readAll(dir.file("runs/" + std::to_string(2 * i + 1) + "/PSTATUS.DAT"));
        const auto inOwn =
            parsedata::ReadParseData(testing::readAll(parsedata::ParseDataPath(own + projects[i], true)));
        const auto inChinese =
            parsedata::ReadParseData(testing::readAll(parsedata::ParseDataPath(chinese + projects[i], true)));
        EXPECT_GT(inOwn.Modules.size(), 0u);
        EXPECT_EQ(findings(inChinese), findings(inOwn));
    }
}

}  // namespace
}  // namespace ksvb5p
