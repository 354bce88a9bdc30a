/*
 * Restores and saves the check control's dictionary list in the settings section "Spell Check".
 * Load attaches each stored value as a custom or standard dictionary, chosen by the first six
 * letters of its name. Unload blanks every stored value, then writes the control's current
 * dictionaries, numbered from 1.
 */
#include "addin/macro/speller/frmSpeller.h"

#include "automation/error.h"
#include "common/vbhsettings/Settings.h"
#include "vbprofile/settings_store.h"
#include "vbspell/error.h"

frmSpeller::frmSpeller(spell::CheckControl::Defaults defaults) : speller_(std::move(defaults)) {}

void frmSpeller::Load() {
    for (const auto& setting : profile::GetAllSettings(Settings::kAppName, kSection)) {
        const auto& name = setting.first;
        const auto& value = setting.second;
        // A dictionary that has gone away is left out; the list written at
        // the end no longer names it.
        automation::ignoringErrors<spell::Error>([&] {
            // Only the prefixes "Custom" and "Standa" choose a kind; other names are passed over.
            // Values are attached in the order GetAllSettings returns them.
            if (name.compare(0, 6, "Custom") == 0)
                speller_.useCustom(value);
            else if (name.compare(0, 6, "Standa") == 0)
                speller_.useStandard(value);
        });
    }
}

void frmSpeller::Unload() {
    for (const auto& [name, value] : profile::GetAllSettings(Settings::kAppName, kSection))
        profile::SaveSetting(Settings::kAppName, kSection, name, "");
    for (int n = 1; n <= speller_.customCount(); ++n)
        profile::SaveSetting(Settings::kAppName, kSection, "Custom Dictionary " + std::to_string(n),
                             speller_.customName(n));
    for (int n = 1; n <= speller_.standardCount(); ++n)
        profile::SaveSetting(Settings::kAppName, kSection, "Standard Dictionary " + std::to_string(n),
                             speller_.standardName(n));
}
