// The add-in's macro facility on the Basic interpreter: the hidden
// in-process editor form frmMacroEditor, the macro helper ("=") with its
// extension list, the start-up macro, and the out-of-process editor, an
// object of the class "Mervale.Application" driven by member name. When that
// class cannot be created the add-in's failure path takes over.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addin/host/connect/MacroFacility.h"
#include "basic/services.h"
#include "addin/host/macros/frmMacroEditor.h"
#include "addin/macro/help/ksMacroHelp.h"
#include "addin/host/macros/picture_loader.h"

namespace macros {
inline constexpr const char* kOutOfProcessProgId = "Mervale.Application";
}

class InProcessMacroFacility : public MacroFacility {
public:
    // The editor's file dialogs and messages go to editorServices (when
    // null, to the IDE's prompter, as the form's own messages do); macros'
    // MsgBox and InputBox to prompter (Qt dialogs when null).
    explicit InProcessMacroFacility(std::shared_ptr<basic::EditorServices> editorServices = nullptr,
                                    std::shared_ptr<basic::Prompter> prompter = nullptr);
    ~InProcessMacroFacility() override;

    void Start(Connect& connect, const automation::ObjectPtr& vbe) override;
    void AddExtensions(const automation::ObjectPtr& statusDocument, const automation::ObjectPtr& vbe) override;
    void ScheduleAutoexec() override;
    void DestroyEditor() override;
    void ReleaseHelper() override;
    automation::ObjectPtr MacroHelp() const override { return helper_; }
    automation::CollectionPtr PublishEvent(const std::string& macroName,
                                           const automation::CollectionPtr& eventArgs) override;
    bool Running() const override;
    bool Paused() const override;
    void Stop() override;
    void RunMacro(const std::string& path, int16_t mode, const std::string& commandLine) override;
    void ShowEditor() override;
    void Edit(const std::string& path) override;
    void StartOutOfProcess() override;
    void QuitOutOfProcess() override;
    bool HasOutOfProcess() const override { return outOfProcess_ != nullptr; }
    void RunOutOfProcess(const std::string& path, const automation::CollectionPtr& commandArgs) override;
    void ShowOutOfProcess() override;
    void ActivateOutOfProcess() override;
    bool OutOfProcessBusy() const override;
    bool OutOfProcessCanActivate() const override;
    void EditOutOfProcess(const std::string& path) override;
    void RunOutOfProcessToEnd(const std::string& path, const automation::CollectionPtr& commandArgs) override;
    int FailedRuns() const override;

    // The in-process editor form (null before Start and after DestroyEditor).
    const std::shared_ptr<frmMacroEditor>& MacroEditorForm() const { return form_; }
    const automation::ObjectPtr& OutOfProcessEngine() const { return outOfProcess_; }

    // A run from the shell's command line: a start-up macro still waiting
    // runs first, then the file with its command line; Debug.Print goes to
    // debugSink, MsgBox and InputBox to prompter. Returns the macro's
    // uncaught error, if any, instead of showing it.
    std::optional<basic::RunError> RunFromCommandLine(const std::string& path, const std::string& commandLine,
                                                      std::function<void(std::string_view)> debugSink,
                                                      std::shared_ptr<basic::Prompter> prompter);

private:
    void onErrorAlert(automation::Args& args);
    void onMacroEnd();

    std::shared_ptr<basic::EditorServices> editorServices_;
    std::shared_ptr<basic::Prompter> prompter_;
    Connect* connect_ = nullptr;
    std::shared_ptr<ide::Prompter> idePrompter_;
    std::shared_ptr<frmMacroEditor> form_;
    ksMacroHelpPtr helper_;
    automation::ObjectPtr outOfProcess_;
    automation::ObjectPtr pictureLoader_ = std::make_shared<PictureLoader>();  // "LoadPicture" for macros
    std::vector<int> eventTokens_;
    int outOfProcessFailures_ = 0;  // runs of the out-of-process editor that ended with an error
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // gone with the facility
};

// A Qt MsgBox and InputBox for macros run inside the shell.
std::shared_ptr<basic::Prompter> qtMacroPrompter();
