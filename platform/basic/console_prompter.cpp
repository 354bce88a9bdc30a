#include "basic/console_prompter.h"

#include <iostream>
#include <string>

namespace basic {

int firstButtonOf(int buttons) {
    switch (buttons & 7) {
    case 2: return 3;          // Abort, Retry, Ignore
    case 3: case 4: return 6;  // Yes, No (, Cancel)
    case 5: return 4;          // Retry, Cancel
    default: return 1;         // OK (, Cancel)
    }
}

int ConsolePrompter::msgBox(const std::string& prompt, int buttons, const std::string&) {
    std::fwrite(prompt.data(), 1, prompt.size(), out_);
    std::fputc('\n', out_);
    return firstButtonOf(buttons);
}

std::optional<std::string> ConsolePrompter::inputBox(const std::string& prompt, const std::string&,
                                                     const std::string& defaultText) {
    std::fwrite(prompt.data(), 1, prompt.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
    std::string line;
    if (!std::getline(std::cin, line)) return defaultText;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace basic
