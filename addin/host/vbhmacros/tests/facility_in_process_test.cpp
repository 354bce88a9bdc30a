// The in-process macro facility: the editor form, the start-up macro, runs
// from a tool, the editor or an IDE event, what a run shows the user, and a
// macro that takes its own add-in down.
#include "addin/host/vbhmacros/tests/facility_fixture.h"

namespace {

using namespace facilitytest;

TEST_F(Facility, TheStartUpMacroRunsOnceAboutASecondAfterStartUp) {
    write("macros/Autoexec.ksm", appending("ran.txt", "autoexec"));
    auto connect = start();
    ASSERT_TRUE(connect);
    frmMacroEditor& form = *facilityOf(*connect).MacroEditorForm();
    EXPECT_FALSE(form.form()->isVisible());
    EXPECT_EQ(form.tmrAutoexec()->interval(), 1000);
    EXPECT_TRUE(form.tmrAutoexec()->isActive());
    EXPECT_EQ(read("ran.txt"), "(none)");  // deferred to the event loop
    waitFor(1300);
    EXPECT_EQ(read("ran.txt"), "autoexec\r\n");
    EXPECT_FALSE(form.tmrAutoexec()->isActive());
    waitFor(1300);
    EXPECT_EQ(read("ran.txt"), "autoexec\r\n");
    // Enabling it again gives no second run on this connection.
    form.AutoexecMacro();
    EXPECT_FALSE(form.tmrAutoexec()->isActive());
    waitFor(1300);
    EXPECT_EQ(read("ran.txt"), "autoexec\r\n");
    EXPECT_TRUE(prompter->shown.empty());
}

// The splash outlasts the form's timer, which fires while it is up; the
// connection's AutoexecMacro after the splash then gives no second run.
TEST_F(Facility, TheStartUpMacroRunsOnceThoughTheSplashOutlastsTheTimer) {
    write("macros/Autoexec.ksm", appending("ran.txt", "autoexec"));
    profile::SaveSetting(ConnectText::kShellApplication, ConnectText::kShellSection, ConnectText::kSplashKey, "1500");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto connect = start();
    ASSERT_TRUE(connect);
    EXPECT_GE(connect->SplashShownFor().count(), 1400);
    waitFor(2500);
    EXPECT_EQ(read("ran.txt"), "autoexec\r\n");
}

TEST_F(Facility, AToolRunHasTheExtensionsAndItsErrorIsShownButTheStartUpMacrosIsNot) {
    write("macros/Autoexec.ksm", "Sub Main()\r\n  x = 1 / 0\r\nEnd Sub\r\n");
    auto connect = start();
    ASSERT_TRUE(connect);
    frmMacroEditor& form = *facilityOf(*connect).MacroEditorForm();
    form.tmrAutoexec_Timer();
    EXPECT_TRUE(prompter->shown.empty());
    EXPECT_FALSE(form.form()->isVisible());

    const std::string tool =
        write("tool.ksm",
              "Sub Main()\r\n  Status.Message = \"from the tool\"\r\n"
              "  Open \"" +
                  root +
                  "/out.txt\" For Output As #1\r\n"
                  "  Print #1, VBIDE.VBProjects.Count\r\n  Close #1\r\n  Err.Raise 5\r\nEnd Sub\r\n");
    vbe->VBProjects()->Add("Project1");
    inProcess(*connect).RunFile(tool, 0, "");
    EXPECT_EQ(connect->StatusDocument()->Message(), "from the tool");
    EXPECT_EQ(read("out.txt"), " 1 \r\n");
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text,
              "Error Running Macro\r\nInvalid procedure call or argument at line 6 in file '" + tool + "'");
    EXPECT_EQ(prompter->shown[0].title, "VB Halvornex");
    EXPECT_EQ(prompter->shown[0].style, 16);
    EXPECT_TRUE(form.form()->isVisible());
    EXPECT_FALSE(form.StartedByTool());
}

