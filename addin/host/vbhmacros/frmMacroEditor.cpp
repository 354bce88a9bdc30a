#include "addin/host/vbhmacros/frmMacroEditor.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QWindow>

#include <algorithm>

#include "addin/host/vbhtoolbox/toolbox_services.h"
#include "addin/host/vbhconnect/Connect.h"
#include "addin/host/vbhtoolbox/dobMain.h"
#include "basic/editor/macro_document.h"
#include "dialogs/dialog_service.h"
#include "addin/macro/MToolUtil.h"
#include "common/vbhsettings/Settings.h"
#include "common/vbhsettings/Utility.h"
#include "common/vbhsettings/window_position.h"
#include "automation/error.h"
#include "dialogs/accessibility.h"
#include "vbfs/winpath.h"
#include "addin/macro/help/ksMacroHelp.h"
#include "vbrt/cp1252.h"
#include "vbrt/msgbox.h"
#include "vbfs/native_path.h"

using automation::Args;
using automation::Variant;

namespace macros {

std::string errorRunningMacroText(const std::string& file, long line, const std::string& text) {
    return "Error Running Macro\r\n" + text + " at line " + std::to_string(line) + " in file '" + file + "'";
}

}  // namespace macros

namespace {

namespace mb = vbrt::msgbox;
constexpr int kCriticalOk = 16;  // vbCritical + vbOKOnly

QString inQuotes(const std::string& path) { return QStringLiteral("\"") + vbfs::qtName(path) + QStringLiteral("\""); }

// Forms let go of while their run was still on the call stack. Never
// destroyed with the program's statics: a form left here at the end goes
// when the event loop quits, before the application does.
std::vector<std::shared_ptr<frmMacroEditor>>& retiredForms() {
    static auto* forms = new std::vector<std::shared_ptr<frmMacroEditor>>;
    return *forms;
}

void unloadRetiredLater() {
    if (!qApp) return;
    QTimer::singleShot(20, qApp, [] {
        if (!frmMacroEditor::UnloadRetired()) unloadRetiredLater();
    });
}

}  // namespace

// Marks the form busy for the span of a call that runs a macro or shows its
// error, and keeps the form alive for it: the macro may disconnect the
// add-in that owns it.
struct frmMacroEditor::BusyScope {
    explicit BusyScope(frmMacroEditor& f) : form(std::static_pointer_cast<frmMacroEditor>(f.shared_from_this())) {
        ++form->busy_;
    }
    ~BusyScope() {
        if (--form->busy_ == 0 && !retiredForms().empty()) unloadRetiredLater();
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    std::shared_ptr<frmMacroEditor> form;
};

// ------------------------------------------------------------------ window

frmMacroEditorWindow::frmMacroEditorWindow(frmMacroEditor& owner) : QWidget(nullptr, Qt::Window), owner_(owner) {
    setObjectName("frmMacroEditor");
    dialogs::setAccessibleRole(this, QAccessible::Window);
    giveAddInHelpTopic(this, 50);
    setAttribute(Qt::WA_QuitOnClose, false);
}

void frmMacroEditorWindow::closeEvent(QCloseEvent* event) {
    // The close box only hides the editor: the form lives as long as the connection.
    if (!unloading_) {
        event->ignore();
        hide();
        return;
    }
    QWidget::closeEvent(event);
}

void frmMacroEditorWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    owner_.placeControl();
}

// ------------------------------------------------------------------ form

