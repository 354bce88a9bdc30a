/*
 * Implements TarrowServices on Qt: the open and save dialogs, a warning-styled message box, the
 * system clipboard, help opened through the desktop's URL handler, and a printing object shared
 * from print::standardPrintServices(). qtFilter turns the pipe-separated filter strings of
 * FileDialogRequest into the ";;"-joined form the Qt file dialogs take, and startPath builds their
 * starting path.
 */
#include "Tarrow/Report/TarrowServices.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QUrl>

#include "print/print_services.h"

namespace tarrow {

// Pairs are read as description then pattern; a trailing odd part is ignored. Example:
// "Text|*.txt;*.log" becomes "Text (*.txt *.log)", and "Tarrow File (*.tqx)|*.tqx|All files
// (*.*)|*.*" becomes "Tarrow File (*.tqx);;All files (*.*)".
QString qtFilter(const std::string& filter) {
    QStringList parts = QString::fromStdString(filter).split('|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts[i];
        // The pattern is named in the description already ("Text Files (*.txt)").
        out << (name.contains('(') ? name : name + " (" + parts[i + 1].replace(';', ' ') + ")");
    }
    return out.join(";;");
}

namespace {

QString startPath(const FileDialogRequest& r) {
    QString name = QString::fromStdString(r.fileName);
    // A wildcard name such as "*.txt" is dropped, so the dialog starts in the folder with an empty
    // name box.
    if (name.contains('*')) name.clear();
    return QDir(QString::fromStdString(r.initialFolder)).filePath(name);
}

class StandardTarrowServices : public TarrowServices {
public:
    std::optional<std::string> chooseFileToOpen(QWidget* parent, const FileDialogRequest& r) override {
        QString path = QFileDialog::getOpenFileName(parent, QString::fromStdString(r.title), startPath(r), qtFilter(r.filter));
        if (path.isEmpty()) return std::nullopt;
        return path.toStdString();
    }
    std::optional<std::string> chooseFileToSave(QWidget* parent, const FileDialogRequest& r) override {
        QString path = QFileDialog::getSaveFileName(parent, QString::fromStdString(r.title), startPath(r), qtFilter(r.filter));
        if (path.isEmpty()) return std::nullopt;
        return path.toStdString();
    }
    MessageAnswer showMessage(QWidget* parent, const std::string& text, const std::string& title,
                              MessageStyle style) override {
        // Every message gets the warning icon. Only OkCancelExclamation adds a Cancel button.
        QMessageBox box(QMessageBox::Warning, QString::fromStdString(title), QString::fromStdString(text),
                        style == MessageStyle::OkCancelExclamation ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok,
                        parent);
        // Any result other than Cancel counts as Ok.
        return box.exec() == QMessageBox::Cancel ? MessageAnswer::Cancel : MessageAnswer::Ok;
    }
    void setClipboardText(const QString& text) override { QGuiApplication::clipboard()->setText(text); }
    void showHelp(const std::string& helpFile) override {
        QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(helpFile)));
    }
    print::PrintServices& printing() override { return *printing_; }

private:
    // Each instance creates its own print services when it is constructed.
    std::shared_ptr<print::PrintServices> printing_ = print::standardPrintServices();
};

}  // namespace

// Each call returns a new, independent instance.
std::shared_ptr<TarrowServices> standardTarrowServices() { return std::make_shared<StandardTarrowServices>(); }

}  // namespace tarrow
