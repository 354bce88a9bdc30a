#include "basic/editor/dialog_prompter.h"

#include "dialogs/dialog_service.h"

namespace basic {

int DialogPrompter::msgBox(const std::string& prompt, int buttons, const std::string& title) {
    return dialogs::dialogService().message(parent_(), prompt, title.empty() ? defaultTitle_ : title, buttons);
}

std::optional<std::string> DialogPrompter::inputBox(const std::string& prompt, const std::string& title,
                                                    const std::string& defaultText) {
    return dialogs::dialogService().input(parent_(), prompt, title.empty() ? defaultTitle_ : title, defaultText);
}

}  // namespace basic
