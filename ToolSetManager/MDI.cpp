/*
 * Provides the tool set manager's main window: an MDI area holding tool-set windows, File and Help
 * menus, a toolbar and a three-panel status bar. Menu items, toolbar buttons and the command line
 * do not act directly. setAction queues a named action, and a 10 ms timer takes one per tick into
 * ProcessAction, which handles new, open and close itself and passes other names to the active
 * tool-set window. Activating a tool-set window swaps its menus into the menu bar. The recent-file
 * list is loaded at construction, rebuilt everywhere when a file is added, and saved only when
 * closing succeeds. A function-local static records the constructed window for mainWindow.
 */
#include "ToolSetManager/MDI.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>

#include "ToolSetManager/recent_file_menu.h"
#include "common/vbhsettings/suite_icon.h"
#include "common/vbhsettings/Settings.h"
#include "ToolSetManager/tsm_icons.h"
#include "ToolSetManager/tsm_program.h"
#include "dialogs/dialog_service.h"
#include "automation/error.h"
#include "ToolSetManager/frmAbout.h"
#include "ToolSetManager/frmToolSet.h"
#include "ToolSetManager/mTSM.h"
#include "vbrt/cp1252.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"

namespace {

constexpr const char* kFileListSection = "FileList";
constexpr const char* kRecentPrefix = "Recent File ";

// The pointer is set by the constructor and cleared by the destructor only if it still points at
// that window.
MDI*& instance() {
    static MDI* window = nullptr;
    return window;
}

// Small pictures for the buttons that have no standard one.
QIcon drawnIcon(const std::function<void(QPainter&)>& draw) {
    // The 16x16 pixmap starts transparent, so only what the callback paints shows on the button.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    return QIcon(pm);
}

// dx moves the first sheet right; any nonzero dx also draws a second, offset sheet over it, giving
// the pair used for copy.
QIcon sheetIcon(const QColor& colour, int dx = 0) {
    return drawnIcon([=](QPainter& p) {
        p.setPen(Qt::black);
        p.setBrush(colour);
        p.drawRect(2 + dx, 1, 9, 12);
        if (dx) p.drawRect(5, 3, 9, 12);
    });
}

// Only spaces count as blank; an empty string or one of spaces alone yields false.
bool hasNonBlank(const std::string& s) { return s.find_first_not_of(' ') != std::string::npos; }

}  // namespace

MDI* mainWindow() { return instance(); }

MDI::MDI(const std::string& commandLine) {
    tsm::giveHelpTopic(this, 1);
    instance() = this;
    setObjectName("MDI");
    setWindowTitle(QLatin1String(tsm::kTitle));
    // The suite's icon, which the tool set windows and the dialogs take from it.
    setWindowIcon(suiteIcon());
    area_ = new QMdiArea(this);
    area_->setBackground(QColor(128, 128, 128));
    setCentralWidget(area_);
    connect(area_, &QMdiArea::subWindowActivated, this, &MDI::onSubWindowActivated);

    QStatusBar* bar = statusBar();
    // The middle panel gets stretch 1, so it takes the spare width while the outer two keep their
    // minimums.
    const int widths[3] = {60, 260, 50};
    for (int i = 0; i < 3; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setMinimumWidth(widths[i]);
        panels_[i]->setFrameShape(QFrame::Panel);
        panels_[i]->setFrameShadow(QFrame::Sunken);
        bar->addWidget(panels_[i], i == 1 ? 1 : 0);
    }

    // Each tick handles one queued action, so queued work runs after the code that queued it has
    // returned to the event loop.
    tmrAction_.setInterval(10);
    connect(&tmrAction_, &QTimer::timeout, this, &MDI::tick);
    tmrDrag_.setInterval(1000);
    tmrDrag_.setSingleShot(true);
    // The drag timer fires once a second after mTSM starts it through the starter passed here,
    // which lets mTSM reach the timer without knowing this class.
    connect(&tmrDrag_, &QTimer::timeout, this, [] { mTSM::SetDragAllowed(); });
    mTSM::setDragTimerStarter([this] { tmrDrag_.start(); });

    buildMenus();
    // The cap of four is set before Load reads the saved names.
    recentFiles_.Max(4);
    recentFiles_.Load(tsm::kSettingsApp, kFileListSection, kRecentPrefix);
    // This comes after buildMenus, which creates recentMenu_.
    RefreshFileListMenus();
    Settings::LoadSettings();
    buildToolBar();
    recentFiles_.FileAdded = [this] { RefreshFileListMenus(); };
    // A command line with any non-space text is queued as an open, which runs on the first tick
    // after construction.
    if (hasNonBlank(commandLine)) {
        OpenFileName = commandLine;
        setAction("open");
    }
    resize(760, 520);
}

