#include "common/settings/WindowPosition.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "common/settings/Settings.h"
#include "vbrt/convert.h"
#include "vbrt/rounding.h"

namespace Settings {
namespace {

long centred(long screen, long window) { return vbrt::longOf((screen - window) / 2.0).value_or(0); }

QScreen* screenOf(const QWidget& widget) {
    QScreen* s = widget.screen();
    return s ? s : QGuiApplication::primaryScreen();
}

int toPixels(long twips, int twipsPerPixel) {
    return static_cast<int>(std::lround(static_cast<double>(twips) / twipsPerPixel));
}

}  // namespace

WindowPlacement RestoredPlacement(const profile::SettingPairs& stored, long windowWidth, long windowHeight,
                                  long screenWidth, long screenHeight, bool restoreSize) {
    WindowPlacement p{centred(screenWidth, windowWidth), centred(screenHeight, windowHeight), windowWidth,
                      windowHeight};
    for (const auto& [key, text] : stored) {
        // Only the four keys are converted; whatever else the section holds
        // is passed over unread.
        if (key != "Left" && key != "Top" && key != "Height" && key != "Width") continue;
        std::optional<int32_t> value = vbrt::textToLong(text);
        if (!value) break;
        if (key == "Left") {
            if (*value < 0.95 * screenWidth) p.left = *value;
        } else if (key == "Top") {
            if (*value < 0.95 * screenHeight) p.top = *value;
        } else if (key == "Height") {
            if (restoreSize) p.height = *value;
        } else if (key == "Width") {
            if (restoreSize) p.width = *value;
        }
    }
    return p;
}

int TwipsPerPixel(const QWidget& widget) {
    QScreen* s = screenOf(widget);
    double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    if (!(dpi > 0)) dpi = 96.0;
    return std::max(1, static_cast<int>(std::lround(1440.0 / dpi)));
}

void RestoreWindowPosition(std::string_view section, QWidget& form, bool restoreSize) {
    const int tpp = TwipsPerPixel(form);
    QScreen* s = screenOf(form);
    QSize screen = s ? s->geometry().size() : QSize();
    QRect frame = form.frameGeometry();
    QSize frameExtra = frame.size() - form.geometry().size();
    WindowPlacement p =
        RestoredPlacement(profile::GetAllSettings(kAppName, section), long(frame.width()) * tpp,
                          long(frame.height()) * tpp, long(screen.width()) * tpp, long(screen.height()) * tpp,
                          restoreSize);
    form.setGeometry(toPixels(p.left, tpp) + (form.geometry().x() - frame.x()),
                     toPixels(p.top, tpp) + (form.geometry().y() - frame.y()),
                     std::max(0, toPixels(p.width, tpp) - frameExtra.width()),
                     std::max(0, toPixels(p.height, tpp) - frameExtra.height()));
}

bool SaveWindowPosition(std::string_view section, const QWidget& form) {
    const long tpp = TwipsPerPixel(form);
    QRect frame = form.frameGeometry();
    const std::pair<const char*, long> values[] = {
        {"Left", frame.x() * tpp},
        {"Top", frame.y() * tpp},
        {"Height", frame.height() * tpp},
        {"Width", frame.width() * tpp},
    };
    for (const auto& [key, twips] : values)
        if (!profile::SaveSetting(kAppName, section, key, std::to_string(twips))) return false;
    return true;
}

}  // namespace Settings
