#include "ideshell/qt_services.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include "dialogs/dialog_service.h"
#include "vbrt/cp1252.h"

namespace ideshell {

namespace {

QString mimeOf(const std::string& format) { return "application/x-halvornex-" + vbrt::fromCp1252(format); }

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

int IdeDialogPrompter::message(const std::string& text, const std::string& title, int style) {
    return dialogs::dialogService().message(parent_, text, title, style);
}

std::string IdeDialogPrompter::saveFileName(const std::string& title, const std::string& suggestedName) {
    return saveFileName(ide::SaveQuestion{title, suggestedName, {}, {}});
}

std::string IdeDialogPrompter::saveFileName(const ide::SaveQuestion& question) {
    dialogs::FileRequest request;
    request.title = question.title;
    request.fileName = question.suggestedName;
    request.initialFolder = question.folder;
    request.filter = question.filter;
    const std::size_t dot = question.suggestedName.find_last_of('.');
    if (dot != std::string::npos) request.defaultExtension = question.suggestedName.substr(dot + 1);
    return dialogs::dialogService().chooseFileToSave(parent_, request).value_or(std::string());
}

std::string IdeDialogPrompter::openFileName(const std::string& title, const std::string& filter) {
    return openFileNameIn(title, filter, "");
}

std::string IdeDialogPrompter::openFileNameIn(const std::string& title, const std::string& filter,
                                              const std::string& folder) {
    dialogs::FileRequest request;
    request.title = title;
    request.filter = filter;
    request.initialFolder = folder;
    return dialogs::dialogService().chooseFileToOpen(parent_, request).value_or(std::string());
}

}  // namespace ideshell
