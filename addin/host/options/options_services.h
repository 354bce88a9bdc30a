// What the Options and Find Macro dialogs ask of their surroundings: running
// a modal dialog, message boxes, the file-open dialog, the help viewer and
// the list of drives. Tests put in their own answers;
// standardOptionsServices() gives the real ones.
#pragma once

#include <memory>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace options {

// Every message of these dialogs has the add-in's title, the exclamation
// icon and only an OK button.
inline constexpr const char* kAppTitle = "VB Halvornex";

struct FileOpenRequest {
    std::string title;
    std::string initialFolder;
    std::string fileName;
    std::string filter;            // "Tool Sets (kst)|*.kst"
    std::string defaultExtension;  // "kst"
};

struct FileOpenAnswer {
    enum class Kind { Chosen, Cancelled, Failed };
    Kind kind = Kind::Cancelled;
    std::string text;  // the chosen file's full path, or why the dialog failed
};

class OptionsServices {
public:
    virtual ~OptionsServices() = default;
    // Shows the dialog modally and returns when it has closed.
    virtual void runModal(QDialog& dialog) = 0;
    virtual void showMessage(QWidget* parent, const std::string& text) = 0;
    // An existing file; a cancelled dialog is an answer, not an error.
    virtual FileOpenAnswer chooseFileToOpen(QWidget* parent, const FileOpenRequest& request) = 0;
    // Opens the add-in's help file at a context number.
    virtual void showHelp(QWidget* parent, int helpContext) = 0;
    // The machine's drives: its mount points, the root first.
    virtual std::vector<std::string> drives() = 0;
};

std::shared_ptr<OptionsServices> standardOptionsServices();

}  // namespace options
