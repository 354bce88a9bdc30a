// What the formatter's settings dialog asks of its surroundings: the open
// and save file dialogs, message boxes and the help viewer. Tests put in
// their own answers; standardFormatDialogServices() gives the real ones.
#pragma once

#include <memory>
#include <optional>
#include <string>

class QWidget;

namespace ksformatter {

struct FileDialogRequest {
    std::string title;
    std::string initialFolder;
    std::string filter;    // "Format Settings(*.ksf)|*.ksf"
    std::string fileName;  // "*.ksf"
    std::string defaultExtension;
};

enum class MessageIcon { None, Information, Critical };
enum class MessageButtons { Ok, OkCancel };

class FormatDialogServices {
public:
    virtual ~FormatDialogServices() = default;
    // The chosen file (an existing one for opening), or nullopt when the
    // user cancelled or the dialog failed.
    virtual std::optional<std::string> chooseFileToOpen(QWidget* parent, const FileDialogRequest& request) = 0;
    // Asks before overwriting an existing file and refuses a read-only one.
    virtual std::optional<std::string> chooseFileToSave(QWidget* parent, const FileDialogRequest& request) = 0;
    virtual void showMessage(QWidget* parent, const std::string& text, const std::string& title, MessageIcon icon,
                             MessageButtons buttons) = 0;
    // Opens the add-in's help file at a context number; failures are the
    // viewer's own business.
    virtual void showHelp(int helpContext) = 0;
};

std::shared_ptr<FormatDialogServices> standardFormatDialogServices();

}  // namespace ksformatter
