/*
 * Builds tool pictures and gives them their macro-visible properties. fromStoredBytes keeps the
 * field exactly as read and decodes it with Qt. fromImage goes the other way, encoding the image
 * as a BMP file image plus the one zero byte. Either way, stored_ and image_ are set together.
 */
#include "common/vbhtoolset/tool_picture.h"

#include <QBuffer>
#include <QColor>
#include <cmath>

namespace {

// 2540 HiMetric units per inch over 96 pixels per inch. A 16-pixel width reports lround(16 *
// 26.458) = 423.
constexpr double kHimetricPerPixel = 2540.0 / 96.0;
// Picture types as pictures report them: none and bitmap.
constexpr int16_t kPictureTypeNone = 0;
constexpr int16_t kPictureTypeBitmap = 1;

// A bitmap file image of the image followed by the field's one zero byte.
std::string storedFieldOf(const QImage& image) {
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    std::string field(bmp.constData(), static_cast<std::size_t>(bmp.size()));
    field.push_back('\0');
    return field;
}

}  // namespace

std::shared_ptr<ToolPicture> ToolPicture::fromStoredBytes(std::string stored) {
    auto picture = std::make_shared<ToolPicture>();
    // If the bytes do not decode, image_ stays null and isDecoded reports false, but the bytes are
    // kept either way.
    picture->image_ =
        QImage::fromData(reinterpret_cast<const uchar*>(stored.data()), static_cast<int>(stored.size()), "BMP");
    picture->stored_ = std::move(stored);
    return picture;
}

std::shared_ptr<ToolPicture> ToolPicture::fromImage(const QImage& image) {
    auto picture = std::make_shared<ToolPicture>();
    picture->stored_ = storedFieldOf(image);
    picture->image_ = image;
    return picture;
}

const std::string& ToolPicture::blankStoredBytes() {
    // Built once, on first use, and shared by every caller. A loaded blank field decodes to this
    // grey 192, 192, 192 face.
    static const std::string field = [] {
        QImage face(16, 16, QImage::Format_RGB32);
        face.fill(QColor(192, 192, 192));
        return storedFieldOf(face);
    }();
    return field;
}

int32_t ToolPicture::Width() const { return static_cast<int32_t>(std::lround(image_.width() * kHimetricPerPixel)); }

int32_t ToolPicture::Height() const { return static_cast<int32_t>(std::lround(image_.height() * kHimetricPerPixel)); }

// Type reports bitmap only when the stored bytes decoded. Width and Height come from the decoded
// image's pixel size.
const automation::ClassInfo& ToolPicture::classInfo() const {
    using automation::Variant;
    static const automation::ClassInfo info =
        automation::ClassBuilder<ToolPicture>("Picture")
            .property("Height", [](ToolPicture& p) { return Variant(p.Height()); })
            .property("Type",
                      [](ToolPicture& p) { return Variant(p.isDecoded() ? kPictureTypeBitmap : kPictureTypeNone); })
            .property("Width", [](ToolPicture& p) { return Variant(p.Width()); })
            .build();
    return info;
}
