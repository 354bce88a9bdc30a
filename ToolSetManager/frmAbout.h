// frmAbout: the About box, with the program's title, version and notice.
#pragma once

#include <QDialog>

class QLabel;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    QLabel* lblAppName;
    QLabel* lblCopyright;
};

// The program's version information: major, minor and build (revision),
// and its notice.
struct TsmVersion {
    int major, minor, revision;
    const char* notice;
};
inline constexpr TsmVersion kProgramVersion{5, 0, 1, "Copyright (c) the VB Halvornex authors. All rights reserved."};
