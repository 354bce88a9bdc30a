// The template library as a macro user reaches it: macro files run by
// "halvornex-ide --macro" on a small project, with the templates kept in a
// private folder that the macro names as Path.
#include <unistd.h>

#include "addin/host/vbhmacros/tests/shell_run.h"
#include "VBStencils/tests/layout.h"

using namespace layout;

namespace {

// A form with a frame that holds two text boxes, a text box Text10 beside
// it, and their event procedures; a second form with a command button, a
// text box and a label; a module.
const char* const kFormA =
    "VERSION 5.00\r\n"
    "Begin VB.Form frmA \r\n"
    "   Caption         =   \"A\"\r\n"
    "   ClientHeight    =   3000\r\n"
    "   ClientWidth     =   4000\r\n"
    "   Begin VB.Frame Frame1 \r\n"
    "      Caption         =   \"Names\"\r\n"
    "      Height          =   1500\r\n"
    "      Left            =   120\r\n"
    "      TabIndex        =   0\r\n"
    "      Top             =   120\r\n"
    "      Width           =   3000\r\n"
    "      Begin VB.TextBox Text1 \r\n"
    "         Height          =   285\r\n"
    "         Left            =   120\r\n"
    "         TabIndex        =   1\r\n"
    "         Top             =   240\r\n"
    "         Width           =   2000\r\n"
    "      End\r\n"
    "      Begin VB.TextBox Text2 \r\n"
    "         Height          =   285\r\n"
    "         Left            =   120\r\n"
    "         TabIndex        =   2\r\n"
    "         Top             =   720\r\n"
    "         Width           =   2000\r\n"
    "      End\r\n"
    "   End\r\n"
    "   Begin VB.TextBox Text10 \r\n"
    "      Height          =   285\r\n"
    "      Left            =   120\r\n"
    "      TabIndex        =   3\r\n"
    "      Top             =   1800\r\n"
    "      Width           =   2000\r\n"
    "   End\r\n"
    "   Begin VB.CommandButton cmdGo \r\n"
    "      Caption         =   \"Go\"\r\n"
    "      Height          =   375\r\n"
    "      Left            =   2400\r\n"
    "      TabIndex        =   4\r\n"
    "      Top             =   2400\r\n"
    "      Width           =   1000\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"frmA\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = False\r\n"
    "Attribute VB_PredeclaredId = True\r\n"
    "Attribute VB_Exposed = False\r\n"
    "Option Explicit\r\n"
    "\r\n"
    "Private Sub Text1_Change()\r\n"
    "    Text2.Text = Text1.Text\r\n"
    "End Sub\r\n"
    "\r\n"
    "Private Sub Text10_Change()\r\n"
    "    Beep\r\n"
    "End Sub\r\n"
    "\r\n"
    "Private Sub Text2_GotFocus()\r\n"
    "    Text2.SelStart = 0\r\n"
    "End Sub\r\n";

// frmB has two command buttons on either side of a text box; only cmdOne has an event procedure,
// which the paste and rename test copies.
const char* const kFormB =
    "VERSION 5.00\r\n"
    "Begin VB.Form frmB \r\n"
    "   Caption         =   \"B\"\r\n"
    "   ClientHeight    =   3000\r\n"
    "   ClientWidth     =   4000\r\n"
    "   Begin VB.CommandButton cmdOne \r\n"
    "      Caption         =   \"One\"\r\n"
    "      Height          =   375\r\n"
    "      Left            =   120\r\n"
    "      TabIndex        =   0\r\n"
    "      Top             =   120\r\n"
    "      Width           =   1000\r\n"
    "   End\r\n"
    "   Begin VB.TextBox txtNote \r\n"
    "      Height          =   285\r\n"
    "      Left            =   120\r\n"
    "      TabIndex        =   1\r\n"
    "      Text            =   \"note\"\r\n"
    "      Top             =   720\r\n"
    "      Width           =   2000\r\n"
    "   End\r\n"
    "   Begin VB.CommandButton cmdTwo \r\n"
    "      Caption         =   \"Two\"\r\n"
    "      Height          =   375\r\n"
    "      Left            =   1320\r\n"
    "      TabIndex        =   2\r\n"
    "      Top             =   120\r\n"
    "      Width           =   1000\r\n"
    "   End\r\n"
    "End\r\n"
    "Attribute VB_Name = \"frmB\"\r\n"
    "Attribute VB_GlobalNameSpace = False\r\n"
    "Attribute VB_Creatable = False\r\n"
    "Attribute VB_PredeclaredId = True\r\n"
    "Attribute VB_Exposed = False\r\n"
    "Option Explicit\r\n"
    "\r\n"
    "Private Sub cmdOne_Click()\r\n"
    "    Beep\r\n"
    "End Sub\r\n";

const char* const kModule =
    "Attribute VB_Name = \"mCode\"\r\n"
    "Option Explicit\r\n"
    "' line 2\r\n"
    "' line 3\r\n"
    "' line 4\r\n"
    "' line 5\r\n";

// Each test gets its own dir_ with a templates folder for the macros, a tmp folder for temporary
// files and the project Two built from the three sources above.
class StencilsMacro : public ShellMacro {
protected:
    void SetUp() override {
        ShellMacro::SetUp();
        QDir().mkpath(testsupport::qtPath(dir_, "templates"));
        QDir().mkpath(testsupport::qtPath(dir_, "tmp"));
        // Set before any run so that each child process inherits TMPDIR, and its temporary files
        // land in a folder the tests can inspect.
        qputenv("TMPDIR", testsupport::qtPath(dir_, "tmp").toUtf8());
        write("Two/frmA.frm", kFormA);
        write("Two/frmB.frm", kFormB);
        write("Two/mCode.bas", kModule);
        // The project names both forms and the module, so each macro can reach them through
        // ActiveVBProject.VBComponents.
        vbp_ = write("Two/Two.vbp",
                     "Type=Exe\r\nForm=frmA.frm\r\nForm=frmB.frm\r\nModule=mCode; mCode.bas\r\n"
                     "Startup=\"frmA\"\r\nName=\"Two\"\r\n");
    }
    // Clears TMPDIR so the next test does not inherit this test's folder.
    void TearDown() override { qunsetenv("TMPDIR"); }

