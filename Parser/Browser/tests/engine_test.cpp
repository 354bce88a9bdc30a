// Whole runs with the real engine, as a macro drives them: create the
// parser by its ProgID, parse, walk the tree and ask what names denote.
// The projects are copied to a private folder because the engine writes
// its output beside the project file.
#include <gtest/gtest.h>

#include <QByteArray>

#include <filesystem>

#include "automation/registry.h"
#include "Parser/Browser/engine_runner.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"
#include "Parser/Browser/tests/support.h"

namespace {

using namespace kstest;
using automation::Variant;

// The engine executable is looked for in the build's binary folder. Each test skips when it is
// absent.
const std::string kEngine = std::string(KS_BIN_DIR) + "/ksvb5p";

// Keeps the private folder together with the parser that parsed inside it.
struct Run {
    TempFolder dir;
    Variant parser;
};

// Copies `sourceFolder` to the folder "p" of a private folder and parses the
// project there with cross references, given as that folder followed by
// `writtenPath`; null when the engine is not built.
std::unique_ptr<Run> parseAs(const std::string& sourceFolder, const std::string& writtenPath) {
    // Checked first, so a missing engine creates nothing: no application, folder or parser.
    if (!vbfs::fileExists(kEngine)) return nullptr;
    ensureApp();
    auto run = std::make_unique<Run>();
    // The copy always lands in "p", so writtenPath can spell that folder in another case or with
    // other separators.
    std::filesystem::copy(sourceFolder, run->dir.path() + "/p", std::filesystem::copy_options::recursive);
    run->parser = Variant(automation::createObject("ksVBParse.ksParser"));
    // Cross references must be turned on before ParseProject, or the reference tests below would
    // find no targets.
    run->parser.toObject()->let("xReference", Variant(true));
    // The path is the private folder followed by writtenPath exactly as given, backslashes and
    // letter case included.
    call(run->parser, "ParseProject", {Variant(run->dir.path() + writtenPath)});
    return run;
}

std::unique_ptr<Run> parse(const std::string& sourceFolder, const std::string& projectName) {
    return parseAs(sourceFolder, "/p/" + projectName);
}

Variant item(const Variant& collection, const std::string& key) { return get(collection, "Item", {Variant(key)}); }

// Gives "Type:Name" pairs joined by ", " in the enumerator's order, for example "ksModule:Gauge,
// ksProcedure:Value(Let)".
std::string chain(const Variant& collection) {
    std::string out;
    auto e = collection.toObject()->newEnum();
    Variant v;
    while (e->next(v)) out += (out.empty() ? "" : ", ") + typeName(v) + ":" + get(v, "Name").toString();
    return out;
}

// Walks the sample project: the module order, procedure keys with type suffixes, data elements,
// types, enumerations, labels, declared procedures and the texts built from them.
TEST(Engine, TheSampleProjectParsesIntoItsTree) {
    auto run = parse(KS_SAMPLES_DIR "/Sample", "Sample.vbp");
    if (!run) GTEST_SKIP() << "engine not built";
    ASSERT_FALSE(get(run->parser, "IsCanceled").toBool());
    ASSERT_FALSE(get(run->parser, "IsError").toBool()) << get(run->parser, "ErrorDescription").toString();
    const Variant project = get(run->parser, "Project");
    const Variant modules = get(project, "Modules");
    EXPECT_EQ(names(get(modules, "Items")), "frmMain,mMain,CCustomer");

    const Variant mMain = item(modules, "mMain");
    const Variant procs = get(mMain, "Procedures");
    EXPECT_EQ(names(get(procs, "Items")), "(declarations),Main,FindCustomer,Total$,Describe");
    // The key "Total" finds the procedure named "Total$", so lookup does not need the type suffix.
    EXPECT_EQ(get(item(procs, "Total"), "Name").toString(), "Total$");
    EXPECT_EQ(names(get(item(procs, "Main"), "DataElements")), "frm,i");
    EXPECT_EQ(names(get(get(mMain, "DataElements"), "Items")),
              "APP_TITLE,MAX_CUSTOMERS,mcsVersion$,gCustomers,gCount,mLastError");
    EXPECT_EQ(names(get(get(item(get(mMain, "UserDefinedTypes"), "CustomerRecord"), "Members"), "Items")),
              "Id,Name,Balance");
    EXPECT_EQ(names(get(get(item(get(mMain, "Enumerations"), "CustomerKind"), "Members"), "Items")),
              "ckRetail,ckWholesale,ckInternal");
    EXPECT_EQ(names(get(item(procs, "FindCustomer"), "Labels")), "FindCustomer_Error");
    EXPECT_EQ(names(get(get(mMain, "DeclaredProcedures"), "Items")), "GetTickCount,GetWindowsDirectory");
    // DefType is asked for by the first letter of a name.
    EXPECT_EQ(get(mMain, "DefType", {Variant("k")}).toString(), "Integer");

    const Variant find = item(procs, "FindCustomer");
    // Description is made of label lines, each ending in CRLF.
    EXPECT_EQ(get(find, "Description").toString(),
              "Defined in: mMain\r\nLine number: 45\r\nName: FindCustomer\r\nProcedure type: Function\r\n"
              "Scope: Public\r\nReturn type: Integer\r\nLine count: 15\r\n");
    const Variant customer = item(modules, "CCustomer");
    EXPECT_EQ(names(get(get(customer, "UserEvents"), "Items")), "Changed");
    // Property procedures are keyed by name plus their kind in brackets.
    EXPECT_EQ(get(item(get(customer, "Procedures"), "Name(Let)"), "PropertyType").toString(), "Let");
    EXPECT_TRUE(call(item(get(customer, "Procedures"), "Class_Initialize"), "IsComponentEvent").toBool());
    const Variant form = item(modules, "frmMain");
    EXPECT_TRUE(call(item(get(form, "Procedures"), "cmdOK_Click"), "IsControlEvent").toBool());
}

// The engine finds the project even when the path differs in case or separators. The library must
// then find the output where the engine put it.
TEST(Engine, AProjectPathInAnotherCaseOrWithBackslashesParses) {
    // The engine opens the file that matches and writes beside it; the
    // library must look there too, not beside the path as given.
    for (const char* written : {"/P/sample.VBP", "/p\\Sample.vbp", "\\P\\SAMPLE.vbp"}) {
        SCOPED_TRACE(written);
        auto run = parseAs(KS_SAMPLES_DIR "/Sample", written);
        // Skipping on the first pass is enough, since every pass needs the same engine.
        if (!run) GTEST_SKIP() << "engine not built";
        EXPECT_FALSE(get(run->parser, "IsCanceled").toBool());
        ASSERT_FALSE(get(run->parser, "IsError").toBool()) << get(run->parser, "ErrorDescription").toString();
        EXPECT_EQ(names(get(get(get(run->parser, "Project"), "Modules"), "Items")), "frmMain,mMain,CCustomer");
    }
}

// A project kept in a folder named in any script parses, and the library
// finds the parse data beside it; so does a run whose temporary folder (the
// constants file, the status file) has such a name.
TEST(Engine, AProjectInAFolderNamedInAnyScriptParses) {
    if (!vbfs::fileExists(kEngine)) GTEST_SKIP() << "engine not built";
    // Each folder name is written as UTF-8 bytes. temporaryThere also points TMPDIR into that
    // folder, so the engine's temporary files get such a name too.
    const struct {
        const char* folder;  // as the system names it
        bool temporaryThere;
    } cases[] = {
        {"\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82", false},  // Проект
        {"CM CT \xE5\xB0\x88\xE6\xA1\x88", true},                     // CM CT 專案
        {"A\xC3\xB1o", false},                                        // Año
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        ensureApp();
        TempFolder dir;
        const std::string folder = dir.path() + "/" + c.folder;
        std::filesystem::copy(KS_SAMPLES_DIR "/Sample", folder, std::filesystem::copy_options::recursive);
        // Saves TMPDIR, including whether it was set at all, so it can be restored exactly
        // afterwards.
        const bool hadTemporary = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray oldTemporary = qgetenv("TMPDIR");
        if (c.temporaryThere) qputenv("TMPDIR", QByteArray::fromStdString(folder));
        const Variant parser(automation::createObject("ksVBParse.ksParser"));
        parser.toObject()->let("xReference", Variant(true));
        // The folder is converted from its native form with suiteTextFromNative before the project
        // name is joined to it.
        call(parser, "ParseProject", {Variant(vbfs::suiteTextFromNative(folder) + "/Sample.vbp")});
        // Restored before the assertions: a failed ASSERT returns at once and would otherwise
        // leave TMPDIR changed for later cases and tests.
        if (hadTemporary)
            qputenv("TMPDIR", oldTemporary);
        else
            qunsetenv("TMPDIR");
        ASSERT_FALSE(get(parser, "IsError").toBool()) << get(parser, "ErrorDescription").toString();
        ASSERT_FALSE(get(parser, "IsCanceled").toBool());
        EXPECT_EQ(names(get(get(get(parser, "Project"), "Modules"), "Items")), "frmMain,mMain,CCustomer");
        // The parse output must sit beside the project, in the oddly named folder.
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/Sample.xpd"));
    }
}

// Objects taken from a project must keep working after the parser loads a new one, and the old
// tree must be freed once the last of them is dropped.
TEST(Engine, ObjectsHeldAcrossAReloadStayUsableUntilTheLastHolderLetsGo) {
    auto run = parse(KS_SAMPLES_DIR "/Sample", "Sample.vbp");
    if (!run) GTEST_SKIP() << "engine not built";
    ASSERT_FALSE(get(run->parser, "IsError").toBool()) << get(run->parser, "ErrorDescription").toString();
    // A weak pointer watches the old project without keeping it alive.
    std::weak_ptr<automation::Object> oldProject = get(run->parser, "Project").toObject();
    Variant mMain = item(get(get(run->parser, "Project"), "Modules"), "mMain");
    Variant find = item(get(mMain, "Procedures"), "FindCustomer");
    Variant reference = get(get(find, "References"), "Item", {Variant(int32_t(1))});
    Variant element = item(get(mMain, "DataElements"), "gCount");
    Variant targets = get(element, "ReferencesTo");
    ASSERT_FALSE(reference.isNothing());
    const std::string findText = get(find, "Description").toString();
    const std::string referenceText = get(reference, "Description").toString();
    const std::string elementText = get(element, "Description").toString();
    const std::string refersTo = chain(call(reference, "RefersTo"));
    // Recorded before the reloads, so each reload can be compared against these values.
    const long targetCount = get(targets, "Count").toLong();
    ASSERT_GT(targetCount, 0);
    // After this, only find, reference, element and targets hold parts of the old tree.
    mMain = Variant();

    const std::string output = run->dir.path() + "/p/Sample.xpd";
    // Reloads both ways: by loading the written .xpd and by parsing the project again.
    const std::pair<const char*, std::string> reloads[] = {{"LoadProject", output},
                                                           {"ParseProject", run->dir.path() + "/p/Sample.vbp"}};
    for (const auto& [how, path] : reloads) {
        SCOPED_TRACE(how);
        call(run->parser, how, {Variant(path)});
        ASSERT_FALSE(get(run->parser, "IsError").toBool()) << get(run->parser, "ErrorDescription").toString();
        // Each reload installs a new project object.
        EXPECT_NE(get(run->parser, "Project").toObject().get(), oldProject.lock().get());
        // The held objects still reach their old parents and give the same texts and targets as
        // before the reload.
        EXPECT_EQ(get(get(get(find, "Parent"), "Parent"), "Name").toString(), "mMain");
        EXPECT_EQ(get(find, "Description").toString(), findText);
        EXPECT_EQ(get(reference, "Description").toString(), referenceText);
        EXPECT_EQ(chain(call(reference, "RefersTo")), refersTo);
        // The reference's procedure and find live in the same old tree, so their parent
        // collections have the same size.
        EXPECT_EQ(get(get(call(reference, "Procedure"), "Parent"), "Count").toLong(),
                  get(get(get(find, "Parent"), "Items"), "Count").toLong());
        EXPECT_EQ(get(element, "Description").toString(), elementText);
        const Variant firstUse = get(targets, "Item", {Variant(int32_t(1))});
        EXPECT_EQ(typeName(get(firstUse, "Parent")), "ksReferences");
        EXPECT_EQ(get(targets, "Count").toLong(), targetCount);
    }
    // find, reference, element and targets are still held, so the old project must still be alive.
    EXPECT_FALSE(oldProject.expired()) << "held objects keep their tree";
    find = reference = element = targets = Variant();
    // Dropping those four frees the whole old tree.
    EXPECT_TRUE(oldProject.expired()) << "the old tree goes with its last holder";
}

TEST(Engine, NamesResolveAndCrossReferencesLandOnTheirTargets) {
    auto run = parse(KS_TESTDATA_DIR "/Resolve", "Resolve.vbp");
    if (!run) GTEST_SKIP() << "engine not built";
    ASSERT_FALSE(get(run->parser, "IsError").toBool()) << get(run->parser, "ErrorDescription").toString();
    const Variant project = get(run->parser, "Project");
    const Variant gauge = item(get(project, "Modules"), "Gauge");
    const Variant use = item(get(project, "Modules"), "mUse");
    const Variant bump = item(get(gauge, "Procedures"), "Bump");
    const Variant main = item(get(use, "Procedures"), "Main");

    // how uses HowReferenced's bits: 1 for a read, 2 for an assignment, 3 for both.
    struct Case {
        Variant procedure;
        const char* reference;
        int16_t how;
        const char* refersTo;
    } cases[] = {
        {bump, "Value", 3, "ksProcedure:Value(Get), ksProcedure:Value(Let)"},
        {bump, "Me.Value", 2, "ksModule:Gauge, ksProcedure:Value(Let)"},
        {main, "g.Value", 3, "ksDataElement:g, ksProcedure:Value(Get), ksDataElement:g, ksProcedure:Value(Let)"},
        {main, "t.X", 2, "ksDataElement:t, ksDataElement:X"},
        {main, "Unknown.Thing", 2, "ksUnknownReference:Unknown, ksUnknownReference:Thing"},
        {main, "Retry", 1, "ksCodeLabel:Retry"},
    };
    // Each dotted reference resolves part by part, giving two targets per part when both Get and
    // Let exist.
    for (const Case& c : cases) {
        const Variant ref = item(get(c.procedure, "References"), c.reference);
        ASSERT_FALSE(ref.isNothing()) << c.reference;
        EXPECT_EQ(call(ref, "HowReferenced").toInteger(), c.how) << c.reference;
        EXPECT_EQ(chain(call(ref, "RefersTo")), c.refersTo) << c.reference;
    }

    const Variant valueGet = item(get(gauge, "Procedures"), "Value(Get)");
    // Three uses: Value in Bump, g.Value in Main, and the assignment of the result inside the Get
    // itself.
    EXPECT_EQ(get(get(valueGet, "ReferencesTo"), "Count").toLong(), 3)
        << "Value in Bump, g.Value in Main and the assignment of the result inside the Get itself";
    const Variant x = item(get(item(get(use, "UserDefinedTypes"), "TPoint"), "Members"), "X");
    EXPECT_EQ(get(get(x, "ReferencesTo"), "Count").toLong(), 1);
    const Variant retry = item(get(main, "Labels"), "Retry");
    EXPECT_EQ(get(get(retry, "ReferencesTo"), "Count").toLong(), 1);

    // The name, the procedure and the module it is seen from, and a fourth argument of true.
    automation::Args a{Variant("Gauge.Value"), main, use, Variant(true)};
    // Called by name through automation, so the first argument takes the same by-reference path a
    // script uses.
    const Variant parts = project.toObject()->invoke("CollectNameComponents", automation::CallKind::Method, a);
    EXPECT_EQ(chain(parts), "ksModule:Gauge, ksProcedure:Value(Let)");
}

TEST(Engine, FailuresAndTextParses) {
    if (!vbfs::fileExists(kEngine)) GTEST_SKIP() << "engine not built";
    ensureApp();
    TempFolder dir;
    struct Case {
        std::string project, expected;
    } cases[] = {
        {dir.write("Broken.vbp", "Module=Gone; Gone.bas\r\nName=\"Broken\"\r\n"), "Gone.bas - File Not Found."},
        {dir.path() + "/Missing.vbp", dir.path() + "/Missing.vbp - File Not Found."},
    };
    // A project naming a missing module, and a missing project file, must both end in an error
    // that names the file, with no cancel and no project left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        Variant parser(automation::createObject("ksVBParse.ksParser"));
        call(parser, "ParseProject", {Variant(c.project)});
        EXPECT_FALSE(get(parser, "IsCanceled").toBool());
        EXPECT_TRUE(get(parser, "IsError").toBool());
        const std::string text = get(parser, "ErrorDescription").toString();
        EXPECT_NE(text.find(c.expected), std::string::npos) << text;
        EXPECT_TRUE(get(parser, "Project").isNothing());
    }