TEST_F(Facility, EditSelectsAnOpenDocumentAndOpensOthers) {
    auto connect = start();
    ASSERT_TRUE(connect);
    frmMacroEditor& form = *facilityOf(*connect).MacroEditorForm();
    const std::string a = write("a.ksm", "Sub Main()\r\nEnd Sub\r\n");
    const std::string b = write("b.ksm", "Sub Main()\r\nEnd Sub\r\n");
    struct Step {
        std::string file;
        int documents, current;
    } steps[] = {{a, 1, 1}, {b, 2, 2}, {a, 2, 1}, {b, 2, 2}};
    for (const Step& s : steps) {
        inProcess(*connect).Edit(s.file);
        EXPECT_EQ(form.SBP()->documentCount(), s.documents);
        EXPECT_EQ(form.SBP()->currentIndex(), s.current);
    }
    EXPECT_TRUE(form.form()->isVisible());
    EXPECT_EQ(form.form()->windowTitle(), "VB Halvornex - [b.ksm]");
    // A file that cannot be read opens nothing and says so through the dialog service.
    inProcess(*connect).Edit(root + "/missing.ksm");
    EXPECT_EQ(form.SBP()->documentCount(), 2);
    EXPECT_EQ(form.SBP()->currentIndex(), 2);
    EXPECT_TRUE(prompter->shown.empty());
    ASSERT_EQ(dialogService->messages.size(), 1u);
    EXPECT_EQ(dialogService->messages[0].text, "Cannot open the file \"" + root + "/missing.ksm\".");
    EXPECT_EQ(dialogService->messages[0].title, "VB Halvornex");
    EXPECT_EQ(dialogService->messages[0].style, vbrt::msgbox::kExclamation);
}

// The editor's Open starts beside the macro in front, and in the macro
// folder while no macro with a file is in front.
TEST_F(Facility, TheEditorsOpenAndSaveStartInTheMacroFolderOrBesideTheMacroInFront) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root) + QString::fromUtf8("/Macros caf\u00e9")));
    Settings::MacroPath(root + "/Macros caf\xE9");
    auto connect = start();
    ASSERT_TRUE(connect);
    frmMacroEditor& form = *facilityOf(*connect).MacroEditorForm();
    inProcess(*connect).Show();
    auto action = [&](const char* caption) {
        for (QAction* a : form.SBP()->findChildren<QAction*>())
            if (a->text().remove(QLatin1Char('&')) == caption) return a;
        return static_cast<QAction*>(nullptr);
    };
    QAction* open = action("Open...");
    ASSERT_TRUE(open);
    open->trigger();  // cancelled
    // A new macro's first Save starts there too.
    action("New")->trigger();
    action("Save")->trigger();  // cancelled
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(root + "/other")));
    const std::string other = write("other/b.ksm", "Sub Main()\r\nEnd Sub\r\n");
    inProcess(*connect).Edit(other);
    open->trigger();
    ASSERT_EQ(dialogService->fileQuestions.size(), 3u);
    EXPECT_EQ(dialogService->fileQuestions[0].request.initialFolder, root + "/Macros caf\xE9");
    EXPECT_EQ(dialogService->fileQuestions[1].request.title, "Save Macro");
    EXPECT_EQ(dialogService->fileQuestions[1].request.initialFolder, root + "/Macros caf\xE9");
    EXPECT_EQ(dialogService->fileQuestions[2].request.initialFolder, root + "/other");
}

