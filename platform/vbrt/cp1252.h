// Suite text (Basic strings, the object model, parse data, tool sets, templates, every std::string path) is
// Windows-1252; Qt's text meets it only here: fromCp1252 and toCp1252 (tools/check_text_boundary.sh keeps it so;
// file names meet it in vbfs/native_path.h). Every byte has a character: the five bytes Windows-1252 leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) become the control characters of the same number, as Windows reads
// them, so any byte string survives the way to QString and back. Characters with no byte become "?".
#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

#include "vbrt/cp1252_chars.h"

namespace vbrt {

QString fromCp1252(std::string_view bytes);
std::string toCp1252(const QString& text);

// One character of a byte (the byte of a character: cp1252_chars.h).
QChar charFromCp1252(unsigned char byte);

}  // namespace vbrt
