// The shared routines, the keyed collections and the three template files,
// without the IDE.
#include <gtest/gtest.h>

#include <filesystem>

#include "automation/tests/raised.h"
#include "VBStencils/CCodeTemplate.h"
#include "VBStencils/CControlTemplate.h"
#include "VBStencils/CPropertyTemplate.h"
#include "VBStencils/VBStencils.h"
#include "automation/collection.h"
#include "automation/registry.h"
#include "VBStencils/tests/layout.h"
#include "testsupport/temp_dir.h"
#include "VBStencils/mTemplates.h"
#include "vbfs/native_path.h"

using automation::Args;
using automation::CallKind;
using automation::Variant;
using namespace layout;

namespace {

// Registers the library's classes before each creation, so any test can create an object by its
// ProgID with no fixture setup.
automation::ObjectPtr create(const std::string& progId) {
    registerStencilsClasses();
    return automation::createObject(progId);
}

// Both helpers reach members by name at run time, the way a macro does, rather than through the
// C++ methods.
Variant callOn(const automation::ObjectPtr& o, const char* name, Args args = {}) {
    return o->invoke(name, CallKind::Method, args);
}
Variant getOn(const automation::ObjectPtr& o, const char* name, Args args = {}) {
    return o->invoke(name, CallKind::Get, args);
}

// The rule checked is one valid Windows file-name component: 1 to 255 characters, no slash,
// backslash, colon, wildcard, quote, angle bracket, pipe or control character, no trailing period
// or space, not . or .., and not a reserved device name in any case or with an extension; COM0,
// COM10, CONSOLE and AUXILIARY only look like reserved names.
TEST(Descriptions, AreOneWindowsFileNameComponent) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"Header", true},
        {"My template 2", true},
        {"a.b", true},
        {"Über", true},
        {std::string(255, 'x'), true},
        {"", false},
        {std::string(256, 'x'), false},
        {"../x", false},
        {"a/b", false},
        {"a\\b", false},
        {"C:x", false},
        {"what?", false},
        {"star*", false},
        {"say\"hi\"", false},
        {"<x>", false},
        {"a|b", false},
        {"tab\there", false},
        {"trailing.", false},
        {"trailing ", false},
        {".", false},
        {"..", false},
        {"CON", false},
        {"con", false},
        {"Nul.txt", false},
        {"COM1", false},
        {"lpt9", false},
        {"COM0", true},
        {"COM10", true},
        {"CONSOLE", true},
        {"AUXILIARY", true},
    };
    // The streamed text names the failing case, since the loop itself would only show the
    // expectation.
    for (const auto& c : cases) EXPECT_EQ(stencils::CanCreateTempFile(c.text), c.valid) << "'" << c.text << "'";
}

TEST(Descriptions, TheTestCreatesNothing) {
    const auto folder = stencils::libraryFolder();
    const auto before =
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    // The check leaves nothing behind: the library folder holds as many entries after the probe as
    // before it.
    EXPECT_TRUE(stencils::CanCreateTempFile("Probe"));
    const auto after =
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
    EXPECT_EQ(before, after);
}

TEST(FileNames, PartsAndReplacement) {
    struct Case {
        const char* text;
        const char* namePart;
        const char* stripped;
    };
    // FileNamePart gives the text after the last slash, backslash or drive colon and is empty when
    // there is none; StripExtension drops the last period and what follows and is empty for a name
    // without a period, so a.b.cdt keeps a.b.
    const Case cases[] = {
        {"/x/Btn.ptt", "Btn.ptt", "/x/Btn"},
        {"C:\\t\\Header.cdt", "Header.cdt", "C:\\t\\Header"},
        {"C:Header.cdt", "Header.cdt", "C:Header"},
        {"a.b.cdt", "", "a.b"},
        {"plain", "", ""},
        {"/x/", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utility::FileNamePart(c.text), c.namePart) << c.text;
        EXPECT_EQ(stencils::StripExtension(c.text), c.stripped) << c.text;
    }
    // Chained, the two turn a path into its description: /x/Btn.ptt gives Btn.ptt, then Btn.
    EXPECT_EQ(stencils::StripExtension(Utility::FileNamePart("/x/Btn.ptt")), "Btn");
    // Replace changes at most the given number of matches, from the left: a count of 1 leaves the
    // second # alone, and 0 changes nothing.
    EXPECT_EQ(stencils::Replace("A#B#", "#", "1", 1), "A1B#");
    EXPECT_EQ(stencils::Replace("A#B#", "#", "12", 2), "A12B12");
    EXPECT_EQ(stencils::Replace("A#B#", "#", "x", 0), "A#B#");
    EXPECT_EQ(stencils::Replace("none", "#", "x", 1), "none");
}

