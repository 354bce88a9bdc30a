#include "ideshell/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>

#include "vbrt/cp1252.h"

namespace ideshell {

namespace {

QString mimeOf(const std::string& format) { return "application/x-halvornex-" + QString::fromStdString(format); }

}  // namespace

void QtClipboard::setData(const std::string& format, const std::string& bytes) {
    auto* mime = new QMimeData;
    mime->setData(mimeOf(format), QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
    QApplication::clipboard()->setMimeData(mime);
}

std::optional<std::string> QtClipboard::data(const std::string& format) const {
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    if (!mime || !mime->hasFormat(mimeOf(format))) return std::nullopt;
    QByteArray b = mime->data(mimeOf(format));
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

int QtPrompter::message(const std::string& text, const std::string& title, int style) {
    QMessageBox box(parent_);
    box.setWindowTitle(vbrt::fromCp1252(title));
    box.setText(vbrt::fromCp1252(text));
    int icon = style & 0x70;
    box.setIcon(icon == 16 ? QMessageBox::Critical : icon == 32 ? QMessageBox::Question
                : icon == 48 ? QMessageBox::Warning : icon == 64 ? QMessageBox::Information : QMessageBox::NoIcon);
    int buttons = style & 0x7;
    if (buttons == 4) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? 6 : 7;
    }
    if (buttons == 3) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setEscapeButton(QMessageBox::Cancel);
        const int chosen = box.exec();
        return chosen == QMessageBox::Yes ? 6 : chosen == QMessageBox::No ? 7 : 2;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return 1;
}

std::string QtPrompter::saveFileName(const std::string& title, const std::string& suggestedName) {
    QString path = QFileDialog::getSaveFileName(parent_, vbrt::fromCp1252(title), vbrt::fromCp1252(suggestedName));
    return path.toStdString();
}

std::string QtPrompter::openFileName(const std::string& title, const std::string& filter) {
    return QFileDialog::getOpenFileName(parent_, vbrt::fromCp1252(title), QString(), QString::fromStdString(filter)).toStdString();
}

}  // namespace ideshell
