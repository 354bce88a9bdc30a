// Windows-1252, the code page of the suite's texts and of RTF's \'hh
// escapes, converted at the Qt boundary.
#pragma once

#include <QChar>
#include <QString>
#include <optional>
#include <string_view>

namespace rtf {

QChar cp1252ToUnicode(unsigned char byte);
QString cp1252ToQString(std::string_view bytes);
// The byte for a character, or nullopt when Windows-1252 has none.
std::optional<unsigned char> unicodeToCp1252(QChar c);

}  // namespace rtf
