// Parse access with the real parser engine on a small project the tests
// write: cache hits, a stale project file, a stale component, a stale
// parse-data file, a data file loaded without a parse, failures, and the
// conversion of parser lines to code-window lines for each kind of element.
#include <gtest/gtest.h>

#include <filesystem>

#include "automation/error.h"
#include "ide/tests/fixture.h"
#include "addin/macro/help/ksMacroHelp.h"
#include "addin/macro/help/parse_cache.h"
#include "addin/macro/help/smart_save.h"
#include "testsupport/recording_dialog_service.h"

namespace {

using automation::Variant;
using macrohelp::ParseAccess;
using ParserPtr = ParseAccess::ParserPtr;
namespace fs = std::filesystem;

// Source the tests write to Calc.bas. The trailing numbers are code-window lines, where the
// Attribute line is not counted; the line-conversion tests depend on them.
const char* const kCalc =
    "Attribute VB_Name = \"Calc\"\r\n"
    "Option Explicit\r\n"                            // 1
    "Private Type Pair\r\n"                          // 2
    "    A As Long\r\n"                              // 3
    "End Type\r\n"                                   // 4
    "Private Enum Colour\r\n"                        // 5
    "    Red = 1\r\n"                                // 6
    "End Enum\r\n"                                   // 7
    "Private Total As Long\r\n"                      // 8
    "\r\n"                                           // 9
    "Public Function Twice$(ByVal s As String)\r\n"  // 10
    "    Dim n As Long\r\n"                          // 11
    "Again:\r\n"                                     // 12
    "    n = n + 1\r\n"                              // 13
    "    Total = Total + n\r\n"                      // 14
    "    If n < 2 Then GoTo Again\r\n"               // 15
    "    Twice$ = s & s\r\n"                         // 16
    "End Function\r\n";                              // 17

// Each test writes Calc.bas and Calc.vbp to a temporary folder and loads the project into a new
// VBE. Parses go through a counting factory, so made shows how many parsers were built. The cache
// is global under the key Parser, and replacing global stands for a new connection with nothing
// cached.
struct ParseCacheTest : ::testing::Test {
    idetest::TempDir dir;
    ide::VBEPtr vbe = ide::VBE::create();
    ide::ProjectPtr project;
    std::string vbp, xpd, opd, module;
    std::shared_ptr<ksMacroHelp> helper = [this] {
        auto h = std::make_shared<ksMacroHelp>();
        h->SetVBInst(vbe);
        return h;
    }();
    // The same helper, seen through the HelpHost interface that ParseAccess takes.
    macrohelp::HelpHost& host = *helper;
    automation::CollectionPtr global = automation::Collection::create();
    // Answers no prompt (a form nobody expected fails the test): every test
    // project is saved when a request comes.
    testsupport::ScopedDialogService prompts;
    // SmartSave reads global through a lambda, so it sees a replaced collection as well.
    macrohelp::SmartSave smart{[this] { return global; }};
    int made = 0;        // parsers the factory made
    std::string engine;  // "" is the real one
    // Each call builds and counts a new parser; a non-empty engine path points it at another
    // engine, which the failure test uses.
    ParseAccess access{[this] {
        ++made;
        auto p = std::make_shared<ksVBParse::ksParser>();
        if (!engine.empty()) p->setEnginePath(engine);
        return p;
    }};