TEST(KeyedCollections, AddPlacesKeysAndIgnoresDuplicates) {
    // Positions are 1-based, and keys match without regard to case, as the steps below show.
    stencils::KeyedItems items{stencils::KeyRules{}};
    auto t = [](const char* d) {
        auto c = std::make_shared<CCodeTemplate>();
        c->setDescription(d);
        return c;
    };
    auto a = t("A"), b = t("B"), c = t("C"), d = t("D"), dup = t("Dup"), none = t("None");
    items.Add(a, Variant("a"));
    items.Add(b, Variant("b"));
    items.Add(c, Variant("c"), Variant(int32_t(1)));               // before the first
    items.Add(d, Variant("d"), Variant::missing(), Variant("A"));  // after a, by key without case
    items.Add(dup, Variant("B"));                                  // present: left out, no error
    items.Add(none, Variant(""));                                  // no key: at the end
    // Trace: a and b give A B; c before position 1 gives C A B; d after key A gives C A D B; Dup's
    // key B matches b without case and is skipped; the unkeyed item goes last.
    std::vector<std::string> order;
    for (int32_t i = 1; i <= items.Count(); ++i)
        order.push_back(std::dynamic_pointer_cast<CCodeTemplate>(items.Item(Variant(i)).toObject())->Description());
    EXPECT_EQ(order, (std::vector<std::string>{"C", "A", "D", "B", "None"}));
    // Add stores the given key on the item, and an item added without a key keeps an empty one.
    EXPECT_EQ(d->Key(), "d");
    EXPECT_EQ(none->Key(), "");
    EXPECT_FALSE(items.IsUniqueKey("A"));
    EXPECT_TRUE(items.IsUniqueKey("1"));  // text is a key, not a position
    // An unknown key raises error 5, and a position past Count raises error 9.
    EXPECT_EQ(raisedNumber([&] { items.Item(Variant("nope")); }), 5);
    EXPECT_EQ(raisedNumber([&] { items.Item(Variant(int32_t(9))); }), 9);
    // Removing by key frees it, whatever case the key is given in.
    items.Remove(Variant("A"));
    EXPECT_TRUE(items.IsUniqueKey("a"));
    items.Remove(Variant("missing"));  // ignored
    // Position 1 is now C, which leaves D, B and None, hence three.
    items.Remove(Variant(int32_t(1)));
    EXPECT_EQ(items.Count(), 3);
    items.RemoveAllItems();
    EXPECT_EQ(items.Count(), 0);
}

TEST(KeyedCollections, UniqueKeyFormsAndRemoveByKeyOnly) {
    // hash uses the default rules, which fill a # placeholder; append uses AppendNumber with true,
    // which puts the number at the end and treats a numeric argument to Remove as key text.
    stencils::KeyedItems hash{stencils::KeyRules{}};
    stencils::KeyedItems append{stencils::KeyRules{stencils::KeyRules::UniqueForm::AppendNumber, true}};
    for (const char* k : {"Template1", "Template2", "Template3"})
        hash.Add(std::make_shared<CCodeTemplate>(), Variant(k));
    // The first number from 1 not already in use replaces the #: Template1 to Template3 are taken,
    // so 4.
    EXPECT_EQ(hash.UniqueKey(Variant("Template#")), "Template4");
    // In an empty collection with two placeholders, only the first # is filled, and with 1.
    EXPECT_EQ(stencils::KeyedItems(stencils::KeyRules{}).UniqueKey(Variant("A#B#")), "A1B#");
    EXPECT_EQ(hash.UniqueKey(Variant("Free")), "Free");
    // A base without # that is already a key gives no key at all, and so does a missing argument.
    EXPECT_EQ(hash.UniqueKey(Variant("Template1")), "");
    EXPECT_EQ(hash.UniqueKey(Variant::missing()), "");
    append.Add(std::make_shared<CProperty>(), Variant("Caption1"));
    append.Add(std::make_shared<CProperty>(), Variant("7"));
    // Caption1 exists, so the appended number goes on to 2.
    EXPECT_EQ(append.UniqueKey(Variant("Caption")), "Caption2");
    append.Remove(Variant(int32_t(1)));  // by key "1": none
    EXPECT_EQ(append.Count(), 2);
    append.Remove(Variant(int32_t(7)));  // the key "7"
    EXPECT_EQ(append.Count(), 1);
}

// The .cdt file is the code's bytes.
TEST(CodeTemplates, FileIsTheCodeItself) {
    testsupport::TempDir f;
    CCodeTemplate t;
    t.setCode("Private Sub X()\r\nEnd Sub");
    // Filling the file with 200 bytes first shows that saving replaces the whole file rather than
    // writing over its start.
    f.write("Snip.cdt", std::string(200, 'z'));
    ASSERT_TRUE(t.SaveTemplate(f.file("Snip.cdt")));
    EXPECT_EQ(f.read("Snip.cdt"), "Private Sub X()\r\nEnd Sub");
    CCodeTemplate back;
    ASSERT_TRUE(back.LoadTemplate(f.file("Snip.cdt")));
    EXPECT_EQ(back.Code(), t.Code());
    // The description is taken from the file name without its extension.
    EXPECT_EQ(back.Description(), "Snip");
    f.write("Empty.cdt", "");
    ASSERT_TRUE(back.LoadTemplate(f.file("Empty.cdt")));
    EXPECT_EQ(back.Code(), "");
    CCodeTemplate bare;
    EXPECT_FALSE(bare.LoadTemplate(f.file("missing.cdt")));
    EXPECT_FALSE(t.SaveTemplate(f.file("no/such/folder/x.cdt")));
    // A description that is not a valid file name is refused, and the old empty one stays.
    bare.setDescription("What?");
    EXPECT_EQ(bare.Description(), "");
}

