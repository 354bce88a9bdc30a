// MsgBox and InputBox for a run that has no one at a screen (a command-line
// run): the prompt goes to standard error, with every other question of the
// run, so that standard output carries only what the macro prints; a message
// box is answered with its default button, an input box with a line read
// from standard input.
#pragma once

#include <cstdio>

#include "basic/services.h"

namespace basic {

// What a run without anyone at the screen reports when a Stop statement
// ends it: nobody is there to resume it.
inline constexpr const char* kStopEndsUnattendedRun = "Stop statement: nobody can resume this run, so it ends here";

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
