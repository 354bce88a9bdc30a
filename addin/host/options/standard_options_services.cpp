#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QStorageInfo>

#include <algorithm>

#include "addin/host/options/options_services.h"
#include "vbrt/cp1252.h"

namespace options {
namespace {

// "Tool Sets (kst)|*.kst" as Qt writes a filter: "Tool Sets (kst) (*.kst)".
QString qtFilter(const std::string& filter) {
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) out << parts[i] + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    return out.join(";;");
}

class StandardServices : public OptionsServices {
public:
    void runModal(QDialog& dialog) override { dialog.exec(); }

    void showMessage(QWidget* parent, const std::string& text) override {
        QMessageBox::warning(parent, kAppTitle, vbrt::fromCp1252(text));
    }

    FileOpenAnswer chooseFileToOpen(QWidget* parent, const FileOpenRequest& request) override {
        QFileDialog dialog(parent, vbrt::fromCp1252(request.title), QFile::decodeName(request.initialFolder.c_str()),
                           qtFilter(request.filter));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setDefaultSuffix(QString::fromStdString(request.defaultExtension));
        if (!request.fileName.empty()) dialog.selectFile(QFile::decodeName(request.fileName.c_str()));
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
        return {FileOpenAnswer::Kind::Chosen, QFile::encodeName(dialog.selectedFiles().front()).toStdString()};
    }

    // The help file and its topics are not among the suite's files.
    void showHelp(QWidget*, int) override {}

    std::vector<std::string> drives() override {
        std::vector<std::string> out;
        for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
            if (!volume.isValid()) continue;
            out.push_back(QFile::encodeName(volume.rootPath()).toStdString());
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
        return out;
    }
};

}  // namespace

std::shared_ptr<OptionsServices> standardOptionsServices() { return std::make_shared<StandardServices>(); }

}  // namespace options
