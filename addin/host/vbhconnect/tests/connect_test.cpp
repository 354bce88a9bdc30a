// The add-in connected to the IDE shell as the program does it: from the
// add-in list, in a private settings folder, with a macro facility that
// records what it is asked to run.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>
#include <QScreen>
#include <QDockWidget>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>

#include "common/vbhsettings/App.h"
#include "addin/host/vbhconnect/Connect.h"
#include "common/vbhsettings/Settings.h"
#include "common/vbhtoolhelp/frmToolHelp.h"
#include "ideshell/shell.h"
#include "vbprofile/private_profile.h"
#include "vbprofile/settings_store.h"
#include "common/vbhtoolset/samples/sample_toolsets.h"
#include "addin/host/vbhtoolbox/tests/quiet_toolbox_services.h"
#include "testsupport/recording_dialog_service.h"
#include "testsupport/temp_dir.h"
#include "addin/host/vbhtoolbox/tests/idle_macro_engine.h"

using automation::Args;
using automation::Variant;

namespace {

// What the macro engine would have been asked.
struct MacroLog {
    // Facility and engine calls are appended in the order they happen. Tests compare the whole
    // list or only its last entry.
    std::vector<std::string> calls;  // "Start", "AddExtensions", ...
    // One macro run: its file name, the event published just before it, and the argument keys
    // present at that moment, in table order.
    struct Run {
        std::string file;  // file name only
        std::string event;
        std::vector<std::string> keys;
    };
    std::vector<Run> runs;
    // PublishEvent sets this, and each later run records it as the event that run belongs to.
    std::string currentEvent;
    // This is the table PublishEvent published last. A duringRun macro edits it to hand values
    // back, for example by setting Cancel to true.
    automation::CollectionPtr eventArgs;
    // Called inside a run, as a macro would act.
    std::function<void(MacroLog&)> duringRun;
    // This is true only while InProcess::RunFile is inside duringRun, and Running() reports it. A
    // test may also set it directly to act as if a macro were running.
    bool running = false;
    // It starts true, so OutOfProcess::Start raises error 429 unless a test clears it.
    bool failOutOfProcess = true;
};

// The facility installed by withFacility writes each call to the shared MacroLog instead of
// driving a real editor. It hands out one in-process and one out-of-process engine.
class RecordingFacility : public MacroFacility {
public:
    explicit RecordingFacility(std::shared_ptr<MacroLog> log) : log_(std::move(log)) {}
    void Start(Connect&, const automation::ObjectPtr&) override {
        log_->calls.push_back("Start");
        // A fresh collection is made here, so MacroHelp is non-null from Start until ReleaseHelper
        // resets it.
        helper_ = automation::Collection::create();
    }
    void AddExtensions(const automation::ObjectPtr& status, const automation::ObjectPtr& vbe) override {
        // Records which objects were passed; when both are set, the entry reads "AddExtensions
        // status vbe".
        log_->calls.push_back(std::string("AddExtensions ") + (status ? "status" : "-") + (vbe ? " vbe" : " -"));
    }
    void ScheduleAutoexec() override { log_->calls.push_back("ScheduleAutoexec"); }
    void DestroyEditor() override { log_->calls.push_back("DestroyEditor"); }
    void ReleaseHelper() override {
        log_->calls.push_back("ReleaseHelper");
        helper_.reset();
    }
    automation::ObjectPtr MacroHelp() const override { return helper_; }
    // Returns the very collection it was given, so any edit a macro makes to eventArgs is what the
    // caller reads back.
    automation::CollectionPtr PublishEvent(const std::string& name, const automation::CollectionPtr& args) override {
        log_->currentEvent = name;
        log_->eventArgs = args;
        return args;
    }
    // Every kind other than InProcess gets the out-of-process engine.
    MacroEnginePtr Engine(MacroEngine::Kind kind) const override {
        if (kind == MacroEngine::Kind::InProcess) return inProcess_;
        return outOfProcess_;
    }
    void WaitForRunsToEnd(bool) override {}