// One procedure record as the file stores it: seven strings, eleven Booleans and five Longs in a
// fixed order. With an empty name and code it takes 56 bytes plus the four of Misc, which fits a
// 2-byte length per string, 2 bytes per Boolean and 4 per Long.
std::string procedureRecord(const std::string& name, const std::string& code, int32_t location) {
    return str(code) + boolean(false) + boolean(true) + str("Misc") + i32(location) + boolean(false) + boolean(false) +
           i32(0) + boolean(false) + str(name) + str("") + boolean(false) + i32(1) + i32(0) + boolean(false) + i32(1) +
           boolean(false) + str("") + str("") + str("") + boolean(false) + boolean(false) + boolean(false);
}

TEST(ControlTemplates, FileBytesFollowTheLayoutBothWays) {
    testsupport::TempDir f;
    auto t = std::make_shared<CControlTemplate>();
    auto p = std::make_shared<CProcedure>();
    p->Name = "Text1_Change";
    p->Code = "Private Sub Text1_Change()\r\nEnd Sub";
    p->Browsable = true;
    p->Category = "Misc";
    p->CodeLocation = 12;
    p->Scope = 1;
    p->ProcType = 1;
    t->procedures()->items().Add(p, Variant(p->Name));
    automation::VariantArray data;
    data.lowerBound = 1;
    // Control data is a 1-based byte array: the KSVC tag, a 32-bit length of 2, then the text ab.
    for (char c : std::string("KSVC\x02\0\0\0ab", 10)) data.variants().emplace_back(static_cast<uint8_t>(c));
    t->controls()->SetData(Variant(data));
    // Expected file: the procedure count, the record, a 16-bit zero, then the array as dimension
    // count 1, element count 10 and lower bound 1, followed by its ten bytes.
    const std::string expected = i16(1) + procedureRecord("Text1_Change", p->Code, 12) + i16(0) + i16(1) + i32(10) +
                                 i32(1) + std::string("KSVC\x02\0\0\0ab", 10);
    EXPECT_EQ(procedureRecord("", "", 0).size(), 56u + 4u);  // with its category "Misc"
    f.write("Pair.ctt", std::string(500, 'q'));
    ASSERT_TRUE(t->SaveTemplate(f.file("Pair.ctt")));
    EXPECT_EQ(f.read("Pair.ctt"), expected);

    CControlTemplate back;
    ASSERT_TRUE(back.LoadTemplate(f.file("Pair.ctt")));
    EXPECT_EQ(back.Description(), "Pair");
    ASSERT_EQ(back.procedures()->items().Count(), 1);
    // The key was stored as Text1_Change, and looking it up in lower case still finds it.
    auto q = std::dynamic_pointer_cast<CProcedure>(back.procedures()->items().Item(Variant("text1_change")).toObject());
    EXPECT_EQ(q->Code, p->Code);
    EXPECT_EQ(q->CodeLocation, 12);
    EXPECT_TRUE(q->Browsable);
    EXPECT_EQ(back.controls()->bytes(), std::string("KSVC\x02\0\0\0ab", 10));
    // Loading again keeps one copy of each procedure.
    ASSERT_TRUE(back.LoadTemplate(f.file("Pair.ctt")));
    EXPECT_EQ(back.procedures()->items().Count(), 1);

    // No procedures, no control data.
    CControlTemplate empty;
    ASSERT_TRUE(empty.SaveTemplate(f.file("Empty.ctt")));
    // With nothing in it, the file is three 16-bit zeros: no procedures, the zero field and an
    // array of no dimensions.
    EXPECT_EQ(f.read("Empty.ctt"), i16(0) + i16(0) + i16(0));
}

