/*
 * Builds the project every ide test loads: the texts of a module, a class and two forms, the
 * binary companion bytes of the first form, and a constructor that writes them and a project file
 * into a temporary folder and loads that file through a fresh VBE. Every text uses CR LF line
 * ends, so an unedited component can be compared byte for byte against these constants. The
 * module's trailing numbers are the code-module line numbers that the edit tests address.
 */
#include "ide/tests/fixture.h"

#include <cstdlib>
#include <filesystem>

#include "vbfs/winpath.h"

namespace idetest {

// Each line gets its CR LF, the last one included, so {"a", "b"} gives a CR LF b CR LF, and an
// empty list gives an empty string.
std::string crlf(std::initializer_list<const char*> lines) {
    std::string out;
    for (const char* l : lines) out.append(l).append("\r\n");
    return out;
}

const char* const kModuleText =
    "Attribute VB_Name = \"Module1\"\r\n"
    "Option Explicit\r\n"                               // 1
    "' module comment\r\n"                              // 2
    "Private Const Greeting As String = \"Hi\", _\r\n"  // 3
    "    Farewell As String = \"Bye\"\r\n"              // 4
    "Public Counter As Long\r\n"                        // 5
    "Public Event Changed(ByVal Value As Long)\r\n"     // 6
    "Private Type Pair\r\n"                             // 7
    "    A As Long\r\n"                                 // 8
    "End Type\r\n"                                      // 9
    "Private mValue As Long, mName As String\r\n"       // 10
    "\r\n"                                              // 11
    "' Returns the value\r\n"                           // 12
    "Public Property Get Value() As Long\r\n"           // 13
    "Attribute Value.VB_Description = \"The value\"\r\n"
    "Attribute Value.VB_UserMemId = 0\r\n"
    "    Value = mValue\r\n"                              // 14
    "End Property\r\n"                                    // 15
    "\r\n"                                                // 16
    "Public Property Let Value(ByVal v As Long)\r\n"      // 17
    "    mValue = v\r\n"                                  // 18
    "End Property\r\n"                                    // 19
    "\r\n"                                                // 20
    "Friend Property Set Target(ByVal o As Object)\r\n"   // 21
    "End Property\r\n"                                    // 22
    "\r\n"                                                // 23
    "' Adds two numbers\r\n"                              // 24
    "' and says so\r\n"                                   // 25
    "Private Function Add(ByVal a As Long, _\r\n"         // 26
    "                     ByVal b As Long) As Long\r\n"   // 27
    "    Add = a + b ' total: Add(1, 2)\r\n"              // 28
    "End Function\r\n"                                    // 29
    "\r\n"                                                // 30
    "Public Static Sub Greet()\r\n"                       // 31
    "    Debug.Print \"arr(1) and Array(2), adder\"\r\n"  // 32
    "End Sub\r\n";                                        // 33

// The header block and the VB_ attribute lines are hidden, which leaves five visible lines. The
// VB_VarHelpID attribute follows its WithEvents variable and stays hidden under it.
const char* const kClassText =
    "VERSION 1.0 CLASS\r\n"
    "BEGIN\r\n"
    "  MultiUse = -1  'True\r\n"
    "END\r\n"
    "Attribute VB_Name = \"Class1\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = True\r\n"
    "Attribute VB_PredeclaredId = False\r\n"
    "Attribute VB_Exposed = False\r\n"
    "Option Explicit\r\n"
    "Private WithEvents mForm As Form\r\n"
    "Attribute mForm.VB_VarHelpID = -1\r\n"
    "\r\n"
    "Public Sub Run()\r\n"
    "End Sub\r\n";

// Two controls are nested inside a frame. Icon, Picture, ItemData and List point into Form1.frx at
// the offsets frxBytes lays out, and the Text value doubles its quotes. Once the form block and
// the attribute lines are hidden, five code lines remain visible.
const char* const kFormText =
    "VERSION 5.00\r\n"
    "Begin VB.Form Form1 \r\n"
    "   Caption         =   \"Main\"\r\n"
    "   ClientHeight    =   3195\r\n"
    "   ClientWidth     =   4680\r\n"
    "   Icon            =   \"Form1.frx\":0000\r\n"
    "   StartUpPosition =   3  'Windows Default\r\n"
    "   Begin VB.Frame fraBox \r\n"
    "      Caption         =   \"Box\"\r\n"
    "      Height          =   1500\r\n"
    "      Left            =   120\r\n"
    "      TabIndex        =   0\r\n"
    "      Top             =   120\r\n"
    "      Width           =   3000\r\n"
    "      Begin VB.TextBox txtName \r\n"
    "         BeginProperty Font \r\n"
    "            Name            =   \"Arial\"\r\n"
    "            Size            =   9.75\r\n"
    "            Bold            =   -1  'True\r\n"
    "         EndProperty\r\n"
    "         Height          =   285\r\n"
    "         Left            =   240\r\n"
    "         TabIndex        =   1\r\n"
    "         Text            =   \"say \"\"hi\"\"\"\r\n"
    "         Top             =   360\r\n"
    "         Width           =   2000\r\n"
    "      End\r\n"
    "      Begin VB.CommandButton cmdGo \r\n"
    "         Caption         =   \"Go\"\r\n"
    "         Height          =   375\r\n"
    "         Left            =   240\r\n"
    "         Picture         =   \"Form1.frx\":0010\r\n"
    "         TabIndex        =   2\r\n"
    "         Top             =   840\r\n"
    "         Width           =   1000\r\n"
    "      End\r\n"
    "   End\r\n"
    "   Begin VB.ListBox lstItems \r\n"
    "      Height          =   960\r\n"
    "      ItemData        =   \"Form1.frx\":0018\r\n"
    "      Left            =   3240\r\n"
    "      List            =   \"Form1.frx\":001C\r\n"
    "      TabIndex        =   3\r\n"
    "      Top             =   120\r\n"
    "      Width           =   1215\r\n"
    "   End\r\n"
    "   Begin VB.Label lblInfo \r\n"
    "      Caption         =   \"Info\"\r\n"
    "      Height          =   255\r\n"
    "      Index           =   0\r\n"
    "      Left            =   120\r\n"
    "      Top             =   1800\r\n"
    "      Width           =   1000\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"Form1\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = False\r\n"
    "Attribute VB_PredeclaredId = True\r\n"
    "Attribute VB_Exposed = False\r\n"
    "Option Explicit\r\n"
    "\r\n"
    "Private Sub cmdGo_Click()\r\n"
    "    txtName.Text = \"\"\r\n"
    "End Sub\r\n";

// A second form has its own cmdGo, so one control name appears in two forms; it has no code lines
// and no companion file.
const char* const kForm2Text =
    "VERSION 5.00\r\n"
    "Begin VB.Form Form2 \r\n"
    "   Caption         =   \"Second\"\r\n"
    "   ClientHeight    =   2000\r\n"
    "   ClientWidth     =   3000\r\n"
    "   Begin VB.CommandButton cmdGo \r\n"
    "      Caption         =   \"Other\"\r\n"
    "      Height          =   375\r\n"
    "      Left            =   120\r\n"
    "      TabIndex        =   0\r\n"
    "      Top             =   120\r\n"
    "      Width           =   1000\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"Form2\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = False\r\n"
    "Attribute VB_PredeclaredId = True\r\n"
    "Attribute VB_Exposed = False\r\n";

// The piece sizes fix the offsets the form points at. Sixteen bytes of icon end at 0x10, eight of
// picture end at 0x18, and four of item data end at 0x1C, where the list starts. Changing the
// length of any piece shifts every later offset that kFormText names.
std::string frxBytes() {
    std::string b;
    b += std::string("ICONDATA-ICON-16", 16);    // 0x00: the form's icon
    b += std::string("PICT-8B!", 8);             // 0x10: the button's picture
    b += std::string("\x01\x00\x00\x00", 4);     // 0x18: item data
    b += std::string("\x02\x00\x03\x00one", 7);  // 0x1C: list
    b += std::string("\x03\x00two", 5);
    return b;
}

// Every component file is written before the project file is loaded from disk.
FixtureProject::FixtureProject() {
    dir.write("Module1.bas", kModuleText);
    dir.write("Class1.cls", kClassText);
    // The folder and the case used here differ from the project's forms\Form1.frm line, so loading
    // Form1 depends on that lookup matching the path anyway.
    dir.write("Forms/FORM1.FRM", kFormText);
    dir.write("Forms/Form1.frx", frxBytes());
    dir.write("Form2.frm", kForm2Text);
    // The project names four components, one module, one class and two forms, along with a
    // reference, a startup form and a trailing bracketed section with its own key.
    std::string vbp = crlf(
        {"Type=Exe",
         "Reference=*\\G{00020430-0000-0000-C000-000000000046}#2.0#0#C:\\WINDOWS\\System32\\stdole2.tlb#OLE Automation",
         "Module=Module1; Module1.bas", "Class=Class1; Class1.cls", "Form=forms\\Form1.frm", "Form=Form2.frm",
         "Startup=\"Form1\"", "Name=\"Project1\"", "[MS Transaction Server]", "AutoRefresh=1"});
    std::string path = dir.write("Project1.vbp", vbp);
    // Each FixtureProject loads through its own VBE, so the project collections of separate
    // fixtures never share state.
    project = vbe->VBProjects()->AddFromFile(path);
}

}  // namespace idetest
