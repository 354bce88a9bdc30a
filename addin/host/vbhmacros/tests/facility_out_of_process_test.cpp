// The out-of-process editor: a class driven by name, the real editor
// program a tool runs in, and how the add-in meets an editor that cannot
// start, is too slow, or ends.
#include "addin/host/vbhmacros/tests/facility_fixture.h"

namespace {

using namespace facilitytest;

TEST_F(Facility, TheOutOfProcessEditorIsDrivenByNameAndItsEventsReachTheToolBox) {
    automation::Registry::instance().registerClass(macros::kOutOfProcessProgId,
                                                   [] { return std::make_shared<FakeOutOfProcessEditor>(); });
    FakeOutOfProcessEditor::busyAnswers = 2;
    Settings::RunOutOfProcess(true);
    auto connect = start();
    ASSERT_TRUE(connect);
    ASSERT_TRUE(outOfProcess(*connect).Started());
    EXPECT_TRUE(dialogService->messages.empty());
    auto& calls = FakeOutOfProcessEditor::calls;
    ASSERT_GE(calls.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 2),
              (std::vector<std::string>{"AddExtension Status. object", "AddExtension +VBIDE. object"}));
    // Busy is read until it answers False.
    EXPECT_EQ(std::vector<std::string>(calls.end() - 3, calls.end()),
              (std::vector<std::string>{"Busy", "Busy", "Busy"}));

    calls.clear();
    const std::string file = write("macros/far.ksm", "Sub Main()\r\nEnd Sub\r\n");
    outOfProcess(*connect).RunFile(file, 1, "Mode:=fast,x");
    // The macro's CommandArgs are made of the tool's command line.
    auto helper = std::dynamic_pointer_cast<ksMacroHelp>(connect->MacroHelp());
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->CommandArgs()->Item(Variant("Mode")).toString(), "fast");
    EXPECT_EQ(helper->CommandArgs()->Item(Variant("Raw")).toString(), "Mode:=fast,x");
    outOfProcess(*connect).Edit(file);
    outOfProcess(*connect).Show();
    EXPECT_EQ(calls, (std::vector<std::string>{"RunFile " + file, "EditFile " + file, "Show"}));

    calls.clear();
    auto editor = std::dynamic_pointer_cast<FakeOutOfProcessEditor>(facilityOf(*connect).OutOfProcessEditor());
    ASSERT_TRUE(editor);
    dobMainForm* toolBox = connect->ToolBoxDocument()->form();
    connect->ToolBoxDocument()->MacroBeginEvent();
    ASSERT_TRUE(toolBox->imgTool(ToolBox::kStopButton)->isEnabled());
    editor->fire("ErrorAlert",
                 Args{Variant(std::string("far.ksm")), Variant(int32_t(3)), Variant(std::string("Overflow"))});
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text, "Error Running Macro\r\nOverflow at line 3 in file 'far.ksm'");
    EXPECT_EQ(prompter->shown[0].style, 16);
    EXPECT_EQ(calls, (std::vector<std::string>{"ClearError"}));
    EXPECT_FALSE(toolBox->imgTool(ToolBox::kStopButton)->isEnabled());
    connect->ToolBoxDocument()->MacroBeginEvent();
    editor->fire("MacroEnd", Args{});
    EXPECT_FALSE(toolBox->imgTool(ToolBox::kStopButton)->isEnabled());

    // The tool box's Stop Macro stops a run out of process too.
    connect->ToolBoxDocument()->MacroBeginEvent();
    calls.clear();
    QTest::mouseClick(toolBox->imgTool(ToolBox::kStopButton), Qt::LeftButton);
    EXPECT_EQ(calls, std::vector<std::string>{"Stop"});

    // On screen, the editor comes up clear of the tool box: it is told where
    // the tool box stands (twips) before it shows.
    window->show();
    connect->Show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolBox->isVisible(); }));
    calls.clear();
    outOfProcess(*connect).Show();
    outOfProcess(*connect).Edit(file);
    const QRect box(toolBox->mapToGlobal(QPoint(0, 0)), toolBox->size());
    const std::string clear =
        "KeepClearOf " + std::to_string(vbrt::twipsOf(box.left())) + " " + std::to_string(vbrt::twipsOf(box.top())) +
        " " + std::to_string(vbrt::twipsOf(box.width())) + " " + std::to_string(vbrt::twipsOf(box.height()));
    EXPECT_EQ(calls, (std::vector<std::string>{clear, "Show", clear, "EditFile " + file}));

    calls.clear();
    vbe->Addins()->shutdown();
    EXPECT_EQ(calls, (std::vector<std::string>{"Quit"}));
}

