#include "common/toolhelp/frmToolHelp.h"

#include <QTextEdit>

#include "common/settings/WindowPosition.h"
#include "rtf/rtf.h"
#include "vbrt/cp1252.h"

frmToolHelp::frmToolHelp(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("frmToolHelp");
    setAttribute(Qt::WA_DeleteOnClose);
    rtf_ = new QTextEdit(this);
    rtf_->setReadOnly(true);
    // Help reads like a tooltip: the system's tooltip colours.
    QPalette colours = rtf_->palette();
    colours.setColor(QPalette::Base, palette().color(QPalette::ToolTipBase));
    colours.setColor(QPalette::Text, palette().color(QPalette::ToolTipText));
    rtf_->setPalette(colours);
    rtf_->setLineWrapMode(QTextEdit::FixedPixelWidth);
    resize(360, 240);
}

void frmToolHelp::ShowHelp(const std::string& helpText, long left, long top, const std::string& toolName) {
    const int tpp = Settings::TwipsPerPixel(*this);
    move(static_cast<int>(left / tpp), static_cast<int>(top / tpp));
    arrange();
    rtf::read(helpText, *rtf_->document());
    setWindowTitle("Help For " + vbrt::fromCp1252(toolName));
    show();
}

void frmToolHelp::arrange() {
    // 120 twips of the form round the box; text wraps 60 twips short of the
    // box's right edge.
    const int tpp = Settings::TwipsPerPixel(*this);
    const int inset = 120 / tpp;
    rtf_->setGeometry(rect().adjusted(inset, inset, -inset, -inset));
    rtf_->setLineWrapColumnOrWidth(std::max(1, rtf_->width() - 60 / tpp));
}

void frmToolHelp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    arrange();
}
