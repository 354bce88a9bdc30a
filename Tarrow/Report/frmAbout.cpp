#include "Tarrow/Report/frmAbout.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "common/vbhsettings/App.h"
#include "dialogs/help_window.h"
#include "Tarrow/Report/app_info.h"
#include "common/vbhsettings/window_position.h"
#include "vbrt/cp1252.h"

namespace tarrow {

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    // Registers topic 2 of the help file in the program's folder, so the help key shows that page
    // while this dialog is active.
    dialogs::setHelpTopic(this, App::Path() + "/" + kHelpFile, 2, kAppTitle);
    setWindowTitle(QStringLiteral("About ") + QLatin1String(kAppTitle));
    auto* image1 = new QLabel(this);
    image1->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(32, 32));
    image1->setAccessibleName(QLatin1String(kAppTitle));
    // With the values in app_info.h the text reads "Tarrow Report   1.0  Build 0", with three
    // spaces after the title and two before Build.
    lblAppName_ = new QLabel(
        QString("%1   %2.%3  Build %4").arg(QLatin1String(kAppTitle)).arg(kAppMajor).arg(kAppMinor).arg(kAppRevision),
        this);
    QFont bigger = lblAppName_->font();
    bigger.setPointSizeF(bigger.pointSizeF() + 2);
    bigger.setBold(true);
    lblAppName_->setFont(bigger);
    lblCopyright_ = new QLabel(vbrt::fromCp1252(kLegalCopyright), this);
    auto* lblDisclaimer = new QLabel(tr("Checks the versions of the component files named in a list "
                                        "and reports the conflicts it finds."),
                                     this);
    lblDisclaimer->setWordWrap(true);
    auto* fraDivider = new QFrame(this);
    fraDivider->setFrameShape(QFrame::HLine);
    fraDivider->setFrameShadow(QFrame::Sunken);
    auto* cmdOK = new QPushButton(tr("OK"), this);
    cmdOK->setDefault(true);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    auto* top = new QHBoxLayout;
    top->addWidget(image1, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->addWidget(lblAppName_);
    names->addWidget(lblCopyright_);
    top->addLayout(names, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblDisclaimer, 1);
    bottom->addWidget(cmdOK, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addWidget(fraDivider);
    layout->addLayout(bottom);
    resize(400, 170);
    // The dialog is centred only when a primary screen exists; otherwise it keeps the position Qt
    // gives it.
    if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

// OK, Escape and the window's close button all end in done(), so the position is saved on every
// exit path before the dialog closes.
void frmAbout::done(int result) {
    Settings::SaveWindowPosition("AboutTarrow", *this);
    QDialog::done(result);
}

}  // namespace tarrow
