// The About box: the program's title, version and copyright.
#pragma once

#include <QDialog>

class QLabel;

namespace tarrow {

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);
    QLabel* lblAppName() const { return lblAppName_; }
    QLabel* lblCopyright() const { return lblCopyright_; }

protected:
    void done(int result) override;

private:
    QLabel* lblAppName_;
    QLabel* lblCopyright_;
};

}  // namespace tarrow
