// The engine with its grammar on the sample project (a module, a class and a
// form): declarations in the records, and cross references of each kind.
#include <gtest/gtest.h>

#include <algorithm>

#include "parser_engine/tests/corpus_mirror.h"
#include "parser_engine/tests/engine_process.h"
#include "parser_engine/engine.h"
#include "parser_engine/grammar_parser.h"
#include "parser_engine/parsedata/parse_data.h"
#include "parser_engine/tests/test_support.h"

namespace ksvb5p {
namespace {

using parsedata::CrossRefRecord;
using parsedata::ParseData;

// Copies the sample project into the temporary folder, writes a constants file and runs the engine
// in this process with the grammar parser. The input is the project path and the constants path
// joined by "|". The constants file always defines Win32 = 1 and gets an extra "Item" line only
// when cross references are wanted; with that line the output is expected to be Sample.xpd,
// without it Sample.opd. EXPECT is used instead of ASSERT because gtest's ASSERT macros need a
// void function, so the output file is still read after a reported failure.
ParseData parseSample(bool crossReferences, testing::TempDir& dir) {
    EXPECT_TRUE(testing::MirrorTree(KS_SAMPLES_DIR "/Sample", dir.file("Sample")));
    std::string constants = dir.write("ppcond.dat", crossReferences ? "Win32 = 1 \r\nItem\r\n" : "Win32 = 1 \r\n");
    EngineServices services;
    services.makeParser = MakeGrammarParser;
    RunOutcome outcome = RunEngine(dir.file("Sample/Sample.vbp") + "|" + constants, services);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.syntaxErrors, 0);
    EXPECT_EQ(outcome.outputPath, dir.file(crossReferences ? "Sample/Sample.xpd" : "Sample/Sample.opd"));
    return parsedata::ReadParseData(testing::readAll(outcome.outputPath));
}

// Scans the modules in order and returns the first whose name matches exactly, with case counting,
// or null when none does.
const parsedata::ModuleRecord* module(const ParseData& data, const std::string& name) {
    for (const auto& m : data.Modules)
        if (m.Name == name) return &m;
    return nullptr;
}

// Same linear, exact-name search as module(), over a procedure list, returning null when the name
// is absent.
const parsedata::ProcedureRecord* procedure(const std::vector<parsedata::ProcedureRecord>& list,
                                            const std::string& name) {
    for (const auto& p : list)
        if (p.Name == name) return &p;
    return nullptr;
}

// Runs without cross references, so CrossRefs must be empty. The three modules must appear as
// form, standard module, then class.
TEST(Sample, ModulesAndDeclarations) {
    testing::TempDir dir;
    ParseData data = parseSample(false, dir);
    EXPECT_TRUE(data.CrossRefs.empty());
    ASSERT_EQ(data.Modules.size(), 3u);
    EXPECT_EQ(data.Modules[0].Name, "frmMain");
    EXPECT_EQ(data.Modules[1].Name, "mMain");
    EXPECT_EQ(data.Modules[2].Name, "CCustomer");
    EXPECT_EQ(data.Modules[0].FileName, "Forms\\frmMain.frm");
    EXPECT_EQ(data.Modules[1].ModuleType, "Module");
    EXPECT_EQ(data.Modules[2].ModuleType, "Class");
    EXPECT_EQ(data.Modules[2].IsMultiUse, -1);

    const parsedata::ModuleRecord& m = *module(data, "mMain");
    EXPECT_TRUE(m.OptionExplicit);
    // DefType is indexed by letter with 'A' at 0, so 'I' - 'A' reads slot 8 and 'O' - 'A' reads
    // slot 14.
    EXPECT_EQ(m.DefType['I' - 'A'], 2);
    EXPECT_EQ(m.DefType['O' - 'A'], 12);
    // Declarations inside an inactive conditional branch are left out, so two declared procedures
    // remain and the second is GetWindowsDirectory.
    ASSERT_EQ(m.DeclaredProcedures.size(), 2u) << "only the active #If branch";
    EXPECT_EQ(m.DeclaredProcedures[1].Name, "GetWindowsDirectory");
    ASSERT_EQ(m.UserDefinedTypes.size(), 1u);
    EXPECT_EQ(m.UserDefinedTypes[0].Members.size(), 3u);
    ASSERT_EQ(m.Enumerations.size(), 1u);
    EXPECT_EQ(m.Enumerations[0].Members.size(), 3u);

    // Each case names a module, a procedure record in it, a data element and the type, class and
    // scope that element must carry. Module-level names sit under the "(declarations)" procedure,
    // and a property procedure carries its kind in its name, as "Name(Let)". An empty scope means
    // an empty Scope string, as the locals, arguments and controls here have. "mcsVersion$" keeps
    // its type suffix and has an empty DataType.
    struct Case {
        const char* module;
        const char* procedure;
        const char* element;
        const char* dataType;
        const char* dataClass;
        const char* scope;
    } cases[] = {
        {"mMain", "(declarations)", "APP_TITLE", "String", "Constant", "Public"},
        {"mMain", "(declarations)", "mcsVersion$", "", "Constant", "Private"},
        {"mMain", "(declarations)", "gCount", "Integer", "Variable", "Public"},
        {"mMain", "Main", "i", "Integer", "Variable", ""},
        {"mMain", "FindCustomer", "Id", "Long", "Argument", ""},
        {"CCustomer", "Name(Let)", "NewName", "String", "Argument", ""},
        {"frmMain", "(declarations)", "cmdOK", "VB.CommandButton", "Control", ""},
        {"frmMain", "(declarations)", "mCustomer", "CCustomer", "Variable", "Private"},
    };
    for (const Case& c : cases) {
        // Labels any failure inside this iteration with module.procedure.element, for example
        // "mMain.Main.i".
        SCOPED_TRACE(std::string(c.module) + "." + c.procedure + "." + c.element);
        const parsedata::ModuleRecord* mod = module(data, c.module);
        // ASSERT ends the whole test at the first missing module or procedure, because the lines
        // after it dereference these pointers.
        ASSERT_NE(mod, nullptr);
        const parsedata::ProcedureRecord* proc = procedure(mod->Procedures, c.procedure);
        ASSERT_NE(proc, nullptr);
        auto e = std::find_if(proc->DataElements.begin(), proc->DataElements.end(),
                              [&](const parsedata::DataElementRecord& d) { return d.Name == c.element; });
        ASSERT_NE(e, proc->DataElements.end());
        EXPECT_EQ(e->DataType, c.dataType);
        EXPECT_EQ(e->DataClass, c.dataClass);
        EXPECT_EQ(e->Scope, c.scope);
    }
    // Labels are stored per procedure, so FindCustomer's error label is found in its own record
    // and not in the declarations.
    const parsedata::ProcedureRecord* find = procedure(m.Procedures, "FindCustomer");
    ASSERT_NE(find, nullptr);
    ASSERT_EQ(find->Labels.size(), 1u);
    EXPECT_EQ(find->Labels[0].Name, "FindCustomer_Error");
}

// Runs with cross references and requires each listed record to exist. The loop after the cases
// checks every record's index back into the referring procedure.
TEST(Sample, CrossReferencesOfEachKind) {
    testing::TempDir dir;
    ParseData data = parseSample(true, dir);
    // Each case is one expected record: the referring module and procedure, the kind number, the
    // target's name, the target's parent and the module that holds the target. For some cases the
    // parent is empty, as for the class itself and for the label.
    struct Case {
        const char* refModule;
        const char* refProcedure;
        int kind;
        const char* name;
        const char* parent;
        const char* targetModule;
    } cases[] = {
        {"CCustomer", "Charge", 1, "CCustomer", "", "CCustomer"},
        {"CCustomer", "Charge", 2, "Name(Let)", "CCustomer", "CCustomer"},
        {"mMain", "Describe", 2, "Name(Let)", "CCustomer", "CCustomer"},
        {"mMain", "Main", 3, "gCount", "(declarations)", "mMain"},
        {"mMain", "(declarations)", 4, "CustomerRecord", "mMain", "mMain"},
        {"mMain", "FindCustomer", 5, "FindCustomer_Error", "", "mMain"},
        {"mMain", "Main", 9, "Id", "CustomerRecord", "mMain"},
        {"mMain", "FindCustomer", 12, "CustomerKind", "mMain", "mMain"},
        {"CCustomer", "Class_Initialize", 13, "ckRetail", "CustomerKind", "mMain"},
        {"CCustomer", "Charge", 14, "Changed", "CCustomer", "CCustomer"},
        {"frmMain", "Form_Load", 2, "Total$", "mMain", "mMain"},
        {"frmMain", "Form_Load", 3, "lstCustomers", "(declarations)", "frmMain"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.refModule) + "." + c.refProcedure + " -> " + c.name);
        // A record counts only if all six fields match at once, so one that differs in any single
        // field, such as TargetParent, is not a hit.
        auto hit = std::find_if(data.CrossRefs.begin(), data.CrossRefs.end(), [&](const CrossRefRecord& r) {
            return r.RefModule == c.refModule && r.RefProcedure == c.refProcedure && r.Kind == c.kind &&
                   r.TargetName == c.name && r.TargetParent == c.parent && r.TargetModule == c.targetModule;
        });
        EXPECT_NE(hit, data.CrossRefs.end());
    }
    // Every record points at a reference that exists.
    for (const CrossRefRecord& r : data.CrossRefs) {
        // RefIndex is 1-based into the referring procedure's References list, so it must lie in
        // 1..References.size(). With three references, indexes 1, 2 and 3 pass, while 0 and 4
        // fail.
        const parsedata::ProcedureRecord* p = procedure(module(data, r.RefModule)->Procedures, r.RefProcedure);
        ASSERT_NE(p, nullptr);
        ASSERT_GE(r.RefIndex, 1);
        ASSERT_LE(static_cast<std::size_t>(r.RefIndex), p->References.size());
    }
}