    // The body runs with TDir the templates folder (with its separator).
    Outcome runWith(const QStringList& body) {
        // Every macro body starts with TDir set to the templates folder plus a trailing slash, so
        // bodies can append file names straight to it.
        QStringList all{"  Dim TDir As String", "  TDir = \"" + testsupport::qtPath(dir_, "templates") + "/\""};
        return runMain(all + body, {vbp_});
    }
    // Reads a file from the templates folder as bytes held in a std::string, so it can be compared
    // with layout fields.
    std::string templ(const std::string& name) const {
        return read("templates/" + QString::fromStdString(name)).toStdString();
    }

    QString vbp_;
};

// Stale.cdt is loaded and found by an upper-case key, while Other.txt, which lacks the extension,
// is neither loaded nor deleted.
TEST_F(StencilsMacro, CollectionsAreFilledKeyedSavedAndReloaded) {
    write("templates/Stale.cdt", "' stale");
    write("templates/Other.txt", "not a template");
    // UniqueKey("Snippet#") gives Snippet1, Snippet2 and Snippet3 in turn. First goes in front of
    // item 1 and Middle after snippet1. Dup is refused because SNIPPET2 is already taken without
    // regard to case, so Count stays at 5, yet t.Key still reads SNIPPET2.
    Outcome o = runWith({
        "  Dim c As Object, t As Object, i As Integer, x As Object",
        "  Set c = CreateObject(\"VBStencils.CCodeTemplates\")",
        "  c.Path = TDir",
        "  Debug.Print c.Count; c.Item(\"STALE\").Code",
        "  c.Remove \"stale\"",
        "  For i = 1 To 3",
        "    Set t = CreateObject(\"VBStencils.CCodeTemplate\")",
        "    t.Description = c.UniqueKey(\"Snippet#\")",
        "    t.Code = \"' code \" & i",
        "    c.Add t, t.Description",
        "  Next",
        "  Set t = CreateObject(\"VBStencils.CCodeTemplate\")",
        "  t.Description = \"First\": t.Code = \"' first\"",
        "  c.Add t, \"First\", 1",
        "  Set t = CreateObject(\"VBStencils.CCodeTemplate\")",
        "  t.Description = \"Middle\": t.Code = \"' middle\"",
        "  c.Add t, \"Middle\", , \"snippet1\"",
        "  Set t = CreateObject(\"VBStencils.CCodeTemplate\")",
        "  t.Description = \"Dup\"",
        "  c.Add t, \"SNIPPET2\"",
        "  Debug.Print c.Count; c.IsUniqueKey(\"snippet3\"); c.IsUniqueKey(\"Snippet4\"); t.Key",
        "  For Each x In c",
        "    Debug.Print x.Key; \"=\"; x.Description; \" \";",
        "  Next",
        "  Debug.Print",
        "  c.Remove 2",
        "  c.Remove \"nothing there\"",
        "  c.SaveTemplates",
        "  Set c = Nothing",
        "  Set c = CreateObject(\"VBStencils.CCodeTemplates\")",
        "  c.Path = TDir",
        "  For Each x In c",
        "    Debug.Print x.Key; \" \";",
        "  Next",
        "  Debug.Print",
        "  Debug.Print c.Item(\"snippet3\").Code",
    });
    // A non-zero status means the macro run itself failed, and its standard error is printed for
    // diagnosis.
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out,
              " 1 ' stale\n"
              " 5 FalseTrueSNIPPET2\n"
              "First=First Snippet1=Snippet1 Middle=Middle Snippet2=Snippet2 Snippet3=Snippet3 \n"
              "First Middle Snippet2 Snippet3 \n"
              "' code 3\n");
    // The save deletes Stale.cdt, which was loaded and then removed, and never writes Snippet1,
    // which was removed before any save.
    EXPECT_FALSE(QFile::exists(testsupport::qtPath(dir_, "templates/Stale.cdt")));
    EXPECT_FALSE(QFile::exists(testsupport::qtPath(dir_, "templates/Snippet1.cdt")));
    EXPECT_EQ(templ("Middle.cdt"), "' middle");
    EXPECT_EQ(templ("Other.txt"), "not a template");
}

