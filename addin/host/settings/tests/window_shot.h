// For the programs that picture the add-in's windows: shows a window, lets
// it draw, and saves what it shows as a PNG in a folder, printing the path.
#pragma once

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <cstdio>

inline bool saveWindowShot(QWidget& form, const QDir& folder, const char* name) {
    form.show();
    QApplication::processEvents();
    const QString path = folder.filePath(name);
    if (!form.grab().save(path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}
