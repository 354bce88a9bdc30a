#include <gtest/gtest.h>

#include <algorithm>

#include "automation/tests/raised.h"
#include "ide/tests/fixture.h"

using namespace ide;
using automation::Args;
using automation::Variant;

class CodeModuleQueries : public ::testing::Test {
protected:
    idetest::FixtureProject fx;
    std::shared_ptr<CodeModule> m = fx.component("Module1")->CodeModule();
};

TEST_F(CodeModuleQueries, CountsLinesAfterTheHiddenHeader) {
    EXPECT_EQ(m->CountOfLines(), 33);
    EXPECT_EQ(m->CountOfDeclarationLines(), 10);
    EXPECT_EQ(m->Lines(1, 1), "Option Explicit");
    EXPECT_EQ(m->Lines(13, 2), "Public Property Get Value() As Long\r\n    Value = mValue");
    EXPECT_EQ(m->Lines(33, 5), "End Sub");
    EXPECT_EQ(m->Lines(5, 0), "");
}

TEST_F(CodeModuleQueries, ProcedureRangesTakeTheCommentsAboveThem) {
    struct Case {
        const char* name;
        ProcKind kind;
        int start, body, count;
    };
    const Case cases[] = {
        // clang-format off
        {"Value", vbext_pk_Get, 11, 13, 5},
        {"Value", vbext_pk_Let, 16, 17, 4},
        {"Target", vbext_pk_Set, 20, 21, 3},
        {"add", vbext_pk_Proc, 23, 26, 7},
        {"Greet", vbext_pk_Proc, 30, 31, 4},
        // clang-format on
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m->ProcStartLine(c.name, c.kind), c.start) << c.name;
        EXPECT_EQ(m->ProcBodyLine(c.name, c.kind), c.body) << c.name;
        EXPECT_EQ(m->ProcCountLines(c.name, c.kind), c.count) << c.name;
    }
}

TEST_F(CodeModuleQueries, ProcOfLineGivesNameAndKind) {
    struct Case {
        int line;
        const char* name;
        ProcKind kind;
    };
    const Case cases[] = {
        // clang-format off
        {1, "", vbext_pk_Proc},
        {10, "", vbext_pk_Proc},
        {11, "Value", vbext_pk_Get},
        {15, "Value", vbext_pk_Get},
        {16, "Value", vbext_pk_Let},
        {22, "Target", vbext_pk_Set},
        {24, "Add", vbext_pk_Proc},
        {33, "Greet", vbext_pk_Proc},
        // clang-format on
    };
    for (const auto& c : cases) {
        ProcKind k = vbext_pk_Let;
        EXPECT_EQ(m->ProcOfLine(c.line, k), c.name) << c.line;
        EXPECT_EQ(k, c.kind) << c.line;
    }
}

TEST_F(CodeModuleQueries, AMissingNameOrKindRaises) {
    EXPECT_EQ(raisedNumber([&] { m->ProcStartLine("Value", vbext_pk_Proc); }), 35);
    EXPECT_EQ(raisedNumber([&] { m->ProcCountLines("Nothing", vbext_pk_Proc); }), 35);
    EXPECT_EQ(raisedNumber([&] { m->ProcBodyLine("Target", vbext_pk_Get); }), 35);
    EXPECT_EQ(raisedNumber([&] { m->ProcStartLine("Greet", vbext_pk_Proc); }), 0);
}

TEST_F(CodeModuleQueries, AMemberHeldOnItsOwnStillReachesItsModule) {
    std::shared_ptr<Member> add = m->Members()->Item(Variant("Add"));  // the collection is dropped here
    ASSERT_NE(add->Collection(), nullptr);
    EXPECT_EQ(add->Collection()->Parent(), m);
    Args none;
    Variant collection =
        automation::invoke(Variant(automation::ObjectPtr(add)), "Collection", automation::CallKind::Get, none);
    Variant parent = automation::invoke(collection, "Parent", automation::CallKind::Get, none);
    EXPECT_EQ(parent.toObject(), std::static_pointer_cast<automation::Object>(m)) << "by name too";
}

