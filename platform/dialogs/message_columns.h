// How a message box shows a message whose lines hold tabs.
#pragma once

#include <QString>

namespace dialogs {

// A message whose lines hold tabs as the rich text a message box shows it
// with, those lines in aligned columns (each run of them a table, a cell for
// the text between tabs, a run of tabs one step), as a Windows message box
// lines them up at its tab stops; empty for a message without tabs, which
// is shown as plain text.
QString messageColumns(const QString& text);

}  // namespace dialogs
