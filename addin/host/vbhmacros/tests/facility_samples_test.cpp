// The sample tool sets and macros as a user meets them: each tool finds its
// file, the formatter, spell checker and template tools, and the sample
// event macros on the shell's commands.
#include "addin/host/vbhmacros/tests/facility_fixture.h"

namespace {

using namespace facilitytest;

// A fresh user's settings name the folders beside the programs, which the
// build fills with the samples: every tool of the sample sets finds its file
// there, the program tool a program of the suite.
TEST_F(Facility, EverySampleToolFindsItsFileInTheDefaultFolders) {
    App::setPath(std::string(KS_BIN_DIR));
    profile::DeleteSetting(Settings::kAppName, "Settings");
    Settings::LoadSettings();
    EXPECT_EQ(Settings::MacroPath(), KS_BIN_DIR "/macros");
    EXPECT_EQ(Settings::ToolsetPath(), KS_BIN_DIR "/toolsets");
    ASSERT_TRUE(QFile::exists(QString::fromStdString(Settings::DefaultToolset())));
    auto connect = start();
    ASSERT_TRUE(connect);
    std::vector<std::string> found;
    for (const char* set : {"default.kst", "events.kst"}) {
        auto tools = CVBHTools::create();
        ASSERT_TRUE(tools->Load(Settings::ToolsetPath() + "/" + set));
        for (int32_t i = 1; i <= tools->Count(); ++i) {
            CVBHToolPtr tool = tools->Item(Variant(i));
            if (tool->FileName.empty()) continue;
            const std::string path = connect->ToolBoxDocument()->Shelf()->ResolveInMacroPath(tool->FileName);
            EXPECT_FALSE(path.empty()) << tool->Description << ": " << tool->FileName;
            found.push_back(QFileInfo(QString::fromStdString(path)).canonicalFilePath().toStdString());
        }
    }
    const std::string bin = QFileInfo(KS_BIN_DIR).canonicalFilePath().toStdString();
    EXPECT_EQ(found, (std::vector<std::string>{
                         bin + "/VBHLVTSM", bin + "/macros/FormatProc.ksm", bin + "/macros/Samples.html",
                         bin + "/macros/ReadMe.txt", bin + "/macros/FormatSettings.ksm", bin + "/macros/SpellCheck.ksm",
                         bin + "/macros/InsertCodeTemplate.ksm", bin + "/macros/RecordControlTemplate.ksm",
                         bin + "/macros/ApplyControlTemplate.ksm", bin + "/macros/PropertyTemplates.ksm",
                         bin + "/macros/Stamp.ksm", bin + "/macros/CheckSave.ksm", bin + "/macros/LogRenames.ksm"}));
    // The template tools keep their templates in "templates" of the macro
    // folder, where the build puts the sample templates.
    EXPECT_EQ(QDir(KS_BIN_DIR "/macros/templates").entryList({"*.cdt", "*.ctt", "*.ptt"}, QDir::Files, QDir::Name),
              (QStringList{"Dialog Button.ptt", "ErrorHandler.cdt", "Name Field.ctt"}));
}

// A fresh user: the shell writes its add-in list, the add-in connects,
// the tool box shows the default tool set from the folder beside the
// programs, and each of its tools does what samples/ReadMe.txt says.
TEST_F(Facility, AFreshUserGetsTheSampleToolBoxAndEveryToolWorks) {
    QFile::remove(QString::fromStdString(root + "/windows/vbaddin.ini"));
    ASSERT_TRUE(ideshell::writeAddInListIfMissing());
    auto connect = startOnTheSampleProject();
    ASSERT_TRUE(connect);
    EXPECT_FALSE(vbe->Addins()->Item(Variant("UseTrace.Connect"))->Connect());
    auto box = connect->ToolBoxDocument();
    ASSERT_TRUE(box && box->form());
    const std::string bin = QFileInfo(KS_BIN_DIR).canonicalFilePath().toStdString();
    auto canonical = [](const std::string& line) {
        const std::size_t space = line.find(' ');
        return line.substr(0, space + 1) +
               QFileInfo(QString::fromStdString(line.substr(space + 1))).canonicalFilePath().toStdString();
    };
    struct Case {
        const char* tip;
        std::string started;  // what the tool set off, "" for nothing outside
        const char* message;  // the start of the message it gave, "" for none
    };
    const std::vector<Case> cases = {
        {"Tool Set Manager", "start " + bin + "/VBHLVTSM", ""},
        {"Where Used", "", "'UseTrace.Connect' could not be loaded."},  // the browser is not installed here
        // Without a code window the macro says what it needs.
        {"Format Procedure", "", "There must be an active code pane to run this macro."},
        {"Sample Help", "help " + bin + "/macros/Samples.html", ""},
        {"Read Me", "text " + bin + "/macros/ReadMe.txt", ""},
    };
    for (const Case& c : cases) {
        dobMainForm* f = box->form();
        int index = -1;
        for (int i = 0; i < f->imgToolCount(); ++i)
            if (f->imgTool(i)->ToolTipText() == c.tip && !f->imgTool(i)->isHidden()) index = i;
        ASSERT_GE(index, 0) << c.tip;
        toolBoxServices->started.clear();
        dialogService->helpShown.clear();
        dialogService->messages.clear();
        prompter->shown.clear();
        QTest::mouseClick(f->imgTool(index), Qt::LeftButton);
        waitFor(50);
        std::vector<std::string> started;
        for (const auto& line : toolBoxServices->started) started.push_back(canonical(line));
        for (const auto& help : dialogService->helpShown) started.push_back(canonical("help " + help.file));
        EXPECT_EQ(started, c.started.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.started})
            << c.tip;
        // What the user was told, by the tool box or by the IDE.
        std::vector<std::string> told = dialogService->messageTexts();
        for (const auto& shown : prompter->shown) told.push_back(shown.text);
        if (*c.message) {
            ASSERT_EQ(told.size(), 1u) << c.tip;
            EXPECT_EQ(told[0].rfind(c.message, 0), 0u) << told[0];
        } else {
            EXPECT_TRUE(told.empty()) << c.tip << ": " << told[0];
        }
    }
    // With the cursor in a procedure of a code window, Format Procedure indents it.
    auto code = vbe->VBProjects()->Item(Variant(1))->VBComponents()->Add(ide::vbext_ct_StdModule)->CodeModule();
    code->InsertLines(1, "Sub A()\r\nIf x Then\r\ny = 1\r\nEnd If\r\nEnd Sub");
    code->CodePane()->Show();
    code->CodePane()->SetSelection(3, 1, 3, 1);
    dialogService->messages.clear();
    prompter->shown.clear();
    for (int i = 0; i < box->form()->imgToolCount(); ++i)
        if (box->form()->imgTool(i)->ToolTipText() == "Format Procedure" && !box->form()->imgTool(i)->isHidden())
            QTest::mouseClick(box->form()->imgTool(i), Qt::LeftButton);
    waitFor(50);
    EXPECT_EQ(code->Lines(1, code->CountOfLines()),
              "Sub A()\r\n    If x Then\r\n        y = 1\r\n    End If\r\nEnd Sub");
    EXPECT_TRUE(dialogService->messages.empty() && prompter->shown.empty());
    if (const char* shot = std::getenv("FIRSTRUN_SCREENSHOT")) {
        window->resize(1200, 900);
        window->show();
        waitFor(300);
        window->grab().save(shot);
        ideshell::AddInManager manager(vbe->Addins(), window.get());
        manager.show();
        waitFor(100);
        manager.grab().save(QString(shot) + "-addins.png");
    }
}

