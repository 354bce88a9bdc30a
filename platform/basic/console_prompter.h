// MsgBox and InputBox for a run that has no one at a screen (a command-line
// run): the prompt goes to an output stream, a message box is answered with
// its first button, an input box with a line read from standard input.
#pragma once

#include <cstdio>

#include "basic/services.h"

namespace basic {

// The button a message box of this style has first: what pressing Enter
// on it would answer (vbOK 1, vbAbort 3, vbYes 6, vbRetry 4).
int firstButtonOf(int buttons);

class ConsolePrompter : public Prompter {
public:
    explicit ConsolePrompter(std::FILE* out = stdout) : out_(out) {}
    int msgBox(const std::string& prompt, int buttons, const std::string& title) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;

private:
    std::FILE* out_;
};

}  // namespace basic
