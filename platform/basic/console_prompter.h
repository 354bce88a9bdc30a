// MsgBox and InputBox for a run that has no one at a screen (a command-line
// run): the prompt goes to standard error, with every other question of the
// run, so that standard output carries only what the macro prints; a message
// box is answered with its default button, an input box with a line read
// from standard input.
#pragma once

#include <csignal>
#include <cstdio>

#include "basic/services.h"

namespace basic {

// What a run without anyone at the screen reports when a Stop statement
// ends it: nobody is there to resume it.
inline constexpr const char* kStopEndsUnattendedRun = "Stop statement: nobody can resume this run, so it ends here";

// The signals that stop a command-line run: what it prints, once stopped,
// is flushed, and it ends with the status a shell counts for the signal
// (128 and its number) and this line on standard error.
struct StopSignal {
    int number;
    int status;
    const char* text;
};
inline constexpr StopSignal kStopSignals[] = {
    {SIGINT, 128 + SIGINT, "Stopped (Ctrl+C): the run did not finish"},
    {SIGTERM, 128 + SIGTERM, "Stopped (SIGTERM): the run did not finish"},
};
// The row of `number`; null for a signal that is none of them.
inline const StopSignal* stopSignal(int number) {
    for (const StopSignal& s : kStopSignals)
        if (s.number == number) return &s;
    return nullptr;
}

class ConsolePrompter : public Prompter {
public:
    explicit ConsolePrompter(std::FILE* out = stderr) : out_(out) {}
    int msgBox(const std::string& prompt, int buttons, const std::string& title) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;

private:
    std::FILE* out_;
};

}  // namespace basic
