// MacroEngine: one macro editor and runner as the tool box and the add-in
// object drive it. There are two: the in-process editor, whose runs return
// when the macro has ended, and the out-of-process editor program, whose
// runs return at once and end with the tool box's MacroEndEvent. The add-in
// hands out the engine a caller asks for (ToolBoxConnector::Engine); where
// no macro engine is installed it hands out one that answers every request
// to run, show or edit with an error that says so. Members may raise
// automation errors.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class MacroEngine {
public:
    enum class Kind { InProcess, OutOfProcess };

    virtual ~MacroEngine() = default;

    // Starts the engine (the out-of-process editor: creates and sets it up;
    // raises when it cannot) and quits it; Quit never raises. Started is
    // true while the engine can take runs.
    virtual void Start() = 0;
    virtual void Quit() = 0;
    virtual bool Started() const = 0;

    // Runs a macro file with its CommandArgs taken from commandLine. mode is
    // the macro run mode of the settings.
    virtual void RunFile(const std::string& path, int16_t mode, const std::string& commandLine) = 0;
    virtual bool Running() const = 0;
    virtual bool Paused() const = 0;
    virtual void Stop() = 0;

    // The editor's window: shown, brought to the front (when it can be), and
    // opened at a file.
    virtual void Show() = 0;
    virtual void Activate() = 0;
    virtual bool Busy() const = 0;
    virtual bool CanActivate() const = 0;
    virtual void Edit(const std::string& path) = 0;
};

using MacroEnginePtr = std::shared_ptr<MacroEngine>;