frmMacroEditor::frmMacroEditor(std::shared_ptr<ide::Prompter> prompter) : prompter_(std::move(prompter)) {
    form_ = new frmMacroEditorWindow(*this);
    sbp_ = new basic::MacroEditor(form_);
    sbp_->setObjectName("SBP");
    sbp_->setOpenFolder([] { return Settings::MacroPath(); });
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(9.75);
    sbp_->setFont(font);
    // Room for a macro line of 90 characters in the editor font.
    form_->resize(800, 560);
    form_->setWindowTitle(sbp_->caption());
    // Only the place is restored: the editor keeps the size it is made with.
    Settings::RestoreWindowPosition(macros::kPositionSection, *form_, false);
    placeControl();

    QObject::connect(sbp_, &basic::MacroEditor::Begin, form_, [this] { SBP_Begin(); });
    QObject::connect(sbp_, &basic::MacroEditor::Change, form_, [this] { SBP_Change(); });
    QObject::connect(sbp_, &basic::MacroEditor::ErrorAlert, form_, [this] { SBP_ErrorAlert(); });
    QObject::connect(sbp_, &basic::MacroEditor::End, form_, [this] { SBP_End(); });
    QObject::connect(sbp_, &basic::MacroEditor::FileExit, form_, [this] { SBP_FileExit(); });
    QObject::connect(sbp_, &basic::MacroEditor::Pause, form_, [this] { SBP_Pause(); });
    // The control's DoEvents already turns the event loop; nothing more to do for it.

    tmrAutoexec_ = new QTimer(form_);
    tmrAutoexec_->setObjectName("tmrAutoexec");
    tmrAutoexec_->setInterval(macros::kAutoexecMilliseconds);
    QObject::connect(tmrAutoexec_, &QTimer::timeout, form_, [this] { tmrAutoexec_Timer(); });
    tmrAutoexec_->start();
}

frmMacroEditor::~frmMacroEditor() {
    if (form_) Unload();
}

void frmMacroEditor::placeControl() {
    if (sbp_ && form_) sbp_->setGeometry(0, 0, form_->width(), form_->height());
}

void frmMacroEditor::AddExtension(const std::string& name, const automation::ObjectPtr& object) {
    sbp_->addExtension(vbrt::fromCp1252(name), object);
}

void frmMacroEditor::RemoveExtension(const std::string& name) { sbp_->removeExtension(vbrt::fromCp1252(name)); }

void frmMacroEditor::RunMacro(const std::string& fileName, int16_t, const std::string& commandLine) {
    if (!sbp_) return;
    BusyScope busy(*this);
    if (auto connect = Connector())
        if (auto helper = std::dynamic_pointer_cast<ksMacroHelp>(connect->MacroHelp()))
            helper->SetCommandArgs(MToolUtil::ParseCommandArgs(commandLine));
    startedByTool_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{startedByTool_};
    sbp_->runFile(inQuotes(fileName));
}

void frmMacroEditor::Edit(const std::string& fileName) {
    const QString name = vbfs::qtName(fileName);
    int index = sbp_->documentIndexOf(name);
    if (index == 0 && sbp_->openDocument(name)) index = sbp_->lastOpenedIndex();
    if (index != 0) sbp_->setCurrentDocument(index);
    Show();
}

bool frmMacroEditor::Run() const { return sbp_ && sbp_->running(); }
void frmMacroEditor::Run(bool on) {
    if (sbp_) sbp_->setRunning(on);
}
bool frmMacroEditor::Pause() const { return sbp_ && sbp_->paused(); }
void frmMacroEditor::Pause(bool on) {
    if (sbp_) sbp_->setPaused(on);
}

bool frmMacroEditor::Busy() const { return busy_ > 0 || Run(); }

void frmMacroEditor::Retire(std::shared_ptr<frmMacroEditor> form) {
    if (!form) return;
    form->Connector(nullptr);
    if (form->tmrAutoexec_) form->tmrAutoexec_->stop();
    if (!form->Busy()) {
        form->Unload();
        return;
    }
    form->Run(false);
    auto& forms = retiredForms();
    if (std::find(forms.begin(), forms.end(), form) != forms.end()) return;
    // A program that quits while the run unwinds still unloads it.
    static bool hooked = false;
    if (!hooked && qApp) {
        hooked = true;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { frmMacroEditor::UnloadRetired(); });
    }
    forms.push_back(std::move(form));
    unloadRetiredLater();
}