    // The keys of a collection in order, as the argument table gives them.
    static std::vector<std::pair<std::string, Variant>> keysOf(automation::Collection& c) {
        std::vector<std::pair<std::string, Variant>> out;
        // Walks every event's argumentKeys in table order and keeps only the keys present in c. A
        // key that several events share is kept once, at its first position.
        for (const VBEventBit::Event& e : VBEventBit::events())
            for (std::string_view k : e.argumentKeys)
                if (auto v = c.find(std::string(k)))
                    if (std::none_of(out.begin(), out.end(), [&](const auto& p) { return p.first == k; }))
                        out.emplace_back(std::string(k), *v);
        return out;
    }

private:
    // The in-process engine runs as a macro would: its file and event are
    // logged, and duringRun acts inside the run.
    class InProcess : public IdleMacroEngine {
    public:
        explicit InProcess(std::shared_ptr<MacroLog> log) : log_(std::move(log)) {}
        void RunFile(const std::string& path, int16_t, const std::string&) override {
            // Only the file name is kept, so expectations don't depend on the temporary root.
            MacroLog::Run run{QFileInfo(QString::fromStdString(path)).fileName().toStdString(), log_->currentEvent, {}};
            if (log_->eventArgs)
                for (const auto& [key, value] : keysOf(*log_->eventArgs)) run.keys.push_back(key);
            // The run is logged before duringRun is called, so a macro that throws still leaves
            // its run in the log.
            log_->runs.push_back(run);
            log_->running = true;
            try {
                if (log_->duringRun) log_->duringRun(*log_);
            } catch (...) {
                log_->running = false;
                throw;
            }
            log_->running = false;
        }
        bool Running() const override { return log_->running; }

    private:
        std::shared_ptr<MacroLog> log_;
    };
    // The out-of-process engine only starts (or fails to) and quits.
    class OutOfProcess : public IdleMacroEngine {
    public:
        explicit OutOfProcess(std::shared_ptr<MacroLog> log) : log_(std::move(log)) {}
        // The attempt is logged first, so StartOutOfProcess appears even when the start raises.
        // started_ is set only after a start that succeeds.
        void Start() override {
            log_->calls.push_back("StartOutOfProcess");
            if (log_->failOutOfProcess) automation::raise(429, "test", "no editor");
            started_ = true;
        }
        void Quit() override {
            // Quit logs only after a successful Start, so a failed start leaves no
            // QuitOutOfProcess entry.
            if (started_) log_->calls.push_back("QuitOutOfProcess");
            started_ = false;
        }
        bool Started() const override { return started_; }

    private:
        std::shared_ptr<MacroLog> log_;
        bool started_ = false;
    };

    std::shared_ptr<MacroLog> log_;
    automation::ObjectPtr helper_;  // stands for the macro helper
    // Members are initialized in declaration order, so log_ is already set when these two engines
    // are built from it.
    MacroEnginePtr inProcess_ = std::make_shared<InProcess>(log_);
    MacroEnginePtr outOfProcess_ = std::make_shared<OutOfProcess>(log_);
};

// Each test gets a fresh temporary folder, settings, shell window and recording services. The
// add-in is not connected until start() is called.
class ConnectTest : public ::testing::Test {
protected:
    // Folders, sample tool sets, a 60 ms splash and the start-up entry for the add-in are all
    // written before any add-in code runs.
    void SetUp() override {
        root = dir.path();
        QDir().mkpath(QString::fromStdString(root + "/windows"));
        QDir().mkpath(QString::fromStdString(root + "/macros"));
        QDir().mkpath(QString::fromStdString(root + "/toolsets"));
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root + "/config"));
        qputenv("HALVORNEX_WINDOWS_DIR", QByteArray::fromStdString(root + "/windows"));
        App::setPath(root);
        ASSERT_TRUE(writeSampleToolSets(root + "/toolsets", nullptr));
        profile::SaveSetting(ConnectText::kShellApplication, ConnectText::kShellSection, ConnectText::kSplashKey, "60");
        profile::WritePrivateProfileString("Add-Ins32", ConnectText::kProgId, "1", "vbaddin.ini");
        // Settings are loaded only after the environment points at the temporary config. The macro
        // folder is then set to the one writeMacro fills.
        Settings::LoadSettings();
        Settings::MacroPath(root + "/macros");
        registerConnectClasses();
        setToolBoxServices(services);
        vbe = ide::VBE::create();
        vbe->setPrompter(prompter);
        vbe->setClipboard(clipboard);
        // The shell window is built on the VBE before start(), so the add-in's tool windows get
        // docks in it.
        window = std::make_unique<ideshell::MainWindow>(vbe);
    }
    // The window is destroyed first, then the global factory, services and app path are cleared,
    // so the next test's SetUp finds none left over.
    void TearDown() override {
        window.reset();
        setMacroFacilityFactory(nullptr);
        setToolBoxServices(nullptr);
        App::setPath(std::nullopt);
    }

    // Without this call no factory is set and the add-in runs with no macro engine, which is the
    // case the no-engine test checks.
    void withFacility() {
        setMacroFacilityFactory([log = log] { return std::make_unique<RecordingFacility>(log); });
    }
    // Connects the add-in the way the shell does: startup() reads the add-in list, then the entry
    // is found by ProgId. A failed connection is reported with lastError, but the cast is still
    // returned and is null if there is no Connect object.
    std::shared_ptr<Connect> start() {
        vbe->Addins()->startup();
        auto addIn = vbe->Addins()->Item(Variant(std::string(ConnectText::kProgId)));
        EXPECT_TRUE(addIn->Connect()) << addIn->lastError;
        return std::dynamic_pointer_cast<Connect>(addIn->Object());
    }
    // Writes a one-line macro with a CRLF ending and returns the full path. The tests only need
    // the file to exist.
    std::string writeMacro(const std::string& name) {
        const std::string path = root + "/macros/" + name;
        QFile f(QString::fromStdString(path));
        f.open(QIODevice::WriteOnly);
        f.write("' macro\r\n");
        return path;
    }
    // Builds an enabled tool whose events value is a VBEventBit mask.
    CVBHToolPtr tool(const std::string& description, int16_t type, const std::string& file, int32_t events) {
        auto t = CVBHTool::create();
        t->Description = description;
        t->ToolType = type;
        t->FileName = file;
        t->VBEvents = events;
        t->Enabled = true;
        return t;
    }
    // Gives the file names of the logged runs, in run order.
    std::vector<std::string> ran() const {
        std::vector<std::string> out;
        for (const auto& r : log->runs) out.push_back(r.file);
        return out;
    }

    // Declared first so it is destroyed last, after everything below that may use files in it.
    testsupport::TempDir dir;
    std::string root;
    std::shared_ptr<QuietToolBoxServices> services = std::make_shared<QuietToolBoxServices>();
    testsupport::ScopedDialogService dialogs;  // the tool box's and the add-in's messages
    std::shared_ptr<ide::RecordingPrompter> prompter = std::make_shared<ide::RecordingPrompter>();
    std::shared_ptr<ide::MemoryClipboard> clipboard = std::make_shared<ide::MemoryClipboard>();
    // Shared with every RecordingFacility the factory makes, so one log spans a disconnect and a
    // reconnect.
    std::shared_ptr<MacroLog> log = std::make_shared<MacroLog>();
    ide::VBEPtr vbe;
    std::unique_ptr<ideshell::MainWindow> window;
};

