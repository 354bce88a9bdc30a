/*
 * Tests the macro helper's IDE-facing members against the HelpFixture IDE. The members covered are
 * the root shortcuts that return the IDE's own objects, the component and procedure at the
 * selection, reading and setting the active member, turning member statements into code-window
 * lines, the property-procedure queries, member attribute collections, and the guard functions
 * that prompt. Most checks call members by name through byName, so they go through the helper's
 * automation dispatch as a macro does; a few call the C++ methods directly. gtest builds a new
 * fixture for each test, so selection, active project and window visibility set on the VBE do not
 * carry over.
 */
#include <gtest/gtest.h>

#include "automation/tests/raised.h"
#include "addin/macro/help/tests/help_fixture.h"

using automation::Args;
using automation::CallKind;
using automation::ObjectPtr;
using automation::Variant;
using helptest::byName;
using helptest::HelpFixture;

namespace {

// Mixing in HelpFixture gives each test the fixture's vbe, project, help and prompter as plain
// members; the fixture's constructor has run before the test body starts.
class IdeMembersTest : public ::testing::Test, public HelpFixture {};

// Each shortcut must return the very object the VBE holds, compared as pointers. The table relies
// on showCode having made Tools both the active pane's component and the selected component.
TEST_F(IdeMembersTest, RootShortcutsReturnTheRootsOwnObjects) {
    auto tools = component("Tools");
    auto pane = showCode(tools);
    struct Case {
        const char* member;
        ObjectPtr expected;
    } cases[] = {
        {"ActiveCodePane", pane},
        {"ActiveVBProject", project},
        {"ActiveWindow", vbe->ActiveWindow()},
        {"MainWindow", vbe->MainWindow()},
        {"SelectedVBComponent", tools},
        {"VBProjects", vbe->VBProjects()},
        {"Windows", vbe->Windows()},
        {"VBInst", vbe},
        {"ActiveCodeModule", tools->CodeModule()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        // Guards the table itself: a null expected value would let a null result pass unnoticed.
        ASSERT_NE(c.expected, nullptr);
        EXPECT_EQ(byName(*help, c.member).toObject(), c.expected);
    }
    // Tools is a plain module, so ActiveDesigner gives nothing; once the form Main is selected it
    // yields Main's designer.
    EXPECT_EQ(byName(*help, "ActiveDesigner").toObject(), nullptr) << "a module has no designer";
    vbe->setSelectedVBComponent(component("Main"));
    EXPECT_EQ(byName(*help, "ActiveDesigner").toObject(), component("Main")->Designer());
}

// A helper built on its own has no VBE. Each listed member needs one and raises 91, while VBInst
// returns nothing, HasActiveVBProject answers False, and Quote, which needs no IDE, still works.
TEST_F(IdeMembersTest, WithoutTheIdeRootEveryIdeMemberRaises91AndTheOthersWork) {
    ksMacroHelp lone;
    for (const char* member : {"ActiveCodePane", "ActiveVBProject", "ActiveWindow", "MainWindow", "SelectedVBComponent",
                               "VBProjects", "Windows", "ActiveCodeModule", "ActiveDesigner", "ActiveForm",
                               "ActiveProcedureName", "ActiveProcedureType", "ActiveMember"}) {
        SCOPED_TRACE(member);
        EXPECT_EQ(raisedNumber([&] { byName(lone, member); }), 91);
    }
    EXPECT_TRUE(byName(lone, "VBInst").isNothing());
    EXPECT_FALSE(byName(lone, "HasActiveVBProject").toBool());
    // Quote wraps its text in double quotes, so a becomes "a".
    EXPECT_EQ(byName(lone, "Quote", {Variant("a")}).toString(), "\"a\"");
}

// With no selected component, the members that start from it raise 91. So does GetMember, which
// looks names up in the selected component.
TEST_F(IdeMembersTest, ComponentMembersFailWithoutASelectedComponent) {
    vbe->setSelectedVBComponent(nullptr);
    for (const char* member : {"ActiveCodeModule", "ActiveDesigner", "ActiveForm"}) {
        SCOPED_TRACE(member);
        EXPECT_EQ(raisedNumber([&] { byName(*help, member); }), 91);
    }
    EXPECT_EQ(raisedNumber([&] { byName(*help, "GetMember", {Variant("Run")}, CallKind::Get); }), 91);
}

// ActiveForm gives the selected component's designer only while that designer's window is visible.
// Selecting the class Widget afterwards gives nothing, even though Main's window stays visible.
TEST_F(IdeMembersTest, ActiveFormIsTheFormDesignerOnlyWhileItsWindowIsVisible) {
    auto main = component("Main");
    vbe->setSelectedVBComponent(main);
    EXPECT_EQ(help->ActiveForm(), nullptr) << "designer window not open";
    main->DesignerWindow()->setVisible(true);
    EXPECT_EQ(help->ActiveForm(), main->Designer());
    vbe->setSelectedVBComponent(component("Widget"));
    EXPECT_EQ(help->ActiveForm(), nullptr) << "a class has no form";
}

TEST_F(IdeMembersTest, ActivateCodePaneFocusesImmediateThenShowsAndFocusesThePane) {
    auto pane = component("Widget")->CodeModule()->CodePane();
    ASSERT_FALSE(pane->Window()->Visible());
    std::vector<std::string> focused;
    // Records the active window's caption at every Windows change, so the order in which windows
    // took focus can be checked afterwards.
    vbe->listen([&](const ide::Change& change) {
        if (change.kind == ide::Change::Windows && vbe->ActiveWindow())
            focused.push_back(vbe->ActiveWindow()->Caption());
    });
    byName(*help, "ActivateCodePane", {Variant(ObjectPtr(pane))});
    EXPECT_TRUE(pane->Window()->Visible());
    EXPECT_EQ(vbe->ActiveWindow(), pane->Window());
    EXPECT_EQ(vbe->ActiveCodePane(), pane);
    ASSERT_FALSE(focused.empty());
    // Only the first focus is pinned down: Immediate must be focused before the pane, whatever
    // comes after it.
    EXPECT_EQ(focused.front(), "Immediate");
    // Passing nothing where a pane belongs raises 91.
    EXPECT_EQ(raisedNumber([&] { byName(*help, "ActivateCodePane", {Variant::nothing()}); }), 91);
}

// For each caret line in Tools, the procedure name, the procedure kind and the member object must
// agree. On the Counter declaration, outside any procedure, the name is empty, the kind is
// vbext_pk_Proc and there is no member.
TEST_F(IdeMembersTest, ProcedureAtTheSelection) {
    struct Case {
        int line;
        const char* name;
        int32_t kind;
        const char* member;  // nullptr: no member
    } cases[] = {
        {helptest::kCounterLine, "", ide::vbext_pk_Proc, nullptr},
        {helptest::kSizeGetLine + 1, "Size", ide::vbext_pk_Get, "Size"},
        {helptest::kModeLetLine, "Mode", ide::vbext_pk_Let, "Mode"},
        {helptest::kTargetSetLine, "Target", ide::vbext_pk_Set, "Target"},
        {helptest::kRunBodyLine, "Run", ide::vbext_pk_Proc, "Run"},
    };
    auto tools = component("Tools");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        showCode(tools, c.line);
        EXPECT_EQ(byName(*help, "ActiveProcedureName").toString(), c.name);
        EXPECT_EQ(byName(*help, "ActiveProcedureType").toLong(), c.kind);
        // ActiveMember is read with a by-reference MemberType argument. A leftover -1 would show
        // that the procedure kind was never written back.
        Args args{Variant(int32_t(-1))};
        Variant member = help->invoke("ActiveMember", CallKind::Get, args);
        EXPECT_EQ(args.values()[0].toLong(), c.kind) << "MemberType is written back";
        if (c.member)
            EXPECT_EQ(member.toObject()->get("Name").toString(), c.member);
        else
            EXPECT_TRUE(member.isNothing());
    }
}

TEST_F(IdeMembersTest, ProcedureMembersFailWithoutAnActivePane) {
    for (const char* member : {"ActiveProcedureName", "ActiveProcedureType", "ActiveMember"}) {
        SCOPED_TRACE(member);
        EXPECT_EQ(raisedNumber([&] { byName(*help, member, {}, CallKind::Get); }), 91);
    }
}

// Setting ActiveMember opens the member's module pane and makes its window active. It puts both
// the top line and a collapsed caret at the member's starting line. Widget's pane is shown first,
// so every case has to switch the active pane over to Tools.
TEST_F(IdeMembersTest, SettingActiveMemberShowsItsPaneAtItsLine) {
    struct Case {
        const char* member;
        int32_t memberType;
        int line;
    } cases[] = {
        {"Run", ide::vbext_pk_Proc, helptest::kRunStart},
        {"Mode", ide::vbext_pk_Let, helptest::kModeLetStart},
        {"Mode", ide::vbext_pk_Get, helptest::kModeGetStart},
        // A constant: its statement number taken as a line, unconverted.
        {"Limit", 0, 4},
        {"Counter", 0, 3},
    };
    auto tools = component("Tools");
    showCode(component("Widget"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.member) + " " + std::to_string(c.memberType));
        // The argument order is MemberType first and the member second, the reverse of
        // CodeModuleLocation.
        Args args{Variant(c.memberType), Variant(ObjectPtr(member("Tools", c.member)))};
        help->invoke("ActiveMember", CallKind::Set, args);
        auto pane = tools->CodeModule()->CodePane();
        EXPECT_EQ(vbe->ActiveCodePane(), pane);
        EXPECT_EQ(vbe->ActiveWindow(), pane->Window());
        EXPECT_EQ(pane->TopLine(), c.line);
        int sl, sc, el, ec;
        pane->GetSelection(sl, sc, el, ec);
        EXPECT_EQ(std::vector<int>({sl, sc, el, ec}), std::vector<int>({c.line, 1, c.line, 1}));
    }
    // A member of nothing raises 91 even though the type is valid.
    Args nothing{Variant(int32_t(0)), Variant::nothing()};
    EXPECT_EQ(raisedNumber([&] { help->invoke("ActiveMember", CallKind::Set, nothing); }), 91);
}