MDI::~MDI() {
    // The tool-set windows go first, while the main window is still whole:
    // they neither ask nor queue anything on the way out.
    area_->disconnect(this);
    delete area_;
    // Both callbacks capture this, so they are cleared before the window goes.
    mTSM::setDragTimerStarter(nullptr);
    recentFiles_.FileAdded = nullptr;
    if (instance() == this) instance() = nullptr;
}

void MDI::buildMenus() {
    mnuFile_ = new QMenu("&File", this);
    QAction* newSet = mnuFile_->addAction("&New Tool Set");
    QAction* open = mnuFile_->addAction("&Open Tool Set...");
    mnuFile_->addSeparator();
    mnuExit_ = mnuFile_->addAction("E&xit");
    connect(newSet, &QAction::triggered, this, [this] { setAction("newtoolset"); });
    connect(open, &QAction::triggered, this, [this] { setAction("open"); });
    connect(mnuExit_, &QAction::triggered, this, [this] { close(); });
    // Choosing a recent file converts its Qt path to suite text and queues an open, like the Open
    // command but with the name preset.
    recentMenu_ = std::make_unique<RecentFileMenu>(mnuFile_, mnuExit_, [this](const QString& path) {
        OpenFileName = vbfs::suiteTextFromQt(path);
        setAction("open");
    });

    mnuHelp_ = new QMenu("&Help", this);
    connect(mnuHelp_->addAction("&Tool Set Manager..."), &QAction::triggered, this, [this] { showHelp(0); });
    connect(mnuHelp_->addAction("&VB Halvornex..."), &QAction::triggered, this, [this] { showHelp(1); });
    mnuHelp_->addSeparator();
    connect(mnuHelp_->addAction("&About Tool Set Manager"), &QAction::triggered, this, &MDI::showAbout);
    menuBar()->addMenu(mnuFile_);
    menuBar()->addMenu(mnuHelp_);
}

void MDI::buildToolBar() {
    tbTools_ = addToolBar("Tools");
    tbTools_->setObjectName("tbTools");
    tbTools_->setMovable(false);
    tbTools_->setIconSize(QSize(16, 16));
    QStyle* s = style();
    struct Button {
        const char* key;
        const char* tip;
        // The tag groups buttons for EnableByTag: buttons tagged "P" are switched on with the
        // active window's list contents.
        const char* tag;
        QIcon icon;
    };
    const Button groups[][4] = {
        {{"newtoolset", "Create a new tool set", "", s->standardIcon(QStyle::SP_FileIcon)},
         {"open", "Open existing tool set", "", s->standardIcon(QStyle::SP_DialogOpenButton)},
         {"save", "Save the tool set", "L", s->standardIcon(QStyle::SP_DialogSaveButton)}},
        {{"cut", "Cut the selected tool", "P", drawnIcon([](QPainter& p) {
              p.setPen(QPen(Qt::black, 1.5));
              p.drawLine(4, 1, 11, 11);
              p.drawLine(12, 1, 5, 11);
              p.drawEllipse(2, 10, 4, 4);
              p.drawEllipse(10, 10, 4, 4);
          })},
         {"copy", "Copy the selected tool", "P", sheetIcon(Qt::white, 1)},
         {"paste", "Paste the selected tool", "C", drawnIcon([](QPainter& p) {
              p.setPen(Qt::black);
              p.setBrush(QColor(160, 110, 50));
              p.drawRect(1, 2, 10, 12);
              p.setBrush(Qt::white);
              p.drawRect(6, 6, 8, 9);
          })}},
        {{"newtool", "Create a new tool", "L", drawnIcon([](QPainter& p) {
              p.setPen(Qt::black);
              p.setBrush(QColor(255, 230, 120));
              p.drawRect(1, 4, 10, 10);
              p.setPen(QPen(QColor(0, 120, 0), 2));
              p.drawLine(12, 1, 12, 7);
              p.drawLine(9, 4, 15, 4);
          })},
         {"delete", "Delete the selected tool", "P", drawnIcon([](QPainter& p) {
              p.setPen(QPen(Qt::red, 2.5));
              p.drawLine(3, 3, 13, 13);
              p.drawLine(13, 3, 3, 13);
          })}},
        {{"print", "Print the tool set", "L", TsmIcons::printer()}},
        {{"properties", "Tool set properties", "L", s->standardIcon(QStyle::SP_FileDialogInfoView)},
         {"toolproperties", "Tool properties", "P", s->standardIcon(QStyle::SP_FileDialogContentsView)}},
        {{"list", "List tools", "L", s->standardIcon(QStyle::SP_FileDialogListView)},
         {"details", "Tool details", "L", s->standardIcon(QStyle::SP_FileDialogDetailedView)}},
    };
    // The counts must match the buttons initialised in each row of groups, since the unused slots
    // of a row are never read.
    const int counts[] = {3, 3, 2, 1, 2, 2};
    viewGroup_ = new QActionGroup(this);
    viewGroup_->setExclusive(true);
    for (int g = 0; g < 6; ++g) {
        if (g) tbTools_->addSeparator();
        for (int i = 0; i < counts[g]; ++i) {
            const Button& b = groups[g][i];
            QAction* a = tbTools_->addAction(b.icon, QLatin1String(b.tip));
            a->setObjectName(b.key);
            a->setToolTip(QLatin1String(b.tip));
            a->setProperty("tag", QString(QLatin1String(b.tag)));
            const std::string key = b.key;
            // The sixth group (list and details) is checkable in an exclusive group, so only one
            // view button shows as checked.
            if (g == 5) {
                a->setCheckable(true);
                viewGroup_->addAction(a);
            }
            connect(a, &QAction::triggered, this, [this, key] { setAction(key); });
            // The buttons are Tab stops: the keys reach what they do.
            if (QWidget* button = tbTools_->widgetForAction(a)) button->setFocusPolicy(Qt::TabFocus);
        }
    }
    // Every button but new and open starts disabled, as there is no tool set yet.
    for (const char* key : {"save", "cut", "copy", "paste", "newtool", "delete", "print", "properties",
                            "toolproperties", "list", "details"})
        toolButton(QLatin1String(key))->setEnabled(false);
}

