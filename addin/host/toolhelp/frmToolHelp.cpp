#include "frmToolHelp.h"

#include <QTextEdit>

#include "WindowPosition.h"
#include "rtf/rtf.h"
#include "vbrt/cp1252.h"

frmToolHelp::frmToolHelp(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName("frmToolHelp");
    setAttribute(Qt::WA_DeleteOnClose);
    rtf_ = new QTextEdit(this);
    rtf_->setReadOnly(true);
    resize(360, 240);
}

void frmToolHelp::ShowHelp(const std::string& helpText, long left, long top, const std::string& toolName) {
    const int tpp = Settings::TwipsPerPixel(*this);
    move(static_cast<int>(left / tpp), static_cast<int>(top / tpp));
    rtf_->setGeometry(rect());
    rtf::read(helpText, *rtf_->document());
    setWindowTitle("Help For " + vbrt::fromCp1252(toolName));
    show();
}

void frmToolHelp::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    rtf_->setGeometry(rect());
}
