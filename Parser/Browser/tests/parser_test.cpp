// The driver: constants file, engine start and wait, error and cancel
// flags, and the temporary project of ParseText.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "automation/error.h"
#include "automation/registry.h"
#include "vbfs/winpath.h"
#include "Parser/Browser/ksvbparse.h"
#include "Parser/Browser/tests/support.h"

namespace {

using namespace kstest;
using automation::Variant;
using ksVBParse::ksParser;

// Creates the parser through the automation registry by its class name, as a macro would, so the
// Qt application must already exist; hence ensureApp comes first. The engine path defaults to the
// test engine, and a path where no program exists makes every engine start fail.
std::shared_ptr<ksParser> newParser(const std::string& engine = KS_TEST_ENGINE) {
    ensureApp();
    auto p = std::dynamic_pointer_cast<ksParser>(automation::createObject("ksVBParse.ksParser"));
    p->setEnginePath(engine);
    return p;
}

// Reads the constants file from the parser's work folder. When the file cannot be read, the text
// "<missing>" is returned, so an absent file never matches an expected constants text.
std::string constantsFile(const ksParser& p) {
    return vbfs::readFile(p.workFolder() + "/ppcond.dat").value_or("<missing>");
}

// A fresh parser starts with exactly the two default conditions, Win32 then Win16.
TEST(Parser, ANewParserHasNoProjectAndNoFlags) {
    auto p = newParser();
    const Variant v{automation::ObjectPtr(p)};
    EXPECT_TRUE(get(v, "Project").isNothing());
    EXPECT_FALSE(get(v, "IsCanceled").toBool());
    EXPECT_FALSE(get(v, "IsError").toBool());
    EXPECT_EQ(get(v, "ErrorDescription").toString(), "");
    EXPECT_EQ(names(Variant(automation::ObjectPtr(p->Conditions()))), "Win32,Win16");
}

TEST(Parser, TheConstantsFileListsTheConditionsAsBasicPrintsThem) {
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, Variant>> conditions;
        bool xReference;
        const char* expected;
    } cases[] = {
        {"new, with cross references", {}, true, "Win32 =  1 \r\nWin16 =  0 \r\nItem\r\n"},
        {"Win16 set", {{"Win16", Variant(int16_t(1))}}, false, "Win16 =  1 \r\nWin32 =  0 \r\n"},
        {"text value moves to the end",
         {{"DEBUG", Variant("1")}, {"X", Variant(int32_t(-2))}, {"debug", Variant("2")}},
         false,
         "Win32 =  1 \r\nWin16 =  0 \r\nX = -2 \r\ndebug = 2\r\n"},
        {"other case of Win32", {{"WIN32", Variant(int16_t(0))}}, false, "Win16 =  0 \r\nWIN32 =  0 \r\n"},
        {"Boolean", {{"Win32", Variant(true)}}, false, "Win32 = True\r\nWin16 =  1 \r\n"},
        {"fractions without their leading zero",
         {{"Win32", Variant("0.5")}, {"Half", Variant(-0.25)}},
         false,
         "Win32 = 0.5\r\nWin16 =  .5 \r\nHalf = -.25 \r\n"},
    };
    // The expected texts record the format. A number prints with a sign position and a trailing
    // space ("Win32 =  1 ", "X = -2 "), and a fraction loses its leading zero. Text prints bare. A
    // name set again in another case takes the new spelling and value and moves to the end. With
    // cross references on, a last "Item" line follows.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own parser, so conditions set in one case never reach the next.
        auto p = newParser();
        for (const auto& [name, value] : c.conditions)
            call(Variant(automation::ObjectPtr(p)), "SetCondition", {Variant(name), value});
        p->setXReference(c.xReference);
        TempFolder dir;
        // The test engine ends at once for "quiet.vbp", so what is compared is the constants file
        // the parser itself wrote. IsError stays false.
        p->ParseProject(dir.write("quiet.vbp", "Module=M; M.bas\r\n"));
        EXPECT_EQ(constantsFile(*p), c.expected);
        EXPECT_FALSE(p->IsError()) << p->ErrorDescription();
    }
}