TEST_F(CodeModuleQueries, MembersInFileOrderWithKindsAndAttributes) {
    auto members = m->Members();
    std::vector<std::string> names;
    for (const auto& mem : members->items()) names.push_back(mem->Name());
    EXPECT_EQ(names, (std::vector<std::string>{"Greeting", "Farewell", "Counter", "Changed", "mValue", "mName", "Value",
                                               "Target", "Add", "Greet"}));
    struct Case {
        const char* name;
        MemberType type;
        Scope scope;
        bool isStatic;
        int location;
    };
    const Case cases[] = {
        // clang-format off
        {"Greeting", vbext_mt_Const, vbext_Private, false, 3},
        {"Farewell", vbext_mt_Const, vbext_Private, false, 3},
        {"Counter", vbext_mt_Variable, vbext_Public, false, 4},
        {"Changed", vbext_mt_Event, vbext_Public, false, 5},
        {"mName", vbext_mt_Variable, vbext_Private, false, 9},
        {"Value", vbext_mt_Property, vbext_Public, false, 13},
        {"Target", vbext_mt_Property, vbext_Friend, false, 21},
        {"Add", vbext_mt_Method, vbext_Private, false, 26},
        {"Greet", vbext_mt_Method, vbext_Public, true, 31},
        // clang-format on
    };
    for (const auto& c : cases) {
        auto mem = members->Item(Variant(c.name));
        EXPECT_EQ(mem->Type(), c.type) << c.name;
        EXPECT_EQ(mem->scope(), c.scope) << c.name;
        EXPECT_EQ(mem->isStatic(), c.isStatic) << c.name;
        EXPECT_EQ(mem->CodeLocation(), c.location) << c.name;
    }
    auto value = members->Item(Variant("value"));
    EXPECT_EQ(value->get("Description").toString(), "The value");
    EXPECT_EQ(value->get("StandardMethod").toLong(), 0);
    EXPECT_FALSE(value->get("Hidden").toBool());
    EXPECT_TRUE(value->get("Browsable").toBool());
    EXPECT_EQ(members->Item(Variant(int32_t(1)))->Name(), "Greeting");
    EXPECT_EQ(raisedNumber([&] { members->Item(Variant("nope")); }), 9);
    EXPECT_EQ(members->Item(Variant("Counter"))->Collection()->Parent(), m);
}

TEST_F(CodeModuleQueries, MemberAttributesRoundTripByName) {
    auto mem = m->Members()->Item(Variant("Greet"));
    struct Case {
        const char* attr;
        Variant value;
    };
    const Case cases[] = {{"Description", Variant("Says hello")},
                          {"HelpContextID", Variant(int32_t(42))},
                          {"Hidden", Variant(true)},
                          {"StandardMethod", Variant(int32_t(-4))},
                          {"Bindable", Variant(true)},
                          {"Browsable", Variant(false)},
                          {"Category", Variant("Behavior")},
                          {"DefaultBind", Variant(true)},
                          {"DisplayBind", Variant(true)},
                          {"PropertyPage", Variant("ppGeneral")},
                          {"RequestEdit", Variant(true)},
                          {"UIDefault", Variant(true)}};
    for (const auto& c : cases) {
        mem->let(c.attr, c.value);
        auto fresh = m->Members()->Item(Variant("Greet"));
        EXPECT_TRUE(fresh->get(c.attr).equals(c.value)) << c.attr;
    }
    std::string text = fx.component("Module1")->fileBytes();
    EXPECT_NE(text.find("Public Static Sub Greet()\r\nAttribute Greet.VB_Description = \"Says hello\"\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("Attribute Greet.VB_MemberFlags = \"67c\""), std::string::npos);
    EXPECT_NE(text.find("Attribute Greet.VB_ProcData.VB_Invoke_Property = \"ppGeneral;Behavior\""), std::string::npos);
    EXPECT_EQ(m->CountOfLines(), 33);
}

