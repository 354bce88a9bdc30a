/*
 * Builds the About window and fills its version texts each time it is shown. The form holds a
 * reference to its dobAbout document and forwards to it: showEvent calls refreshTexts, and the OK
 * button calls cmdOK_Click. cmdOK_Click hides the hosting IDE tool window through its automation
 * Visible property, or the form's own top-level window when no ToolWindow was set. classInfo
 * exposes ToolWindow by name, so the creator can set it through automation.
 */
#include "addin/host/vbhwindows/dobAbout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "dialogs/help_window.h"
#include "common/vbhsettings/App.h"
#include "vbrt/cp1252.h"

using automation::Variant;

#ifndef VBHLV5_REVISION
#define VBHLV5_REVISION 0
#endif
#ifndef VBHLV5_LEGAL_COPYRIGHT
#define VBHLV5_LEGAL_COPYRIGHT "Copyright (C) The VB Halvornex developers"
#endif

// refreshTexts reads these values again each time the form is shown.
ApplicationVersion applicationVersion() { return {VBHLV5_LEGAL_COPYRIGHT, VBHLV5_REVISION}; }

dobAboutForm::dobAboutForm(dobAbout& document) : document_(document) {
    dialogs::setHelpTopic(this, App::Path() + "/Vbhlv5.hlp", 45, "VB Halvornex");
    // A click on the window's text takes the focus there, so that F1 opens
    // its topic; Tab stops at OK.
    setFocusPolicy(Qt::ClickFocus);
    // Names the label and turns on word wrap, then returns it, so creating and setting up a label
    // fits in one expression.
    auto named = [](QLabel* label, const char* name) {
        label->setObjectName(name);
        label->setWordWrap(true);
        return label;
    };
    Image1_ = new QLabel(this);
    Image1_->setObjectName("Image1");
    Image1_->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    // The fixed size keeps the layout from stretching the icon.
    Image1_->setFixedSize(32, 32);
    // The image has no text, so this name is what a screen reader says for it.
    Image1_->setAccessibleName("VB Halvornex");
    lblAppName_ = named(new QLabel(this), "lblAppName");
    QFont bold = lblAppName_->font();
    bold.setBold(true);
    // For example, a 9-point font becomes 10.8 points.
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lblAppName_->setFont(bold);
    lblCopyright_ = named(new QLabel(this), "lblCopyright");
    lblSaxCopyright_ = named(new QLabel(vbrt::fromCp1252(dobAbout::kSaxCopyright), this), "lblSaxCopyright");
    lblDisclaimer_ = named(new QLabel(vbrt::fromCp1252(dobAbout::kDisclaimer), this), "lblDisclaimer");
    fraDivider_ = new QFrame(this);
    fraDivider_->setObjectName("fraDivider");
    fraDivider_->setFrameShape(QFrame::HLine);
    fraDivider_->setFrameShadow(QFrame::Sunken);
    cmdOK_ = new QPushButton("OK", this);
    cmdOK_->setObjectName("cmdOK");
    // Being the default button, OK is pressed by Enter.
    cmdOK_->setDefault(true);
    cmdOK_->setMinimumWidth(88);
    // The click is passed to the document, which decides whether to hide the tool window or the
    // form's window.
    QObject::connect(cmdOK_, &QPushButton::clicked, this, [this] { document_.cmdOK_Click(); });

    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(Image1_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->addWidget(lblAppName_);
    texts->addWidget(lblCopyright_);
    texts->addWidget(lblSaxCopyright_);
    top->addLayout(texts, 1);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(12);
    bottom->addWidget(lblDisclaimer_, 1);
    bottom->addWidget(cmdOK_, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addLayout(top);
    layout->addWidget(fraDivider_);
    layout->addLayout(bottom);
    resize(480, 240);
}

void dobAboutForm::showEvent(QShowEvent* event) {
    // Filling the texts here, before the base handler, sets them before the window is painted.
    document_.refreshTexts();
    QWidget::showEvent(event);
}

dobAbout::dobAbout() { adoptForm(new dobAboutForm(*this)); }

void dobAbout::refreshTexts() {
    dobAboutForm* f = form();
    // With no form there is nothing to fill.
    if (!f) return;
    const ApplicationVersion version = applicationVersion();
    f->lblCopyright()->setText(vbrt::fromCp1252(version.legalCopyright));
    // For example, revision 0 gives "VB Halvornex for VB 5,  Build 0", with the two spaces of the
    // literal.
    f->lblAppName()->setText(QStringLiteral("VB Halvornex for VB 5,  Build ") + QString::number(version.revision));
}

void dobAbout::cmdOK_Click() {
    // A hosted window is hidden through the IDE's tool window; otherwise the top-level window that
    // holds the form is hidden.
    if (ToolWindow) {
        ToolWindow->let("Visible", Variant(false));
    } else if (dobAboutForm* f = form()) {
        f->window()->hide();
    }
}

const automation::ClassInfo& dobAbout::classInfo() const {
    using T = dobAbout;
    // Built once and shared by every dobAbout; setting ToolWindow stores v.toObject().
    static const automation::ClassInfo info = automation::ClassBuilder<T>("dobAbout")
                                                  .objectProperty(
                                                      "ToolWindow", [](T& o) { return Variant(o.ToolWindow); },
                                                      [](T& o, const Variant& v) { o.ToolWindow = v.toObject(); })
                                                  .build();
    return info;
}
