/*
 * Works out where a window goes, in twips, and then places it in pixels. RestoredRect starts from
 * a centred rectangle at the window's own size, takes any stored values that parse as numbers, and
 * hands the result to FitFormToScreen and then KeepFormOnScreen. RestoreWindowPosition turns the
 * screen and frame sizes into twips, runs RestoredRect on the stored section, and converts the
 * answer back to pixels.
 */
#include "ToolSetManager/MWindowPosition.h"

#include <QScreen>
#include <QWidget>
#include <cmath>

#include "common/vbhsettings/Settings.h"
#include "common/vbhsettings/window_position.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

namespace MWindowPosition {

QRect RestoredRect(const profile::SettingPairs& stored, QSize window, QSize screen) {
    // Centring example: on a 15360 x 11520 twip screen, a 6000 x 4000 window starts at left 4680,
    // top 3760.
    int left = (screen.width() - window.width()) / 2, top = (screen.height() - window.height()) / 2;
    int width = window.width(), height = window.height();
    for (const auto& [key, value] : stored) {
        bool ok = false;
        // Stored values are text parsed as a double and rounded, so "12.6" gives 13. A value that
        // does not parse is skipped and keeps the default.
        const int number = static_cast<int>(std::lround(vbrt::fromCp1252(value).toDouble(&ok)));
        if (!ok) continue;
        if (key == "Left")
            left = number;
        else if (key == "Top")
            top = number;
        else if (key == "Height")
            height = number;
        else if (key == "Width")
            width = number;
    }
    // The size is fitted before the position is kept, so the window is never wider than the screen
    // and the left shift can't go below 0.
    return KeepFormOnScreen(FitFormToScreen(QRect(left, top, width, height), screen), screen);
}

QRect FitFormToScreen(QRect form, QSize screen) {
    return QRect(form.x(), form.y(), std::min(form.width(), screen.width()), std::min(form.height(), screen.height()));
}

QRect KeepFormOnScreen(QRect form, QSize screen) {
    int left = form.x(), top = form.y();
    // An overhang is moved back. For example, left 12000 with width 6000 on a 15360 screen gives
    // left 9360.
    if (left + form.width() > screen.width())
        left = screen.width() - form.width();
    else if (left < 0)
        left = 0;
    if (top + form.height() > screen.height())
        top = screen.height() - form.height();
    else if (top < 0)
        top = 0;
    return QRect(left, top, form.width(), form.height());
}

void RestoreWindowPosition(std::string_view section, QWidget& form) {
    QScreen* s = form.screen();
    // With no screen the window is left exactly where it is.
    if (!s) return;
    const QSize screen(vbrt::twipsOf(s->geometry().width()), vbrt::twipsOf(s->geometry().height()));
    const QRect frame = form.frameGeometry();
    const QSize frameTwips(vbrt::twipsOf(frame.width()), vbrt::twipsOf(frame.height()));
    QRect r = RestoredRect(profile::GetAllSettings(Settings::kAppName, section), frameTwips, screen);
    // The stored rectangle covers the outer frame, but resize sets the inner size, so the frame
    // border is taken off first.
    const QSize border = frame.size() - form.size();
    form.move(vbrt::pixelsOf(r.x()), vbrt::pixelsOf(r.y()));
    form.resize(QSize(vbrt::pixelsOf(r.width()), vbrt::pixelsOf(r.height())) - border);
}

}  // namespace MWindowPosition
