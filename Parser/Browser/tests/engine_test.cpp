// Whole runs with the real engine, as a macro drives them: create the
// parser by its ProgID, parse, walk the tree and ask what names denote.
// The projects are copied to a private folder because the engine writes
// its output beside the project file.
#include <gtest/gtest.h>

#include <filesystem>

#include "automation/registry.h"
#include "fs/winpath.h"
#include "support.h"

namespace {

using namespace kstest;
using automation::Variant;

const std::string kEngine = std::string(KS_BIN_DIR) + "/ksvb5p";

struct Run {
    TempFolder dir;
    Variant parser;
};

// Copies `sourceFolder`, parses `projectName` in the copy with cross
// references; null when the engine is not built.
std::unique_ptr<Run> parse(const std::string& sourceFolder, const std::string& projectName) {
    if (!vbfs::fileExists(kEngine)) return nullptr;
    ensureApp();
    auto run = std::make_unique<Run>();
    std::filesystem::copy(sourceFolder, run->dir.path() + "/p", std::filesystem::copy_options::recursive);
    run->parser = Variant(automation::createObject("ksVBParse.ksParser"));
    run->parser.toObject()->let("xReference", Variant(true));
    call(run->parser, "ParseProject", {Variant(run->dir.path() + "/p/" + projectName)});
    return run;
}

Variant item(const Variant& collection, const std::string& key) {
    return get(collection, "Item", {Variant(key)});
}

std::string chain(const Variant& collection) {
    std::string out;
    auto e = collection.toObject()->newEnum();
    Variant v;
    while (e->next(v)) out += (out.empty() ? "" : ", ") + typeName(v) + ":" + get(v, "Name").toString();
    return out;
}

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
    EXPECT_EQ(get(item(procs, "Total"), "Name").toString(), "Total$");
    EXPECT_EQ(names(get(item(procs, "Main"), "DataElements")), "frm,i");
    EXPECT_EQ(names(get(get(mMain, "DataElements"), "Items")), "APP_TITLE,MAX_CUSTOMERS,mcsVersion$,gCustomers,gCount,mLastError");
    EXPECT_EQ(names(get(get(item(get(mMain, "UserDefinedTypes"), "CustomerRecord"), "Members"), "Items")),
              "Id,Name,Balance");
    EXPECT_EQ(names(get(get(item(get(mMain, "Enumerations"), "CustomerKind"), "Members"), "Items")),
              "ckRetail,ckWholesale,ckInternal");
    EXPECT_EQ(names(get(item(procs, "FindCustomer"), "Labels")), "FindCustomer_Error");
    EXPECT_EQ(names(get(get(mMain, "DeclaredProcedures"), "Items")), "GetTickCount,GetWindowsDirectory");
    EXPECT_EQ(get(mMain, "DefType", {Variant("k")}).toString(), "Integer");

    const Variant find = item(procs, "FindCustomer");
    EXPECT_EQ(get(find, "Description").toString(),
              "Defined in: mMain\r\nLine number: 45\r\nName: FindCustomer\r\nProcedure type: Function\r\n"
              "Scope: Public\r\nReturn type: Integer\r\nLine count: 15\r\n");
    const Variant customer = item(modules, "CCustomer");
    EXPECT_EQ(names(get(get(customer, "UserEvents"), "Items")), "Changed");
    EXPECT_EQ(get(item(get(customer, "Procedures"), "Name(Let)"), "PropertyType").toString(), "Let");
    EXPECT_TRUE(call(item(get(customer, "Procedures"), "Class_Initialize"), "IsComponentEvent").toBool());
    const Variant form = item(modules, "frmMain");
    EXPECT_TRUE(call(item(get(form, "Procedures"), "cmdOK_Click"), "IsControlEvent").toBool());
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

    struct Case {
        Variant procedure;
        const char* reference;
        int16_t how;
        const char* refersTo;
    } cases[] = {
        {bump, "Value", 3, "ksProcedure:Value(Get), ksProcedure:Value(Let)"},
        {bump, "Me.Value", 2, "ksModule:Gauge, ksProcedure:Value(Let)"},
        {main, "g.Value", 3,
         "ksDataElement:g, ksProcedure:Value(Get), ksDataElement:g, ksProcedure:Value(Let)"},
        {main, "t.X", 2, "ksDataElement:t, ksDataElement:X"},
        {main, "Unknown.Thing", 2, "ksUnknownReference:Unknown, ksUnknownReference:Thing"},
        {main, "Retry", 1, "ksCodeLabel:Retry"},
    };
    for (const Case& c : cases) {
        const Variant ref = item(get(c.procedure, "References"), c.reference);
        ASSERT_FALSE(ref.isNothing()) << c.reference;
        EXPECT_EQ(call(ref, "HowReferenced").toInteger(), c.how) << c.reference;
        EXPECT_EQ(chain(call(ref, "RefersTo")), c.refersTo) << c.reference;
    }

    const Variant valueGet = item(get(gauge, "Procedures"), "Value(Get)");
    EXPECT_EQ(get(get(valueGet, "ReferencesTo"), "Count").toLong(), 3)
        << "Value in Bump, g.Value in Main and the assignment of the result inside the Get itself";
    const Variant x = item(get(item(get(use, "UserDefinedTypes"), "TPoint"), "Members"), "X");
    EXPECT_EQ(get(get(x, "ReferencesTo"), "Count").toLong(), 1);
    const Variant retry = item(get(main, "Labels"), "Retry");
    EXPECT_EQ(get(get(retry, "ReferencesTo"), "Count").toLong(), 1);

    automation::Args a{Variant("Gauge.Value"), main, use, Variant(true)};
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
    call(textParser, "ParseText", {Variant("Dim a As Long\r\nSub Foo()\r\n    a = 1\r\nEnd Sub")});
    ASSERT_FALSE(get(textParser, "IsError").toBool()) << get(textParser, "ErrorDescription").toString();
    const Variant module1 = item(get(get(textParser, "Project"), "Modules"), "Module1");
    EXPECT_EQ(get(module1, "FileName").toString(), "TEMPBAS.BAS");
    EXPECT_EQ(get(item(get(module1, "Procedures"), "Foo"), "LineNumber").toLong(), 3) << "code line 2";
}

}  // namespace