// A file whose last line is a comment ending in " _", after a longer file
// whose bytes are still in the reused buffer: the run writes its output.
TEST(GrammarRun, ALastCommentLineGoingOnEndsTheFile) {
    testing::TempDir dir;
    std::string big = "Attribute VB_Name = \"Big\"\r\n";
    // Each pass adds two physical lines, a statement whose comment ends in " _" and the line that
    // continues it. That gives Big.bas 400 lines after its attribute line.
    for (int i = 0; i < 200; ++i) big += "x = " + std::to_string(i) + " ' a comment _\r\n  going on\r\n";
    dir.write("P/Big.bas", big);
    // Tail.bas has no final line break and its last text is a comment ending in " _".
    dir.write("P/Tail.bas", "Attribute VB_Name = \"Tail\"\r\nDim t\r\n' _");
    // After.bas comes after Tail in the project, so its one declared variable shows that parsing
    // went on past Tail's last line.
    dir.write("P/After.bas", "Attribute VB_Name = \"After\"\r\nDim a\r\n");
    dir.write("P/P.vbp", "Module=Big; Big.bas\r\nModule=Tail; Tail.bas\r\nModule=After; After.bas\r\nName=\"P\"\r\n");
    std::string constants = dir.write("ppcond.dat", "Win32 = 1 \r\n");
    EngineServices services;
    services.makeParser = MakeGrammarParser;
    RunOutcome outcome = RunEngine(dir.file("P/P.vbp") + "|" + constants, services);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.syntaxErrors, 0);
    // On success no status file is written beside the constants file, which is where the failing
    // run in the last test finds one.
    EXPECT_FALSE(testing::exists(dir.file("PSTATUS.DAT")));
    // The constants file has no "Item" line, so the run writes P.opd, not P.xpd.
    ASSERT_EQ(outcome.outputPath, dir.file("P/P.opd"));
    ParseData data = parsedata::ReadParseData(testing::readAll(outcome.outputPath));
    // Modules keep the project's listing order, so index 1 is Tail and index 2 is After.
    ASSERT_EQ(data.Modules.size(), 3u);
    EXPECT_EQ(data.Modules[1].Name, "Tail");
    EXPECT_EQ(data.Modules[1].LineCount, 3);  // the comment
    ASSERT_EQ(data.Modules[2].Procedures.size(), 1u);
    ASSERT_EQ(data.Modules[2].Procedures[0].DataElements.size(), 1u);
    EXPECT_EQ(data.Modules[2].Procedures[0].DataElements[0].Name, "a");
}