    ParseCacheTest() {
        prompts->strictModal = true;
        module = dir.write("Calc.bas", kCalc);
        vbp = dir.write("Calc.vbp", idetest::crlf({"Type=Exe", "Module=Calc; Calc.bas", "Name=\"CalcProject\""}));
        xpd = dir.path() + "/Calc.xpd";
        opd = dir.path() + "/Calc.opd";
        project = vbe->VBProjects()->AddFromFile(vbp);
        vbe->setActiveVBProject(project);
        // Sources well in the past, so a fresh parse-data file is newer.
        age(vbp, -60);
        age(module, -60);
    }
    // Every test must end without any Save As dialog having been asked.
    ~ParseCacheTest() override { EXPECT_TRUE(prompts->fileQuestions.empty()) << "unexpected Save As dialog"; }
    // Sets the file's modification time to now plus the given seconds; a negative value moves it
    // into the past.
    static void age(const std::string& file, int seconds) {
        fs::last_write_time(file, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
    }
    // Hands GetLatestParser the cache getter and a smart-save callback, so it can look up the
    // cache, store into it and save the project first.
    ParserPtr latest(bool lineNumbers = true, bool xReference = true, const std::string& name = "") {
        return access.GetLatestParser(
            host, [this] { return global; }, [this](const ide::ProjectPtr& p) { return smart.SaveVBProject(p); }, name,
            lineNumbers, xReference);
    }
    // Reads the cached parser straight from global; a missing key, or an entry that is not a
    // parser, gives null.
    ParserPtr cached() {
        auto entry = global->find("Parser");
        return entry ? std::dynamic_pointer_cast<ksVBParse::ksParser>(entry->toObject()) : nullptr;
    }
    std::shared_ptr<ksVBParse::ksModule> calc(const ParserPtr& p) {
        return p->Project()->Modules()->module(Variant("Calc"));
    }
};

// The second request, this time naming the project file, returns the same parser without building
// another or rewriting Calc.xpd.
TEST_F(ParseCacheTest, TheFirstRequestParsesAndTheNextIsServedFromTheCache) {
    ParserPtr first = latest();
    ASSERT_NE(first, nullptr) << access.ParserErrorDescription();
    EXPECT_EQ(access.ParserError(), 0);
    EXPECT_EQ(access.ParserErrorDescription(), "");
    EXPECT_TRUE(fs::exists(xpd));
    EXPECT_EQ(cached(), first);
    EXPECT_EQ(made, 1);
    const auto written = fs::last_write_time(xpd);

    ParserPtr second = latest(true, true, vbp);
    EXPECT_EQ(second, first) << "same object";
    EXPECT_EQ(made, 1) << "no new parser";
    EXPECT_EQ(fs::last_write_time(xpd), written) << "no engine run";
}

// With cross references the data file is Calc.xpd; without them it is Calc.opd. A cached parser is
// reused only when its flags match the request, so switching back parses again even though the
// .xpd is current: three parsers in all.
TEST_F(ParseCacheTest, OtherFlagsLookForTheirOwnDataFileAndParse) {
    ParserPtr withRefs = latest();
    ASSERT_NE(withRefs, nullptr);
    ParserPtr without = latest(true, false);
    ASSERT_NE(without, nullptr) << access.ParserErrorDescription();
    EXPECT_NE(without, withRefs);
    EXPECT_TRUE(fs::exists(opd));
    EXPECT_FALSE(without->xReference());
    EXPECT_EQ(made, 2);
    // The .opd is current now, but the cached parser has the same flags.
    EXPECT_EQ(latest(true, false), without);
    // Back to cross references: the .xpd is current, the flags differ, so a parse runs.
    EXPECT_NE(latest(), without);
    EXPECT_EQ(made, 3);
}

// For the project file and then the module: dating Calc.xpd 30 seconds back and the source 10
// seconds back makes the source newer. One new parser is built and the engine rewrites Calc.xpd,
// and the source is then reset to 60 seconds back for the next round.
TEST_F(ParseCacheTest, ANewerProjectOrComponentFileMakesItParseAgain) {
    for (const std::string* file : {&vbp, &module}) {
        SCOPED_TRACE(*file);
        ParserPtr before = latest();
        ASSERT_NE(before, nullptr);
        age(xpd, -30);
        age(*file, -10);
        const int madeBefore = made;
        ParserPtr after = latest();
        ASSERT_NE(after, nullptr);
        EXPECT_NE(after, before);
        EXPECT_EQ(made, madeBefore + 1);
        EXPECT_GT(fs::last_write_time(xpd), fs::file_time_type::clock::now() - std::chrono::seconds(5))
            << "the engine wrote a new data file";
        age(*file, -60);
    }
}

// With an empty cache and a data file newer than the sources, the parser is loaded from that file
// without running the engine, and the result is then cached.
TEST_F(ParseCacheTest, ACurrentDataFileIsLoadedWithoutAParseWhenNothingIsCached) {
    ASSERT_NE(latest(), nullptr);
    age(xpd, -30);
    const auto written = fs::last_write_time(xpd);
    automation::CollectionPtr fresh = automation::Collection::create();
    global = fresh;  // a new connection: nothing cached
    ParserPtr loaded = latest();
    ASSERT_NE(loaded, nullptr) << access.ParserErrorDescription();
    EXPECT_EQ(fs::last_write_time(xpd), written) << "loaded, not parsed";
    EXPECT_NE(calc(loaded), nullptr);
    EXPECT_EQ(cached(), loaded);
}

// DoParse rewrites Calc.xpd outside the cache. Dating the file a second ahead makes it newer than
// the cached parse, so the next request loads it instead of returning the first parser, and that
// parser is then kept.
TEST_F(ParseCacheTest, ADataFileWrittenByAParseElsewhereReplacesTheCachedParse) {
    ParserPtr first = latest();
    ASSERT_NE(first, nullptr);
    // A macro parses the project itself; the cache must not hand out the older parse.
    ASSERT_NE(access.DoParse(vbp), nullptr);
    age(xpd, 1);
    ParserPtr next = latest();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, first);
    EXPECT_EQ(latest(), next) << "and that one is kept";
}

// A bad engine path gives nothing with error 2 and a description, and the outcome sink hears the
// same pair. The cache keeps a Parser entry set to nothing. A factory that throws, and a project
// file that does not exist, also give nothing with an error.
TEST_F(ParseCacheTest, FailuresReturnNothingAndSayWhy) {
    std::vector<std::pair<int32_t, std::string>> heard;
    access.setOutcomeSink([&](int32_t e, const std::string& d) { heard.emplace_back(e, d); });
    engine = dir.path() + "/no-such-engine";
    EXPECT_EQ(latest(), nullptr);
    EXPECT_EQ(access.ParserError(), 2);
    EXPECT_NE(access.ParserErrorDescription(), "");
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), std::make_pair(int32_t(2), access.ParserErrorDescription())) << "the helper hears it";
    ASSERT_TRUE(global->containsKey("Parser"));
    EXPECT_TRUE(global->Item(Variant("Parser")).isNothing()) << "a failed parse is cached as nothing";

    // An error thrown while the factory creates the parser becomes ParserError 2 with the error's
    // own text.
    ParseAccess throwing{[]() -> ParserPtr { throw automation::Error(7, "test", "Out of memory"); }};
    EXPECT_EQ(throwing.DoParse(vbp), nullptr);
    EXPECT_EQ(throwing.ParserError(), 2);
    EXPECT_EQ(throwing.ParserErrorDescription(), "Out of memory");

    engine.clear();
    EXPECT_EQ(access.DoParse(dir.path() + "/Missing.vbp"), nullptr);
    EXPECT_NE(access.ParserError(), 0);
    EXPECT_NE(access.ParserErrorDescription(), "");
}

