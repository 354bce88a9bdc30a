// frmMacroEditor: the add-in's in-process macro editor and runner. The form
// holds the macro editor control (SBP) over its whole client area; it stays
// loaded and hidden for the whole connection, opens on request and runs
// macro tools, event macros and the start-up macro "Autoexec.ksm" of the
// macro folder, which its one-shot timer runs about a second after start-up.
//
// The host reaches it by member name (an automation object: AddExtension,
// RemoveExtension, RunMacro, Edit, Run, Pause, AutoexecMacro, Connector,
// Show) and from C++ through the same members. Its messages go through the
// IDE's prompter, so a test or a command-line run answers them; what it asks
// about a macro of its own (save before a run, save before the IDE closes)
// goes through the dialog service, over the editor. Shown in the IDE, it is
// a tool window of the IDE's main window: it stays above it.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

#include "automation/object.h"
#include "basic/editor/macro_editor.h"
#include "ide/services.h"

class Connect;
class frmMacroEditor;

namespace macros {
inline constexpr const char* kTitle = "VB Halvornex";
inline constexpr const char* kPositionSection = "Macro Editor";
inline constexpr const char* kAutoexecFile = "Autoexec.ksm";
inline constexpr int kAutoexecMilliseconds = 1000;
inline constexpr const char* kSaveQuestion = basic::kSaveQuestion;

// "Error Running Macro", then where: the text every macro error is shown with.
std::string errorRunningMacroText(const std::string& file, long line, const std::string& text);
}  // namespace macros

// The form's window: the close box hides it, only an unload for good closes it.
class frmMacroEditorWindow : public QWidget {
public:
    explicit frmMacroEditorWindow(frmMacroEditor& owner);

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class frmMacroEditor;
    frmMacroEditor& owner_;
    bool unloading_ = false;
};

class frmMacroEditor : public automation::Object {
public:
    // The form's own messages come from prompter; the editor's file
    // dialogs and messages from the dialog service.
    explicit frmMacroEditor(std::shared_ptr<ide::Prompter> prompter);
    ~frmMacroEditor() override;
    const automation::ClassInfo& classInfo() const override;

    // The add-in object; RunMacro reads its MacroHelp. Held weakly: the add-in owns this form.
    std::shared_ptr<Connect> Connector() const { return connector_.lock(); }
    void Connector(const std::shared_ptr<Connect>& connect) { connector_ = connect; }
    bool StartedByTool() const { return startedByTool_; }
    bool AutoexecRunning() const { return autoexecRunning_; }
    // How many runs of this form have ended with an error.
    int ErrorCount() const { return errorCount_; }

    void AddExtension(const std::string& name, const automation::ObjectPtr& object);
    void RemoveExtension(const std::string& name);
    // Runs the file now (its CommandArgs from commandLine) and returns when
    // the macro has ended. mode is accepted and not used.
    void RunMacro(const std::string& fileName, int16_t mode, const std::string& commandLine);
    // Selects the file's document, or opens it, then shows the editor.
    void Edit(const std::string& fileName);
    bool Run() const;
    void Run(bool on);
    bool Pause() const;
    void Pause(bool on);
    // Has the start-up timer fire (again), once.
    void AutoexecMacro();
    void Show();
    // Before the IDE closes: asks about each macro with unsaved changes
    // (Yes saves it, No leaves it, Cancel keeps the IDE open), the editor
    // shown with the macro in front. True when the IDE may close.
    bool QueryClose();
    // Unloads for good: keeps the window position and shuts the control down.
    void Unload();
    // Lets go of a form for good. A form whose macro runs, stands paused or
    // is still on the way back from its run has the run stopped and is
    // unloaded once the interpreter has returned; any other is unloaded now.
    static void Retire(std::shared_ptr<frmMacroEditor> form);
    // Unloads every retired form that is done with its run; true when none
    // is left waiting.
    static bool UnloadRetired();
    // A run of this form is on the call stack (or its error being shown).
    bool Busy() const;

    // The start-up timer's work; also what a command-line run calls to have
    // a pending start-up macro run before its own.
    void tmrAutoexec_Timer();
    // When set, a macro error goes here instead of to the error display.
    void setErrorHandler(std::function<void(const std::string& file, int line, const std::string& text)> handler) {
        errorHandler_ = std::move(handler);
    }

    // When set, a run that stands still (a Stop statement, a breakpoint) goes
    // here with its line instead of showing the editor.
    void setPauseHandler(std::function<void(int line)> handler) { pauseHandler_ = std::move(handler); }

    frmMacroEditorWindow* form() const { return form_; }
    basic::MacroEditor* SBP() const { return sbp_; }
    QTimer* tmrAutoexec() const { return tmrAutoexec_; }

private:
    friend class frmMacroEditorWindow;
    void SBP_Begin();
    void SBP_Change();
    void SBP_ErrorAlert();
    void SBP_FileExit();
    void SBP_Pause();
    void SBP_End();
    void placeControl();
    // Makes the window a tool window of the IDE's main window, once that is
    // on screen: the window system keeps it above.
    void keepAboveTheIde();
    // Asks through the dialog service, over the editor.
    int ask(const QString& question, int style);
    struct BusyScope;

    std::shared_ptr<ide::Prompter> prompter_;
    std::weak_ptr<Connect> connector_;
    QPointer<frmMacroEditorWindow> form_;
    basic::MacroEditor* sbp_ = nullptr;
    QTimer* tmrAutoexec_ = nullptr;
    int errorCount_ = 0;
    int busy_ = 0;  // calls of this form that are running a macro or showing its error
    bool startedByTool_ = false;
    bool autoexecRunning_ = false;
    bool toolBoxShowsRun_ = false;  // a run not started by a tool has the tool box's Stop
    bool autoexecTried_ = false;    // the start-up macro was looked for on this form
    std::function<void(const std::string&, int, const std::string&)> errorHandler_;
    std::function<void(int)> pauseHandler_;
};
