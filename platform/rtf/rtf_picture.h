// Pictures inside RTF: what a \pict group holds, turned into an image Qt
// can draw (or a placeholder for formats it cannot), and kept as read so
// that writing the document gives the same picture back.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QVariantMap>
#include <string>
#include <utility>
#include <vector>

namespace rtf {

struct Picture {
    std::string kind;  // pngblip, jpegblip, dibitmap, wbitmap, wmetafile, emfblip, ...
    int32_t kindParam = 0;
    bool hasKindParam = false;
    // picw, pich, picwgoal, wbmbitspixel, ... in the order read, so they are
    // written back in that order.
    std::vector<std::pair<std::string, int32_t>> params;
    QByteArray bytes;

    int32_t param(const std::string& name, int32_t fallback) const;
    void setParam(const std::string& name, int32_t value);
    QVariantMap toVariant() const;
    static Picture fromVariant(const QVariantMap& map);
};

// The image the picture shows, or a null image when Qt cannot decode it.
QImage decodePicture(const Picture& picture);
// The size the picture is shown at, in pixels (15 twips each).
QSizeF displaySize(const Picture& picture, const QImage& decoded);
// A framed grey box standing in for a picture that cannot be shown.
QImage placeholderImage(QSize size);

// Control words of a \pict group that describe it, other than its data.
bool isPictureKind(std::string_view word);
bool isPictureParam(std::string_view word);

}  // namespace rtf