// 40000 elements is more than a signed 16-bit count holds, and 65535 is the longest string a
// 2-byte length holds, so both have to come back whole.
TEST(ControlTemplates, LargeDataAndLongStringsUpTo65535) {
    testsupport::TempDir f;
    CControlTemplate t;
    automation::VariantArray data;
    data.lowerBound = 1;
    for (int i = 0; i < 40000; ++i) data.variants().emplace_back(static_cast<uint8_t>(i * 7));
    t.controls()->SetData(Variant(data));
    auto p = std::make_shared<CProcedure>();
    p->Name = "Big_Click";
    p->Code = std::string(65535, 'c');
    t.procedures()->items().Add(p, Variant(p->Name));
    ASSERT_TRUE(t.SaveTemplate(f.file("Big.ctt")));
    CControlTemplate back;
    ASSERT_TRUE(back.LoadTemplate(f.file("Big.ctt")));
    EXPECT_EQ(back.controls()->bytes().size(), 40000u);
    EXPECT_EQ(back.controls()->bytes(), t.controls()->bytes());
    auto q = std::dynamic_pointer_cast<CProcedure>(back.procedures()->items().Item(Variant(int32_t(1))).toObject());
    EXPECT_EQ(q->Code.size(), 65535u);

    // One byte more cannot be written: the old file stays whole.
    const std::string before = f.read("Big.ctt");
    p->Code.push_back('c');
    // At 65536 characters the save fails, and the earlier file is read back unchanged.
    EXPECT_FALSE(t.SaveTemplate(f.file("Big.ctt")));
    EXPECT_EQ(f.read("Big.ctt"), before);
}

TEST(ControlTemplates, DamagedFilesAreFalseAndKeepWhatWasRead) {
    testsupport::TempDir f;
    const std::string one = procedureRecord("A_Click", "Sub A_Click()", 1);
    const std::string two = procedureRecord("B_Click", "Sub B_Click()", 2);
    // Each case gives how many procedures the loader had already added when it met the damage;
    // those stay, while the description stays empty because a failed load does not set it.
    struct Case {
        const char* what;
        std::string bytes;
        int procedures;  // read before the damage
    };
    // A count larger than the records present reads none of them, whereas a cut second record
    // keeps the first. A control part whose dimension count is not 1, or whose element count is
    // negative or runs past the bytes, fails after the procedures are in.
    const Case cases[] = {
        {"empty", "", 0},
        {"count beyond the bytes", i16(3) + one, 0},
        {"negative count", i16(-1) + one, 0},
        {"second record cut", i16(2) + one + two.substr(0, 40), 1},
        {"string length past the end", i16(1) + i16(200) + "abc", 0},
        {"control part missing", i16(2) + one + two, 2},
        {"two dimensions", i16(1) + one + i16(0) + i16(2) + i32(1) + i32(1) + "x", 1},
        {"element count past the end", i16(1) + one + i16(0) + i16(1) + i32(100) + i32(1) + "xy", 1},
        {"negative element count", i16(1) + one + i16(0) + i16(1) + i32(-5) + i32(1), 1},
        // The upper bound lower + count - 1 must fit in a Long.
        {"upper bound past the largest Long", i16(1) + one + i16(0) + i16(1) + i32(5) + i32(2147483647) + "abcde", 1},
        {"upper bound one past the largest Long", i16(1) + one + i16(0) + i16(1) + i32(2) + i32(2147483647) + "ab", 1},
    };
    // Lower bound 2147483647 with 5 elements needs an upper bound of 2147483651, and with 2
    // elements 2147483648, one past 2147483647, so both are refused.
    for (const auto& c : cases) {
        f.write("Bad.ctt", c.bytes);
        CControlTemplate t;
        EXPECT_FALSE(t.LoadTemplate(f.file("Bad.ctt"))) << c.what;
        EXPECT_EQ(t.procedures()->items().Count(), c.procedures) << c.what;
        EXPECT_EQ(t.Description(), "") << c.what;
    }
}

TEST(ControlTemplates, TheLargestUpperBoundALongHoldsLoads) {
    testsupport::TempDir f;
    // Zero procedures, the zero field, then one dimension of one element at lower bound
    // 2147483647; the upper bound equals the lower bound and fits, so this loads.
    f.write("Edge.ctt", i16(0) + i16(0) + i16(1) + i32(1) + i32(2147483647) + "z");
    CControlTemplate t;
    ASSERT_TRUE(t.LoadTemplate(f.file("Edge.ctt")));
    const Variant data = t.controls()->GetData();
    ASSERT_TRUE(data.isArray());
    EXPECT_EQ(data.array().lowerBound, 2147483647);
    EXPECT_EQ(data.array().size(), 1u);
}

TEST(Descriptions, ALoadedFileNameWithoutAPeriodOrFolderGivesNone) {
    testsupport::TempDir f;
    struct Case {
        const char* file;      // written into the folder
        std::string loadedAs;  // "" for the path in the folder
        const char* description;
    };
    const Case cases[] = {
        // clang-format off
        {"NoPeriod", "", ""},
        {"Named.cdt", "", "Named"},
        {"Bare.cdt", "Bare.cdt", ""},  // no folder and no colon
        // clang-format on
    };
    const auto wasCurrent = std::filesystem::current_path();
    // Switching the current folder lets the bare name Bare.cdt open the file in the temporary
    // folder; the old folder is restored at the end.
    std::filesystem::current_path(f.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        f.write(c.file, "");
        // NoPeriod has no extension to strip and Bare.cdt has no folder or colon for FileNamePart,
        // so neither gives a description. Every load still succeeds and clears the old description
        // Old.
        const std::string path = c.loadedAs.empty() ? f.file(c.file) : c.loadedAs;
        CCodeTemplate code;
        code.setDescription("Old");
        EXPECT_TRUE(code.LoadTemplate(path));
        EXPECT_EQ(code.Description(), c.description);
        // The others read their files the same way; an empty file is none of theirs.
        f.write(c.file, i16(0) + i16(0) + i16(0));
        CControlTemplate control;
        control.setDescription("Old");
        EXPECT_TRUE(control.LoadTemplate(path));
        EXPECT_EQ(control.Description(), c.description);
        f.write(c.file, str("Label") + i16(0));
        CPropertyTemplate property;
        property.setDescription("Old");
        EXPECT_TRUE(property.LoadTemplate(path));
        EXPECT_EQ(property.Description(), c.description);
    }
    std::filesystem::current_path(wasCurrent);
}

