// The helper as macros meet it: the extension "=" of the macro engine, its
// members called by their bare names.
#include <gtest/gtest.h>

#include "basic/engine.h"
#include "addin/macro/help/tests/help_fixture.h"

using helptest::HelpFixture;

namespace {

// HelpFixture supplies help, vbe, prompter and the component and showCode helpers that the tests
// below use.
class MacroCallsTest : public ::testing::Test, public HelpFixture {
protected:
    // Runs Sub Main of the text; the Debug.Print output, or the error.
    std::string run(const std::string& text) {
        basic::Engine engine;
        // Registering the helper under "=" lets a macro call its members without any qualifier.
        engine.addExtension("=", help);
        std::string out;
        engine.setDebugSink([&](std::string_view s) { out += s; });
        auto err = engine.load(text, "test.ksm");
        // Run is skipped when loading fails. An error is appended after whatever was printed
        // before it, which is why "refused\n" comes before the error below.
        if (!err) err = engine.run("Main");
        if (err) out += "error " + std::to_string(err->number) + " at " + std::to_string(err->line) + ": " + err->text;
        return out;
    }
};

// Lines joined with a line end after each, as Debug.Print ends them.
std::string lines(std::initializer_list<const char*> text, const char* end = "\n") {
    std::string out;
    // Every line gets the end, including the last one.
    for (const char* l : text) out.append(l).append(end);
    return out;
}

TEST_F(MacroCallsTest, MembersAreCalledByTheirBareNames) {
    // Puts the caret one line past kSizeGetLine in Tools, so the active procedure is Size with
    // kind 3.
    showCode(component("Tools"), helptest::kSizeGetLine + 1);
    help->setCurrentEvent("Components_ItemAdded");
    help->AddEventArg(automation::Variant("Tools"), automation::Variant("Name"));
    // The macro source uses "\r\n" line ends, while the expected output uses "\n", as Debug.Print
    // ends its lines.
    const std::string out = run(lines(
        {
            "Sub Main()",
            "    Debug.Print ActiveVBProject.Name",
            "    Debug.Print ActiveProcedureName & \"/\" & ActiveProcedureType",
            "    Dim kind As Long",
            "    Dim m As Object",
            "    Set m = ActiveMember(kind)",
            "    Debug.Print m.Name & \"/\" & kind",
            "    Debug.Print CodeModuleLocation(GetMember(\"Counter\"))",
            "    Debug.Print HasGet(m) & \"/\" & HasLet(m)",
            "    If Not HasActiveForm(False) Then Debug.Print \"no form\"",
            "    Debug.Print CurrentEvent & \"/\" & EventArgs(\"Name\")",
            "    AddCommandArg \"v\", \"k\"",
            "    Debug.Print CommandArgs(\"K\")",
            "    GlobalCollection.Add 5, \"five\"",
            "    ReplaceGlobalItem 6, \"five\"",
            "    Debug.Print GlobalCollection(\"five\") & \"/\" & GlobalCollection.Count",
            "    Debug.Print StringReplace(\"a-b-c\", \"-\", \"+\", 1) & \"/\" & Quote(\"q\")",
            "    Dim parts(0 To 1) As String",
            "    StringToArray \"x\" & vbCrLf & \"y\", parts",
            "    Debug.Print parts(0) & parts(1)",
            "    Dim awk As Object",
            "    Set awk = CreateAwk",
            "    awk.FS = \",\"",
            "    awk.L = \"p,q\"",
            "    Debug.Print awk.NF & awk.f(2)",
            "    Debug.Print Windows(\"Immediate\").Caption",
            "    Dim info As Object",
            "    Set info = MemberInformation(m)",
            "    info.Remove \"Description\"",
            "    info.Add \"From a macro\", \"Description\"",
            "    MemberInformation(m) = info",
            "    Debug.Print MemberInformation(m)(\"Description\")",
            "    Debug.Print HasOpenCodePane(ActiveCodePane.CodeModule.Parent)",
            "End Sub",
        },
        "\r\n"));
    // The expected lines follow the Debug.Print calls in order. "6/1" shows ReplaceGlobalItem
    // replacing the value under "five" while the count stays 1. "a+b-c" shows a count of 1
    // replacing only the first "-". "2q" is two fields, and the second one is "q".
    EXPECT_EQ(out, lines({"Project1", "Size/3", "Size/3", " 4 ", "True/False", "no form", "Components_ItemAdded/Tools",
                          "v", "6/1", "a+b-c/\"q\"", "xy", "2q", "Immediate", "From a macro", "True"}));
}

TEST_F(MacroCallsTest, SettingActiveMemberFromAMacroMovesTheCodeWindow) {
    showCode(component("Widget"));
    const std::string out = run(lines(
        {
            "Sub Main()",
            "    Set ActiveMember(1) = GetCodeModule(\"Tools\").Members(\"Mode\")",
            "    Debug.Print ActiveCodePane.TopLine & \" \" & ActiveProcedureName",
            "End Sub",
        },
        "\r\n"));
    // Setting ActiveMember scrolls the pane so that Mode's Let starts at TopLine, and makes Mode
    // the active procedure.
    EXPECT_EQ(out, std::to_string(helptest::kModeLetStart) + " Mode\n");
}

TEST_F(MacroCallsTest, GuardMessagesAndIdeErrorsReachTheMacro) {
    // With no selected component, HasSelectedVBComponent is false and shows its guard message.
    vbe->setSelectedVBComponent(nullptr);
    const std::string out = run(lines(
        {
            "Sub Main()",
            "    If Not HasSelectedVBComponent Then Debug.Print \"refused\"",
            "    Debug.Print ActiveCodeModule.CountOfLines",
            "End Sub",
        },
        "\r\n"));
    EXPECT_EQ(out, "refused\nerror 91 at 3: Object variable or With block variable not set");
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text, "There must be a selected component to run this macro.");
}

}  // namespace
