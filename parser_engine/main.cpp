// ksvb5p: parses a Visual Basic 5 project (or one source file) into a
// parse-data file beside it. One argument: the input path and the constants
// file's path joined by "|". The exit code is always 0; failures are in the
// error-status file.
#include <QApplication>
#include <QMessageBox>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "engine.h"
#include "grammar_parser.h"
#include "progress_dialog.h"

namespace {

// A window is shown only where one can be: a display is named and Qt was
// not told to draw off screen.
bool displayAvailable() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && *platform) {
        std::string p(platform);
        return p.rfind("offscreen", 0) != 0 && p.rfind("minimal", 0) != 0;
    }
    const char* x = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wayland && *wayland);
}

}  // namespace

int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }

    ksvb5p::EngineServices services;
    services.makeParser = ksvb5p::MakeGrammarParser;
    services.notice = [](const std::string& text) { std::cerr << text << '\n'; };

    std::unique_ptr<QApplication> app;
    std::unique_ptr<ksvb5p::ProgressDialog> dialog;
    if (displayAvailable()) {
        // Without a reachable display Qt falls back to drawing off screen
        // instead of ending the process.
        if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "xcb;wayland;offscreen", 1);
        app = std::make_unique<QApplication>(argc, argv);
        QApplication::setApplicationName(QStringLiteral("ksvb5p"));
        QString platform = QGuiApplication::platformName();
        if (platform != QLatin1String("offscreen") && platform != QLatin1String("minimal")) {
            dialog = std::make_unique<ksvb5p::ProgressDialog>(std::make_shared<ksvb5p::MessageBoxPrompter>());
            dialog->show();
            services.progress = dialog.get();
            services.notice = [](const std::string& text) {
                QMessageBox::information(nullptr, QApplication::applicationName(), QString::fromStdString(text));
            };
        }
    }
    ksvb5p::RunEngine(commandLine, services);
    return 0;
}
