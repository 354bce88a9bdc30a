// smartsave_shots FOLDER: saves pictures of the Smart Save prompt forms as a
// run shows them: yesnocancelall.png and yesnocancel.png.
#include <QApplication>
#include <QDir>

#include <cstdio>

#include "addin/macro/help/save_prompt_forms.h"

namespace {

// Shows the form, lets pending events run so it is laid out and painted before the grab, then
// saves its pixels to path as a PNG. It prints whether the save worked and closes the form again.
bool shoot(macrohelp::PromptForm& form, const char* message, const QString& path) {
    form.setWindowTitle("Smart Save");
    form.setMessage(message);
    form.show();
    QApplication::processEvents();
    const bool saved = form.grab().save(path);
    std::printf("%s %s\n", qPrintable(path), saved ? "written" : "NOT written");
    form.close();
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: smartsave_shots FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    macrohelp::frmYesNoCancelAll all;
    macrohelp::frmYesNoCancel one;
    // Both pictures are attempted even when the first fails, because `&=` does not short-circuit.
    // The exit code is 1 if either file was not written, and 2 when no folder is given.
    bool ok =
        shoot(all, "Component Module1 is dirty.  Would you like to save now?", folder.filePath("yesnocancelall.png"));
    ok &= shoot(one, "Project Project1 is in VB3 format and needs to be saved.  Would you like to save now?",
                folder.filePath("yesnocancel.png"));
    return ok ? 0 : 1;
}
