#include "addin/host/vbhconnect/Connect.h"

#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <chrono>

#include "common/vbhsettings/Settings.h"
#include "common/vbhsettings/suite_icon.h"
#include "common/vbhsettings/window_position.h"
#include "automation/error.h"
#include "dialogs/dialog_service.h"
#include "automation/registry.h"
#include "addin/host/vbhoptions/frmDirSel.h"
#include "addin/host/vbhconnect/frmEditorPrompt.h"
#include "addin/host/vbhoptions/frmFindMacro.h"
#include "addin/host/vbhoptions/frmOption.h"
#include "common/vbhtoolhelp/frmToolHelp.h"
#include "addin/host/vbhwindows/host_windows.h"
#include "common/vbhsettings/mAddIn.h"
#include "vbprofile/settings_store.h"
#include "addin/host/vbhtoolbox/toolbox_services.h"
#include "vbrt/convert.h"
#include "vbrt/textcase.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

using automation::Args;
using automation::Variant;

namespace {

MacroFacilityFactory& facilityFactory() {
    static MacroFacilityFactory factory;
    return factory;
}

constexpr const char* kSource = "Connect";

int splashMilliseconds() {
    const std::string text =
        profile::GetSetting(ConnectText::kShellApplication, ConnectText::kShellSection, ConnectText::kSplashKey, "");
    // A value that is not a number keeps the default.
    if (std::optional<int32_t> ms = vbrt::textToLong(text)) return std::max<int32_t>(0, *ms);
    return ConnectText::kSplashMilliseconds;
}

// The picture behind "VBHalvornexBitmap": the suite's, as PNG bytes.
std::string menuBitmap() {
    const QImage image = suitePicture(16);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The splash: the add-in's name over a plain face, up while the add-in starts.
class Splash : public QWidget {
public:
    // A frameless window rather than a splash-screen window: X servers
    // without a compositor left the latter black, its paint never shown.
    Splash() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setObjectName("frmSplash");
        setAttribute(Qt::WA_ShowWithoutActivating);
        auto* layout = new QVBoxLayout(this);
        auto* title = new QLabel(QStringLiteral("VB Halvornex"), this);
        QFont f = title->font();
        f.setPointSize(f.pointSize() * 2);
        f.setBold(true);
        title->setFont(f);
        layout->addWidget(title, 0, Qt::AlignCenter);
        layout->addWidget(new QLabel(QStringLiteral("Loading the add-in for VB5..."), this), 0, Qt::AlignCenter);
        setStyleSheet("background: #008080; color: white;");
        resize(360, 160);
        // In the middle of the screen, where a splash stands.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }
    // Whether it has been painted since the window system showed it.
    bool paintedExposed() const { return paintedExposed_; }

protected:
    void paintEvent(QPaintEvent* event) override {
        QWidget::paintEvent(event);
        if (windowHandle() && windowHandle()->isExposed()) paintedExposed_ = true;
    }

private:
    bool paintedExposed_ = false;
};

}  // namespace

void setMacroFacilityFactory(MacroFacilityFactory factory) { facilityFactory() = std::move(factory); }

Connect::Connect() : eventTools_(CVBHTools::create()) {}

Connect::~Connect() = default;

// ------------------------------------------------------------- connection

void Connect::OnConnection(const ide::VBEPtr& application, int connectMode, const automation::ObjectPtr& addInInst) {
    if (qApp) QCoreApplication::processEvents();
    eventTools_ = CVBHTools::create();
    setCurrentAddIn(self());
    vbInst_ = application;
    addInInst_ = addInInst;
    Settings::LoadSettings();
    automation::ignoringErrors([&] {
        if (auto addIn = std::dynamic_pointer_cast<ide::AddIn>(addInInst)) addIn->setObject(self());
    });
    if (connectMode == ide::vbext_cm_AfterStartup || connectMode == ide::vbext_cm_External) {
        automation::ignoringErrors([&] { InitializeAddIn(); });
        automation::ignoringErrors([&] { Show(); });
    }
    automation::ignoringErrors([&] { dontLoadOnStartUp(); });
}

void Connect::OnStartupComplete() {
    automation::ignoringErrors([&] { InitializeAddIn(); });
    automation::ignoringErrors([&] { Show(); });
    automation::ignoringErrors([&] { dontLoadOnStartUp(); });
}

void Connect::dontLoadOnStartUp() {
    if (Settings::DontLoadOnStartUp()) mAddIn::AddToAddinIni(ConnectText::kProgId, 0);
}

void Connect::InitializeAddIn() {
    std::unique_ptr<Splash> splash;
    // No splash where the IDE shows nothing (a macro run from the command line).
    const bool onScreen = !vbInst_ || !vbInst_->MainWindow() || vbInst_->MainWindow()->Visible();
    if (qApp && onScreen) {
        splash = std::make_unique<Splash>();
        splash->show();
        // Drawn before the add-in's work blocks the events: the events run
        // until the window system has shown the splash and it was painted
        // there (a second at most).
        QElapsedTimer exposing;
        exposing.start();
        while (!splash->paintedExposed() && exposing.elapsed() < 1000)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
        // A window manager frames, places and stacks a new window after it
        // first shows it, and each step asks for the picture again: the
        // program waits on its events a moment (part of the splash's time)
        // so that the picture is sent and stays before the work begins.
        QEventLoop settling;
        QTimer::singleShot(300, &settling, &QEventLoop::quit);
        settling.exec(QEventLoop::ExcludeUserInputEvents);
        QGuiApplication::sync();
    }
    const auto shownAt = std::chrono::steady_clock::now();
    bool hourglass = false;
    automation::ignoringErrors([&] {
        if (qobject_cast<QGuiApplication*>(qApp)) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
            hourglass = true;
        }
    });
    automation::ignoringErrors([&] { subscribeEvents(); });
    automation::ignoringErrors([&] {
        if (!macros_ && facilityFactory()) macros_ = facilityFactory()();
        if (macros_) macros_->Start(*this, vbInst_);
    });
    automation::ignoringErrors([&] { removeMenuEntries(); });
    automation::ignoringErrors([&] { addMenuEntry(); });
    // The splash stays its full time even when everything else was instant.
    // The rest is waited out in an event loop, so that the splash and the
    // IDE's windows keep being painted; what the user types or clicks
    // meanwhile waits for the IDE to be ready.
    const auto wanted = std::chrono::milliseconds(splashMilliseconds());
    const auto elapsed = std::chrono::steady_clock::now() - shownAt;
    if (onScreen && elapsed < wanted) {
        const auto rest = std::chrono::ceil<std::chrono::milliseconds>(wanted - elapsed);
        if (qApp) {
            QEventLoop waiting;
            QTimer::singleShot(rest, &waiting, &QEventLoop::quit);
            waiting.exec(QEventLoop::ExcludeUserInputEvents);
        } else {
            QThread::msleep(static_cast<unsigned long>(rest.count()));
        }
    }
    splashShownFor_ =
        splash ? std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - shownAt)
               : std::chrono::milliseconds(0);
    if (splash) splash->hide();

    automation::ignoringErrors([&] {
        const std::string key =
            ConnectText::kMessageKeyPrefix +
            vbrt::toCp1252(QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat));
        ToolWindow w = CreateToolWindow(ConnectText::kMessageProgId, ConnectText::kMessageCaption, key);
        messageWindow_ = std::dynamic_pointer_cast<ide::Window>(w.window);
        message_ = std::dynamic_pointer_cast<dobMessage>(w.document);
        if (messageWindow_) messageWindow_->setVisible(true);
    });
    showMessage("Initializing VB Halvornex...");
    showMessage("Initializing VB Halvornex status window...");
    automation::ignoringErrors([&] {
        ToolWindow w =
            CreateToolWindow(ConnectText::kStatusProgId, ConnectText::kStatusCaption, ConnectText::kStatusKey);
        statusWindow_ = std::dynamic_pointer_cast<ide::Window>(w.window);
        status_ = std::dynamic_pointer_cast<dobStatus>(w.document);
        if (status_) status_->Connector(self());
    });
    if (Settings::RunOutOfProcess()) automation::ignoringErrors([&] { InitOutOfProcessEngine(); });
    showMessage("Initializing VB Halvornex tool box...");
    automation::ignoringErrors([&] {
        ToolWindow w =
            CreateToolWindow(ConnectText::kToolBoxProgId, ConnectText::kToolBoxCaption, ConnectText::kToolBoxKey);
        toolBoxWindow_ = std::dynamic_pointer_cast<ide::Window>(w.window);
        toolBox_ = std::dynamic_pointer_cast<dobMain>(w.document);
        if (toolBox_) toolBox_->setConnector(self());
    });
    showMessage("Adding language extensions...");
    automation::ignoringErrors([&] {
        if (macros_) macros_->AddExtensions(status_, vbInst_);
    });
    setCurrentAddIn(nullptr);
    showMessage("Executing autoexec.ksm...");
    automation::ignoringErrors([&] {
        if (macros_) macros_->ScheduleAutoexec();
    });
    setMessageWindowVisible(false);
    if (hourglass) QGuiApplication::restoreOverrideCursor();
}

