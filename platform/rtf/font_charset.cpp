#include "rtf/font_charset.h"

#include "vbrt/cp1252.h"

namespace rtf {

namespace {
constexpr unsigned char kSymbolBulletByte = 0xB7;
constexpr char16_t kBullet = 0x2022;
}  // namespace

bool isSymbolFamily(const QString& family) {
    return family.compare(QLatin1String("Symbol"), Qt::CaseInsensitive) == 0 ||
           family.startsWith(QLatin1String("Wingdings"), Qt::CaseInsensitive) ||
           family.compare(QLatin1String("Webdings"), Qt::CaseInsensitive) == 0 ||
           family.compare(QLatin1String("Marlett"), Qt::CaseInsensitive) == 0;
}

QChar decodeByte(unsigned char byte, bool symbolFont) {
    if (symbolFont && byte == kSymbolBulletByte) return QChar(kBullet);
    return vbrt::charFromCp1252(byte);
}

std::optional<unsigned char> encodeChar(QChar c, bool symbolFont) {
    if (symbolFont && c.unicode() == kBullet) return kSymbolBulletByte;
    return vbrt::cp1252ByteOf(c.unicode());
}

}  // namespace rtf
