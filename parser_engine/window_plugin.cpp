// The window library of the ksvb5p program (see engine_window.h).
#include <QApplication>
#include <cstdlib>
#include <memory>

#include "parser_engine/engine_window.h"
#include "dialogs/dialog_service.h"
#include "dialogs/guarded_application.h"
#include "parser_engine/progress_dialog.h"
#include "vbrt/cp1252.h"

namespace ksvb5p {
namespace {

class QtEngineWindow : public EngineWindow {
public:
    QtEngineWindow(int argc, char** argv) : argc_(argc), app_(argc_, argv) {
        QApplication::setApplicationName(QStringLiteral("ksvb5p"));
    }
    bool usable() const {
        QString platform = QGuiApplication::platformName();
        return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    }
    void show() {
        dialog_ = std::make_unique<ProgressDialog>(std::make_shared<MessageBoxPrompter>());
        dialog_->show();
        QCoreApplication::processEvents();
    }
    ProgressView& progress() override { return *dialog_; }
    void notice(const std::string& text) override {
        dialogs::dialogService().message(dialog_.get(), text, vbrt::toCp1252(QApplication::applicationName()),
                                         vbrt::msgbox::kInformation);
    }

private:
    int argc_;
    dialogs::GuardedApplication app_;
    std::unique_ptr<ProgressDialog> dialog_;
};

}  // namespace
}  // namespace ksvb5p

extern "C" __attribute__((visibility("default"))) ksvb5p::EngineWindow* ksvb5p_open_window(int argc, char** argv) {
    // Without a reachable display Qt then draws off screen instead of ending
    // the process, and the run goes on without a window.
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "xcb;wayland;offscreen", 1);
    auto window = std::make_unique<ksvb5p::QtEngineWindow>(argc, argv);
    if (!window->usable()) return nullptr;
    window->show();
    return window.release();
}
