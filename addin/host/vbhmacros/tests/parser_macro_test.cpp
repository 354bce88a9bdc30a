// The parser object library as a macro walks it: the project's modules,
// their procedures and the references inside them, and back to a line of
// the code window.
#include "addin/host/vbhmacros/tests/shell_run.h"

namespace {

TEST_F(ShellMacro, AMacroWalksTheParseOfTheProject) {
    const QString vbp = copySample();
    Outcome o = runMain(
        {
            "  Dim p As Object, m As Object, pr As Object",
            "  Set p = DoParse(VBIDE.ActiveVBProject.FileName)",
            "  Debug.Print ParserError; p.Project.ModulesCount",
            "  For Each m In p.Project.Modules",
            "    Debug.Print m.Name; \":\";",
            "    For Each pr In m.Procedures",
            "      Debug.Print \" \"; pr.Name;",
            "    Next",
            "    Debug.Print",
            "  Next",
        },
        {vbp});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    const QStringList lines = o.out.split('\n');
    ASSERT_GE(lines.size(), 4) << o.out.toStdString();
    EXPECT_EQ(lines[0], " 0  3 ");
    EXPECT_TRUE(o.out.contains("mMain: ")) << o.out.toStdString();
    EXPECT_TRUE(o.out.contains(" FindCustomer")) << o.out.toStdString();
    EXPECT_TRUE(o.out.contains(" Describe")) << o.out.toStdString();
    EXPECT_TRUE(o.out.contains("CCustomer: ")) << o.out.toStdString();
    EXPECT_TRUE(o.out.contains(" Charge")) << o.out.toStdString();
}

// Each name a procedure uses, with the lines it is used on; a reference
// set to one of its instances leads back to that line of the code window.
TEST_F(ShellMacro, TheReferencesOfAProcedureLeadToTheirLines) {
    const QString vbp = copySample();
    Outcome o = runMain(
        {
            "  Dim p As Object, pr As Object, r As Object, n As Long",
            // The tree holds its parents weakly: the macro keeps the parse.
            "  Set p = DoParse(VBIDE.ActiveVBProject.FileName)",
            "  Set pr = p.Project.Modules(\"mMain\").Procedures(\"Describe\")",
            "  Debug.Print pr.ProcedureType & \" \" & pr.Scope & \" \" & pr.LineNumber",
            "  For Each r In pr.References",
            "    Debug.Print r.Name & \":\" & r.InstanceCount & \" \";",
            "  Next",
            "  Debug.Print",
            "  For Each r In pr.References",
            "    If r.Name = \"ckRetail\" Then r.Instance = 1: n = ConvertParserLineNumber(r)",
            "  Next",
            "  Debug.Print Trim(VBIDE.ActiveVBProject.VBComponents(\"mMain\").CodeModule.Lines(n, 1))",
        },
        {vbp});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out,
              "Sub Public 72\n"
              "CCustomer:1 cust:1 cust.Name:1 cust.Kind:1 ckRetail:1 Debug.Print:2 ckWholesale:1 ckInternal:1 \n"
              "Case ckRetail: Debug.Print \"retail\"\n");
}

// The latest parse gives a procedure whose code-window line is where the
// procedure's declaration stands in the module.
TEST_F(ShellMacro, TheLatestParseLeadsBackToTheCodeWindowLine) {
    const QString vbp = copySample();
    Outcome o = runMain(
        {
            "  Dim p As Object, pr As Object, cm As Object, n As Long",
            "  Set p = GetLatestParser",
            "  Set pr = p.Project.Modules(\"mMain\").Procedures(\"Describe\")",
            "  n = ConvertParserLineNumber(pr)",
            "  Set cm = VBIDE.ActiveVBProject.VBComponents(\"mMain\").CodeModule",
            "  Debug.Print n = cm.ProcStartLine(\"Describe\", vbext_pk_Proc) Or n = cm.ProcBodyLine(\"Describe\", "
            "vbext_pk_Proc)",
            "  Debug.Print Left(cm.Lines(n, 1), 20)",
            // Moving the code window there makes it the active procedure.
            "  cm.CodePane.Show",
            "  cm.CodePane.SetSelection n + 1, 1, n + 1, 1",
            "  Debug.Print ActiveProcedureName",
        },
        {vbp});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "True\nPublic Sub Describe(\nDescribe\n");
}

}  // namespace
