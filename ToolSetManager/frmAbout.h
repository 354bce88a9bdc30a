// frmAbout: the About box, with the program's title, version and notice.
#pragma once

#include <QDialog>

class QLabel;

class frmAbout : public QDialog {
public:
    explicit frmAbout(QWidget* parent = nullptr);
    QLabel* lblAppName;
    QLabel* lblCopyright;
};

// The program's version: major, minor and build (revision).
struct TsmVersion {
    int major, minor, revision;
};
TsmVersion programVersion();