// For each kind, the second template is added in front, so c(1) is Code2 while a reload lists
// Code1 then Code2; IsUniqueKey on the lower-case "code1" is False.
TEST_F(StencilsMacro, EachKindOfCollectionKeepsItsTemplatesUnderItsExtension) {
    Outcome o = runWith({
        "  Dim c As Object, t As Object, x As Object, kind As Variant",
        "  For Each kind In Array(\"Code\", \"Control\", \"Property\")",
        "    Set c = CreateObject(\"VBStencils.C\" & kind & \"Templates\")",
        "    c.Path = TDir",
        "    Set t = CreateObject(\"VBStencils.C\" & kind & \"Template\")",
        "    t.Description = c.UniqueKey(kind & \"#\")",
        "    c.Add t, t.Description",
        "    Set t = CreateObject(\"VBStencils.C\" & kind & \"Template\")",
        "    t.Description = c.UniqueKey(kind & \"#\")",
        "    c.Add t, t.Description, 1",
        "    Debug.Print c.Extension; c.Count; c(1).Key; \" \"; c.IsUniqueKey(LCase(kind) & \"1\");",
        "    c.SaveTemplates",
        "    Set c = CreateObject(\"VBStencils.C\" & kind & \"Templates\")",
        "    c.Path = TDir",
        "    For Each x In c",
        "      Debug.Print \" \"; x.Key;",
        "    Next",
        "    c.RemoveAllItems",
        "    Debug.Print c.Count",
        "  Next",
    });
    // RemoveAllItems empties the collection to a Count of 0 but is not followed by a save, so all
    // six files remain on disk.
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out,
              "cdt 2 Code2 False Code1 Code2 0 \n"
              "ctt 2 Control2 False Control1 Control2 0 \n"
              "ptt 2 Property2 False Property1 Property2 0 \n");
    EXPECT_EQ(
        QDir(testsupport::qtPath(dir_, "templates")).entryList(QDir::Files, QDir::Name),
        (QStringList{"Code1.cdt", "Code2.cdt", "Control1.ctt", "Control2.ctt", "Property1.ptt", "Property2.ptt"}));
    // An empty control template is three zero 16-bit fields, and an empty property template is an
    // empty class-name string followed by a zero count.
    EXPECT_EQ(templ("Control1.ctt"), i16(0) + i16(0) + i16(0));
    EXPECT_EQ(templ("Property1.ptt"), str("") + i16(0));
}

TEST_F(StencilsMacro, AFailingSaveRaisesAndDeletesNothing) {
    // Stale.ptt is a valid, loadable template that the macro removes, so the test can check that
    // the failed save does not delete it.
    write("templates/Stale.ptt", QByteArray::fromStdString(str("Label") + i16(0)));
    QDir().mkpath(testsupport::qtPath(dir_, "templates/Blocked.ptt"));  // no file can replace a folder
    Outcome o = runWith({
        "  Dim c As Object, t As Object",
        "  Set c = CreateObject(\"VBStencils.CPropertyTemplates\")",
        "  c.Path = TDir",
        "  c.Remove \"Stale\"",
        "  Set t = CreateObject(\"VBStencils.CPropertyTemplate\")",
        "  t.Description = \"Blocked\"",
        "  c.Add t, \"Blocked\"",
        "  On Error Resume Next",
        "  c.SaveTemplates",
        "  Debug.Print Err.Number - vbObjectError; Err.Description",
    });
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    // SaveTemplates raises error 1001 (taken relative to vbObjectError), and its text names the
    // template and the path that could not be written.
    EXPECT_EQ(o.out, " 1001 The template Blocked could not be saved to " + testsupport::qtPath(dir_, "templates") +
                         "/Blocked.ptt\n");
    // The save stops at the error, so the removed Stale.ptt keeps its bytes.
    EXPECT_EQ(templ("Stale.ptt"), str("Label") + i16(0));
}

