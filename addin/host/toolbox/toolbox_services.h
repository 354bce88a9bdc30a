// What the tool box asks of the machine it runs on: message boxes, the beep,
// starting programs, showing help and text files, the pointer. Tests put in
// recording ones; standardToolBoxServices() gives the real ones. Texts are
// Windows-1252 bytes, as everywhere in the suite.
#pragma once

#include <QPoint>

#include <memory>
#include <string>
#include <vector>

class QWidget;

// Message-box styles use Basic's numbers: 16 critical, 48 exclamation, 64
// information.
inline constexpr int kMsgCritical = 16;
inline constexpr int kMsgExclamation = 48;
// The title of messages that have none of their own.
inline constexpr const char* kAddInTitle = "VB Halvornex";

class ToolBoxServices {
public:
    virtual ~ToolBoxServices() = default;

    // An OK message box; returns the button pressed (1).
    virtual int message(QWidget* parent, const std::string& text, const std::string& title, int style) = 0;
    virtual void beep() = 0;
    // Starts a program without waiting for it, from an argument vector and
    // never through a shell: argv[0] is the program's path on disk, the rest
    // are its arguments. Raises an automation::Error (53 when the program
    // cannot be found or started) on failure. argv[0] is named as the file
    // system names files; the arguments are Windows-1252 text.
    virtual void start(const std::vector<std::string>& argv) = 0;
    // Opens a help file at a help command (3: its contents). Help this
    // machine cannot show, such as a Windows help file, is answered by a
    // message that says so. An empty name stands for no file.
    virtual void showHelp(QWidget* parent, const std::string& helpFile, int command) = 0;
    // Opens a text file for the user: the user's editor command when one is
    // set, else a read-only text window. An empty name opens an empty one.
    virtual void openTextFile(QWidget* parent, const std::string& path) = 0;
    // The pointer's place on the screen, in pixels.
    virtual QPoint cursorPos() = 0;
    // The hourglass while the tool box switches tool sets.
    virtual void setWaitCursor(bool on) = 0;
};

// The real ones: Qt message boxes; programs started detached through
// QProcess; HTML and plain-text help in a help window, any other help (a
// Windows help file) answered by a message; text files in the editor of
// $HALVORNEX_EDITOR or a text window.
class StandardToolBoxServices : public ToolBoxServices {
public:
    int message(QWidget* parent, const std::string& text, const std::string& title, int style) override;
    void beep() override;
    void start(const std::vector<std::string>& argv) override;
    void showHelp(QWidget* parent, const std::string& helpFile, int command) override;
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