void Connect::OnDisconnection(int) {
    setMessageWindowVisible(true);
    showMessage("Removing VB Halvornex from the menu...");
    automation::ignoringErrors([&] {
        if (menuEntry_) menuEntry_->Delete();
        menuEntry_.reset();
        menuHandler_.reset();
    });
    showMessage("Destroying the VB Halvornex tool box...");
    automation::ignoringErrors([&] {
        if (toolBox_) toolBox_->setConnector(nullptr);
        toolBox_.reset();
        // The tools' help windows go with the tool box that opened them.
        for (const QPointer<QWidget>& help : toolHelpWindows_)
            if (help) help->close();
        toolHelpWindows_.clear();
    });
    showMessage("Destroying the Macro Editor...");
    automation::ignoringErrors([&] {
        if (macros_) macros_->DestroyEditor();
    });
    showMessage("Destroying the Out-of-process Macro Editor...");
    automation::ignoringErrors([&] { ShutdownOutOfProcessEngine(); });
    showMessage("Destroying the VB Halvornex status window...");
    automation::ignoringErrors([&] {
        if (status_) status_->Connector(nullptr);
        status_.reset();
    });
    showMessage("Destroying MacroHelp...");
    automation::ignoringErrors([&] {
        if (macros_) macros_->ReleaseHelper();
        macros_.reset();
    });
    setMessageWindowVisible(false);
    message_.reset();
}

