// The add-in's side of the out-of-process macro editor: the object created
// by the ProgID "Mervale.Application". Creating it starts the editor program
// as a child process, joined to it by a socket pair that only the two hold,
// and waits (a bounded time) for the child to say it is ready. Its members
// travel to the child by name; the child's events (Begin, ErrorAlert,
// MacroEnd) come back through the Qt event loop, which also serves the
// calls that macros in the child make on the extension objects.
//
// A child that dies or a pipe that breaks while a macro runs ends that run
// with one MacroEnd; the next call starts a new child and hands it the
// extensions again.
#pragma once

#include <sys/types.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/object.h"
#include "vbfs/native_path.h"

class QSocketNotifier;

namespace macroserver {

class Channel;

struct MacroServerOptions {
    // The editor program as the system names it; empty: "mervale" in the
    // program folder.
    std::string program;
    // How long a start may take before creation fails.
    int startTimeoutMs = 5000;
    // How long a call may wait for its answer, with no sign of life from
    // the child, before the child is given up.
    int callTimeoutMs = 30000;
    // Further arguments for the program, as the system takes them (tests
    // use its test options).
    std::vector<std::string> extraArguments;
};

void setMacroServerOptions(MacroServerOptions options);
const MacroServerOptions& macroServerOptions();
std::optional<vbfs::NativePath> defaultMacroServerProgram();

// Registers "Mervale.Application".
void registerMacroServerClasses();

class MervaleApplication : public automation::Object {
public:
    MervaleApplication();
    ~MervaleApplication() override;
    const automation::ClassInfo& classInfo() const override;

    // Starts the child (raises when it cannot be started or does not answer
    // in time). Members start it themselves when there is none.
    void start();

    // Ends the child (it is asked, then killed when it does not go).
    void Quit();
    // Makes the item known to macros under the name; a later child gets it
    // too. Nothing and names of no length are refused.
    void AddExtension(const std::string& name, const automation::ObjectPtr& item);
    void RemoveExtension(const std::string& name);
    // Queues the file and returns; the editor runs files one at a time and
    // ends each with MacroEnd or ErrorAlert(file, line, text).
    void RunFile(const std::string& path);
    // Shows the editor's window in front.
    void Activate();
    // True while a macro runs.
    bool CanActivate();
    // Forgets the last error.
    void ClearError();
    // Opens the file (or brings its open document forward) and shows the
    // window; raises 53 for a file that is not there.
    void EditFile(const std::string& path);
    // True while a macro runs or waits to run.
    bool Busy();
    void Show();
    // Stops the macro that runs and drops those waiting; each still ends
    // with its MacroEnd.
    void Stop();
    // The screen area (twips) the editor's window does not cover when it
    // next comes up: the add-in's tool box.
    void KeepClearOf(int32_t left, int32_t top, int32_t width, int32_t height);

    // The running child's process id, 0 when there is none.
    pid_t childPid() const { return pid_; }

private:
    automation::Variant forward(const char* name, automation::CallKind kind, automation::Args& args);
    void ensureStarted();
    void onEvent(const std::string& name, std::vector<automation::Variant>& args);
    void onBroken();
    void stopChild(bool ask);
    void deliver(std::function<void()> what);

    std::shared_ptr<Channel> channel_;
    std::unique_ptr<QSocketNotifier> notifier_;
    pid_t pid_ = 0;
    int runs_ = 0;  // RunFile calls whose end has not come back yet
    std::vector<std::pair<std::string, automation::ObjectPtr>> extensions_;
};

}  // namespace macroserver