TEST_F(Facility, AnOutOfProcessEditorThatCannotBeCreatedOrSetUpTurnsTheSettingOff) {
    struct Case {
        const char* name;
        bool registered;
    } cases[] = {{"class not registered", false}, {"set-up fails", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.registered) {
            automation::Registry::instance().registerClass(macros::kOutOfProcessProgId,
                                                           [] { return std::make_shared<FakeOutOfProcessEditor>(); });
            FakeOutOfProcessEditor::busyFails = true;
        } else {
            // As the registry answers for a class nobody registered (an
            // earlier test may have registered one under the name).
            automation::Registry::instance().registerClass(macros::kOutOfProcessProgId, []() -> automation::ObjectPtr {
                automation::raise(429, "Registry", "ActiveX component can't create object");
            });
        }
        dialogService->messages.clear();
        Settings::RunOutOfProcess(true);
        auto connect = start();
        ASSERT_TRUE(connect);
        ASSERT_EQ(dialogService->messages.size(), 1u);
        EXPECT_EQ(
            dialogService->messages[0].text.rfind("An error occurred while attempting to create and initialize", 0),
            0u);
        EXPECT_FALSE(Settings::RunOutOfProcess());
        EXPECT_FALSE(outOfProcess(*connect).Started());
        EXPECT_FALSE(facilityOf(*connect).OutOfProcessEditor());
        EXPECT_TRUE(connect->ToolBoxDocument());
        vbe->Addins()->shutdown();
    }
}

// The real editor program, too slow to say it is ready: creation fails
// within its bound and the add-in takes its failure path.
TEST_F(Facility, AnEditorProgramSlowerThanTheBoundTurnsTheSettingOff) {
    macroserver::MacroServerOptions options;
    options.program = KS_BIN_DIR "/mervale";
    options.startTimeoutMs = 300;
    options.extraArguments = {"--handshake-delay=5000"};
    macroserver::setMacroServerOptions(options);
    macroserver::registerMacroServerClasses();
    Settings::RunOutOfProcess(true);
    QElapsedTimer clock;
    clock.start();
    auto connect = start();
    ASSERT_TRUE(connect);
    EXPECT_LT(clock.elapsed(), 4000);
    ASSERT_EQ(dialogService->messages.size(), 1u);
    EXPECT_EQ(dialogService->messages[0].text.rfind("An error occurred while attempting to create and initialize", 0),
              0u);
    EXPECT_FALSE(Settings::RunOutOfProcess());
    EXPECT_FALSE(outOfProcess(*connect).Started());
    EXPECT_TRUE(connect->ToolBoxDocument());
    macroserver::setMacroServerOptions({});
}

