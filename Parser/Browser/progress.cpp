/*
 * Holds the progress logic shared by every window and picks the load UI. setValue stores the
 * value, lets queued events run through the subclass's pumpMessages, and calls showPercent only
 * when the whole percentage changes. defaultLoadUi picks the Qt window and a Yes/No message box
 * when the running application is a QApplication. Otherwise it picks the headless progress and a
 * question that always answers No.
 */
#include "Parser/Browser/progress.h"

#include <cmath>

#include <QApplication>

#include "Parser/Browser/progress_window.h"
#include "dialogs/dialog_service.h"

namespace ksVBParse {

void FProgress::setValue(double v) {
    value_ = v;
    pumpMessages();
    // With no maximum set (still 0) the value is stored and events run, but nothing is shown; this
    // also avoids dividing by zero.
    if (maximum_ <= 0) return;
    // Halves go to the even percentage, as the original rounding does.
    const int p = static_cast<int>(std::nearbyint(100.0 * value_ / maximum_));
    if (p == lastPercent_) return;
    lastPercent_ = p;
    // Only the shown value is clamped: 400 of 200 shows 100 but stores 200 in lastPercent_.
    showPercent(p > 100 ? 100 : p);
}

void HeadlessProgress::pumpMessages() {
    // Without an application object there are no events to run, so nothing is done.
    if (QCoreApplication::instance()) QCoreApplication::processEvents();
}

LoadUi defaultLoadUi() {
    LoadUi ui;
    // qobject_cast fails for a plain QCoreApplication, so a host without widgets takes the
    // headless branch.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        ui.makeProgress = [] { return std::unique_ptr<FProgress>(std::make_unique<ProgressWindow>()); };
        ui.askYesNo = [](const std::string& text, const std::string& title) {
            return dialogs::dialogService().message(
                       nullptr, text, title, vbrt::msgbox::kYesNo + vbrt::msgbox::kQuestion) == vbrt::msgbox::kYes;
        };
    } else {
        ui.makeProgress = [] { return std::unique_ptr<FProgress>(std::make_unique<HeadlessProgress>()); };
        ui.askYesNo = [](const std::string&, const std::string&) { return false; };
    }
    return ui;
}

}  // namespace ksVBParse
