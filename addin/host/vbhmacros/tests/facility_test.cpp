// The macro facility inside the connected add-in, as the shell has it: the
// in-process editor form, the start-up macro, messages through the IDE's
// prompter, the Options, Find Macro and editor-prompt dialogs of Connect,
// and an out-of-process editor class driven by name.
#include <gtest/gtest.h>

#include "VBStencils/VBStencils.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <functional>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <csignal>

#include "common/vbhsettings/App.h"
#include "addin/host/vbhconnect/Connect.h"
#include "addin/formatter/dialog/frm_code_format_props.h"
#include "addin/formatter/ks_code_lines.h"
#include "addin/host/vbhmacros/in_process_macro_facility.h"
#include "common/vbhsettings/Settings.h"
#include "automation/registry.h"
#include "basic/editor/macro_document.h"
#include "addin/host/vbhconnect/frmEditorPrompt.h"
#include "addin/host/vbhoptions/frmFindMacro.h"
#include "addin/host/vbhtoolbox/dobMain.h"
#include "addin/host/vbhoptions/frmOption.h"
#include "ideshell/addin_list.h"
#include "ideshell/addin_manager.h"
#include "ideshell/code_window.h"
#include "ideshell/shell.h"
#include "macroserver/mervale.h"
#include "vbprofile/private_profile.h"
#include "vbprofile/settings_store.h"
#include "common/vbhtoolset/samples/sample_toolsets.h"
#include "addin/host/vbhtoolbox/toolbox_services.h"
#include "testsupport/recording_dialog_service.h"
#include "vbrt/twips.h"

using automation::Args;
using automation::Variant;