automation::ObjectPtr Connect::MacroHelp() const { return macros_ ? macros_->MacroHelp() : nullptr; }

void Connect::Hide() {
    if (toolBoxWindow_) toolBoxWindow_->setVisible(false);
}

void Connect::Show() {
    if (toolBoxWindow_) toolBoxWindow_->setVisible(true);
}

void Connect::setMessageWindowVisible(bool visible) {
    automation::ignoringErrors([&] {
        if (messageWindow_) messageWindow_->setVisible(visible);
    });
}

void Connect::showMessage(const std::string& text) {
    messagesShown_.push_back(text);
    automation::ignoringErrors([&] {
        if (message_) message_->setMessage(text);
        if (qApp) QCoreApplication::processEvents();
    });
}

// ------------------------------------------------------------- menu entry

std::shared_ptr<ide::CommandBar> Connect::addInsBar() const {
    return vbInst_->CommandBars()->Item(Variant(std::string(ConnectText::kMenuBar)));
}

void Connect::removeMenuEntries() {
    auto bar = addInsBar();
    std::vector<std::shared_ptr<ide::CommandBarControl>> doomed;
    for (const auto& c : bar->Controls()->items())
        if (c->caption == ConnectText::kMenuCaption) doomed.push_back(c);
    for (const auto& c : doomed) c->Delete();
}