// Buttons are found by the object name set from their key; an unknown key gives null.
QAction* MDI::toolButton(const QString& key) const { return tbTools_->findChild<QAction*>(key); }

// Panels are numbered from 1, so panel 1 is panels_[0] and panel 3 is panels_[2].
QLabel* MDI::statusPanel(int panel) const { return panels_[panel - 1]; }

void MDI::setAction(const std::string& name) {
    actionQueue_.push_back(name);
    // Starting an already running timer restarts it, so the next action waits a full 10 ms.
    tmrAction_.start();
}

// An empty name means the queue is empty.
std::string MDI::takeAction() {
    if (actionQueue_.empty()) return {};
    std::string name = actionQueue_.front();
    actionQueue_.pop_front();
    return name;
}

void MDI::tick() {
    // Actions such as open call QApplication::processEvents, which can deliver another tick. busy_
    // makes that nested tick return, so only one action runs at a time.
    if (busy_) return;
    busy_ = true;
    std::string name = takeAction();
    if (!name.empty()) {
        // An action that fails has no effect; the queue goes on.
        automation::ignoringErrors([&] { ProcessAction(name); });
    } else {
        // The timer stops once the queue drains, and setAction starts it again.
        tmrAction_.stop();
    }
    busy_ = false;
}

int MDI::viewForNewWindow() const {
    frmToolSet* active = activeToolSet();
    // A new window takes the active window's view, or details when none is active.
    return active ? active->View() : kViewDetails;
}

void MDI::ProcessAction(const std::string& name) {
    if (name == "newtoolset") {
        int view = viewForNewWindow();
        frmToolSet* w = createToolSetWindow(view);
        // The counter is never reset, so new windows are numbered Untitled 1, Untitled 2 and so on
        // for the session.
        ++untitledCount_;
        w->setCaption("Untitled " + QString::number(untitledCount_));
        w->setView(view);
    } else if (name == "open") {
        OpenToolSet(viewForNewWindow(), OpenFileName);
        // The name is cleared so the next open without a preset name shows the dialog.
        OpenFileName.clear();
    } else if (name == "close") {
        // Buttons are disabled only when the last tool-set window has gone.
        if (toolSetWindows().empty()) {
            for (const char* key : {"save", "newtool", "print", "list", "details", "properties", "cut", "copy",
                                    "delete", "toolproperties", "paste"})
                toolButton(QLatin1String(key))->setEnabled(false);
        }
    } else if (frmToolSet* active = activeToolSet()) {
        // With no active tool-set window, any other action is dropped.
        active->setAction(name);
    }
}

