// Text between the suite's Windows-1252 bytes and a dictionary's own
// encoding (its affix file's SET line: "UTF-8", "ISO8859-1", ...).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace spell {

// nullopt when a character has no place in the target encoding, or the
// encoding is unknown to the system.
std::optional<std::string> fromCp1252(std::string_view text, const std::string& encoding);
std::optional<std::string> toCp1252(std::string_view text, const std::string& encoding);

}  // namespace spell
