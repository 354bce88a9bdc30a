// What the spell-check dialogs ask of their surroundings: running a modal
// dialog, message boxes, the help viewer and the checker's options dialog.
// Tests put in their own; standardSpellDialogServices() gives the real ones.
#pragma once

#include <memory>
#include <string>

class QDialog;
class QWidget;

namespace spell {
class CheckControl;
}

class SpellDialogServices {
public:
    virtual ~SpellDialogServices() = default;
    // Shows the dialog modally and returns when it has closed.
    virtual void runModal(QDialog& dialog) = 0;
    // An OK message box; an empty title is the add-in's "VB Halvornex".
    virtual void showMessage(QWidget* parent, const std::string& text, const std::string& title) = 0;
    // Opens a help file with a help command (3: its contents).
    virtual void showHelp(QWidget* parent, const std::string& helpFile, int command) = 0;
    // The checker's own options: which dictionaries it uses.
    virtual void showOptions(QWidget* parent, spell::CheckControl& control) = 0;
};

std::shared_ptr<SpellDialogServices> standardSpellDialogServices();
