// For the programs that picture the add-in's windows: saves a picture, or
// what a window shows once it has drawn, as a PNG in a folder, printing the
// path.
#pragma once

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QWidget>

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

inline bool saveWindowShot(QWidget& form, const QDir& folder, const char* name) {
    form.show();
    QApplication::processEvents();
    return saveShot(form.grab(), folder, name);
}
