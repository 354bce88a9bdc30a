// What is the tool set manager's own beside the suite's dialog service: its
// title and settings key, where its help files are, and the printing
// services it uses (a test puts in its own).
#pragma once

#include <memory>
#include <string>

class QWidget;

namespace print {
class PrintServices;
}

namespace tsm {

// The program's title: the main window's caption and every message's title.
inline constexpr const char* kTitle = "VB Halvornex Tool Set Manager";
// Where the program keeps its settings in the settings store.
inline constexpr const char* kSettingsApp = "VB Halvornex For VB5";

// Printers, the print and page set-up dialogs, PDF files: the standard ones
// until others are installed (nullptr goes back to them).
std::shared_ptr<print::PrintServices> printing();
void setPrinting(std::shared_ptr<print::PrintServices> services);

// The program's help files lie in its own folder: shows `name` from there
// through the dialog service.
void showHelp(QWidget* parent, const std::string& name, int context);
// Gives a window of the program the topic of the program's help file
// ("Vbhlvtsm.hlp") that F1 opens from it.
void giveHelpTopic(QWidget* window, int context);

}  // namespace tsm
