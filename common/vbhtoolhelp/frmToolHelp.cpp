#include "common/vbhtoolhelp/frmToolHelp.h"

#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>

#include "common/vbhsettings/window_position.h"
#include "dialogs/accessibility.h"
#include "rtf/rtf.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

frmToolHelp::frmToolHelp(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("frmToolHelp");
    setAttribute(Qt::WA_DeleteOnClose);
    dialogs::setAccessibleRole(this, QAccessible::Window);
    rtf_ = new QTextEdit(this);
    rtf_->setObjectName("rtf");
    rtf_->setAccessibleName("Tool help");
    rtf_->setReadOnly(true);
    // Help reads like a tooltip: the system's tooltip colours.
    QPalette colours = rtf_->palette();
    colours.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    colours.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
    rtf_->setPalette(colours);
    rtf_->setLineWrapMode(QTextEdit::FixedPixelWidth);
    cmdClose_ = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose_->setObjectName("cmdClose");
    connect(cmdClose_, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    resize(360, 240);
}

void frmToolHelp::ShowHelp(const std::string& helpText, long left, long top, const std::string& toolName) {
    move(vbrt::pixelsOf(left), vbrt::pixelsOf(top));
    arrange();
    rtf::read(helpText, *rtf_->document());
    setWindowTitle("Help For " + vbrt::fromCp1252(toolName));
    rtf_->setAccessibleName(windowTitle());
    show();
    // The user asked for it: the keys go to it, so Escape closes it at once.
    raise();
    activateWindow();
    rtf_->setFocus(Qt::ActiveWindowFocusReason);
}

void frmToolHelp::arrange() {
    // 120 twips of the form round the box and the Close button below it,
    // at the right; text wraps 60 twips short of the box's right edge.
    const int inset = vbrt::pixelsOf(120);
    const QSize button = cmdClose_->sizeHint();
    cmdClose_->setGeometry(width() - inset - button.width(), height() - inset - button.height(), button.width(),
                           button.height());
    rtf_->setGeometry(rect().adjusted(inset, inset, -inset, -2 * inset - button.height()));
    rtf_->setLineWrapColumnOrWidth(std::max(1, rtf_->width() - vbrt::pixelsOf(60)));
}

void frmToolHelp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}