// A macro's MsgBox in the shell is the dialog service's message box, in
// Basic's styles and answers; a box without a title has the add-in's.
TEST_F(Facility, AMacrosMsgBoxGoesThroughTheDialogService) {
    auto connect = start();
    ASSERT_TRUE(connect);
    const std::string file = write(
        "macros/ask.ksm", "Sub Main()\r\n  Open \"" + root +
                              "/answer.txt\" For Output As #1\r\n"
                              "  Print #1, MsgBox(\"Go on?\", vbYesNo + vbQuestion, \"Ask\"); MsgBox(\"Done\")\r\n"
                              "  Close #1\r\nEnd Sub\r\n");
    dialogService->answers = {vbrt::msgbox::kNo};
    inProcess(*connect).RunFile(file, 0, "");
    EXPECT_EQ(read("answer.txt"), " 7  1 \r\n");
    ASSERT_EQ(dialogService->messages.size(), 2u);
    EXPECT_EQ(dialogService->messages[0].text, "Go on?");
    EXPECT_EQ(dialogService->messages[0].title, "Ask");
    EXPECT_EQ(dialogService->messages[0].style, vbrt::msgbox::kYesNo | vbrt::msgbox::kQuestion);
    EXPECT_EQ(dialogService->messages[1].title, "VB Halvornex");
    EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(Facility, OnlyARunFromTheVisibleEditorAsksToSaveAChangedDocument) {
    auto connect = start();
    ASSERT_TRUE(connect);
    frmMacroEditor& form = *facilityOf(*connect).MacroEditorForm();
    const std::string file = write("edited.ksm", "Sub Main()\r\nEnd Sub\r\n");
    inProcess(*connect).Edit(file);
    basic::MacroDocument* doc = form.SBP()->currentDocument();
    ASSERT_TRUE(doc);
    doc->moveCursor(QTextCursor::End);
    doc->insertPlainText("' typed\n");  // as the user types
    ASSERT_TRUE(doc->isDirty());

    // Run by a tool: never asked.
    inProcess(*connect).RunFile(file, 0, "");
    EXPECT_TRUE(dialogService->messages.empty());
    // Run from the editor, answered No: asked over the editor, naming the
    // macro; nothing saved.
    dialogService->answers.push_back(vbrt::msgbox::kNo);
    form.SBP()->runCurrent();
    ASSERT_EQ(dialogService->messages.size(), 1u);
    EXPECT_EQ(dialogService->messages[0].text, file + " has unsaved changes.  Would you like to save now?");
    EXPECT_EQ(dialogService->messages[0].title, "VB Halvornex");
    EXPECT_EQ(dialogService->messages[0].style, vbrt::msgbox::kYesNo | vbrt::msgbox::kQuestion);
    EXPECT_EQ(dialogService->messages[0].parent, form.form());
    EXPECT_TRUE(doc->isDirty());
    // Answered Yes: the document is saved before it runs.
    dialogService->answers.push_back(vbrt::msgbox::kYes);
    form.SBP()->runCurrent();
    EXPECT_EQ(dialogService->messages.size(), 2u);
    EXPECT_FALSE(doc->isDirty());
    EXPECT_EQ(read("edited.ksm"), "Sub Main()\r\nEnd Sub\r\n' typed\r\n");
    // Hidden editor: not asked.
    doc->insertPlainText("' more\n");
    form.form()->close();
    form.SBP()->runCurrent();
    EXPECT_EQ(dialogService->messages.size(), 2u);
    EXPECT_TRUE(prompter->shown.empty());
}

TEST_F(Facility, TheCloseBoxHidesAndShutDownKeepsThePlace) {
    auto connect = start();
    ASSERT_TRUE(connect);
    std::shared_ptr<frmMacroEditor> form = facilityOf(*connect).MacroEditorForm();
    inProcess(*connect).Show();
    ASSERT_TRUE(form->form()->isVisible());
    form->form()->move(40, 30);
    EXPECT_FALSE(form->form()->close());
    EXPECT_FALSE(form->form()->isVisible());
    ASSERT_TRUE(form->form());

    vbe->Addins()->shutdown();
    EXPECT_FALSE(form->form());
    EXPECT_FALSE(form->Connector());
    const auto placed = profile::GetAllSettings(Settings::kAppName, "Macro Editor");
    std::vector<std::string> keys;
    for (const auto& [key, value] : placed) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"Left", "Top", "Height", "Width"}));
}

