// Suite text is Windows-1252: what Basic strings, the object model, the parse
// data, tool sets and templates hold, and every path kept in a std::string.
// Qt's text meets it here and nowhere else: a std::string becomes a QString
// only through fromCp1252 and a QString a std::string only through toCp1252
// (tools/check_text_boundary.sh keeps it so). File names meet it in
// fs/native_path.h.
//
// Windows-1252 text at the Qt boundary. Every byte has a character: the five
// bytes that Windows-1252 leaves unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// become the control characters of the same number, as Windows reads them,
// so any byte string survives the way to QString and back. Characters with no
// Windows-1252 byte become "?".
#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace vbrt {

QString fromCp1252(std::string_view bytes);
std::string toCp1252(const QString& text);

// One character of a byte, and the byte of a character (nullopt when the
// code page has none).
QChar charFromCp1252(unsigned char byte);
std::optional<unsigned char> cp1252ByteOf(char32_t codePoint);

}  // namespace vbrt
