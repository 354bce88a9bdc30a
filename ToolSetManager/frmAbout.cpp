/*
 * Builds the About box from the program title and kProgramVersion. It shows a standard computer
 * icon beside a bold line of title, version and build, then a divider, the wrapped notice text,
 * and Help and OK buttons. With version 5, 0, 1 the line reads "VB Halvornex Tool Set Manager
 * 5.0  Build 1". Help opens the help file at its contents.
 */
#include "ToolSetManager/frmAbout.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "ToolSetManager/tsm_program.h"

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    tsm::giveHelpTopic(this, 22);
    setObjectName("frmAbout");
    setWindowTitle(QStringLiteral("About ") + QLatin1String(tsm::kTitle));
    const TsmVersion& v = kProgramVersion;
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* Image1 = new QLabel;
    // The picture is the style's standard computer icon at 32 × 32 pixels, so it needs no image
    // file.
    Image1->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    // The image has no text, so the program title is given as its accessible name.
    Image1->setAccessibleName(QLatin1String(tsm::kTitle));
    lblAppName = new QLabel(
        QString("%1   %2.%3  Build %4").arg(QLatin1String(tsm::kTitle)).arg(v.major).arg(v.minor).arg(v.revision));
    QFont bold = lblAppName->font();
    bold.setBold(true);
    lblAppName->setFont(bold);
    top->addWidget(Image1);
    // The stretch factor 1 lets the title line take the width left beside the icon.
    top->addWidget(lblAppName, 1);
    layout->addLayout(top);
    auto* fraDivider = new QFrame;
    fraDivider->setFrameShape(QFrame::HLine);
    fraDivider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(fraDivider);
    lblCopyright = new QLabel(QLatin1String(v.notice));
    lblCopyright->setWordWrap(true);
    layout->addWidget(lblCopyright);
    auto* buttons = new QHBoxLayout;
    auto* cmdHelp = new QPushButton("&Help");
    auto* cmdOK = new QPushButton("OK");
    // OK is the default button, so Enter closes the box.
    cmdOK->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(cmdHelp);
    buttons->addWidget(cmdOK);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdHelp, &QPushButton::clicked, this, [this] { tsm::showHelp(this, "Vbhlvtsm.hlp", 0); });
}
