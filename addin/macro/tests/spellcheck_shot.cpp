// spellcheck_shot FOLDER: checks a sample text and saves pictures of the
// spell-check dialog as it asks about the first word (spellcheck.png) and
// of the checker's options dialog (spelloptions.png).
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QTimer>

#include <cstdio>

#include "addin/macro/speller/frmSpellCheck.h"
#include "addin/macro/speller/ksSpeller.h"
#include "addin/macro/speller/spell_dialog_services.h"

namespace {

// Prints whether each picture was written, so a run reports every file.
bool grabInto(QWidget& window, const QString& path) {
    const bool saved = window.grab().save(path);
    std::printf("%s %s\n", qPrintable(path), saved ? "written" : "NOT written");
    return saved;
}

// Services that picture the dialogs instead of waiting for a user; saved turns false once any
// picture fails.
class ShotServices : public SpellDialogServices {
public:
    explicit ShotServices(QDir folder) : folder_(std::move(folder)) {}
    bool saved = true;
    // Shows the dialog without a modal loop and processes events so it is painted before it is
    // grabbed.
    void runModal(QDialog& dialog) override {
        dialog.show();
        QApplication::processEvents();
        saved &= grabInto(dialog, folder_.filePath("spellcheck.png"));
        // The real options dialog, closed as soon as it is pictured.
        QTimer::singleShot(200, [this] {
            if (QWidget* options = QApplication::activeModalWidget()) {
                saved &= grabInto(*options, folder_.filePath("spelloptions.png"));
                options->close();
            }
        });
        // The cast relies on the dialog being the frmSpellCheck that Popup builds, which sets its
        // CheckControl.
        standardSpellDialogServices()->showOptions(&dialog, *static_cast<frmSpellCheck&>(dialog).CheckControl);
        // Rejecting ends the check at its first word.
        dialog.reject();
    }
    void showMessage(QWidget*, const std::string& text, const std::string&) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    void showHelp(QWidget*, const std::string&, int) override {}
    void showOptions(QWidget*, spell::CheckControl&) override {}

private:
    QDir folder_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: spellcheck_shot FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    auto services = std::make_shared<ShotServices>(folder);
    // Installed before the speller is made, since its constructor copies the default services.
    ksSpeller::setDefaultServices(services);
    {
        // The block ends the speller, unloading its form, before the exit code is chosen.
        ksSpeller speller(spell::CheckControl::Defaults{"en_US", folder.filePath("Custom.dic").toStdString()});
        speller.CheckText("' Returns the numbr of recrods in the file, or zero when it is empty.",
                          "Comment being spellchecked:");
    }
    return services->saved ? 0 : 1;
}
