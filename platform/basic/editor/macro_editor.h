// The multi-document macro editor: the in-process stand-in for the macro
// engine control that the add-in's frmMacroEditor hosts. It edits macro
// files (syntax colours, open, save through an atomic write, dirty state),
// runs the current one or a named file, pauses, stops, keeps breakpoints and
// steps in debug mode, shows the running line and selects the line of an
// error. Its members answer what the host calls on the control:
//
//   isDirty (7)            errorFile/errorLine/errorText (10, 11, 13)
//   openDocument (16)      paused/setPaused (19)     running/setRunning (20)
//   addExtension (24)      runFile (25)              setCurrentDocument (30)
//   lastOpenedIndex (37)   shutdown (43)             documentIndexOf (46)
//   removeExtension (48)   caption (-518)
//
// and raises Begin, Change, DoEvents, ErrorAlert, FileExit and Pause as
// signals, and End when a run has ended (before its ErrorAlert). Runs happen on the calling thread: runFile returns
// when the macro has ended, the event loop turning meanwhile.
#pragma once

#include <QAction>
#include <QTabWidget>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "automation/object.h"
#include "basic/engine.h"

class QLabel;
class QMenuBar;
class QToolBar;

namespace basic {

class MacroDocument;

// What the editors ask before a macro with unsaved changes goes (a run, a
// close, the host's exit): saveQuestionFor names the macro's file, or its
// title while it has none: "Macro1 has unsaved changes.  Would you like to
// save now?".
inline constexpr const char* kSaveQuestion = "Would you like to save now?";
QString saveQuestionFor(const MacroDocument& doc);

// The filters of the editor's file dialogs, as Basic writes them.
inline constexpr const char* kMacroOpenFilter = "VB Halvornex Macro (*.ksm)|*.ksm|All files|*";
inline constexpr const char* kMacroSaveFilter = "VB Halvornex Macro (*.ksm)|*.ksm";

// The editor's file dialogs and messages go through the dialog service
// (dialogs::dialogService()).
class MacroEditor : public QWidget {
    Q_OBJECT
public:
    explicit MacroEditor(QWidget* parent = nullptr);
    ~MacroEditor() override;

    // Documents, counted from 1 as the host counts them.
    int documentCount() const;
    MacroDocument* document(int index) const;
    MacroDocument* currentDocument() const;
    int currentIndex() const;
    void setCurrentDocument(int index);
    int documentIndexOf(const QString& fileName) const;  // 0 when not open
    int lastOpenedIndex() const { return lastOpened_; }
    MacroDocument* newDocument();
    // Opens a file as a new document; false (and a message) when unreadable.
    bool openDocument(const QString& path);
    bool saveDocument(int index);
    bool saveDocumentAs(int index, const QString& path);
    bool isDirty() const;
    // Asks about each macro with unsaved changes in turn, bringing it to the
    // front: ask(question) answers Yes (vbYes: it is saved), No (vbNo: it is
    // left as it is) or anything else (the asking stops). True when each was
    // saved or left; false when the asking stopped or a save failed or was
    // cancelled.
    bool askToSaveChanged(const std::function<int(const QString& question)>& ask);
    QString caption() const;

    // Extensions given to every run.
    void addExtension(const QString& name, automation::ObjectPtr object);
    void removeExtension(const QString& name);

    // Runs the current document's Sub Main.
    void runCurrent();
    // Runs a file (its path may stand in double quotes); returns when the
    // macro has ended. A document open on that file is run as it stands.
    void runFile(const QString& quotedPath);
    bool running() const;
    void setRunning(bool on);  // false stops the run
    bool paused() const;
    void setPaused(bool on);
    // Debug mode: breakpoints of the document stop the run.
    void setDebugMode(bool on);
    bool debugMode() const { return debugMode_; }
    void step();  // while paused: go on to the next line
    int currentLine() const;

    QString errorFile() const { return errorFile_; }
    int errorLine() const { return errorLine_; }
    QString errorText() const { return errorText_; }

    void setPrompter(std::shared_ptr<Prompter> prompter);
    // Where Open, and Save of a macro never saved, start when the macro in
    // front has no file of its own (the host's macro folder, suite text);
    // unset, the dialog's own choice.
    void setOpenFolder(std::function<std::string()> folder) { openFolder_ = std::move(folder); }
    void setDebugSink(std::function<void(std::string_view)> sink);
    void shutdown();

    QAction* runAction() const { return runAction_; }
    QAction* pauseAction() const { return pauseAction_; }
    QAction* stopAction() const { return stopAction_; }
    QAction* stepAction() const { return stepAction_; }
    QAction* breakpointAction() const { return breakpointAction_; }
    QAction* debugAction() const { return debugAction_; }
    QMenuBar* menuBar() const { return menuBar_; }

signals:
    void Begin();
    void Change();
    void DoEvents();
    void ErrorAlert();
    void End();
    void FileExit();
    void Pause();

private:
    class Hooks;
    void runText(MacroDocument* doc, const QString& path, const QString& text);
    void updateActions();
    void showError(const RunError& e, MacroDocument* doc);
    // Where the file dialogs start: beside the macro in front, else the open folder.
    std::string startFolder() const;
    void openWithDialog();
    void saveCurrent();
    void buildMenus();
    // The tab's caption and the text's name: the file's name, " *" when changed.
    void setTabCaption(MacroDocument* doc);
    // Closes the document at the tab's index, unless a run is using it.
    void closeDocument(int tab);

    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Hooks> hooks_;
    std::vector<std::pair<QString, automation::ObjectPtr>> extensions_;
    std::shared_ptr<Prompter> prompter_;
    std::function<void(std::string_view)> debugSink_;
    std::function<std::string()> openFolder_;
    QTabWidget* tabs_;
    QMenuBar* menuBar_;
    QToolBar* toolbar_;
    QLabel* status_;
    QAction *newAction_, *openAction_, *saveAction_, *closeAction_, *runAction_, *pauseAction_, *stopAction_,
        *stepAction_, *breakpointAction_, *debugAction_, *exitAction_;
    MacroDocument* runningDoc_ = nullptr;
    int lastOpened_ = 0;
    int untitled_ = 0;
    bool debugMode_ = false;
    bool pauseWanted_ = false;
    QString errorFile_, errorText_;
    int errorLine_ = 0;
};

}  // namespace basic