namespace {

class QuietToolBoxServices : public StandardToolBoxServices {
public:
    std::vector<std::string> started;  // programs and text files, one line each
    bool recordOnly = false;           // start and text files only recorded
    void start(const std::vector<std::string>& argv) override {
        if (!recordOnly) return StandardToolBoxServices::start(argv);
        started.push_back("start " + argv.front());
    }
    void openTextFile(QWidget* parent, const std::string& path) override {
        if (!recordOnly) return StandardToolBoxServices::openTextFile(parent, path);
        started.push_back("text " + path);
    }
};

// The out-of-process editor's class: its members record their calls; Busy
// answers True a set number of times first.
class FakeOutOfProcessEditor : public automation::Object {
public:
    static inline std::vector<std::string> calls;
    static inline int busyAnswers = 0;
    static inline bool busyFails = false;
    const automation::ClassInfo& classInfo() const override {
        using T = FakeOutOfProcessEditor;
        auto record = [](std::string name) {
            return [name](T&, Args& a) {
                std::string line = name;
                for (const Variant& v : a.values()) line += " " + (v.isObject() ? std::string("object") : v.toString());
                calls.push_back(line);
                return Variant();
            };
        };
        static const automation::ClassInfo info =
            automation::ClassBuilder<T>("Application")
                .method("Quit", record("Quit"))
                .method("AddExtension", record("AddExtension"))
                .method("RemoveExtension", record("RemoveExtension"))
                .method("RunFile", record("RunFile"))
                .method("Activate", record("Activate"))
                .property("CanActivate", [](T&) { return Variant(true); })
                .method("ClearError", record("ClearError"))
                .method("EditFile", record("EditFile"))
                .property("Busy",
                          [](T&) {
                              calls.push_back("Busy");
                              if (busyFails)
                                  automation::raise(462, "Mervale",
                                                    "The remote server machine does not exist or is unavailable");
                              return Variant(busyAnswers-- > 0);
                          })
                .method("Show", record("Show"))
                .method("Stop", record("Stop"))
                .method("KeepClearOf", record("KeepClearOf"))
                .event("Begin")
                .event("ErrorAlert")
                .event("MacroEnd")
                .build();
        return info;
    }
    void fire(const char* name, Args args) { raiseEvent(name, args); }
};

class Facility : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.path().toStdString();
        for (const char* sub : {"windows", "macros", "toolsets", "config"})
            QDir().mkpath(QString::fromStdString(root + "/" + sub));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root + "/config"));
        qputenv("HALVORNEX_WINDOWS_DIR", QByteArray::fromStdString(root + "/windows"));
        App::setPath(root);
        ASSERT_TRUE(writeSampleToolSets(root + "/toolsets", nullptr));
        profile::SaveSetting(ConnectText::kShellApplication, ConnectText::kShellSection, ConnectText::kSplashKey, "0");
        profile::WritePrivateProfileString("Add-Ins32", ConnectText::kProgId, "1", "vbaddin.ini");
        Settings::LoadSettings();
        Settings::MacroPath(root + "/macros");
        registerConnectClasses();
        setToolBoxServices(toolBoxServices);
        setMacroFacilityFactory([] { return std::make_unique<InProcessMacroFacility>(nullptr); });
        vbe = ide::VBE::create();
        vbe->setPrompter(prompter);
        vbe->setClipboard(std::make_shared<ide::MemoryClipboard>());
        window = std::make_unique<ideshell::MainWindow>(vbe);
        FakeOutOfProcessEditor::calls.clear();
        FakeOutOfProcessEditor::busyAnswers = 0;
        FakeOutOfProcessEditor::busyFails = false;
    }
    void TearDown() override {
        if (vbe) vbe->Addins()->shutdown();
        window.reset();
        setMacroFacilityFactory(nullptr);
        setToolBoxServices(nullptr);
        App::setPath(std::nullopt);
    }
    std::shared_ptr<Connect> start() {
        vbe->Addins()->startup();
        auto connect = std::dynamic_pointer_cast<Connect>(
            vbe->Addins()->Item(Variant(std::string(ConnectText::kProgId)))->Object());
        return connect;
    }
    // The add-in as a fresh user meets it on the sample project: the
    // programs' folder, default settings, tools recorded rather than started.
    std::shared_ptr<Connect> startOnTheSampleProject() {
        App::setPath(std::string(KS_BIN_DIR));
        profile::DeleteSetting(Settings::kAppName, "Settings");
        Settings::LoadSettings();
        toolBoxServices->recordOnly = true;
        if (!window->openProject(KS_SAMPLES_DIR "/Sample/Sample.vbp")) return nullptr;
        return start();
    }
    // The add-in with the sample event macros in its macro folder, their tool set's tools subscribed.
    std::shared_ptr<Connect> startWithSampleEventMacros() {
        for (const char* name : {"Stamp.ksm", "CheckSave.ksm", "LogRenames.ksm"})
            if (!QFile::copy(KS_SAMPLES_DIR "/macros/" + QString(name),
                             QString::fromStdString(root + "/macros/" + name)))
                return nullptr;
        auto connect = start();
        auto tools = CVBHTools::create();
        if (!connect || !tools->Load(KS_SAMPLES_DIR "/toolsets/events.kst")) return nullptr;
        connect->SetEventTools(tools);
        return connect;
    }

    // Connects with the real out-of-process editor program, given room for a slow machine.
    std::shared_ptr<Connect> startWithEditorProgram() {
        macroserver::MacroServerOptions options;
        options.program = KS_BIN_DIR "/mervale";
        options.startTimeoutMs = 15000;
        options.callTimeoutMs = 15000;
        macroserver::setMacroServerOptions(options);
        macroserver::registerMacroServerClasses();
        Settings::RunOutOfProcess(true);
        return start();
    }
    // The sample project in the IDE, shown and active, with the templates'
    // classes and the macro folder the build fills, the add-in connected.
    std::shared_ptr<Connect> startShownWithTheBuiltMacros() {
        registerStencilsClasses();
        copyTheBuiltMacroFolder();
        if (!window->openProject(KS_SAMPLES_DIR "/Sample/Sample.vbp")) return nullptr;
        auto connect = start();
        window->resize(1200, 900);
        window->show();
        QApplication::setActiveWindow(window.get());
        waitFor(50);
        return connect;
    }
    static InProcessMacroFacility& facilityOf(Connect& c) { return dynamic_cast<InProcessMacroFacility&>(*c.Macros()); }
    static MacroEngine& inProcess(Connect& c) { return *c.Engine(MacroEngine::Kind::InProcess); }
    static MacroEngine& outOfProcess(Connect& c) { return *c.Engine(MacroEngine::Kind::OutOfProcess); }
    std::string write(const std::string& name, const std::string& text) {
        const std::string path = root + "/" + name;
        QFile f(QString::fromStdString(path));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
        return path;
    }
    std::string read(const std::string& name) {
        QFile f(QString::fromStdString(root + "/" + name));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("(none)");
    }
    static void waitFor(int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    // A macro that appends a line to a file of the test folder.
    std::string appending(const std::string& file, const std::string& line) {
        return "Sub Main()\r\n  Open \"" + root + "/" + file + "\" For Append As #1\r\n  Print #1, \"" + line +
               "\"\r\n  Close #1\r\nEnd Sub\r\n";
    }
    // The macro folder as the build fills it beside the programs, copied
    // into the test's own macro folder.
    void copyTheBuiltMacroFolder() {
        const QDir bin(KS_BIN_DIR "/macros");
        QDir().mkpath(QString::fromStdString(root + "/macros/templates"));
        for (const QString& name : bin.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(bin.filePath(name), QString::fromStdString(root + "/macros/") + name));
        for (const QString& name : QDir(bin.filePath("templates")).entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(bin.filePath("templates/" + name),
                                    QString::fromStdString(root + "/macros/templates/") + name));
    }
    // The keyboard, as a user presses it: to the open pop-up menu, else to
    // the widget with the focus.
    static QWidget* focus() { return QApplication::focusWidget(); }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* at = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : focus();
        ASSERT_TRUE(at);
        QTest::keyClick(at, k, m);
        waitFor(20);
    }
    // Ctrl+R, the component's name typed in the project tree, then the key
    // that opens it (F7 its code, Shift+F7 its designer).
    void openFromTheTree(const char* name, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        key(Qt::Key_R, Qt::ControlModifier);
        ASSERT_EQ(focus(), static_cast<QWidget*>(window->projectTree()));
        // A pause first, as a user makes: the tree's search starts anew.
        waitFor(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(focus(), name);
        key(k, m);
    }
    // Add-Ins, down to "VB Halvornex", Enter: the keys are in the tool box.
    static void toolBoxFromTheKeyboard(Connect& connect) {
        key(Qt::Key_A, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        for (int i = 0; i < 4 && !(menu->activeAction() && menu->activeAction()->text() == "VB Halvornex"); ++i)
            key(Qt::Key_Down);
        ASSERT_TRUE(menu->activeAction());
        ASSERT_EQ(menu->activeAction()->text(), "VB Halvornex");
        key(Qt::Key_Return);
        waitFor(50);
        ASSERT_TRUE(connect.ToolBoxDocument()->form()->isAncestorOf(focus()))
            << (focus() ? focus()->metaObject()->className() : "none");
    }
    // Tab through the tool box to the button of the tool.
    static void tabToTool(Connect& connect, const char* tip) {
        for (int i = 0; i < 2 * connect.ToolBoxDocument()->form()->imgToolCount(); ++i) {
            if (auto* b = dynamic_cast<ksToolButton*>(focus()); b && b->ToolTipText() == tip) return;
            key(Qt::Key_Tab);
        }
        FAIL() << tip << " not reached by Tab";
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> out;
        for (const auto& s : prompter->shown) out.push_back(s.text);
        return out;
    }

    QTemporaryDir dir;
    std::string root;
    // Answers questions with a chosen button and file dialogs with chosen
    // paths; keeps what it was shown.
    std::shared_ptr<ide::RecordingPrompter> prompter = std::make_shared<ide::RecordingPrompter>();
    std::shared_ptr<QuietToolBoxServices> toolBoxServices = std::make_shared<QuietToolBoxServices>();
    testsupport::ScopedDialogService dialogService;  // the tool box's and the add-in's messages and help
    ide::VBEPtr vbe;
    std::unique_ptr<ideshell::MainWindow> window;
};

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

// A macro's MsgBox in the shell is the dialog service's message box, in// A macro's MsgBox in the shell is the dialog
// service's message box, in Basic's styles and answers; a box without a title has the add-in's.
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

}  // namespace

