// MDI: the tool set manager's main window, "VB Halvornex Tool Set Manager".
// One child window per open tool set (frmToolSet). Every command is queued
// by name and run from the action timer, one per tick, so that no command
// runs inside the event that asked for it.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "common/vbhsettings/CFileList.h"

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class RecentFileMenu;
class frmToolSet;

class MDI : public QMainWindow {
    Q_OBJECT
public:
    // View modes of the tool lists.
    static constexpr int kViewList = 2;
    static constexpr int kViewDetails = 3;

    // `commandLine` is the program's argument, taken whole.
    explicit MDI(const std::string& commandLine = {});
    ~MDI() override;

    // Queues an action; the timer runs it.
    void setAction(const std::string& name);
    // Takes the oldest queued action; "" when none is queued.
    std::string takeAction();
    // One tick of the action timer.
    void tick();
    bool actionTimerActive() const { return tmrAction_.isActive(); }
    std::size_t queuedActions() const { return actionQueue_.size(); }

    std::string OpenFileName;
    CFileList& RecentFiles() { return recentFiles_; }
    int UntitledCount() const { return untitledCount_; }

    // The tool-set windows in the order they were opened.
    std::vector<frmToolSet*> toolSetWindows() const;
    frmToolSet* activeToolSet() const;
    // The first tool-set window on the file `path` names, however it is
    // written (vbfs::sameFile).
    frmToolSet* findByFile(const std::string& path) const;
    QMdiSubWindow* subWindowOf(const frmToolSet* window) const;

    QToolBar* tbTools() const { return tbTools_; }
    QAction* toolButton(const QString& key) const;
    QLabel* statusPanel(int panel) const;  // 1 to 3
    QMdiArea* mdiArea() const { return area_; }
    QMenu* fileMenu() const { return mnuFile_; }
    RecentFileMenu& recentMenu() const { return *recentMenu_; }

    void RefreshFileListMenus();
    // The Window menu's arrangements of the tool-set windows that are not
    // minimised: one above the other, each the area's full width; side by
    // side, each its full height. ArrangeIcons lines the minimised ones up
    // along the area's bottom edge from the left.
    void TileHorizontally();
    void TileVertically();
    void ArrangeIcons();
    // Ends the program as Exit does: every changed window is asked first.
    // False when the user kept a window open.
    bool Exit();
    void showAbout();
    void showHelp(int which);  // 0 the manager's help, 1 the add-in's

signals:
    void toolSetWindowOpened(frmToolSet* window);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void ProcessAction(const std::string& name);
    void OpenToolSet(int view, const std::string& fileName);
    std::string ShowOpenToolSet();
    frmToolSet* createToolSetWindow(int view);
    int viewForNewWindow() const;
    void onSubWindowActivated(QMdiSubWindow* window);
    bool queryUnload();
    void buildToolBar();
    void buildMenus();

    QMdiArea* area_;
    QToolBar* tbTools_ = nullptr;
    QActionGroup* viewGroup_ = nullptr;
    QLabel* panels_[3] = {};
    QMenu* mnuFile_ = nullptr;
    QMenu* mnuHelp_ = nullptr;
    QAction* mnuExit_ = nullptr;
    std::unique_ptr<RecentFileMenu> recentMenu_;
    QTimer tmrAction_;
    QTimer tmrDrag_;
    std::deque<std::string> actionQueue_;
    bool busy_ = false;
    int untitledCount_ = 0;
    CFileList recentFiles_;
    bool closing_ = false;
};

// The one main window of the program, while it exists.
MDI* mainWindow();
