// spellcheck_shots FOLDER: checks a sample text and saves pictures of the
// spell-check dialog as it asks about the first word (spellcheck.png) and
// of the checker's options dialog (spelloptions.png), both run through the
// dialog service as the add-in runs them.
#include <QApplication>
#include <QDialog>
#include <QDir>

#include <cstdio>

#include "addin/macro/speller/frmSpellCheck.h"
#include "addin/macro/speller/ksSpeller.h"
#include "addin/macro/speller/spell_dialog_services.h"
#include "dialogs/dialog_service.h"

namespace {

bool grabInto(QWidget& window, const QString& path) {
    const bool saved = window.grab().save(path);
    std::printf("%s %s\n", qPrintable(path), saved ? "written" : "NOT written");
    return saved;
}

// Pictures each modal form and closes it; opens the checker's options from
// the spell-check dialog first. Everything else is the Qt service's.
class ShotDialogService : public dialogs::DialogService {
public:
    explicit ShotDialogService(QDir folder) : folder_(std::move(folder)) {}
    bool saved = true;

    int message(QWidget* parent, const std::string& text, const std::string& title, int style) override {
        return qt_->message(parent, text, title, style);
    }
    std::optional<std::string> input(QWidget* parent, const std::string& prompt, const std::string& title,
                                     const std::string& defaultText) override {
        return qt_->input(parent, prompt, title, defaultText);
    }
    std::optional<std::string> chooseFileToOpen(QWidget* parent, const dialogs::FileRequest& r) override {
        return qt_->chooseFileToOpen(parent, r);
    }
    std::optional<std::string> chooseFileToSave(QWidget* parent, const dialogs::FileRequest& r) override {
        return qt_->chooseFileToSave(parent, r);
    }
    std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) override {
        return qt_->chooseColour(parent, initial);
    }
    void showHelp(QWidget* parent, const std::string& file, int context, const std::string& title) override {
        qt_->showHelp(parent, file, context, title);
    }
    std::vector<std::string> drives() override { return qt_->drives(); }

    void runModal(QDialog& dialog) override {
        dialog.show();
        QApplication::processEvents();
        if (auto* check = dynamic_cast<frmSpellCheck*>(&dialog)) {
            saved &= grabInto(dialog, folder_.filePath("spellcheck.png"));
            SpellDialogServices().showOptions(&dialog, *check->CheckControl);
        } else {
            saved &= grabInto(dialog, folder_.filePath("spelloptions.png"));
        }
        dialog.reject();
    }

private:
    QDir folder_;
    std::shared_ptr<dialogs::DialogService> qt_ = dialogs::qtDialogService();
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: spellcheck_shots FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    auto service = std::make_shared<ShotDialogService>(folder);
    dialogs::setDialogService(service);
    {
        ksSpeller speller(spell::CheckControl::Defaults{"en_US", folder.filePath("Custom.dic").toStdString()});
        speller.CheckText("' Returns the numbr of recrods in the file, or zero when it is empty.",
                          "Comment being spellchecked:");
    }
    const bool saved = service->saved;
    dialogs::setDialogService(nullptr);
    return saved ? 0 : 1;
}