TEST_F(StencilsMacro, ATemplateThatCouldNotBeReadIsNeverWrittenOverItsFile) {
    // Root reads any file: the run goes without the right to pass over
    // file permissions, as a user's would.
    write("templates/Locked.cdt", "' locked template\r\n");
    // The damaged control template claims a 16-bit length of 3 ahead of arbitrary text, so it
    // cannot be read as a control record.
    write("templates/Damaged.ctt", QByteArray::fromStdString(i16(3) + "damaged record"));
    write("templates/Good.cdt", "' good");
    // Clearing every permission makes Locked.cdt unreadable to the run.
    QFile::setPermissions(testsupport::qtPath(dir_, "templates/Locked.cdt"), QFileDevice::Permissions());
    const QStringList body{
        "  Dim TDir As String, c As Object, t As Object, kind As Variant",
        "  TDir = \"" + testsupport::qtPath(dir_, "templates") + "/\"",
        "  For Each kind In Array(\"Code\", \"Control\")",
        "    Set c = CreateObject(\"VBStencils.C\" & kind & \"Templates\")",
        "    c.Path = TDir",
        "    Set t = CreateObject(\"VBStencils.C\" & kind & \"Template\")",
        "    t.Description = \"Fresh\"",
        "    c.Add t, \"Fresh\"",
        "    On Error Resume Next",
        "    c.SaveTemplates",
        "    Debug.Print kind; c.Count; Err.Number - vbObjectError; Err.Description",
        "    On Error GoTo 0",
        "  Next",
    };
    // The body declares TDir itself and is written out directly, because this test needs its own
    // command line rather than runMain's.
    write("m.ksm", ("Sub Main()\r\n" + body.join("\r\n") + "\r\nEnd Sub\r\n").toUtf8());
    const QStringList args{"--macro", "m.ksm", vbp_};
    // When run as root, setpriv drops the capabilities that would let the process read past file
    // permissions; otherwise the IDE is run as usual.
    Outcome o = ::geteuid() == 0
                    ? run(QStringList{"--bounding-set", "-dac_override,-dac_read_search", HALVORNEX_IDE} + args,
                          "/usr/bin/setpriv")
                    : run(args);
    // Permissions are restored after the run so the file can be read back by templ below.
    QFile::setPermissions(testsupport::qtPath(dir_, "templates/Locked.cdt"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    const std::string folder = dir_.file("templates") + "/";
    // The unreadable files still count as members (Code 3 is Locked, Good and Fresh; Control 2 is
    // Damaged and Fresh). The save reports error 1001 naming them, but still writes the fresh
    // templates and leaves the unreadable files as they were.
    EXPECT_EQ(o.out.toStdString(),
              "Code 3  1001 Not saved, because they could not be read when loaded: Locked.cdt in " + folder +
                  " (kept as they are)\n"
                  "Control 2  1001 Not saved, because they could not be read when loaded: Damaged.ctt in " +
                  folder + " (kept as they are)\n");
    EXPECT_EQ(templ("Locked.cdt"), "' locked template\r\n");
    EXPECT_EQ(templ("Damaged.ctt"), i16(3) + "damaged record");
    EXPECT_EQ(templ("Good.cdt"), "' good");
    EXPECT_EQ(templ("Fresh.cdt"), "");
    EXPECT_EQ(templ("Fresh.ctt"), i16(0) + i16(0) + i16(0));
}

TEST_F(StencilsMacro, ASaveDeletesNoFileTheCollectionDidNotLoad) {
    // Two files of one key without case: one is filed, the other stays out
    // of the collection and on the disk.
    write("templates/Header.cdt", "' upper");
    // Header.cdt and header.cdt differ only in case, so they share one key; the output shows the
    // upper-case file is the one filed, giving Count 2 with Gone.
    write("templates/header.cdt", "' lower");
    write("templates/Gone.cdt", "' gone");
    Outcome o = runWith({
        "  Dim c As Object",
        "  Set c = CreateObject(\"VBStencils.CCodeTemplates\")",
        "  c.Path = TDir",
        "  Debug.Print c.Count; c(\"HEADER\").Code",
        "  c(\"Header\").Code = \"' edited\"",
        "  c.Remove \"Gone\"",
        "  c.SaveTemplates",
        "  c.SaveTemplates",
    });
    // The edit reaches Header.cdt, Gone.cdt is deleted, and header.cdt, never loaded, survives
    // both saves; the second save changes nothing.
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, " 2 ' upper\n");
    EXPECT_EQ(QDir(testsupport::qtPath(dir_, "templates")).entryList(QDir::Files, QDir::Name),
              (QStringList{"Header.cdt", "header.cdt"}));
    EXPECT_EQ(templ("Header.cdt"), "' edited");
    EXPECT_EQ(templ("header.cdt"), "' lower");
}

// Each kind's file layout is checked byte for byte against the layout helpers.
TEST_F(StencilsMacro, FilesHoldTheBytesOfTheirLayouts) {
    Outcome o = runWith({
        "  Dim c As Object, p As Object, b As Variant",
        "  Set c = CreateObject(\"VBStencils.CCodeTemplate\")",
        "  c.Code = \"Sub X()\" & vbCrLf & \"End Sub\"",
        "  Debug.Print c.SaveTemplate(TDir & \"X.cdt\")",
        "  Set c = CreateObject(\"VBStencils.CControlTemplate\")",
        "  b = Array(75, 83, 86, 67, 2, 0, 0, 0, 104, 105)",
        "  c.Controls.SetData b",
        "  Debug.Print c.SaveTemplate(TDir & \"Data.ctt\")",
        "  Set p = CreateObject(\"VBStencils.CPropertyTemplate\")",
        "  p.ClassName = \"Label\"",
        "  Debug.Print p.SaveTemplate(TDir & \"Lbl.ptt\")",
        "  Set p = CreateObject(\"VBStencils.CControlTemplate\")",
        "  Debug.Print p.LoadTemplate(TDir & \"Data.ctt\"); p.Description; p.Procedures.Count",
    });
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "True\nTrue\nTrue\nTrueData 0 \n");
    EXPECT_EQ(templ("X.cdt"), "Sub X()\r\nEnd Sub");
    // The ten array values are stored after a 32-bit field holding their count, 10. Loading the
    // file back gives Description "Data", taken from the file name, because none was set before
    // the save.
    EXPECT_EQ(templ("Data.ctt"), i16(0) + i16(0) + i16(1) + i32(10) + i32(0) + std::string("KSVC\x02\0\0\0hi", 10));
    EXPECT_EQ(templ("Lbl.ptt"), str("Label") + i16(0));
}