// With the cache emptied, garbage in a current Calc.xpd is loaded rather than parsed. The failure
// is error 2 with a description mentioning damage, and the cache holds nothing.
TEST_F(ParseCacheTest, ADamagedDataFileIsAnErrorAndNothingIsCached) {
    ASSERT_NE(latest(), nullptr);
    global = automation::Collection::create();
    dir.write("Calc.xpd", "not parse data at all");
    age(xpd, -30);
    EXPECT_EQ(latest(), nullptr);
    EXPECT_EQ(access.ParserError(), 2);
    EXPECT_NE(access.ParserErrorDescription().find("damaged"), std::string::npos) << access.ParserErrorDescription();
    EXPECT_TRUE(global->Item(Variant("Parser")).isNothing());
}

// Editing the module makes the project unsaved, so the request asks for a Smart Save. The driver
// cancels the one form shown, and the request fails with error 1 and that text, leaving the
// earlier parser cached.
TEST_F(ParseCacheTest, ARefusedSmartSaveLeavesTheCacheAlone) {
    ParserPtr first = latest();
    ASSERT_NE(first, nullptr);
    int shown = 0;
    prompts->modalDrivers.push_back([&](QDialog& form) {  // cancels the prompt
        ++shown;
        form.reject();
    });
    project->VBComponents()->Item(Variant(1))->CodeModule()->InsertLines(1, "' edited");
    EXPECT_EQ(latest(), nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(access.ParserError(), 1);
    EXPECT_EQ(access.ParserErrorDescription(), "Project was not saved.");
    EXPECT_EQ(cached(), first);
}

// ConvertParserLineNumber maps each element's parser line to its line in the current code. After
// three lines are inserted at the top, Twice moves from 10 to 13, n from 11 to 14, Again from 12
// to 15 and the Total reference from 14 to 17. Pair, A, Colour and Red move from 2, 3, 5, 6 to 5,
// 6, 8, 9. The project and the module have no line and give -1.
TEST_F(ParseCacheTest, ParserLinesBecomeCodeWindowLinesOfTheCurrentCode) {
    ParserPtr parser = latest();
    ASSERT_NE(parser, nullptr) << access.ParserErrorDescription();
    auto m = calc(parser);
    ASSERT_NE(m, nullptr);
    auto twice = m->Procedures()->procedure(Variant("Twice"));
    ASSERT_NE(twice, nullptr);
    std::shared_ptr<ksVBParse::ksReference> total;
    // Picks the reference named Total out of Twice's references.
    for (const auto& r : twice->References()->itemsAs<ksVBParse::ksReference>())
        if (r->Name() == "Total") total = r;
    ASSERT_NE(total, nullptr);
    ASSERT_EQ(total->InstanceCount(), 1);
    total->setInstance(1);
    auto pair = m->UserDefinedTypes()->type(Variant("Pair"));
    auto colour = m->Enumerations()->type(Variant("Colour"));
    ASSERT_NE(pair, nullptr);
    ASSERT_NE(colour, nullptr);

    // Three lines go in above everything after the parse.
    project->VBComponents()->Item(Variant("Calc"))->CodeModule()->InsertLines(1, "' one\r\n' two\r\n' three");
    struct Case {
        const char* what;
        automation::ObjectPtr object;
        int32_t expected;
    } cases[] = {
        {"procedure", twice, 13},
        {"local variable", twice->DataElements()->element(Variant("n")), 14},
        {"label", twice->Labels()->label(Variant("Again")), 15},
        {"reference", total, 17},
        {"user type", pair, 5},
        {"user type member", pair->Members()->element(Variant("A")), 6},
        {"enumeration", colour, 8},
        {"enumeration member", colour->Members()->element(Variant("Red")), 9},
        {"project", parser->Project(), -1},
        {"module", m, -1},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.object, nullptr) << c.what;
        EXPECT_EQ(access.ConvertParserLineNumber(host, c.object), c.expected) << c.what;
    }
}

TEST_F(ParseCacheTest, AnElementNoLongerInTheCodeGivesZeroAndAMissingModuleRaises) {
    ParserPtr parser = latest();
    ASSERT_NE(parser, nullptr);
    auto twice = calc(parser)->Procedures()->procedure(Variant("Twice"));
    auto total = twice->References()->itemsAs<ksVBParse::ksReference>().front();
    auto code = project->VBComponents()->Item(Variant("Calc"))->CodeModule();
    code->DeleteLines(10, 8);  // the function is gone
    EXPECT_EQ(access.ConvertParserLineNumber(host, total), 0);
    EXPECT_EQ(access.ConvertParserLineNumber(host, twice), 0);

    project->VBComponents()->Remove(project->VBComponents()->Item(Variant("Calc")));
    EXPECT_THROW(access.ConvertParserLineNumber(host, twice), automation::Error);
}

}  // namespace
