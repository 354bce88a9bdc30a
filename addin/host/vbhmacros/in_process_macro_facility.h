// The add-in's macro facility on the Basic interpreter: its two engines (the
// hidden in-process editor form frmMacroEditor, and the out-of-process
// editor, an object of the class "Mervale.Application" driven by member
// name), the macro helper ("=") with its extension list and the start-up
// macro. When the editor's class cannot be created the add-in's failure path
// takes over.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addin/host/vbhconnect/macro_facility.h"
#include "basic/services.h"
#include "addin/host/vbhmacros/frmMacroEditor.h"
#include "addin/macro/help/ksMacroHelp.h"
#include "addin/host/vbhmacros/picture_loader.h"

namespace macros {
inline constexpr const char* kOutOfProcessProgId = "Mervale.Application";
}

// The in-process engine: the hidden editor form, whose runs return when
// the macro has ended.
class InProcessMacroEngine : public MacroEngine {
public:
    void setForm(std::shared_ptr<frmMacroEditor> form) { form_ = std::move(form); }
    const std::shared_ptr<frmMacroEditor>& form() const { return form_; }

    // The form is made and unloaded by the facility's start-up and shut-down.
    void Start() override {}
    void Quit() override {}
    bool Started() const override { return form_ != nullptr; }
    void RunFile(const std::string& path, int16_t mode, const std::string& commandLine) override;
    bool Running() const override;
    bool Paused() const override;
    void Stop() override;
    void Show() override;
    void Activate() override { Show(); }
    bool Busy() const override;
    bool CanActivate() const override { return form_ != nullptr; }
    void Edit(const std::string& path) override;

private:
    std::shared_ptr<frmMacroEditor> form_;
};

// The out-of-process engine: an object of "Mervale.Application" driven by
// member name, given the same extensions as the form; its runs return at
// once (unless told to wait) and its ErrorAlert and MacroEnd events end
// the tool box's run.
class OutOfProcessMacroEngine : public MacroEngine {
public:
    // What the editor is given and tells at start-up; the prompter shows
    // a run's error.
    void attach(std::weak_ptr<Connect> connect, ksMacroHelpPtr helper, automation::ObjectPtr pictureLoader,
                std::shared_ptr<ide::Prompter> prompter);
    void detachHelper() { helper_.reset(); }
    void setWaitForEnd(bool on) { waitForEnd_ = on; }
    // Runs of the editor that ended with an error.
    int Failures() const { return failures_; }
    const automation::ObjectPtr& Editor() const { return editor_; }

    void Start() override;
    void Quit() override;
    bool Started() const override { return editor_ != nullptr; }
    void RunFile(const std::string& path, int16_t mode, const std::string& commandLine) override;
    bool Running() const override { return Busy(); }
    bool Paused() const override { return false; }
    void Stop() override;
    void Show() override;
    void Activate() override;
    bool Busy() const override;
    bool CanActivate() const override;
    void Edit(const std::string& path) override;

private:
    const automation::ObjectPtr& editor() const;
    void runToEnd(const std::string& path, const automation::CollectionPtr& commandArgs);
    void startRun(const std::string& path, const automation::CollectionPtr& commandArgs);
    // The editor's window, when it comes up, covers nothing of the tool box.
    void keepClearOfToolBox() const;
    void onErrorAlert(automation::Args& args);
    void onMacroEnd();

    std::weak_ptr<Connect> connect_;
    ksMacroHelpPtr helper_;
    automation::ObjectPtr pictureLoader_;
    std::shared_ptr<ide::Prompter> prompter_;
    automation::ObjectPtr editor_;
    std::vector<int> eventTokens_;
    int failures_ = 0;
    bool waitForEnd_ = false;
};

class InProcessMacroFacility : public MacroFacility {
public:
    // Macros' MsgBox and InputBox go to prompter (Qt dialogs when null); the
    // form's own messages to the IDE's prompter; the editor's file dialogs
    // and messages to the dialog service.
    explicit InProcessMacroFacility(std::shared_ptr<basic::Prompter> prompter = nullptr);
    ~InProcessMacroFacility() override;

    void Start(Connect& connect, const automation::ObjectPtr& vbe) override;
    void AddExtensions(const automation::ObjectPtr& statusDocument, const automation::ObjectPtr& vbe) override;
    void ScheduleAutoexec() override;
    void DestroyEditor() override;
    void ReleaseHelper() override;
    automation::ObjectPtr MacroHelp() const override { return helper_; }
    automation::CollectionPtr PublishEvent(const std::string& macroName,
                                           const automation::CollectionPtr& eventArgs) override;
    MacroEnginePtr Engine(MacroEngine::Kind kind) const override;
    void WaitForRunsToEnd(bool on) override { outOfProcess_->setWaitForEnd(on); }
    int FailedRuns() const override;

    // The in-process editor form (null before Start and after DestroyEditor).
    const std::shared_ptr<frmMacroEditor>& MacroEditorForm() const { return inProcess_->form(); }
    // The out-of-process editor's object (null while it is not running).
    const automation::ObjectPtr& OutOfProcessEditor() const { return outOfProcess_->Editor(); }

    // A run from the shell's command line: a start-up macro still waiting
    // runs first, then the file with its command line; Debug.Print goes to
    // debugSink, MsgBox and InputBox to prompter. Returns the macro's
    // uncaught error, if any, instead of showing it.
    std::optional<basic::RunError> RunFromCommandLine(const std::string& path, const std::string& commandLine,
                                                      std::function<void(std::string_view)> debugSink,
                                                      std::shared_ptr<basic::Prompter> prompter);

private:
    // The IDE asks the editor about its unsaved macros before it closes.
    void dropCloseGuard();

    std::shared_ptr<basic::Prompter> prompter_;
    Connect* connect_ = nullptr;
    std::weak_ptr<ide::VBE> vbe_;
    int closeGuard_ = 0;
    std::shared_ptr<ide::Prompter> idePrompter_;
    ksMacroHelpPtr helper_;
    automation::ObjectPtr pictureLoader_ = std::make_shared<PictureLoader>();  // "LoadPicture" for macros
    std::shared_ptr<InProcessMacroEngine> inProcess_ = std::make_shared<InProcessMacroEngine>();
    std::shared_ptr<OutOfProcessMacroEngine> outOfProcess_ = std::make_shared<OutOfProcessMacroEngine>();
};

// A Qt MsgBox and InputBox for macros run inside the shell.
std::shared_ptr<basic::Prompter> qtMacroPrompter();
