// MsgBox and InputBox of a run that has a screen: both through the dialog
// service, over the window a callback names (the editor, or whichever
// window is active), with a title of its own when the macro gives none.
#pragma once

#include <functional>
#include <string>

#include "basic/services.h"

class QWidget;

namespace basic {

class DialogPrompter : public Prompter {
public:
    DialogPrompter(std::function<QWidget*()> parent, std::string defaultTitle)
        : parent_(std::move(parent)), defaultTitle_(std::move(defaultTitle)) {}
    int msgBox(const std::string& prompt, int buttons, const std::string& title) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultText) override;

private:
    std::function<QWidget*()> parent_;
    std::string defaultTitle_;
};

}  // namespace basic
