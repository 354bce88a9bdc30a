// A tool's button picture. It keeps the bytes a tool-set file stored for it
// (a bitmap file image and one trailing zero byte), so that a picture nobody
// changed is written back exactly as read, also when the bytes cannot be
// decoded; a picture made from an image is encoded as a bitmap file image
// in memory.
#pragma once

#include <QImage>
#include <memory>
#include <string>

#include "automation/object.h"

class ToolPicture : public automation::Object {
public:
    // `stored` is the tool record's picture field as read.
    static std::shared_ptr<ToolPicture> fromStoredBytes(std::string stored);
    static std::shared_ptr<ToolPicture> fromImage(const QImage& image);
    // The picture field stored for a tool without a picture: a blank 16 x 16
    // button face, as an empty picture box renders, so that every stored
    // field is a bitmap file image.
    static const std::string& blankStoredBytes();

    const automation::ClassInfo& classInfo() const override;  // "Picture": Height, Type, Width

    // Null when the stored bytes are not a bitmap Qt can decode.
    const QImage& image() const { return image_; }
    bool isDecoded() const { return !image_.isNull(); }
    // The bytes to store in a tool record's picture field.
    const std::string& storedBytes() const { return stored_; }

    // Size in HiMetric units (0.01 mm), as pictures report it to macros.
    int32_t Width() const;
    int32_t Height() const;

private:
    std::string stored_;
    QImage image_;
};

using ToolPicturePtr = std::shared_ptr<ToolPicture>;