// Where the IDE shows nothing (a macro run from the command line) the
// add-in starts without a splash and without waiting for one.
TEST_F(ConnectTest, AnIdeThatShowsNothingGetsNoSplash) {
    // If the 3000 ms wait ran, start-up would pass the 2500 ms bound, so the timing check shows
    // that the wait is skipped.
    profile::SaveSetting(ConnectText::kShellApplication, ConnectText::kShellSection, ConnectText::kSplashKey, "3000");
    vbe->MainWindow()->setVisible(false);
    const auto before = std::chrono::steady_clock::now();
    auto connect = start();
    ASSERT_TRUE(connect);
    EXPECT_EQ(connect->SplashShownFor().count(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(2500));
}

// A tool's help opens in its own window, centred on the screen.
TEST_F(ConnectTest, ToolHelpOpensCentredOnTheScreen) {
    auto connect = start();
    ASSERT_TRUE(connect);
    connect->ShowToolHelp("Format Procedure", "Formats the procedure at the cursor.");
    frmToolHelp* help = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* h = qobject_cast<frmToolHelp*>(w); h && h->isVisible()) help = h;
    ASSERT_TRUE(help);
    const QRect screen = help->screen()->geometry();
    // The expected centre comes from the screen geometry. A tolerance of 1 covers rounding: a
    // 1920-wide screen and a 501-wide window give an offset of 709, and a placement at 710 still
    // passes.
    EXPECT_NEAR(help->x(), screen.left() + (screen.width() - help->width()) / 2, 1);
    EXPECT_NEAR(help->y(), screen.top() + (screen.height() - help->height()) / 2, 1);
    EXPECT_EQ(help->windowTitle(), "Help For Format Procedure");
    help->close();
}

namespace {

// When the splash and the IDE's main window were painted, and when a timer
// the IDE had set ran, in milliseconds from the start.
class PaintWatch : public QObject {
public:
    // Filters every event in the application to stamp the first paint of the splash, found by
    // object name, and the first paint of the main window. A value of -1 means not painted yet.
    explicit PaintWatch(QWidget* main) : main_(main) {
        clock_.start();
        qApp->installEventFilter(this);
    }
    ~PaintWatch() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            if (watched->objectName() == "frmSplash" && splashPainted < 0) splashPainted = clock_.elapsed();
            if (watched == main_ && mainPainted < 0) mainPainted = clock_.elapsed();
        }
        // Returns false so every event still reaches its target; the watch only observes.
        return false;
    }
    qint64 now() const { return clock_.elapsed(); }
    qint64 splashPainted = -1, mainPainted = -1;

private:
    QWidget* main_;
    QElapsedTimer clock_;
};

}  // namespace

