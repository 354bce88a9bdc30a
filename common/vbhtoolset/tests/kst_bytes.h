// Tool-set files built by hand, field by field, for tests to compare saves
// against and to load.
#pragma once

#include <QBuffer>
#include <QImage>
#include <string>

#include "vbrt/records.h"

namespace kst::test {

// A bitmap file image of the image followed by the one zero byte the
// picture field carries.
inline std::string pictureField(const QImage& image) {
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return std::string(bmp.constData(), static_cast<std::size_t>(bmp.size())) + '\0';
}

// What a tool without a picture stores: an empty 16 x 16 button face.
inline std::string blankPictureField() {
    QImage face(16, 16, QImage::Format_RGB32);
    face.fill(QColor(192, 192, 192));
    return pictureField(face);
}

// A text field: unsigned 16-bit byte count, then the bytes.
inline void text(vbrt::RecordWriter& w, const std::string& s) {
    w.writeInt16(static_cast<int16_t>(static_cast<uint16_t>(s.size())));
    w.writeBytes(s);
}

struct HandTool {
    std::string description;
    std::string fileName;
    std::string hotkey;
    std::string appName16;
    int16_t toolType = 0;
    int16_t accessOptions = 0;
    int32_t vbEvents = 0;
    std::string commandLine;
    std::string helpString;
    bool enabled = false;
    int16_t helpId = 0;
    std::string appName32;
    std::string picture = blankPictureField();  // the picture field's bytes
};

inline std::string header(int16_t version, int16_t magic, int16_t flags, const std::string& longDescription,
                          const std::string& description) {
    vbrt::RecordWriter w;
    w.writeInt16(version);
    w.writeInt16(magic);
    w.writeInt16(flags);
    text(w, longDescription);
    text(w, description);
    return w.take();
}

inline std::string tool(const HandTool& t) {
    vbrt::RecordWriter w;
    text(w, t.description);
    text(w, t.fileName);
    text(w, t.hotkey);
    text(w, t.appName16);
    w.writeInt16(t.toolType);
    w.writeInt16(t.accessOptions);
    w.writeInt32(t.vbEvents);
    text(w, t.commandLine);
    text(w, t.helpString);
    w.writeInt16(t.enabled ? -1 : 0);
    w.writeInt16(t.helpId);
    w.writeInt16(0);
    text(w, t.appName32);
    w.writeInt16(0);
    w.writeInt16(1);
    w.writeInt32(static_cast<int32_t>(t.picture.size()));
    w.writeInt32(0);
    w.writeBytes(t.picture);
    return w.take();
}

}  // namespace kst::test