frmToolSet* MDI::createToolSetWindow(int view) {
    auto* window = new frmToolSet(*this);
    QMdiSubWindow* sub = area_->addSubWindow(window);
    // Closing the frame deletes it and the tool-set window inside.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Tab stops at the window's list; the frame would only hand the focus
    // back to it.
    sub->setFocusPolicy(Qt::NoFocus);
    // Opens at the window's design size with its frame around it, however
    // the area is shown at the time.
    sub->resize(sub->sizeHint());
    window->setView(view);
    sub->show();
    area_->setActiveSubWindow(sub);
    // The new window is active and shown before listeners hear of it.
    emit toolSetWindowOpened(window);
    return window;
}

void MDI::OpenToolSet(int view, const std::string& fileName) {
    // Dragging stays off for the whole open and is turned back on at each of the three exits.
    mTSM::AllowDrag(false);
    std::string path = fileName.empty() ? ShowOpenToolSet() : fileName;
    if (path.empty()) {
        mTSM::AllowDrag(true);
        return;
    }
    // A file that is already open is brought forward instead of loading a second copy; only a
    // window that is not maximized is restored to normal size.
    if (frmToolSet* open = findByFile(path)) {
        QMdiSubWindow* sub = subWindowOf(open);
        if (sub->isMaximized()) {
            area_->setActiveSubWindow(sub);
        } else {
            area_->setActiveSubWindow(sub);
            sub->showNormal();
        }
        mTSM::AllowDrag(true);
        return;
    }
    frmToolSet* w = createToolSetWindow(view);
    // Pending events run before the file is loaded into the new window.
    QApplication::processEvents();
    w->setView(view);
    w->model().setFileName(path);
    w->setAction("open");
    // A file that did not load leaves no window behind: the message said so.
    if (w->caption().isEmpty()) w->closeWithoutAsking();
    mTSM::AllowDrag(true);
}

// Returns an empty string when the dialog is cancelled, which OpenToolSet treats as nothing to
// open.
std::string MDI::ShowOpenToolSet() {
    dialogs::FileRequest r;
    r.title = "Open Tool Set";
    r.initialFolder = Settings::ToolsetPath();
    r.filter = "Tool Sets (kst)|*.kst";
    r.defaultExtension = "kst";
    std::optional<std::string> chosen = dialogs::dialogService().chooseFileToOpen(this, r);
    QApplication::processEvents();
    return chosen.value_or(std::string());
}

std::vector<frmToolSet*> MDI::toolSetWindows() const {
    std::vector<frmToolSet*> out;
    // Creation order is used, and frames marked "unloaded" are left out even while they still
    // exist.
    for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder))
        if (auto* w = qobject_cast<frmToolSet*>(sub->widget()); w && !sub->property("unloaded").toBool())
            out.push_back(w);
    return out;
}

frmToolSet* MDI::activeToolSet() const {
    QMdiSubWindow* sub = area_->activeSubWindow();
    if (!sub || sub->property("unloaded").toBool()) return nullptr;
    return qobject_cast<frmToolSet*>(sub->widget());
}

frmToolSet* MDI::findByFile(const std::string& path) const {
    for (frmToolSet* w : toolSetWindows())
        if (!w->model().fileName().empty() && vbfs::sameFile(w->model().fileName(), path)) return w;
    return nullptr;
}

QMdiSubWindow* MDI::subWindowOf(const frmToolSet* window) const {
    for (QMdiSubWindow* sub : area_->subWindowList())
        if (sub->widget() == window) return sub;
    return nullptr;
}

void MDI::onSubWindowActivated(QMdiSubWindow* sub) {
    // The active tool-set window's menus replace the main window's.
    menuBar()->clear();
    // sub is null when no window is active, and then the main menus come back.
    auto* w = sub ? qobject_cast<frmToolSet*>(sub->widget()) : nullptr;
    if (w && !sub->property("unloaded").toBool()) {
        for (QMenu* m : {w->menuFile(), w->menuEdit(), w->menuView(), w->menuWindow(), w->menuHelp()})
            menuBar()->addMenu(m);
        // Tool buttons tagged "P" are usable only when the list has at least one top-level item.
        w->EnableByTag("P", w->list()->topLevelItemCount() >= 1);
    } else {
        menuBar()->addMenu(mnuFile_);
        menuBar()->addMenu(mnuHelp_);
    }
}