void Connect::addMenuEntry() {
    auto bar = addInsBar();
    auto control = bar->Controls()->Add(1);
    control->caption = ConnectText::kMenuCaption;
    // The face goes straight onto the control: the user's clipboard stays as it was.
    control->face = menuBitmap();
    menuEntry_ = control;
    menuHandler_ = vbInst_->Events()->source(ide::EventSource::CommandBar, control);
    std::weak_ptr<Connect> weak = self();
    menuHandler_->connectEvent("Click", [weak](Args&) {
        // The entry shows the tool box and takes the keyboard there.
        if (auto c = weak.lock())
            automation::ignoringErrors([&] {
                c->Show();
                if (c->toolBoxWindow_) c->toolBoxWindow_->SetFocus();
            });
    });
    vbInst_->notify({ide::Change::CommandBars, bar});
}

// ------------------------------------------------------------- IDE events

void Connect::subscribeEvents() {
    using K = ide::EventSource::Kind;
    using S = VBEventBit::Source;
    // The IDE's order: references, selected controls, projects, controls, files, components.
    const std::pair<K, S> order[] = {{K::References, S::References}, {K::SelectedControls, S::SelectedControls},
                                     {K::Projects, S::Projects},     {K::Controls, S::Controls},
                                     {K::Files, S::Files},           {K::Components, S::Components}};
    sinks_.clear();
    std::weak_ptr<Connect> weak = self();
    for (const auto& [kind, source] : order) {
        auto sink = vbInst_->Events()->source(kind);
        for (const VBEventBit::Event& event : VBEventBit::events()) {
            if (event.source != source) continue;
            const VBEventBit::Event* e = &event;
            sink->connectEvent(event.ideEvent, [weak, e](Args& args) {
                if (auto c = weak.lock()) c->onIdeEvent(*e, args);
            });
        }
        sinks_.push_back(sink);
    }
}

void Connect::ComponentsHandler_ItemActivated(const Variant& component) {
    Args args{component};
    onIdeEvent(*VBEventBit::byName("Components_ItemActivated"), args);
}

void Connect::onIdeEvent(const VBEventBit::Event& event, Args& args) {
    // No failure of a macro or of the add-in reaches the IDE's operation.
    automation::ignoringErrors([&] { handleIdeEvent(event, args); });
}

void Connect::handleIdeEvent(const VBEventBit::Event& event, Args& args) {
    if (!Settings::VBEventsEnabled()) return;
    // A macro that renames a file still hears about it; nothing else is
    // dispatched while an in-process macro runs.
    if (event.macroName != "File_AfterChangeFileName" && Engine(MacroEngine::Kind::InProcess)->Running()) return;
    auto eventArgs = automation::Collection::create();
    for (std::size_t i = 0; i < event.argumentKeys.size(); ++i) {
        automation::ignoringErrors([&] {
            eventArgs->Add(args.has(i) ? args.get(i) : Variant(), Variant(std::string(event.argumentKeys[i])));
        });
    }
    if (macros_) eventArgs = macros_->PublishEvent(std::string(event.macroName), eventArgs);
    const int failedBefore = macros_ ? macros_->FailedRuns() : 0;
    {
        // A request event's macros run to their end, wherever they run.
        struct Request {
            Connect& connect;
            bool on;
            Request(Connect& c, bool o) : connect(c), on(o) { change(on); }
            ~Request() { change(-on); }
            void change(int by) {
                connect.requestEvents_ += by;
                if (connect.macros_) connect.macros_->WaitForRunsToEnd(connect.requestEvents_ > 0);
            }
        } request(*this, event.isRequest());
        DispatchVBEvent(event.mask());
    }
    if (!event.isRequest() || !eventArgs) return;
    // A macro that failed has given no answer, and neither has one whose
    // add-in went away meanwhile: the IDE's argument stays as it came.
    if (!macros_ || macros_->FailedRuns() != failedBefore) return;
    // The answer comes from the collection this sink published, even if a
    // nested event has published another meanwhile. It is converted to
    // Boolean as Basic converts (1, "True", vbTrue); a missing answer or
    // one that cannot become a Boolean leaves the IDE's argument as it came.
    const std::size_t at = event.argumentKeys.size() - 1;
    std::optional<Variant> answer = eventArgs->find(std::string(event.answerKey));
    if (!answer || !args.has(at)) return;
    std::optional<bool> value;
    automation::ignoringErrors([&] { value = answer->toBool(); });
    if (value) args.ref(at) = Variant(*value);
}

