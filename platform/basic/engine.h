// The macro-language engine: load a module's text, make host objects known
// under extension names, run a procedure, and let the host follow and steer
// the run (stop, pause, breakpoints, single step, current line).
//
//   basic::Engine engine;
//   engine.addExtension("Status.", statusObject);   // Status.Message
//   engine.addExtension("=", macroHelp);            // ActiveProject
//   if (auto err = engine.load(text, "macro.ksm")) { ... err->line, err->text }
//   engine.setDebugSink([](std::string_view s) { std::fwrite(...); });
//   if (auto err = engine.run("Main")) { ... }
//
// Extension names: "Name" makes the object a variable of that name;
// "Name." makes its members reachable as Name.Member; "+Name." does the same
// and also makes its enumerations (an automation::EnumerationSource) bare constants;
// "=" makes its members callable by their bare names. A bare name is looked
// up in this order: local, module, built-in, "=" members, named extensions.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/enumerations.h"
#include "automation/object.h"
#include "basic/services.h"

namespace basic {

class Interp;

// The text of the error a load returns when it saw a stop request.
inline constexpr const char* kLoadStopped = "The load was stopped";

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Parses the module; a syntax error comes back with its line and leaves
    // no module loaded. So does a stop request (kLoadStopped).
    std::optional<RunError> load(std::string_view text, const std::string& fileName);
    // Reads and loads a file, in its encoding (basic/macro_source.h); an
    // error when it cannot be read.
    std::optional<RunError> loadFile(const std::string& path);
    bool loaded() const;
    const std::string& fileName() const;
    // Names of the module's procedures that take no arguments (macros).
    std::vector<std::string> macroNames() const;

    void addExtension(const std::string& name, automation::ObjectPtr object);
    void removeExtension(const std::string& name);

    void setPrompter(std::shared_ptr<Prompter> prompter);
    void setLauncher(std::shared_ptr<Launcher> launcher);
    void setHooks(HostHooks* hooks);  // not owned; null for none
    // Where Debug.Print writes; the default discards.
    void setDebugSink(std::function<void(std::string_view)> sink);
    // Command$ of the run.
    void setCommandLine(std::string commandLine);
    // Every path a macro names (Open, Kill, Dir, ChDir, ...) must lie in
    // `folder`, else error 75 "Path/File access error". For the whole
    // process; "" for none. A fuzzing aid that keeps a run's files in one
    // place, not a sandbox: Shell, Environ, CreateObject and the objects a
    // host hands the macro reach past it, so a macro that is not trusted
    // must not be run.
    static void confineFiles(const std::string& folder);

    // Runs a procedure of the loaded module to its end. A Sub Main that is
    // not there, a name that does not resolve, or an uncaught run-time error
    // comes back as a RunError; End and a stop request end the run without
    // one.
    std::optional<RunError> run(const std::string& procedure = "Main", std::vector<automation::Variant> args = {});

    // Steering a run, from the host's hooks or event handlers. A stop asked
    // for while nothing runs ends the next load or run as it starts; a
    // run's end clears it.
    bool running() const;
    void requestStop();
    bool stopRequested() const;
    void requestPause();  // the run stands still at its next statement
    void resume();
    bool paused() const;
    // Breakpoints by line of the module; single step stops at every
    // statement while on.
    void setBreakpoints(std::set<int> lines);
    const std::set<int>& breakpoints() const;
    void setStepping(bool on);
    int currentLine() const;

private:
    std::unique_ptr<Interp> interp_;
    std::string source_;
};

}  // namespace basic
