#include "addin/host/macros/InProcessMacroFacility.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>
#include <QTimer>

#include "addin/host/connect/Connect.h"
#include "common/settings/Settings.h"
#include "automation/error.h"
#include "automation/registry.h"
#include "basic/console_prompter.h"
#include "basic/engine.h"
#include "addin/host/toolbox/dobMain.h"
#include "fs/winpath.h"
#include "common/toolset/VBEventTable.h"
#include "addin/macro/help/ksMacroEditor.h"
#include "addin/host/macros/picture_loader.h"
#include "vbrt/cp1252.h"

using automation::Args;
using automation::Variant;

namespace {

constexpr int kCriticalOk = 16;
constexpr int kExclamationOk = 48;

// The IDE's prompter as the form's message service, held weakly: the IDE owns the add-in.
class IdePrompter : public ide::Prompter {
public:
    explicit IdePrompter(std::weak_ptr<ide::VBE> vbe) : vbe_(std::move(vbe)) {}
    int message(const std::string& text, const std::string& title, int style) override {
        auto vbe = vbe_.lock();
        return vbe ? vbe->prompter().message(text, title, style) : 1;
    }
    std::string saveFileName(const std::string& title, const std::string& suggested) override {
        auto vbe = vbe_.lock();
        return vbe ? vbe->prompter().saveFileName(title, suggested) : std::string();
    }
    std::string openFileName(const std::string& title, const std::string& filter) override {
        auto vbe = vbe_.lock();
        return vbe ? vbe->prompter().openFileName(title, filter) : std::string();
    }

private:
    std::weak_ptr<ide::VBE> vbe_;
};

// The editor's file dialogs and messages, through the IDE's prompter too.
class IdeEditorServices : public basic::EditorServices {
public:
    explicit IdeEditorServices(std::shared_ptr<ide::Prompter> prompter) : prompter_(std::move(prompter)) {}
    QString openFileName(QWidget*) override {
        return QString::fromStdString(prompter_->openFileName("Open Macro", "VB Halvornex Macro (*.ksm)"));
    }
    QString saveFileName(QWidget*, const QString& suggested) override {
        return QString::fromStdString(prompter_->saveFileName("Save Macro", suggested.toStdString()));
    }
    void showMessage(QWidget*, const QString& text) override {
        prompter_->message(vbrt::toCp1252(text), macros::kTitle, kExclamationOk);
    }

private:
    std::shared_ptr<ide::Prompter> prompter_;
};

class QtMacroPrompter : public basic::Prompter {
public:
    int msgBox(const std::string& prompt, int buttons, const std::string& title) override {
        QMessageBox box(QApplication::activeWindow());
        box.setWindowTitle(vbrt::fromCp1252(title.empty() ? std::string(macros::kTitle) : title));
        box.setText(vbrt::fromCp1252(prompt));
        switch (buttons & 0x70) {
        case 16: box.setIcon(QMessageBox::Critical); break;
        case 32: box.setIcon(QMessageBox::Question); break;
        case 48: box.setIcon(QMessageBox::Warning); break;
        case 64: box.setIcon(QMessageBox::Information); break;
        default: break;
        }
        // Basic's button sets and the codes their buttons answer.
        using B = QMessageBox::StandardButton;
        static const std::vector<std::pair<B, int>> sets[] = {
            {{B::Ok, 1}},
            {{B::Ok, 1}, {B::Cancel, 2}},
            {{B::Abort, 3}, {B::Retry, 4}, {B::Ignore, 5}},
            {{B::Yes, 6}, {B::No, 7}, {B::Cancel, 2}},
            {{B::Yes, 6}, {B::No, 7}},
            {{B::Retry, 4}, {B::Cancel, 2}},
        };
        const auto& set = sets[std::min(buttons & 7, 5)];
        for (const auto& [button, code] : set) box.addButton(button);
        const int defaultAt = std::min<int>((buttons >> 8) & 3, static_cast<int>(set.size()) - 1);
        box.setDefaultButton(set[defaultAt].first);
        const int pressed = box.exec();
        for (const auto& [button, code] : set)
            if (pressed == button) return code;
        return set.back().second == 2 ? 2 : set.front().second;
    }
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override {
        bool ok = false;
        QString text = QInputDialog::getText(QApplication::activeWindow(), vbrt::fromCp1252(title),
                                             vbrt::fromCp1252(prompt), QLineEdit::Normal, vbrt::fromCp1252(defaultText), &ok);
        if (!ok) return std::nullopt;
        return vbrt::toCp1252(text);
    }
};

}  // namespace