// The program itself, started as the parser library starts it, on the
// sample project kept in a folder named in any script: its parse data lands
// beside the project; a module it cannot find is named in the status file
// beside the constants file, as the folder is named.
TEST(Sample, TheProgramParsesAProjectInAFolderNamedInAnyScript) {
    // Each case pairs a folder name as the file system is given it with the bytes the status file
    // must hold for that same folder. In some cases the two byte strings differ, so the status
    // text is not a plain copy of the path's bytes.
    const struct {
        const char* folder;    // as the system names it
        const char* inStatus;  // as the status file names it: suite text
    } cases[] = {
        {"\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82", "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82"},
        {"CM CT \xE5\xB0\x88\xE6\xA1\x88", "CM CT \xE5\xB0\x88\xE6\xA1\x88"},
        {"\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",
         "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC"},
        {"\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF \xC3\x91", "\xE3\x83\x87\xE3\x83\xBC\xE3\x82\xBF \xD1"},
        {"A\xC3\xB1o", "A\xF1o"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        // Each case gets its own temporary folder, so files left by one case cannot satisfy checks
        // in the next.
        testing::TempDir dir;
        const std::string folder = dir.file(c.folder);
        ASSERT_TRUE(testing::MirrorTree(KS_SAMPLES_DIR "/Sample", folder + "/Sample"));
        // Broken.vbp names Gone.bas, which is never written, so this project's run must fail.
        dir.write(std::string(c.folder) + "/Broken/Broken.vbp", "Module=Gone; Gone.bas\r\nName=\"Broken\"\r\n");
        // The good constants file has the "Item" line and so asks for cross references, which
        // makes Sample.xpd the expected output. The bad one lacks that line.
        const std::string good = dir.write(std::string(c.folder) + "/good/ppcond.dat", "Win32 = 1 \r\nItem\r\n");
        const std::string bad = dir.write(std::string(c.folder) + "/bad/ppcond.dat", "Win32 = 1 \r\n");
        // Starts the built ksvb5p program as separate processes, each with its command line and a
        // text file path. The results are read back in the order the runs were listed.
        const std::vector<testing::EngineRunResult> results =
            testing::RunEngineProcesses(std::string(KS_BIN_DIR) + "/ksvb5p",
                                        {{folder + "/Sample/Sample.vbp|" + good, dir.file("good.txt")},
                                         {folder + "/Broken/Broken.vbp|" + bad, dir.file("bad.txt")}},
                                        2);
        ASSERT_EQ(results.size(), 2u);
        // If the good run fails, the message shows its status file, which would name the reason.
        EXPECT_EQ(results[0].exitCode, 0) << testing::readAll(folder + "/good/PSTATUS.DAT");
        EXPECT_FALSE(testing::exists(folder + "/good/PSTATUS.DAT"));
        ASSERT_TRUE(testing::exists(folder + "/Sample/Sample.xpd"));
        EXPECT_EQ(parsedata::ReadParseData(testing::readAll(folder + "/Sample/Sample.xpd")).Modules.size(), 3u);
        EXPECT_EQ(results[1].exitCode, kExitFailureReported);
        // The status file holds exactly the missing module's full path, built from the temporary
        // folder, the folder name in its status form and Broken/Gone.bas, followed by " - File Not
        // Found.".
        EXPECT_EQ(testing::readAll(folder + "/bad/PSTATUS.DAT"),
                  dir.path() + "/" + c.inStatus + "/Broken/Gone.bas - File Not Found.");
        // A failed run leaves no parse data beside its project.
        EXPECT_FALSE(testing::exists(folder + "/Broken/Broken.opd"));
    }
}

}  // namespace
}  // namespace ksvb5p
