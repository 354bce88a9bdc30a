// The code get and set, Smart Save and parse access members as macros reach
// them: by name through the automation layer, and from macro files run by
// the macro engine with the helper registered as its "=" extension.
#include <gtest/gtest.h>

#include "automation/error.h"
#include "basic/engine.h"
#include "addin/macro/help/code_help_members.h"
#include "addin/macro/help/ksMacroHelp.h"
#include "ide/tests/fixture.h"
#include "testsupport/recording_dialog_service.h"

namespace {

using automation::Variant;

// insertCodeHelpMembers adds the code-help members to an existing table. The existing members keep
// their relative order, and HasOpenCodePane stays after VBInst, so the new names are placed among
// the existing ones rather than the whole table being sorted.
TEST(CodeHelpMembers, TakeTheirSlotsAmongTheOtherMembers) {
    automation::ClassInfo info;
    for (const char* name :
         {"ActivateCodePane", "ActiveMember", "CodeModuleLocation", "HasGet", "VBInst", "HasOpenCodePane"}) {
        automation::MemberInfo m;
        m.name = name;
        info.members.push_back(m);
    }
    macrohelp::insertCodeHelpMembers(info);
    EXPECT_EQ(info.memberNames(), (std::vector<std::string>{"ActivateCodePane",
                                                            "ActiveComponentCode",
                                                            "ActiveGeneralDeclarations",
                                                            "ActiveMember",
                                                            "ActiveMemberDeclaration",
                                                            "ActiveProcedureCode",
                                                            "CodeModuleLocation",
                                                            "ComponentCode",
                                                            "ConvertParserLineNumber",
                                                            "DoParse",
                                                            "GeneralDeclarations",
                                                            "GetLatestParser",
                                                            "HasGet",
                                                            "MemberDeclaration",
                                                            "ParserError",
                                                            "ParserErrorDescription",
                                                            "ProcedureCode",
                                                            "SaveVBProject",
                                                            "SelectedCode",
                                                            "SelectedLines",
                                                            "SelectProcedureText",
                                                            "VBInst",
                                                            "HasOpenCodePane"}));
}

// Each test gets a fixture project with the helper bound to its VBE.
struct MacroTest : ::testing::Test {
    idetest::FixtureProject fx;
    // A Smart Save form nobody expected fails the test; a Save As dialog is
    // cancelled.
    testsupport::ScopedDialogService prompts;
    // The lambda runs during member initialisation, after fx and prompts are built because they
    // are declared first, so it can use both.
    std::shared_ptr<ksMacroHelp> helper = [this] {
        prompts->strictModal = true;
        auto h = std::make_shared<ksMacroHelp>();
        h->SetVBInst(fx.vbe);
        return h;
    }();
    std::string debug;

    // Runs Main of a test-data macro file with the helper as the "=" extension and the VBE under
    // "+VBIDE.". A load error is returned without running, and debug output collects in debug for
    // failure messages.
    std::optional<basic::RunError> runMacro(const std::string& file) {
        basic::Engine engine;
        engine.addExtension("=", helper);
        engine.addExtension("+VBIDE.", fx.vbe);
        engine.setDebugSink([this](std::string_view s) { debug.append(s); });
        if (auto error = engine.loadFile(std::string(KS_TESTDATA_DIR) + "/" + file)) return error;
        return engine.run("Main");
    }
};

TEST_F(MacroTest, TheHelpersWholeTableIsInInterfaceOrder) {
    // The helper's full member table must match helperInterfaceOrder exactly, name by name and in
    // order.
    EXPECT_EQ(helper->classInfo().memberNames(), macrohelp::helperInterfaceOrder());
}

// By-name calls match names regardless of case, so componentcode reaches ComponentCode. A project
// where a component belongs raises 13, and nothing where a member belongs raises 91.
TEST_F(MacroTest, ByNameArgumentsAndTheirErrors) {
    Variant h{automation::ObjectPtr(helper)};
    automation::Args args{Variant(automation::ObjectPtr(fx.component("Class1")))};
    EXPECT_EQ(automation::invoke(h, "componentcode", automation::CallKind::Get, args).toString().substr(0, 15),
              "Option Explicit");
    automation::Args wrong{Variant(automation::ObjectPtr(fx.project))};
    try {
        automation::invoke(h, "ComponentCode", automation::CallKind::Get, wrong);
        ADD_FAILURE() << "a project is no component";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 13);
    }
    automation::Args nothing{Variant::nothing()};
    try {
        automation::invoke(h, "ProcedureCode", automation::CallKind::Get, nothing);
        ADD_FAILURE() << "no member";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 91);
    }
    // The procedure kind at the selection comes back through the argument.
    auto pane = fx.component("Module1")->CodeModule()->CodePane();
    pane->Show();
    // Putting the caret on the Property Let's body line makes ActiveMemberDeclaration return that
    // declaration and write vbext_pk_Let into its by-reference argument.
    const int letLine = fx.component("Module1")->CodeModule()->ProcBodyLine("Value", ide::vbext_pk_Let);
    pane->SetSelection(letLine, 1, letLine, 1);
    automation::Args kind{Variant(int32_t(0))};
    EXPECT_EQ(automation::invoke(h, "ActiveMemberDeclaration", automation::CallKind::Get, kind).toString(),
              "Public Property Let Value(ByVal v As Long)");
    EXPECT_EQ(kind.values()[0].toLong(), ide::vbext_pk_Let);
}

TEST_F(MacroTest, CodeGetAndSetFromAMacro) {
    auto error = runMacro("code_text.ksm");
    EXPECT_FALSE(error) << error->line << ": " << error->text << "\n" << debug;
    // Requiring "done" in the debug output catches a macro that ended early without raising an
    // error.
    EXPECT_NE(debug.find("done"), std::string::npos) << debug;
}

}  // namespace
