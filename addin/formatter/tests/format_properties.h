// The properties formatting keeps, whatever the settings, and the one check
// of them that the tests and the formatter's fuzz target share. The first
// four hold for code: a text the engine's grammar reads without a syntax
// error, with no NUL byte, no header line after its first line and no
// string or bracketed name left open at a line end; the last two for any
// text.
//   parses        the engine's grammar reads the output without a syntax
//                 error;
//   stable        formatting the output again gives the output;
//   code kept     the code tokens are kept in order (the declaration
//                 rewrites undone on both sides where the settings make
//                 them);
//   comments kept every comment word is kept, unless the settings remove
//                 comments;
//   off           with FormatEnable off the text comes back as it was;
//   size          the output stays near the input's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace ksformatter::testing {

// A settings list ("Name = Value" lines, as applySettingsList takes them)
// with what the settings do on purpose.
struct PropertySettings {
    std::string list;
    bool rewrites = false;       // type characters replaced, declarations split
    bool dropsComments = false;  // stand-alone or right-side comments removed
    bool formatOff = false;      // FormatEnable off
};

// Reads what a settings list does on purpose from the list itself; the last
// value given for a setting counts, a setting not given has its default.
PropertySettings describeSettings(const std::string& list);

// The number of settings bytes at the start of a fuzz input.
inline constexpr std::size_t kSettingsBytes = 16;
// Every setting chosen from the first kSettingsBytes bytes of an input, each
// number within the settings dialog's range.
PropertySettings settingsFromBytes(const uint8_t* bytes);
// The source text of a fuzz input after its settings bytes: a lone CR or LF
// becomes CR LF, as the code window gives lines.
std::string sourceFromBytes(const uint8_t* data, std::size_t size);

// The syntax errors the engine's grammar finds in a module of this text; a
// parse that cannot go on counts as one more.
int syntaxErrorCount(const std::string& text);

// The type-character and split-declaration rewrites undone in a token list.
std::vector<std::string> withoutDeclarationRewrites(const std::vector<std::string>& tokens);
// Whether every word of `before` is still among `after`, as often.
bool keepsCommentWords(const std::vector<std::string>& before, const std::vector<std::string>& after);

struct PropertyCheck {
    std::string broken;  // which properties failed, "" when none
    std::string once;    // the formatted text
    std::string twice;   // that formatted again
};

// Formats `input` with `settings` and checks every property above.
PropertyCheck checkProperties(const PropertySettings& settings, const std::string& input);

}  // namespace ksformatter::testing