TEST_F(CodeModuleQueries, FindHonoursRangesWordsCaseAndPatterns) {
    struct Case {
        const char* target;
        FindRange range;
        FindOptions options;
        bool found;
        FindRange match;
    };
    const Case cases[] = {
        {"Add", {1, 1, 33, 0}, {true, true, false}, true, {26, 18, 26, 21}},
        {"add", {1, 1, 33, 0}, {false, false, false}, true, {24, 3, 24, 6}},
        {"add", {27, 1, 33, 0}, {false, true, false}, true, {32, 39, 32, 42}},
        {"add", {27, 1, 33, 0}, {true, false, false}, true, {28, 5, 28, 8}},
        {"Add", {28, 9, 28, 0}, {true, true, false}, true, {28, 26, 28, 29}},
        {"Add", {28, 9, 28, 28}, {true, true, false}, false, {}},
        {"Add", {28, 9, 28, 29}, {true, true, false}, true, {28, 26, 28, 29}},
        {"arr(*)", {32, 1, 33, 1}, {false, false, true}, true, {32, 18, 32, 24}},
        {"Array(#)", {1, 1, 33, 0}, {false, true, true}, true, {32, 29, 32, 37}},
        {"array(#)", {1, 1, 33, 0}, {false, true, true}, false, {}},
        {"m?alue", {1, 1, 10, 0}, {true, false, true}, true, {10, 9, 10, 15}},
        {"Counter", {6, 1, 33, 0}, {false, false, false}, false, {}},
        {"Greet", {1, 1, 99, 0}, {true, true, false}, true, {31, 19, 31, 24}},
    };
    for (const auto& c : cases) {
        FindRange r = c.range;
        bool found = m->Find(c.target, r, c.options);
        EXPECT_EQ(found, c.found) << c.target;
        FindRange want = c.found ? c.match : c.range;
        EXPECT_EQ(std::vector<int>({r.startLine, r.startColumn, r.endLine, r.endColumn}),
                  std::vector<int>({want.startLine, want.startColumn, want.endLine, want.endColumn}))
            << c.target;
    }
    EXPECT_EQ(raisedNumber([&] {
                  FindRange r{1, 1, 33, 0};
                  m->Find("[z-a]", r, {false, false, true});
              }),
              93);
}

TEST_F(CodeModuleQueries, ByNameCallsWriteBackByReferenceArguments) {
    Args a{Variant("a + b"),    Variant(int32_t(1)), Variant(int32_t(1)), Variant(int32_t(-1)),
           Variant(int32_t(0)), Variant(false),      Variant(false),      Variant(false)};
    EXPECT_TRUE(m->invoke("Find", automation::CallKind::Method, a).toBool());
    EXPECT_EQ(a.values()[1].toLong(), 28);
    EXPECT_EQ(a.values()[2].toLong(), 11);
    EXPECT_EQ(a.values()[4].toLong(), 16);
    Args p{Variant(int32_t(18)), Variant(int32_t(0))};
    EXPECT_EQ(m->invoke("ProcOfLine", automation::CallKind::Get, p).toString(), "Value");
    EXPECT_EQ(p.values()[1].toLong(), vbext_pk_Let);
    Args l{Variant(int32_t(1)), Variant(int32_t(2))};
    EXPECT_EQ(m->invoke("lines", automation::CallKind::Get, l).toString(), "Option Explicit\r\n' module comment");
}