bool frmMacroEditor::UnloadRetired() {
    auto& forms = retiredForms();
    std::vector<std::shared_ptr<frmMacroEditor>> done;
    for (auto it = forms.begin(); it != forms.end();) {
        if ((*it)->Busy()) {
            ++it;
            continue;
        }
        done.push_back(std::move(*it));
        it = forms.erase(it);
    }
    for (const auto& form : done) form->Unload();
    return forms.empty();
}

// The timer was started with the form; enabling it again gives no second
// run of the start-up macro on this form (one per connection), whether the
// timer has fired since or not, and an enabled timer keeps counting.
void frmMacroEditor::AutoexecMacro() {
    if (tmrAutoexec_ && !autoexecTried_ && !tmrAutoexec_->isActive()) tmrAutoexec_->start();
}

void frmMacroEditor::Show() {
    if (!form_) return;
    keepAboveTheIde();
    form_->show();
    form_->raise();
    form_->activateWindow();
}

void frmMacroEditor::keepAboveTheIde() {
    const std::shared_ptr<Connect> connect = Connector();
    const ide::VBEPtr vbe = connect ? connect->VBInst() : nullptr;
    const std::shared_ptr<ide::Window> main = vbe ? vbe->MainWindow() : nullptr;
    QWidget* ide = main && main->hWnd ? QWidget::find(static_cast<WId>(main->hWnd)) : nullptr;
    if (!ide || !ide->windowHandle()) return;
    if (form_->windowType() != Qt::Tool) {
        // New flags take the window off the screen; it comes back where it stood.
        const QPoint at = form_->pos();
        form_->setWindowFlags(Qt::Tool);
        form_->move(at);
    }
    // Owned by the IDE's window for the window system only: the IDE's own
    // keys (F5, Ctrl+S, its menus' Alt keys) stay out of the editor, whose
    // keys are the same.
    form_->winId();
    if (form_->windowHandle()->transientParent() != ide->windowHandle())
        form_->windowHandle()->setTransientParent(ide->windowHandle());
}

int frmMacroEditor::ask(const QString& question, int style) {
    return dialogs::dialogService().message(form_, vbrt::toCp1252(question), macros::kTitle, style);
}

bool frmMacroEditor::QueryClose() {
    if (!sbp_ || !form_) return true;
    bool unsaved = false;
    for (int i = 1; i <= sbp_->documentCount(); ++i) unsaved = unsaved || sbp_->document(i)->isDirty();
    if (!unsaved) return true;
    // The user sees the macro asked about.
    Show();
    return sbp_->askToSaveChanged(
        [this](const QString& question) { return ask(question, mb::kYesNoCancel | mb::kQuestion); });
}

void frmMacroEditor::Unload() {
    if (!form_) return;
    tmrAutoexec_->stop();
    tmrAutoexec_ = nullptr;  // the window's child
    Settings::SaveWindowPosition(macros::kPositionSection, *form_);
    sbp_->shutdown();
    form_->unloading_ = true;
    form_->close();
    delete form_.data();
    sbp_ = nullptr;
}

void frmMacroEditor::tmrAutoexec_Timer() {
    if (!sbp_) return;
    // Off first: the form gives exactly one attempt.
    tmrAutoexec_->stop();
    autoexecTried_ = true;
    BusyScope busy(*this);
    const std::string path = Utility::AddTrailingBackslash(Settings::MacroPath()) + macros::kAutoexecFile;
    autoexecRunning_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{autoexecRunning_};
    // An exact, regular file: the name is never a pattern.
    std::optional<std::string> found = vbfs::resolveCaseInsensitive(path, ".");
    if (found && vbfs::fileExists(*found)) sbp_->runFile(inQuotes(*found));
}

// ------------------------------------------------------------------ control events