// The tools of the sample set that reach the formatter's settings, the
// spell checker and the templates, clicked in the tool box on the sample
// project by a user with fresh settings and the macro folder the build
// fills: each says what it needs while the IDE lacks it, asks through the
// dialog service and does its work. Accented names and words cross the
// input box, the file names and the spell checker's dialog.
TEST_F(Facility, TheSampleToolsReachTheFormatterTheSpellCheckerAndTheTemplates) {
    ksformatter::installFormatDialog();
    registerStencilsClasses();
    copyTheBuiltMacroFolder();
    ASSERT_TRUE(window->openProject(KS_SAMPLES_DIR "/Sample/Sample.vbp"));
    auto connect = start();
    ASSERT_TRUE(connect);
    auto box = connect->ToolBoxDocument();
    ASSERT_TRUE(box && box->form());
    auto project = vbe->VBProjects()->Item(Variant(1));
    // What the user was told, by the macro or by the IDE, since the last click.
    auto told = [&] {
        std::vector<std::string> all = dialogService->messageTexts();
        for (const auto& shown : prompter->shown) all.push_back(shown.text);
        return all;
    };
    auto click = [&](const std::string& tip) {
        dobMainForm* f = box->form();
        int index = -1;
        for (int i = 0; i < f->imgToolCount(); ++i)
            if (f->imgTool(i)->ToolTipText() == tip && !f->imgTool(i)->isHidden()) index = i;
        ASSERT_GE(index, 0) << tip;
        dialogService->messages.clear();
        dialogService->inputs.clear();
        dialogService->modalTitles.clear();
        prompter->shown.clear();
        QTest::mouseClick(f->imgTool(index), Qt::LeftButton);
        waitFor(50);
    };
    auto controlNames = [](const std::shared_ptr<ide::VBForm>& form) {
        std::vector<std::string> names;
        for (const auto& c : form->controls()) names.push_back(c->name());
        return names;
    };
    const std::string macros = root + "/macros/";

    // With neither a code window nor a form designer in front, each says what it needs.
    struct Need {
        const char* tip;
        const char* message;
    };
    for (const Need& n : {Need{"Spell Check", "There must be an active code pane to run this macro."},
                          Need{"Insert Code Template", "There must be an active code pane to run this macro."},
                          Need{"Record Control Template", "There must be an active form to run this macro."},
                          Need{"Apply Control Template", "There must be an active form to run this macro."},
                          Need{"Property Templates...", "There must be an active form to run this macro."}}) {
        click(n.tip);
        EXPECT_EQ(told(), std::vector<std::string>{n.message}) << n.tip;
    }

    // Format Settings... opens the formatter's dialog; what the user chose is kept.
    dialogService->modalDrivers.push_back([](QDialog& d) {
        auto* caseIndent = d.findChild<QLineEdit*>("txtIndentCase");
        ASSERT_TRUE(caseIndent);
        caseIndent->setText("3");
        QTest::mouseClick(d.findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    click("Format Settings...");
    EXPECT_EQ(dialogService->modalTitles, std::vector<std::string>{"Code Formatting Properties"});
    EXPECT_TRUE(told().empty()) << told()[0];
    ksformatter::ksCodeLines kept;
    kept.LoadSettings(macros + "Format.ksf");
    EXPECT_EQ(kept.settings().IndentCase, 3);

    // Spell Check goes through the comments of the procedure at the cursor.
    auto module = project->VBComponents()->Add(ide::vbext_ct_StdModule);
    auto code = module->CodeModule();
    code->InsertLines(1, "Sub Pay()\r\n    ' Pay the caf\xe9 bill and recieve the change\r\n    x = 1\r\nEnd Sub");
    code->CodePane()->Show();
    code->CodePane()->SetSelection(3, 1, 3, 1);
    std::vector<std::string> asked;
    dialogService->modalDrivers.push_back([&](QDialog& d) {
        asked.push_back(d.findChild<QLineEdit*>("Misspell")->text().toStdString());
        QTest::mouseClick(d.findChild<QPushButton*>("Ignore"), Qt::LeftButton);
    });
    dialogService->modalDrivers.push_back([&](QDialog& d) {
        asked.push_back(d.findChild<QLineEdit*>("Misspell")->text().toStdString());
        d.findChild<QLineEdit*>("ReplaceWith")->setText("receive");
        QTest::mouseClick(d.findChild<QPushButton*>("Replace"), Qt::LeftButton);
    });
    click("Spell Check");
    EXPECT_EQ(asked, (std::vector<std::string>{"caf\u00e9", "recieve"}));
    EXPECT_TRUE(told().empty()) << told()[0];
    EXPECT_EQ(code->Lines(1, code->CountOfLines()),
              "Sub Pay()\r\n    ' Pay the caf\xe9 bill and receive the change\r\n    x = 1\r\nEnd Sub");

    // Insert Code Template asks which template and puts it above the cursor's line.
    code->CodePane()->SetSelection(3, 1, 3, 1);
    dialogService->inputAnswers.push_back("errorhandler");
    click("Insert Code Template");
    ASSERT_EQ(dialogService->inputs.size(), 1u);
    EXPECT_NE(dialogService->inputs[0].prompt.find("ErrorHandler"), std::string::npos)
        << dialogService->inputs[0].prompt;
    EXPECT_TRUE(told().empty()) << told()[0];
    EXPECT_EQ(code->Lines(1, 2), "Sub Pay()\r\n    ' Pay the caf\xe9 bill and receive the change");
    EXPECT_GT(code->CountOfLines(), 4);
    EXPECT_EQ(code->Lines(code->CountOfLines() - 1, 2), "    x = 1\r\nEnd Sub");

    // The form designer of frmMain in front, nothing selected: the template
    // tools say so instead of failing.
    auto frmMain = project->VBComponents()->Item(Variant("frmMain"));
    frmMain->DesignerWindow()->SetFocus();
    waitFor(50);
    auto designer = frmMain->Designer();
    designer->selectOnly(nullptr);
    for (const Need& n : {Need{"Record Control Template", "Select the controls to record in the form designer first."},
                          Need{"Property Templates...", "Select the controls in the form designer first."}}) {
        click(n.tip);
        EXPECT_EQ(told(), std::vector<std::string>{n.message}) << n.tip;
        EXPECT_TRUE(dialogService->inputs.empty()) << n.tip;
    }

    // Record Control Template keeps the selected OK button under the name typed.
    std::shared_ptr<ide::VBControl> ok;
    for (const auto& c : designer->controls())
        if (c->name() == "cmdOK") ok = c;
    ASSERT_TRUE(ok);
    designer->selectOnly(ok);
    dialogService->inputAnswers.push_back("Caf\xe9 Button");
    click("Record Control Template");
    EXPECT_TRUE(told().empty()) << told()[0];
    EXPECT_TRUE(QFile::exists(QString::fromStdString(macros) + QString::fromUtf8("templates/Caf\u00e9 Button.ctt")));

    // Property Templates... records the OK button's width and height under a
    // new name ...
    dialogService->inputAnswers.push_back("Wide Button");
    click("Property Templates...");
    EXPECT_TRUE(told().empty()) << told()[0];
    EXPECT_TRUE(QFile::exists(QString::fromStdString(macros + "templates/Wide Button.ptt")));

    // ... and on a new form, Apply Control Template puts the button there,
    // and the property template gives a wider button of that form its size.
    auto added = project->VBComponents()->Add(ide::vbext_ct_VBForm);
    added->DesignerWindow()->SetFocus();
    waitFor(50);
    dialogService->inputAnswers.push_back("caf\xe9 button");
    click("Apply Control Template");
    EXPECT_TRUE(told().empty()) << told()[0];
    ASSERT_EQ(dialogService->inputs.size(), 1u);
    EXPECT_NE(dialogService->inputs[0].prompt.find("Caf\xe9 Button"), std::string::npos);
    EXPECT_EQ(controlNames(added->Designer()), std::vector<std::string>{"cmdOK"});
    auto wide = added->Designer()->VBControls()->Add("VB.CommandButton");
    wide->Properties()->Item(Variant("Width"))->setValue(Variant(int32_t(3000)));
    added->Designer()->selectOnly(wide);
    dialogService->inputAnswers.push_back("wide button");
    click("Property Templates...");
    EXPECT_TRUE(told().empty()) << told()[0];
    EXPECT_EQ(wide->number("Width"), ok->number("Width"));
    EXPECT_NE(ok->number("Width"), 3000);

    // For looking at them: with the Qt dialogs, a picture of the first
    // dialog each tool opens, which is then cancelled.
    if (const char* shots = std::getenv("SAMPLE_TOOLS_SCREENSHOTS")) {
        dialogs::setDialogService(nullptr);
        int taken = 0;
        std::string name;
        QTimer grabber;
        QObject::connect(&grabber, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!d || !d->isVisible()) return;
            waitFor(200);
            d->grab().save(QString("%1/%2-%3.png").arg(shots).arg(++taken).arg(QString::fromStdString(name)));
            d->reject();
        });
        grabber.start(100);
        auto shoot = [&](const std::string& tip, const std::string& file) {
            name = file;
            click(tip);
        };
        code->CodePane()->Show();
        code->CodePane()->SetSelection(2, 1, 2, 1);
        shoot("Format Settings...", "format-settings");
        shoot("Spell Check", "spell-check");
        shoot("Insert Code Template", "insert-code-template");
        frmMain->DesignerWindow()->SetFocus();
        designer->selectOnly(ok);
        shoot("Record Control Template", "record-control-template");
        shoot("Property Templates...", "property-templates");
        designer->selectOnly(nullptr);
        shoot("Property Templates...", "property-templates-nothing-selected");
        added->DesignerWindow()->SetFocus();
        shoot("Apply Control Template", "apply-control-template");
        dialogs::setDialogService(dialogService.shared());
    }
}

// Cancel Spellcheck stops the check and keeps the replacements made before
// it, those in the comment being checked too; the comments after it are
// not checked.
TEST_F(Facility, CancelSpellcheckKeepsTheReplacementsMadeSoFar) {
    ASSERT_TRUE(
        QFile::copy(KS_SAMPLES_DIR "/macros/SpellCheck.ksm", QString::fromStdString(root + "/macros/SpellCheck.ksm")));
    auto connect = start();
    ASSERT_TRUE(connect);
    auto project = vbe->VBProjects()->Add("Project1");
    auto code = project->VBComponents()->Add(ide::vbext_ct_StdModule)->CodeModule();
    code->InsertLines(
        1, "Sub Pay()\r\n    ' recieve the caf\xe9 bill and teh change\r\n    x = 1 ' an othr one\r\nEnd Sub");
    code->CodePane()->Show();
    code->CodePane()->SetSelection(3, 1, 3, 1);
    std::vector<std::string> asked;
    auto misspelt = [&](QDialog& d) { asked.push_back(d.findChild<QLineEdit*>("Misspell")->text().toStdString()); };
    dialogService->modalDrivers.push_back([&](QDialog& d) {
        misspelt(d);
        d.findChild<QLineEdit*>("ReplaceWith")->setText("receive");
        QTest::mouseClick(d.findChild<QPushButton*>("Replace"), Qt::LeftButton);
    });
    dialogService->modalDrivers.push_back([&](QDialog& d) {
        misspelt(d);
        QTest::mouseClick(d.findChild<QPushButton*>("Ignore"), Qt::LeftButton);
    });
    dialogService->modalDrivers.push_back([&](QDialog& d) {
        misspelt(d);
        QTest::mouseClick(d.findChild<QPushButton*>("Cancel"), Qt::LeftButton);
    });
    inProcess(*connect).RunFile(root + "/macros/SpellCheck.ksm", 0, "");
    EXPECT_EQ(asked, (std::vector<std::string>{"recieve", "caf\u00e9", "teh"}));
    EXPECT_TRUE(dialogService->modalDrivers.empty());
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
    EXPECT_EQ(code->Lines(1, code->CountOfLines()),
              "Sub Pay()\r\n    ' receive the caf\xe9 bill and teh change\r\n    x = 1 ' an othr one\r\nEnd Sub");
}

// Format Settings... keeps the settings in Format.ksf when the dialog is
// closed with OK; Cancel writes nothing and does not say it kept them.
TEST_F(Facility, FormatSettingsKeepsTheSettingsOnlyWhenTheDialogIsClosedWithOK) {
    ksformatter::installFormatDialog();
    ASSERT_TRUE(QFile::copy(KS_SAMPLES_DIR "/macros/FormatSettings.ksm",
                            QString::fromStdString(root + "/macros/FormatSettings.ksm")));
    auto connect = start();
    ASSERT_TRUE(connect);
    const struct {
        const char* button;
        const char* indentCase;
        bool kept;
    } cases[] = {{"cmdCancel", "3", false}, {"cmdOK", "3", true}, {"cmdCancel", "-2", false}, {"cmdOK", "3", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " " + c.indentCase);
        dialogService->modalDrivers.push_back([&](QDialog& d) {
            d.findChild<QLineEdit*>("txtIndentCase")->setText(c.indentCase);
            QTest::mouseClick(d.findChild<QPushButton*>(c.button), Qt::LeftButton);
        });
        const std::string before = read("macros/Format.ksf");
        connect->StatusDocument()->setMessage("");
        inProcess(*connect).RunFile(root + "/macros/FormatSettings.ksm", 0, "");
        EXPECT_TRUE(dialogService->modalDrivers.empty());
        EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
        EXPECT_EQ(read("macros/Format.ksf") != before, c.kept);
        const std::string said = connect->StatusDocument()->Message();
        EXPECT_EQ(said.rfind("Format settings kept in ", 0) == 0, c.kept) << said;
        EXPECT_FALSE(said.empty());
        if (c.kept) {
            ksformatter::ksCodeLines kept;
            kept.LoadSettings(root + "/macros/Format.ksf");
            EXPECT_EQ(kept.settings().IndentCase, 3);
        }
    }
}

// The shell's own commands go through the model, so the sample event
// macros answer them as they answer the IDE's: command, event, effect.
TEST_F(Facility, TheShellsCommandsSetOffTheSampleEventMacros) {
    QDir().mkpath(QString::fromStdString(root + "/Sample/Forms"));
    for (const char* name : {"Sample.vbp", "mMain.bas", "CCustomer.cls", "Forms/frmMain.frm"})
        ASSERT_TRUE(
            QFile::copy(KS_SAMPLES_DIR "/Sample/" + QString(name), QString::fromStdString(root + "/Sample/" + name)));
    auto connect = startWithSampleEventMacros();
    ASSERT_TRUE(connect);
    ASSERT_TRUE(window->openProject(QString::fromStdString(root + "/Sample/Sample.vbp")));
    auto project = vbe->VBProjects()->Item(Variant(1));
    window->setNameAsker([](const std::string&, const std::string&) { return std::optional<std::string>("Renamed"); });
    write("Extra.bas", "Attribute VB_Name = \"Extra\"\r\nSub X()\r\nEnd Sub\r\n");
    prompter->openAnswer = root + "/Extra.bas";
    prompter->saveAnswer = root + "/Sample/Renamed.bas";
    const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    auto firstLine = [&](const char* name) {
        return project->VBComponents()->Item(Variant(name))->CodeModule()->Lines(1, 1);
    };
    auto mark = [&](bool on) {
        auto code = project->VBComponents()->Item(Variant("Renamed"))->CodeModule();
        if (on)
            code->InsertLines(2, "' DO NOT SAVE");
        else
            code->DeleteLines(2, 1);
    };
    struct Case {
        const char* bar;
        const char* caption;
        const char* event;  // what the macro hears
        std::function<void()> before;
        std::function<bool()> effect;
    };
    const std::vector<Case> cases = {
        {"Project", "Add &Module", "Components_ItemAdded (Stamp)", [] {},
         [&] { return firstLine("Module1") == "' Module1: written by Sample on " + today; }},
        {"Project", "Add F&ile...", "Components_ItemAdded, File_AfterAddFile (Stamp)", [] {},
         [&] { return firstLine("Extra") == "' Extra: written by Sample on " + today; }},
        {"Project", "Re&name...", "Components_ItemRenamed (LogRenames)",
         [&] { vbe->setSelectedVBComponent(project->VBComponents()->Item(Variant("Module1"))); },
         [&] { return read("macros/renames.log") == "Components_ItemRenamed: Module1 -> Renamed\r\n"; }},
        {"File", "Save F&ile", "File_RequestWriteFile (CheckSave refuses)", [&] { mark(true); },
         [&] { return !QFile::exists(QString::fromStdString(root + "/Sample/Renamed.bas")); }},
        {"File", "Save F&ile", "File_RequestWriteFile, File_AfterWriteFile (CheckSave)", [&] { mark(false); },
         [&] {
             return QFile::exists(QString::fromStdString(root + "/Sample/Renamed.bas")) &&
                    connect->StatusDocument()->Message() == "Saved " + root + "/Sample/Renamed.bas";
         }},
        {"File", "Save File &As...", "File_AfterChangeFileName (LogRenames)",
         [&] { prompter->saveAnswer = root + "/Sample/Other.bas"; },
         [&] {
             return read("macros/renames.log") ==
                    "Components_ItemRenamed: Module1 -> Renamed\r\nFile_AfterChangeFileName: " + root +
                        "/Sample/Renamed.bas -> " + root + "/Sample/Other.bas\r\n";
         }},
    };
    for (const Case& c : cases) {
        c.before();
        auto control = vbe->CommandBars()->Item(Variant(c.bar))->Controls()->Item(Variant(c.caption));
        QAction* action = window->actionOf(control);
        ASSERT_TRUE(action && action->isEnabled()) << c.caption;
        action->trigger();
        EXPECT_TRUE(c.effect()) << c.caption << ": " << c.event << "\n" << read("macros/renames.log");
    }
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
}

// The read-me's steps from a fresh user's settings: with the tool box's
// first tool set the event macros do not run; once "Event Macros" is chosen
// in the tool box's Tool Set menu, or made the permanent tool set in
// Options, Project > Add Module stamps the new module.
TEST_F(Facility, TheSampleEventMacrosRunOnceTheReadMesStepsLoadTheirToolSet) {
    for (const char* name : {"Stamp.ksm", "CheckSave.ksm", "LogRenames.ksm"})
        ASSERT_TRUE(
            QFile::copy(KS_SAMPLES_DIR "/macros/" + QString(name), QString::fromStdString(root + "/macros/" + name)));
    auto connect = start();
    ASSERT_TRUE(connect);
    auto box = connect->ToolBoxDocument();
    ASSERT_TRUE(box);
    auto project = vbe->VBProjects()->Add("Caf\xE9");
    prompter->shown.clear();
    auto toolSet = [&](const char* caption) {
        for (QAction* entry : box->form()->mnuToolSetX())
            if (entry->text().remove('&') == caption) return entry;
        return static_cast<QAction*>(nullptr);
    };
    struct Step {
        const char* name;
        std::function<void()> act;
        bool stamped;
    };
    const Step steps[] = {
        {"a fresh user's tool set", [] {}, false},
        {"Tool Set > Event Macros", [&] { toolSet("Event Macros")->trigger(); }, true},
        {"Tool Set > Sample Tools", [&] { toolSet("Sample Tools")->trigger(); }, false},
        {"Options: Permanent tool set",
         [&] {
             dialogService->modalDrivers.push_back([&](QDialog& options) {
                 auto* permanent = options.findChild<QLineEdit*>("txtPTS");
                 ASSERT_TRUE(permanent);
                 permanent->setText(QString::fromStdString(root + "/toolsets/events.kst"));
                 for (QPushButton* b : options.findChildren<QPushButton*>())
                     if (b->text() == "OK") b->click();
             });
             box->form()->mnuOptions()->trigger();
         },
         true},
    };
    const std::string today = QDate::currentDate().toString("yyyy-MM-dd").toStdString();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        ASSERT_TRUE(toolSet("Sample Tools"));
        vbe->setSelectedVBComponent(nullptr);
        vbe->setActiveVBProject(project);
        window->actionOf(vbe->CommandBars()->Item(Variant("Project"))->Controls()->Item(Variant("Add &Module")))
            ->trigger();
        auto added = vbe->SelectedVBComponent();
        ASSERT_TRUE(added);
        const std::string first =
            added->CodeModule()->CountOfLines() ? added->CodeModule()->Lines(1, 1) : std::string();
        EXPECT_EQ(first == "' " + added->Name() + ": written by Sample on " + today, step.stamped) << first;
    }
    EXPECT_TRUE(prompter->shown.empty());
}

