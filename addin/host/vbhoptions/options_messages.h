// The messages of the Options and Find Macro dialogs: each has the
// add-in's title, the exclamation icon and only an OK button, and goes
// through the dialog service.
#pragma once

#include <string>

#include "dialogs/dialog_service.h"
#include "addin/host/vbhtoolbox/toolbox_services.h"

namespace options {

inline constexpr const char* kAppTitle = kAddInTitle;

inline void showMessage(QWidget* parent, const std::string& text) {
    dialogs::dialogService().message(parent, text, kAppTitle, vbrt::msgbox::kExclamation);
}

}  // namespace options