TEST(FileNumbers, OnlyTheLibrarysOwnOpenFiles) {
    CProcedure p;
    CControl c;
    CProperty prop;
    // File numbers 0, 1, 7 and -1 were never opened by the library, so every read and write
    // refuses them.
    for (int16_t n : {int16_t(0), int16_t(1), int16_t(7), int16_t(-1)}) {
        EXPECT_FALSE(p.ReadData(n));
        EXPECT_FALSE(p.WriteData(n));
        EXPECT_FALSE(c.ReadData(n));
        EXPECT_FALSE(c.WriteData(n));
        EXPECT_FALSE(prop.ReadData(n));
        EXPECT_FALSE(prop.WriteData(n));
    }
}

// A property record: the name, the value as text, the sub-property flag and the sub-property name.
std::string propertyRecord(const std::string& name, const std::string& value, bool sub, const std::string& subName) {
    return str(name) + str(value) + boolean(sub) + str(subName);
}

TEST(PropertyTemplates, FileBytesFollowTheLayoutAndValuesComeBackAsTrimmedText) {
    testsupport::TempDir f;
    CPropertyTemplate t;
    t.ClassName = "CommandButton";
    auto add = [&](const char* name, Variant v, bool sub = false, const char* subName = "") {
        auto p = std::make_shared<CProperty>();
        p->PropertyName = name;
        p->Value = v;
        p->SubProperty = sub;
        p->SubPropertyName = subName;
        t.properties()->items().Add(p, Variant(p->keyOfNames()));
    };
    // The caption's spaces are written as they stand and are only trimmed when loaded back.
    add("Caption", Variant("  Go  "));
    add("Height", Variant(int32_t(5)));
    add("Font", Variant(true), true, "Bold");
    add("Font", Variant(9.75f), true, "Size");
    ASSERT_TRUE(t.SaveTemplate(f.file("Btn.ptt")));
    // Values are written as text: 5 as 5, true as True and 9.75f as 9.75.
    EXPECT_EQ(f.read("Btn.ptt"), str("CommandButton") + i16(4) + propertyRecord("Caption", "  Go  ", false, "") +
                                     propertyRecord("Height", "5", false, "") +
                                     propertyRecord("Font", "True", true, "Bold") +
                                     propertyRecord("Font", "9.75", true, "Size"));
    CPropertyTemplate back;
    ASSERT_TRUE(back.LoadTemplate(f.file("Btn.ptt")));
    EXPECT_EQ(back.Description(), "Btn");
    EXPECT_EQ(back.ClassName, "CommandButton");
    auto item = [&](const char* key) {
        return std::dynamic_pointer_cast<CProperty>(back.properties()->items().Item(Variant(key)).toObject());
    };
    // Loaded values come back as strings, Height's Long included.
    EXPECT_EQ(item("Caption")->Value.type(), automation::VarType::String);
    EXPECT_EQ(item("Caption")->Value.toString(), "Go");
    EXPECT_EQ(item("height")->Value.toString(), "5");
    EXPECT_EQ(item("Height")->Value.type(), automation::VarType::String);
    // Sub-properties are keyed as property.sub, so Font.Bold and Font.Size are separate items.
    EXPECT_TRUE(item("Font.Bold")->SubProperty);
    EXPECT_EQ(item("Font.Size")->SubPropertyName, "Size");
}

TEST(PropertyTemplates, AValueThatCannotBecomeTextFailsTheSaveAndKeepsTheOldFile) {
    testsupport::TempDir f;
    f.write("Btn.ptt", "old bytes");
    CPropertyTemplate t;
    t.ClassName = "CommandButton";
    auto p = std::make_shared<CProperty>();
    p->PropertyName = "Container";
    // An object value has no text form, so the save fails and the file keeps its old bytes.
    p->Value = Variant(automation::ObjectPtr(std::make_shared<CProperty>()));
    t.properties()->items().Add(p, Variant("Container"));
    EXPECT_FALSE(t.SaveTemplate(f.file("Btn.ptt")));
    EXPECT_EQ(f.read("Btn.ptt"), "old bytes");
}