// The sample event macros, copied into a private macro folder, against a
// project of the model: each runs on its events and sees their arguments.
TEST_F(Facility, TheSampleEventMacrosStampLogAndRefuseASave) {
    auto connect = startWithSampleEventMacros();
    ASSERT_TRUE(connect);
    auto project = vbe->VBProjects()->Add("Project1");
    // A related document has no code: the macros pass it over.
    write("notes caf\xC3\xA9.txt", "notes\r\n");  // UTF-8 on disk
    project->VBComponents()->AddFile(root + "/notes caf\xE9.txt");
    ASSERT_EQ(project->VBComponents()->Item(Variant(1))->Type(), ide::vbext_ct_RelatedDocument);

    // A new component gets its header, with the tool's command argument.
    auto module = project->VBComponents()->Add(ide::vbext_ct_StdModule);
    const std::string header = module->CodeModule()->Lines(1, 1);
    EXPECT_EQ(header.rfind("' " + module->Name() + ": written by Sample on ", 0), 0u) << header;

    // A module marked "' DO NOT SAVE" is not written, and a message box says
    // so where the user looks; without the mark it is written. The macro's
    // own status line stays after its run.
    module->CodeModule()->InsertLines(2, "' DO NOT SAVE");
    const std::string file = root + "/m\xE9.bas";
    dialogService->messages.clear();
    module->SaveAs(file);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(root) + QString::fromUtf8("/m\u00e9.bas")));
    ASSERT_EQ(dialogService->messages.size(), 1u);
    EXPECT_EQ(dialogService->messages[0].title, "Check Before Save");
    EXPECT_EQ(dialogService->messages[0].text.rfind(module->Name() + " holds the line ' DO NOT SAVE", 0), 0u)
        << dialogService->messages[0].text;
    EXPECT_EQ(connect->StatusDocument()->Message(), module->Name() + " is marked: not saved");
    module->CodeModule()->DeleteLines(2, 1);
    module->SaveAs(file);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(root) + QString::fromUtf8("/m\u00e9.bas")));
    EXPECT_EQ(connect->StatusDocument()->Message(), "Saved " + file);
    EXPECT_EQ(dialogService->messages.size(), 1u);

    // Renames are logged in the macro folder.
    const std::string oldName = module->Name();
    module->setName("Renamed");
    EXPECT_EQ(read("macros/renames.log"), "Components_ItemRenamed: " + oldName + " -> Renamed\r\n");
    EXPECT_TRUE(prompter->shown.empty());
}

