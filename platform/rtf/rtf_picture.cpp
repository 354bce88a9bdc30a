#include "rtf/rtf_picture.h"

#include <QPainter>
#include <algorithm>
#include <array>
#include <cstring>

#include "vbrt/twips.h"
#include "vbrt/cp1252.h"

namespace rtf {

namespace {

constexpr double kHimetricPerPixel = 2540.0 / 96.0;
constexpr double kMaxShownPixels = 8192.0;

uint32_t readLe32(const QByteArray& b, qsizetype at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + i])) << (8 * i);
    return v;
}

uint16_t readLe16(const QByteArray& b, qsizetype at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}

void appendLe32(QByteArray& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A device-independent bitmap in RTF lacks the bitmap file header; put one
// in front so the BMP decoder can read it.
QImage decodeDib(const QByteArray& dib) {
    if (dib.size() < 12) return {};
    uint32_t headerSize = readLe32(dib, 0);
    if (headerSize < 12 || headerSize > static_cast<uint32_t>(dib.size())) return {};
    uint32_t bitCount = 0, colorsUsed = 0, compression = 0;
    if (headerSize == 12) {
        bitCount = readLe16(dib, 10);
    } else {
        if (headerSize < 40) return {};
        bitCount = readLe16(dib, 14);
        compression = readLe32(dib, 16);
        colorsUsed = readLe32(dib, 32);
    }
    uint64_t paletteEntries = colorsUsed != 0 ? colorsUsed : (bitCount <= 8 ? (1u << bitCount) : 0);
    uint64_t paletteBytes = paletteEntries * (headerSize == 12 ? 3 : 4);
    if (headerSize == 40 && (compression == 3 || compression == 6)) paletteBytes += compression == 3 ? 12 : 16;
    uint64_t bitsOffset = 14 + headerSize + paletteBytes;
    if (bitsOffset > static_cast<uint64_t>(dib.size()) + 14) return {};
    QByteArray file("BM");
    appendLe32(file, static_cast<uint32_t>(dib.size() + 14));
    appendLe32(file, 0);
    appendLe32(file, static_cast<uint32_t>(bitsOffset));
    file.append(dib);
    return QImage::fromData(file, "BMP");
}

// A device-dependent bitmap: raw rows, top row first, described by the
// group's \wbm... words. Only the depths that need no device palette.
QImage decodeDdb(const Picture& p) {
    int width = p.param("picw", 0), height = p.param("pich", 0);
    int bits = p.param("wbmbitspixel", 1), rowBytes = p.param("wbmwidthbytes", 0);
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384 || rowBytes <= 0) return {};
    QImage::Format format;
    switch (bits) {
    case 1: format = QImage::Format_Mono; break;
    case 24: format = QImage::Format_BGR888; break;
    case 32: format = QImage::Format_RGB32; break;
    default: return {};
    }
    if (static_cast<int64_t>(rowBytes) * 8 < static_cast<int64_t>(width) * bits) return {};
    if (static_cast<int64_t>(rowBytes) * height > p.bytes.size()) return {};
    QImage image(width, height, format);
    if (image.isNull()) return {};
    if (bits == 1) image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    int copy = std::min<int>(rowBytes, static_cast<int>(image.bytesPerLine()));
    for (int y = 0; y < height; ++y) std::memcpy(image.scanLine(y), p.bytes.constData() + y * rowBytes, copy);
    return image;
}

}  // namespace

int32_t Picture::param(const std::string& name, int32_t fallback) const {
    for (const auto& [n, v] : params)
        if (n == name) return v;
    return fallback;
}

void Picture::setParam(const std::string& name, int32_t value) {
    for (auto& [n, v] : params) {
        if (n == name) {
            v = value;
            return;
        }
    }
    params.emplace_back(name, value);
}

QVariantMap Picture::toVariant() const {
    QVariantMap map;
    map.insert(QStringLiteral("kind"), vbrt::fromCp1252(kind));
    if (hasKindParam) map.insert(QStringLiteral("kindParam"), kindParam);
    QVariantList ps;
    for (const auto& [name, value] : params) ps.append(QVariant(QVariantList{vbrt::fromCp1252(name), value}));
    map.insert(QStringLiteral("params"), ps);
    map.insert(QStringLiteral("bytes"), bytes);
    return map;
}

Picture Picture::fromVariant(const QVariantMap& map) {
    Picture p;
    p.kind = vbrt::toCp1252(map.value(QStringLiteral("kind")).toString());
    p.hasKindParam = map.contains(QStringLiteral("kindParam"));
    p.kindParam = map.value(QStringLiteral("kindParam")).toInt();
    const QVariantList ps = map.value(QStringLiteral("params")).toList();
    for (const QVariant& entry : ps) {
        QVariantList pair = entry.toList();
        if (pair.size() == 2) p.setParam(vbrt::toCp1252(pair[0].toString()), pair[1].toInt());
    }
    p.bytes = map.value(QStringLiteral("bytes")).toByteArray();
    return p;
}

QImage decodePicture(const Picture& p) {
    if (p.kind == "pngblip") return QImage::fromData(p.bytes, "PNG");
    if (p.kind == "jpegblip") return QImage::fromData(p.bytes, "JPEG");
    if (p.kind == "dibitmap") return decodeDib(p.bytes);
    if (p.kind == "wbitmap") return decodeDdb(p);
    return {};
}

QSizeF displaySize(const Picture& p, const QImage& decoded) {
    auto axis = [&](const char* goal, const char* natural, const char* scale, int decodedPixels) {
        double px;
        if (p.param(goal, 0) > 0) {
            px = vbrt::exactPixelsOf(p.param(goal, 0));
        } else if (!decoded.isNull()) {
            px = decodedPixels;
        } else {
            bool metafile = p.kind == "wmetafile" || p.kind == "emfblip" || p.kind == "pmmetafile";
            px = metafile ? p.param(natural, 0) / kHimetricPerPixel : p.param(natural, 0);
        }
        double percent = p.param(scale, 100);
        if (percent > 0) px = px * percent / 100.0;
        // A stored size past any screen would push the text after it beyond
        // the coordinates the layout can hold.
        return px > 0 ? std::min(px, kMaxShownPixels) : 32.0;
    };
    return {axis("picwgoal", "picw", "picscalex", decoded.width()),
            axis("pichgoal", "pich", "picscaley", decoded.height())};
}

QImage placeholderImage(QSize size) {
    size = size.boundedTo(QSize(2048, 2048)).expandedTo(QSize(8, 8));
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(224, 224, 224));
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    painter.drawLine(0, 0, size.width() - 1, size.height() - 1);
    painter.drawLine(0, size.height() - 1, size.width() - 1, 0);
    return image;
}

bool isPictureKind(std::string_view word) {
    static constexpr std::array<std::string_view, 8> kinds = {"pngblip",   "jpegblip", "dibitmap",   "wbitmap",
                                                              "wmetafile", "emfblip",  "pmmetafile", "macpict"};
    return std::find(kinds.begin(), kinds.end(), word) != kinds.end();
}

bool isPictureParam(std::string_view word) {
    static constexpr std::array<std::string_view, 13> words = {
        "picw",      "pich",          "picwgoal", "pichgoal", "picscalex", "picscaley", "wbmbitspixel",
        "wbmplanes", "wbmwidthbytes", "piccropl", "piccropr", "piccropt",  "piccropb"};
    return std::find(words.begin(), words.end(), word) != words.end();
}

}  // namespace rtf