namespace {

// Every file a sample tool names is found where the tool box looks, with
// the samples folder as the macro folder and its tool sets beside it.

}  // namespace

namespace {

CVBHToolPtr macroTool(const std::string& description, const std::string& file, int32_t events,
                      const std::string& commandLine = "") {
    auto t = CVBHTool::create();
    t->Description = description;
    t->ToolType = CVBHTool::Macro;
    t->FileName = file;
    t->VBEvents = events;
    t->CommandLine = commandLine;
    t->Enabled = true;
    return t;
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

}  // namespace

namespace {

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

}  // namespace

namespace {

// The sample event macros, copied into a private macro folder, against a
// project of the model: each runs on its events and sees their arguments.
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

// One run with the keyboard alone, as a user without a mouse makes it: the
// IDE on the sample project, a procedure's code reached from the project
// tree, the tool box reached from the Add-Ins menu, "Format Procedure" run
// on the procedure, Options opened and closed, the macro editor opened, and
// a macro that loops typed, run and stopped.
TEST_F(Facility, OneRunWithTheKeyboardAloneReachesTheToolBoxAndItsTools) {
    auto connect = startOnTheSampleProject();
    ASSERT_TRUE(connect);
    window->resize(1200, 900);
    window->show();
    QApplication::setActiveWindow(window.get());
    waitFor(50);

    // The module's code from the project tree: Ctrl+R, its name, F7.
    openFromTheTree("mMain", Qt::Key_F7);
    auto module = vbe->VBProjects()->Item(Variant(1))->VBComponents()->Item(Variant("mMain"))->CodeModule();
    ASSERT_EQ(vbe->ActiveCodePane(), module->CodePane());
    ASSERT_TRUE(qobject_cast<QPlainTextEdit*>(focus()));
    // Down the lines into Sub Main, and the indent of its first line taken
    // away.
    int main = 1;
    while (main < module->CountOfLines() && module->Lines(main, 1) != "Sub Main()") ++main;
    ASSERT_LT(main, module->CountOfLines());
    const std::string indented = module->Lines(main + 1, 1);
    ASSERT_EQ(indented.rfind("    ", 0), 0u) << indented;
    for (int line = 1; line <= main; ++line) key(Qt::Key_Down);
    key(Qt::Key_Home);
    for (int i = 0; i < 4; ++i) key(Qt::Key_Delete);
    ASSERT_EQ(module->Lines(main + 1, 1), indented.substr(4));

    auto toToolBox = [&] { toolBoxFromTheKeyboard(*connect); };
    auto tabTo = [&](const char* tip) { tabToTool(*connect, tip); };

    // Format Procedure, with Tab and Space, on the procedure at the caret.
    toToolBox();
    tabTo("Format Procedure");
    key(Qt::Key_Space);
    waitFor(50);
    EXPECT_EQ(module->Lines(main + 1, 1), indented);
    EXPECT_EQ(vbe->ActiveCodePane(), module->CodePane());
    // The macro went back to the code pane, and the keyboard with it.
    EXPECT_EQ(focus(), static_cast<QWidget*>(window->codeWindowOf(module->CodePane())));

    // A second code window in front, the class's: its Property Let Name
    // loses an indent, and Format Procedure, with Tab and Enter, formats it
    // there; the first window is neither brought back nor touched.
    openFromTheTree("CCustomer", Qt::Key_F7);
    auto customer = vbe->VBProjects()->Item(Variant(1))->VBComponents()->Item(Variant("CCustomer"))->CodeModule();
    ASSERT_EQ(vbe->ActiveCodePane(), customer->CodePane());
    int letName = 1;
    while (letName < customer->CountOfLines() &&
           customer->Lines(letName, 1) != "Public Property Let Name(ByVal NewName As String)")
        ++letName;
    ASSERT_LT(letName, customer->CountOfLines());
    const std::string letIndented = customer->Lines(letName + 1, 1);
    key(Qt::Key_Home, Qt::ControlModifier);
    for (int line = 1; line <= letName; ++line) key(Qt::Key_Down);
    key(Qt::Key_Home);
    for (int i = 0; i < 4; ++i) key(Qt::Key_Delete);
    ASSERT_EQ(customer->Lines(letName + 1, 1), letIndented.substr(4));
    const std::string mainText = module->Lines(1, module->CountOfLines());
    toToolBox();
    tabTo("Format Procedure");
    key(Qt::Key_Return);
    waitFor(50);
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
    EXPECT_EQ(customer->Lines(letName + 1, 1), letIndented);
    EXPECT_EQ(module->Lines(1, module->CountOfLines()), mainText);
    EXPECT_EQ(vbe->ActiveCodePane(), customer->CodePane());
    EXPECT_EQ(focus(), static_cast<QWidget*>(window->codeWindowOf(customer->CodePane())));

    // Options, opened with Space and closed with Escape.
    dialogService->modalDrivers.push_back(
        [](QDialog& d) { QTest::keyClick(d.focusWidget() ? d.focusWidget() : &d, Qt::Key_Escape); });
    toToolBox();
    tabTo("Options");
    key(Qt::Key_Space);
    ASSERT_EQ(dialogService->modalShown, std::vector<std::string>{"frmOption"});
    EXPECT_TRUE(dialogService->modalDrivers.empty());
    QApplication::setActiveWindow(window.get());  // as the window system does when a dialog closes
    waitFor(20);

    // The macro editor: a new macro typed, run with F5, stopped with Shift+F5.
    toToolBox();
    tabTo("Show Macro Editor");
    key(Qt::Key_Space);
    frmMacroEditor& editor = *facilityOf(*connect).MacroEditorForm();
    ASSERT_TRUE(editor.form()->isVisible());
    QApplication::setActiveWindow(editor.form());  // as the window system activates a window shown
    waitFor(20);
    ASSERT_TRUE(editor.form()->isAncestorOf(focus()));
    key(Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(qobject_cast<basic::MacroDocument*>(focus()));
    for (const char* line : {"Sub Main()", "Do", "DoEvents", "Loop", "End Sub"}) {
        QTest::keyClicks(focus(), line);
        key(Qt::Key_Return);
    }
    bool stoppedWhileRunning = false;
    QTimer::singleShot(300, [&] {
        stoppedWhileRunning = editor.SBP()->running();
        QTest::keyClick(focus(), Qt::Key_F5, Qt::ShiftModifier);
    });
    dialogService->answers.push_back(vbrt::msgbox::kNo);
    QTest::keyClick(focus(), Qt::Key_F5);  // returns when the run has ended
    EXPECT_TRUE(stoppedWhileRunning);
    EXPECT_FALSE(editor.SBP()->running());
    // The one question on the way, over the editor and naming the macro,
    // answered No: the new macro is not saved first.
    ASSERT_EQ(dialogService->messages.size(), 1u);
    EXPECT_EQ(dialogService->messages[0].text, "Macro1 has unsaved changes.  Would you like to save now?");
    EXPECT_EQ(dialogService->messages[0].parent, editor.form());
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
}

// Types a new macro into the in-process editor, in front, from the keyboard:
// Ctrl+N, then each line and Enter.
void typeNewMacro(const std::vector<QString>& lines) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::ControlModifier);
    for (const QString& line : lines) {
        // Each character as a key press with its text: QTest names only ASCII keys.
        for (const QChar c : line) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(QApplication::focusWidget(), &press);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
}

// Macros typed into the in-process editor and never saved are not lost
// when the IDE closes: File > Exit, from the keyboard, asks about each over
// the editor, brought back to the front with the macro in front; Cancel
// keeps the IDE open with the add-in, No leaves a macro, Yes saves it.
TEST_F(Facility, ExitAsksAboutEachUnsavedMacroOfTheEditorAndCancelKeepsTheIde) {
    auto connect = start();
    ASSERT_TRUE(connect);
    window->show();
    frmMacroEditor& editor = *facilityOf(*connect).MacroEditorForm();
    inProcess(*connect).Show();
    QApplication::setActiveWindow(editor.form());
    waitFor(20);
    typeNewMacro({"Sub Main()", QString::fromUtf8("Debug.Print \"caf\u00e9\""), "End Sub"});
    typeNewMacro({"Sub Main()", "End Sub"});
    ASSERT_EQ(editor.SBP()->documentCount(), 2);
    editor.form()->close();  // the close box only hides the editor: the macros stay
    ASSERT_FALSE(editor.form()->isVisible());
    auto exitFromTheKeyboard = [&] {
        QApplication::setActiveWindow(window.get());
        QTest::keyClick(window.get(), Qt::Key_F, Qt::AltModifier);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_TRUE(menu);
        QTest::keyClick(menu, Qt::Key_X);
        waitFor(20);
    };
    const std::string question = " has unsaved changes.  Would you like to save now?";

    dialogService->answers = {vbrt::msgbox::kCancel};
    exitFromTheKeyboard();
    ASSERT_EQ(dialogService->messageTexts(), std::vector<std::string>{"Macro1" + question});
    EXPECT_EQ(dialogService->messages[0].title, "VB Halvornex");
    EXPECT_EQ(dialogService->messages[0].style, vbrt::msgbox::kYesNoCancel | vbrt::msgbox::kQuestion);
    EXPECT_EQ(dialogService->messages[0].parent, editor.form());
    EXPECT_TRUE(editor.form()->isVisible());
    EXPECT_EQ(editor.SBP()->currentIndex(), 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(connect->MacroHelp());

    // No for the first, Yes for the second, saved in a folder named in Cyrillic.
    const QString folder =
        QString::fromStdString(root) + QString::fromUtf8("/\u041c\u0430\u043a\u0440\u043e\u0441\u044b");
    ASSERT_TRUE(QDir().mkpath(folder));
    dialogService->answers = {vbrt::msgbox::kNo, vbrt::msgbox::kYes};
    dialogService->saveAnswers = {(folder + "/second.ksm").toStdString()};
    exitFromTheKeyboard();
    EXPECT_EQ(dialogService->messageTexts(),
              (std::vector<std::string>{"Macro1" + question, "Macro1" + question, "Macro2" + question}));
    QFile saved(folder + "/second.ksm");
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll().toStdString(), "Sub Main()\r\nEnd Sub\r\n");
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(connect->MacroHelp());
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
}

// F5 on a macro never saved: the question names it and stands over the
// editor, a tool window of the IDE's main window that stays in front;
// answered No, the macro runs, the tool box shows the run as it shows a
// tool's, and its Stop Macro, pressed from the keyboard, stops it.
TEST_F(Facility, F5OnAnUnsavedMacroNamesItAndTheToolBoxsStopEndsTheRun) {
    auto connect = start();
    ASSERT_TRUE(connect);
    window->show();
    QApplication::setActiveWindow(window.get());
    frmMacroEditor& editor = *facilityOf(*connect).MacroEditorForm();
    inProcess(*connect).Show();
    EXPECT_EQ(editor.form()->windowType(), Qt::Tool);
    ASSERT_TRUE(editor.form()->windowHandle());
    EXPECT_EQ(editor.form()->windowHandle()->transientParent(), window->windowHandle());
    QApplication::setActiveWindow(editor.form());
    waitFor(20);
    typeNewMacro({"Sub Main()", "Do", "DoEvents", "Loop", "End Sub"});
    QWidget* macro = QApplication::focusWidget();
    dobMainForm* box = connect->ToolBoxDocument()->form();
    ksToolButton* stop = box->imgTool(ToolBox::kStopButton);
    ASSERT_FALSE(stop->isEnabled());
    bool stopOffered = false, toolsHeld = false;
    QTimer::singleShot(300, [&] {
        stopOffered = stop->isEnabled();
        toolsHeld = !box->imgTool(0)->isEnabled();
        stop->setFocus();
        QTest::keyClick(stop, Qt::Key_Space);
    });
    dialogService->answers = {vbrt::msgbox::kNo};
    QTest::keyClick(macro, Qt::Key_F5);  // returns when the run has ended
    EXPECT_TRUE(stopOffered);
    EXPECT_TRUE(toolsHeld);
    EXPECT_FALSE(editor.SBP()->running());
    EXPECT_FALSE(stop->isEnabled());
    EXPECT_TRUE(box->imgTool(0)->isEnabled());
    ASSERT_EQ(dialogService->messageTexts(),
              std::vector<std::string>{"Macro1 has unsaved changes.  Would you like to save now?"});
    EXPECT_EQ(dialogService->messages[0].parent, editor.form());
    EXPECT_TRUE(editor.form()->isVisible());
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
}

// With a form designer in front, the template tools started from the
// keyboard (Add-Ins > VB Halvornex, Tab, Enter) act on that form: Record
// Control Template keeps its selected button, Apply Control Template puts
// it on another form brought to the front from the project tree.
TEST_F(Facility, TheTemplateToolsStartedFromTheKeyboardActOnTheDesignerInFront) {
    auto connect = startShownWithTheBuiltMacros();
    ASSERT_TRUE(connect);
    auto project = vbe->VBProjects()->Item(Variant(1));
    auto second = project->VBComponents()->Add(ide::vbext_ct_VBForm);
    // A code window was the last one worked in before the designer.
    openFromTheTree("mMain", Qt::Key_F7);

    openFromTheTree("frmMain", Qt::Key_F7, Qt::ShiftModifier);
    auto designer = project->VBComponents()->Item(Variant("frmMain"))->Designer();
    std::shared_ptr<ide::VBControl> ok;
    for (const auto& c : designer->controls())
        if (c->name() == "cmdOK") ok = c;
    ASSERT_TRUE(ok);
    designer->selectOnly(ok);
    dialogService->inputAnswers = {std::string("Caf\xe9 Button")};
    toolBoxFromTheKeyboard(*connect);
    tabToTool(*connect, "Record Control Template");
    key(Qt::Key_Return);
    waitFor(50);
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
    EXPECT_TRUE(dialogService->messages.empty()) << dialogService->messages[0].text;
    EXPECT_TRUE(
        QFile::exists(QString::fromStdString(root) + QString::fromUtf8("/macros/templates/Caf\u00e9 Button.ctt")));

    openFromTheTree(second->Name().c_str(), Qt::Key_F7, Qt::ShiftModifier);
    dialogService->inputAnswers = {std::string("caf\xe9 button")};
    toolBoxFromTheKeyboard(*connect);
    tabToTool(*connect, "Apply Control Template");
    key(Qt::Key_Return);
    waitFor(50);
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
    EXPECT_TRUE(dialogService->messages.empty()) << dialogService->messages[0].text;
    std::vector<std::string> names;
    for (const auto& c : second->Designer()->controls()) names.push_back(c->name());
    EXPECT_EQ(names, std::vector<std::string>{"cmdOK"});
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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

}  // namespace

namespace {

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

// A procedure far down a long module, reached with the keys (the editor
// scrolls itself there), and Format Procedure, Spell Check cancelled at
// once and after a replacement, and Insert Code Template, each run from the
// tool box by the keys: the code window shows the lines it showed, the
// caret stays at the edit, and the keys come back to the code window.
TEST_F(Facility, TheToolsRunByTheKeysKeepTheViewOfALongModuleAndGiveTheKeysBack) {
    auto connect = startShownWithTheBuiltMacros();
    ASSERT_TRUE(connect);
    auto code = vbe->VBProjects()->Item(Variant(1))->VBComponents()->Item(Variant("mMain"))->CodeModule();
    std::string text;
    for (int i = 1; i <= 300; ++i)
        text += "\r\nSub P" + std::to_string(i) +
                "()\r\n' Pay the caf\xe9 bill and recieve the change\r\nDim total As Long\r\nIf total = " +
                std::to_string(i) + " Then\r\ntotal = 0\r\nEnd If\r\nEnd Sub";
    code->InsertLines(code->CountOfLines() + 1, text);
    openFromTheTree("mMain", Qt::Key_F7);
    auto pane = code->CodePane();
    ideshell::CodeWindow* editor = window->codeWindowOf(pane);
    ASSERT_TRUE(editor);
    ASSERT_EQ(focus(), static_cast<QWidget*>(editor));
    // What the window shows: the line at its top, the line of its caret.
    auto shownTop = [&] { return editor->cursorForPosition(QPoint(0, 0)).blockNumber() + 1; };
    auto caretLine = [&] { return editor->textCursor().blockNumber() + 1; };
    // Ctrl+End, two pages up, then up to the nearest "total = 0".
    key(Qt::Key_End, Qt::ControlModifier);
    key(Qt::Key_PageUp);
    key(Qt::Key_PageUp);
    for (int i = 0; i < 8 && code->Lines(caretLine(), 1) != "total = 0"; ++i) key(Qt::Key_Up);
    const int line = caretLine();
    ASSERT_EQ(code->Lines(line, 1), "total = 0");
    ide::ProcKind kind;
    const std::string procedure = code->ProcOfLine(line, kind);
    const int top = shownTop();
    ASSERT_GT(top, 2000);
    ASSERT_LE(top, line);
    EXPECT_EQ(pane->TopLine(), top);

    // Each tool, with what it left on the procedure's comment, three lines
    // up, and on the caret's line (none: a template went in above it).
    auto spellDialog = [&](const char* button, const char* replacement) {
        dialogService->modalDrivers.push_back([=](QDialog& d) {
            if (replacement) d.findChild<QLineEdit*>("ReplaceWith")->setText(replacement);
            QTest::mouseClick(d.findChild<QPushButton*>(button), Qt::LeftButton);
        });
    };
    const struct {
        const char* tool;
        std::function<void()> answers;
        std::string comment, atCaret;
    } runs[] = {
        {"Format Procedure", [] {}, "    ' Pay the caf\xe9 bill and recieve the change", "        total = 0"},
        {"Spell Check", [&] { spellDialog("Cancel", nullptr); }, "    ' Pay the caf\xe9 bill and recieve the change",
         "        total = 0"},
        {"Spell Check",
         [&] {
             spellDialog("Replace", "cafe");
             spellDialog("Cancel", nullptr);
         },
         "    ' Pay the cafe bill and recieve the change", "        total = 0"},
        {"Insert Code Template", [&] { dialogService->inputAnswers.push_back("errorhandler"); },
         "    ' Pay the cafe bill and recieve the change", ""},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.tool);
        run.answers();
        const int lines = code->CountOfLines();
        toolBoxFromTheKeyboard(*connect);
        tabToTool(*connect, run.tool);
        key(Qt::Key_Return);
        // As the window system does when a dialog the tool showed has closed.
        QApplication::setActiveWindow(window.get());
        waitFor(50);
        EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
        EXPECT_TRUE(dialogService->messages.empty()) << dialogService->messages[0].text;
        EXPECT_TRUE(dialogService->modalDrivers.empty());
        EXPECT_EQ(code->ProcOfLine(line, kind), procedure);
        EXPECT_EQ(code->Lines(line - 3, 1), run.comment);
        if (!run.atCaret.empty()) {
            EXPECT_EQ(code->CountOfLines(), lines);
            EXPECT_EQ(code->Lines(line, 1), run.atCaret);
        } else {
            // The template's first line is the caret's.
            EXPECT_GT(code->CountOfLines(), lines);
            EXPECT_EQ(code->Lines(line + code->CountOfLines() - lines, 1), "        total = 0");
        }
        EXPECT_EQ(shownTop(), top);
        EXPECT_EQ(pane->TopLine(), top);
        EXPECT_EQ(caretLine(), line);
        int sl, sc, el, ec;
        pane->GetSelection(sl, sc, el, ec);
        EXPECT_EQ(sl, line);
        EXPECT_EQ(focus(), static_cast<QWidget*>(editor)) << (focus() ? focus()->metaObject()->className() : "none");
        EXPECT_EQ(vbe->ActiveCodePane(), pane);
    }
}

}  // namespace

namespace {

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

}  // namespace

namespace {

// A macro that answers a request event: its answer is converted to Boolean
// as Basic converts, one that cannot become a Boolean leaves the IDE's
// argument as it came, and so does a macro that failed, wherever it ran.
class RequestAnswers : public Facility {
protected:
    struct Case {
        const char* answer;  // the statements that answer, "" for none
        bool written;
    };
    static std::vector<Case> cases() {
        return {
            {"EventArgs.Remove \"Cancel\"\r\n  EventArgs.Add True, \"Cancel\"", false},
            {"EventArgs.Remove \"Cancel\"\r\n  EventArgs.Add 1, \"Cancel\"", false},
            {"EventArgs.Remove \"Cancel\"\r\n  EventArgs.Add \"True\", \"Cancel\"", false},
            {"EventArgs.Remove \"Cancel\"\r\n  EventArgs.Add CInt(vbTrue), \"Cancel\"", false},
            {"EventArgs.Remove \"Cancel\"\r\n  EventArgs.Add 0, \"Cancel\"", true},
            {"EventArgs.Remove \"Cancel\"\r\n  EventArgs.Add \"yes\", \"Cancel\"", true},
            {"EventArgs.Remove \"Cancel\"\r\n  EventArgs.Add Null, \"Cancel\"", true},
            {"", true},
            // Cancelled, then failed: no answer.
            {"EventArgs.Remove \"Cancel\"\r\n  EventArgs.Add True, \"Cancel\"\r\n  x = 1 / 0", true},
        };
    }
    // Saves a module once per case with the guard macro subscribed to the
    // request to write a file.
    void saveWithEachAnswer(Connect& connect, bool outOfProcess) {
        auto project = vbe->VBProjects()->Add("Project1");
        auto module = project->VBComponents()->Add(ide::vbext_ct_StdModule);
        auto tool = macroTool("Guard", "guard.ksm", VBEventBit::byName("File_RequestWriteFile")->mask());
        tool->setRunOutOfProcess(outOfProcess);
        auto tools = CVBHTools::create();
        tools->Add(tool);
        connect.SetEventTools(tools);
        int n = 0;
        for (const Case& c : cases()) {
            SCOPED_TRACE(c.answer);
            prompter->shown.clear();
            write("macros/guard.ksm",
                  "Sub Main()\r\n  If CurrentEvent <> \"File_RequestWriteFile\" Then Exit Sub\r\n  " +
                      std::string(c.answer) + "\r\nEnd Sub\r\n");
            const std::string file = root + "/saved" + std::to_string(++n) + ".bas";
            EXPECT_NO_THROW(module->SaveAs(file));
            EXPECT_EQ(QFile::exists(QString::fromStdString(file)), c.written);
            const bool failed = std::string(c.answer).find("1 / 0") != std::string::npos;
            EXPECT_EQ(prompter->shown.size(), failed ? 1u : 0u);
        }
    }
};

TEST_F(RequestAnswers, InProcess) {
    auto connect = start();
    ASSERT_TRUE(connect);
    saveWithEachAnswer(*connect, false);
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

}  // namespace

namespace {

// What a macro run inside the shell prints with Debug.Print shows in the
// Immediate window, whichever way the run started.
TEST_F(Facility, DebugPrintOfARunInsideTheShellGoesToTheImmediateWindow) {
    write("macros/Autoexec.ksm", "Sub Main()\r\n  Debug.Print \"from autoexec\"; 1 + 1\r\nEnd Sub\r\n");
    auto connect = start();
    ASSERT_TRUE(connect);
    frmMacroEditor& form = *facilityOf(*connect).MacroEditorForm();
    const std::string tool =
        write("macros/print.ksm", "Sub Main()\r\n  Debug.Print \"from a tool\"\r\n  Debug.Print \"x\";\r\nEnd Sub\r\n");
    struct Case {
        const char* name;
        std::function<void()> run;
        std::string shown;  // the Immediate window's whole text after it
    } cases[] = {
        {"start-up macro", [&] { form.tmrAutoexec_Timer(); }, "from autoexec 2 \n"},
        {"tool box", [&] { connect->ToolBoxDocument()->Shelf()->RunTool(macroTool("Print", "print.ksm", 0)); },
         "from autoexec 2 \nfrom a tool\nx"},
        {"the editor's Run",
         [&] {
             inProcess(*connect).Edit(tool);
             form.SBP()->runAction()->trigger();
         },
         "from autoexec 2 \nfrom a tool\nxfrom a tool\nx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
        EXPECT_EQ(window->immediate()->toPlainText().toStdString(), c.shown);
    }
    EXPECT_TRUE(prompter->shown.empty());
}

}  // namespace

namespace {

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

namespace {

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

namespace {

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

}  // namespace
