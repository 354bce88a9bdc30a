// A macro that changes the code of the project it was given and saves it:
// the bytes on disk afterwards.
#include "addin/host/vbhmacros/tests/shell_run.h"

namespace {

TEST_F(ShellMacro, AMacroEditsAModuleAndSavesItsFile) {
    const QString vbp = copySample();
    const QByteArray before = read("Sample/mMain.bas");
    Outcome o = runMain(
        {
            "  Dim c As Object",
            "  Set c = VBIDE.ActiveVBProject.VBComponents(\"mMain\")",
            "  c.CodeModule.InsertLines 1, \"' Checked by a macro\"",
            "  c.CodeModule.ReplaceLine 3, \"DefLng I-N\"",
            "  Debug.Print c.IsDirty",
            "  c.SaveAs c.FileNames(1)",
            "  Debug.Print c.IsDirty",
        },
        {vbp});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "True\nFalse\n");
    QByteArray expected = before;
    expected.replace("Attribute VB_Name = \"mMain\"\r\nOption Explicit\r\nDefInt I-N\r\n",
                     "Attribute VB_Name = \"mMain\"\r\n' Checked by a macro\r\nOption Explicit\r\nDefLng I-N\r\n");
    ASSERT_NE(expected, before);
    EXPECT_EQ(read("Sample/mMain.bas"), expected);
    // What the macro did not touch stays as it was.
    EXPECT_EQ(read("Sample/CCustomer.cls"), bytesOf(KS_SAMPLES_DIR "/Sample/CCustomer.cls"));
}

// A class added by a macro, saved beside the project, is listed in the
// project file after the classes there were; the rest keeps its bytes.
TEST_F(ShellMacro, AMacroAddsAClassAndSavesTheProject) {
    const QString vbp = copySample();
    QByteArray expected = read("Sample/Sample.vbp");
    expected.replace("Class=CCustomer; CCustomer.cls\r\n",
                     "Class=CCustomer; CCustomer.cls\r\nClass=CNote; CNote.cls\r\n");
    Outcome o = runMain(
        {
            "  Dim c As Object, folder As String",
            "  folder = Left(ActiveVBProject.FileName, InStrRev(ActiveVBProject.FileName, \"/\"))",
            "  Set c = ActiveVBProject.VBComponents.Add(vbext_ct_ClassModule)",
            "  c.Name = \"CNote\"",
            "  c.CodeModule.AddFromString \"Public Text As String\"",
            "  c.SaveAs folder & \"CNote.cls\"",
            "  ActiveVBProject.SaveAs ActiveVBProject.FileName",
            "  Debug.Print ActiveVBProject.IsDirty; c.IsDirty",
        },
        {vbp});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "FalseFalse\n");
    EXPECT_EQ(read("Sample/Sample.vbp"), expected);
    EXPECT_EQ(read("Sample/CNote.cls"),
              "VERSION 1.0 CLASS\r\nBEGIN\r\n  MultiUse = -1  'True\r\nEND\r\n"
              "Attribute VB_Name = \"CNote\"\r\nAttribute VB_GlobalNameSpace = False\r\n"
              "Attribute VB_Creatable = True\r\nAttribute VB_PredeclaredId = False\r\n"
              "Attribute VB_Exposed = False\r\nPublic Text As String\r\n");
    EXPECT_EQ(read("Sample/mMain.bas"), bytesOf(KS_SAMPLES_DIR "/Sample/mMain.bas"));
}

// Smart Save asks about each dirty file; in a run without windows the
// question goes to standard error and takes its first answer, Yes.
TEST_F(ShellMacro, SmartSaveFromAMacroSavesTheDirtyComponent) {
    const QString vbp = copySample();
    QByteArray expected = read("Sample/mMain.bas");
    expected.replace("Option Explicit\r\n", "' Saved by Smart Save\r\nOption Explicit\r\n");
    Outcome o = runMain(
        {
            "  ActiveVBProject.VBComponents(\"mMain\").CodeModule.InsertLines 1, \"' Saved by Smart Save\"",
            "  Debug.Print SaveVBProject(ActiveVBProject)",
            "  Debug.Print ActiveVBProject.VBComponents(\"mMain\").IsDirty",
        },
        {vbp});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "True\nFalse\n");
    EXPECT_EQ(o.err, "Smart Save: Component mMain is dirty.  Would you like to save now?\n");
    EXPECT_EQ(read("Sample/mMain.bas"), expected);
    EXPECT_EQ(read("Sample/Sample.vbp"), bytesOf(KS_SAMPLES_DIR "/Sample/Sample.vbp"));
}

// A macro that ends in an error has saved nothing it did not save itself.
TEST_F(ShellMacro, AnEditThatEndsInAnErrorLeavesTheFileAsItWas) {
    const QString vbp = copySample();
    const QByteArray before = read("Sample/mMain.bas");
    Outcome o = runMain(
        {
            "  VBIDE.ActiveVBProject.VBComponents(\"mMain\").CodeModule.InsertLines 1, \"' lost\"",
            "  Err.Raise 5",
        },
        {vbp});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(read("Sample/mMain.bas"), before);
}

}  // namespace

namespace {

// The IDE objects take their arguments by name as well as in order.
TEST_F(ShellMacro, AMacroPassesTheCodeModuleItsArgumentsByName) {
    const QString vbp = copySample();
    Outcome o = runMain(
        {
            "  Dim m As Object",
            "  Set m = VBIDE.ActiveVBProject.VBComponents(\"mMain\").CodeModule",
            "  m.InsertLines String:=\"' first\", Line:=1",
            "  Debug.Print m.Lines(Count:=1, StartLine:=1)",
            "  On Error Resume Next",
            "  m.InsertLines Text:=\"x\", Line:=1",
            "  Debug.Print Err.Number",
        },
        {vbp});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "' first\n 448 \n");
}

}  // namespace