std::shared_ptr<basic::Prompter> qtMacroPrompter() { return std::make_shared<QtMacroPrompter>(); }

namespace {

// Debug.Print of an in-process run: the IDE's Immediate window.
std::function<void(std::string_view)> immediateSink(const automation::ObjectPtr& vbe) {
    return [weak = std::weak_ptr<ide::VBE>(std::dynamic_pointer_cast<ide::VBE>(vbe))](std::string_view text) {
        if (auto v = weak.lock()) v->printToImmediate(text);
    };
}

}  // namespace

InProcessMacroFacility::InProcessMacroFacility(std::shared_ptr<basic::EditorServices> editorServices,
                                               std::shared_ptr<basic::Prompter> prompter)
    : editorServices_(std::move(editorServices)), prompter_(prompter ? std::move(prompter) : qtMacroPrompter()) {}

InProcessMacroFacility::~InProcessMacroFacility() {
    automation::ignoringErrors([&] { QuitOutOfProcess(); });
    frmMacroEditor::Retire(std::move(form_));
}

// ------------------------------------------------------------- start-up

void InProcessMacroFacility::Start(Connect& connect, const automation::ObjectPtr& vbe) {
    connect_ = &connect;
    idePrompter_ = std::make_shared<IdePrompter>(std::dynamic_pointer_cast<ide::VBE>(vbe));
    form_ = std::make_shared<frmMacroEditor>(
        idePrompter_, editorServices_ ? editorServices_ : std::make_shared<IdeEditorServices>(idePrompter_));
    form_->SBP()->setPrompter(prompter_);
    form_->SBP()->setDebugSink(immediateSink(vbe));
    form_->Connector(std::dynamic_pointer_cast<Connect>(connect.shared_from_this()));
    helper_ = std::make_shared<ksMacroHelp>();
    helper_->SetVBInst(std::dynamic_pointer_cast<ide::VBE>(vbe));
    helper_->MacroEditor()->setInProcEditor(form_);
}

void InProcessMacroFacility::AddExtensions(const automation::ObjectPtr& statusDocument, const automation::ObjectPtr& vbe) {
    if (!form_) return;
    form_->AddExtension("Status.", statusDocument);
    form_->AddExtension("+VBIDE.", vbe);
    form_->AddExtension("=", helper_);
    form_->AddExtension(macros::kLoadPictureExtension, pictureLoader_);
}

void InProcessMacroFacility::ScheduleAutoexec() {
    if (form_) form_->AutoexecMacro();
}

// ------------------------------------------------------------- shut-down

void InProcessMacroFacility::DestroyEditor() {
    if (!form_) return;
    if (helper_) helper_->MacroEditor()->setInProcEditor(nullptr);
    // A macro that disconnects the add-in runs on this form: its run stops
    // and the form goes once the interpreter has returned.
    frmMacroEditor::Retire(std::move(form_));
}

void InProcessMacroFacility::ReleaseHelper() {
    if (helper_) helper_->SetVBInst(nullptr);
    helper_.reset();
}

// ------------------------------------------------------------- events

automation::CollectionPtr InProcessMacroFacility::PublishEvent(const std::string& macroName,
                                                               const automation::CollectionPtr& eventArgs) {
    if (!helper_) return eventArgs;
    helper_->setCurrentEvent(macroName);
    helper_->ClearEventArgs();
    // The collection keeps its keys without their case: the event's own
    // table gives them back as macros expect to read them.
    if (const VBEventBit::Event* event = VBEventBit::byName(macroName); event && eventArgs)
        for (std::string_view key : event->argumentKeys)
            if (std::optional<Variant> value = eventArgs->find(std::string(key)))
                helper_->AddEventArg(*value, Variant(std::string(key)));
    return helper_->EventArgs();
}