namespace {

std::vector<QMdiSubWindow*> shownSubWindows(QMdiArea& area, bool minimized) {
    std::vector<QMdiSubWindow*> out;
    // Stacking order runs from bottom to top, so the last entry is the topmost window.
    for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::StackingOrder))
        if (sub->isVisible() && sub->isMinimized() == minimized && !sub->property("unloaded").toBool())
            out.push_back(sub);
    return out;
}

// Lays the windows out in bands across (or down) the area, leaving a strip
// for the icons of minimised windows.
void tileBands(QMdiArea& area, bool horizontally) {
    // The space is divided with integer arithmetic, so rounding is spread across the bands. For
    // example, a height of 100 and three windows gives edges 0, 33, 66 and 100, and so bands of
    // 33, 33 and 34.
    std::vector<QMdiSubWindow*> windows = shownSubWindows(area, false);
    if (windows.empty()) return;
    QRect space = area.viewport()->rect();
    // The icon strip takes the height of one minimised window, and it is reserved only when the
    // area is more than twice that tall.
    if (!shownSubWindows(area, true).empty()) {
        const int iconHeight = shownSubWindows(area, true).front()->height();
        if (space.height() > 2 * iconHeight) space.setBottom(space.bottom() - iconHeight);
    }
    const int n = static_cast<int>(windows.size());
    for (int i = 0; i < n; ++i) {
        // The topmost window gets the first band, at the top or the left.
        QMdiSubWindow* sub = windows[static_cast<std::size_t>(n - 1 - i)];  // the topmost first
        if (sub->isMaximized()) sub->showNormal();
        QRect r;
        if (horizontally) {
            const int top = space.top() + space.height() * i / n, bottom = space.top() + space.height() * (i + 1) / n;
            r = QRect(space.left(), top, space.width(), bottom - top);
        } else {
            const int left = space.left() + space.width() * i / n, right = space.left() + space.width() * (i + 1) / n;
            r = QRect(left, space.top(), right - left, space.height());
        }
        sub->setGeometry(r);
    }
}

}  // namespace

void MDI::TileHorizontally() { tileBands(*area_, true); }

void MDI::TileVertically() { tileBands(*area_, false); }

void MDI::ArrangeIcons() {
    const QRect space = area_->viewport()->rect();
    int x = space.left(), bottom = space.bottom() + 1, rowHeight = 0;
    // In the order they were opened, rows from the bottom up.
    for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible() || !sub->isMinimized() || sub->property("unloaded").toBool()) continue;
        const QSize size = sub->size();
        // A window starts a new row only if the row already holds one and this one would pass the
        // right edge. With width 300 and icons 160 wide, the second icon would end at 320, so it
        // moves up a row. The row above sits one tallest-icon height higher.
        if (x > space.left() && x + size.width() > space.right() + 1) {
            x = space.left();
            bottom -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        sub->move(x, bottom - size.height());
        x += size.width();
    }
}

void MDI::RefreshFileListMenus() {
    recentMenu_->rebuild(recentFiles_);
    // Each tool-set window has its own copy of the recent-file menu, so all of them are rebuilt.
    for (frmToolSet* w : toolSetWindows()) w->recentMenu().rebuild(recentFiles_);
}

bool MDI::queryUnload() {
    // CleanIfDirty returning true stops the unload, before any window has been closed.
    for (frmToolSet* w : toolSetWindows())
        if (w->CleanIfDirty()) return false;
    for (frmToolSet* w : toolSetWindows())
        if (!w->closeWithoutAsking()) return false;
    // The recent-file list is saved only once every window has closed.
    recentFiles_.Save(tsm::kSettingsApp, kFileListSection, kRecentPrefix);
    return true;
}

bool MDI::Exit() {
    // Once closing is under way, Exit reports success without asking again.
    if (closing_) return true;
    return close();
}

void MDI::closeEvent(QCloseEvent* event) {
    if (closing_ || queryUnload()) {
        // closing_ makes later close events accept without going through queryUnload a second
        // time.
        closing_ = true;
        event->accept();
    } else {
        event->ignore();
    }
}

void MDI::showAbout() {
    frmAbout about(this);
    dialogs::dialogService().runModal(about);
}

// 0 opens the tool set manager's help file; any other value opens the suite's.
void MDI::showHelp(int which) { tsm::showHelp(this, which == 0 ? "VBHLVTSM.HLP" : "VBHLV5.HLP", 0); }