// a.VBControls(0) is Frame1, the first control in frmA. Selecting it records Text1 and Text2
// inside it with their procedures, but not Text10_Change, even though that name starts with
// "Text1".
TEST_F(StencilsMacro, AControlTemplateRecordedFromAFrameIsAppliedToAnotherForm) {
    Outcome o = runWith({
        "  Dim a As Object, b As Object, t As Object, u As Object, p As Object",
        "  Set a = ActiveVBProject.VBComponents(\"frmA\").Designer",
        "  Set b = ActiveVBProject.VBComponents(\"frmB\").Designer",
        "  a.VBControls(0).InSelection = True",
        "  Set t = CreateObject(\"VBStencils.CControlTemplate\")",
        "  t.SaveFromControls a.SelectedVBControls",
        "  For Each p In t.Procedures",
        "    Debug.Print p.Name; \" \";",
        "  Next",
        "  Debug.Print",
        "  t.Description = \"Names\"",
        "  Debug.Print t.SaveTemplate(TDir & \"Names.ctt\")",
        "  Set u = CreateObject(\"VBStencils.CControlTemplates\")",
        "  u.Path = TDir",
        "  Set u = u.Item(\"names\")",
        "  Debug.Print u.Procedures.Count; u.Procedures(\"text1_change\").ProcType",
        "  u.Apply b",
        "  ActiveVBProject.VBComponents(\"frmB\").SaveAs ActiveVBProject.VBComponents(\"frmB\").FileNames(1)",
    });
    // The reload finds the template by the lower-case key "names"; it has 2 procedures, and
    // Text1_Change has ProcType 1.
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "Text1_Change Text2_GotFocus \nTrue\n 2  1 \n");
    const QByteArray frm = read("Two/frmB.frm");
    for (const char* piece :
         {"   Begin VB.Frame Frame1 \r\n", "      Begin VB.TextBox Text1 \r\n", "      Begin VB.TextBox Text2 \r\n",
          "Private Sub Text1_Change()\r\n    Text2.Text = Text1.Text\r\nEnd Sub",
          "Private Sub Text2_GotFocus()\r\n    Text2.SelStart = 0\r\nEnd Sub"})
        EXPECT_TRUE(frm.contains(piece)) << piece << "\n" << frm.toStdString();
    // The paste brings the frame and both text boxes to frmB, leaves cmdOne in place and never
    // brings Text10.
    EXPECT_FALSE(frm.contains("Text10")) << frm.toStdString();
    EXPECT_TRUE(frm.contains("   Begin VB.CommandButton cmdOne \r\n"));
}

// Pasting cmdOne onto its own form renames the copies cmdOne1 and cmdOne2 and renames their Click
// procedures with them.
TEST_F(StencilsMacro, ARenamedPastedControlTakesItsProceduresAlong) {
    Outcome o = runWith({
        "  Dim b As Object, t As Object, x As Object",
        "  Set b = ActiveVBProject.VBComponents(\"frmB\").Designer",
        "  b.VBControls(0).InSelection = True",
        "  Set t = CreateObject(\"VBStencils.CControlTemplate\")",
        "  t.SaveFromControls b.SelectedVBControls",
        "  t.Apply b",
        "  t.Apply b",
        "  ActiveVBProject.VBComponents(\"frmB\").CodeModule.AddFromString \"Private Sub cmdOne3_Click()\" & vbCrLf & "
        "\"End Sub\"",
        "  On Error Resume Next",
        "  t.Apply b",
        "  Debug.Print Err.Number - vbObjectError; Err.Description",
        "  On Error GoTo 0",
        "  For Each x In b.VBControls",
        "    Debug.Print x.Properties(\"Name\").Value; \" \";",
        "  Next",
        "  Debug.Print",
        "  ActiveVBProject.VBComponents(\"frmB\").SaveAs ActiveVBProject.VBComponents(\"frmB\").FileNames(1)",
    });
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out,
              " 1003 Not added, because the form's module already has a procedure of that name: cmdOne3_Click\n"
              "cmdOne3 cmdOne2 cmdOne1 cmdOne txtNote cmdTwo \n");  // each pasted in front of what was there
    const QByteArray frm = read("Two/frmB.frm");
    // Each name has exactly one Begin block and one Click procedure; for cmdOne3 that is the
    // hand-added empty one.
    for (const char* name : {"cmdOne", "cmdOne1", "cmdOne2", "cmdOne3"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(frm.count("Private Sub " + QByteArray(name) + "_Click()\r\n"), 1) << frm.toStdString();
        EXPECT_EQ(frm.count("   Begin VB.CommandButton " + QByteArray(name) + " \r\n"), 1) << frm.toStdString();
    }
    // The renamed procedure keeps the body of the original cmdOne_Click.
    EXPECT_TRUE(frm.contains("Private Sub cmdOne2_Click()\r\n    Beep\r\nEnd Sub")) << frm.toStdString();
}

