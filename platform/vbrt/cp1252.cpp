/*
 * Converts between Windows-1252 bytes and QString one character at a time, through the code point
 * and byte lookups of cp1252_chars.
 */
#include "vbrt/cp1252.h"

namespace vbrt {

QChar charFromCp1252(unsigned char byte) { return QChar(static_cast<char16_t>(codePointOfCp1252(byte))); }

QString fromCp1252(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (char c : bytes) out.append(charFromCp1252(static_cast<unsigned char>(c)));
    return out;
}

std::string toCp1252(const QString& text) {
    std::string out;
    out.reserve(static_cast<std::size_t>(text.size()));
    // toUcs4 joins surrogate pairs first, so a character beyond 16 bits becomes one '?' rather
    // than two.
    for (char32_t cp : text.toUcs4()) out.push_back(static_cast<char>(cp1252ByteOf(cp).value_or('?')));
    return out;
}

}  // namespace vbrt
