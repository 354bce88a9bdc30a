// LoadPicture for macros: an object that the add-in hands the macro editors
// under the extension name "LoadPicture", so that LoadPicture(file) calls its
// default member and gives a picture (the tool pictures' class) that
// AddBitmapToMenuEntry and AddMenuEntry take. It lives on the host's side:
// the interpreter knows nothing of pictures.
#pragma once

#include <memory>
#include <string>

#include "common/vbhtoolset/tool_picture.h"
#include "automation/object.h"

namespace macros {
inline constexpr const char* kLoadPictureExtension = "LoadPicture";
}

class PictureLoader : public automation::Object {
public:
    const automation::ClassInfo& classInfo() const override;  // default member LoadPicture
    // The picture in the file (bitmap, icon, PNG, GIF, JPEG); without a file
    // name an empty picture. Raises 53 for a file that is not there and 481
    // for one that holds no picture.
    std::shared_ptr<ToolPicture> LoadPicture(const std::string& fileName) const;
};
