/*
 * Gives the add-in two macro engines. The in-process one drives the frmMacroEditor form; the
 * out-of-process one drives an editor object created by its prog id. Start builds the form and
 * gives it its prompters, the Immediate-window sink and an IDE close guard. It then creates the
 * shared ksMacroHelp and hands it, the picture loader and the IDE prompter to the out-of-process
 * engine, which uses them when its own Start creates the editor. DestroyEditor and the destructor
 * first drop the close guard, then detach the form and retire it, so a macro that disconnects the
 * add-in still unwinds on a live form. RunFromCommandLine swaps console sinks and handlers onto
 * the form for one run and puts the IDE's back afterwards.
 */
#include "addin/host/vbhmacros/in_process_macro_facility.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

#include "addin/host/vbhconnect/Connect.h"
#include "common/vbhsettings/Settings.h"
#include "automation/error.h"
#include "automation/registry.h"
#include "dialogs/dialog_service.h"
#include "basic/console_prompter.h"
#include "basic/editor/dialog_prompter.h"
#include "basic/engine.h"
#include "addin/host/vbhtoolbox/dobMain.h"
#include "vbfs/winpath.h"
#include "common/vbhtoolset/vb_event_table.h"
#include "addin/macro/help/ksMacroEditor.h"
#include "addin/macro/MToolUtil.h"
#include "addin/host/vbhmacros/picture_loader.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

using automation::Args;
using automation::Variant;

namespace {

constexpr int kCriticalOk = 16;

// The IDE's prompter as the form's message service, held weakly: the IDE owns the add-in.
class IdePrompter : public ide::Prompter {
public:
    explicit IdePrompter(std::weak_ptr<ide::VBE> vbe) : vbe_(std::move(vbe)) {}
    int message(const std::string& text, const std::string& title, int style) override {
        auto vbe = vbe_.lock();
        // Once the IDE has gone, every message answers 1 without showing anything, and each file
        // question answers an empty name.
        return vbe ? vbe->prompter().message(text, title, style) : 1;
    }
    std::string saveFileName(const std::string& title, const std::string& suggested) override {
        auto vbe = vbe_.lock();
        return vbe ? vbe->prompter().saveFileName(title, suggested) : std::string();
    }
    std::string saveFileName(const ide::SaveQuestion& question) override {
        auto vbe = vbe_.lock();
        return vbe ? vbe->prompter().saveFileName(question) : std::string();
    }
    std::string openFileName(const std::string& title, const std::string& filter) override {
        auto vbe = vbe_.lock();
        return vbe ? vbe->prompter().openFileName(title, filter) : std::string();
    }

private:
    std::weak_ptr<ide::VBE> vbe_;
};

}  // namespace

std::shared_ptr<basic::Prompter> qtMacroPrompter() {
    // The parent window is looked up through the lambda each time a prompt is shown, not fixed
    // when the prompter is made.
    return std::make_shared<basic::DialogPrompter>([] { return QApplication::activeWindow(); }, macros::kTitle);
}

namespace {

// Debug.Print of an in-process run: the IDE's Immediate window.
std::function<void(std::string_view)> immediateSink(const automation::ObjectPtr& vbe) {
    // Held weakly and cast once: if vbe is not an ide::VBE, or the IDE has gone, Debug.Print text
    // is dropped.
    return [weak = std::weak_ptr<ide::VBE>(std::dynamic_pointer_cast<ide::VBE>(vbe))](std::string_view text) {
        if (auto v = weak.lock()) v->printToImmediate(text);
    };
}

}  // namespace

InProcessMacroFacility::InProcessMacroFacility(std::shared_ptr<basic::Prompter> prompter)
    : prompter_(prompter ? std::move(prompter) : qtMacroPrompter()) {}

InProcessMacroFacility::~InProcessMacroFacility() {
    // The guard goes first, so an IDE closing meanwhile no longer asks a form that is being
    // retired.
    dropCloseGuard();
    outOfProcess_->Quit();
    std::shared_ptr<frmMacroEditor> form = inProcess_->form();
    // The engine is detached before Retire, so it no longer reaches the form that is going away.
    inProcess_->setForm(nullptr);
    frmMacroEditor::Retire(std::move(form));
}

MacroEnginePtr InProcessMacroFacility::Engine(MacroEngine::Kind kind) const {
    // Every kind other than InProcess gets the out-of-process engine.
    if (kind == MacroEngine::Kind::InProcess) return inProcess_;
    return outOfProcess_;
}

// ------------------------------------------------------------- start-up