// ------------------------------------------------------------- in-process editor

bool InProcessMacroFacility::Running() const { return form_ && form_->Run(); }
bool InProcessMacroFacility::Paused() const { return form_ && form_->Pause(); }

void InProcessMacroFacility::Stop() {
    if (form_) form_->Run(false);
}

namespace {
[[noreturn]] void noEditor() { automation::raise(91, "frmMacroEditor", "The macro editor is not loaded"); }
}  // namespace

void InProcessMacroFacility::RunMacro(const std::string& path, int16_t mode, const std::string& commandLine) {
    if (!form_) noEditor();
    // The run may disconnect the add-in and with it this facility.
    const std::shared_ptr<frmMacroEditor> form = form_;
    form->RunMacro(path, mode, commandLine);
}

void InProcessMacroFacility::ShowEditor() {
    if (!form_) noEditor();
    form_->Show();
}

void InProcessMacroFacility::Edit(const std::string& path) {
    if (!form_) noEditor();
    form_->Edit(path);
}

std::optional<basic::RunError> InProcessMacroFacility::RunFromCommandLine(
    const std::string& path, const std::string& commandLine, std::function<void(std::string_view)> debugSink,
    std::shared_ptr<basic::Prompter> prompter) {
    if (!form_) noEditor();
    // The run may disconnect the add-in and with it this facility.
    const std::shared_ptr<frmMacroEditor> form = form_;
    form->SBP()->setPrompter(std::move(prompter));
    std::optional<basic::RunError> error;
    form->SBP()->setDebugSink(std::move(debugSink));
    form->setErrorHandler([&error](const std::string& file, int line, const std::string& text) {
        if (!error) error = basic::RunError{file, line, 0, text};
    });
    // Nobody can resume a run that stands still here: a Stop ends it.
    int stoppedAt = 0;
    form->setPauseHandler([&stoppedAt, weak = std::weak_ptr<frmMacroEditor>(form)](int line) {
        if (stoppedAt == 0) stoppedAt = line;
        // Stopped from the event loop the pause turns: the pause has begun by then.
        QTimer::singleShot(0, [weak] {
            if (auto f = weak.lock()) f->Run(false);
        });
    });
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
    form->RunMacro(path, Settings::MacroMode(), commandLine);
    if (!error && stoppedAt) error = basic::RunError{path, stoppedAt, 0, basic::kStopEndsUnattendedRun};
    return error;
}

// ------------------------------------------------------------- out-of-process editor

void InProcessMacroFacility::StartOutOfProcess() {
    QuitOutOfProcess();
    automation::ObjectPtr engine = automation::createObject(macros::kOutOfProcessProgId);
    try {
        const automation::ObjectPtr status = connect_ ? connect_->StatusDocument() : nullptr;
        const automation::ObjectPtr vbe = connect_ ? connect_->VBInst() : nullptr;
        const std::pair<const char*, automation::ObjectPtr> names[] = {
            {"Status.", status}, {"+VBIDE.", vbe}, {"=", helper_}, {macros::kLoadPictureExtension, pictureLoader_}};
        for (const auto& [name, object] : names) engine->call("AddExtension", Args{Variant(std::string(name)), Variant(object)});
        eventTokens_ = {engine->connectEvent("Begin", [](Args&) {}),
                        engine->connectEvent("ErrorAlert", [this](Args& a) { onErrorAlert(a); }),
                        engine->connectEvent("MacroEnd", [this](Args&) { onMacroEnd(); })};
        outOfProcess_ = engine;
        if (helper_) {
            helper_->MacroEditor()->setOutProcEngine(engine);
            helper_->MacroEditor()->ReRegisterAll();
        }
        // Ready when it says so; its answer may need the event loop to arrive.
        while (engine->get("Busy").toBool()) {
            if (qApp) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            QThread::msleep(10);
        }
    } catch (...) {
        for (int token : eventTokens_) engine->disconnect(token);
        eventTokens_.clear();
        outOfProcess_.reset();
        if (helper_) helper_->MacroEditor()->setOutProcEngine(nullptr);
        throw;
    }
}

