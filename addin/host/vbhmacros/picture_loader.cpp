/*
 * Reads a picture file into a ToolPicture for macros and exposes LoadPicture as the object's
 * default member, so that a macro's LoadPicture(file) call reaches it.
 */
#include "addin/host/vbhmacros/picture_loader.h"

#include <QImage>

#include "automation/error.h"
#include "vbfs/winpath.h"

using automation::Args;
using automation::Variant;

std::shared_ptr<ToolPicture> PictureLoader::LoadPicture(const std::string& fileName) const {
    if (fileName.empty()) return ToolPicture::fromStoredBytes(ToolPicture::blankStoredBytes());
    // The name is tried as given first; only when no such file exists is a case-insensitive match
    // looked up.
    std::optional<std::string> found =
        vbfs::fileExists(fileName) ? std::optional<std::string>(fileName) : vbfs::resolveCaseInsensitive(fileName, ".");
    std::optional<std::string> bytes = found ? vbfs::readFile(*found) : std::nullopt;
    // A file that cannot be found and one that cannot be read both raise 53.
    if (!bytes) automation::raise(53, "LoadPicture", "File not found: " + fileName);
    QImage image;
    if (!image.loadFromData(reinterpret_cast<const uchar*>(bytes->data()), static_cast<int>(bytes->size())))
        automation::raise(481, "LoadPicture", "Invalid picture: " + fileName);
    return ToolPicture::fromImage(image);
}

const automation::ClassInfo& PictureLoader::classInfo() const {
    using T = PictureLoader;
    static const automation::ClassInfo info =
        automation::ClassBuilder<T>("PictureLoader")
            .method("LoadPicture",
                    [](T& p, Args& a) {
                        // An absent or Missing first argument becomes an empty name, so
                        // LoadPicture() gives the blank picture.
                        return Variant(std::static_pointer_cast<automation::Object>(
                            p.LoadPicture(a.has(0) && !a.get(0).isMissing() ? a.get(0).toString() : std::string())));
                    })
            .defaultMember("LoadPicture")
            .build();
    return info;
}