void InProcessMacroFacility::Start(Connect& connect, const automation::ObjectPtr& vbe) {
    // Kept as a raw pointer; RunFromCommandLine reads VBInst from it to rebuild the Immediate
    // sink.
    connect_ = &connect;
    idePrompter_ = std::make_shared<IdePrompter>(std::dynamic_pointer_cast<ide::VBE>(vbe));
    // The form's own messages go through the IDE prompter, while the control's prompter (the
    // macros' MsgBox and file prompts) is the facility's prompter_.
    auto form = std::make_shared<frmMacroEditor>(idePrompter_);
    form->SBP()->setPrompter(prompter_);
    form->SBP()->setDebugSink(immediateSink(vbe));
    form->Connector(std::dynamic_pointer_cast<Connect>(connect.shared_from_this()));
    inProcess_->setForm(form);
    // Without an ide::VBE no close guard is registered, and closing the IDE never asks about
    // unsaved macros.
    if (auto ide = std::dynamic_pointer_cast<ide::VBE>(vbe)) {
        // Dropping the old guard first means a second Start leaves only one guard registered.
        dropCloseGuard();
        vbe_ = ide;
        // The guard holds the form weakly: a form already gone lets the IDE close, and a live one
        // asks about unsaved macros.
        closeGuard_ = ide->addCloseGuard([weak = std::weak_ptr<frmMacroEditor>(form)] {
            const std::shared_ptr<frmMacroEditor> editor = weak.lock();
            return !editor || editor->QueryClose();
        });
    }
    helper_ = std::make_shared<ksMacroHelp>();
    helper_->SetVBInst(std::dynamic_pointer_cast<ide::VBE>(vbe));
    helper_->MacroEditor()->setInProcEditor(form);
    // The out-of-process engine gets the same helper, picture loader and IDE prompter, so its
    // editor sees the same extensions as this form.
    outOfProcess_->attach(std::dynamic_pointer_cast<Connect>(connect.shared_from_this()), helper_, pictureLoader_,
                          idePrompter_);
}

void InProcessMacroFacility::AddExtensions(const automation::ObjectPtr& statusDocument,
                                           const automation::ObjectPtr& vbe) {
    const std::shared_ptr<frmMacroEditor>& form = inProcess_->form();
    if (!form) return;
    // These names match the four extensions the out-of-process editor receives in
    // OutOfProcessMacroEngine::Start.
    form->AddExtension("Status.", statusDocument);
    form->AddExtension("+VBIDE.", vbe);
    form->AddExtension("=", helper_);
    form->AddExtension(macros::kLoadPictureExtension, pictureLoader_);
}

void InProcessMacroFacility::ScheduleAutoexec() {
    // The form runs the start-up macro at most once, so this has no effect after that first
    // attempt.
    if (const auto& form = inProcess_->form()) form->AutoexecMacro();
}

// ------------------------------------------------------------- shut-down

void InProcessMacroFacility::dropCloseGuard() {
    // Removes the guard only while the IDE lives and a token is held; the state is reset either
    // way, so repeated calls do nothing more.
    if (const std::shared_ptr<ide::VBE> ide = vbe_.lock(); ide && closeGuard_) ide->removeCloseGuard(closeGuard_);
    closeGuard_ = 0;
    vbe_.reset();
}

void InProcessMacroFacility::DestroyEditor() {
    dropCloseGuard();
    std::shared_ptr<frmMacroEditor> form = inProcess_->form();
    if (!form) return;
    // The helper stops pointing at the form before it is retired.
    if (helper_) helper_->MacroEditor()->setInProcEditor(nullptr);
    inProcess_->setForm(nullptr);
    // A macro that disconnects the add-in runs on this form: its run stops
    // and the form goes once the interpreter has returned.
    frmMacroEditor::Retire(std::move(form));
}

void InProcessMacroFacility::ReleaseHelper() {
    if (helper_) helper_->SetVBInst(nullptr);
    helper_.reset();
    // After this the out-of-process engine holds no helper either.
    outOfProcess_->detachHelper();
}

// ------------------------------------------------------------- events

automation::CollectionPtr InProcessMacroFacility::PublishEvent(const std::string& macroName,
                                                               const automation::CollectionPtr& eventArgs) {
    // Without a helper the caller's collection comes back unchanged.
    if (!helper_) return eventArgs;
    helper_->setCurrentEvent(macroName);
    // Arguments are re-added in the event table's key order and spelling; keys missing from
    // eventArgs are skipped. An event not in the table, or a null eventArgs, leaves the collection
    // just cleared.
    helper_->ClearEventArgs();
    // The collection keeps its keys without their case: the event's own
    // table gives them back as macros expect to read them.
    if (const VBEventBit::Event* event = VBEventBit::byName(macroName); event && eventArgs)
        for (std::string_view key : event->argumentKeys)
            if (std::optional<Variant> value = eventArgs->find(std::string(key)))
                helper_->AddEventArg(*value, Variant(std::string(key)));
    // The helper's collection is returned, not the one passed in.
    return helper_->EventArgs();
}