void InProcessMacroFacility::QuitOutOfProcess() {
    if (!outOfProcess_) return;
    automation::ObjectPtr engine = std::move(outOfProcess_);
    outOfProcess_.reset();
    if (helper_) helper_->MacroEditor()->setOutProcEngine(nullptr);
    for (int token : eventTokens_) engine->disconnect(token);
    eventTokens_.clear();
    engine->call("Quit");
}

namespace {
[[noreturn]] void noOutOfProcess() {
    automation::raise(91, macros::kOutOfProcessProgId, "The out-of-process macro editor is not running");
}
}  // namespace

void InProcessMacroFacility::RunOutOfProcess(const std::string& path, const automation::CollectionPtr& commandArgs) {
    if (!outOfProcess_) noOutOfProcess();
    if (helper_) helper_->SetCommandArgs(commandArgs);
    outOfProcess_->call("RunFile", Args{Variant(path)});
}

void InProcessMacroFacility::RunOutOfProcessToEnd(const std::string& path, const automation::CollectionPtr& commandArgs) {
    if (!outOfProcess_) noOutOfProcess();
    // The macro may take the add-in, and with it this facility, down.
    const std::weak_ptr<bool> alive = alive_;
    const automation::ObjectPtr engine = outOfProcess_;
    auto ended = std::make_shared<bool>(false);
    const int tokens[] = {engine->connectEvent("MacroEnd", [ended](Args&) { *ended = true; }),
                          engine->connectEvent("ErrorAlert", [ended](Args&) { *ended = true; })};
    try {
        RunOutOfProcess(path, commandArgs);
        // The editor's MacroEnd or ErrorAlert arrives through the event loop; a
        // child that dies ends the run with one MacroEnd. The timer wakes the
        // wait now and then.
        QTimer tick;
        tick.start(50);
        for (;;) {
            while (!*ended && !alive.expired() && outOfProcess_ == engine && qApp)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            if (!*ended) break;
            // The editor runs its files one after another: the run that ended
            // may have been one queued before this one.
            bool busy = false;
            try {
                busy = engine->get("Busy").toBool();
            } catch (const std::exception&) {
            }
            if (!busy) break;
            *ended = false;
        }
    } catch (...) {
        for (int token : tokens) engine->disconnect(token);
        throw;
    }
    for (int token : tokens) engine->disconnect(token);
}

int InProcessMacroFacility::FailedRuns() const { return outOfProcessFailures_ + (form_ ? form_->ErrorCount() : 0); }

void InProcessMacroFacility::ShowOutOfProcess() {
    if (!outOfProcess_) noOutOfProcess();
    outOfProcess_->call("Show");
}

void InProcessMacroFacility::ActivateOutOfProcess() {
    if (!outOfProcess_) noOutOfProcess();
    outOfProcess_->call("Activate");
}

bool InProcessMacroFacility::OutOfProcessBusy() const { return outOfProcess_ && outOfProcess_->get("Busy").toBool(); }

bool InProcessMacroFacility::OutOfProcessCanActivate() const {
    return outOfProcess_ && outOfProcess_->get("CanActivate").toBool();
}

void InProcessMacroFacility::EditOutOfProcess(const std::string& path) {
    if (!outOfProcess_) noOutOfProcess();
    outOfProcess_->call("EditFile", Args{Variant(path)});
}

void InProcessMacroFacility::onErrorAlert(Args& a) {
    const std::string file = a.has(0) ? a.get(0).toString() : std::string();
    const long line = a.has(1) ? a.get(1).toLong() : 0;
    const std::string text = a.has(2) ? a.get(2).toString() : std::string();
    ++outOfProcessFailures_;
    try {
        if (idePrompter_) idePrompter_->message(macros::errorRunningMacroText(file, line, text), macros::kTitle, kCriticalOk);
        if (outOfProcess_) outOfProcess_->call("ClearError");
    } catch (const std::exception&) {
    }
    onMacroEnd();
}

void InProcessMacroFacility::onMacroEnd() {
    if (connect_)
        if (const auto& toolBox = connect_->ToolBoxDocument()) toolBox->MacroEndEvent();
}
