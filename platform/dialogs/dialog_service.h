// The one service behind every dialog the suite's components open for a
// question: Basic's message box, the open and save file dialogs with a
// Basic file filter, the colour dialog, the help viewer and the modal run of
// a form. Components ask dialogService(); the program keeps the Qt one
// (qtDialogService()), a run without a screen the console one
// (consoleDialogService()), tests a recording one (platform/testsupport's
// RecordingDialogService) that answers at once.
//
// Texts (messages, titles, filters, what is typed) and paths, asked and
// answered, are suite text: Windows-1252 (vbrt/cp1252.h).
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "vbrt/msgbox.h"

class QDialog;
class QWidget;

namespace dialogs {

struct FileRequest {
    std::string title;
    std::string initialFolder;
    // Pairs of description and patterns as Basic writes them:
    // "Tool Sets (kst)|*.kst|All Files (*.*)|*.*".
    std::string filter;
    int filterIndex = 1;  // 1-based
    // What the name box starts with: a name, or a pattern such as "*.ksf".
    std::string fileName;
    std::string defaultExtension;  // with or without the dot
    // Off where the caller opens the chosen file or makes a new one and never
    // overwrites it (a word list to use), so that there is nothing to ask.
    bool askBeforeOverwriting = true;
};

class DialogService {
public:
    virtual ~DialogService() = default;
    // A message box of Basic's style (vbrt/msgbox.h); returns the answer.
    virtual int message(QWidget* parent, const std::string& text, const std::string& title, int style) = 0;
    // A line of text asked for with a prompt (Basic's InputBox, a new name):
    // what was typed, or nullopt when cancelled.
    virtual std::optional<std::string> input(QWidget* parent, const std::string& prompt, const std::string& title,
                                             const std::string& defaultText) = 0;
    // The file dialogs raise a vbrt::Error when the dialog itself fails
    // (never for a cancel, which is nullopt).
    // An existing file, or nullopt when cancelled.
    virtual std::optional<std::string> chooseFileToOpen(QWidget* parent, const FileRequest& request) = 0;
    // Asks before overwriting (unless the request says not to) and refuses a
    // read-only file; nullopt when cancelled.
    virtual std::optional<std::string> chooseFileToSave(QWidget* parent, const FileRequest& request) = 0;
    virtual std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) = 0;
    // Shows a help file at its contents (context 0) or at a topic. HTML and
    // plain text open in a help window; a help file this system cannot show
    // (a Windows help file), a missing one or none at all is said in a
    // message with `title`.
    virtual void showHelp(QWidget* parent, const std::string& helpFile, int context, const std::string& title) = 0;
    // Shows the dialog modally and returns when it has closed.
    virtual void runModal(QDialog& dialog) = 0;
    // Whether somebody can answer a form that runModal shows; false where
    // forms are cancelled unseen (a run without a screen), so that a
    // component can ask its question as a message box instead.
    virtual bool formsAnswered() const { return true; }
    // The machine's drives as a drive list shows them: the roots of its
    // mounted volumes, sorted.
    virtual std::vector<std::string> drives() = 0;
};

// The service in use: the Qt one until another is installed (nullptr goes
// back to it).
DialogService& dialogService();
void setDialogService(std::shared_ptr<DialogService> service);
std::shared_ptr<DialogService> qtDialogService();
// For a run with nobody at a screen: every message goes to standard error
// and is answered with its default button; input boxes, file and colour dialogs, help
// and modal forms are cancelled, each said on standard error.
std::shared_ptr<DialogService> consoleDialogService();
// The machine's mounted volumes, as both implementations list them.
std::vector<std::string> mountedDrives();

// A Basic filter as Qt's name filters, one a pair: "Text (*.txt)|*.txt"
// gives "Text (*.txt)"; a description that does not end with its patterns
// gets them added, "Tool Sets (kst)|*.kst" gives "Tool Sets (kst) (*.kst)".
QStringList qtNameFilters(const std::string& filter);
// The same joined as one Qt filter string.
QString qtFilter(const std::string& filter);
// The kind of file a filter names a file by, for a file dialog's Type
// column: the description of the first pair whose every pattern is "*."
// and the file's extension, compared without case, without a list of
// patterns in parentheses at its end ("Class Modules (*.cls)|*.cls" gives
// a ".cls" file "Class Modules"); "" where no pair names its extension alone.
std::string fileKindIn(const std::string& filter, const std::string& fileName);

}  // namespace dialogs