int InProcessMacroFacility::FailedRuns() const {
    const auto& form = inProcess_->form();
    // With 2 out-of-process failures and 1 form error this gives 3; with no form the form part
    // counts 0.
    return outOfProcess_->Failures() + (form ? form->ErrorCount() : 0);
}

// ------------------------------------------------------------- in-process engine

namespace {
[[noreturn]] void noEditor() { automation::raise(91, "frmMacroEditor", "The macro editor is not loaded"); }
}  // namespace

// Each of these answers false when no form is loaded.
bool InProcessMacroEngine::Running() const { return form_ && form_->Run(); }
bool InProcessMacroEngine::Paused() const { return form_ && form_->Pause(); }
bool InProcessMacroEngine::Busy() const { return form_ && form_->Busy(); }

void InProcessMacroEngine::Stop() {
    if (form_) form_->Run(false);
}

void InProcessMacroEngine::RunFile(const std::string& path, int16_t mode, const std::string& commandLine) {
    if (!form_) noEditor();
    // The run may disconnect the add-in and with it the facility.
    const std::shared_ptr<frmMacroEditor> form = form_;
    // RunMacro returns only when the macro has ended, so the local copy keeps the form alive for
    // the whole run.
    form->RunMacro(path, mode, commandLine);
}

void InProcessMacroEngine::Show() {
    if (!form_) noEditor();
    form_->Show();
}

void InProcessMacroEngine::Edit(const std::string& path) {
    if (!form_) noEditor();
    form_->Edit(path);
}

// ------------------------------------------------------------- command line

std::optional<basic::RunError> InProcessMacroFacility::RunFromCommandLine(
    const std::string& path, const std::string& commandLine, std::function<void(std::string_view)> debugSink,
    std::shared_ptr<basic::Prompter> prompter) {
    // Raises error 91 before anything is changed on the form.
    if (!inProcess_->form()) noEditor();
    // The run may disconnect the add-in and with it this facility.
    const std::shared_ptr<frmMacroEditor> form = inProcess_->form();
    form->SBP()->setPrompter(std::move(prompter));
    std::optional<basic::RunError> error;
    form->SBP()->setDebugSink(std::move(debugSink));
    // Only the first error is kept; later alerts of the same run leave it as it was.
    form->setErrorHandler([&error](const std::string& file, int line, const std::string& text) {
        if (!error) error = basic::RunError{file, line, 0, text};
    });
    // Nobody can resume a run that stands still here: a Stop ends it.
    int stoppedAt = 0;
    form->setPauseHandler([&stoppedAt, weak = std::weak_ptr<frmMacroEditor>(form)](int line) {
        // The first line the run stopped at is the one reported.
        if (stoppedAt == 0) stoppedAt = line;
        // Stopped from the event loop the pause turns: the pause has begun by then.
        QTimer::singleShot(0, [weak] {
            // Held weakly, so a form unloaded before the timer fires is left alone.
            if (auto f = weak.lock()) f->Run(false);
        });
    });
    // Restore's destructor runs on every way out, including an exception from RunMacro. It clears
    // both handlers and, while the control still exists, puts back the facility's prompter and the
    // Immediate sink.
    struct Restore {
        frmMacroEditor& form;
        ~Restore() {
            form.setErrorHandler(nullptr);
            form.setPauseHandler(nullptr);
            if (!form.SBP()) return;
            form.SBP()->setDebugSink(debugSink);
            form.SBP()->setPrompter(prompter);
        }
        std::shared_ptr<basic::Prompter> prompter;
        std::function<void(std::string_view)> debugSink;
    } restore{*form, prompter_, immediateSink(connect_ ? connect_->VBInst() : nullptr)};
    // The start-up macro keeps its place before anything the user runs.
    if (form->tmrAutoexec() && form->tmrAutoexec()->isActive()) form->tmrAutoexec_Timer();
    stoppedAt = 0;  // the start-up macro ends quietly, a Stop as any failure
    // The mode from the settings is passed along; the form accepts it and does not use it.
    form->RunMacro(path, Settings::MacroMode(), commandLine);
    if (!error && stoppedAt) error = basic::RunError{path, stoppedAt, 0, basic::kStopEndsUnattendedRun};
    return error;
}