void Connect::DispatchVBEvent(int32_t mask) {
    // A snapshot: a macro may load another tool set while it runs.
    std::vector<CVBHToolPtr> tools;
    if (eventTools_)
        for (int32_t i = 1; i <= eventTools_->Count(); ++i) tools.push_back(eventTools_->Item(Variant(i)));
    for (const CVBHToolPtr& tool : tools) {
        if (!tool || (tool->VBEvents & mask) == 0 || tool->ToolType != CVBHTool::Macro) continue;
        if (toolBox_) toolBox_->Shelf()->RunTool(tool);
    }
}

// ------------------------------------------------------------- the IDE

bool Connect::IsIDEInRunMode() const { return vbInst_ && vbInst_->running(); }

ToolBoxConnector::AddInState Connect::FindAddIn(const std::string& progId) {
    if (!vbInst_) return AddInState::NotListed;
    for (const auto& a : vbInst_->Addins()->items())
        if (vbrt::equalsNoCase(a->ProgId(), progId))
            return a->Connect() ? AddInState::Connected : AddInState::Disconnected;
    return AddInState::NotListed;
}

void Connect::ConnectAddIn(const std::string& progId) { vbInst_->Addins()->Item(Variant(progId))->setConnect(true); }

void Connect::ShowAddIn(const std::string& progId) {
    auto object = vbInst_->Addins()->Item(Variant(progId))->Object();
    if (!object) automation::raise(91, kSource, "The add-in \"" + progId + "\" published no object");
    object->call("Show");
}

void Connect::ReloadAddInList() { vbInst_->Addins()->Update(); }

void Connect::ActivateCodePane() {
    if (!vbInst_) return;
    if (auto pane = vbInst_->ActiveCodePane()) pane->Show();
}

void Connect::FocusActiveWindow() {
    if (!vbInst_) return;
    auto worksIn = [](const ide::WindowPtr& w) {
        return w && w->Visible() && (w->Type() == ide::vbext_wt_CodeWindow || w->Type() == ide::vbext_wt_Designer);
    };
    ide::WindowPtr window = vbInst_->ActiveWindow();
    // With the keys in a tool window (the tool box's), the code pane in
    // front, else the designer of the component selected, as the tools find
    // them.
    if (!worksIn(window)) {
        if (auto pane = vbInst_->ActiveCodePane())
            window = pane->Window();
        else if (auto component = vbInst_->SelectedVBComponent(); component && component->Designer())
            window = component->DesignerWindow();
    }
    if (worksIn(window)) window->SetFocus();
}

ToolBoxConnector::ToolWindow Connect::CreateToolWindow(const std::string& progId, const std::string& caption,
                                                       const std::string& positionKey) {
    if (!vbInst_) automation::raise(91, kSource, "The add-in is not connected to the IDE");
    automation::ObjectPtr document;
    auto window =
        vbInst_->Windows()->CreateToolWindow(addInInst_ ? addInInst_ : self(), progId, caption, positionKey, document);
    return {window, document};
}

// ------------------------------------------------------------- macros