// The splash is painted first, and its wait keeps the program's events
// going: the IDE's window is painted and its timers run meanwhile.
TEST_F(ConnectTest, TheSplashIsPaintedAndItsWaitBlocksNoPainting) {
    // The 800 ms splash outlasts the 250 ms timer, so the timer falls due while the splash wait is
    // still running.
    profile::SaveSetting(ConnectText::kShellApplication, ConnectText::kShellSection, ConnectText::kSplashKey, "800");
    window->show();
    PaintWatch watch(window.get());
    bool splashUp = false;
    qint64 timerRan = -1;
    // The timer is set before start() blocks and can only fire if the splash wait keeps processing
    // events.
    QTimer::singleShot(250, window.get(), [&] {
        timerRan = watch.now();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmSplash" && w->isVisible()) {
                splashUp = true;
                // A picture of the splash is saved only when the screenshot folder variable is
                // set.
                if (QByteArray shots = qgetenv("KS_SCREENSHOT_DIR"); !shots.isEmpty())
                    w->grab().save(QString::fromLocal8Bit(shots) + "/splash.png");
            }
        // Asks for a repaint of the main window during the wait, so mainPainted shows that
        // painting went on.
        window->update();
    });
    auto connect = start();
    ASSERT_TRUE(connect);
    EXPECT_GE(connect->SplashShownFor().count(), 800);
    ASSERT_GE(watch.splashPainted, 0);
    ASSERT_GE(timerRan, 0);
    // The splash is painted before the timer runs, and the timer runs before 800 ms, which means
    // it ran inside the wait.
    EXPECT_LT(watch.splashPainted, timerRan);
    EXPECT_TRUE(splashUp);
    EXPECT_GE(watch.mainPainted, 0);
    EXPECT_LT(timerRan, 800);
}

TEST_F(ConnectTest, StartUpFromTheAddInListShowsWindowsMenuEntryAndToolBox) {
    withFacility();
    // A picture is put on the clipboard before start-up so the test can check that making the menu
    // face leaves it unchanged.
    clipboard->setData(ide::kPictureFormat, "the user's picture");
    auto connect = start();
    ASSERT_TRUE(connect);
    EXPECT_EQ(connect->VBInst(), vbe);

    EXPECT_EQ(connect->MessagesShown(),
              (std::vector<std::string>{"Initializing VB Halvornex...", "Initializing VB Halvornex status window...",
                                        "Initializing VB Halvornex tool box...", "Adding language extensions...",
                                        "Executing autoexec.ksm..."}));
    // With the recording facility, start-up calls Start, then AddExtensions with both objects,
    // then ScheduleAutoexec, in that order.
    EXPECT_EQ(log->calls, (std::vector<std::string>{"Start", "AddExtensions status vbe", "ScheduleAutoexec"}));
    EXPECT_GE(connect->SplashShownFor().count(), 60);

    // The three tool windows, in the order they were made, with their captions and keys.
    std::vector<std::shared_ptr<ide::Window>> tools;
    // The windows are listed in creation order: the message document's window, the status window,
    // then the tool box.
    for (const auto& w : vbe->Windows()->items())
        if (w->Type() == ide::vbext_wt_ToolWindow) tools.push_back(w);
    ASSERT_EQ(tools.size(), 3u);
    EXPECT_EQ(tools[0]->Caption(), "VB Halvornex");
    EXPECT_EQ(tools[0]->progId, "VBHalvornex5.dobMessage");
    EXPECT_EQ(tools[0]->positionKey.rfind("8 3 B D Zuduva Doraru ", 0), 0u);
    EXPECT_GT(tools[0]->positionKey.size(), std::string("8 3 B D Zuduva Doraru ").size());
    EXPECT_FALSE(tools[0]->Visible());  // hidden again at the end of start-up
    EXPECT_EQ(tools[1]->Caption(), "VB Halvornex Status");
    EXPECT_EQ(tools[1]->positionKey, "1 4 3 Axolotl Status");
    EXPECT_EQ(tools[1], connect->StatusWindow());
    EXPECT_EQ(tools[2]->Caption(), "VB Halvornex");
    EXPECT_EQ(tools[2]->positionKey, "47 06 15 Fuzzy Ette");
    EXPECT_TRUE(tools[2]->Visible());
    // The status document reaches its window through Connect.
    tools[1]->setVisible(false);
    connect->StatusDocument()->Show();
    EXPECT_TRUE(tools[1]->Visible());
    ASSERT_TRUE(connect->ToolBoxDocument());
    EXPECT_EQ(connect->ToolBoxDocument()->Connector(), connect);
    // The shell shows the documents' own forms in the docks.
    ASSERT_TRUE(window->dockOf(tools[2]));
    EXPECT_EQ(window->dockOf(tools[2])->widget(), connect->ToolBoxDocument()->form());
    ASSERT_TRUE(window->dockOf(tools[1]));
    EXPECT_EQ(window->dockOf(tools[1])->widget(), connect->StatusDocument()->form());

    // The tool box shows the buttons of the default tool set.
    CVBHTools defaults;
    ASSERT_TRUE(defaults.Load(root + "/toolsets/default.kst"));
    int inToolBar = 0;
    for (int32_t i = 1; i <= defaults.Count(); ++i) {
        auto t = defaults.Item(Variant(i));
        if (t->Enabled && t->IntoolBar()) ++inToolBar;
    }
    ASSERT_GT(inToolBar, 0);
    EXPECT_EQ(connect->ToolBoxDocument()->ButtonCount(), ToolBox::kBuiltInButtons + inToolBar);

    // The menu entry with its face, and the user's clipboard as it was.
    auto bar = vbe->CommandBars()->Item(Variant(std::string("Add-Ins")));
    int entries = 0;
    for (const auto& c : bar->Controls()->items())
        if (c->caption == "VB Halvornex") ++entries;
    EXPECT_EQ(entries, 1);
    ASSERT_TRUE(connect->MenuEntry());
    EXPECT_FALSE(connect->MenuEntry()->face.empty());
    EXPECT_EQ(clipboard->data(ide::kPictureFormat), std::optional<std::string>("the user's picture"));

    // A click on the entry brings the hidden tool box back.
    connect->Hide();
    EXPECT_FALSE(tools[2]->Visible());
    connect->MenuEntry()->Execute();
    EXPECT_TRUE(tools[2]->Visible());
    // The shell's menu action does the same.
    connect->Hide();
    // The shell's QAction for the menu control is looked up and triggered, so the click goes
    // through the shell instead of a direct Execute call.
    QAction* action = window->actionOf(connect->MenuEntry());
    ASSERT_TRUE(action);
    action->trigger();
    EXPECT_TRUE(tools[2]->Visible());
}

