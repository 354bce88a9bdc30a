// What the tool set manager asks of its surroundings: message boxes, the
// open and save file dialogs, the colour dialog, the help viewer, printing
// and the running of modal dialogs. The program installs the real ones; tests put
// in their own, which answer at once and drive each modal dialog by hand.
#pragma once

#include <QColor>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QDialog;
class QWidget;

namespace print {
class PrintServices;
}

namespace tsm {

// The program's title: the main window's caption and every message's title.
inline constexpr const char* kTitle = "VB Halvornex Tool Set Manager";
// Where the program keeps its settings in the settings store.
inline constexpr const char* kSettingsApp = "VB Halvornex For VB5";

enum class MsgIcon { None, Critical, Question, Exclamation, Information };
enum class MsgButtons { Ok, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

struct FileRequest {
    std::string title;
    std::string initialFolder;
    // Pairs of description and patterns as the suite writes them:
    // "Tool Sets (kst)|*.kst|All Files|*.*".
    std::string filter;
    int filterIndex = 1;  // 1-based
    std::string fileName;
    std::string defaultExtension;  // without the dot
};

class TsmServices {
public:
    virtual ~TsmServices() = default;
    virtual MsgAnswer message(QWidget* parent, const std::string& text, const std::string& title, MsgIcon icon,
                              MsgButtons buttons) = 0;
    // An existing file, or nullopt when cancelled.
    virtual std::optional<std::string> chooseFileToOpen(QWidget* parent, const FileRequest& request) = 0;
    // Asks before overwriting; nullopt when cancelled.
    virtual std::optional<std::string> chooseFileToSave(QWidget* parent, const FileRequest& request) = 0;
    virtual std::optional<QColor> chooseColor(QWidget* parent, const QColor& initial) = 0;
    // Shows a help file at its contents (context 0) or at a topic.
    virtual void showHelp(const std::string& helpFile, int context) = 0;
    // Shows the dialog modally and returns when it has closed.
    virtual void runModal(QDialog& dialog) = 0;
    // Printers, the print and page set-up dialogs, PDF files.
    virtual std::shared_ptr<print::PrintServices> printing() = 0;
    // The machine's drives: the roots of its mounted volumes, sorted.
    virtual std::vector<std::string> drives() = 0;
};

// The services in use; the real ones until a test installs others.
TsmServices& services();
void setServices(std::shared_ptr<TsmServices> replacement);
std::shared_ptr<TsmServices> standardServices();

}  // namespace tsm