// A name holding a line break or '=' and a value holding CR or LF are refused. Each case must set
// IsError with a description, keep the count at 2, and leave only the defaults in the constants
// file.
TEST(Parser, ConditionsThatWouldAddLinesAreRefused) {
    struct Case {
        const char* name;
        Variant value;
    } cases[] = {{"A\r\nItem", Variant(int16_t(1))},
                 {"A=B", Variant(int16_t(1))},
                 {"A", Variant("1\nItem")},
                 {"A", Variant("1\rItem")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No engine exists at this path, so nothing but the parser writes into the work folder.
        auto p = newParser(KS_BIN_DIR "/no-engine-here");
        p->SetCondition(c.name, c.value);
        EXPECT_TRUE(p->IsError());
        EXPECT_NE(p->ErrorDescription(), "");
        EXPECT_EQ(p->Conditions()->Count(), 2);
        TempFolder dir;
        p->ParseProject(dir.write("a.vbp", "Module=M; M.bas\r\n"));
        EXPECT_EQ(constantsFile(*p), "Win32 =  1 \r\nWin16 =  0 \r\n");
    }
}

// Only a run that ends with no output and no exit status counts as canceled, and it leaves an
// empty description. The other four failures set IsError with a description naming the cause.
// Project stays null in every case.
TEST(Parser, EngineFailuresSetIsErrorAndNeverIsCanceled) {
    struct Case {
        const char* what;
        std::string engine;
        const char* project;
        const char* expectedText;
        bool error, canceled;
    } cases[] = {
        {"missing program", KS_BIN_DIR "/no-engine-here", "a.vbp", "could not be started", true, false},
        {"killed engine", KS_TEST_ENGINE, "crash.vbp", "ended abnormally", true, false},
        {"engine ending with a status", KS_TEST_ENGINE, "exit2.vbp", "ended abnormally (exit status 2)", true, false},
        {"no output, no status", KS_TEST_ENGINE, "quiet.vbp", "", false, true},
        {"damaged output", KS_TEST_ENGINE, "damaged.vbp", "damaged.opd is damaged", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = newParser(c.engine);
        TempFolder dir;
        p->ParseProject(dir.write(c.project, "Module=M; M.bas\r\n"));
        EXPECT_EQ(p->IsError(), c.error);
        EXPECT_EQ(p->IsCanceled(), c.canceled);
        // For the canceled case the expected text is empty, and find("") returns 0, so any
        // description passes.
        EXPECT_NE(p->ErrorDescription().find(c.expectedText), std::string::npos) << p->ErrorDescription();
        EXPECT_EQ(p->Project(), nullptr);
    }
}

// The engine is started with its argument as it stands (a project under an
// accented name) and holds none of this process's open files.
TEST(Parser, TheEngineGetsItsArgumentAndNoneOfTheCallersFiles) {
    TempFolder dir;
    const std::string written = dir.write("fds Caf\xC3\xA9.vbp", "Module=M; M.bas\r\n");
    // This descriptor is opened without close-on-exec, so it stays open unless the parser closes
    // it for the child. The engine's ".fds" list must therefore come back empty.
    const int inherited = ::open(written.c_str(), O_RDONLY);      // no O_CLOEXEC
    // The same file name in the suite's single-byte text. The engine can only find the project if
    // the parser converts this name to the one on disk.
    const std::string project = dir.path() + "/fds Caf\xE9.vbp";  // suite text
    ASSERT_GE(inherited, 0);
    auto p = newParser();
    p->ParseProject(project);
    ::close(inherited);
    // "<not run>" comes back when the engine never wrote its list. An empty string means it ran
    // and saw only descriptors 0 to 2.
    EXPECT_EQ(vbfs::readFile(project + ".fds").value_or("<not run>"), "");
}

// A directory named "crash.opd" holding a file cannot be removed as an old output, so the first
// parse fails before the engine runs.
TEST(Parser, AnOldOutputThatCannotBeDeletedIsAnErrorUntilCleared) {
    auto p = newParser();
    TempFolder dir;
    const std::string project = dir.write("crash.vbp", "Module=M; M.bas\r\n");
    dir.write("crash.opd/keep", "x");
    p->ParseProject(project);
    EXPECT_TRUE(p->IsError());
    EXPECT_NE(p->ErrorDescription().find("Could not delete the old parse-data file"), std::string::npos);

    std::filesystem::remove_all(dir.path() + "/crash.opd");
    p->ParseProject(project);
    // While IsError is set, ParseProject does not start the engine, so the old description
    // survives even though the obstacle is gone.
    EXPECT_NE(p->ErrorDescription().find("Could not delete"), std::string::npos) << "engine not started while IsError";

    // Assigning an empty ErrorDescription through the automation interface is what clears IsError.
    // Only then does the crashing engine run again.
    Variant(automation::ObjectPtr(p)).toObject()->let("ErrorDescription", Variant(""));
    EXPECT_FALSE(p->IsError());
    p->ParseProject(project);
    EXPECT_NE(p->ErrorDescription().find("ended abnormally"), std::string::npos);
}

// ParseText writes TEMPVBP.VBP and TEMPBAS.BAS into the work folder, adding the VB_Name attribute
// line and a final CRLF to the text. The test engine copies both as ".seen" before the parser
// deletes them. IsCanceled follows because the engine gives no output.
TEST(Parser, ParseTextRemovesItsTemporaryProject) {
    auto p = newParser();
    p->ParseText("Sub Main()\r\nEnd Sub");
    EXPECT_EQ(vbfs::readFile(p->workFolder() + "/TEMPVBP.VBP.seen").value_or("<not run>"),
              "Module=Module1; TEMPBAS.BAS\r\nName = \"Project1\"\r\n");
    EXPECT_EQ(vbfs::readFile(p->workFolder() + "/TEMPBAS.BAS.seen").value_or("<not run>"),
              "Attribute VB_Name = \"Module1\"\r\nSub Main()\r\nEnd Sub\r\n");
    EXPECT_TRUE(p->IsCanceled());
    EXPECT_FALSE(vbfs::fileExists(p->workFolder() + "/TEMPVBP.VBP"));
    EXPECT_FALSE(vbfs::fileExists(p->workFolder() + "/TEMPBAS.BAS"));
    // A path such as "ab" makes ParseProject throw an automation::Error rather than set IsError.
    EXPECT_THROW(p->ParseProject("ab"), automation::Error);
}

}  // namespace
