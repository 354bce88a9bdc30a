/*
 * Builds the modal "Macro Editor" prompt: a wrapping question above two centred buttons, "In
 * Process" (the default) and "Out of Process". Each click goes through choose, which stores 1 or 2
 * and then accepts. showEvent recentres the dialog on its screen each time it appears.
 */
#include "addin/host/vbhconnect/frmEditorPrompt.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "addin/host/vbhtoolbox/toolbox_services.h"

frmEditorPrompt::frmEditorPrompt(QWidget* parent) : QDialog(parent) {
    giveAddInHelpTopic(this, 41);
    setObjectName("frmEditorPrompt");
    setWindowTitle(QStringLiteral("Macro Editor"));
    // A fixed dialog border: no resizing, no system menu extras.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    lblEditor_ = new QLabel(
        QStringLiteral("Would you like the use the out-of-process macro editor or the in-process macro editor?"), this);
    lblEditor_->setObjectName("lblEditor");
    lblEditor_->setWordWrap(true);
    cmdInProcess_ = new QPushButton(QStringLiteral("In Process"), this);
    cmdInProcess_->setObjectName("cmdInProcess");
    cmdOutOfProcess_ = new QPushButton(QStringLiteral("Out of Process"), this);
    cmdOutOfProcess_->setObjectName("cmdOutOfProcess");
    cmdInProcess_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdInProcess_);
    buttons->addWidget(cmdOutOfProcess_);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblEditor_);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // With a fixed-size constraint the dialog takes the layout's size hint, so the 300-pixel label
    // width decides how far the question wraps and how tall the dialog gets.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    lblEditor_->setFixedWidth(300);

    connect(cmdInProcess_, &QPushButton::clicked, this, [this] { choose(1); });
    connect(cmdOutOfProcess_, &QPushButton::clicked, this, [this] { choose(2); });
}

// The result is stored before accept() so that a caller reading Result() after exec() already sees
// the choice.
void frmEditorPrompt::choose(int result) {
    result_ = result;
    accept();
}

void frmEditorPrompt::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on the screen, not on the window that asked.
    if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
        const QRect area = s->geometry();
        move(area.x() + (area.width() - frameGeometry().width()) / 2,
             area.y() + (area.height() - frameGeometry().height()) / 2);
    }
}
