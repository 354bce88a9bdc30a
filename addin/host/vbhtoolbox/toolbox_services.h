// What the tool box asks of the machine it runs on besides its dialogs: the
// beep, starting programs, showing text files, the pointer and the wait
// cursor. Its message boxes and help go through the suite's dialog service
// (dialogs::dialogService()). Tests put in recording ones;
// standardToolBoxServices() gives the real ones. Texts are Windows-1252
// bytes, as everywhere in the suite.
#pragma once

#include <QPoint>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vbfs/native_path.h"

class QWidget;

// The title of the add-in's messages.
inline constexpr const char* kAddInTitle = "VB Halvornex";
// The add-in's help file, in the program folder.
inline constexpr const char* kAddInHelpFile = "Vbhlv5.hlp";

// Opens the add-in's help file at a context (3: its contents) through the
// dialog service.
void showAddInHelp(QWidget* parent, int context);
// Gives an add-in window the topic of the add-in's help file that F1 opens
// from it.
void giveAddInHelpTopic(QWidget* window, int context);

class ToolBoxServices {
public:
    virtual ~ToolBoxServices() = default;

    virtual void beep() = 0;
    // Starts a program without waiting for it, from an argument vector and
    // never through a shell: argv[0] is the program's path on disk, the rest
    // are its arguments, all suite text (a tool's command line). Raises an
    // automation::Error (53 when the program cannot be found or started) on
    // failure.
    virtual void start(const std::vector<std::string>& argv) = 0;
    // Opens a text file for the user: the user's editor command when one is
    // set, else a read-only text window. An empty name opens an empty one.
    virtual void openTextFile(QWidget* parent, const std::string& path) = 0;
    // The pointer's place on the screen, in pixels.
    virtual QPoint cursorPos() = 0;
    // The hourglass while the tool box switches tool sets.
    virtual void setWaitCursor(bool on) = 0;
};

// The real ones: programs started detached through platform/vbprocess; text
// files in the editor of $HALVORNEX_EDITOR or a text window.
class StandardToolBoxServices : public ToolBoxServices {
public:
    void beep() override;
    void start(const std::vector<std::string>& argv) override;
    void openTextFile(QWidget* parent, const std::string& path) override;
    QPoint cursorPos() override;
    void setWaitCursor(bool on) override;
};

std::shared_ptr<ToolBoxServices> standardToolBoxServices();

// The services every tool box and tool button uses; the standard ones until
// a host or test sets others (nullptr goes back to them).
ToolBoxServices& toolBoxServices();
void setToolBoxServices(std::shared_ptr<ToolBoxServices> services);

// The environment variable that names the user's text editor, a command
// line whose words become the argument vector, the file's path added last.
inline constexpr const char* kEditorVariable = "HALVORNEX_EDITOR";

// How a text file opens: the command of the editor the user named
// ($HALVORNEX_EDITOR, else $VISUAL, else $EDITOR; one that draws in a
// terminal is started in a terminal emulator), else the desktop's own
// choice, else the suite's text window.
struct TextEditorChoice {
    enum class Kind { Command, Desktop, OwnWindow } kind = Kind::OwnWindow;
    std::vector<vbfs::NativePath> argv;  // for a command: the program, its arguments, the file
};
// Variables and programs as suite text.
struct TextEditorEnvironment {
    std::function<std::string(const char*)> variable;  // "" when not set
    std::function<bool(const std::string&)> onPath;    // whether a program can be found
    bool desktop = false;                              // a desktop session to open files in
    // The desktop's program that opens a file in the application it has for
    // it, and ends with status 0 once it has.
    std::string desktopOpener = "xdg-open";
};
TextEditorChoice chooseTextEditor(const TextEditorEnvironment& environment, const vbfs::NativePath& file);
// The environment of this process.
TextEditorEnvironment systemTextEditorEnvironment();
// Opens a text file as chooseTextEditor chooses in that environment. When
// the desktop's opener fails (a desktop with no application for text), the
// file opens in the suite's text window all the same, a moment later.
void openTextFileIn(const TextEditorEnvironment& environment, const std::string& path);
