#include "basic/console_prompter.h"

#include <iostream>
#include <string>
#include <vector>

namespace basic {

int defaultButtonOf(int buttons) {
    // The buttons of each style, in the order the box shows them.
    static const std::vector<int> sets[] = {{1}, {1, 2}, {3, 4, 5}, {6, 7, 2}, {6, 7}, {4, 2}};
    const std::vector<int>& set = sets[(buttons & 7) <= 5 ? (buttons & 7) : 0];
    const std::size_t at = static_cast<std::size_t>((buttons >> 8) & 3);
    return at < set.size() ? set[at] : set.front();
}

int ConsolePrompter::msgBox(const std::string& prompt, int buttons, const std::string&) {
    std::fwrite(prompt.data(), 1, prompt.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
    return defaultButtonOf(buttons);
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