TEST_F(ConnectTest, DisconnectTakesEverythingDownLineByLine) {
    withFacility();
    auto connect = start();
    ASSERT_TRUE(connect);
    EXPECT_TRUE(connect->MacroHelp());
    // Messages shown before the disconnect are skipped, so only the shutdown lines are compared.
    const std::size_t before = connect->MessagesShown().size();
    auto addIn = vbe->Addins()->Item(Variant(std::string(ConnectText::kProgId)));
    // Disconnects through the add-in list entry, the same path the Add-In Manager takes.
    addIn->setConnect(false);

    const std::vector<std::string> lines(connect->MessagesShown().begin() + static_cast<long>(before),
                                         connect->MessagesShown().end());
    // Shutdown order: menu, tool box, both macro editors, status window, and helper last. This
    // matches ReleaseHelper being the last facility call.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Removing VB Halvornex from the menu...", "Destroying the VB Halvornex tool box...",
                         "Destroying the Macro Editor...", "Destroying the Out-of-process Macro Editor...",
                         "Destroying the VB Halvornex status window...", "Destroying MacroHelp..."}));
    EXPECT_EQ(log->calls.back(), "ReleaseHelper");
    EXPECT_FALSE(connect->MacroHelp());
    EXPECT_FALSE(addIn->Object());
    EXPECT_FALSE(connect->StatusDocument());
    EXPECT_FALSE(connect->ToolBoxDocument());
    auto bar = vbe->CommandBars()->Item(Variant(std::string("Add-Ins")));
    for (const auto& c : bar->Controls()->items()) EXPECT_NE(c->caption, "VB Halvornex");
}

// The Add-In Manager's unload takes down what the add-in showed: the tool
// box, its other tool windows and the tools' help; loading it again shows
// one tool box.
TEST_F(ConnectTest, DisconnectingTakesItsWindowsAwayAndAReconnectionShowsOneToolBox) {
    withFacility();
    window->show();
    auto connect = start();
    ASSERT_TRUE(connect);
    // Opens the About window and a tool's help, so there is more than the tool box to take down.
    connect->ToolBoxDocument()->mnuAbout_Click();
    connect->ShowToolHelp("Read Me", "Opens ReadMe.txt.");
    auto shown = [&] {
        // Processes pending deleteLater requests first, so docks that are already closed are not
        // counted.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        std::vector<std::string> out;
        for (QDockWidget* dock : window->findChildren<QDockWidget*>())
            if (dock->objectName() != "ProjectWindow" && dock->objectName() != "Immediate" && dock->isVisible())
                out.push_back(dock->windowTitle().toStdString());
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<frmToolHelp*>(w) && w->isVisible()) out.push_back(w->windowTitle().toStdString());
        std::sort(out.begin(), out.end());
        return out;
    };
    ASSERT_EQ(shown(), (std::vector<std::string>{"About VB Halvornex", "Help For Read Me", "VB Halvornex"}));
    auto addIn = vbe->Addins()->Item(Variant(std::string(ConnectText::kProgId)));
    addIn->setConnect(false);
    EXPECT_EQ(shown(), std::vector<std::string>{});
    for (const auto& w : vbe->Windows()->items()) EXPECT_NE(w->Type(), ide::vbext_wt_ToolWindow) << w->Caption();
    // Reconnecting must leave exactly one tool box on screen, docked with the new document's form.
    addIn->setConnect(true);
    ASSERT_TRUE(addIn->Connect());
    EXPECT_EQ(shown(), std::vector<std::string>{"VB Halvornex"});
    auto again = std::dynamic_pointer_cast<Connect>(addIn->Object());
    ASSERT_TRUE(again && again->ToolBoxDocument());
    EXPECT_EQ(window->dockOf(again->ToolBoxWindowObject())->widget(), again->ToolBoxDocument()->form());
}

