// The picture programs of the add-in's windows save each picture as a PNG in
// the folder named on their command line and print its path.
#pragma once

#include <QDir>
#include <QPixmap>

#include <cstdio>

inline bool saveShot(const QPixmap& picture, const QDir& folder, const char* name) {
    const QString path = folder.filePath(name);
    if (!picture.save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}
