// Pictures of the tool bars that the platform's style has none for.
#pragma once

#include <QIcon>

namespace TsmIcons {

// A printer, as the tool bars of the main window and of the rich-text
// editor show it.
QIcon printer();

}  // namespace TsmIcons
