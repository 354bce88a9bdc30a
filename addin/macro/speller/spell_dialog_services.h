// What the spell-check dialogs ask of their surroundings. Their modal run,
// messages and help go through the dialog service (dialogs::dialogService());
// what is the checker's own is its options dialog, which tests replace.
// The run from the command line answers the spell-check dialog itself, so
// the modal run, messages and help stay members a host may override.
#pragma once

#include <string>

class QDialog;
class QWidget;

namespace spell {
class CheckControl;
}

class SpellDialogServices {
public:
    virtual ~SpellDialogServices() = default;
    // Shows the dialog modally through the dialog service.
    virtual void runModal(QDialog& dialog);
    // An OK message box with the information icon; an empty title is the
    // add-in's "VB Halvornex".
    virtual void showMessage(QWidget* parent, const std::string& text, const std::string& title);
    // Opens a help file with a help command (3: its contents).
    virtual void showHelp(QWidget* parent, const std::string& helpFile, int command);
    // The checker's own options: which dictionaries it uses.
    virtual void showOptions(QWidget* parent, spell::CheckControl& control);
};