// ------------------------------------------------------------- out-of-process engine

namespace {
[[noreturn]] void noOutOfProcess() {
    automation::raise(91, macros::kOutOfProcessProgId, "The out-of-process macro editor is not running");
}
}  // namespace

void OutOfProcessMacroEngine::attach(std::weak_ptr<Connect> connect, ksMacroHelpPtr helper,
                                     automation::ObjectPtr pictureLoader, std::shared_ptr<ide::Prompter> prompter) {
    // Only stores the collaborators; the editor itself is created by Start.
    connect_ = std::move(connect);
    helper_ = std::move(helper);
    pictureLoader_ = std::move(pictureLoader);
    prompter_ = std::move(prompter);
}

const automation::ObjectPtr& OutOfProcessMacroEngine::editor() const {
    // Raises error 91 while no editor is running.
    if (!editor_) noOutOfProcess();
    return editor_;
}

void OutOfProcessMacroEngine::Start() {
    // A restart first quits any running editor and drops its event connections.
    Quit();
    // Created outside the try: if creation fails, there is nothing yet to undo.
    automation::ObjectPtr engine = automation::createObject(macros::kOutOfProcessProgId);
    try {
        const std::shared_ptr<Connect> connect = connect_.lock();
        const automation::ObjectPtr status = connect ? connect->StatusDocument() : nullptr;
        const automation::ObjectPtr vbe = connect ? connect->VBInst() : nullptr;
        const std::pair<const char*, automation::ObjectPtr> names[] = {
            {"Status.", status}, {"+VBIDE.", vbe}, {"=", helper_}, {macros::kLoadPictureExtension, pictureLoader_}};
        for (const auto& [name, object] : names)
            engine->call("AddExtension", Args{Variant(std::string(name)), Variant(object)});
        // Begin is connected with an empty handler; ErrorAlert and MacroEnd reach this engine's
        // handlers.
        eventTokens_ = {engine->connectEvent("Begin", [](Args&) {}),
                        engine->connectEvent("ErrorAlert", [this](Args& a) { onErrorAlert(a); }),
                        engine->connectEvent("MacroEnd", [this](Args&) { onMacroEnd(); })};
        editor_ = engine;
        if (helper_) {
            helper_->MacroEditor()->setOutProcEngine(engine);
            // The helper learns the new engine before ReRegisterAll runs.
            helper_->MacroEditor()->ReRegisterAll();
        }
        // Ready when it says so; its answer may need the event loop to arrive.
        while (engine->get("Busy").toBool()) {
            // Each pass turns the event loop for up to 50 ms, then sleeps 10 ms, until the editor
            // stops reporting Busy.
            if (qApp) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
    } catch (...) {
        // On any failure the connections, editor_ and the helper's engine are undone before the
        // exception goes on.
        for (int token : eventTokens_) engine->disconnect(token);
        eventTokens_.clear();
        editor_.reset();
        if (helper_) helper_->MacroEditor()->setOutProcEngine(nullptr);
        throw;
    }
}

void OutOfProcessMacroEngine::Quit() {
    if (!editor_) return;
    // editor_ is emptied first, so calls made while the editor quits see no engine.
    automation::ObjectPtr engine = std::move(editor_);
    editor_.reset();
    if (helper_) helper_->MacroEditor()->setOutProcEngine(nullptr);
    // Disconnected before Quit, so nothing the closing editor raises reaches these handlers.
    for (int token : eventTokens_) engine->disconnect(token);
    eventTokens_.clear();
    // An editor that has gone already needs no telling.
    automation::ignoringErrors([&] { engine->call("Quit"); });
}

void OutOfProcessMacroEngine::RunFile(const std::string& path, int16_t, const std::string& commandLine) {
    // The command line becomes a collection; waitForEnd_ chooses between waiting for the end and
    // returning at once.
    automation::CollectionPtr args = MToolUtil::ParseCommandArgs(commandLine);
    if (waitForEnd_)
        runToEnd(path, args);
    else
        startRun(path, args);
}

void OutOfProcessMacroEngine::startRun(const std::string& path, const automation::CollectionPtr& commandArgs) {
    const automation::ObjectPtr& engine = editor();
    // The arguments are set before RunFile, so the macro reads them from its first line.
    if (helper_) helper_->SetCommandArgs(commandArgs);
    engine->call("RunFile", Args{Variant(path)});
}

void OutOfProcessMacroEngine::runToEnd(const std::string& path, const automation::CollectionPtr& commandArgs) {
    // The macro may take the add-in, and with it the facility, down: the
    // editor then quits and the wait ends.
    const automation::ObjectPtr engine = editor();
    // Shared, so both handlers and the loop see the same flag.
    auto ended = std::make_shared<bool>(false);
    const int tokens[] = {engine->connectEvent("MacroEnd", [ended](Args&) { *ended = true; }),
                          engine->connectEvent("ErrorAlert", [ended](Args&) { *ended = true; })};
    try {
        startRun(path, commandArgs);
        // The editor's MacroEnd or ErrorAlert arrives through the event loop; a
        // child that dies ends the run with one MacroEnd. The timer wakes the
        // wait now and then.
        QTimer tick;
        tick.start(50);
        for (;;) {
            // The wait stops when an end arrives, when editor_ no longer holds this engine (quit
            // or replaced), or when there is no application.
            while (!*ended && editor_ == engine && qApp)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            // No end arrived, so the editor went away; there is nothing left to wait for.
            if (!*ended) break;
            // The editor runs its files one after another: the run that ended
            // may have been one queued before this one. An editor that cannot
            // answer has no run left to wait for.
            bool busy = false;
            automation::ignoringErrors([&] { busy = engine->get("Busy").toBool(); });
            // Run A queued before this run B: A's MacroEnd sets ended, Busy is still true, so the
            // flag is reset and the wait goes on until B ends.
            if (!busy) break;
            *ended = false;
        }
    } catch (...) {
        // Both connections are removed on failure as well as after a normal end.
        for (int token : tokens) engine->disconnect(token);
        throw;
    }
    for (int token : tokens) engine->disconnect(token);
}

void OutOfProcessMacroEngine::Stop() {
    // With no editor running this does nothing.
    if (editor_) editor_->call("Stop");
}

void OutOfProcessMacroEngine::keepClearOfToolBox() const {
    const std::shared_ptr<Connect> connect = connect_.lock();
    const QWidget* toolBox = connect && connect->ToolBoxDocument() ? connect->ToolBoxDocument()->form() : nullptr;
    if (!toolBox || !toolBox->isVisible()) return;
    // The tool box's screen rectangle, in pixels, converted to twips for the call.
    const QRect area(toolBox->mapToGlobal(QPoint(0, 0)), toolBox->size());
    // An editor without the member (an older one) comes up where it will.
    automation::ignoringErrors([&] {
        editor()->call(
            "KeepClearOf",
            Args{Variant(int32_t(vbrt::twipsOf(area.left()))), Variant(int32_t(vbrt::twipsOf(area.top()))),
                 Variant(int32_t(vbrt::twipsOf(area.width()))), Variant(int32_t(vbrt::twipsOf(area.height())))});
    });
}

void OutOfProcessMacroEngine::Show() {
    keepClearOfToolBox();
    editor()->call("Show");
}

void OutOfProcessMacroEngine::Activate() {
    keepClearOfToolBox();
    editor()->call("Activate");
}

// Queries the editor on every call; false when none is running.
bool OutOfProcessMacroEngine::Busy() const { return editor_ && editor_->get("Busy").toBool(); }

bool OutOfProcessMacroEngine::CanActivate() const { return editor_ && editor_->get("CanActivate").toBool(); }

void OutOfProcessMacroEngine::Edit(const std::string& path) {
    keepClearOfToolBox();
    editor()->call("EditFile", Args{Variant(path)});
}

void OutOfProcessMacroEngine::onErrorAlert(Args& a) {
    const std::string file = a.has(0) ? a.get(0).toString() : std::string();
    const long line = a.has(1) ? a.get(1).toLong() : 0;
    const std::string text = a.has(2) ? a.get(2).toString() : std::string();
    // Counted before the message, so FailedRuns includes this run even if the message fails.
    ++failures_;
    if (prompter_) prompter_->message(macros::errorRunningMacroText(file, line, text), macros::kTitle, kCriticalOk);
    // The error stays in the editor until cleared; one that cannot be
    // cleared is cleared by the next run.
    if (editor_) automation::ignoringErrors([&] { editor_->call("ClearError"); });
    // An error also ends the run as far as the tool box is concerned.
    onMacroEnd();
}

void OutOfProcessMacroEngine::onMacroEnd() {
    // The tool box is told only while the add-in is alive and has a tool box document.
    if (const std::shared_ptr<Connect> connect = connect_.lock())
        if (const auto& toolBox = connect->ToolBoxDocument()) toolBox->MacroEndEvent();
}
