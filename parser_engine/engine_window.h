// The engine's window, loaded only when a display is available: a program
// run without one never loads the window toolkit at all, which keeps the
// start of a headless run short. The window library exports
// kEngineWindowEntry, a function with the signature of OpenEngineWindow.
#pragma once

#include <string>

#include "parser_engine/progress.h"

namespace ksvb5p {

class EngineWindow {
public:
    virtual ~EngineWindow() = default;
    virtual ProgressView& progress() = 0;
    // A message box with the program's name as its title.
    virtual void notice(const std::string& text) = 0;
};

// Returns the shown window, or null when no display can be reached.
using OpenEngineWindow = EngineWindow* (*)(int argc, char** argv);

inline constexpr const char* kEngineWindowEntry = "ksvb5p_open_window";
inline constexpr const char* kEngineWindowLibrary = "libksvb5p_window.so";

}  // namespace ksvb5p
