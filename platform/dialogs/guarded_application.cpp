#include "dialogs/guarded_application.h"

#include <QApplication>
#include <QWidget>

#include <cstdio>

#include "dialogs/dialog_service.h"
#include "vbrt/basic_error.h"
#include "vbrt/cp1252.h"
#include "vbrt/msgbox.h"
#include "vbfs/native_path.h"
#include "vbfs/console_text.h"

namespace dialogs {

namespace {

// The error's own text: a Basic error gives its description (Windows-1252
// bytes), any other its what() (the system's text, as the standard library
// writes it; a file-system error names its file in UTF-8).
std::string textOf(const std::exception* error) {
    if (!error) return "An unexpected error occurred.";
    if (auto* basic = dynamic_cast<const vbrt::Error*>(error)) {
        const std::string number = basic->number() ? " (" + std::to_string(basic->number()) + ")" : std::string();
        return "Error" + number + ": " + basic->description();
    }
    return "Error: " + vbfs::suiteTextFromNative(error->what());
}

}  // namespace

void reportEscapedError(const std::exception* error) {
    // An error while telling one (or a second one while the first is shown)
    // goes to standard error only.
    static bool telling = false;
    const std::string text = textOf(error);
    if (telling) {
        vbfs::writeConsole(stderr, text, true);
        return;
    }
    telling = true;
    try {
        const std::string title = vbrt::toCp1252(QCoreApplication::applicationName());
        dialogService().message(QApplication::activeWindow(), text, title, vbrt::msgbox::kCritical);
    } catch (...) {
        vbfs::writeConsole(stderr, text, true);
    }
    telling = false;
}

bool runGuarded(const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const std::exception& e) {
        reportEscapedError(&e);
    } catch (...) {
        reportEscapedError(nullptr);
    }
    return false;
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        reportEscapedError(&e);
    } catch (...) {
        reportEscapedError(nullptr);
    }
    return false;
}

}  // namespace dialogs
