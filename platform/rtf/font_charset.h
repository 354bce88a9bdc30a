// Fonts with the symbol character set keep their own byte meanings; the one
// that matters for help texts is the bullet RichEdit writes as \'b7 in
// "Symbol". Everything else is Windows-1252.
#pragma once

#include <QChar>
#include <QString>
#include <optional>

namespace rtf {

inline constexpr int kSymbolCharset = 2;

bool isSymbolFamily(const QString& family);
QChar decodeByte(unsigned char byte, bool symbolFont);
// The byte for a character in the given kind of font, or nullopt when it
// has none.
std::optional<unsigned char> encodeChar(QChar c, bool symbolFont);

}  // namespace rtf