// The sample format tool on the procedure at the cursor, run twice: the
// second run finds nothing to change, so the module keeps its line count
// (the formatter's text ends in a line break the code window must not
// take as one more line).
TEST_F(Facility, TheSampleFormatMacroFormatsTheProcedureAtTheCursorAndIsStable) {
    auto connect = start();
    ASSERT_TRUE(connect);
    auto project = vbe->VBProjects()->Add("Project1");
    auto module = project->VBComponents()->Add(ide::vbext_ct_StdModule);
    auto code = module->CodeModule();
    code->InsertLines(
        1, "Option Explicit\r\n\r\nSub A()\r\nIf x Then\r\ny = 1\r\nEnd If\r\nEnd Sub\r\n\r\nSub B()\r\nEnd Sub");
    code->CodePane()->Show();
    code->CodePane()->SetSelection(5, 1, 5, 1);
    const std::string expected =
        "Option Explicit\r\n\r\nSub A()\r\n  If x Then\r\n    y = 1\r\n  End If\r\nEnd Sub\r\n\r\nSub B()\r\nEnd Sub";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        inProcess(*connect).RunFile(KS_SAMPLES_DIR "/macros/FormatProc.ksm", 0, "Indent:=2");
        EXPECT_TRUE(prompter->shown.empty());
        EXPECT_EQ(code->Lines(1, code->CountOfLines()), expected);
        EXPECT_EQ(connect->StatusDocument()->Message(), "Formatted A");
    }
}

