/*
 * Drives a real tool box inside a sandbox whose services, dialogs and host record what they are
 * asked instead of acting. Each test writes tool files and a tool set, loads it, and clicks
 * buttons or calls the box's handlers. It then checks the recorded program argument vectors, host
 * calls, messages, help and text requests, the buttons' enabled states and pictures, and the
 * status text. The first loaded tool sits at button 6, the next at 7 and so on; buttons 4 and 5
 * are the run-control buttons checked during and after macro runs.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QMenu>
#include <QTest>

#include "common/vbhsettings/Settings.h"
#include "vbprofile/private_profile.h"
#include "addin/host/vbhtoolbox/tests/toolbox_fixture.h"

namespace {

// Each test gets a fresh sandbox and tool box.
struct RunFixture : ::testing::Test {
    ToolBoxSandbox sandbox{false};
    dobMainPtr box;

    // Loads a set of these tools and shows the tool box.
    void load(const std::vector<ToolSpec>& tools) {
        // The written set becomes the default before the box is built, so the box opens with it.
        Settings::DefaultToolset(sandbox.writeToolSet("toolsets/run.kst", "Run", 1, tools));
        box = sandbox.makeToolBox(400, 100);
        // Calls made while loading are cleared, so the expectations see only what the clicks
        // caused.
        sandbox.host->calls.clear();
    }
    // Clicks the button widget itself, so the whole press-and-release path of ksToolButton runs.
    void click(int index) { QTest::mouseClick(box->form()->imgTool(index), Qt::LeftButton); }
    std::vector<std::vector<std::string>>& started() { return sandbox.services->started; }
};

TEST_F(RunFixture, ProgramsStartFromAnArgumentVector) {
    const std::string inMacros = sandbox.writeFile("macros/Tool.sh");
    const std::string outside = sandbox.writeFile("elsewhere/Other.sh");
    const std::string inToolsets = sandbox.writeFile("toolsets/Near.sh");
    load({{"In macros", CVBHTool::Program, "TOOL.SH", "-x \"two words\" ; rm -rf x"},
          {"Full path", CVBHTool::Program, outside, ""},
          {"Near the sets", CVBHTool::Program, "near.sh", "a"},
          {"Missing", CVBHTool::Program, "Nope.sh", "a"},
          {"Pattern", CVBHTool::Program, "*.sh", ""},
          {"Relative outside", CVBHTool::Program, "elsewhere/Other.sh", ""}});
    for (int i = 6; i < 12; ++i) click(i);
    // The ";" and "rm" arrive as plain argument words in a single argv, because the program starts
    // from an argument vector, not through a shell. "TOOL.SH" and "near.sh" resolve whatever their
    // case, while the missing, wildcard and relative-outside tools start nothing.
    EXPECT_EQ(started(), (std::vector<std::vector<std::string>>{
                             {inMacros, "-x", "two words", ";", "rm", "-rf", "x"}, {outside}, {inToolsets, "a"}}));
    // A program that is not there is named with every place looked at.
    const std::string lookedAt[] = {"Nope.sh", "*.sh", "elsewhere/Other.sh"};
    ASSERT_EQ(sandbox.dialogs->messages.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const std::string written = i == 2 ? "elsewhere/Other.sh" : lookedAt[i];
        EXPECT_EQ(sandbox.dialogs->messages[i].text,
                  "Error running tool: \r\n" + written + "\r\n\r\nFile not found. Looked for:\r\n" + sandbox.macros +
                      "/" + lookedAt[i] + "\r\n" + sandbox.toolsets + "/" + lookedAt[i]);
    }
    // After the errors the first tool's button is still clickable.
    EXPECT_TRUE(box->form()->imgTool(6)->Enabled());
}

// A tool's command line is written for Windows: its quotes and backslashes
// split as a Windows program splits them.
TEST_F(RunFixture, ToolCommandLinesSplitByTheWindowsRules) {
    const std::string tool = sandbox.writeFile("macros/Tool.sh");
    const struct {
        const char* commandLine;
        std::vector<std::string> arguments;
    } cases[] = {
        {"-f \"a\\\"b\" c\\\\\"d e\"", {"-f", "a\"b", "c\\d e"}},
        {"\"C:\\My Files\\\\\" x", {"C:\\My Files\\", "x"}},
        {"'single quotes' \"\"", {"'single", "quotes'", ""}},
    };
    // Windows splitting: in -f "a\"b" a backslash before a quote gives a literal quote, and c\\"d
    // e" gives one backslash with the quote opening a quoted run. A trailing \\" inside quotes
    // gives one backslash and closes the quotes. Single quotes are ordinary characters, and ""
    // gives an empty argument.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandLine);
        load({{"Tool", CVBHTool::Program, "Tool.sh", c.commandLine}});
        // load() leaves the services' record alone, so the record is cleared for each case.
        started().clear();
        click(6);
        std::vector<std::string> expected{tool};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(started(), (std::vector<std::vector<std::string>>{expected}));
    }
}

TEST_F(RunFixture, AProgramThatCannotStartGivesTheToolMessageAndUsableButtons) {
    sandbox.writeFile("macros/Tool.sh");
    load({{"Broken", CVBHTool::Program, "Tool.sh", ""}});
    sandbox.services->failStart = true;
    click(6);
    ASSERT_EQ(sandbox.dialogs->messages.size(), 1u);
    // The file was found, so the message has no "Looked for" list; the launcher's failure is
    // reported as "File not found".
    EXPECT_EQ(sandbox.dialogs->messages[0].text, "Error running tool: \r\nTool.sh\r\n\r\nFile not found");
    EXPECT_EQ(sandbox.dialogs->messages[0].title, "VB Halvornex");
    EXPECT_EQ(sandbox.dialogs->messages[0].style, vbrt::msgbox::kExclamation);
    EXPECT_TRUE(box->form()->imgTool(6)->Enabled());
    // After the failure the tool stays clickable, and button 5 is disabled as it is when nothing
    // runs.
    EXPECT_FALSE(box->form()->imgTool(5)->Enabled());
}

TEST_F(RunFixture, AddInsAreShownConnectedOrListedAndConnected) {
    load({{"Shown", CVBHTool::AddIn, "", "", 1, 0, true, "Lib.Shown"},
          {"Waiting", CVBHTool::AddIn, "", "", 1, 0, true, "Lib.Waiting"},
          {"New", CVBHTool::AddIn, "", "", 1, 0, true, "Lib_2.New.1"}});
    sandbox.host->addIns = {{"Lib.Shown", ToolBoxConnector::AddInState::Connected},
                            {"Lib.Waiting", ToolBoxConnector::AddInState::Disconnected}};
    click(6);
    click(7);
    click(8);
    // A Connected add-in is shown and a Disconnected one is connected. An unknown one makes the
    // host reload its list and look again before connecting.
    EXPECT_EQ(sandbox.host->calls,
              (std::vector<std::string>{"FindAddIn Lib.Shown", "ShowAddIn Lib.Shown", "FindAddIn Lib.Waiting",
                                        "ConnectAddIn Lib.Waiting", "FindAddIn Lib_2.New.1", "ReloadAddInList",
                                        "FindAddIn Lib_2.New.1", "ConnectAddIn Lib_2.New.1"}));
    // The newly found add-in is written to the Add-Ins32 section of vbaddin.ini with the value
    // "0".
    EXPECT_EQ(profile::GetPrivateProfileString("Add-Ins32", "Lib_2.New.1", "", "vbaddin.ini"), "0");
    EXPECT_TRUE(sandbox.dialogs->messages.empty());
}

TEST(ProgId, OnlyDotSeparatedWordsAreProgIds) {
    // In these cases, words joined by single dots pass, including a lone word. Empty words, "=",
    // spaces, line breaks, brackets and "/" fail.
    for (const char* good : {"UseTrace.Connect", "Lib_2.New.1", "Single"}) EXPECT_TRUE(isProgId(good)) << good;
    for (const char* bad : {"", ".Lib", "Lib.", "Lib..Class", "Lib.Class=1", "Lib Class", "Lib.Class\r\n[x]", "a/b"})
        EXPECT_FALSE(isProgId(bad)) << bad;
}

TEST_F(RunFixture, AnAddInNameThatIsNoProgIdIsNeverWrittenToTheAddInList) {
    load({{"Bad", CVBHTool::AddIn, "bad.dll", "", 1, 0, true, "Evil=1\r\n[Other]"}});
    click(6);
    // The bad name stops the run before FindAddIn, so the host gets no call and no vbaddin.ini
    // appears in the sandbox's windows folder.
    EXPECT_TRUE(sandbox.host->calls.empty());
    ASSERT_EQ(sandbox.dialogs->messages.size(), 1u);
    EXPECT_EQ(sandbox.dialogs->messages[0].text.rfind("Error running tool: \r\nbad.dll\r\n\r\n", 0), 0u);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(sandbox.root + "/windows/vbaddin.ini")));
}

TEST_F(RunFixture, AMacroRunsInProcessWithTheButtonsOfARunAndTheStatusMessages) {
    const std::string path = sandbox.writeFile("macros/Fmt.ksm");
    load({{"Format", CVBHTool::Macro, "fmt.ksm", "Indent:=4"}, {"Other", CVBHTool::Program, "x"}});
    std::vector<bool> enabledDuringRun;
    std::string statusDuringRun;
    sandbox.host->duringInProcessRun = [&] {
        for (int i = 0; i < box->ButtonCount(); ++i) enabledDuringRun.push_back(box->form()->imgTool(i)->Enabled());
        statusDuringRun = sandbox.host->statusDocument->Message();
    };
    click(6);
    // The host records RunFile as path|mode|CommandArgs, and "fmt.ksm" resolved to the written
    // Fmt.ksm.
    EXPECT_EQ(sandbox.host->calls, (std::vector<std::string>{"InProcess.RunFile " + path + "|1|Indent:=4"}));
    // Eight buttons: the five fixed ones before 5, button 5, and the two tools. During the
    // in-process run only button 5 is enabled.
    EXPECT_EQ(enabledDuringRun, (std::vector<bool>{false, false, false, false, false, true, false, false}));
    EXPECT_EQ(statusDuringRun, "Running Format");
    EXPECT_EQ(sandbox.host->statusDocument->Message(), "Format complete");
    // After the run every button but 4 and 5 is enabled again, and 5 shows its disabled Stop
    // picture.
    for (int i = 0; i < box->ButtonCount(); ++i) EXPECT_EQ(box->form()->imgTool(i)->Enabled(), i != 4 && i != 5) << i;
    EXPECT_EQ(box->form()->imgTool(5)->Picture(), box->form()->imgStopDis);
}

// A macro that reports in the status window keeps its last word there, in
// process and out of process; one that says nothing is followed by
// "<tool> complete".
TEST_F(RunFixture, AMacrosOwnLastStatusMessageStaysAfterItsRun) {
    sandbox.writeFile("macros/Fmt.ksm");
    sandbox.writeFile("macros/Far.ksm");
    load({{"Format", CVBHTool::Macro, "fmt.ksm"},
          {"Far", CVBHTool::Macro, "Far.ksm", "", CVBHTool::InToolBarBit | CVBHTool::RunOutOfProcessBit}});
    const struct {
        const char* name;
        int button;
        bool outOfProcess;
        const char* said;  // what the macro puts in the status window; null: nothing
        const char* after;
    } cases[] = {
        {"in process, its own message", 6, false, "Formatted caf\xE9", "Formatted caf\xE9"},
        {"in process, silent", 6, false, nullptr, "Format complete"},
        {"out of process, its own message", 7, true, "Far: 3 files checked", "Far: 3 files checked"},
        {"out of process, silent", 7, true, nullptr, "Far complete"},
    };
    // All cases share one tool box and status document, so each case must leave its own final
    // text. The setting is switched per case, and only the tool at button 7 also carries
    // RunOutOfProcessBit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Settings::RunOutOfProcess(c.outOfProcess);
        sandbox.host->duringInProcessRun = [&] {
            if (c.said) sandbox.host->statusDocument->setMessage(c.said);
        };
        click(c.button);
        // An out-of-process run returns at once, so the macro's message is set after the click and
        // MacroEndEvent is fired here to end the run.
        if (c.outOfProcess) {
            if (c.said) sandbox.host->statusDocument->setMessage(c.said);
            box->MacroEndEvent();
        }
        EXPECT_EQ(sandbox.host->statusDocument->Message(), c.after);
    }
}

// An out-of-process editor that cannot be reached: Activate and Show do
// nothing, Edit Macro says so; the IDE goes on.
TEST_F(RunFixture, AnOutOfProcessEditorThatFailsLeavesTheToolBoxWorking) {
    const std::string path = sandbox.writeFile("macros/Far.ksm");
    load({{"Far", CVBHTool::Macro, "Far.ksm", "", CVBHTool::InToolBarBit | CVBHTool::RunOutOfProcessBit}});
    Settings::RunOutOfProcess(true);
    Settings::MacroEditorChoice(2);
    sandbox.host->editorFails = true;
    click(ToolBox::kActivateButton);
    click(1);  // Show Macro Editor: the out-of-process one
    // A right press (Basic button 2) on the tool opens its pop-up, which is hidden before Edit
    // Macro is triggered directly.
    box->imgTool_MouseDown(6, 2);
    box->form()->mnuToolPopUp()->hide();
    box->form()->mnuEditMacro()->trigger();
    // All three requests reach the failing editor, but only Edit's failure becomes a message.
    EXPECT_EQ(sandbox.host->calls,
              (std::vector<std::string>{"OutOfProcess.Activate", "OutOfProcess.Show", "OutOfProcess.Edit " + path}));
    ASSERT_EQ(sandbox.dialogs->messages.size(), 1u);
    EXPECT_EQ(sandbox.dialogs->messages[0].text,
              "Error attempting to edit macro: \r\nFar.ksm\r\n\r\nThe remote server machine does not exist or is "
              "unavailable");
    EXPECT_EQ(sandbox.dialogs->messages[0].style, vbrt::msgbox::kExclamation);
}

TEST_F(RunFixture, AMacroRunsOutOfProcessWhenBothTheToolAndTheSettingSaySo) {
    const std::string path = sandbox.writeFile("macros/Check.ksm");
    load({{"Check", CVBHTool::Macro, "Check.ksm", "Mode:=fast,x",
           CVBHTool::InToolBarBit | CVBHTool::RunOutOfProcessBit}});
    Settings::RunOutOfProcess(true);
    click(6);
    // The engine makes the macro's CommandArgs of the tool's command line.
    EXPECT_EQ(sandbox.host->calls, (std::vector<std::string>{"OutOfProcess.RunFile " + path + "|1|Mode:=fast,x"}));
    dobMainForm* f = box->form();
    // While the out-of-process run goes on, button 4 becomes Activate with the tool's name in Tag,
    // Stop (5) is usable, and the tool's own button is locked.
    EXPECT_TRUE(f->imgTool(4)->Enabled());
    EXPECT_TRUE(f->imgTool(5)->Enabled());
    EXPECT_FALSE(f->imgTool(6)->Enabled());
    EXPECT_EQ(f->imgTool(4)->Picture(), f->imgActivate);
    EXPECT_EQ(f->imgTool(4)->Tag, "Check");
    EXPECT_EQ(sandbox.host->statusDocument->Message(), "Running Check");

    QTest::mouseClick(f->imgTool(4), Qt::LeftButton);
    // Clicking the Activate button brings the out-of-process editor forward.
    EXPECT_EQ(sandbox.host->calls.back(), "OutOfProcess.Activate");
    box->MacroEndEvent();
    EXPECT_EQ(sandbox.host->statusDocument->Message(), "Check complete");
    // MacroEndEvent ends the run, writes the completion text and unlocks the tool.
    EXPECT_TRUE(f->imgTool(6)->Enabled());

    // The setting off: the same tool runs in process.
    Settings::RunOutOfProcess(false);
    click(6);
    EXPECT_EQ(sandbox.host->calls.back(), "InProcess.RunFile " + path + "|1|Mode:=fast,x");
}

TEST_F(RunFixture, AMissingMacroSaysSoAndLeavesTheButtonsUsable) {
    load({{"Gone", CVBHTool::Macro, "macros\\Gone.ksm", ""}});
    click(6);
    ASSERT_EQ(sandbox.dialogs->messages.size(), 1u);
    // The tool's backslash becomes "/" in each folder looked in, the macro folder first and then
    // the tool-set folder; the host gets no call.
    EXPECT_EQ(sandbox.dialogs->messages[0].text,
              "Error running tool: \r\nmacros\\Gone.ksm\r\n\r\nFile not found. Looked for:\r\n" + sandbox.macros +
                  "/macros/Gone.ksm\r\n" + sandbox.toolsets + "/macros/Gone.ksm");
    EXPECT_TRUE(sandbox.host->calls.empty());
    EXPECT_TRUE(box->form()->imgTool(6)->Enabled());
    EXPECT_FALSE(box->form()->imgTool(5)->Enabled());
}

TEST_F(RunFixture, HelpAndTextFilesGoToTheirServicesWithTheResolvedFile) {
    const std::string help = sandbox.writeFile("macros/help/VB5.HLP");
    const std::string text = sandbox.writeFile("macros/ReadMe.txt");
    load({{"Help", CVBHTool::HelpFile, "Help\\vb5.hlp"},
          {"Text", CVBHTool::TextFile, "README.TXT"},
          {"No help", CVBHTool::HelpFile, "none.hlp"},
          {"No text", CVBHTool::TextFile, "none.txt"}});
    // "Help\vb5.hlp" and "README.TXT" find macros/help/VB5.HLP and ReadMe.txt whatever their case
    // and separator.
    for (int i = 6; i < 10; ++i) click(i);
    ASSERT_EQ(sandbox.dialogs->helpShown.size(), 1u);
    EXPECT_EQ(sandbox.dialogs->helpShown[0].file, help);
    EXPECT_EQ(sandbox.dialogs->helpShown[0].context, 3);
    // A missing text file still reaches the text service, with an empty path, while a missing help
    // file gives the message checked below.
    EXPECT_EQ(sandbox.services->textsOpened, (std::vector<std::string>{text, ""}));
    EXPECT_TRUE(started().empty());
    // A help file that is not there is named with the places looked at.
    ASSERT_EQ(sandbox.dialogs->messages.size(), 1u);
    EXPECT_EQ(sandbox.dialogs->messages[0].text,
              "Error running tool: \r\nnone.hlp\r\n\r\nFile not found. Looked for:\r\n" + sandbox.macros +
                  "/none.hlp\r\n" + sandbox.toolsets + "/none.hlp");
}

// Tools whose files live in a macro folder named in Cyrillic, the files
// themselves named in Chinese: each runs with the file the system has.
TEST_F(RunFixture, ToolsInAFolderNamedInAnyScriptRunWithTheirFiles) {
    const std::string folder = "\xD0\xA1\xD0\xBA\xD1\x80\xD0\xB8\xD0\xBF\xD1\x82\xD1\x8B";  // Скрипты
    Settings::MacroPath(sandbox.macros + "/" + folder);
    const std::string program = sandbox.writeFile("macros/" + folder + "/\xE5\xB7\xA5\xE5\x85\xB7.sh");
    const std::string macro = sandbox.writeFile("macros/" + folder + "/\xE6\xA0\xBC\xE5\xBC\x8F.ksm");
    const std::string help = sandbox.writeFile("macros/" + folder + "/\xE8\xAA\xAA\xE6\x98\x8E.html");
    const std::string text = sandbox.writeFile("macros/" + folder + "/\xE7\xAD\x86\xE8\xA8\x98.txt");
    load({{"Program", CVBHTool::Program, "\xE5\xB7\xA5\xE5\x85\xB7.sh", "\xD0\xB0\xD1\x80\xD0\xB3"},
          {"Macro", CVBHTool::Macro, "\xE6\xA0\xBC\xE5\xBC\x8F.ksm"},
          {"Help", CVBHTool::HelpFile, "\xE8\xAA\xAA\xE6\x98\x8E.html"},
          {"Text", CVBHTool::TextFile, "\xE7\xAD\x86\xE8\xA8\x98.txt"}});
    // The names are UTF-8 byte strings; each must arrive unchanged in the argv, the RunFile call,
    // the help request and the text service.
    for (int i = 6; i < 10; ++i) click(i);
    EXPECT_TRUE(sandbox.dialogs->messages.empty()) << sandbox.dialogs->messages.front().text;
    EXPECT_EQ(started(), (std::vector<std::vector<std::string>>{{program, "\xD0\xB0\xD1\x80\xD0\xB3"}}));
    EXPECT_EQ(sandbox.host->calls, (std::vector<std::string>{"InProcess.RunFile " + macro + "|1|"}));
    ASSERT_EQ(sandbox.dialogs->helpShown.size(), 1u);
    EXPECT_EQ(sandbox.dialogs->helpShown[0].file, help);
    EXPECT_EQ(sandbox.services->textsOpened, std::vector<std::string>{text});
}

TEST_F(RunFixture, ABusyMacroEditorOnlyBeeps) {
    sandbox.writeFile("macros/Tool.sh");
    load({{"Tool", CVBHTool::Program, "Tool.sh"}, {"M", CVBHTool::Macro, "Tool.sh"}});
    // Running and paused both count as busy. In each pass the button click and the automation
    // RunTool beep once each, giving 4 beeps, with nothing started and no host call.
    for (bool paused : {false, true}) {
        sandbox.host->running = !paused;
        sandbox.host->paused = paused;
        click(6);
        box->Shelf()->RunTool(box->Shelf()->Tools()->Item(automation::Variant("M")));
    }
    EXPECT_EQ(sandbox.services->beeps, 4);
    EXPECT_TRUE(started().empty());
    EXPECT_TRUE(sandbox.host->calls.empty());
}

TEST_F(RunFixture, AClickRunsTheClickedToolNotTheOneLastHovered) {
    const std::string a = sandbox.writeFile("macros/a");
    const std::string b = sandbox.writeFile("macros/b");
    load({{"A", CVBHTool::Program, "a"}, {"B", CVBHTool::Program, "b"}});
    box->imgTool_MouseMove(6);
    ASSERT_EQ(box->HoverIndex(), 6);
    // The hover sets HoverIndex to 6, but the click on 7 must run B.
    click(7);
    box->imgTool_MouseDown(7, 2);  // the pop-up judges by the button pressed, too
    box->form()->mnuToolPopUp()->hide();
    // The pop-up's Help item names the tool that took the right press, B.
    EXPECT_EQ(box->form()->mnuHelp()->text().toStdString(), "Help with B");
    EXPECT_EQ(started(), (std::vector<std::vector<std::string>>{{b}}));
}

TEST_F(RunFixture, NoToolRunsFromAButtonWhileTheIDERunsAProgram) {
    sandbox.writeFile("macros/a");
    load({{"A", CVBHTool::Program, "a"}});
    sandbox.host->runMode = true;
    // With the host in run mode, the click on the tool starts nothing.
    click(6);
    EXPECT_TRUE(started().empty());
}

}  // namespace
