#include "dialogs/dialog_service.h"

#include <string_view>
#include <vector>

#include "vbrt/cp1252.h"
#include "vbrt/text.h"
#include "vbrt/textcase.h"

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

std::string fileKindIn(const std::string& filter, const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || fileName.find_first_of("/\\", dot) != std::string::npos) return {};
    const std::string pattern = "*" + fileName.substr(dot);
    std::vector<std::string> parts;
    for (std::size_t at = 0;;) {
        const std::size_t bar = filter.find('|', at);
        parts.push_back(filter.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
        if (bar == std::string::npos) break;
        at = bar + 1;
    }
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        bool alone = true;
        for (std::size_t at = 0; alone;) {
            const std::size_t semi = parts[i + 1].find(';', at);
            alone = vbrt::equalsNoCase(
                vbrt::trimBlanks(std::string_view(parts[i + 1])
                                     .substr(at, semi == std::string::npos ? std::string::npos : semi - at)),
                pattern);
            if (semi == std::string::npos) break;
            at = semi + 1;
        }
        if (!alone) continue;
        std::string_view kind = vbrt::trimBlanks(parts[i]);
        if (const std::size_t open = kind.rfind(" ("); open != std::string_view::npos && kind.back() == ')')
            kind = vbrt::trimBlanks(kind.substr(0, open));
        return std::string(kind);
    }
    return {};
}

}  // namespace dialogs