TEST_F(Facility, TheToolBoxDialogsOpenThroughTheDialogServices) {
    auto connect = start();
    ASSERT_TRUE(connect);
    struct Case {
        const char* click;  // the editor prompt's button, or "" to close it
        int result;
    } cases[] = {{"cmdInProcess", 1}, {"cmdOutOfProcess", 2}, {"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.click);
        dialogService->modalDrivers.push_back([&c](QDialog& d) {
            auto* prompt = dynamic_cast<frmEditorPrompt*>(&d);
            ASSERT_TRUE(prompt);
            EXPECT_EQ(d.windowTitle(), "Macro Editor");
            const QRect screen = d.screen()->geometry();
            EXPECT_NEAR(d.frameGeometry().center().x(), screen.center().x(), 1);
            EXPECT_NEAR(d.frameGeometry().center().y(), screen.center().y(), 1);
            if (*c.click)
                QTest::mouseClick(d.findChild<QPushButton*>(c.click), Qt::LeftButton);
            else
                d.reject();
            EXPECT_FALSE(d.isVisible());
        });
        EXPECT_EQ(connect->PromptForEditor(), c.result);
    }
    // Nobody answers: each dialog is rejected.
    dialogService->modalShown.clear();
    connect->ShowOptionsDialog();
    EXPECT_FALSE(connect->FindMacro());
    EXPECT_EQ(dialogService->modalShown, (std::vector<std::string>{"frmOption", "frmFindMacro"}));
    EXPECT_TRUE(dialogService->messages.empty());
}

TEST_F(Facility, TheToolBoxRunsAMacroToolInProcessAndAnIdeEventRunsTheSubscribedOne) {
    auto connect = start();
    ASSERT_TRUE(connect);
    write("macros/tool.ksm",
          "Sub Main()\r\n  Open \"" + root +
              "/log.txt\" For Append As #1\r\n"
              "  Print #1, \"ran with \"; VBIDE.VBProjects.Count; \"project(s)\"\r\n  Close #1\r\nEnd Sub\r\n");
    vbe->VBProjects()->Add("Project1");
    dobMain& toolBox = *connect->ToolBoxDocument();
    toolBox.Shelf()->RunTool(macroTool("Log It", "tool.ksm", 0));
    EXPECT_EQ(read("log.txt"), "ran with  1 project(s)\r\n");
    EXPECT_EQ(connect->StatusDocument()->Message(), "Log It complete");
    EXPECT_FALSE(toolBox.form()->imgTool(ToolBox::kStopButton)->isEnabled());
    EXPECT_TRUE(prompter->shown.empty());

    // Subscribed to a component being added: the model's event runs it.
    auto tools = CVBHTools::create();
    tools->Add(macroTool("On Add", "tool.ksm", VBEventBit::byName("Components_ItemAdded")->mask()));
    tools->Add(macroTool("On Remove", "other.ksm", VBEventBit::byName("Components_ItemRemoved")->mask()));
    connect->SetEventTools(tools);
    vbe->VBProjects()->Item(Variant(int32_t(1)))->VBComponents()->Add(ide::vbext_ct_StdModule);
    EXPECT_EQ(read("log.txt"), "ran with  1 project(s)\r\nran with  1 project(s)\r\n");
    EXPECT_TRUE(dialogService->messages.empty());
}

// What the host and the tool box call by name on the form: an extension
// added that way reaches the next run, Run answers True while a macro runs
// and putting False stops it, and Connector is the add-in.
TEST_F(Facility, TheFormsMembersByNameAddExtensionsAndStopARun) {
    auto connect = start();
    ASSERT_TRUE(connect);
    std::shared_ptr<frmMacroEditor> form = facilityOf(*connect).MacroEditorForm();
    EXPECT_EQ(form->get("Connector").toObject(), std::static_pointer_cast<automation::Object>(connect));
    auto box = automation::Collection::create();
    form->call("AddExtension", Args{Variant(std::string("Box")), Variant(box)});
    write(
        "macros/loop.ksm",
        "Sub Main()\r\n  Box.Add \"started\"\r\n  Do\r\n    DoEvents\r\n  Loop\r\n  Box.Add \"never\"\r\nEnd Sub\r\n");
    bool sawRunning = false;
    QTimer::singleShot(200, [&] {
        sawRunning = form->get("Run").toBool() && inProcess(*connect).Running();
        EXPECT_FALSE(form->get("Pause").toBool());
        form->let("Run", Variant(false));
    });
    form->call("RunMacro", Args{Variant(root + "/macros/loop.ksm"), Variant(int16_t(0)), Variant(std::string())});
    EXPECT_TRUE(sawRunning);
    EXPECT_FALSE(form->get("Run").toBool());
    ASSERT_EQ(box->Count(), 1);
    EXPECT_EQ(box->Item(Variant(int32_t(1))).toString(), "started");
    EXPECT_TRUE(prompter->shown.empty());

    // Removed by name: to a run the name is a plain variable again.
    form->call("RemoveExtension", Args{Variant(std::string("Box"))});
    inProcess(*connect).RunFile(root + "/macros/loop.ksm", 0, "");
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_EQ(prompter->shown[0].text,
              "Error Running Macro\r\nObject required at line 2 in file '" + root + "/macros/loop.ksm'");
    EXPECT_EQ(box->Count(), 1);
}

// A macro that takes its own add-in down, by each way a macro or the user
// has: the run stops where it is, and the editor it ran on goes once the
// interpreter has returned.
TEST_F(Facility, AMacroThatDisconnectsItsOwnAddInStopsAndTheEditorGoesAfterTheRun) {
    const std::string list = root + "/windows/vbaddin.ini";
    struct Case {
        const char* name;
        std::string line;             // the statement between the two prints
        std::function<void()> later;  // done by the user while the macro stands paused
        bool fromEditor;              // run with the editor's Run instead of the start-up timer
    } cases[] = {
        {"DisconnectAddIn", "  DisconnectAddIn \"VBHalvornex5.Connect\"", nullptr, false},
        {"Connect = False", "  VBIDE.Addins(\"VBHalvornex5.Connect\").Connect = False", nullptr, false},
        {"Update after leaving the list",
         "  Open \"" + list +
             "\" For Output As #2\r\n  Print #2, \"[Add-Ins32]\"\r\n  Close #2\r\n  VBIDE.Addins.Update",
         nullptr, false},
        {"DisconnectAddIn from the editor", "  DisconnectAddIn \"VBHalvornex5.Connect\"", nullptr, true},
        {"Add-In Manager while paused", "  Stop",
         [this] { vbe->Addins()->Item(Variant(std::string(ConnectText::kProgId)))->setConnect(false); }, false},
        {"shell closed while paused", "  Stop", [this] { window->close(); }, false},
        {"Add-In Manager while running", "  Do\r\n    DoEvents\r\n  Loop",
         [this] { vbe->Addins()->Item(Variant(std::string(ConnectText::kProgId)))->setConnect(false); }, false},
        {"shell closed while running", "  Do\r\n    DoEvents\r\n  Loop", [this] { window->close(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(QString::fromStdString(root + "/ran.txt"));
        profile::WritePrivateProfileString("Add-Ins32", ConnectText::kProgId, "1", "vbaddin.ini");
        if (!window) window = std::make_unique<ideshell::MainWindow>(vbe);
        const std::string macro = "Sub Main()\r\n  Open \"" + root +
                                  "/ran.txt\" For Append As #1\r\n"
                                  "  Print #1, \"before\"\r\n  Close #1\r\n" +
                                  c.line +
                                  "\r\n"
                                  "  Open \"" +
                                  root +
                                  "/ran.txt\" For Append As #1\r\n"
                                  "  Print #1, \"after\"\r\n  Close #1\r\nEnd Sub\r\n";
        write("macros/Autoexec.ksm", macro);
        std::weak_ptr<Connect> connect = start();
        ASSERT_FALSE(connect.expired());
        std::weak_ptr<frmMacroEditor> form = facilityOf(*connect.lock()).MacroEditorForm();
        if (c.later) QTimer::singleShot(50, c.later);
        if (c.fromEditor) {
            form.lock()->tmrAutoexec()->stop();
            inProcess(*connect.lock()).Edit(root + "/macros/Autoexec.ksm");
            QTimer::singleShot(0, [form] { form.lock()->SBP()->runAction()->trigger(); });
        } else {
            form.lock()->tmrAutoexec()->setInterval(0);
            form.lock()->AutoexecMacro();
        }
        // Once the interpreter has returned the form goes; a loaded machine may take a while.
        EXPECT_TRUE(QTest::qWaitFor([&] { return form.expired(); }, 10000));
        EXPECT_EQ(read("ran.txt"), "before\r\n");
        EXPECT_TRUE(connect.expired());
        const auto addIn = vbe->Addins()->Count() ? vbe->Addins()->items().front() : nullptr;
        EXPECT_TRUE(!addIn || !addIn->Connect());
        EXPECT_TRUE(prompter->shown.empty());
        vbe->Addins()->shutdown();
    }
}

// The IDE's connection calls are not members a macro can call by name.
TEST_F(Facility, AMacroReachesOnlyThePublicMembersOfTheAddInObject) {
    auto connect = start();
    ASSERT_TRUE(connect);
    struct Case {
        const char* call;
        const char* error;  // "" when it works
    } cases[] = {
        {"o.OnDisconnection 0", "Object doesn't support this property or method"},
        {"o.OnConnection VBIDE, 0, Nothing", "Object doesn't support this property or method"},
        {"o.OnStartupComplete", "Object doesn't support this property or method"},
        {"o.OnAddInsUpdate", "Object doesn't support this property or method"},
        {"o.Hide", ""},
        {"o.Show", ""},
        {"If o.MacroHelp Is Nothing Then Err.Raise 5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        prompter->shown.clear();
        const std::string tool =
            write("call.ksm", "Sub Main()\r\n  Set o = VBIDE.Addins(\"VBHalvornex5.Connect\").Object\r\n  " +
                                  std::string(c.call) + "\r\nEnd Sub\r\n");
        inProcess(*connect).RunFile(tool, 0, "");
        if (*c.error) {
            ASSERT_EQ(prompter->shown.size(), 1u);
            EXPECT_EQ(prompter->shown[0].text,
                      "Error Running Macro\r\n" + std::string(c.error) + " at line 3 in file '" + tool + "'");
        } else {
            EXPECT_TRUE(prompter->shown.empty());
        }
        EXPECT_TRUE(vbe->Addins()->Item(Variant(std::string(ConnectText::kProgId)))->Connect());
        EXPECT_TRUE(connect->MacroHelp());
    }
}

TEST_F(RequestAnswers, InProcess) {
    auto connect = start();
    ASSERT_TRUE(connect);
    saveWithEachAnswer(*connect, false);
}

// What a macro run inside the shell prints with Debug.Print shows in the
// Immediate window, whichever way the run started, in any script a macro
// file read as UTF-8 holds.
TEST_F(Facility, DebugPrintOfARunInsideTheShellGoesToTheImmediateWindow) {
    write("macros/Autoexec.ksm", "Sub Main()\r\n  Debug.Print \"from autoexec\"; 1 + 1\r\nEnd Sub\r\n");
    auto connect = start();
    ASSERT_TRUE(connect);
    frmMacroEditor& form = *facilityOf(*connect).MacroEditorForm();
    const std::string tool = write("macros/print.ksm",
                                   "Sub Main()\r\n  Debug.Print \"from a tool: Caf\xc3\xa9 "
                                   "\xd0\x9f\xd1\x80\xd0\xb8\"\r\n  Debug.Print \"x\";\r\nEnd Sub\r\n");
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string shown;  // the Immediate window's whole text after it
    } cases[] = {
        {"start-up macro", [&] { form.tmrAutoexec_Timer(); }, "from autoexec 2 \n"},
        {"tool box", [&] { connect->ToolBoxDocument()->Shelf()->RunTool(macroTool("Print", "print.ksm", 0)); },
         "from autoexec 2 \nfrom a tool: Caf\xc3\xa9 \xd0\x9f\xd1\x80\xd0\xb8\nx"},
        {"the editor's Run",
         [&] {
             inProcess(*connect).Edit(tool);
             form.SBP()->runAction()->trigger();
         },
         "from autoexec 2 \nfrom a tool: Caf\xc3\xa9 \xd0\x9f\xd1\x80\xd0\xb8\nx"
         "from a tool: Caf\xc3\xa9 \xd0\x9f\xd1\x80\xd0\xb8\nx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        EXPECT_EQ(window->immediate()->toPlainText().toStdString(), c.shown);
    }
    EXPECT_TRUE(prompter->shown.empty());
}

// LoadPicture gives a macro a picture for a menu entry, from a picture file
// of any kind Qt reads; a missing file and one that holds no picture fail
// as Basic's LoadPicture fails.
TEST_F(Facility, LoadPictureGivesAMenuEntryItsFace) {
    auto connect = start();
    ASSERT_TRUE(connect);
    QImage image(20, 12, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 40));
    ASSERT_TRUE(image.save(QString::fromStdString(root + "/face.png")));
    ASSERT_TRUE(image.save(QString::fromStdString(root + "/face.bmp")));
    write("text.bmp", "not a picture");
    struct Case {
        const char* file;
        const char* error;  // "" when the face is set
    } cases[] = {
        {"face.png", ""},
        {"face.bmp", ""},
        {"missing.bmp", "File not found: "},
        {"text.bmp", "Invalid picture: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        prompter->shown.clear();
        const std::string path = root + "/" + c.file;
        const std::string tool =
            write("face.ksm",
                  "Sub Main()\r\n  Dim p, m\r\n  Set m = AddMenuEntry(VBIDE.CommandBars(\"Add-Ins\"), \"Mine\")\r\n"
                  "  Set p = LoadPicture(\"" +
                      path +
                      "\")\r\n"
                      "  AddBitmapToMenuEntry m, p\r\n  Status.Message = p.Width & \"x\" & p.Height\r\nEnd Sub\r\n");
        inProcess(*connect).RunFile(tool, 0, "");
        auto bar = vbe->CommandBars()->Item(Variant(std::string("Add-Ins")));
        auto entry = bar->Controls()->items().back();
        ASSERT_EQ(entry->caption, "Mine");
        if (*c.error) {
            ASSERT_EQ(prompter->shown.size(), 1u);
            EXPECT_EQ(prompter->shown[0].text,
                      "Error Running Macro\r\n" + std::string(c.error) + path + " at line 4 in file '" + tool + "'");
            EXPECT_TRUE(entry->face.empty());
        } else {
            EXPECT_TRUE(prompter->shown.empty());
            QImage face;
            ASSERT_TRUE(face.loadFromData(QByteArray::fromStdString(entry->face)));
            EXPECT_EQ(face.size(), QSize(20, 12));
            EXPECT_EQ(face.pixelColor(3, 3), QColor(200, 40, 40));
            EXPECT_EQ(connect->StatusDocument()->Message(), "529x318");  // HiMetric at 96 pixels an inch
        }
        entry->Delete();
    }
}

}  // namespace
