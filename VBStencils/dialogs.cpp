#include "VBStencils/dialogs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

#include "VBStencils/mTemplates.h"
#include "vbrt/cp1252.h"

namespace stencils {

namespace {
DialogRunner& runner() {
    static DialogRunner r;
    return r;
}
}  // namespace

void setDialogRunner(DialogRunner r) { runner() = std::move(r); }

void runDialog(QDialog& dialog) {
    if (runner()) {
        runner()(dialog);
        return;
    }
    if (!canShowDialogs()) {
        std::fprintf(stderr, "%s: no dialog is shown in a run without a screen; the template is unchanged\n",
                     vbrt::toCp1252(dialog.windowTitle()).c_str());
        return;
    }
    dialog.exec();
}

void centreOnScreen(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->geometry();
    window.move(area.left() + (area.width() - window.frameGeometry().width()) / 2,
                area.top() + (area.height() - window.frameGeometry().height()) / 2);
}

}  // namespace stencils
