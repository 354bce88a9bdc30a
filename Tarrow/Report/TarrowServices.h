// What the version report utility asks of its surroundings: the open and
// save dialogs, message boxes, the clipboard, the help viewer and printing.
// Tests put in their own answers; standardTarrowServices() gives the real
// ones.
#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace print {
class PrintServices;
}

namespace tarrow {

struct FileDialogRequest {
    std::string title;
    std::string filter;  // "Tarrow File (*.tqx)|*.tqx|All files (*.*)|*.*"
    std::string fileName;
    std::string initialFolder;
};

enum class MessageStyle { Exclamation, OkCancelExclamation };
enum class MessageAnswer { Ok = 1, Cancel = 2 };

class TarrowServices {
public:
    virtual ~TarrowServices() = default;
    // An existing file, or nullopt when cancelled.
    virtual std::optional<std::string> chooseFileToOpen(QWidget* parent, const FileDialogRequest& request) = 0;
    // Asks before overwriting; nullopt when cancelled.
    virtual std::optional<std::string> chooseFileToSave(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual MessageAnswer showMessage(QWidget* parent, const std::string& text, const std::string& title,
                                      MessageStyle style) = 0;
    virtual void setClipboardText(const QString& text) = 0;
    // Opens a help file at its contents.
    virtual void showHelp(const std::string& helpFile) = 0;
    virtual print::PrintServices& printing() = 0;
};

std::shared_ptr<TarrowServices> standardTarrowServices();

// "Text Files (*.txt)|*.txt" as a Qt file-dialog filter.
QString qtFilter(const std::string& filter);

}  // namespace tarrow