TEST_F(ConnectTest, AnEarlierEntryIsReplacedAndOnlyTheExactCaptionGoes) {
    auto bar = vbe->CommandBars()->Item(Variant(std::string("Add-Ins")));
    // Three entries are planted before start-up: the exact caption, a longer one and a lower-case
    // one. Afterwards each still appears once, so only the exact match was replaced.
    bar->Controls()->Add(1)->caption = "VB Halvornex";
    bar->Controls()->Add(1)->caption = "VB Halvornex Tools";
    bar->Controls()->Add(1)->caption = "vb halvornex";
    auto connect = start();
    ASSERT_TRUE(connect);
    std::vector<std::string> captions;
    for (const auto& c : bar->Controls()->items()) captions.push_back(c->caption);
    EXPECT_EQ(std::count(captions.begin(), captions.end(), "VB Halvornex"), 1);
    EXPECT_EQ(std::count(captions.begin(), captions.end(), "VB Halvornex Tools"), 1);
    EXPECT_EQ(std::count(captions.begin(), captions.end(), "vb halvornex"), 1);
}

TEST_F(ConnectTest, ConnectModesAndDontLoadOnStartUp) {
    // With the don't-load setting on, connecting in start-up mode makes no tool box and writes 0
    // to the add-in list. The tool box appears only with OnStartupComplete.
    Settings::DontLoadOnStartUp(true);
    auto connect = std::make_shared<Connect>();
    vbe->Addins()->Update();
    auto addIn = vbe->Addins()->Item(Variant(std::string(ConnectText::kProgId)));
    connect->OnConnection(vbe, ide::vbext_cm_Startup, addIn);
    EXPECT_FALSE(connect->ToolBoxWindowObject());
    EXPECT_EQ(addIn->Object(), connect);
    EXPECT_EQ(profile::GetPrivateProfileString("Add-Ins32", ConnectText::kProgId, "", "vbaddin.ini"), "0");
    connect->OnStartupComplete();
    EXPECT_TRUE(connect->ToolBoxWindowObject());

    // A connection in command-line mode makes no tool box either.
    auto commandLine = std::make_shared<Connect>();
    commandLine->OnConnection(vbe, ide::vbext_cm_CommandLine, addIn);
    EXPECT_FALSE(commandLine->ToolBoxWindowObject());
}

