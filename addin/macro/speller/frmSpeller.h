// frmSpeller: keeps the check control and its list of dictionaries from one
// run to the next, in the settings section "Spell Check": values
// "Custom Dictionary n" and "Standard Dictionary n", each the file (or
// dictionary name) of one dictionary, in the control's order.
#pragma once

#include "vbspell/check_control.h"

class frmSpeller {
public:
    static constexpr const char* kSection = "Spell Check";

    explicit frmSpeller(spell::CheckControl::Defaults defaults);

    // Hands the stored dictionaries to the control, in stored order; one
    // that cannot be attached is skipped.
    void Load();
    // Blanks every stored value, then writes the control's dictionaries.
    void Unload();

    spell::CheckControl& SpellingControl() { return speller_; }

private:
    spell::CheckControl speller_;
};
