#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "addin/formatter/dialog/format_dialog_services.h"
#include "vbrt/cp1252.h"

namespace ksformatter {

namespace {

// "Format Settings(*.ksf)|*.ksf" becomes Qt's "Format Settings(*.ksf)".
QString qtFilter(const std::string& filter) {
    const std::size_t bar = filter.find('|');
    return QString::fromStdString(filter.substr(0, bar));
}

// The name box starts on the request's name ("*.ksf"), as the settings
// dialog asks.
void startOn(QFileDialog& dialog, const FileDialogRequest& r) {
    if (!r.fileName.empty()) dialog.selectFile(QFile::decodeName(r.fileName.c_str()));
}

class StandardServices : public FormatDialogServices {
public:
    std::optional<std::string> chooseFileToOpen(QWidget* parent, const FileDialogRequest& r) override {
        QFileDialog dialog(parent, QString::fromStdString(r.title), QString::fromStdString(r.initialFolder),
                           qtFilter(r.filter));
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        startOn(dialog, r);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    }
    std::optional<std::string> chooseFileToSave(QWidget* parent, const FileDialogRequest& r) override {
        QFileDialog dialog(parent, QString::fromStdString(r.title), QString::fromStdString(r.initialFolder),
                           qtFilter(r.filter));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QString::fromStdString(r.defaultExtension).remove('.'));
        startOn(dialog, r);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        const QString chosen = dialog.selectedFiles().front();
        const QFileInfo info(chosen);
        if (info.exists() && !info.isWritable()) return std::nullopt;
        return QFile::encodeName(chosen).toStdString();
    }
    void showMessage(QWidget* parent, const std::string& text, const std::string& title, MessageIcon icon,
                     MessageButtons buttons) override {
        QMessageBox box(parent);
        box.setWindowTitle(vbrt::fromCp1252(title));
        box.setText(vbrt::fromCp1252(text));
        box.setIcon(icon == MessageIcon::Information ? QMessageBox::Information
                    : icon == MessageIcon::Critical  ? QMessageBox::Critical
                                                     : QMessageBox::NoIcon);
        box.setStandardButtons(buttons == MessageButtons::OkCancel ? QMessageBox::Ok | QMessageBox::Cancel
                                                                   : QMessageBox::Ok);
        box.exec();
    }
    // No help file ships with the suite; the help button has nothing to open.
    void showHelp(int) override {}
};

}  // namespace

std::shared_ptr<FormatDialogServices> standardFormatDialogServices() { return std::make_shared<StandardServices>(); }

}  // namespace ksformatter