// A newly added form given a new name must carry that name in both its Begin line and its VB_Name
// attribute, with no trace of a default Form1 name.
TEST_F(StencilsMacro, AFormAddedAndRenamedIsSavedUnderItsNewName) {
    Outcome o = runWith({
        "  Dim c As Object",
        "  Set c = ActiveVBProject.VBComponents.Add(vbext_ct_VBForm)",
        "  c.Name = \"frmAdded\"",
        "  c.SaveAs TDir & \"frmAdded.frm\"",
    });
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    const std::string frm = templ("frmAdded.frm");
    EXPECT_NE(frm.find("Begin VB.Form frmAdded \r\n"), std::string::npos) << frm;
    EXPECT_NE(frm.find("Attribute VB_Name = \"frmAdded\"\r\n"), std::string::npos) << frm;
    EXPECT_EQ(frm.find("Begin VB.Form Form1"), std::string::npos) << frm;
}

// a.VBControls(4) is cmdGo, the fifth control in frmA's file order. Its font is made bold, Arial
// and 12 point before Caption and Font are recorded.
TEST_F(StencilsMacro, APropertyTemplateFromAButtonChangesOnlyButtons) {
    Outcome o = runWith({
        "  Dim a As Object, b As Object, t As Object, names As New Collection, f As Object, x As Object",
        "  Set a = ActiveVBProject.VBComponents(\"frmA\").Designer",
        "  Set b = ActiveVBProject.VBComponents(\"frmB\").Designer",
        "  Set f = a.VBControls(4).Properties(\"Font\").Value",
        "  f.Item(\"Bold\").Value = True",
        "  f.Item(\"Size\").Value = 12",
        "  f.Item(\"Name\").Value = \"Arial\"",
        "  names.Add \"Caption\"",
        "  names.Add \"Font\"",
        "  Set t = CreateObject(\"VBStencils.CPropertyTemplate\")",
        "  t.SaveControlProperties a.VBControls(4), names",
        "  Debug.Print t.ClassName; t.Properties.Count; t.Properties(\"Font.Size\").Value",
        "  t.Description = \"Button\"",
        "  Debug.Print t.SaveTemplate(TDir & \"Button.ptt\")",
        "  Set t = CreateObject(\"VBStencils.CPropertyTemplate\")",
        "  Debug.Print t.LoadTemplate(TDir & \"Button.ptt\"); TypeName(t.Properties(\"Font.Size\").Value); "
        "t.Properties(\"Font.Bold\").Value",
        "  t.ApplyToControls b.VBControls",
        "  For Each x In b.VBControls",
        "    Debug.Print x.Properties(\"Name\").Value; \" \"; x.Properties(\"Font\").Value.Item(\"Bold\").Value; \" "
        "\";",
        "  Next",
        "  Debug.Print",
        "  ActiveVBProject.VBComponents(\"frmB\").SaveAs ActiveVBProject.VBComponents(\"frmB\").FileNames(1)",
    });
    // Count 9 is Caption plus the eight font entries. Font.Size prints as a number before the save
    // but comes back as a String after the load. Only the two command buttons on frmB become bold.
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "CommandButton 9  12 \nTrue\nTrueStringTrue\ncmdOne True txtNote False cmdTwo True \n");
    const QByteArray frm = read("Two/frmB.frm");
    const QByteArray font =
        "      BeginProperty Font \r\n"
        "         Name            =   \"Arial\"\r\n"
        "         Size            =   12\r\n"
        "         Charset         =   0\r\n"
        "         Weight          =   700\r\n"
        "         Underline       =   0   'False\r\n"
        "         Italic          =   0   'False\r\n"
        "         Strikethrough   =   0   'False\r\n"
        "      EndProperty\r\n";
    // Both buttons on frmB now hold the same font block, with Weight 700 next to the bold setting,
    // and both show the caption "Go".
    EXPECT_EQ(frm.count(font), 2) << frm.toStdString();
    EXPECT_EQ(frm.count("Caption         =   \"Go\"\r\n"), 2) << frm.toStdString();
    // txtNote's Text line is still directly followed by its Top line, so no template value was
    // written into the text box.
    EXPECT_TRUE(frm.contains("      Text            =   \"note\"\r\n      Top "));
    // The first 17 bytes are the class name with its 16-bit length (2 + 13 bytes) followed by the
    // 16-bit count 9.
    EXPECT_EQ(templ("Button.ptt").substr(0, 17), str("CommandButton") + i16(9));
}