TEST(PropertyTemplates, DamagedFilesAreFalse) {
    testsupport::TempDir f;
    const std::string rec = propertyRecord("Caption", "Go", false, "");
    struct Case {
        const char* what;
        std::string bytes;
        int read;
    };
    // In class name cut, the length of 20 runs past the seven letters. In second record cut, the
    // second name claims 50 bytes and only 23 remain, so just the first record is kept. A count of
    // 5000 with one record reads none.
    const Case cases[] = {
        {"empty", "", 0},
        {"class name cut", i16(20) + "Command", 0},
        {"count missing", str("CommandButton"), 0},
        {"count beyond the bytes", str("CommandButton") + i16(5000) + rec, 0},
        {"second record cut", str("CommandButton") + i16(2) + rec + i16(50) + "abc" + std::string(20, 'x'), 1},
    };
    for (const auto& c : cases) {
        f.write("Bad.ptt", c.bytes);
        CPropertyTemplate t;
        EXPECT_FALSE(t.LoadTemplate(f.file("Bad.ptt"))) << c.what;
        EXPECT_EQ(t.properties()->items().Count(), c.read) << c.what;
    }
}

TEST(PropertyTemplates, DeepCopySharesItsValues) {
    CPropertyTemplate t;
    t.ClassName = "TextBox";
    t.setDescription("Orig");
    auto p = std::make_shared<CProperty>();
    p->PropertyName = "Text";
    p->Value = Variant("a");
    t.properties()->items().Add(p, Variant("Text"));
    // DeepCopy copies the class name but not the description, and its collection holds the very
    // same CProperty objects, so a change made through the copy shows in the original.
    auto copy = t.DeepCopy();
    EXPECT_EQ(copy->ClassName, "TextBox");
    EXPECT_EQ(copy->Description(), "");
    auto same = std::dynamic_pointer_cast<CProperty>(copy->properties()->items().Item(Variant("Text")).toObject());
    EXPECT_EQ(same, p);
    same->Value = Variant("b");
    EXPECT_EQ(p->Value.toString(), "b");
}

// The collections, by name as a macro reaches them.
class Collections : public ::testing::Test {
protected:
    testsupport::TempDir f;
    // Setting Path loads the matching files from that folder, so each test writes its files before
    // calling open.
    automation::ObjectPtr open(const char* progId) {
        auto c = create(progId);
        c->let("Path", Variant(f.path()));
        return c;
    }
    // Descriptions in enumeration order, read through the late-bound Description property.
    std::vector<std::string> keys(const automation::ObjectPtr& c) {
        std::vector<std::string> out;
        auto e = c->newEnum();
        for (Variant item; e->next(item);) out.push_back(item.toObject()->get("Description").toString());
        return out;
    }
};

TEST_F(Collections, LoadTemplateFilesOnlyAndGoOnPastOnesThatCannotBeFiled) {
    f.write("Header.cdt", "' header");
    f.write("header.CDT", "' other case");
    f.write("Footer.cdt", "' footer");
    f.write(".hidden.cdt", "x");
    f.write("Notes.cdt.txt", "x");
    f.write("Notescdt", "x");
    // Of these entries only Header.cdt and Footer.cdt end up as templates, Footer first; the other
    // names and the folder named Folder.cdt are passed over without error.
    std::filesystem::create_directory(f.file("Folder.cdt"));
    auto c = open("VBStencils.CCodeTemplates");
    EXPECT_EQ(keys(c), (std::vector<std::string>{"Footer", "Header"}));
    // Item matches the key without regard to case.
    EXPECT_EQ(getOn(c, "Item", {Variant("HEADER")}).toObject()->get("Code").toString(), "' header");
    EXPECT_EQ(c->get("Extension").toString(), "cdt");
    EXPECT_EQ(c->get("Path").toString(), f.path());
}

TEST_F(Collections, PathAndExtensionRules) {
    f.write("A.ptt", str("TextBox") + i16(0));
    auto c = open("VBStencils.CPropertyTemplates");
    EXPECT_EQ(c->get("Count").toLong(), 1);
    // A folder that does not exist is refused, and Path and the loaded templates stay as they
    // were.
    c->let("Path", Variant(f.path() + "/not there"));
    EXPECT_EQ(c->get("Path").toString(), f.path());
    EXPECT_EQ(c->get("Count").toLong(), 1);
    f.write("B.txt", str("Label") + i16(0));
    // An empty extension, a wildcard, a leading period and a space are each refused, which leaves
    // ptt.
    for (const char* bad : {"", "t*t", ".txt", "t t"}) {
        c->let("Extension", Variant(bad));
        EXPECT_EQ(c->get("Extension").toString(), "ptt") << bad;
    }
    c->let("Extension", Variant("txt"));
    EXPECT_EQ(c->get("Count").toLong(), 1);  // setting it alone loads nothing
    EXPECT_EQ(keys(c), (std::vector<std::string>{"A"}));
    // Setting Path again reloads with the new extension, replacing A with B.
    c->let("Path", Variant(f.path()));
    EXPECT_EQ(keys(c), (std::vector<std::string>{"B"}));
}

