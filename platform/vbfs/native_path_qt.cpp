// Names to and from Qt's text (vbfs/native_path.h). Apart from the rest of the
// boundary, so that a program without Qt links none of it.
//
// A name's characters become Qt's; a byte that is no UTF-8 becomes the lone
// surrogate U+DC00 plus the byte, which Qt keeps (and shows as an unknown
// character), so that a name shown in a widget and taken back from it is
// the name it was.
#include <QString>

#include "vbfs/native_path.h"
#include "vbfs/utf8_sequence.h"

namespace vbfs {

QString qtName(const NativePath& path) {
    const std::string_view bytes = path.native();
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    for (std::size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const auto [cp, len] = b < 0x80 ? std::pair<char32_t, std::size_t>{b, 1} : utf8::decodeAt(bytes, i);
        if (len == 0) {
            out.append(QChar(static_cast<char16_t>(0xDC00 + b)));
            ++i;
            continue;
        }
        if (cp >= 0x10000) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(static_cast<char16_t>(cp)));
        }
        i += len;
    }
    return out;
}

QString qtName(std::string_view suiteText) { return qtName(nativePath(suiteText)); }

NativePath nativePathFromQt(const QString& name) {
    std::string out;
    out.reserve(static_cast<std::size_t>(name.size()));
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && QChar::isLowSurrogate(name[i + 1].unicode())) {
            utf8::append(out, QChar::surrogateToUcs4(unit, name[i + 1].unicode()));
            ++i;
        } else if (unit >= 0xDC80 && unit <= 0xDCFF) {
            out.push_back(static_cast<char>(unit - 0xDC00));
        } else if (QChar::isSurrogate(unit)) {
            utf8::append(out, QChar::ReplacementCharacter);
        } else {
            utf8::append(out, unit);
        }
    }
    return NativePath::fromNative(std::move(out));
}

std::string suiteTextFromQt(const QString& name) { return suiteText(nativePathFromQt(name)); }

}  // namespace vbfs
