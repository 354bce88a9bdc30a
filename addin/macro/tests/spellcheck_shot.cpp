// spellcheck_shot FILE.png: checks a sample text and saves a picture of the
// spell-check dialog as it asks about the first word.
#include <QApplication>
#include <QDialog>

#include <cstdio>

#include "frmSpellCheck.h"
#include "ksSpeller.h"
#include "spell_dialog_services.h"

namespace {

class ShotServices : public SpellDialogServices {
public:
    explicit ShotServices(QString file) : file_(std::move(file)) {}
    bool saved = false;
    void runModal(QDialog& dialog) override {
        dialog.show();
        QApplication::processEvents();
        saved = dialog.grab().save(file_);
        dialog.reject();
    }
    void showMessage(QWidget*, const std::string& text, const std::string&) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    void showHelp(QWidget*, const std::string&, int) override {}
    void showOptions(QWidget*, spell::CheckControl&) override {}

private:
    QString file_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: spellcheck_shot FILE.png\n");
        return 2;
    }
    auto services = std::make_shared<ShotServices>(QString::fromLocal8Bit(argv[1]));
    ksSpeller::setDefaultServices(services);
    {
        ksSpeller speller(spell::CheckControl::Defaults{"en_US", ""});
        speller.CheckText("' Returns the numbr of recrods in the file, or zero when it is empty.", "Comment being spellchecked:");
    }
    return services->saved ? 0 : 1;
}
