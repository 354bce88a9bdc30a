// What the spell-check dialogs ask of their surroundings beyond the dialog
// service (dialogs::dialogService(), which runs them and shows their
// messages and help): the checker's own options dialog, which tests replace.
#pragma once

#include <string>

class QDialog;
class QWidget;

namespace spell {
class CheckControl;
}

// An OK message box of the add-in ("VB Halvornex") with the information icon.
void showSpellMessage(QWidget* parent, const std::string& text);

class SpellDialogServices {
public:
    virtual ~SpellDialogServices() = default;
    // The checker's own options: which dictionaries it uses.
    virtual void showOptions(QWidget* parent, spell::CheckControl& control);
};
