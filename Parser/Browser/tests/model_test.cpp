// The classes of the tree seen by name: member order, descriptions, the
// current instance of a reference, DefType, FileNames and the release of
// the tree when its parser ends.
#include <gtest/gtest.h>

#include "automation/error.h"
#include "automation/registry.h"
#include "Parser/Browser/ksvbparse.h"
#include "Parser/Browser/tests/support.h"

namespace {

using namespace kstest;
using automation::Variant;
using ksVBParse::ksParser;

// Holds one loaded parse: the temporary folder the project file is written into, the parser that
// read it, and the Project object it exposes. module and procedure walk the automation tree by
// name, module through Modules.Items and procedure through Procedures.Item.
struct Loaded {
    TempFolder dir;
    std::shared_ptr<ksParser> parser;
    Variant project;
    Variant module(const char* name) const { return get(get(project, "Modules"), "Items", {Variant(name)}); }
    Variant procedure(const char* mod, const char* name) const {
        return get(get(module(mod), "Procedures"), "Item", {Variant(name)});
    }
};

// Creates the parser by its registered class name after ensureApp, turns cross-referencing on
// before LoadProject reads the file, then reads Project back through a Variant wrapping the
// parser, which is how the other tests reach the tree.
std::unique_ptr<Loaded> load(const ParseDataBuilder& b) {
    ensureApp();
    auto l = std::make_unique<Loaded>();
    l->parser = std::dynamic_pointer_cast<ksParser>(automation::createObject("ksVBParse.ksParser"));
    l->parser->setXReference(true);
    l->parser->LoadProject(l->dir.write("t.xpd", b.bytes()));
    l->project = get(Variant(automation::ObjectPtr(l->parser)), "Project");
    return l;
}

// A form with a control event, a class, and a standard module.
ParseDataBuilder describedProject() {
    // The numbers set here reappear in the expected texts below; for example, line numbers 12, 20,
    // 5 and 14 show up in the descriptions of cmdOK_Click, Balance(Get), gCustomers and Again.
    ParseDataBuilder b;
    auto* form = b.module("frmMain", "Form");
    auto* cmd = b.variable(form->Declarations(), "cmdOK", "CommandButton");
    cmd->DataClass = "Control";
    auto* click = b.procedure(form, "cmdOK_Click", "Sub", "Private");
    click->LineNumber = 12;
    click->LineCount = 3;
    // The C string holds a backslash followed by r and n, but the expected description ends with a
    // real CR LF pair, so the text is turned into line breaks somewhere between loading and
    // Description.
    click->VBDescription = "First\\r\\nSecond";
    b.procedure(form, "Form_Load", "Sub", "Private");
    form->IsPublic = true;
    form->HelpId = 77;
    form->VBDescription = "Main window";
    auto* max = b.variable(form->Declarations(), "MAX", "Integer", "Public");
    max->DataClass = "Constant";
    max->IsConstant = true;
    max->IsStatic = true;
    max->ConstantValue = "10";

    auto* cls = b.module("CCustomer", "Class");
    cls->IsCreatable = true;
    // The expected class description shows this value as MultiUse.
    cls->IsMultiUse = -1;
    cls->OptionExplicit = true;
    cls->LineCount = 40;
    auto* events = b.variable(cls->Declarations(), "mTimer", "CTimer");
    events->IsWithEvents = true;
    b.procedure(cls, "mTimer_Tick", "Sub", "Private");
    auto* balance = b.property(cls, "Balance", "Get");
    balance->LineNumber = 20;
    balance->LineCount = 4;
    balance->IsStatic = true;
    balance->HelpId = 12;
    balance->IsDefaultedDataType = true;
    balance->ReturnType = "Currency";

    auto* mod = b.module("mMain");
    mod->OptionBase = 1;
    mod->OptionCompare = "Text";
    // The index counts from A as zero, which DefTypeFileNamesAndCounts checks through the letters
    // i and Index.
    mod->DefType[8] = 2;  // DefInt I
    auto* main = b.procedure(mod, "Main");
    // A Declare statement is built by hand and handed over with AddDeclaredProcedure, which takes
    // the unique_ptr by move; the declare case expects its Library, Alias and Return type lines.
    auto tick = std::make_unique<ksvb5p::udtProcedure>();
    tick->Name = "GetTickCount";
    tick->ProcedureType = "Function";
    tick->Scope = "Private";
    tick->Library = "kernel32";
    tick->Alias = "GetTickCountA";
    tick->ReturnType = "Long";
    tick->LineNumber = 2;
    mod->AddDeclaredProcedure(std::move(tick));
    auto* arr = b.variable(main, "gCustomers", "CustomerRecord");
    arr->LineNumber = 5;
    arr->IsArray = true;
    arr->IsUserType = true;
    arr->ReDimCount = 1;
    arr->IsPreserved = true;
    arr->Dimension = "1 To 3";
    b.userType(mod, "CustomerKind", "Public", true, {"ckRetail"})->LineNumber = 8;
    auto* items = b.variable(main, "items", "Variant", "");
    items->DataClass = "Argument";
    items->LineNumber = 4;
    items->IsDefaultedDataType = true;
    items->TypeName = "Variant";
    items->IsArray = true;
    items->IsOptional = true;
    items->IsParamArray = true;
    items->ArgOption = "ByRef";
    b.label(main, "Again", 14);
    b.use(main, "gCustomers", 6);
    b.use(main, "gCustomers", 6);
    b.use(main, "gCustomers", 9, true);
    b.use(main, "gCustomers", 11);
    // A string literal reference keeps its quotes in its name, so the lookup below passes the
    // quoted text, and its description is the literal itself.
    main->AddReference(main->Strings, "\"Sample\"", 7);
    // Gone names no declaration, so its reference has no target and describes itself as an
    // externally defined item.
    b.use(main, "Gone", 15);
    b.userType(mod, "CustomerRecord", "Private", false, {"Id"})->LineNumber = 3;
    // The doubled backslashes give C:\vb\Sample.vbp, which ProjectFile returns unchanged.
    b.project().ProjectFile = "C:\\vb\\Sample.vbp";
    return b;
}

// A line appears only for a field that is set, so Form_Load and mTimer_Tick lack a line number and
// count. Option Compare still shows Binary when unset. The expected texts call cmdOK_Click a
// Control Event (cmdOK is a Control on the form), Form_Load a Component Event and mTimer_Tick,
// which belongs to the WithEvents mTimer, a User Event.
TEST(Model, DescriptionsListTheFieldsThatAreSet) {
    auto l = load(describedProject());
    struct Case {
        const char* what;
        Variant object;
        const char* expected;
    } cases[] = {
        {"control event", l->procedure("frmMain", "cmdOK_Click"),
         "Defined in: frmMain\r\nLine number: 12\r\nName: cmdOK_Click\r\nProcedure type: Sub\r\nControl Event\r\n"
         "Scope: Private\r\nLine count: 3\r\n\r\nFirst\r\nSecond\r\n"},
        {"component event", l->procedure("frmMain", "Form_Load"),
         "Defined in: frmMain\r\nName: Form_Load\r\nProcedure type: Sub\r\nComponent Event\r\nScope: Private\r\n"},
        {"user event", l->procedure("CCustomer", "mTimer_Tick"),
         "Defined in: CCustomer\r\nName: mTimer_Tick\r\nProcedure type: Sub\r\nUser Event\r\nScope: Private\r\n"},
        {"class", l->module("CCustomer"),
         "Module type: Class\r\nName: CCustomer\r\nFile Name: CCustomer.cls\r\nCreatable\r\nMultiUse\r\n"
         "Option Explicit\r\nOption Compare: Binary\r\nLine count: 40\r\n"},
        {"module", l->module("mMain"),
         "Module type: Module\r\nName: mMain\r\nFile Name: mMain.bas\r\nOption Compare: Text\r\nOption Base: 1\r\n"},
        {"array", get(get(l->procedure("mMain", "Main"), "DataElements"), "Item", {Variant("gCustomers")}),
         "Defined In: mMain.Main\r\nLine number: 5\r\nData class: Variable\r\nScope: Private\r\nName: gCustomers\r\n"
         "Data type: CustomerRecord\r\nUser type definition\r\nArray\r\nDimension: 1 To 3\r\nReDim Count: 1\r\n"
         "Preserve: \r\n"},
        {"enum", get(get(l->module("mMain"), "Enumerations"), "Item", {Variant("CustomerKind")}),
         "Defined In: mMain\r\nLine number: 8\r\nData class: User Defined Enum\r\nScope: Public\r\nName: "
         "CustomerKind\r\n"},
        {"enum member",
         get(get(get(get(l->module("mMain"), "Enumerations"), "Item", {Variant("CustomerKind")}), "Members"), "Item",
             {Variant("ckRetail")}),
         "Defined In: mMain.CustomerKind\r\nData class: Enum Member\r\nName: ckRetail\r\n"},
        {"label", get(get(l->procedure("mMain", "Main"), "Labels"), "Item", {Variant("Again")}),
         "Defined In: Main\r\nLine number: 14\r\nObject type: Label\r\nName: Again\r\n"},
        {"reference", get(get(l->procedure("mMain", "Main"), "References"), "Item", {Variant("gCustomers")}),
         "Defined In: mMain.Main\r\nLine number: 5\r\nData class: Variable\r\nScope: Private\r\nName: gCustomers\r\n"
         "Data type: CustomerRecord\r\nUser type definition\r\nArray\r\nDimension: 1 To 3\r\nReDim Count: 1\r\n"
         "Preserve: \r\n"},
        {"string literal", get(get(l->procedure("mMain", "Main"), "Strings"), "Item", {Variant("\"Sample\"")}),
         "\"Sample\""},
        {"form", l->module("frmMain"),
         "Module type: Form\r\nName: frmMain\r\nFile Name: frmMain.frm\r\nPublic\r\nOption Compare: Binary\r\n"
         "Help ID: 77\r\n\r\nMain window\r\n"},
        {"declare", get(get(l->module("mMain"), "DeclaredProcedures"), "Item", {Variant("GetTickCount")}),
         "Defined in: mMain\r\nLine number: 2\r\nName: GetTickCount\r\nProcedure type: Function\r\n"
         "Scope: Private\r\nLibrary: kernel32\r\nAlias: GetTickCountA\r\nReturn type: Long\r\n"},
        {"property", l->procedure("CCustomer", "Balance(Get)"),
         "Defined in: CCustomer\r\nLine number: 20\r\nName: Balance(Get)\r\nProcedure type: Property\r\n"
         "Property type: Get\r\nScope: Public\r\nStatic\r\nReturn type: Currency\r\nHelp ID: 12\r\n"
         "Defaulted data type\r\nLine count: 4\r\n"},
        {"constant", get(get(l->module("frmMain"), "DataElements"), "Item", {Variant("MAX")}),
         "Defined In: frmMain.(declarations)\r\nData class: Constant\r\nScope: Public\r\nName: MAX\r\n"
         "Data type: Integer\r\nStatic\r\nConstant\r\nConstant value: 10\r\n"},
        {"WithEvents variable", get(get(l->module("CCustomer"), "DataElements"), "Item", {Variant("mTimer")}),
         "Defined In: CCustomer.(declarations)\r\nData class: Variable\r\nScope: Private\r\nName: mTimer\r\n"
         "Data type: CTimer\r\nWithEvents\r\n"},
        {"argument", get(get(l->procedure("mMain", "Main"), "DataElements"), "Item", {Variant("items")}),
         "Defined In: mMain.Main\r\nLine number: 4\r\nData class: Argument\r\nName: items\r\nData type: Variant\r\n"
         "Defaulted data type\r\nType Name: Variant\r\nArray\r\nOptional\r\nParamArray\r\nArg option: ByRef\r\n"},
        {"reference to nothing", get(get(l->procedure("mMain", "Main"), "References"), "Item", {Variant("Gone")}),
         "Externally defined item: Gone\r\n"},
        {"type", get(get(l->module("mMain"), "UserDefinedTypes"), "Item", {Variant("CustomerRecord")}),
         "Defined In: mMain\r\nLine number: 3\r\nData class: User Defined Type\r\nScope: Private\r\n"
         "Name: CustomerRecord\r\n"},
        {"unknown without a name", Variant(automation::ObjectPtr(std::make_shared<ksVBParse::ksUnknownReference>())),
         ""},
    };
    // Streaming what into the failure message names the case that did not match.
    for (const Case& c : cases) EXPECT_EQ(get(c.object, "Description").toString(), c.expected) << c.what;
}

// memberNames lists names in class-info order; the joined strings pin that order for a reference,
// two collections, the project and the parser.
TEST(Model, MembersFollowTheInterfaceOrder) {
    auto l = load(describedProject());
    const Variant ref = get(get(l->procedure("mMain", "Main"), "References"), "Item", {Variant("gCustomers")});
    auto joined = [](const Variant& v) {
        std::string out;
        for (const auto& n : v.toObject()->classInfo().memberNames()) out += (out.empty() ? "" : ",") + n;
        return out;
    };
    EXPECT_EQ(joined(ref),
              "RefersTo,Description,InstanceCount,LineReferenceCount,LineNumber,Modified,Instance,Procedure,Module,"
              "HowReferenced,Name,Parent");
    EXPECT_EQ(joined(get(l->module("mMain"), "Enumerations")), "Item,Count,Items,Parent,ksTypes,NewEnum");
    EXPECT_EQ(joined(get(l->procedure("mMain", "Main"), "References")),
              "Item,Count,Parent,References,NewEnum,ReferenceType");
    // ReferenceType is read from Keywords and must come back as a Long equal to RefTypeKeyword,
    // not as an Integer.
    const Variant referenceType = get(get(l->procedure("mMain", "Main"), "Keywords"), "ReferenceType");
    EXPECT_EQ(referenceType.type(), automation::VarType::Long) << "an enumeration is a Long";
    EXPECT_EQ(referenceType.toLong(), ksVBParse::RefTypeKeyword);
    EXPECT_EQ(joined(l->project),
              "ProjectFile,FileCount,FileNames,CollectNameComponents,LineCount,ModulesCount,Modules");
    EXPECT_EQ(joined(Variant(automation::ObjectPtr(l->parser))),
              "SetCondition,ParseProject,LoadProject,Project,ParseText,IsCanceled,IsError,xReference,"
              "LoadLineNumbers,ErrorDescription");
}

// Instance selects which of the reference's instances LineNumber, LineReferenceCount and Modified
// report on.
TEST(Model, TheCurrentInstanceSelectsLineAndModifiedFlag) {
    auto l = load(describedProject());
    const Variant ref = get(get(l->procedure("mMain", "Main"), "References"), "Item", {Variant("gCustomers")});
    EXPECT_EQ(get(ref, "InstanceCount").toLong(), 3);
    EXPECT_EQ(call(ref, "HowReferenced").toInteger(), 3);
    struct Step {
        int16_t set;
        int16_t instance;
        int32_t line, onLine;
        bool modified;
    } steps[] = {
        // clang-format off
        {0, 0, 0, 0, false},
        {2, 2, 9, 1, true},
        {4, 2, 9, 1, true},
        {1, 1, 6, 2, false},
        {-1, 1, 6, 2, false},
        // clang-format on
    };
    for (const Step& s : steps) {
        if (s.set != 0) ref.toObject()->let("Instance", Variant(s.set));
        EXPECT_EQ(get(ref, "Instance").toInteger(), s.instance) << s.set;
        EXPECT_EQ(get(ref, "LineNumber").toLong(), s.line) << s.set;
        EXPECT_EQ(get(ref, "LineReferenceCount").toLong(), s.onLine) << s.set;
        EXPECT_EQ(get(ref, "Modified").toBool(), s.modified) << s.set;
    }
    // Procedure and Module are invoked with call, not read with get, and lead back to the
    // enclosing Main and mMain.
    EXPECT_EQ(get(call(ref, "Procedure"), "Name").toString(), "Main");
    EXPECT_EQ(get(call(ref, "Module"), "Name").toString(), "mMain");
}

// The cases show HowReferenced returns 1 when every instance only reads, 2 when every one writes,
// 3 for a mix and 0 when there are no instances.
TEST(Model, HowReferencedCombinesReadAndWritten) {
    struct Case {
        std::vector<bool> written;
        int16_t how;
    } cases[] = {{{false, false}, 1}, {{true, true}, 2}, {{false, true, false}, 3}, {{true, false}, 3}};
    for (const Case& c : cases) {
        ksVBParse::ksReference r;
        for (bool w : c.written) r.fields.Instances.push_back({1, 1, w});
        EXPECT_EQ(r.HowReferenced(), c.how);
    }
    EXPECT_EQ(ksVBParse::ksReference().HowReferenced(), 0);
    // One instance stands for a line: a line that assigns the name and
    // names it again (Me.Value = Me.Value + 1) reads it too.
    const struct {
        int16_t lineReferenceCount;
        bool written;
        int16_t how;
    } lines[] = {{2, true, 3}, {2, false, 1}, {1, true, 2}};
    // Traced: a count of 2 with a write gives 3, a count of 2 without a write gives 1, and a count
    // of 1 with a write gives 2.
    for (const auto& l : lines) {
        ksVBParse::ksReference r;
        r.fields.Instances.push_back({7, l.lineReferenceCount, l.written});
        EXPECT_EQ(r.HowReferenced(), l.how) << l.lineReferenceCount << " " << l.written;
    }
}

// These cases cover DefType, the project's file list and counts, and the module's own data
// elements and keywords.
TEST(Model, DefTypeFileNamesAndCounts) {
    auto l = load(describedProject());
    const Variant mod = l->module("mMain");
    struct Case {
        const char* letter;
        const char* type;
    } cases[] = {{"i", "Integer"}, {"Index", "Integer"}, {"B", "Variant"}, {"", "Variant"}, {"1", "Variant"}};
    // DefType looks at a leading letter regardless of case, so Index gives the same result as i;
    // B, the empty string and the digit 1 fall back to Variant.
    for (const Case& c : cases) EXPECT_EQ(get(mod, "DefType", {Variant(c.letter)}).toString(), c.type) << c.letter;
    // FileNames counts from 1 in module order, so 1 is frmMain.frm and 3 is mMain.bas; 0 and 4,
    // outside 1..FileCount, give an empty string.
    EXPECT_EQ(get(l->project, "FileNames", {Variant(int16_t(1))}).toString(), "frmMain.frm");
    EXPECT_EQ(get(l->project, "FileNames", {Variant(int16_t(3))}).toString(), "mMain.bas");
    EXPECT_EQ(get(l->project, "FileNames", {Variant(int16_t(0))}).toString(), "");
    EXPECT_EQ(get(l->project, "FileNames", {Variant(int16_t(4))}).toString(), "");
    EXPECT_EQ(get(l->project, "FileCount").toInteger(), 3);
    // The expected 40 equals CCustomer's line count, the only module given one.
    EXPECT_EQ(get(l->project, "LineCount").toLong(), 40);
    EXPECT_EQ(get(l->project, "ProjectFile").toString(), "C:\\vb\\Sample.vbp");
    // gCustomers and items were added to Main, not to mMain's declarations, so the module's own
    // DataElements is empty.
    EXPECT_EQ(get(get(mod, "DataElements"), "Count").toLong(), 0);
    EXPECT_EQ(typeName(get(mod, "Keywords")), "ksReferences");
}

// After the parser is released, the objects the test still holds lose their links, but the project
// keeps its modules.
TEST(Model, ReleasingTheParserCutsTheLinksOfObjectsStillHeld) {
    auto l = load(describedProject());
    const Variant mod = l->module("mMain");
    const Variant main = l->procedure("mMain", "Main");
    const Variant ref = get(get(main, "References"), "Item", {Variant("gCustomers")});
    const Variant element = get(get(main, "DataElements"), "Item", {Variant("gCustomers")});
    // Before the release, ReferencesTo is an empty collection; afterwards it reads as Nothing.
    EXPECT_EQ(get(get(element, "ReferencesTo"), "Count").toLong(), 0);
    // The project is copied out before Loaded's copy is cleared, so this Variant is the only one
    // left holding it when the parser goes.
    const Variant project = l->project;
    l->project = Variant();
    l->parser.reset();

    EXPECT_TRUE(get(mod, "Parent").isNothing());
    EXPECT_TRUE(get(mod, "ReferencesTo").isNothing());
    EXPECT_TRUE(get(element, "ReferencesTo").isNothing());
    // With its parent links gone, Main's description loses its Defined in line; Main was built
    // without a scope argument and reports Public.
    EXPECT_EQ(get(main, "Description").toString(), "Name: Main\r\nProcedure type: Sub\r\nScope: Public\r\n");
    // Without its link, asking the reference for its procedure raises automation::Error instead of
    // returning Nothing.
    EXPECT_THROW(call(ref, "Procedure"), automation::Error);
    EXPECT_EQ(get(get(project, "Modules"), "Count").toLong(), 3) << "the project keeps its modules";
}

// The weak_ptrs observe the module and the first reference, fetched by index 1, without owning
// them. Both must expire once Loaded leaves scope, so nothing else keeps the tree alive after the
// parser and project go.
TEST(Model, DroppingTheProjectFreesTheTree) {
    std::weak_ptr<automation::Object> module, reference;
    {
        auto l = load(describedProject());
        module = l->module("mMain").toObject();
        reference = get(get(l->procedure("mMain", "Main"), "References"), "Item", {Variant(int16_t(1))}).toObject();
    }
    EXPECT_TRUE(module.expired());
    EXPECT_TRUE(reference.expired());
}

}  // namespace