TEST_F(Collections, DefaultPathIsTheLibrarysFolder) {
    auto c = create("VBStencils.CControlTemplates");
    EXPECT_EQ(c->get("Path").toString(), stencils::libraryFolder());
    // The default Path is the folder holding the library's shared object.
    EXPECT_TRUE(std::filesystem::exists(stencils::libraryFolder() + "/libVBStencils.so"));
}

TEST_F(Collections, SaveTemplatesWritesThenRemovesStaleFiles) {
    f.write("Stale.cdt", "old");
    f.write("Keep.txt", "other extension");
    auto c = open("VBStencils.CCodeTemplates");
    // Removing Stale from the collection marks its file for deletion at the next save; files with
    // another extension are left alone.
    callOn(c, "Remove", {Variant("Stale")});
    auto t = create("VBStencils.CCodeTemplate");
    t->let("Description", Variant("Fresh"));
    t->let("Code", Variant("' fresh"));
    callOn(c, "Add", {Variant(t), Variant("Fresh")});
    callOn(c, "SaveTemplates");
    EXPECT_FALSE(std::filesystem::exists(f.file("Stale.cdt")));
    EXPECT_EQ(f.read("Fresh.cdt"), "' fresh");
    EXPECT_TRUE(std::filesystem::exists(f.file("Keep.txt")));
}

// Descriptions are suite text, file names the system's UTF-8: a file `ls`
// shows as Café.cdt is the template "Caf\xE9", and a template described
// "Cr\xE8me" is saved as Crème.cdt, for every letter of the upper half.
TEST_F(Collections, AccentedDescriptionsAreUtf8FileNames) {
    const struct {
        std::string description, file;
    } cases[] = {
        {"Caf\xE9", "Caf\xC3\xA9.cdt"},
        {"\x80uro \x9Cuvre",
         "\xE2\x82\xAC"
         "uro \xC5\x93uvre.cdt"},
        {"\xC0\xFF", "\xC3\x80\xC3\xBF.cdt"},
    };
    for (const auto& c : cases) f.write(c.file, "' " + c.description);
    auto loaded = open("VBStencils.CCodeTemplates");
    for (const auto& c : cases)
        EXPECT_EQ(getOn(loaded, "Item", {Variant(c.description)}).toObject()->get("Code").toString(),
                  "' " + c.description)
            << c.file;
    auto t = create("VBStencils.CCodeTemplate");
    t->let("Description", Variant("Cr\xE8me"));
    t->let("Code", Variant("' cr\xE8me"));
    callOn(loaded, "Add", {Variant(t), Variant("Cr\xE8me")});
    callOn(loaded, "SaveTemplates");
    // The single-byte description is saved under its UTF-8 name, and no file is made under the raw
    // bytes.
    EXPECT_EQ(f.read("Cr\xC3\xA8me.cdt"), "' cr\xE8me");
    EXPECT_FALSE(std::filesystem::exists(f.file("Cr\xE8me.cdt")));
    for (const auto& c : cases) EXPECT_EQ(f.read(c.file), "' " + c.description) << c.file;
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(f.path())) ++files;
    // Three loaded files plus the new one: the save rewrote none of them under another name and
    // removed none.
    EXPECT_EQ(files, 4u);
}

// A template folder named in Cyrillic or Chinese, and templates named in
// those scripts: the folder is taken, its templates load, and saving writes
// them back under the names the system gives them and removes none.
TEST_F(Collections, AFolderAndTemplatesNamedInAnyScriptLoadAndSave) {
    // Each folder name serves both as the folder and as a new template's description.
    for (const std::string folder :
         {"\xD0\xA8\xD0\xB0\xD0\xB1\xD0\xBB\xD0\xBE\xD0\xBD\xD1\x8B", "\xE7\xAF\x84\xE6\x9C\xAC"}) {
        SCOPED_TRACE(folder);
        const std::string greek = "\xCE\xBA\xCF\x8E\xCE\xB4\xCE\xB9\xCE\xBA\xCE\xB1\xCF\x82";  // κώδικας
        f.write(folder + "/" + greek + ".cdt", "' " + greek);
        auto c = create("VBStencils.CCodeTemplates");
        // The path is given as suite text converted from the native name, and Path reads back
        // exactly what was set.
        const std::string path = vbfs::suiteTextFromNative(f.file(folder));
        c->let("Path", Variant(path));
        EXPECT_EQ(c->get("Path").toString(), path);
        EXPECT_EQ(keys(c), std::vector<std::string>{greek});
        auto t = create("VBStencils.CCodeTemplate");
        t->let("Description", Variant(folder));
        t->let("Code", Variant("' " + folder));
        callOn(c, "Add", {Variant(t), Variant(folder)});
        callOn(c, "SaveTemplates");
        EXPECT_EQ(f.read(folder + "/" + folder + ".cdt"), "' " + folder);
        // The template already in the folder is still there after the save.
        EXPECT_EQ(f.read(folder + "/" + greek + ".cdt"), "' " + greek);
    }
}