// The real out-of-process editor: a tool marked to run out of process runs
// in the mervale program while the tool box waits in its event loop, and the
// editor's events end the run.
TEST_F(Facility, AMacroToolMarkedOutOfProcessRunsInTheEditorProgram) {
    auto connect = startWithEditorProgram();
    ASSERT_TRUE(connect);
    ASSERT_TRUE(outOfProcess(*connect).Started());
    EXPECT_TRUE(dialogService->messages.empty());
    auto editor = std::dynamic_pointer_cast<macroserver::MervaleApplication>(facilityOf(*connect).OutOfProcessEditor());
    ASSERT_TRUE(editor);
    const pid_t child = editor->childPid();
    ASSERT_GT(child, 0);

    vbe->VBProjects()->Add("Project1");
    write("macros/far.ksm",
          "Sub Main()\r\n  Status.Message = \"far away\"\r\n  Open \"" + root +
              "/far.txt\" For Append As #1\r\n"
              "  Print #1, Status.Message & \"|\" & VBIDE.VBProjects.Count & \"|\" & CommandArgs(\"Raw\") & "
              "\"|\" & vbext_ct_ClassModule & \"|\" & VBIDE.vbext_ct_ClassModule\r\n"
              "  Close #1\r\n"
              "  AddBitmapToMenuEntry AddMenuEntry(VBIDE.CommandBars(\"Add-Ins\"), \"Far\"), LoadPicture(\"" +
              root +
              "/far.png\")\r\n"
              "End Sub\r\n");
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(QString::fromStdString(root + "/far.png")));
    write("macros/bad.ksm", "Sub Main()\r\n  x = 1 / 0\r\nEnd Sub\r\n");
    dobMain& toolBox = *connect->ToolBoxDocument();
    dobMainForm& form = *toolBox.form();
    auto outOfProcess = [](const std::string& description, const std::string& file, const std::string& commandLine) {
        CVBHToolPtr tool = macroTool(description, file, 0, commandLine);
        tool->setRunOutOfProcess(true);
        return tool;
    };

    toolBox.Shelf()->RunTool(outOfProcess("Far Tool", "far.ksm", "go:=1"));
    // RunTool is back before the macro ends: the buttons wait for MacroEnd.
    EXPECT_FALSE(form.imgTool(0)->isEnabled());
    EXPECT_TRUE(form.imgTool(ToolBox::kActivateButton)->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.imgTool(0)->isEnabled(); }, 15000));
    // The IDE's constants cross to the editor program with its root.
    EXPECT_EQ(read("far.txt"), "far away|1|go:=1|2|2\r\n");
    // A picture loaded in the editor program reaches the menu entry.
    auto far = vbe->CommandBars()->Item(Variant(std::string("Add-Ins")))->Controls()->items().back();
    EXPECT_EQ(far->caption, "Far");
    QImage face;
    EXPECT_TRUE(face.loadFromData(QByteArray::fromStdString(far->face)));
    EXPECT_EQ(face.pixelColor(5, 5), QColor(Qt::blue));
    // The macro's own last word stays in the status window.
    EXPECT_EQ(connect->StatusDocument()->Message(), "far away");
    EXPECT_FALSE(form.imgTool(ToolBox::kActivateButton)->isEnabled());
    EXPECT_TRUE(prompter->shown.empty());

    toolBox.Shelf()->RunTool(outOfProcess("Bad Tool", "bad.ksm", ""));
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.imgTool(0)->isEnabled(); }, 15000));
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text,
              "Error Running Macro\r\nDivision by zero at line 2 in file '" + root + "/macros/bad.ksm'");
    EXPECT_EQ(prompter->shown[0].style, 16);
    EXPECT_EQ(connect->StatusDocument()->Message(), "Bad Tool complete");

    // Disconnecting quits the editor program.
    vbe->Addins()->shutdown();
    EXPECT_NE(::kill(child, 0), 0);
}

