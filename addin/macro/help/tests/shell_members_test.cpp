// The helper's members from macro files run by the shell's command line
// ("halvornex-ide --macro FILE PROJECT.vbp") on the fixture project, in a
// private settings and Windows folder: the macro's checks, its standard
// output and the messages the shell's prompter writes to standard error.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include "ide/tests/fixture.h"

namespace {

// Result of one shell run: the process exit code and everything it wrote to standard output and
// standard error, captured as text after it finished.
struct Outcome {
    int status;
    std::string out, err;
};

class ShellMembers : public testing::Test {
protected:
    // Builds the private world each run reads: a zero splash delay, the helper's Macro Path and
    // Toolset Path pointing inside the temporary folder, an empty macros folder made by its .keep
    // file, a CRLF vbaddin.ini that enables the add-in, and the three-component fixture project
    // whose .vbp path is kept for run().
    void SetUp() override {
        dir_.write("config/halvornex/Halvornex IDE.ini", "[Add-Ins]\nSplash Milliseconds=0\n");
        dir_.write("config/halvornex/VB Halvornex For VB5.ini",
                   "[Settings]\nMacro Path=" + dir_.path() + "/macros\nToolset Path=" + dir_.path() + "/toolsets\n");
        dir_.write("macros/.keep", "");
        dir_.write("windows/vbaddin.ini", "[Add-Ins32]\r\nVBHalvornex5.Connect=1\r\n");
        dir_.write("project/Module1.bas", idetest::kModuleText);
        dir_.write("project/Class1.cls", idetest::kClassText);
        dir_.write("project/Form2.frm", idetest::kForm2Text);
        project_ = dir_.write("project/Project1.vbp",
                              idetest::crlf({"Type=Exe", "Module=Module1; Module1.bas", "Class=Class1; Class1.cls",
                                             "Form=Form2.frm", "Name=\"Project1\""}));
    }

    // Starts the shell with the macro file taken from the test data folder and the fixture
    // project. XDG_CONFIG_HOME and HALVORNEX_WINDOWS_DIR send it to the files SetUp wrote, and the
    // offscreen platform lets it run without a screen. A start or 60-second wait that fails is
    // recorded as a non-fatal failure, and whatever exit code and output exist are still returned.
    Outcome run(const std::string& macro) {
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(dir_.path()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", QString::fromStdString(dir_.path() + "/config"));
        env.insert("HALVORNEX_WINDOWS_DIR", QString::fromStdString(dir_.path() + "/windows"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.start(HALVORNEX_IDE, {"--macro", QString(KS_TESTDATA_DIR "/") + QString::fromStdString(macro),
                                QString::fromStdString(project_)});
        EXPECT_TRUE(p.waitForStarted());
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
    }

    idetest::TempDir dir_;
    std::string project_;
};

TEST_F(ShellMembers, CodeGetAndSet) {
    Outcome o = run("code_text.ksm");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("ok: MemberDeclaration let replaces both lines\n"), std::string::npos) << o.out;
    EXPECT_NE(o.out.find("done\n"), std::string::npos) << o.out;
    // Nothing on standard error means no prompter message was written during this macro.
    EXPECT_EQ(o.err, "");
}

TEST_F(ShellMembers, PropertyProceduresAndMemberInformation) {
    Outcome o = run("members.ksm");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("done\n"), std::string::npos) << o.out;
}

TEST_F(ShellMembers, TheLatestParseSmartSavesFirst) {
    Outcome o = run("parse.ksm");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("done\n"), std::string::npos) << o.out;
    // The dirty Module1 makes Smart Save ask through the prompter on standard error; the file on
    // disk must then hold the macro's new first line, so the save really happened before the
    // parse.
    EXPECT_NE(o.err.find("Smart Save: Component Module1 is dirty.  Would you like to save now?\n"), std::string::npos)
        << o.err;
    EXPECT_NE(dir_.read("project/Module1.bas").find("' a new first line"), std::string::npos) << "saved";
}

TEST_F(ShellMembers, EachGuardSaysWhyThroughThePrompter) {
    Outcome o = run("guards.ksm");
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("done\n"), std::string::npos) << o.out;
    // The exact text and order of the three guard messages, with nothing else on standard error.
    EXPECT_EQ(o.err,
              "VB Halvornex: There must be an active form to run this macro.\n"
              "VB Halvornex: There must be an active form with selected controls to run this macro.\n"
              "VB Halvornex: There must be an active code pane to run this macro.\n");
}

}  // namespace