TEST_F(IdeMembersTest, CodeModuleLocationTurnsStatementsIntoLines) {
    struct Case {
        const char* member;
        int32_t memberType;
        int32_t expected;
    } cases[] = {
        {"Counter", 0, helptest::kCounterLine},  // third statement; the first spans two lines
        {"Limit", 0, helptest::kLimitLine},
        {"First", 0, 2},
        {"Size", ide::vbext_pk_Get, helptest::kSizeStart},
        {"Target", ide::vbext_pk_Set, helptest::kTargetStart},
        {"Run", ide::vbext_pk_Proc, helptest::kRunStart},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        // Here the member comes first and MemberType second.
        Args args{Variant(ObjectPtr(member("Tools", c.member))), Variant(c.memberType)};
        EXPECT_EQ(help->invoke("CodeModuleLocation", CallKind::Get, args).toLong(), c.expected);
    }
    EXPECT_EQ(raisedNumber([&] { help->CodeModuleLocation(member("Tools", "Size"), ide::vbext_pk_Let); }), 35)
        << "the module's own error for a procedure it does not have";
    // Called by name with a member of nothing, it raises 91.
    EXPECT_EQ(raisedNumber([&] { byName(*help, "CodeModuleLocation", {Variant::nothing()}, CallKind::Get); }), 91);
}

