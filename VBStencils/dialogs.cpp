/*
 * Helpers for the library's dialogs. runDialog shows a dialog modally through the dialog service,
 * or only reports on standard error when the service cannot answer forms. centreOnScreen places a
 * window.
 */
#include "VBStencils/dialogs.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>

#include "dialogs/dialog_service.h"
#include "vbrt/cp1252.h"
#include "vbfs/console_text.h"

namespace stencils {

void runDialog(QDialog& dialog) {
    dialogs::DialogService& service = dialogs::dialogService();
    if (!service.formsAnswered()) {
        vbfs::writeConsole(stderr,
                           vbrt::toCp1252(dialog.windowTitle()) +
                               ": no dialog is shown in a run without a screen; the template is unchanged",
                           true);
        return;
    }
    service.runModal(dialog);
}

void centreOnScreen(QWidget& window) {
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    // With no screen at all, the window stays where it is. Example: a 1920-pixel-wide screen at x
    // 0 and a 600-pixel frame put the left edge at 660.
    if (!screen) return;
    const QRect area = screen->geometry();
    window.move(area.left() + (area.width() - window.frameGeometry().width()) / 2,
                area.top() + (area.height() - window.frameGeometry().height()) / 2);
}

}  // namespace stencils