TEST_F(StencilsMacro, InsertAndPasteCodeOnAModuleLeaveNoTemporaryFile) {
    Outcome o = runWith({
        "  Dim t As Object, m As Object, i As Integer",
        "  Set m = ActiveVBProject.VBComponents(\"mCode\").CodeModule",
        "  Set t = CreateObject(\"VBStencils.CCodeTemplate\")",
        "  t.Code = \"' pasted 1\" & vbCrLf & \"' pasted 2\"",
        "  m.CodePane.SetSelection 3, 1, 5, 1",
        "  t.PasteCode m.CodePane",
        "  t.Code = \"Sub Inserted()\" & vbCrLf & \"End Sub\"",
        "  t.InsertCode ActiveVBProject.VBComponents(\"mCode\")",
        "  For i = 1 To m.CountOfLines",
        "    Debug.Print i; m.Lines(i, 1)",
        "  Next",
    });
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out,
              " 1 Option Explicit\n 2 ' line 2\n 3 ' pasted 1\n 4 ' pasted 2\n 5 ' line 3\n 6 ' line 4\n"
              " 7 ' line 5\n 8 Sub Inserted()\n 9 End Sub\n");
    // Both the private temporary folder (hidden files included) and the templates folder must be
    // empty, so neither operation leaves a file behind.
    EXPECT_TRUE(
        QDir(testsupport::qtPath(dir_, "tmp")).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_TRUE(QDir(testsupport::qtPath(dir_, "templates")).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
}

// Edit in a run without a screen leaves each template's values as they were and writes one line
// per call to standard error.
TEST_F(StencilsMacro, EditInARunWithoutAScreenShowsNothingAndSaysSo) {
    Outcome o = runWith({
        "  Dim t As Object",
        "  Set t = CreateObject(\"VBStencils.CCodeTemplate\")",
        "  t.Description = \"Kept\": t.Code = \"' kept\"",
        "  t.Edit",
        "  Debug.Print t.Description; \" \"; t.Code",
        "  Set t = CreateObject(\"VBStencils.CPropertyTemplate\")",
        "  t.ClassName = \"Label\"",
        "  t.Edit",
        "  Debug.Print t.ClassName",
    });
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "Kept ' kept\nLabel\n");
    EXPECT_EQ(o.err,
              "Edit Code Template: no dialog is shown in a run without a screen; the template is unchanged\n"
              "Edit Property Template: no dialog is shown in a run without a screen; the template is unchanged\n");
}

TEST_F(StencilsMacro, TheMacroRunnerHasTheClassesToo) {
    write("r.ksm", ("Sub Main()\r\n  Dim t As Object\r\n  Set t = CreateObject(\"VBStencils.CCodeTemplate\")\r\n"
                    "  t.Code = \"' by the runner\"\r\n  Debug.Print t.SaveTemplate(\"" +
                    testsupport::qtPath(dir_, "templates/R.cdt") +
                    "\")\r\n"
                    "  Debug.Print TypeName(CreateObject(\"VBStencils.CControlTemplates\"))\r\nEnd Sub\r\n")
                       .toUtf8());
    // The separate halvornex-macro runner takes the script as its only argument, so the script is
    // written out whole rather than through runWith.
    Outcome o = run({"r.ksm"}, KS_BIN_DIR "/halvornex-macro");
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "True\nCControlTemplates\n");
    EXPECT_EQ(templ("R.cdt"), "' by the runner");
}

TEST_F(StencilsMacro, TheSampleMacrosRecordAndApplyOnTheSampleProject) {
    const QString vbp = copySample();
    const QString folder = "Folder:=" + testsupport::qtPath(dir_, "templates");
    // The Folder argument points the sample macro at this test's templates folder rather than the
    // sample's own.
    Outcome o = run({"--macro", KS_SAMPLES_DIR "/macros/ControlTemplate.ksm", "--args", folder, vbp});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "Applied \"OK Button\" with 1 procedure to Form1\n  cmdOK OK\n");
    EXPECT_TRUE(QFile::exists(testsupport::qtPath(dir_, "templates/OK Button.ctt")));
    // The second sample runs on the same copied project and folder, so its results sit alongside
    // the first macro's file.
    o = run({"--macro", KS_SAMPLES_DIR "/macros/PropertyTemplate.ksm", "--args", folder, vbp});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "Command1  1095  True\nText1  1215  False\nCommand2  1095  True\n");
    EXPECT_TRUE(QFile::exists(testsupport::qtPath(dir_, "templates/Dialog Button.ptt")));
    // Each kept what the other saved.
    EXPECT_TRUE(QFile::exists(testsupport::qtPath(dir_, "templates/OK Button.ctt")));
}