// Deleting the two lines from kCounterLine removes Counter and Limit. The Limit member fetched
// beforehand then points past the remaining declarations, and its location comes back as 0 rather
// than an error.
TEST_F(IdeMembersTest, CodeModuleLocationIsZeroPastTheDeclarations) {
    auto limit = member("Tools", "Limit");
    component("Tools")->CodeModule()->DeleteLines(helptest::kCounterLine, 2);
    EXPECT_EQ(help->CodeModuleLocation(limit), 0);
}

// GetCodeModule takes either a name, matched regardless of case so "widget" finds Widget, or a
// position that it passes on to VBComponents.Item. An unknown name raises 9.
TEST_F(IdeMembersTest, GetCodeModuleByPositionOrName) {
    EXPECT_EQ(help->GetCodeModule(Variant("widget")), component("Widget")->CodeModule());
    EXPECT_EQ(help->GetCodeModule(Variant(int32_t(1))),
              project->VBComponents()->Item(Variant(int32_t(1)))->CodeModule());
    EXPECT_EQ(raisedNumber([&] { help->GetCodeModule(Variant("Missing")); }), 9);
}

// Unlike GetCodeModule, GetMember matches case exactly. "counter" gives nothing, as an unknown
// name does, and neither raises.
TEST_F(IdeMembersTest, GetMemberComparesNamesExactly) {
    vbe->setSelectedVBComponent(component("Tools"));
    Variant counter = byName(*help, "GetMember", {Variant("Counter")}, CallKind::Get);
    EXPECT_EQ(counter.toObject()->get("Name").toString(), "Counter");
    EXPECT_EQ(counter.toObject()->get("Type").toLong(), ide::vbext_mt_Variable);
    EXPECT_TRUE(byName(*help, "GetMember", {Variant("counter")}, CallKind::Get).isNothing());
    EXPECT_TRUE(byName(*help, "GetMember", {Variant("Nowhere")}, CallKind::Get).isNothing());
}

