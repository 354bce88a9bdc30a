// Where the report window goes: its stored place under the settings
// application, shrunk to the screen and moved fully onto it.
#pragma once

#include <QRect>
#include <QSize>
#include <string_view>

#include "vbprofile/settings_store.h"

class QWidget;

namespace MWindowPosition {

// The rules on their own, in twips: centred at the window's own size, then
// each stored "Left", "Top", "Height" or "Width" (exact names) taken, then
// fitted to the screen and kept on it.
QRect RestoredRect(const profile::SettingPairs& stored, QSize window, QSize screen);
QRect FitFormToScreen(QRect form, QSize screen);
QRect KeepFormOnScreen(QRect form, QSize screen);

// Places the window by the rules above from the section under the
// application "VB Halvornex For VB5".
void RestoreWindowPosition(std::string_view section, QWidget& form);

}  // namespace MWindowPosition