TEST_F(CodeModuleQueries, CodePaneSelectionAndTopLine) {
    auto pane = m->CodePane();
    EXPECT_EQ(pane, m->CodePane());
    pane->SetSelection(3, 9, 4, 5);
    Args a{Variant(), Variant(), Variant(), Variant()};
    pane->invoke("GetSelection", automation::CallKind::Method, a);
    EXPECT_EQ(a.values()[0].toLong(), 3);
    EXPECT_EQ(a.values()[1].toLong(), 9);
    EXPECT_EQ(a.values()[2].toLong(), 4);
    EXPECT_EQ(a.values()[3].toLong(), 5);
    pane->let("TopLine", Variant(int32_t(20)));
    EXPECT_EQ(pane->TopLine(), 20);
    EXPECT_EQ(raisedNumber([&] { pane->setTopLine(40); }), 5);
    EXPECT_EQ(raisedNumber([&] { pane->SetSelection(5, 1, 4, 1); }), 5);
    EXPECT_FALSE(pane->Window()->Visible());
    pane->Show();
    EXPECT_TRUE(pane->Window()->Visible());
    EXPECT_EQ(fx.vbe->ActiveCodePane(), pane);
    EXPECT_EQ(fx.vbe->ActiveWindow(), pane->Window());
    EXPECT_EQ(fx.vbe->SelectedVBComponent(), fx.component("Module1"));
    EXPECT_EQ(fx.vbe->CodePanes()->Count(), 1);
    m->DeleteLines(1, 30);
    EXPECT_EQ(pane->TopLine(), 3);
}

TEST_F(CodeModuleQueries, ColumnOneOfTheLineAfterTheLastEndsTheLastLine) {
    auto pane = m->CodePane();
    const int last = m->CountOfLines();
    struct Case {
        int sl, sc, el, ec;
        bool ok;
        int wantEl, wantEc;
    };
    const Case cases[] = {
        {last, 1, last + 1, 1, true, last, static_cast<int>(m->Lines(last, 1).size()) + 1},
        {last - 1, 1, last, 1, true, last, 1},
        {1, 1, last + 1, 1, true, last, static_cast<int>(m->Lines(last, 1).size()) + 1},
        {last, 1, last + 1, 2, false, 0, 0},
        {last + 1, 1, last + 1, 1, false, 0, 0},
        {last, 1, last + 2, 1, false, 0, 0},
    };
    for (const auto& c : cases) {
        pane->SetSelection(1, 1, 1, 1);
        const int raised = raisedNumber([&] { pane->SetSelection(c.sl, c.sc, c.el, c.ec); });
        int sl, sc, el, ec;
        pane->GetSelection(sl, sc, el, ec);
        if (c.ok) {
            EXPECT_EQ(raised, 0) << c.sl << "," << c.el << "," << c.ec;
            EXPECT_EQ(sl, c.sl);
            EXPECT_EQ(el, c.wantEl);
            EXPECT_EQ(ec, c.wantEc);
        } else {
            EXPECT_EQ(raised, 5) << c.sl << "," << c.el << "," << c.ec;
            EXPECT_EQ(el, 1) << "a refused selection leaves the old one";
        }
    }
}

TEST_F(CodeModuleQueries, AFormDesignerInFrontLeavesNoActiveCodePane) {
    auto pane = m->CodePane();
    pane->Show();
    ASSERT_EQ(fx.vbe->ActiveCodePane(), pane);
    std::vector<ide::Change::Kind> heard;
    fx.vbe->listen([&](const ide::Change& c) { heard.push_back(c.kind); });
    auto form = fx.component("Form1");
    form->Activate();
    EXPECT_EQ(fx.vbe->ActiveCodePane(), nullptr);
    EXPECT_EQ(fx.vbe->get("ActiveCodePane").toObject(), nullptr);
    EXPECT_NE(std::find(heard.begin(), heard.end(), ide::Change::ActivePane), heard.end());
    // The Immediate window or a tool window taking the focus keeps the pane.
    pane->Show();
    fx.vbe->Windows()->Item(Variant("Immediate"))->SetFocus();
    EXPECT_EQ(fx.vbe->ActiveCodePane(), pane);
    form->DesignerWindow()->SetFocus();
    EXPECT_EQ(fx.vbe->ActiveCodePane(), nullptr);
    // Focus given back to the code window makes its pane active again.
    pane->Window()->SetFocus();
    EXPECT_EQ(fx.vbe->ActiveCodePane(), pane);
}