// HasGet, HasLet and HasSet report which property procedures exist for the member. A plain
// procedure or a variable has none. Nothing gives False, and no case shows a prompt.
TEST_F(IdeMembersTest, HasGetLetSetTellWhichPropertyProceduresExist) {
    struct Case {
        const char* member;
        bool get, let, set;
    } cases[] = {
        // clang-format off
        {"Size", true, false, false},  // read-only
        {"Mode", true, true, false},
        {"Target", false, false, true},
        {"Run", false, false, false},
        {"Counter", false, false, false},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        Variant m(ObjectPtr(member("Tools", c.member)));
        EXPECT_EQ(byName(*help, "HasGet", {m}).toBool(), c.get);
        EXPECT_EQ(byName(*help, "HasLet", {m}).toBool(), c.let);
        EXPECT_EQ(byName(*help, "HasSet", {m}).toBool(), c.set);
    }
    EXPECT_FALSE(byName(*help, "HasGet", {Variant::nothing()}).toBool());
    EXPECT_TRUE(prompter->shown.empty());
}

// HasOpenCodePane compares the component object itself, not its name. A visible pane for
// Project2's Tools says nothing about Project1's Tools, and closing the window makes the answer
// False again.
TEST_F(IdeMembersTest, HasOpenCodePaneComparesComponentsNotNames) {
    auto tools = component("Tools");
    auto otherTools = other->VBComponents()->Item(Variant("Tools"));
    EXPECT_FALSE(help->HasOpenCodePane(tools));
    showCode(otherTools);
    EXPECT_TRUE(help->HasOpenCodePane(otherTools));
    EXPECT_FALSE(byName(*help, "HasOpenCodePane", {Variant(ObjectPtr(tools))}).toBool())
        << "a same-named component of another project does not count";
    showCode(tools);
    EXPECT_TRUE(help->HasOpenCodePane(tools));
    tools->CodeModule()->CodePane()->Window()->Close();
    EXPECT_FALSE(help->HasOpenCodePane(tools)) << "its window was closed";
}

// For a property, MemberInformation gives a Collection of exactly these ten keys, with flags as
// Booleans and HelpContextID as a number. For a variable it holds Name alone.
TEST_F(IdeMembersTest, MemberInformationReadsTheAttributesOfProceduresOnly) {
    auto size = byName(*help, "MemberInformation", {Variant(ObjectPtr(member("Tools", "Size")))}, CallKind::Get);
    auto info = std::dynamic_pointer_cast<automation::Collection>(size.toObject());
    ASSERT_TRUE(info);
    std::vector<std::string> keys = {"Name",        "Bindable",      "Browsable", "DefaultBind",    "Description",
                                     "DisplayBind", "HelpContextID", "Hidden",    "StandardMethod", "UIDefault"};
    ASSERT_EQ(info->Count(), static_cast<int32_t>(keys.size()));
    for (std::size_t i = 0; i < keys.size(); ++i) EXPECT_TRUE(info->containsKey(keys[i])) << keys[i];
    EXPECT_EQ(info->Item(Variant("Name")).toString(), "Size");
    EXPECT_EQ(info->Item(Variant("Description")).toString(), "The size");
    EXPECT_EQ(info->Item(Variant("HelpContextID")).toLong(), 12);
    EXPECT_EQ(info->Item(Variant("Browsable")).type(), automation::VarType::Boolean);
    EXPECT_TRUE(info->Item(Variant("Browsable")).toBool());

    auto counter = help->MemberInformation(member("Tools", "Counter"));
    ASSERT_EQ(counter->Count(), 1);
    EXPECT_EQ(counter->Item(Variant("Name")).toString(), "Counter");
}

