// Macro files as they are stored. The suite writes them in Windows-1252; an
// editor of this system writes them in UTF-8. A file that is well-formed
// UTF-8 and holds bytes above ASCII is read as UTF-8: each character
// Windows-1252 has becomes its one byte of suite text, and every other
// character is carried as the file-system boundary carries it in names
// (vbfs/native_path.h), so that it prints, compares and is written back as it
// was. Any other file is Windows-1252 and is taken as it stands. A file is
// written back in the encoding it was read in.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace basic {

enum class SourceEncoding { Windows1252, Utf8 };

struct MacroSource {
    std::string text;  // suite text
    SourceEncoding encoding = SourceEncoding::Windows1252;
    bool byteOrderMark = false;  // a UTF-8 file that starts with one
};

// The text of a macro file's bytes.
MacroSource decodeMacroSource(std::string_view bytes);
// The bytes of a macro file holding `text` (suite text) in `encoding`.
std::string encodeMacroSource(std::string_view text, SourceEncoding encoding, bool byteOrderMark = false);
// Reads and decodes a macro file; nullopt when it cannot be read or is no
// regular file.
std::optional<MacroSource> readMacroFile(const std::string& path);

}  // namespace basic
