// How Edit shows its dialog: modally through the suite's dialog service
// (tests drive it there). In a run without a screen (halvornex-ide --macro,
// halvornex-macro), where the service has nobody to answer a form, it shows
// nothing, says so on standard error, and the template stays as it was.
#pragma once

#include "vbrt/twips.h"

class QDialog;
class QWidget;

namespace stencils {

void runDialog(QDialog& dialog);

// Twips of the dialogs' designs as pixels.
inline int px(int twips) { return vbrt::pixelsOf(twips); }
// Puts a window in the middle of the screen.
void centreOnScreen(QWidget& window);

}  // namespace stencils