// Letting MemberInformation writes back each key the collection holds except Name, which is never
// renamed. An absent key leaves its attribute as it was, and a value that does not convert is
// skipped. A positive StandardMethod leaves the current value, while a negative one such as -4 is
// stored. Hidden is set beforehand so that its survival shows absence changes nothing.
TEST_F(IdeMembersTest, MemberInformationLetWritesBackWhatTheCollectionHolds) {
    auto size = member("Tools", "Size");
    size->setFlag(ide::kFlagHidden, true);
    struct Case {
        const char* what;
        int32_t standardMethod;
        int32_t expectedStandardMethod;
    } cases[] = {
        {"a positive number is the IDE's own: unchanged", 5, size->StandardMethod()},
        {"a standard number is written", -4, -4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto info = automation::Collection::create();
        info->Add(Variant("Renamed"), Variant("Name"));
        info->Add(Variant("New text"), Variant("Description"));
        info->Add(Variant(true), Variant("Bindable"));
        info->Add(Variant(int32_t(77)), Variant("HelpContextID"));
        info->Add(Variant(c.standardMethod), Variant("StandardMethod"));
        info->Add(Variant("not a Boolean"), Variant("UIDefault"));
        Args args{Variant(ObjectPtr(size)), Variant(ObjectPtr(info))};
        help->invoke("MemberInformation", CallKind::Let, args);
        EXPECT_EQ(size->Name(), "Size");
        EXPECT_EQ(size->Description(), "New text");
        EXPECT_TRUE(size->flag(ide::kFlagBindable));
        EXPECT_EQ(size->HelpContextID(), 77);
        EXPECT_EQ(size->StandardMethod(), c.expectedStandardMethod);
        EXPECT_TRUE(size->flag(ide::kFlagHidden)) << "no Hidden in the collection: unchanged";
        EXPECT_FALSE(size->flag(ide::kFlagUIDefault)) << "a value that does not convert is skipped";
    }
    // For a variable the Let writes nothing, so its empty description stays.
    auto counter = member("Tools", "Counter");
    auto info = automation::Collection::create();
    info->Add(Variant("Ignored"), Variant("Description"));
    help->setMemberInformation(counter, info);
    EXPECT_EQ(counter->Description(), "") << "only methods and properties are written";
}

// With no project and no component, each guard returns False. Passed False it stays silent;
// otherwise it shows exactly one message naming what is missing. Then, with a project, a visible
// pane, a visible form designer and a selected control, every guard passes without a prompt.
TEST_F(IdeMembersTest, GuardsPassOrSayWhyTheMacroCannotRun) {
    struct Case {
        const char* guard;
        const char* message;
    } cases[] = {
        {"HasActiveCodePane", "There must be an active code pane to run this macro."},
        {"HasActiveForm", "There must be an active form to run this macro."},
        {"HasActiveVBProject", "There must be an active project to run this macro."},
        {"HasSelectedVBComponent", "There must be a selected component to run this macro."},
        {"HasSelectedVBControls", "There must be an active form with selected controls to run this macro."},
    };
    vbe->setActiveVBProject(nullptr);
    vbe->setSelectedVBComponent(nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.guard);
        // Cleared for each guard, so the single message counted belongs to that guard alone.
        prompter->shown.clear();
        EXPECT_FALSE(byName(*help, c.guard, {Variant(false)}).toBool());
        EXPECT_TRUE(prompter->shown.empty()) << "ShowMessage False";
        EXPECT_FALSE(byName(*help, c.guard).toBool());
        ASSERT_EQ(prompter->shown.size(), 1u);
        EXPECT_EQ(prompter->shown[0].text, c.message);
        EXPECT_EQ(prompter->shown[0].title, "VB Halvornex");
        EXPECT_EQ(prompter->shown[0].style, 48) << "exclamation, OK only";
    }

    // Everything there: each passes without a word.
    vbe->setActiveVBProject(project);
    auto main = component("Main");
    showCode(main);
    vbe->setSelectedVBComponent(main);
    main->DesignerWindow()->setVisible(true);
    // Leaves cmdGo as the one selected control, which HasSelectedVBControls requires.
    main->Designer()->selectOnly(main->Designer()->findByName("cmdGo"));
    prompter->shown.clear();
    for (const auto& c : cases) EXPECT_TRUE(byName(*help, c.guard).toBool()) << c.guard;
    EXPECT_TRUE(prompter->shown.empty());
}

// A visible form with no selected control still fails HasSelectedVBControls. It gives one message
// only when prompting is allowed.
TEST_F(IdeMembersTest, HasSelectedVBControlsNeedsASelection) {
    auto main = component("Main");
    vbe->setSelectedVBComponent(main);
    main->DesignerWindow()->setVisible(true);
    main->Designer()->selectOnly(nullptr);
    EXPECT_FALSE(help->HasSelectedVBControls(false));
    EXPECT_TRUE(prompter->shown.empty());
    EXPECT_FALSE(help->HasSelectedVBControls());
    EXPECT_EQ(prompter->shown.size(), 1u);
}

}  // namespace
