// What the engine asks of its host. Every service has a default that needs
// no display, so the engine runs in a test or a command-line program as it
// runs inside the add-in; hosts replace what they show themselves.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace basic {

// MsgBox and InputBox.
class Prompter {
public:
    virtual ~Prompter() = default;
    // Returns the code of the button pressed (vbOK 1, vbCancel 2, vbYes 6, ...).
    virtual int msgBox(const std::string& prompt, int buttons, const std::string& title) = 0;
    // nullopt when cancelled (InputBox then returns "").
    virtual std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                                const std::string& defaultText) = 0;
};

// Shell: starts a program from an argument vector of suite text (never through a shell);
// returns its process id, or 0 when it cannot be started.
class Launcher {
public:
    virtual ~Launcher() = default;
    virtual long long start(const std::vector<std::string>& argv, int windowStyle) = 0;
};

// Starts programs through the platform's launcher: the argument vector as
// given, the program looked up on PATH, no shell, detached and reaped.
std::shared_ptr<Launcher> systemLauncher();

// Calls the engine makes into its host during a run. All run on the thread
// that called Engine::run.
class HostHooks {
public:
    virtual ~HostHooks() = default;
    virtual void begin() {}
    virtual void end() {}
    // DoEvents, and now and then during a long run: let the host's event
    // loop work (a stop or pause requested meanwhile is seen right after).
    virtual void doEvents() {}
    // The run stands still (pause, breakpoint, Stop statement, single
    // step) at `line`. Returns when the host resumes (Engine::resume) or
    // stops (Engine::requestStop); the host runs its event loop meanwhile.
    virtual void paused(int line) { (void)line; }
};

// An uncaught run-time error, a syntax error or a file that cannot be read.
struct RunError {
    std::string file;
    int line = 0;
    int number = 0;  // Basic's error number; 0 for a syntax error
    std::string text;
};

}  // namespace basic