// A macro stuck in a loop in the editor program ends from the tool box's Stop
// Macro; another ends when the editor's window is closed while it runs (the
// editor asks, and takes Yes without a screen). Each time the run ends and
// the tool box's buttons work again.
TEST_F(Facility, ALoopingMacroOutOfProcessEndsFromTheToolBoxOrWhenTheEditorCloses) {
    auto connect = startWithEditorProgram();
    ASSERT_TRUE(connect);
    ASSERT_TRUE(outOfProcess(*connect).Started());
    write("macros/loop.ksm",
          "Sub Main()\r\n  Status.Message = \"looping\"\r\n  Dim i As Long\r\n  Do\r\n    i = (i + 1) Mod 1000\r\n"
          "  Loop\r\nEnd Sub\r\n");
    dobMain& toolBox = *connect->ToolBoxDocument();
    dobMainForm& form = *toolBox.form();
    CVBHToolPtr loop = macroTool("Loop", "loop.ksm", 0);
    loop->setRunOutOfProcess(true);
    auto runStuck = [&] {
        toolBox.Shelf()->RunTool(loop);
        EXPECT_TRUE(QTest::qWaitFor([&] { return connect->StatusDocument()->Message() == "looping"; }, 15000));
        QTest::qWait(200);
        EXPECT_FALSE(form.imgTool(0)->isEnabled()) << "the macro still runs";
        EXPECT_TRUE(form.imgTool(ToolBox::kStopButton)->isEnabled());
    };

    runStuck();
    QTest::mouseClick(form.imgTool(ToolBox::kStopButton), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.imgTool(0)->isEnabled(); }, 15000));
    EXPECT_FALSE(form.imgTool(ToolBox::kStopButton)->isEnabled());
    EXPECT_FALSE(outOfProcess(*connect).Busy());

    // The editor again, now one whose window is closed a moment after a macro begins.
    macroserver::MacroServerOptions options = macroserver::macroServerOptions();
    options.extraArguments = {"--close-when-running=300"};
    macroserver::setMacroServerOptions(options);
    outOfProcess(*connect).Start();
    outOfProcess(*connect).Show();
    runStuck();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form.imgTool(0)->isEnabled(); }, 15000));
    EXPECT_FALSE(outOfProcess(*connect).Busy());
    EXPECT_TRUE(prompter->shown.empty());
    vbe->Addins()->shutdown();
    macroserver::setMacroServerOptions({});
}

// A template macro run in the editor program works on the IDE's own
// objects: the template is created in the add-in's process.
TEST_F(Facility, TemplatesOfAMacroOutOfProcessAreMadeInTheAddIn) {
    macroserver::MacroServerOptions options;
    options.program = KS_BIN_DIR "/mervale";
    options.startTimeoutMs = 15000;
    options.callTimeoutMs = 15000;
    macroserver::setMacroServerOptions(options);
    macroserver::registerMacroServerClasses();
    registerStencilsClasses();
    Settings::RunOutOfProcess(true);
    auto connect = start();
    ASSERT_TRUE(connect && outOfProcess(*connect).Started());
    auto module = vbe->VBProjects()->Add("Project1")->VBComponents()->Add(ide::vbext_ct_StdModule);
    write("macros/stencil.ksm",
          "Sub Main()\r\n  Dim t, c\r\n  Set c = VBIDE.VBProjects(1).VBComponents(1)\r\n"
          "  Set t = CreateObject(\"VBStencils.CCodeTemplate\")\r\n"
          "  t.Code = \"' from far away\"\r\n  t.InsertCode c\r\n"
          "  t.PasteCode c.CodeModule.CodePane\r\nEnd Sub\r\n");
    CVBHToolPtr tool = macroTool("Stencil Tool", "stencil.ksm", 0, "");
    tool->setRunOutOfProcess(true);
    dobMain& toolBox = *connect->ToolBoxDocument();
    toolBox.Shelf()->RunTool(tool);
    ASSERT_TRUE(QTest::qWaitFor([&] { return toolBox.form()->imgTool(0)->isEnabled(); }, 15000));
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
    auto code = module->CodeModule();
    EXPECT_EQ(code->Lines(1, code->CountOfLines()), "' from far away\r\n' from far away");
    vbe->Addins()->shutdown();
}

// The sample's way of answering, Remove then Add on EventArgs, works across
// the pipe as it does in process: the request waits for the macro's end.
TEST_F(RequestAnswers, OutOfProcess) {
    auto connect = startWithEditorProgram();
    ASSERT_TRUE(connect);
    ASSERT_TRUE(outOfProcess(*connect).Started());
    saveWithEachAnswer(*connect, true);
    vbe->Addins()->shutdown();
    macroserver::setMacroServerOptions({});
}