TEST_F(Collections, AFailingSaveRaisesNamingTheTemplateAndDeletesNothing) {
    f.write("Stale.cdt", "old");
    auto c = open("VBStencils.CCodeTemplates");
    callOn(c, "Remove", {Variant("Stale")});
    auto t = create("VBStencils.CCodeTemplate");
    t->let("Description", Variant("Blocked"));
    callOn(c, "Add", {Variant(t), Variant("Blocked")});
    std::filesystem::create_directory(f.file("Blocked.cdt"));  // the save cannot replace a folder
    try {
        callOn(c, "SaveTemplates");
        ADD_FAILURE() << "no error";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), stencils::kErrTemplateNotSaved);
        EXPECT_NE(e.description().find("Blocked"), std::string::npos) << e.description();
    }
    // Stale.cdt survives, so stale files are deleted only after every template has been saved.
    EXPECT_EQ(f.read("Stale.cdt"), "old");
}

TEST_F(Collections, ATemplateThatFailsToLoadIsStillAddedAndBlocksTheSave) {
    f.write("Good.ptt", str("Label") + i16(0));
    // Bad.ptt claims three properties but holds none, so its load fails.
    f.write("Bad.ptt", str("TextBox") + i16(3));
    auto c = open("VBStencils.CPropertyTemplates");
    ASSERT_EQ(c->get("Count").toLong(), 2);
    // The failed template is still in the collection, at position 1, with the class name it read
    // but no description or key.
    auto bad = getOn(c, "Item", {Variant(int32_t(1))}).toObject();
    EXPECT_EQ(bad->get("ClassName").toString(), "TextBox");
    EXPECT_EQ(bad->get("Description").toString(), "");
    EXPECT_EQ(bad->get("Key").toString(), "");
    // Its presence makes SaveTemplates raise kErrTemplateNotSaved, and Bad.ptt keeps its bytes.
    EXPECT_EQ(raisedNumber([&] { callOn(c, "SaveTemplates"); }), stencils::kErrTemplateNotSaved);
    EXPECT_EQ(f.read("Bad.ptt"), str("TextBox") + i16(3));
}

TEST_F(Collections, AnItemThatIsNotATemplateFailsTheSaveToo) {
    f.write("Stale.ctt", "old");
    auto c = open("VBStencils.CControlTemplates");
    callOn(c, "Remove", {Variant("Stale")});
    // A plain Collection under the key Odd is not a template; saving raises the same error, and
    // Stale.ctt stays.
    callOn(c, "Add", {Variant(automation::ObjectPtr(automation::Collection::create())), Variant("Odd")});
    EXPECT_EQ(raisedNumber([&] { callOn(c, "SaveTemplates"); }), stencils::kErrTemplateNotSaved);
    EXPECT_EQ(f.read("Stale.ctt"), "old");
}

TEST_F(Collections, MembersInInterfaceOrder) {
    // Member lists follow the interface's declared order rather than being sorted; InsertCode and
    // PasteCode, for example, come before IsValidDescription.
    EXPECT_EQ(create("VBStencils.CCodeTemplates")->classInfo().memberNames(),
              (std::vector<std::string>{"Add", "Count", "Extension", "IsUniqueKey", "Item", "NewEnum", "Path", "Remove",
                                        "RemoveAllItems", "SaveTemplates", "UniqueKey"}));
    EXPECT_EQ(create("VBStencils.CCodeTemplate")->classInfo().memberNames(),
              (std::vector<std::string>{"Code", "Description", "Edit", "InsertCode", "PasteCode", "IsValidDescription",
                                        "Key", "LoadTemplate", "SaveTemplate"}));
    EXPECT_EQ(create("VBStencils.CControlTemplate")->classInfo().memberNames(),
              (std::vector<std::string>{"Apply", "Controls", "Description", "IsValidDescription", "Key", "LoadTemplate",
                                        "Procedures", "SaveFromControls", "SaveTemplate"}));
    EXPECT_EQ(create("VBStencils.CPropertyTemplate")->classInfo().memberNames(),
              (std::vector<std::string>{"ApplyToControl", "ApplyToControls", "ApplyToSelectedControls", "ClassName",
                                        "DeepCopy", "Description", "Edit", "IsValidDescription", "Key", "LoadTemplate",
                                        "Properties", "SaveControlProperties", "SaveTemplate"}));
    // CProperties and CControl are built directly rather than by ProgID.
    EXPECT_EQ(CProperties().classInfo().memberNames(),
              (std::vector<std::string>{"Add", "Count", "IsUniqueKey", "Item", "Key", "NewEnum", "ReadData", "Remove",
                                        "RemoveAllItems", "UniqueKey", "WriteData"}));
    EXPECT_EQ(CControl().classInfo().memberNames(),
              (std::vector<std::string>{"GetData", "Key", "Paste", "ReadData", "Save", "SetData", "WriteData"}));
}

}  // namespace
