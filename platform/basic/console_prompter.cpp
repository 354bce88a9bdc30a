#include "basic/console_prompter.h"

#include <iostream>
#include <string>
#include <vector>

#include "vbrt/msgbox.h"
#include "vbfs/console_text.h"

namespace basic {

int ConsolePrompter::msgBox(const std::string& prompt, int buttons, const std::string&) {
    vbfs::writeConsole(out_, prompt, true);
    std::fflush(out_);
    return vbrt::msgbox::defaultAnswerOf(buttons);
}

std::optional<std::string> ConsolePrompter::inputBox(const std::string& prompt, const std::string&,
                                                     const std::string& defaultText) {
    vbfs::writeConsole(out_, prompt, true);
    std::fflush(out_);
    std::string line;
    if (!std::getline(std::cin, line)) return defaultText;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

}  // namespace basic