    Variant textParser(automation::createObject("ksVBParse.ksParser"));
    // ParseText parses source text with no project file around it.
    call(textParser, "ParseText", {Variant("Dim a As Long\r\nSub Foo()\r\n    a = 1\r\nEnd Sub")});
    ASSERT_FALSE(get(textParser, "IsError").toBool()) << get(textParser, "ErrorDescription").toString();
    const Variant module1 = item(get(get(textParser, "Project"), "Modules"), "Module1");
    // Text parsed this way becomes Module1, with the file name TEMPBAS.BAS.
    EXPECT_EQ(get(module1, "FileName").toString(), "TEMPBAS.BAS");
    // Sub Foo is the text's second line, yet its line number is 3.
    EXPECT_EQ(get(item(get(module1, "Procedures"), "Foo"), "LineNumber").toLong(), 3) << "code line 2";
}

// The status file the engine leaves: its text is the error, found in any
// letter case; one that cannot be read or holds nothing still reports an
// error, naming the file.
TEST(EngineStatus, TheStatusFileGivesTheErrorText) {
    // Each case writes one file, a folder, or nothing, and sets what engineStatus must return.
    struct Case {
        const char* name;  // "" for none, a name ending in "/" for a folder
        std::string bytes;
        std::optional<std::string> expected;  // "{file}" stands for the file's path
    } cases[] = {
        {"", "", std::nullopt},
        {"PSTATUS.DAT", "C:\\p\\Gone.bas - File Not Found.", "C:\\p\\Gone.bas - File Not Found."},
        {"pstatus.dat", "Project does not contain file module.", "Project does not contain file module."},
        {"PStatus.Dat", std::string("a\0b\xe9\r\n", 6), std::string("a\0b\xe9\r\n", 6)},
        {"PSTATUS.DAT", "", "The parser engine reported an error without a message in {file}"},
        {"PSTATUS.DAT/", "", "The parser engine reported an error that could not be read from {file}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir;
        std::string name = c.name;
        // A name ending in "/" creates a folder of that name by writing a file inside it, so
        // reading the name as a file fails.
        if (!name.empty() && name.back() == '/') {
            name.pop_back();
            dir.write(name + "/inside", "x");
        } else if (!name.empty()) {
            dir.write(name, c.bytes);
        }
        std::optional<std::string> expected = c.expected;
        // {file} is replaced by the folder plus the name exactly as written, letter case included.
        if (expected)
            if (auto at = expected->find("{file}"); at != std::string::npos)
                expected->replace(at, 6, dir.path() + "/" + name);
        // With no status file at all, engineStatus gives nullopt, meaning no error.
        EXPECT_EQ(ksVBParse::engineStatus(dir.path()), expected);
    }
}

}  // namespace
