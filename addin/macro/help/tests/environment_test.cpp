/*
 * Tests the ksMacroHelp automation object mostly as a macro reaches it, by member name through
 * byName. The tests cover its member list and order, creation by ProgID, which objects it shares
 * and which it makes anew, its keyed collections for command and event arguments, the folders it
 * takes from the settings, menu entries and their faces, vbaddin.ini entries and add-in
 * disconnection, the kept parser error, and the string helpers. Most tests run on EnvironmentTest,
 * so each one starts from HelpFixture's fake IDE with two loaded projects and a helper already
 * bound to it.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "automation/tests/raised.h"
#include "common/vbhsettings/App.h"
#include "common/vbhsettings/Settings.h"
#include "common/vbhtoolset/tool_picture.h"
#include "automation/registry.h"
#include "addin/macro/help/tests/help_fixture.h"
#include "addin/macro/ksAwk.h"
#include "addin/macro/help/ksMacroEditor.h"
#include "addin/macro/speller/ksSpeller.h"
#include "addin/formatter/ks_code_lines.h"
#include "vbprofile/private_profile.h"

using automation::Args;
using automation::CallKind;
using automation::Collection;
using automation::CollectionPtr;
using automation::ObjectPtr;
using automation::Variant;
using helptest::byName;
using helptest::HelpFixture;

namespace {

// Mixes HelpFixture into a gtest fixture, so every TEST_F builds its own help, vbe and prompter
// and no state carries over between tests through them.
class EnvironmentTest : public ::testing::Test, public HelpFixture {};

// dynamic_pointer_cast gives null when the variant holds no object or an object that is not a
// Collection, so one ASSERT_TRUE on the result checks both cases.
CollectionPtr collectionOf(const Variant& v) { return std::dynamic_pointer_cast<Collection>(v.toObject()); }

// The items of a collection as text, in order.
std::vector<std::string> itemsOf(const Collection& c) {
    // Collection indices are 1-based, so the loop runs from 1 through Count inclusive and asks for
    // each item by integer position; an empty collection gives an empty vector.
    std::vector<std::string> out;
    for (int32_t i = 1; i <= c.Count(); ++i) out.push_back(c.Item(Variant(i)).toString());
    return out;
}

using Strings = std::vector<std::string>;

// Every name of the helper's interface in its order: alphabetical, a
// property's let or set before its get, HasOpenCodePane last.
const Strings kInterfaceOrder = {"ActivateCodePane",
                                 "ActiveCodeModule",
                                 "ActiveCodePane",
                                 "ActiveComponentCode",
                                 "ActiveDesigner",
                                 "ActiveForm",
                                 "ActiveGeneralDeclarations",
                                 "ActiveMember",
                                 "ActiveMemberDeclaration",
                                 "ActiveProcedureCode",
                                 "ActiveProcedureName",
                                 "ActiveProcedureType",
                                 "ActiveVBProject",
                                 "ActiveWindow",
                                 "AddAccelerator",
                                 "AddBitmapToMenuEntry",
                                 "AddCommandArg",
                                 "AddMenuEntry",
                                 "AddToVbaddinIni",
                                 "ArrayToString",
                                 "ClearCommandArgs",
                                 "CodeModuleLocation",
                                 "CommandArgs",
                                 "ComponentCode",
                                 "ConvertParserLineNumber",
                                 "CreateAwk",
                                 "CurrentEvent",
                                 "DisconnectAddIn",
                                 "DoParse",
                                 "EventArgs",
                                 "Formatter",
                                 "GeneralDeclarations",
                                 "GetAccelerator",
                                 "GetCodeModule",
                                 "GetLatestParser",
                                 "GetMember",
                                 "GlobalCollection",
                                 "HasActiveCodePane",
                                 "HasActiveForm",
                                 "HasActiveVBProject",
                                 "HasGet",
                                 "HasLet",
                                 "HasSelectedVBComponent",
                                 "HasSelectedVBControls",
                                 "HasSet",
                                 "MacroEditor",
                                 "MacroPath",
                                 "MainWindow",
                                 "MemberDeclaration",
                                 "MemberInformation",
                                 "NewCollection",
                                 "ParserError",
                                 "ParserErrorDescription",
                                 "ProcedureCode",
                                 "Quote",
                                 "RemoveAccelerator",
                                 "ReplaceCommandArg",
                                 "ReplaceGlobalItem",
                                 "SaveVBProject",
                                 "SelectedCode",
                                 "SelectedLines",
                                 "SelectedVBComponent",
                                 "SelectProcedureText",
                                 "SortText",
                                 "Speller",
                                 "StrCount",
                                 "StringiReplace",
                                 "StringReplace",
                                 "StringToArray",
                                 "StripQuotes",
                                 "Strnpos",
                                 "Strpbrk",
                                 "ToolsetPath",
                                 "UnQuote",
                                 "VBInst",
                                 "VBProjects",
                                 "Windows",
                                 "HasOpenCodePane"};

// The members of the IDE shortcuts, guards, member data, environment, menus
// and string helpers: always there.
const Strings kOwnMembers = {"ActivateCodePane",
                             "ActiveCodeModule",
                             "ActiveCodePane",
                             "ActiveDesigner",
                             "ActiveForm",
                             "ActiveMember",
                             "ActiveProcedureName",
                             "ActiveProcedureType",
                             "ActiveVBProject",
                             "ActiveWindow",
                             "AddAccelerator",
                             "AddBitmapToMenuEntry",
                             "AddCommandArg",
                             "AddMenuEntry",
                             "AddToVbaddinIni",
                             "ArrayToString",
                             "ClearCommandArgs",
                             "CodeModuleLocation",
                             "CommandArgs",
                             "CreateAwk",
                             "CurrentEvent",
                             "DisconnectAddIn",
                             "EventArgs",
                             "Formatter",
                             "GetAccelerator",
                             "GetCodeModule",
                             "GetMember",
                             "GlobalCollection",
                             "HasActiveCodePane",
                             "HasActiveForm",
                             "HasActiveVBProject",
                             "HasGet",
                             "HasLet",
                             "HasSelectedVBComponent",
                             "HasSelectedVBControls",
                             "HasSet",
                             "MacroEditor",
                             "MacroPath",
                             "MainWindow",
                             "MemberInformation",
                             "NewCollection",
                             "Quote",
                             "RemoveAccelerator",
                             "ReplaceCommandArg",
                             "ReplaceGlobalItem",
                             "SelectedVBComponent",
                             "SortText",
                             "Speller",
                             "StrCount",
                             "StringiReplace",
                             "StringReplace",
                             "StringToArray",
                             "StripQuotes",
                             "Strnpos",
                             "Strpbrk",
                             "ToolsetPath",
                             "UnQuote",
                             "VBInst",
                             "VBProjects",
                             "Windows",
                             "HasOpenCodePane"};

// Checks the helper's member table against kInterfaceOrder. memberNames is compared with the
// interface list filtered down to the names it contains, so a name out of place, listed twice or
// missing from the interface fails the first check.
TEST(MacroHelpClass, MembersStandInInterfaceOrder) {
    ProfileEnvironment env;
    ksMacroHelp help;
    const Strings names = help.classInfo().memberNames();
    Strings expected;
    for (const auto& name : kInterfaceOrder)
        if (std::find(names.begin(), names.end(), name) != names.end()) expected.push_back(name);
    EXPECT_EQ(names, expected) << "every member is one of the interface, in its place, once";
    // Each name of kOwnMembers must be present. Interface names outside it, such as
    // ActiveComponentCode or DoParse, may be absent without failing.
    for (const auto& name : kOwnMembers) EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_EQ(help.className(), "ksMacroHelp");
}

TEST(MacroHelpClass, CreatableByProgId) {
    ProfileEnvironment env;
    // createObject resolves ProgIDs through the registry, so the macro help classes are registered
    // before either object is made by name.
    registerMacroHelpClasses();
    auto help = std::dynamic_pointer_cast<ksMacroHelp>(automation::createObject("VBHalvornex5.ksMacroHelp"));
    ASSERT_TRUE(help);
    // A helper made by ProgID has no IDE until SetVBInst is called, so VBInst starts out null.
    EXPECT_EQ(help->VBInst(), nullptr);
    EXPECT_TRUE(std::dynamic_pointer_cast<ksMacroEditor>(automation::createObject("VBHalvornex5.ksMacroEditor")));
}

// Formatter, Speller and MacroEditor hand back the same object on every call, while CreateAwk and
// NewCollection build a new one each time. A new collection starts empty.
TEST_F(EnvironmentTest, SharedObjectsAreMadeWithTheHelperAndNewOnesOnEveryCall) {
    auto formatter = byName(*help, "Formatter").toObject();
    ASSERT_TRUE(std::dynamic_pointer_cast<ksformatter::ksCodeLines>(formatter));
    EXPECT_EQ(byName(*help, "Formatter").toObject(), formatter);
    auto speller = byName(*help, "Speller").toObject();
    ASSERT_TRUE(std::dynamic_pointer_cast<ksSpeller>(speller));
    EXPECT_EQ(byName(*help, "Speller").toObject(), speller);
    // The same editor comes back by name and by the C++ call. The assertion after it makes sure
    // this equality is not between two nulls.
    EXPECT_EQ(byName(*help, "MacroEditor").toObject(), help->MacroEditor());
    ASSERT_TRUE(help->MacroEditor());

    auto awk = byName(*help, "CreateAwk").toObject();
    ASSERT_TRUE(std::dynamic_pointer_cast<ksAwk>(awk));
    EXPECT_NE(byName(*help, "CreateAwk").toObject(), awk);
    auto fresh = collectionOf(byName(*help, "NewCollection"));
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->Count(), 0);
    EXPECT_NE(collectionOf(byName(*help, "NewCollection")), fresh);
}

// For each of the three collections, an entry added under "k" through the first reference is found
// under "K" through the second. This shows the same collection comes back each time and that keys
// match without regard to case.
TEST_F(EnvironmentTest, CollectionsAreMadeOnFirstUseAndHandedOutThemselves) {
    for (const char* member : {"CommandArgs", "EventArgs", "GlobalCollection"}) {
        SCOPED_TRACE(member);
        auto first = collectionOf(byName(*help, member));
        ASSERT_TRUE(first);
        first->Add(Variant("seen"), Variant("k"));
        auto again = collectionOf(byName(*help, member));
        EXPECT_EQ(again, first);
        EXPECT_EQ(again->Item(Variant("K")).toString(), "seen");
    }
}

// Replacing removes the entry under the key and adds the new item under that key at the end.
// Starting from {"1" at a, "2" at b}, replacing with "3" under "A" gives {"2", "3"}, and "a" then
// reads "3", so the key matched regardless of case. A key not yet present, such as "new", is
// simply appended, giving {"2", "3", "4"}.
TEST_F(EnvironmentTest, ReplacingAnEntryMovesItToTheEnd) {
    struct Case {
        const char* replace;
        const char* collection;
    } cases[] = {{"ReplaceCommandArg", "CommandArgs"}, {"ReplaceGlobalItem", "GlobalCollection"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.replace);
        auto coll = collectionOf(byName(*help, c.collection));
        coll->Add(Variant("1"), Variant("a"));
        coll->Add(Variant("2"), Variant("b"));
        byName(*help, c.replace, {Variant("3"), Variant("A")});
        EXPECT_EQ(itemsOf(*coll), (Strings{"2", "3"}));
        EXPECT_EQ(coll->Item(Variant("a")).toString(), "3");
        byName(*help, c.replace, {Variant("4"), Variant("new")});
        EXPECT_EQ(itemsOf(*coll), (Strings{"2", "3", "4"}));
    }
}

// SetCommandArgs installs the given collection itself, not a copy, so later additions show in
// parsed.
TEST_F(EnvironmentTest, CommandArgsFollowTheToolRun) {
    auto parsed = Collection::create();
    parsed->Add(Variant("x"));
    help->SetCommandArgs(parsed);
    EXPECT_EQ(collectionOf(byName(*help, "CommandArgs")), parsed) << "that very collection";

    // "size" matches the existing "Size" regardless of case, so the second add keeps "10" and
    // raises nothing. That leaves {"x", "10"}.
    byName(*help, "AddCommandArg", {Variant("10"), Variant("Size")});
    byName(*help, "AddCommandArg", {Variant("20"), Variant("size")});
    EXPECT_EQ(itemsOf(*parsed), (Strings{"x", "10"})) << "a key already there keeps its item, silently";

    // ClearCommandArgs swaps in a new empty collection instead of emptying the current one. Any
    // reference taken earlier keeps its entries, which is why parsed still counts 2.
    byName(*help, "ClearCommandArgs");
    auto cleared = collectionOf(byName(*help, "CommandArgs"));
    EXPECT_NE(cleared, parsed);
    EXPECT_EQ(cleared->Count(), 0);
    EXPECT_EQ(parsed->Count(), 2) << "a collection held before keeps its entries";

    // After setting a null collection, CommandArgs still yields an empty collection rather than
    // null.
    help->SetCommandArgs(nullptr);
    EXPECT_EQ(help->CommandArgs()->Count(), 0);
}

// CurrentEvent reads as an empty string before the host sets an event. ClearEventArgs installs a
// new collection, so args differs from before.
TEST_F(EnvironmentTest, EventNameAndArgumentsAsTheHostSetsThem) {
    EXPECT_EQ(byName(*help, "CurrentEvent").toString(), "");
    auto before = help->EventArgs();
    help->setCurrentEvent("File_RequestWriteFile");
    help->ClearEventArgs();
    help->AddEventArg(Variant("C:\\p\\Tools.bas"), Variant("FileName"));
    help->AddEventArg(Variant(false), Variant("Cancel"));
    // A second "Cancel" key in another case is dropped, so the first value, false, stays; read as
    // text, it is "False".
    help->AddEventArg(Variant(true), Variant("cancel"));  // ignored
    EXPECT_EQ(byName(*help, "CurrentEvent").toString(), "File_RequestWriteFile");
    auto args = collectionOf(byName(*help, "EventArgs"));
    EXPECT_NE(args, before);
    EXPECT_EQ(itemsOf(*args), (Strings{"C:\\p\\Tools.bas", "False"}));
    // A macro cancels by replacing the entry; the host reads it back.
    args->Remove(Variant("Cancel"));
    args->Add(Variant(true), Variant("Cancel"));
    EXPECT_TRUE(help->EventArgs()->Item(Variant("Cancel")).toBool());

    auto published = Collection::create();
    published->Add(Variant(false), Variant("CancelDefault"));
    // setEventArgs installs the given collection. A later ClearEventArgs replaces it with a new
    // one, so published keeps its single entry.
    help->setEventArgs(published);
    EXPECT_EQ(collectionOf(byName(*help, "EventArgs")), published) << "that very collection";
    help->ClearEventArgs();
    EXPECT_EQ(published->Count(), 1) << "a nested event's clearing leaves the published one alone";
}

// After LoadSettings, MacroPath and ToolsetPath default to "macros" and "toolsets" under the App
// path. An explicit MacroPath setting comes back exactly as set, trailing backslash included.
TEST_F(EnvironmentTest, FoldersComeFromTheSettings) {
    App::setPath("C:\\Program Files\\Halvornex");
    Settings::LoadSettings();
    EXPECT_EQ(byName(*help, "MacroPath").toString(), "C:\\Program Files\\Halvornex\\macros");
    EXPECT_EQ(byName(*help, "ToolsetPath").toString(), "C:\\Program Files\\Halvornex\\toolsets");
    Settings::MacroPath("D:\\mine\\");
    EXPECT_EQ(byName(*help, "MacroPath").toString(), "D:\\mine\\");
    // Resets the App path so the path set here does not leak into later tests.
    App::setPath(std::nullopt);
}

// Encodes a 16 by 16 image filled with one colour as PNG into an in-memory buffer and returns the
// bytes as a string, for use as a button face.
std::string pngBytes(QColor colour) {
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

TEST_F(EnvironmentTest, AddMenuEntryAppendsAButtonWithItsFaceAndLeavesTheClipboardAlone) {
    auto bar = vbe->CommandBars()->Item(Variant("Add-Ins"));
    const int before = bar->Controls()->Count();
    // Puts user text on the clipboard first, so the test can show AddMenuEntry neither replaces it
    // nor leaves a picture format behind.
    vbe->clipboard().setData("Text", "the user's");
    const std::string face = pngBytes(Qt::red);

    // The entry comes back as a control appended as the bar's last item, with type 1, the caption
    // as given and the face bytes stored unchanged.
    Variant entry = byName(*help, "AddMenuEntry", {Variant(ObjectPtr(bar)), Variant("&Macro Tool"), Variant(face)});
    auto control = std::dynamic_pointer_cast<ide::CommandBarControl>(entry.toObject());
    ASSERT_TRUE(control);
    ASSERT_EQ(bar->Controls()->Count(), before + 1);
    EXPECT_EQ(bar->Controls()->items().back(), control) << "appended last";
    EXPECT_EQ(control->type, 1);
    EXPECT_EQ(control->caption, "&Macro Tool");
    EXPECT_EQ(control->face, face);
    EXPECT_EQ(vbe->clipboard().data("Text"), "the user's");
    EXPECT_FALSE(vbe->clipboard().data(ide::kPictureFormat));

    // A menu entry made without a bitmap has an empty face. AddBitmapToMenuEntry then sets the
    // face to the picture's stored bytes.
    auto picture = ToolPicture::fromImage(QImage(16, 16, QImage::Format_RGB32));
    auto plain = help->AddMenuEntry(bar, "Plain");
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->face.empty()) << "no bitmap, no face";
    byName(*help, "AddBitmapToMenuEntry", {Variant(ObjectPtr(plain)), Variant(ObjectPtr(picture))});
    EXPECT_EQ(plain->face, picture->storedBytes());
}

// A Nothing bar gives Nothing and adds no control. A face that is not a picture also gives
// Nothing, but the control made before the failure stays on the bar, captioned "Odd".
TEST_F(EnvironmentTest, AddMenuEntryFailuresGiveNothing) {
    auto bar = vbe->CommandBars()->Item(Variant("Add-Ins"));
    const int before = bar->Controls()->Count();
    EXPECT_TRUE(byName(*help, "AddMenuEntry", {Variant::nothing(), Variant("x")}).isNothing());
    EXPECT_EQ(bar->Controls()->Count(), before);

    Variant notAPicture{ObjectPtr(Collection::create())};
    EXPECT_TRUE(byName(*help, "AddMenuEntry", {Variant(ObjectPtr(bar)), Variant("Odd"), notAPicture}).isNothing());
    ASSERT_EQ(bar->Controls()->Count(), before + 1) << "the control added before the failure stays";
    EXPECT_EQ(bar->Controls()->items().back()->caption, "Odd");

    auto control = bar->Controls()->items().back();
    // On a real control with a non-picture, AddBitmapToMenuEntry raises error 13. With a Nothing
    // control, raisedNumber gives 0.
    EXPECT_EQ(raisedNumber([&] {
                  byName(*help, "AddBitmapToMenuEntry", {Variant(ObjectPtr(control)), notAPicture});
              }),
              13)
        << "AddBitmapToMenuEntry passes errors on";
    EXPECT_EQ(raisedNumber([&] { byName(*help, "AddBitmapToMenuEntry", {Variant::nothing(), Variant("x")}); }), 0);
}

// An add-in that notes its connection.
class NotedAddIn : public automation::Object {
public:
    // Static and shared by every instance, so the test clears it before the add-in is connected.
    static inline std::vector<std::string> calls;
    const automation::ClassInfo& classInfo() const override {
        static const automation::ClassInfo info =
            automation::ClassBuilder<NotedAddIn>("Connect")
                .method("OnConnection",
                        [](NotedAddIn&, Args&) {
                            calls.push_back("connect");
                            return Variant();
                        })
                .method("OnDisconnection",
                        [](NotedAddIn&, Args&) {
                            calls.push_back("disconnect");
                            return Variant();
                        })
                .method("OnAddInsUpdate", [](NotedAddIn&, Args&) { return Variant(); })
                .method("OnStartupComplete", [](NotedAddIn&, Args&) { return Variant(); })
                .method("OnBeginShutdown", [](NotedAddIn&, Args&) { return Variant(); })
                .build();
        return info;
    }
};

// AddToVbaddinIni writes under section Add-Ins32 of vbaddin.ini. A value of 0 is stored as "0",
// and any other value tried (5, -1, 1) is stored as "1". Leaving the value out stores "0".
TEST_F(EnvironmentTest, AddInListEntriesAndDisconnection) {
    struct Case {
        int32_t value;
        const char* stored;
    } cases[] = {{0, "0"}, {5, "1"}, {-1, "1"}, {1, "1"}};
    for (const auto& c : cases) {
        byName(*help, "AddToVbaddinIni", {Variant("HelpTest.Noted"), Variant(c.value)});
        EXPECT_EQ(profile::GetPrivateProfileString("Add-Ins32", "HelpTest.Noted", "?", "vbaddin.ini"), c.stored)
            << c.value;
    }
    byName(*help, "AddToVbaddinIni", {Variant("HelpTest.Default")});
    EXPECT_EQ(profile::GetPrivateProfileString("Add-Ins32", "HelpTest.Default", "?", "vbaddin.ini"), "0");

    // Registers the ProgID so the add-in list can create the object when it is connected.
    automation::Registry::instance().registerClass("HelpTest.Noted", [] { return std::make_shared<NotedAddIn>(); });
    NotedAddIn::calls.clear();
    // Update re-reads the add-in list, so the entry written above becomes an item.
    vbe->Addins()->Update();
    auto addin = vbe->Addins()->Item(Variant("HelpTest.Noted"));
    addin->setConnect(true);
    ASSERT_TRUE(addin->Connect());
    // The name matches regardless of case. The recorded calls show the disconnect arrives after
    // the connect.
    byName(*help, "DisconnectAddIn", {Variant("helptest.noted")});
    EXPECT_FALSE(addin->Connect());
    EXPECT_EQ(NotedAddIn::calls, (Strings{"connect", "disconnect"}));
    // An unlisted name raises no error, and the next check shows no prompt was shown either.
    EXPECT_EQ(raisedNumber([&] { byName(*help, "DisconnectAddIn", {Variant("Nobody.Listed")}); }), 0);
    EXPECT_TRUE(prompter->shown.empty());
}

// ParserError starts as pars_rv_Success, and pars_rv_Error reads back as 2. A stored 70000 lies
// above 32767, the top of the 16-bit Integer it is returned as, so reading it raises error 6.
TEST_F(EnvironmentTest, ParserErrorIsKeptForTheParseMembers) {
    EXPECT_EQ(help->ParserError(), pars_rv_Success);
    help->setParserError(pars_rv_Error, "Syntax error in Tools.bas");
    EXPECT_EQ(help->ParserError(), 2);
    EXPECT_EQ(help->ParserErrorDescription(), "Syntax error in Tools.bas");
    help->setParserError(70000, "");
    EXPECT_EQ(raisedNumber([&] { help->ParserError(); }), 6) << "does not fit the Integer it is returned as";
}

// The string members by name reach the string helpers with their arguments
// in order; the helpers' own rules are tested with them.
TEST_F(EnvironmentTest, StringMembersByName) {
    // Worked cases: StrCount finds "aa" twice in "aaaa", so matches do not overlap. Strnpos gives
    // 4, the start of the second "abc". Strpbrk gives 3, the position of the first "l".
    // StringiReplace matches "B" for "b" and, with count 1, replaces only the first match.
    struct Case {
        const char* member;
        std::vector<Variant> args;
        Variant expected;
    } cases[] = {
        {"Quote", {Variant("a")}, Variant("\"a\"")},
        {"UnQuote", {Variant("\"a\"\"b\"")}, Variant("a\"b")},
        {"StripQuotes", {Variant("\"x")}, Variant("x")},
        {"StrCount", {Variant("aaaa"), Variant("aa")}, Variant(int16_t(2))},
        {"StringReplace", {Variant("aaa"), Variant("aa"), Variant("b"), Variant(int16_t(0))}, Variant("ba")},
        {"StringiReplace", {Variant("ABCabc"), Variant("b"), Variant("x"), Variant(int16_t(1))}, Variant("AxCabc")},
        {"Strnpos", {Variant("abcabc"), Variant("abc"), Variant(int16_t(2))}, Variant(int32_t(4))},
        {"Strpbrk", {Variant("hello"), Variant("ol")}, Variant(int16_t(3))},
        {"SortText", {Variant("b\r\na")}, Variant("a\r\nb")},
        {"AddAccelerator", {Variant("Open file"), Variant("F")}, Variant("Open &file")},
        {"AddAccelerator", {Variant("Open file"), Variant("F"), Variant(true)}, Variant("Open file")},
        {"GetAccelerator", {Variant("Save && E&xit")}, Variant("x")},
        {"RemoveAccelerator", {Variant("Save && E&xit")}, Variant("Save && Exit")},
        {"ArrayToString", {Variant(automation::VariantArray({Variant("a"), Variant("b")}))}, Variant("a\r\nb")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        Variant result = byName(*help, c.member, Args(c.args));
        // The type is compared as well as the value, so an Integer result where a Long is
        // expected, as with Strnpos, fails.
        EXPECT_EQ(result.type(), c.expected.type());
        EXPECT_TRUE(result.equals(c.expected)) << result.toString();
    }
    // StringToArray writes its result back into its second argument. It is called through invoke
    // on a named Args, so the filled value can be read from lines afterwards.
    Args lines{Variant("a\r\nb\r\nc"), Variant(automation::VariantArray({Variant("old"), Variant("old")}))};
    help->invoke("StringToArray", CallKind::Method, lines);
    const auto& filled = lines.values()[1];
    EXPECT_EQ(filled.at(0).toString(), "a");
    EXPECT_EQ(filled.at(1).toString(), "b");
}

}  // namespace