// The editor program runs its files one after another: a request event
// whose macro waits behind another tool's run still gets that macro's answer.
TEST_F(RequestAnswers, OutOfProcessBehindAnotherRun) {
    auto connect = startWithEditorProgram();
    ASSERT_TRUE(connect);
    ASSERT_TRUE(outOfProcess(*connect).Started());
    const std::string go = root + "/go.txt";
    write("macros/first.ksm",
          "Sub Main()\r\n  Do While Len(Dir(\"" + go + "\")) = 0\r\n    DoEvents\r\n  Loop\r\nEnd Sub\r\n");
    write("macros/guard.ksm",
          "Sub Main()\r\n  If CurrentEvent <> \"File_RequestWriteFile\" Then Exit Sub\r\n"
          "  EventArgs.Remove \"Cancel\"\r\n  EventArgs.Add True, \"Cancel\"\r\nEnd Sub\r\n");
    auto guard = macroTool("Guard", "guard.ksm", VBEventBit::byName("File_RequestWriteFile")->mask());
    guard->setRunOutOfProcess(true);
    auto tools = CVBHTools::create();
    tools->Add(guard);
    connect->SetEventTools(tools);
    auto first = macroTool("First", "first.ksm", 0);
    first->setRunOutOfProcess(true);
    connect->ToolBoxDocument()->Shelf()->RunTool(first);
    auto module = vbe->VBProjects()->Add("Project1")->VBComponents()->Add(ide::vbext_ct_StdModule);
    QTimer::singleShot(300, [&] { write("go.txt", ""); });
    const std::string file = root + "/guarded.bas";
    EXPECT_NO_THROW(module->SaveAs(file));
    EXPECT_TRUE(QFile::exists(QString::fromStdString(go)));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
    EXPECT_TRUE(prompter->shown.empty());
    vbe->Addins()->shutdown();
    macroserver::setMacroServerOptions({});
}

// A macro in the out-of-process editor that disconnects the add-in: the
// add-in goes, the editor program with it, and nothing is left running.
TEST_F(Facility, AnOutOfProcessMacroThatDisconnectsItsOwnAddIn) {
    std::weak_ptr<Connect> connect = startWithEditorProgram();
    ASSERT_FALSE(connect.expired());
    ASSERT_TRUE(outOfProcess(*connect.lock()).Started());
    auto editor =
        std::dynamic_pointer_cast<macroserver::MervaleApplication>(facilityOf(*connect.lock()).OutOfProcessEditor());
    ASSERT_TRUE(editor);
    const pid_t child = editor->childPid();
    editor.reset();
    write("macros/leave.ksm", "Sub Main()\r\n  Open \"" + root +
                                  "/ran.txt\" For Append As #1\r\n  Print #1, \"before\"\r\n"
                                  "  Close #1\r\n  DisconnectAddIn \"VBHalvornex5.Connect\"\r\n  Open \"" +
                                  root +
                                  "/ran.txt\" For Append As #1\r\n  Print #1, \"after\"\r\n  Close #1\r\nEnd Sub\r\n");
    CVBHToolPtr tool = macroTool("Leave", "leave.ksm", 0);
    tool->setRunOutOfProcess(true);
    connect.lock()->ToolBoxDocument()->Shelf()->RunTool(tool);
    ASSERT_TRUE(QTest::qWaitFor([&] { return connect.expired(); }, 15000));
    waitFor(300);
    EXPECT_EQ(read("ran.txt"), "before\r\n");
    EXPECT_FALSE(vbe->Addins()->Item(Variant(std::string(ConnectText::kProgId)))->Connect());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ::kill(child, 0) != 0; }, 15000));
    macroserver::setMacroServerOptions({});
}

}  // namespace
