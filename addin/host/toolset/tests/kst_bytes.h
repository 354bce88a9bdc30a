// Tool-set files built by hand, field by field, for tests to compare saves
// against and to load.
#pragma once

#include <QBuffer>
#include <QImage>
#include <string>

#include "vbrt/records.h"

namespace kst::test {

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
    std::string picture = std::string(1, '\0');  // the picture field's bytes
};

inline std::string header(int16_t version, int16_t magic, int16_t flags, const std::string& longDescription,
                          const std::string& description) {
    vbrt::RecordWriter w;
    w.writeInt16(version);
    w.writeInt16(magic);
    w.writeInt16(flags);
    w.writeString(longDescription);
    w.writeString(description);
    return w.take();
}

inline std::string tool(const HandTool& t) {
    vbrt::RecordWriter w;
    w.writeString(t.description);
    w.writeString(t.fileName);
    w.writeString(t.hotkey);
    w.writeString(t.appName16);
    w.writeInt16(t.toolType);
    w.writeInt16(t.accessOptions);
    w.writeInt32(t.vbEvents);
    w.writeString(t.commandLine);
    w.writeString(t.helpString);
    w.writeInt16(t.enabled ? -1 : 0);
    w.writeInt16(t.helpId);
    w.writeInt16(0);
    w.writeString(t.appName32);
    w.writeInt16(0);
    w.writeInt16(1);
    w.writeInt32(static_cast<int32_t>(t.picture.size()));
    w.writeInt32(0);
    w.writeBytes(t.picture);
    return w.take();
}

// A bitmap file image of the image followed by the one zero byte the
// picture field carries.
inline std::string pictureField(const QImage& image) {
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return std::string(bmp.constData(), static_cast<std::size_t>(bmp.size())) + '\0';
}

}  // namespace kst::test
