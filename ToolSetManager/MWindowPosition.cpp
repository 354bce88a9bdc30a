#include "ToolSetManager/MWindowPosition.h"

#include <QScreen>
#include <QWidget>
#include <cmath>

#include "common/settings/Settings.h"
#include "common/settings/WindowPosition.h"
#include "vbrt/cp1252.h"

namespace MWindowPosition {

QRect RestoredRect(const profile::SettingPairs& stored, QSize window, QSize screen) {
    int left = (screen.width() - window.width()) / 2, top = (screen.height() - window.height()) / 2;
    int width = window.width(), height = window.height();
    for (const auto& [key, value] : stored) {
        bool ok = false;
        const int number = static_cast<int>(std::lround(vbrt::fromCp1252(value).toDouble(&ok)));
        if (!ok) continue;
        if (key == "Left") left = number;
        else if (key == "Top") top = number;
        else if (key == "Height") height = number;
        else if (key == "Width") width = number;
    }
    return KeepFormOnScreen(FitFormToScreen(QRect(left, top, width, height), screen), screen);
}

QRect FitFormToScreen(QRect form, QSize screen) {
    return QRect(form.x(), form.y(), std::min(form.width(), screen.width()), std::min(form.height(), screen.height()));
}

QRect KeepFormOnScreen(QRect form, QSize screen) {
    int left = form.x(), top = form.y();
    if (left + form.width() > screen.width()) left = screen.width() - form.width();
    else if (left < 0) left = 0;
    if (top + form.height() > screen.height()) top = screen.height() - form.height();
    else if (top < 0) top = 0;
    return QRect(left, top, form.width(), form.height());
}

void RestoreWindowPosition(std::string_view section, QWidget& form) {
    const int tpp = Settings::TwipsPerPixel(form);
    QScreen* s = form.screen();
    if (!s) return;
    const QSize screen = s->geometry().size() * tpp;
    const QRect frame = form.frameGeometry();
    QRect r = RestoredRect(profile::GetAllSettings(Settings::kAppName, section), frame.size() * tpp, screen);
    const QSize border = frame.size() - form.size();
    form.move(r.x() / tpp, r.y() / tpp);
    form.resize(QSize(r.width() / tpp, r.height() / tpp) - border);
}

}  // namespace MWindowPosition