// Format Procedure on a procedure deep in a long module, as the user clicks
// it: the code window keeps its view, the caret stays in the procedure and
// the keyboard stays in the code window.
TEST_F(Facility, FormatProcedureKeepsTheViewTheCaretAndTheFocusOnTheProcedure) {
    ASSERT_TRUE(
        QFile::copy(KS_SAMPLES_DIR "/macros/FormatProc.ksm", QString::fromStdString(root + "/macros/FormatProc.ksm")));
    auto connect = start();
    ASSERT_TRUE(connect);
    window->resize(1000, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto project = vbe->VBProjects()->Add("Project1");
    auto module = project->VBComponents()->Add(ide::vbext_ct_StdModule);
    auto code = module->CodeModule();
    std::string text = "Option Explicit\r\n";
    for (int i = 1; i <= 200; ++i)
        text += "\r\nSub P" + std::to_string(i) + "()\r\nDim caf\xE9 As Long\r\nIf caf\xE9 = " + std::to_string(i) +
                " Then\r\ncaf\xE9 = 0\r\nEnd If\r\nEnd Sub\r\n";
    code->InsertLines(1, text);
    auto pane = code->CodePane();
    pane->Show();
    QApplication::processEvents();
    ideshell::CodeWindow* editor = window->codeWindowOf(pane);
    ASSERT_TRUE(editor);
    const int procedure = code->ProcBodyLine("P135", ide::vbext_pk_Proc);
    // The user scrolls the procedure into view and clicks into its body.
    QApplication::setActiveWindow(window.get());
    editor->verticalScrollBar()->setValue(procedure - 4);
    QApplication::processEvents();
    const QTextBlock body = editor->document()->findBlockByNumber(procedure + 2);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, {},
                      editor->cursorRect(QTextCursor(body)).center() + QPoint(8, 0));
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), editor);
    const int top = editor->verticalScrollBar()->value();
    ASSERT_EQ(top, procedure - 4);

    connect->ToolBoxDocument()->Shelf()->RunTool(macroTool("Format Procedure", "FormatProc.ksm", 0, "Indent:=2"));
    QApplication::processEvents();
    ASSERT_EQ(code->Lines(procedure + 3, 1), "    caf\xE9 = 0") << "formatted";
    EXPECT_EQ(editor->verticalScrollBar()->value(), top);
    EXPECT_EQ(pane->TopLine(), procedure - 3);
    int sl, sc, el, ec;
    pane->GetSelection(sl, sc, el, ec);
    EXPECT_GE(sl, procedure);
    EXPECT_LE(sl, procedure + 6);
    EXPECT_EQ(editor->textCursor().blockNumber() + 1, sl);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    EXPECT_TRUE(prompter->shown.empty());
}

}  // namespace