TEST_F(ConnectTest, EveryIdeEventReachesTheSubscribedMacroToolsWithItsArguments) {
    withFacility();
    auto connect = start();
    ASSERT_TRUE(connect);
    auto all = CVBHTools::create();
    // One macro tool per event, a tool on two events, and a program tool that
    // subscribes to everything but is never run by an event.
    for (const VBEventBit::Event& e : VBEventBit::events()) {
        // One macro file and one tool per event, each subscribed to its own event's mask.
        writeMacro(std::string(e.macroName) + ".ksm");
        all->Add(tool(std::string(e.macroName), CVBHTool::Macro, std::string(e.macroName) + ".ksm", e.mask()));
    }
    writeMacro("write.ksm");
    // 272 is 256 + 16, which sets bits 8 and 4, so this tool also runs for the two events whose
    // bit is 4 or 8.
    all->Add(tool("On writes", CVBHTool::Macro, "write.ksm", 272));
    all->Add(tool("Program", CVBHTool::Program, root + "/prog", VBEventBit::kAllEventsMask));
    connect->SetEventTools(all);

    using K = ide::EventSource::Kind;
    // Maps each table source to the IDE event kind, so every event is raised from the source it
    // belongs to.
    const std::map<VBEventBit::Source, K> kinds = {{VBEventBit::Source::Files, K::Files},
                                                   {VBEventBit::Source::References, K::References},
                                                   {VBEventBit::Source::SelectedControls, K::SelectedControls},
                                                   {VBEventBit::Source::Controls, K::Controls},
                                                   {VBEventBit::Source::Components, K::Components},
                                                   {VBEventBit::Source::Projects, K::Projects}};
    for (const VBEventBit::Event& e : VBEventBit::events()) {
        SCOPED_TRACE(std::string(e.macroName));
        log->runs.clear();
        std::vector<Variant> values;
        // Cancel and CancelDefault get false and the other keys get a string built from the key,
        // so the published table can be checked both by position and by key.
        for (std::string_view key : e.argumentKeys)
            values.push_back(key == "Cancel" || key == "CancelDefault" ? Variant(false)
                                                                       : Variant(std::string(key) + " value"));
        Args args(values);
        // Raising the IDE event should publish it under the table's macro name and then run its
        // subscribed tools.
        vbe->Events()->raise(kinds.at(e.source), nullptr, nullptr, e.ideEvent, args);

        std::vector<std::string> expected{std::string(e.macroName) + ".ksm"};
        if (e.bit == 4 || e.bit == 8) expected.push_back("write.ksm");
        EXPECT_EQ(ran(), expected);
        ASSERT_FALSE(log->runs.empty());
        EXPECT_EQ(log->runs[0].event, e.macroName);
        EXPECT_EQ(log->eventArgs->Count(), static_cast<int32_t>(e.argumentKeys.size()));
        for (std::size_t i = 0; i < e.argumentKeys.size(); ++i)
            EXPECT_EQ(log->eventArgs->Item(Variant(static_cast<int32_t>(i + 1))).toString(), values[i].toString());
        for (std::string_view key : e.argumentKeys) EXPECT_TRUE(log->eventArgs->containsKey(std::string(key))) << key;
    }
    // No message was shown for any event.
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(ConnectTest, ARequestEventsCancelFromAMacroStopsTheSave) {
    withFacility();
    auto connect = start();
    ASSERT_TRUE(connect);
    writeMacro("guard.ksm");
    auto tools = CVBHTools::create();
    tools->Add(tool("Guard", CVBHTool::Macro, "guard.ksm", VBEventBit::byName("File_RequestWriteFile")->mask()));
    connect->SetEventTools(tools);
    auto project = vbe->VBProjects()->Add("Project1");
    auto module = project->VBComponents()->Add(ide::vbext_ct_StdModule);

    // Each case gives what the macro does during its run, whether VB events are enabled, and
    // whether the file should exist after SaveAs.
    struct Case {
        const char* name;
        std::function<void(MacroLog&)> macro;
        bool vbEvents;
        bool written;
    };
    const Case cases[] = {
        {"cancel",
         [](MacroLog& l) {
             // Replacing Cancel with true asks for the save to be stopped.
             l.eventArgs->Remove(Variant("Cancel"));
             l.eventArgs->Add(Variant(true), Variant("Cancel"));
         },
         true, false},
        {"leave", [](MacroLog&) {}, true, true},
        {"not a Boolean",
         [](MacroLog& l) {
             // A non-Boolean Cancel does not stop the save.
             l.eventArgs->Remove(Variant("Cancel"));
             l.eventArgs->Add(Variant("yes"), Variant("Cancel"));
         },
         true, true},
        {"removed", [](MacroLog& l) { l.eventArgs->Remove(Variant("Cancel")); }, true, true},
        {"failing macro", [](MacroLog&) { automation::raise(5, "macro", "broken"); }, true, true},
        {"nested event",
         [this](MacroLog& l) {
             // The macro keeps its own event's table before raising the rename. The rename
             // publishes again, so eventArgs changes, but the Cancel set on the first table still
             // stops the save.
             auto own = l.eventArgs;
             own->Remove(Variant("Cancel"));
             own->Add(Variant(true), Variant("Cancel"));
             // The macro renames a file: the helper now holds that event's arguments.
             Args renamed{Variant(), Variant(int32_t(1)), Variant(std::string("new")), Variant(std::string("old"))};
             vbe->Events()->raise(ide::EventSource::Files, nullptr, nullptr, "AfterChangeFileName", renamed);
             EXPECT_NE(l.eventArgs, own);
         },
         true, false},
        {"events off",
         [](MacroLog& l) {
             l.eventArgs->Remove(Variant("Cancel"));
             l.eventArgs->Add(Variant(true), Variant("Cancel"));
         },
         false, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case saves to a new file name, so a file left by an earlier case cannot pass the
        // existence check. With events off, no macro runs.
        Settings::VBEventsEnabled(c.vbEvents);
        log->runs.clear();
        log->duringRun = c.macro;
        const std::string file = root + "/m" + std::to_string(++n) + ".bas";
        // SaveAs must not throw, even when the macro raises an error.
        EXPECT_NO_THROW(module->SaveAs(file));
        EXPECT_EQ(QFile::exists(QString::fromStdString(file)), c.written);
        EXPECT_EQ(log->runs.size(), c.vbEvents ? 1u : 0u);
    }
}

TEST_F(ConnectTest, NoEventIsDispatchedWhileAMacroRunsExceptARename) {
    withFacility();
    auto connect = start();
    ASSERT_TRUE(connect);
    writeMacro("any.ksm");
    auto tools = CVBHTools::create();
    tools->Add(tool("Any", CVBHTool::Macro, "any.ksm", VBEventBit::kAllEventsMask));
    connect->SetEventTools(tools);
    // Acts as if a macro were running: ItemAdded runs no tool, while the rename is still
    // published, as currentEvent shows.
    log->running = true;
    Args added{Variant(std::string("x"))};
    vbe->Events()->raise(ide::EventSource::Components, nullptr, nullptr, "ItemAdded", added);
    EXPECT_TRUE(log->runs.empty());
    Args renamed{Variant(), Variant(int32_t(1)), Variant(std::string("new")), Variant(std::string("old"))};
    vbe->Events()->raise(ide::EventSource::Files, nullptr, nullptr, "AfterChangeFileName", renamed);
    EXPECT_EQ(log->currentEvent, "File_AfterChangeFileName");
}

TEST_F(ConnectTest, DispatchRunsTheToolsItStartedWithWhenAMacroReplacesThem) {
    withFacility();
    auto connect = start();
    ASSERT_TRUE(connect);
    writeMacro("first.ksm");
    writeMacro("second.ksm");
    auto tools = CVBHTools::create();
    tools->Add(tool("First", CVBHTool::Macro, "first.ksm", 1));
    tools->Add(tool("Second", CVBHTool::Macro, "second.ksm", 1));
    connect->SetEventTools(tools);
    // The first run empties the tool list. Dispatch keeps the list it started with, so the second
    // tool still runs, while the connection's own list ends up empty.
    log->duringRun = [&](MacroLog&) { connect->SetEventTools(CVBHTools::create()); };
    // Mask 1 matches both tools.
    connect->DispatchVBEvent(1);
    EXPECT_EQ(ran(), (std::vector<std::string>{"first.ksm", "second.ksm"}));
    EXPECT_EQ(connect->EventTools()->Count(), 0);
}

TEST_F(ConnectTest, WithoutAMacroEngineAMacroToolSaysSo) {
    auto connect = start();
    ASSERT_TRUE(connect);
    // No factory is set here, so there is neither a macro engine nor a helper.
    EXPECT_FALSE(connect->Macros());
    EXPECT_FALSE(connect->MacroHelp());
    writeMacro("tool.ksm");
    // Running a macro tool from the shelf shows exactly one message, and it names the missing
    // engine.
    connect->ToolBoxDocument()->Shelf()->RunTool(tool("Tool", CVBHTool::Macro, "tool.ksm", 0));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_NE(dialogs->messages[0].text.find(ConnectText::kNoMacroEngine), std::string::npos);

    // An event tool is offered to the runner, which says the same.
    auto tools = CVBHTools::create();
    tools->Add(tool("Tool", CVBHTool::Macro, "tool.ksm", 1));
    connect->SetEventTools(tools);
    // The tool with mask 1 gets this AfterAddFile event, and its run adds a second message.
    Args args{Variant(), Variant(int32_t(1)), Variant(std::string("a.bas"))};
    vbe->Events()->raise(ide::EventSource::Files, nullptr, nullptr, "AfterAddFile", args);
    EXPECT_EQ(dialogs->messages.size(), 2u);
}

TEST_F(ConnectTest, AnOutOfProcessEditorThatCannotStartTurnsTheSettingOff) {
    withFacility();
    // With the out-of-process setting on, the recording engine's Start raises 429, because
    // failOutOfProcess defaults to true.
    Settings::RunOutOfProcess(true);
    auto connect = start();
    ASSERT_TRUE(connect);
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text.rfind("An error occurred while attempting to create and initialize\r\n", 0),
              0u);
    // The setting is turned off and saved: reloading settings still gives false.
    EXPECT_FALSE(Settings::RunOutOfProcess());
    Settings::LoadSettings();
    EXPECT_FALSE(Settings::RunOutOfProcess());
    // Start-up carries on after the error: the tool box exists and the out-of-process engine stays
    // unstarted.
    EXPECT_TRUE(connect->ToolBoxDocument());
    EXPECT_FALSE(connect->Engine(MacroEngine::Kind::OutOfProcess)->Started());
}

}  // namespace
