// The IDE shell: a Qt main window that shows the IDE model (project tree,
// code windows bound to code panes, designers, the Immediate window, docks
// for tool windows, menus built from the command bars) and hosts add-ins.
// Every question it asks goes through the model's Prompter, so tests answer
// them; the Qt clipboard and message boxes are the program's services.
#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ide/model.h"

class QDockWidget;
class QMdiArea;
class QMdiSubWindow;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace ideshell {

class CodeWindow;
class DesignerView;

// A tool-window document that has a face: the shell puts its widget into
// the window's dock. Documents without one show their class name.
class ToolWindowDocument {
public:
    virtual ~ToolWindowDocument() = default;
    virtual QWidget* createWidget(QWidget* parent) = 0;
};

// Faces for documents of a library that has its own document base and does
// not know the shell: each gives the document's widget, or nullptr when the
// document is not one of its kind. The program that links such a library
// adds one at start-up.
using DocumentFace = std::function<QWidget*(automation::Object& document, QWidget* parent)>;
void addDocumentFace(DocumentFace face);

// The settings application under which tool-window places are kept, one
// key per position key (dock area, floating, left, top, width, height in
// twips, the document's class), and one key per document class: a window
// that comes back under a new key takes the place and the line over.
inline constexpr const char* kSettingsApplication = "Halvornex IDE";
inline constexpr const char* kToolWindowSection = "Tool Windows";

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(std::shared_ptr<ide::VBE> vbe, QWidget* parent = nullptr);
    ~MainWindow() override;

    std::shared_ptr<ide::VBE> vbe() const { return vbe_; }
    // Loads a project file (its name as Qt holds names: vbfs::qtName); a
    // failure is shown through the prompter.
    bool openProject(const QString& path);

    // What tests drive.
    QTreeWidget* projectTree() const { return tree_; }
    QPlainTextEdit* immediate() const { return immediate_; }
    CodeWindow* codeWindowOf(const std::shared_ptr<ide::CodePane>& pane) const;
    DesignerView* designerOf(const std::shared_ptr<ide::VBComponent>& component) const;
    QDockWidget* dockOf(const std::shared_ptr<ide::Window>& window) const;
    // The menu action of a command-bar control.
    QAction* actionOf(const std::shared_ptr<ide::CommandBarControl>& control) const;
    void showAddInManager();
    // Asks the new name for Project > Rename: the name, or nothing when cancelled.
    using NameAsker = std::function<std::optional<std::string>(const std::string& prompt, const std::string& current)>;
    void setNameAsker(NameAsker asker);

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void onChange(const ide::Change& change);
    void rebuildTree();
    void rebuildMenus();
    void syncWindows();
    // Moves the keyboard to a window the model gave the focus.
    void focusWindow(const std::shared_ptr<ide::Window>& window);
    // A code window or designer with the keys was closed: they go on.
    void focusAfterClosing(QMdiSubWindow* closed);
    void openItem(QTreeWidgetItem* item, bool code);
    // owner: the class of the window's document; one place is kept per owner.
    void saveToolWindowPlace(QDockWidget* dock, const std::string& key, const std::string& owner);
    void restoreToolWindowPlace(QDockWidget* dock, const std::string& key, const std::string& owner);
    void connectBuiltInControls();
    std::shared_ptr<ide::VBProject> currentProject() const;
    // Runs a command; an error of the model is shown through the prompter.
    bool attempt(const std::function<void()>& command);
    void showNew(const std::shared_ptr<ide::VBComponent>& c);
    // The component of a code window or designer becomes the selected one.
    void selectComponentOf(QMdiSubWindow* sub);
    // The commands on the selected component name it, as the IDE's do.
    void nameComponentCommands();
    // "Save changes to the following files?": true when the caller may go
    // on (saved, or No), false for Cancel or a save that did not happen.
    bool askToSave(const std::vector<std::shared_ptr<ide::VBProject>>& projects,
                   const std::vector<std::shared_ptr<ide::VBComponent>>& components);
    // The same for every changed project and component.
    bool askToSaveAll();

    std::shared_ptr<ide::VBE> vbe_;
    int listenToken_ = 0;
    QTreeWidget* tree_ = nullptr;
    QMdiArea* mdi_ = nullptr;
    QPlainTextEdit* immediate_ = nullptr;
    QDockWidget* immediateDock_ = nullptr;
    std::map<ide::Window*, QPointer<QMdiSubWindow>> subWindows_;
    std::map<ide::Window*, QPointer<QDockWidget>> docks_;
    std::map<ide::CommandBarControl*, QPointer<QAction>> actions_;
    std::vector<std::shared_ptr<ide::EventSource>> builtIn_;
    bool rebuildingMenus_ = false;
    NameAsker askName_;
};

}  // namespace ideshell
