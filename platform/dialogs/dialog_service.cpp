#include "dialogs/dialog_service.h"

#include "vbrt/cp1252.h"

namespace dialogs {

namespace {

std::shared_ptr<DialogService>& installed() {
    static std::shared_ptr<DialogService> service;
    return service;
}

}  // namespace

DialogService& dialogService() {
    if (!installed()) installed() = qtDialogService();
    return *installed();
}

void setDialogService(std::shared_ptr<DialogService> service) { installed() = std::move(service); }

QStringList qtNameFilters(const std::string& filter) {
    const QStringList parts = vbrt::fromCp1252(filter).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        const QString patterns = QString(parts[i + 1]).replace(';', ' ').simplified();
        const QString tail = "(" + patterns + ")";
        out << (description.endsWith(tail) ? description : description.isEmpty() ? tail : description + " " + tail);
    }
    return out;
}

QString qtFilter(const std::string& filter) { return qtNameFilters(filter).join(";;"); }

}  // namespace dialogs