void frmMacroEditor::SBP_Begin() {
    // A run the tool box did not start (F5 here, the start-up macro) has the
    // tool box's Stop too, as a tool's run has.
    if (!startedByTool_)
        if (const std::shared_ptr<Connect> connect = Connector(); connect && connect->ToolBoxDocument()) {
            connect->ToolBoxDocument()->MacroBeginEvent();
            toolBoxShowsRun_ = true;
        }
    // Runs started by a tool never ask; others ask only while the editor shows.
    if (startedByTool_ || !sbp_->isDirty() || !form_->isVisible()) return;
    // The question names the macro and stands over the editor, which stays in front.
    if (ask(basic::saveQuestionFor(*sbp_->currentDocument()), mb::kYesNo | mb::kQuestion) != mb::kYes) return;
    sbp_->setFocus();
    sbp_->saveDocument(sbp_->currentIndex());
}

void frmMacroEditor::SBP_End() {
    if (!toolBoxShowsRun_) return;
    toolBoxShowsRun_ = false;
    if (const std::shared_ptr<Connect> connect = Connector(); connect && connect->ToolBoxDocument())
        connect->ToolBoxDocument()->RunEnded();
}

void frmMacroEditor::SBP_Change() { form_->setWindowTitle(sbp_->caption()); }

void frmMacroEditor::SBP_ErrorAlert() {
    BusyScope busy(*this);
    ++errorCount_;
    if (autoexecRunning_) return;  // the start-up macro fails silently
    // The run has ended either way: an error display that fails itself (the
    // IDE gone meanwhile) is passed over.
    automation::ignoringErrors([&] {
        const std::string file = vbfs::suiteTextFromQt(sbp_->errorFile());
        const std::string text = vbrt::toCp1252(sbp_->errorText());
        if (errorHandler_) {
            errorHandler_(file, sbp_->errorLine(), text);
            return;
        }
        Show();
        prompter_->message(macros::errorRunningMacroText(file, sbp_->errorLine(), text), macros::kTitle, kCriticalOk);
    });
}

void frmMacroEditor::SBP_FileExit() { form_->hide(); }

void frmMacroEditor::SBP_Pause() {
    if (pauseHandler_) {
        pauseHandler_(sbp_->currentLine());
        return;
    }
    Show();
}

// ------------------------------------------------------------------ by name

const automation::ClassInfo& frmMacroEditor::classInfo() const {
    using T = frmMacroEditor;
    static const automation::ClassInfo info =
        automation::ClassBuilder<T>("frmMacroEditor")
            .method("AddExtension",
                    [](T& f, Args& a) {
                        f.AddExtension(a.get(0).toString(), a.get(1).toObject());
                        return Variant();
                    })
            .method("RemoveExtension",
                    [](T& f, Args& a) {
                        f.RemoveExtension(a.get(0).toString());
                        return Variant();
                    })
            .method("RunMacro",
                    [](T& f, Args& a) {
                        f.RunMacro(a.get(0).toString(), static_cast<int16_t>(a.opt(1, Variant(int16_t(0))).toInteger()),
                                   a.opt(2, Variant(std::string())).toString());
                        return Variant();
                    })
            .method("Edit",
                    [](T& f, Args& a) {
                        f.Edit(a.get(0).toString());
                        return Variant();
                    })
            .property(
                "Run", [](T& f) { return Variant(f.Run()); }, [](T& f, const Variant& v) { f.Run(v.toBool()); })
            .property(
                "Pause", [](T& f) { return Variant(f.Pause()); }, [](T& f, const Variant& v) { f.Pause(v.toBool()); })
            .method("AutoexecMacro",
                    [](T& f, Args&) {
                        f.AutoexecMacro();
                        return Variant();
                    })
            .objectProperty(
                "Connector", [](T& f) { return Variant(std::static_pointer_cast<automation::Object>(f.Connector())); },
                [](T& f, const Variant& v) { f.Connector(std::dynamic_pointer_cast<Connect>(v.toObject())); })
            .method("Show",
                    [](T& f, Args&) {
                        f.Show();
                        return Variant();
                    })
            .build();
    return info;
}
