/*
 * Keeps a window's outer frame position and size in the settings store as twips. RestoredPlacement
 * applies stored pairs to a starting placement with no widget involved. RestoreWindowPosition
 * measures the frame and screen in twips, runs those rules and converts back to pixels, and
 * SaveWindowPosition writes the frame the same way.
 */
#include "common/vbhsettings/window_position.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "common/vbhsettings/Settings.h"
#include "vbrt/convert.h"
#include "vbrt/rounding.h"
#include "vbrt/twips.h"

namespace Settings {
namespace {

// Halves in floating point so an odd difference keeps its half for longOf to round: 15360 - 6001
// gives 4679.5, then 4680. Gives 0 when longOf yields no value.
long centred(long screen, long window) { return vbrt::longOf((screen - window) / 2.0).value_or(0); }

// Falls back to the primary screen when the widget reports none; the caller still handles a null
// result.
QScreen* screenOf(const QWidget& widget) {
    QScreen* s = widget.screen();
    return s ? s : QGuiApplication::primaryScreen();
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
        // A value that does not convert ends the loop rather than skipping the key, so keys after
        // it stay unread while those taken before it are kept.
        if (!value) break;
        if (key == "Left") {
            // Strict comparison in double: with a width of 15360, 14591 is taken and 14592 is not.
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

void RestoreWindowPosition(std::string_view section, QWidget& form, bool restoreSize) {
    QScreen* s = screenOf(form);
    QSize screen = s ? s->geometry().size() : QSize();
    QRect frame = form.frameGeometry();
    // The decoration around the client area; the stored size is the outer one, so this is taken
    // off again before setGeometry.
    QSize frameExtra = frame.size() - form.geometry().size();
    WindowPlacement p = RestoredPlacement(profile::GetAllSettings(kAppName, section), vbrt::twipsOf(frame.width()),
                                          vbrt::twipsOf(frame.height()), vbrt::twipsOf(screen.width()),
                                          vbrt::twipsOf(screen.height()), restoreSize);
    // setGeometry places the client area, so the offset from the frame's corner to the client's
    // corner is added to the stored frame corner; sizes below zero are held at 0.
    form.setGeometry(vbrt::pixelsOf(p.left) + (form.geometry().x() - frame.x()),
                     vbrt::pixelsOf(p.top) + (form.geometry().y() - frame.y()),
                     std::max(0, vbrt::pixelsOf(p.width) - frameExtra.width()),
                     std::max(0, vbrt::pixelsOf(p.height) - frameExtra.height()));
}

bool SaveWindowPosition(std::string_view section, const QWidget& form) {
    QRect frame = form.frameGeometry();
    const std::pair<const char*, long> values[] = {
        {"Left", vbrt::twipsOf(frame.x())},
        {"Top", vbrt::twipsOf(frame.y())},
        {"Height", vbrt::twipsOf(frame.height())},
        {"Width", vbrt::twipsOf(frame.width())},
    };
    // Stops at the first failed write; keys already written stay in the store.
    for (const auto& [key, twips] : values)
        if (!profile::SaveSetting(kAppName, section, key, std::to_string(twips))) return false;
    return true;
}

}  // namespace Settings
