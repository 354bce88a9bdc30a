/*
 * Builds each test's world: a fake IDE with a prompter, and two projects written to a temporary
 * directory and loaded from their .vbp files. Project1 holds a Tools module, a Widget class and a
 * Main form, while Project2 holds a different module also named Tools. Project1 is made active and
 * the helper is bound to the IDE. The accessors look up components and members only in Project1
 * and open a code pane with the caret on a given line.
 */
#include "addin/macro/help/tests/help_fixture.h"

namespace helptest {

namespace {

using idetest::crlf;

// The Tools module has a constant declaration continued over two lines, Size carrying description
// and help ID attributes, Mode with both Get and Let, Target with only Set, and a Sub. All lines
// are joined with CRLF.
const std::string kToolsText = crlf({
    "Attribute VB_Name = \"Tools\"",
    "Option Explicit",
    "Private Const First As String = \"a\", _",
    "    Second As String = \"b\"",
    "Public Counter As Long",
    "Public Const Limit As Long = 10",
    "",
    "Public Property Get Size() As Long",
    "Attribute Size.VB_Description = \"The size\"",
    "Attribute Size.VB_HelpID = 12",
    "    Size = Counter",
    "End Property",
    "",
    "Public Property Get Mode() As Long",
    "    Mode = 1",
    "End Property",
    "",
    "Public Property Let Mode(ByVal v As Long)",
    "End Property",
    "",
    "Public Property Set Target(ByVal o As Object)",
    "End Property",
    "",
    "Public Sub Run()",
    "    Counter = Counter + 1",
    "End Sub",
});

const std::string kWidgetText = crlf({
    "VERSION 1.0 CLASS",
    "BEGIN",
    "  MultiUse = -1  'True",
    "END",
    "Attribute VB_Name = \"Widget\"",
    "Attribute VB_GlobalNameSpace = False",
    "Attribute VB_Creatable = True",
    "Attribute VB_PredeclaredId = False",
    "Attribute VB_Exposed = False",
    "Option Explicit",
    "Public Sub Spin()",
    "End Sub",
});

const std::string kMainText = crlf({
    "VERSION 5.00",
    "Begin VB.Form Main ",
    "   Caption         =   \"Main\"",
    "   ClientHeight    =   2000",
    "   ClientWidth     =   3000",
    "   Begin VB.CommandButton cmdGo ",
    "      Caption         =   \"Go\"",
    "      Height          =   375",
    "      Left            =   120",
    "      TabIndex        =   0",
    "      Top             =   120",
    "      Width           =   1000",
    "   End",
    "   Begin VB.TextBox txtName ",
    "      Height          =   285",
    "      Left            =   120",
    "      TabIndex        =   1",
    "      Top             =   600",
    "      Width           =   2000",
    "   End",
    "End",
    "Attribute VB_Name = \"Main\"",
    "Attribute VB_GlobalNameSpace = False",
    "Attribute VB_Creatable = False",
    "Attribute VB_PredeclaredId = True",
    "Attribute VB_Exposed = False",
    "Option Explicit",
    "Private Sub cmdGo_Click()",
    "End Sub",
});

// Carries the same VB_Name as Project1's module but a different body, so "Tools" names a module in
// both projects.
const std::string kOtherToolsText = crlf({
    "Attribute VB_Name = \"Tools\"",
    "Public Sub Elsewhere()",
    "End Sub",
});

}  // namespace

HelpFixture::HelpFixture() {
    vbe->setPrompter(prompter);
    dir.write("One/Tools.bas", kToolsText);
    dir.write("One/Widget.cls", kWidgetText);
    dir.write("One/Main.frm", kMainText);
    dir.write("One/Project1.vbp", crlf({"Type=Exe", "Module=Tools; Tools.bas", "Class=Widget; Widget.cls",
                                        "Form=Main.frm", "Name=\"Project1\""}));
    dir.write("Two/Tools.bas", kOtherToolsText);
    dir.write("Two/Project2.vbp", crlf({"Type=Exe", "Module=Tools; Tools.bas", "Name=\"Project2\""}));
    // Project2 is loaded first and Project1 second, then Project1 is made active explicitly. The
    // helper is bound only after both are loaded.
    other = vbe->VBProjects()->AddFromFile(dir.path() + "/Two/Project2.vbp");
    project = vbe->VBProjects()->AddFromFile(dir.path() + "/One/Project1.vbp");
    vbe->setActiveVBProject(project);
    help->SetVBInst(vbe);
}

ide::ComponentPtr HelpFixture::component(const std::string& name) const {
    return project->VBComponents()->Item(automation::Variant(name));
}

// Shows the module's pane and leaves an empty selection at column 1 of the given line, which puts
// the caret there.
ide::CodePanePtr HelpFixture::showCode(const ide::ComponentPtr& component, int line) {
    auto pane = component->CodeModule()->CodePane();
    pane->Show();
    pane->SetSelection(line, 1, line, 1);
    return pane;
}

// Looks the member up by name among the Members of the named component's code module in Project1.
std::shared_ptr<ide::Member> HelpFixture::member(const std::string& componentName, const std::string& name) const {
    return component(componentName)->CodeModule()->Members()->Item(automation::Variant(name));
}

}  // namespace helptest
