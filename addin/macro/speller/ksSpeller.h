// ksSpeller: the spell-checking object macros reach as ksMacroHelp.Speller
// ("VB Halvornex Spell Checking object"). CheckText walks a text with the
// check control and shows frmSpellCheck for every word that needs the user;
// Text then holds the text with the user's replacements. The dictionaries
// in use are read from the settings when the object is made and written
// back when it ends. Creatable as "VBHalvornex5.ksSpeller".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "automation/error.h"
#include "automation/object.h"
#include "addin/macro/speller/frmSpeller.h"
#include "addin/macro/speller/spell_dialog_services.h"

// Raised when no standard dictionary can be found for a check.
inline constexpr int32_t kDictionaryError = automation::kObjectErrorBase + 520;

class ksSpeller : public automation::Object {
public:
    static constexpr const char* kDefaultDescription = "Text being spellchecked:";

    // The standard dictionary is "en_US" and the custom one "Custom.dic" in
    // the settings folder, unless the settings name others.
    ksSpeller();
    explicit ksSpeller(spell::CheckControl::Defaults defaults);
    ~ksSpeller() override;
    const automation::ClassInfo& classInfo() const override;

    void CheckText(const std::string& newValue, const std::string& description = kDefaultDescription);
    int32_t Error() const { return error_; }
    void setError(int32_t value) { error_ = value; }
    void Popup(const std::string& description = kDefaultDescription);
    bool ReplaceOccurred() const { return replaceOccurred_; }
    int16_t ResultCode() const { return resultCode_; }
    const std::string& Text() const { return text_; }

    spell::CheckControl& SpellControl() { return form_.SpellingControl(); }
    // The services every new ksSpeller starts with; tests install theirs.
    static void setDefaultServices(std::shared_ptr<SpellDialogServices> services);
    void setServices(std::shared_ptr<SpellDialogServices> services) { services_ = std::move(services); }

private:
    void takeOverChangedText();
    // Runs one step of the check; an error is shown and the check goes on.
    template <class Step>
    bool guarded(Step step);

    frmSpeller form_;
    std::shared_ptr<SpellDialogServices> services_;
    std::string text_;
    bool replaceOccurred_ = false;
    int16_t resultCode_ = 0;
    int32_t error_ = 0;
};

using ksSpellerPtr = std::shared_ptr<ksSpeller>;
