// The IDE's enumerations as bare constants in macros, by their VB5 names
// and values, and a macro that picks components by type with them.
#include "addin/host/vbhmacros/tests/shell_run.h"

namespace {

TEST_F(ShellMacro, TheIdeEnumerationsAreBareConstantsWithTheirVb5Values) {
    struct Case {
        const char* name;
        int value;
    } cases[] = {
        {"vbext_ct_StdModule", 1},
        {"vbext_ct_ClassModule", 2},
        {"vbext_ct_VBForm", 5},
        {"vbext_ct_UserControl", 8},
        {"vbext_ct_ActiveXDesigner", 11},
        {"vbext_ft_Form", 0},
        {"vbext_ft_Designers", 12},
        {"vbext_pk_Proc", 0},
        {"vbext_pk_Let", 1},
        {"vbext_pk_Set", 2},
        {"vbext_pk_Get", 3},
        {"vbext_mt_Method", 1},
        {"vbext_mt_Const", 5},
        {"vbext_Friend", 3},
        {"vbext_wt_CodeWindow", 0},
        {"vbext_wt_MainWindow", 100},
        {"vbext_cm_CommandLine", 3},
        {"vbext_dm_UserClosed", 1},
    };
    QStringList body;
    QString expected;
    for (const Case& c : cases) {
        // Spelled in another case: constants are found without case; the
        // library-qualified form gives the same value.
        body << QString("  Debug.Print \"%1=\" & %2 & \" \" & VBIDE.%1").arg(c.name, QString(c.name).toUpper());
        expected += QString("%1=%2 %2\n").arg(c.name).arg(c.value);
    }
    Outcome o = runMain(body);
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, expected);
}

TEST_F(ShellMacro, AMacroSelectsComponentsAndProceduresByTheIdeConstants) {
    Outcome o = runMain(
        {
            "  Dim c",
            "  For Each c In VBIDE.ActiveVBProject.VBComponents",
            "    Select Case c.Type",
            "      Case vbext_ct_StdModule: Debug.Print \"module \"; c.Name",
            "      Case vbext_ct_ClassModule: Debug.Print \"class \"; c.Name",
            "      Case vbext_ct_VBForm: Debug.Print \"form \"; c.Name",
            "    End Select",
            "  Next",
            "  With VBIDE.ActiveVBProject.VBComponents(\"CCustomer\").CodeModule",
            "    Debug.Print .ProcBodyLine(\"Name\", vbext_pk_Get); .ProcBodyLine(\"Name\", vbext_pk_Let)",
            "  End With",
        },
        {kSampleProject});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    // The code window does not show the attribute line inside Property Get.
    EXPECT_EQ(o.out, "form frmMain\nmodule mMain\nclass CCustomer\n 9  13 \n");
}

TEST_F(ShellMacro, TheSampleMacroListsTheClassMembersByTheirType) {
    Outcome o = run({"--macro", KS_SAMPLES_DIR "/macros/ListMembers.ksm", kSampleProject});
    EXPECT_EQ(o.status, 0) << o.err.toStdString();
    EXPECT_EQ(o.out, "CCustomer\n  property Name\n  property Kind\n  property Balance\n  method Charge\n");
}

// A name the IDE does not define stays an error, not a silent zero.
TEST_F(ShellMacro, AnUnknownIdeConstantIsStillAnError) {
    write("m.ksm", "Option Explicit\r\nSub Main()\r\n  Debug.Print vbext_ct_NoSuchType\r\nEnd Sub\r\n");
    Outcome o = run({"--macro", "m.ksm"});
    EXPECT_NE(o.status, 0);
    EXPECT_EQ(o.out, "");
    EXPECT_TRUE(o.err.startsWith("m.ksm:3: ")) << o.err.toStdString();
}

}  // namespace