// The sample tool set's template and spelling tools, run as their macros
// with what a user would pick given on the command line: each records or
// applies on the sample project and says what it did, in the UTF-8 of the
// locale the runner is started in. A selection that comes out empty is
// said, not indexed.
TEST_F(StencilsMacro, TheSampleToolsMacrosRunOnTheSampleProject) {
    // Runs under a UTF-8 locale so that the "é" in the template names prints and matches in UTF-8.
    locale_ = "C.UTF-8";
    const QString vbp = copySample();
    // Starts with a comma so it can be appended directly to each case's other arguments.
    const QString folder = ",Folder:=" + testsupport::qtPath(dir_, "templates");
    // One row per run: the macro file, its arguments, the exact expected standard output, and text
    // that must appear on standard error ("" when none is expected).
    const struct {
        const char* macro;
        QString args;
        QString out;  // "" for the spell checker, whose count depends on the dictionary
        const char* told;
    } cases[] = {
        {"RecordControlTemplate.ksm", "Form:=frmMain,Select:=cmdOK,Name:=Caf\u00e9 Button" + folder,
         "Recorded \"Caf\u00e9 Button\" with 1 control(s) and 1 procedure(s)\n", ""},
        {"ApplyControlTemplate.ksm", "Form:=frmMain,Name:=caf\u00e9 button" + folder,
         "Applied \"Caf\u00e9 Button\": 1 control(s)\n", ""},
        {"PropertyTemplates.ksm", "Form:=frmMain,Select:=cmdOK,Name:=Wide,Properties:=Width Height" + folder,
         "Recorded \"Wide\" from cmdOK: 2 value(s)\n", ""},
        {"PropertyTemplates.ksm", "Form:=frmMain,Select:=lstCustomers cmdOK,Name:=wide" + folder,
         "Applied \"Wide\" to 2 control(s)\n", ""},
        {"PropertyTemplates.ksm", "Form:=frmMain,Select:=cmdNone,Name:=wide" + folder, "",
         "Select the controls in the form designer first."},
        {"RecordControlTemplate.ksm", "Form:=frmMain,Select:=cmdNone,Name:=None" + folder, "",
         "Select the controls to record in the form designer first."},
        {"InsertCodeTemplate.ksm", "Module:=mMain,Name:=ErrorHandler,Folder:=" KS_BIN_DIR "/../samples/templates",
         "Inserted \"ErrorHandler\"\n", ""},
        {"SpellCheck.ksm", "Module:=mMain", "", ""},
    };
    // The cases run in order on one copied project and folder, so later cases rely on earlier
    // ones; for example, "café button" finds the "Café Button" template recorded just before,
    // because keys ignore case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.macro + (" " + c.args.toStdString()));
        QProcess p;
        start(p, {"--macro", KS_SAMPLES_DIR "/macros/" + QString(c.macro), "--args", c.args, vbp});
        // Each macro run may take up to 60 seconds.
        ASSERT_TRUE(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput();
        const QByteArray err = p.readAllStandardError();
        EXPECT_EQ(p.exitCode(), 0) << err.toStdString();
        // When an error message is expected, standard output must be exactly the given text, which
        // is empty; only the spell checker row falls back to checking the "Checked" prefix.
        if (!c.out.isEmpty() || *c.told) {
            EXPECT_EQ(out, c.out.toUtf8());
        } else {
            EXPECT_TRUE(out.startsWith("Checked")) << out.toStdString();
        }
        if (*c.told) {
            EXPECT_TRUE(err.contains(c.told)) << err.toStdString();
        }
    }
    EXPECT_TRUE(QFile::exists(testsupport::qtPath(dir_, QString::fromUtf8("templates/Caf\u00e9 Button.ctt"))));
    EXPECT_TRUE(QFile::exists(testsupport::qtPath(dir_, "templates/Wide.ptt")));
    // The record with an empty selection only tells the user to select controls, so no None.ctt is
    // written.
    EXPECT_FALSE(QFile::exists(testsupport::qtPath(dir_, "templates/None.ctt")));
}

TEST_F(StencilsMacro, TheSampleTemplatesLoad) {
    // Uses runMain directly, with no TDir, because it reads only the shipped sample templates
    // folder.
    Outcome o = runMain({
        "  Dim c As Object, x As Object, kind As Variant",
        "  For Each kind In Array(\"CCodeTemplates\", \"CControlTemplates\", \"CPropertyTemplates\")",
        "    Set c = CreateObject(\"VBStencils.\" & kind)",
        "    c.Path = \"" KS_BIN_DIR "/../samples/templates\"",
        "    For Each x In c",
        "      Debug.Print x.Description",
        "    Next",
        "  Next",
        "  Set c = CreateObject(\"VBStencils.CControlTemplates\")",
        "  c.Path = \"" KS_BIN_DIR "/../samples/templates\"",
        "  Debug.Print c(1).Procedures.Count; c(1).Procedures(2).Name",
        "  Set c = CreateObject(\"VBStencils.CPropertyTemplates\")",
        "  c.Path = \"" KS_BIN_DIR "/../samples/templates\"",
        "  Debug.Print c(\"dialog button\").ClassName; c(1).Properties.Count; c(1).Properties(\"Font.Bold\").Value",
    });
    // Lookups of the samples work by position and by the lower-case key "dialog button"; the first
    // control template holds two procedures, the second being txtName_Change.
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "ErrorHandler\nName Field\nDialog Button\n 2 txtName_Change\nCommandButton 6 True\n");
}

}  // namespace
