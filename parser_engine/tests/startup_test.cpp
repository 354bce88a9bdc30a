// The readers of start-up: command line, constants file, file-kind test and
// project file.
#include <gtest/gtest.h>

#include "parser_engine/startup.h"
#include "parser_engine/tests/test_support.h"

namespace ksvb5p {
namespace {

// The split is at the last bar, so "/p/a|b.vbp|/lib/ppcond.dat" gives input "/p/a|b.vbp". A
// trailing CR LF is dropped. A line with no bar gets an empty constants path. An empty line, a
// bare line break, or an empty input before the bar yields no value.
TEST(CommandLine, SplitsAtTheLastBar) {
    struct Case {
        const char* line;
        bool valid;
        const char* input;
        const char* constants;
    } cases[] = {
        {"D:\\my files\\a.vbp|D:\\lib\\ppcond.dat", true, "D:\\my files\\a.vbp", "D:\\lib\\ppcond.dat"},
        {"/p/a.vbp", true, "/p/a.vbp", ""},
        {"/p/a|b.vbp|/lib/ppcond.dat\r\n", true, "/p/a|b.vbp", "/lib/ppcond.dat"},
        {"", false, "", ""},
        {"\r\n", false, "", ""},
        {"|/lib/ppcond.dat", false, "", ""},
    };
    for (const Case& c : cases) {
        std::optional<CommandLine> got = SplitCommandLine(c.line);
        ASSERT_EQ(got.has_value(), c.valid) << c.line;
        // An invalid case has no fields to compare, so only its missing value is checked.
        if (!got) continue;
        EXPECT_EQ(got->inputPath, c.input);
        EXPECT_EQ(got->constantsPath, c.constants);
    }
}

// "debug = 1" and then "DEBUG=2" show that names ignore case and surrounding spaces and that the
// first definition wins, giving 1. "True = 5" is read before AddBuiltIns, so the built-in True
// does not replace it, while False comes only from the built-ins. A bare "Item" defines itself as
// its own value. "win16 = 0 = 3" keeps 0. "=Lead=9" defines Lead as 9. The blank line defines
// nothing, and an unknown name gives "$$Not Found$$".
TEST(Constants, FirstDefinitionWinsAndBuiltInsComeAfterTheFile) {
    ConstantsTable t;
    ReadConstants("debug = 1\r\nDEBUG=2\r\nTrue = 5\r\nItem\r\nwin16 = 0 = 3\r\n\r\n=Lead=9\n", t);
    t.AddBuiltIns();
    struct Case {
        const char* name;
        const char* value;
    } cases[] = {
        // clang-format off
        {"DEBUG", "1"},
        {" debug ", "1"},
        {"TRUE", "5"},
        {"False", "0"},
        {"ITEM", "Item"},
        {"Win16", "0"},
        {"Lead", "9"},
        {"missing", "$$Not Found$$"},
        // clang-format on
    };
    for (const Case& c : cases) EXPECT_EQ(t.LookupConstant(c.name), c.value) << c.name;

    ConstantsTable lower;
    // A bare line's value keeps the file's own spelling, so looking up "Item" returns "item".
    ReadConstants("item", lower);
    EXPECT_EQ(lower.LookupConstant("Item"), "item");
}

TEST(Constants, NotFoundCanBeRedefinedByTheFile) {
    ConstantsTable t;
    // Defining "Not Found" in the file changes what a lookup of any undefined name returns, here
    // "nothing" in place of "$$Not Found$$".
    ReadConstants("Not Found = nothing", t);
    t.AddBuiltIns();
    EXPECT_EQ(t.LookupConstant("undefined"), "nothing");
}

// A Name line marks a project, with case and spaces ignored, unless the text opens like a source
// file with Attribute VB_Name or a VERSION header. ServerSupportFiles also counts. Without a Name
// line, Type Exe, OleDll, Control or OleExe marks a project but Library does not. A leading
// Attribute line still wins over Type=Exe, and empty text is not a project.
TEST(FileKind, ProjectOrSource) {
    struct Case {
        const char* text;
        bool project;
    } cases[] = {
        {"Type=Exe\r\nForm=Form1.frm\r\nName=\"P\"\r\n", true},
        {"Attribute VB_Name = \"m\"\r\nName = 1\r\n", false},
        {"  name  = \"x\"\n", true},
        {"VERSION 5.00\r\nBegin VB.Form Form1\r\nName = 1\r\n", false},
        {"VERSION 1.0 CLASS\r\nBEGIN\r\n", false},
        {"Option Explicit\r\nDim x\r\n", false},
        {"\r\n\r\nServerSupportFiles=0\r\n", true},
        // no Name line: the project's type tells
        {"Type=Exe\r\nForm=Form1.frm\r\nStartup=\"Form1\"\r\n", true},
        {"Type=OleDll\r\nClass=C; C.cls\r\n", true},
        {"type = control \nUserControl=u.ctl\n", true},
        {"Type=OleExe\r\n", true},
        {"Type=Library\r\n", false},
        {"Type = x\r\nName = 1\r\n", true},
        {"Attribute VB_Name = \"m\"\r\nType = Exe\r\n", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsProjectFile(c.text), c.project) << c.text;
}

// Form, Module, Class, UserControl and PropertyPage entries add file names with case-insensitive
// keys. For "Name; file" only the trimmed part after ';' is kept, and the empty PropertyPage still
// adds an empty name. The Reference line adds nothing.
TEST(ProjectFile, EntriesAndCondComp) {
    testing::TempDir dir;
    dir.write("Extra.bas", "");
    dir.write("Other.bas", "");
    // Dir.bas is created as a folder, so the bare line "Sub\Dir.bas" names no file and is not
    // added.
    dir.write("Sub/Dir.bas/x", "");
    udtProject project;
    ConstantsTable constants;
    // A is defined before the project file is read, so CondComp's "A = 1" cannot replace it.
    constants.AddConstant("A", "0");
    ReadProjectFile(
        "Type=Exe\r\n"
        "Form=Forms\\frmMain.frm\r\n"
        "Module=mMain; mMain.bas\r\n"
        "class = C; C.cls \r\n"
        "UserControl=uc.ctl\n"
        "PropertyPage=\r\n"
        "Reference=*\\G{0}#2.0#0#..\\x.tlb#OLE\r\n"
        "CondComp=\"A = 1 : B = 2 : C\"\r\n"
        "condcomp=D = 4 : E =\r\n"
        "extra.bas\r\n"
        "Other.bas = = = \r\n"
        "Sub\\Dir.bas\r\n"
        "missing.bas\r\n",
        dir.path(), project, constants);
    // Bare lines are added only when they name an existing file, keeping the project's spelling
    // and dropping any "=" tail, so "extra.bas" and "Other.bas" are added and "missing.bas" is
    // not. FileCount equals the list size of 7.
    EXPECT_EQ(project.FileNames, (std::vector<std::string>{"Forms\\frmMain.frm", "mMain.bas", "C.cls", "uc.ctl", "",
                                                           "extra.bas", "Other.bas"}));
    EXPECT_EQ(project.FileCount, 7);
    EXPECT_EQ(constants.LookupConstant("A"), "0");
    // CondComp text, quoted or not, splits on ':' into name = value pairs. Names with no value,
    // like C and E, stay undefined.
    EXPECT_EQ(constants.LookupConstant("B"), "2");
    EXPECT_FALSE(constants.IsDefined("C"));
    EXPECT_EQ(constants.LookupConstant("D"), "4");
    EXPECT_FALSE(constants.IsDefined("E"));
}

// A line ends at CR LF, at LF, or at a lone CR, where Basic's Line Input
// ends one too.
TEST(ProjectFile, ALoneCrEndsALine) {
    testing::TempDir dir;
    udtProject project;
    ConstantsTable constants;
    // Both entries come out even though only the last line ends in CR LF.
    ReadProjectFile("Type=Exe\rForm=a.frm\rModule=m; m.bas\r\n", dir.path(), project, constants);
    EXPECT_EQ(project.FileNames, (std::vector<std::string>{"a.frm", "m.bas"}));

    ConstantsTable file;
    // The last line has no ending at all and is still read.
    ReadConstants("A = 1\rB = 2", file);
    EXPECT_EQ(file.LookupConstant("A"), "1");
    EXPECT_EQ(file.LookupConstant("B"), "2");
}

// Names match ignoring case and type suffix, so "x", "X" and "x%" form one reference named "x". A
// use on the same line as the last instance raises that instance's count. Any other line starts a
// new instance, even one that repeats an earlier line: 10, 12, 10 gives three instances.
TEST(Model, ReferenceInstancesMergeOnlyWithThePreviousLine) {
    struct Case {
        std::vector<std::pair<const char*, int>> uses;  // name, line
        std::vector<udtRefInstance> expected;
    } cases[] = {
        {{{"x", 10}, {"X", 10}, {"x%", 12}}, {{10, 2, false}, {12, 1, false}}},
        {{{"x", 10}, {"x", 12}, {"x", 10}}, {{10, 1, false}, {12, 1, false}, {10, 1, false}}},
    };
    for (const Case& c : cases) {
        udtProcedure p;
        for (auto [name, line] : c.uses) p.AddReference(p.References, name, line);
        ASSERT_EQ(p.References.size(), 1u);
        const udtReference& r = *p.References.at(0);
        EXPECT_EQ(r.Name, "x");
        ASSERT_EQ(r.Instances.size(), c.expected.size());
        for (std::size_t i = 0; i < r.Instances.size(); ++i) {
            EXPECT_EQ(r.Instances[i].LineNumber, c.expected[i].LineNumber);
            EXPECT_EQ(r.Instances[i].LineReferenceCount, c.expected[i].LineReferenceCount);
        }
    }
}

TEST(Model, MarkModifiedTouchesOnlyTheLastInstance) {
    udtProcedure p;
    // An empty name adds no reference at all.
    p.AddReference(p.References, "", 1);
    EXPECT_TRUE(p.References.empty());
    p.AddReference(p.References, "Total$", 1);
    p.AddReference(p.References, "total", 2);
    p.MarkModified(p.References, "TOTAL");
    p.MarkModified(p.References, "other");
    const udtReference& r = *p.References.Find("total");
    EXPECT_EQ(r.Name, "Total");
    EXPECT_FALSE(r.Instances[0].Modified);
    EXPECT_TRUE(r.Instances[1].Modified);
}

// The procedure type is taken from the phrase whatever its scope or Static words, and Property
// adds Get, Let or Set as the property type. "Declare" sets neither.
TEST(Model, KindFromHead) {
    struct Case {
        const char* phrase;
        const char* procedureType;
        const char* propertyType;
    } cases[] = {
        {"Public Sub", "Sub", ""},
        {"Private Static Function", "Function", ""},
        {"Public Event", "Event", ""},
        {"Friend Property Get", "Property", "Get"},
        {"Property Let", "Property", "Let"},
        {"Public Property Set", "Property", "Set"},
        {"Declare", "", ""},
    };
    for (const Case& c : cases) {
        udtProcedure p;
        p.SetKindFromHead(c.phrase);
        EXPECT_EQ(p.ProcedureType, c.procedureType) << c.phrase;
        EXPECT_EQ(p.PropertyType, c.propertyType) << c.phrase;
    }
}

TEST(Model, FirstDeclarationOfANameStaysAndLaterKeysWinTheIndex) {
    udtProcedure p;
    auto first = std::make_unique<udtDataElement>();
    first->Name = "n%";
    first->LineNumber = 1;
    auto second = std::make_unique<udtDataElement>();
    second->Name = "N";
    second->LineNumber = 2;
    // AddDataElement takes the pointer by reference. On success it takes ownership, leaving first
    // null, and returns non-null.
    EXPECT_NE(p.AddDataElement(first), nullptr);
    EXPECT_EQ(first, nullptr);
    // "N" matches "n%" once case and suffix are ignored, so it is refused: the call returns null
    // and the caller keeps the element.
    EXPECT_EQ(p.AddDataElement(second), nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(p.FindDataElement("n")->LineNumber, 1);
    EXPECT_EQ(p.DataElements.size(), 1u);

    udtModule m;
    auto a = std::make_unique<udtProcedure>();
    a->Name = "Twice";
    a->LineNumber = 1;
    auto b = std::make_unique<udtProcedure>();
    b->Name = "twice$";
    b->LineNumber = 5;
    m.AddProcedure(std::move(a));
    m.AddProcedure(std::move(b));
    EXPECT_EQ(m.Procedures.size(), 2u);
    EXPECT_EQ(m.Procedures.Find("TWICE")->LineNumber, 5);

    udtProcedure labels;
    auto l = std::make_unique<udtLabel>();
    l->Name = "Retry";
    labels.AddLabel(std::move(l));
    // Label lookup ignores case and a trailing colon, so "retry:" finds "Retry".
    EXPECT_NE(labels.FindLabel("retry:"), nullptr);
}

}  // namespace
}  // namespace ksvb5p
