// The macro facility inside the connected add-in, as the shell has it: the
// fixture its tests share. Each test starts the add-in in a private folder
// with a fresh IDE model and main window, the IDE's prompter and the dialog
// service recording what the user is shown, and the tool box's programs and
// text files started for real or only recorded.
#pragma once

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
#include "testsupport/temp_dir.h"
#include "vbrt/twips.h"

namespace facilitytest {

using automation::Args;
using automation::Variant;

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
        root = dir.path();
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

    testsupport::TempDir dir;
    std::string root;
    // Answers questions with a chosen button and file dialogs with chosen
    // paths; keeps what it was shown.
    std::shared_ptr<ide::RecordingPrompter> prompter = std::make_shared<ide::RecordingPrompter>();
    std::shared_ptr<QuietToolBoxServices> toolBoxServices = std::make_shared<QuietToolBoxServices>();
    testsupport::ScopedDialogService dialogService;  // the tool box's and the add-in's messages and help
    ide::VBEPtr vbe;
    std::unique_ptr<ideshell::MainWindow> window;
};

// A macro tool of the tool box for `file`, run on the IDE events in `events`.
inline CVBHToolPtr macroTool(const std::string& description, const std::string& file, int32_t events,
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

}  // namespace facilitytest
