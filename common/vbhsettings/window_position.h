// Window positions in the settings store: one section per window, keys
// "Left", "Top", "Height", "Width", in twips as decimal text (converted by
// vbrt::twipsOf and vbrt::pixelsOf). Left and Top are the outer
// frame's position, Height and Width its outer size, as the stored settings
// have always held them.
#pragma once

#include <string_view>

#include "vbprofile/settings_store.h"

class QWidget;

namespace Settings {

struct WindowPlacement {
    long left = 0, top = 0, width = 0, height = 0;  // twips
};

// The restore rules on their own: start centred on the screen at the
// window's present size; take a stored "Left" only below 0.95 of the screen
// width and "Top" only below 0.95 of its height (negative values are taken);
// take "Height" and "Width" only when restoreSize; ignore other keys and
// their values; stop reading at the first of the four whose value is not a
// number.
WindowPlacement RestoredPlacement(const profile::SettingPairs& stored, long windowWidth, long windowHeight,
                                  long screenWidth, long screenHeight, bool restoreSize);

// Places form by the rules above, from the section under the application
// "VB Halvornex For VB5" (which is also "VB Halvornex for VB5": names are
// compared without case). Never fails.
void RestoreWindowPosition(std::string_view section, QWidget& form, bool restoreSize);
// Writes "Left", "Top", "Height", "Width" in this order; false at the first
// write that fails.
bool SaveWindowPosition(std::string_view section, const QWidget& form);

}  // namespace Settings
