// How Edit shows its dialog: modally through the suite's dialog service
// (tests drive it there). In a run without a screen (halvornex-ide --macro,
// halvornex-macro), where the service has nobody to answer a form, it shows
// nothing, says so on standard error, and the template stays as it was.
#pragma once

class QDialog;
class QWidget;

namespace stencils {

void runDialog(QDialog& dialog);

// Puts a window in the middle of the screen.
void centreOnScreen(QWidget& window);

}  // namespace stencils