namespace {

// The engines of an add-in without a macro engine: nothing runs, shows or
// edits, and asking for it says why.
class NoMacroEngine : public MacroEngine {
public:
    void Start() override { none(); }
    void Quit() override {}
    bool Started() const override { return false; }
    void RunFile(const std::string&, int16_t, const std::string&) override { none(); }
    bool Running() const override { return false; }
    bool Paused() const override { return false; }
    void Stop() override {}
    void Show() override { none(); }
    void Activate() override {}
    bool Busy() const override { return false; }
    bool CanActivate() const override { return false; }
    void Edit(const std::string&) override { none(); }

private:
    [[noreturn]] static void none() { automation::raise(429, kSource, ConnectText::kNoMacroEngine); }
};

}  // namespace

MacroEnginePtr Connect::Engine(MacroEngine::Kind kind) {
    static const MacroEnginePtr none = std::make_shared<NoMacroEngine>();
    return macros_ ? macros_->Engine(kind) : none;
}

void Connect::InitOutOfProcessEngine() {
    const bool wasVisible = messageWindow_ && messageWindow_->Visible();
    setMessageWindowVisible(true);
    showMessage("Initializing Out-of-process Macro Editor...");
    try {
        Engine(MacroEngine::Kind::OutOfProcess)->Start();
        setMessageWindowVisible(wasVisible);
    } catch (const std::exception&) {
        setMessageWindowVisible(wasVisible);
        Settings::RunOutOfProcess(false);
        dialogs::dialogService().message(nullptr,
                                         "An error occurred while attempting to create and initialize\r\n"
                                         "the out-of-process macro editor.  You may need to re-register \r\n"
                                         "by executing Mervale.exe or by reinstalling\r\n"
                                         "VB Halvornex for VB5.",
                                         kAddInTitle, vbrt::msgbox::kExclamation);
    }
}

void Connect::ShutdownOutOfProcessEngine() { Engine(MacroEngine::Kind::OutOfProcess)->Quit(); }

// ------------------------------------------------------------- dialogs

void Connect::ShowOptionsDialog() {
    if (!directoryPicker_) directoryPicker_ = std::make_unique<options::frmDirSel>();
    options::ShowOptionsDialog(*directoryPicker_, toolBox_ ? toolBox_->Shelf() : nullptr);
}

std::optional<ToolBoxConnector::FoundMacro> Connect::FindMacro() {
    std::optional<options::FindMacroResult> found =
        options::ShowFindMacro(toolBox_ ? toolBox_->Shelf() : nullptr, Engine(MacroEngine::Kind::InProcess));
    if (!found) return std::nullopt;
    return FoundMacro{found->SelectedTool, found->ToolSetFile, found->LoadToolSet};
}

int Connect::PromptForEditor() {
    frmEditorPrompt prompt;
    dialogs::dialogService().runModal(prompt);
    return prompt.Result();
}

void Connect::ShowToolHelp(const std::string& toolName, const std::string& helpText) {
    auto* popup = new frmToolHelp();
    giveAddInHelpTopic(popup, 42);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    std::erase_if(toolHelpWindows_, [](const QPointer<QWidget>& w) { return w.isNull(); });
    toolHelpWindows_.emplace_back(popup);
    // Centred on the screen, in twips as the form takes them.
    QScreen* screen = popup->screen() ? popup->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect();
    popup->ShowHelp(helpText, vbrt::twipsOf(area.width() - popup->width()) / 2 + vbrt::twipsOf(area.left()),
                    vbrt::twipsOf(area.height() - popup->height()) / 2 + vbrt::twipsOf(area.top()), toolName);
}

// ------------------------------------------------------------- automation

const automation::ClassInfo& Connect::classInfo() const {
    using T = Connect;
    static const automation::ClassInfo info =
        automation::ClassBuilder<T>("Connect")
            .property("MacroHelp", &T::MacroHelp)
            .method("ComponentsHandler_ItemActivated", &T::ComponentsHandler_ItemActivated)
            .method("Hide", &T::Hide)
            .method("Show", &T::Show)
            .build();
    return info;
}

void registerConnectClasses() {
    registerHostWindowClasses();
    registerToolBoxClasses();
    automation::Registry::instance().registerClass(ConnectText::kProgId, [] { return std::make_shared<Connect>(); });
}
