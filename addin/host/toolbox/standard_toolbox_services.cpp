#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QFontDatabase>
#include <QPlainTextEdit>

#include <cstdlib>

#include "automation/error.h"
#include "common/settings/App.h"
#include "common/settings/Utility.h"
#include "dialogs/dialog_service.h"
#include "fs/native_path.h"
#include "fs/winpath.h"
#include "process/launcher.h"
#include "addin/host/toolbox/toolbox_services.h"
#include "vbrt/command_line.h"
#include "vbrt/cp1252.h"

namespace {

// A window of its own that goes when closed.
template <class W>
W* ownWindow(const QString& title) {
    auto* window = new W;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(title);
    window->resize(640, 480);
    return window;
}

std::shared_ptr<ToolBoxServices>& installed() {
    static std::shared_ptr<ToolBoxServices> services;
    return services;
}

}  // namespace

void StandardToolBoxServices::beep() { QApplication::beep(); }

void StandardToolBoxServices::start(const std::vector<std::string>& argv) {
    if (argv.empty()) automation::raise(53, "Launcher");
    // The program's name and its arguments, the suite's text, reach the
    // system in its own encoding.
    std::vector<std::string> system;
    for (const std::string& word : argv) system.push_back(vbfs::nativePath(word).native());
    if (!vbprocess::start(system, vbprocess::Mode::Detached))
        automation::raise(53, "Launcher", "File not found: " + argv[0]);
}

void StandardToolBoxServices::openTextFile(QWidget*, const std::string& path) {
    // The editor's command line is split by the rules of every other command
    // line of the suite.
    if (const char* editor = std::getenv(kEditorVariable); editor && *editor) {
        std::vector<std::string> argv = vbrt::splitCommandLine(vbfs::suiteTextFromNative(editor));
        if (!argv.empty()) {
            if (!path.empty()) argv.push_back(path);
            start(argv);
            return;
        }
    }
    std::optional<std::string> text;
    if (!path.empty()) {
        text = vbfs::readFile(path);
        if (!text) automation::raise(53, "TextWindow", "File not found: " + path);
    }
    auto* window = ownWindow<QPlainTextEdit>(path.empty() ? QStringLiteral("Untitled")
                                                           : vbrt::fromCp1252(vbfs::fileNameOf(path)));
    window->setObjectName("TextWindow");
    window->setReadOnly(true);
    window->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    if (text) window->setPlainText(vbrt::fromCp1252(*text));
    window->show();
}

void showAddInHelp(QWidget* parent, int context) {
    dialogs::dialogService().showHelp(parent, Utility::AddTrailingBackslash(App::Path()) + kAddInHelpFile, context,
                                      kAddInTitle);
}

QPoint StandardToolBoxServices::cursorPos() { return QCursor::pos(); }

void StandardToolBoxServices::setWaitCursor(bool on) {
    if (on) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
}

std::shared_ptr<ToolBoxServices> standardToolBoxServices() { return std::make_shared<StandardToolBoxServices>(); }

ToolBoxServices& toolBoxServices() {
    if (!installed()) installed() = standardToolBoxServices();
    return *installed();
}

void setToolBoxServices(std::shared_ptr<ToolBoxServices> services) { installed() = std::move(services); }
