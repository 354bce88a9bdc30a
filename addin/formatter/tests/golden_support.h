// Helpers for the formatter's golden tests: reading fixture files and
// applying a settings list ("Name = Value" lines) through the properties'
// names, as a macro would.
#pragma once

#include <string>

#include "addin/formatter/ks_code_lines.h"

namespace ksformatter::testing {

std::string readFixture(const std::string& path);
// Values: True, False, a whole number, or a text in double quotes.
void applySettingsList(ksCodeLines& lines, const std::string& settingsText);
// Sets the text, reads it back formatted.
std::string formatWith(const std::string& settingsText, const std::string& input);

}  // namespace ksformatter::testing
