// The dialog service of a run that nobody watches: standard error instead
// of a screen.
#include <QDialog>
#include <cstdio>

#include "dialogs/dialog_service.h"
#include "vbrt/cp1252.h"
#include "vbfs/console_text.h"

namespace dialogs {

namespace {

void say(const std::string& title, const std::string& text) {
    vbfs::writeConsole(stderr, (title.empty() ? std::string() : title + ": ") + text, true);
    std::fflush(stderr);
}

class ConsoleDialogService : public DialogService {
public:
    int message(QWidget*, const std::string& text, const std::string& title, int style) override {
        say(title, text);
        return vbrt::msgbox::defaultAnswerOf(style);
    }
    std::optional<std::string> input(QWidget*, const std::string& prompt, const std::string& title,
                                     const std::string&) override {
        say(title, prompt + " (cancelled: nothing can be typed in a run without a screen)");
        return std::nullopt;
    }
    std::optional<std::string> chooseFileToOpen(QWidget*, const FileRequest& request) override {
        say(request.title, "no file can be chosen in a run without a screen");
        return std::nullopt;
    }
    std::optional<std::string> chooseFileToSave(QWidget*, const FileRequest& request) override {
        say(request.title, "no file can be chosen in a run without a screen");
        return std::nullopt;
    }
    std::optional<QColor> chooseColour(QWidget*, const QColor&) override { return std::nullopt; }
    void showHelp(QWidget*, const std::string& helpFile, int, const std::string& title) override {
        say(title, "help is not shown in a run without a screen: " + helpFile);
    }
    void runModal(QDialog& dialog) override {
        say(vbrt::toCp1252(dialog.windowTitle()), "the form is cancelled in a run without a screen");
        dialog.reject();
    }
    bool formsAnswered() const override { return false; }
    std::vector<std::string> drives() override { return mountedDrives(); }
};

}  // namespace

std::shared_ptr<DialogService> consoleDialogService() { return std::make_shared<ConsoleDialogService>(); }

}  // namespace dialogs
