/*
 * Holds the program's print services in one function-local static, made from the standard services
 * on first use. printing() reads that static and setPrinting() replaces it, with null going back
 * to the standard services. The help functions build their file paths from the application's
 * folder.
 */
#include "ToolSetManager/tsm_program.h"

#include "common/vbhsettings/App.h"
#include "dialogs/dialog_service.h"
#include "dialogs/help_window.h"
#include "print/print_services.h"

namespace tsm {
namespace {

std::shared_ptr<print::PrintServices>& current() {
    static std::shared_ptr<print::PrintServices> services = print::standardPrintServices();
    return services;
}

}  // namespace

std::shared_ptr<print::PrintServices> printing() { return current(); }

void setPrinting(std::shared_ptr<print::PrintServices> services) {
    current() = services ? std::move(services) : print::standardPrintServices();
}

void showHelp(QWidget* parent, const std::string& name, int context) {
    dialogs::dialogService().showHelp(parent, App::Path() + "/" + name, context, kTitle);
}

void giveHelpTopic(QWidget* window, int context) {
    dialogs::setHelpTopic(window, App::Path() + "/Vbhlvtsm.hlp", context, kTitle);
}

}  // namespace tsm
