// The per-user settings store: Basic's GetSetting, SaveSetting,
// GetAllSettings and DeleteSetting. Every value is text, addressed by
// application, section and key; names are compared without regard to letter
// case (so "VB Halvornex For VB5" and "VB Halvornex for VB5" are one
// application) and keep the spelling they were first written with; sections
// and keys stay in the order written. Each application is one file in
// settingsFolder() (folders.h), rewritten atomically on every change (or kept
// in memory for the session when the user has no folder for it); a
// hand-edited or damaged file is read as far as it makes sense and its other
// lines are kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace profile {

using SettingPairs = std::vector<std::pair<std::string, std::string>>;

std::string GetSetting(std::string_view application, std::string_view section, std::string_view key,
                       std::string_view defaultValue = "");
// False when a name is empty or the file cannot be written; the store is
// then unchanged.
bool SaveSetting(std::string_view application, std::string_view section, std::string_view key, std::string_view value);
// The pairs of a section in stored order; empty when there is no such section.
SettingPairs GetAllSettings(std::string_view application, std::string_view section);
// Deletes one key, or the whole section when no key is given. False when
// there was nothing to delete (where Basic raises error 5) or the file cannot
// be written.
bool DeleteSetting(std::string_view application, std::string_view section,
                   std::optional<std::string_view> key = std::nullopt);

// The path of the file that holds an application's settings; none when the
// settings are kept in memory (folders.h).
std::optional<std::string> settingsFileOf(std::string_view application);

}  // namespace profile
