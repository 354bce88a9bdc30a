// How Edit shows its dialog modally. The standard way runs it when there is
// a screen; in a run without one (halvornex-ide --macro, halvornex-macro)
// it shows nothing, says so on standard error, and the template stays as
// it was. Tests put in a runner that drives the dialog.
#pragma once

#include <functional>

class QDialog;
class QWidget;

namespace stencils {

using DialogRunner = std::function<void(QDialog&)>;
// An empty runner puts the standard one back.
void setDialogRunner(DialogRunner runner);
void runDialog(QDialog& dialog);

// Twips of the dialogs' designs as pixels (15 to the pixel).
inline int px(int twips) { return twips / 15; }
// Puts a window in the middle of the screen.
void centreOnScreen(QWidget& window);

}  // namespace stencils
