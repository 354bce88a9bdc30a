#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QTextBlock>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

#include "dialogs/dialog_service.h"
#include "dialogs/tab_key.h"
#include "vbfs/atomic_file.h"
#include "vbfs/winpath.h"
#include "ideshell/addin_manager.h"
#include "ideshell/code_window.h"
#include "ideshell/designer_view.h"
#include "ideshell/shell.h"
#include "vbprofile/settings_store.h"
#include "vbrt/cp1252.h"
#include "vbrt/text.h"
#include "vbrt/twips.h"
#include "vbfs/native_path.h"

namespace ideshell {

namespace {

std::vector<DocumentFace>& documentFaces() {
    static std::vector<DocumentFace> faces;
    return faces;
}

constexpr int kComponentRole = Qt::UserRole + 1;
// The class of the document a tool window's dock shows.
constexpr const char* kOwnerProperty = "documentClass";

// A child window that tells the model when the user closes it.
class ModelSubWindow : public QMdiSubWindow {
public:
    ModelSubWindow(std::weak_ptr<ide::Window> window, QWidget* parent)
        : QMdiSubWindow(parent), window_(std::move(window)) {}

protected:
    void closeEvent(QCloseEvent* e) override {
        e->ignore();
        if (auto w = window_.lock()) w->Close();
    }

private:
    std::weak_ptr<ide::Window> window_;
};

// The IDE's keys for the built-in commands.
struct Shortcut {
    const char* bar;
    const char* caption;
    QKeyCombination keys;
};

const std::vector<Shortcut>& shortcuts() {
    static const std::vector<Shortcut> keys = {
        {"File", "Save F&ile", Qt::CTRL | Qt::Key_S},
        {"View", "&Code", QKeyCombination(Qt::Key_F7)},
        {"View", "O&bject", Qt::SHIFT | Qt::Key_F7},
        {"View", "&Immediate Window", Qt::CTRL | Qt::Key_G},
        {"View", "&Project Explorer", Qt::CTRL | Qt::Key_R},
        {"Run", "Start", QKeyCombination(Qt::Key_F5)},
        {"Run", "End", Qt::CTRL | Qt::Key_Pause},
    };
    return keys;
}

// The program's icon, drawn: a code window with lines of code over a form.
QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap face(size, size);
        face.fill(Qt::transparent);
        QPainter p(&face);
        p.scale(size / 16.0, size / 16.0);
        p.setPen(QColor(0, 0, 128));
        p.setBrush(QColor(192, 192, 192));
        p.drawRect(0, 1, 13, 11);
        p.fillRect(1, 2, 12, 2, QColor(0, 0, 128));
        p.setBrush(Qt::white);
        p.drawRect(3, 5, 12, 10);
        p.setPen(QColor(0, 128, 0));
        p.drawLine(5, 8, 11, 8);
        p.setPen(QColor(0, 0, 160));
        p.drawLine(5, 10, 13, 10);
        p.drawLine(5, 12, 9, 12);
        p.end();
        icon.addPixmap(face);
    }
    return icon;
}

// What the Immediate window answers a typed line with: nothing runs Basic
// typed there.
constexpr const char* kImmediateNote =
    "Expressions cannot be evaluated here: this window shows what macros print with Debug.Print.";

// Enter on a typed line of the Immediate window says, on the next line,
// that the line cannot be evaluated.
class ImmediateKeys : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        auto* edit = qobject_cast<QPlainTextEdit*>(watched);
        if (!edit || (key != Qt::Key_Return && key != Qt::Key_Enter)) return false;
        QTextCursor cursor = edit->textCursor();
        if (cursor.block().text().trimmed().isEmpty()) return false;
        cursor.movePosition(QTextCursor::EndOfBlock);
        cursor.insertText("\n" + QLatin1String(kImmediateNote) + "\n");
        edit->setTextCursor(cursor);
        return true;
    }
};

// Add File's list of types: the files it adds, then each kind by the name
// the IDE gives it.
constexpr const char* kAddFileFilter =
    "VB Files|*.frm;*.bas;*.cls;*.ctl;*.pag;*.dob|Forms (*.frm)|*.frm|Modules (*.bas)|*.bas|"
    "Class Modules (*.cls)|*.cls|User Controls (*.ctl)|*.ctl|Property Pages (*.pag)|*.pag|"
    "User Documents (*.dob)|*.dob|All Files (*.*)|*.*";

// The Project window's folder of a kind of component, as the IDE names it.
QString folderOf(ide::ComponentType type) {
    switch (type) {
    case ide::vbext_ct_StdModule: return "Modules";
    case ide::vbext_ct_ClassModule: return "Class Modules";
    case ide::vbext_ct_UserControl: return "User Controls";
    case ide::vbext_ct_PropPage: return "Property Pages";
    case ide::vbext_ct_DocObject: return "User Documents";
    case ide::vbext_ct_ActiveXDesigner: return "Designers";
    case ide::vbext_ct_RelatedDocument:
    case ide::vbext_ct_ResFile: return "Related Documents";
    default: return "Forms";
    }
}

}  // namespace

MainWindow::MainWindow(std::shared_ptr<ide::VBE> vbe, QWidget* parent) : QMainWindow(parent), vbe_(std::move(vbe)) {
    setWindowTitle("Halvornex IDE");
    setObjectName("HalvornexIDE");
    setWindowIcon(programIcon());
    mdi_ = new QMdiArea(this);
    mdi_->setViewMode(QMdiArea::SubWindowView);
    mdi_->setBackground(QColor(128, 128, 128));
    setCentralWidget(mdi_);

    auto* projectDock = new QDockWidget("Project", this);
    projectDock->setObjectName("ProjectWindow");
    auto* holder = new QWidget(projectDock);
    auto* bar = new QToolBar(holder);
    QAction* viewCode = bar->addAction("View Code");
    QAction* viewObject = bar->addAction("View Object");
    // The window's buttons are Tab stops, as its list is.
    for (QAction* a : {viewCode, viewObject}) bar->widgetForAction(a)->setFocusPolicy(Qt::TabFocus);
    tree_ = new QTreeWidget(holder);
    tree_->setHeaderHidden(true);
    tree_->setAccessibleName("Project");
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(tree_);
    projectDock->setWidget(holder);
    addDockWidget(Qt::LeftDockWidgetArea, projectDock);

    immediateDock_ = new QDockWidget("Immediate", this);
    immediateDock_->setObjectName("Immediate");
    immediate_ = new QPlainTextEdit(immediateDock_);
    immediate_->setAccessibleName("Immediate");
    immediate_->installEventFilter(new ImmediateKeys(immediate_));
    // Tab goes on to the next window (Ctrl+Tab types a tab).
    dialogs::setTabKey(immediate_, dialogs::TabKey::MovesOn);
    immediateDock_->setWidget(immediate_);
    // Debug.Print of the macros run inside the IDE: a macro's text may
    // carry a word in any script, as a file name does (a macro file read
    // as UTF-8).
    vbe_->setImmediateOutput([w = QPointer<QPlainTextEdit>(immediate_)](std::string_view text) {
        if (!w) return;
        w->moveCursor(QTextCursor::End);
        w->insertPlainText(vbfs::qtName(text));
        w->ensureCursorVisible();
    });
    addDockWidget(Qt::BottomDockWidgetArea, immediateDock_);
    resizeDocks({immediateDock_}, {110}, Qt::Vertical);
    resizeDocks({projectDock}, {230}, Qt::Horizontal);

    connect(viewCode, &QAction::triggered, this, [this] { openItem(tree_->currentItem(), true); });
    connect(viewObject, &QAction::triggered, this, [this] { openItem(tree_->currentItem(), false); });
    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { openItem(item, false); });
    connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (!item) return;
        for (const auto& p : vbe_->VBProjects()->items())
            for (const auto& c : p->VBComponents()->items())
                if (item->data(0, kComponentRole).toULongLong() == reinterpret_cast<quintptr>(c.get())) {
                    vbe_->setSelectedVBComponent(c);
                    return;
                }
    });
    connect(mdi_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        for (const auto& [window, w] : subWindows_)
            if (w == sub)
                for (const auto& model : vbe_->Windows()->items())
                    if (model.get() == window && vbe_->ActiveWindow() != model) {
                        if (auto pane = std::dynamic_pointer_cast<ide::CodePane>(model->owner.lock()))
                            vbe_->setActiveCodePane(pane);
                        vbe_->focus(model);
                    }
        selectComponentOf(sub);
    });
    // Going back into a code window or designer, even the one already in
    // front, selects its component, as the Project window does in the IDE:
    // File > Save and the add-ins act on the window the user works in.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        for (QWidget* w = now; w; w = w->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) {
                if (sub->mdiArea() == mdi_) selectComponentOf(sub);
                return;
            }
    });
    connect(immediateDock_, &QDockWidget::visibilityChanged, this, [this](bool on) {
        auto w = vbe_->Windows()->Item(automation::Variant("Immediate"));
        if (w->Visible() != on && !immediateDock_->isHidden() == on) w->setVisible(on);
    });

    askName_ = [this](const std::string& prompt, const std::string& current) -> std::optional<std::string> {
        std::optional<std::string> name = dialogs::dialogService().input(this, prompt, "Rename", current);
        if (!name) return std::nullopt;
        return std::string(vbrt::trimWhiteSpace(*name));
    };
    // Ctrl+W and Ctrl+F4 close the code window or designer the keys are in.
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::CTRL | Qt::Key_F4)}) {
        auto* close = new QShortcut(keys, mdi_, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(close, &QShortcut::activated, this, [this] {
            if (QMdiSubWindow* sub = mdi_->activeSubWindow()) sub->close();
        });
    }
    listenToken_ = vbe_->listen([this](const ide::Change& c) { onChange(c); });
    connectBuiltInControls();
    vbe_->Windows()->Item(automation::Variant("Immediate"))->setVisible(true);
    rebuildMenus();
    rebuildTree();
    syncWindows();
    resize(1100, 760);
}

MainWindow::~MainWindow() {
    vbe_->unlisten(listenToken_);
    vbe_->MainWindow()->hWnd = 0;
}

void MainWindow::connectBuiltInControls() {
    auto on = [this](const char* barName, const char* caption, std::function<void()> fn) {
        auto ctl =
            vbe_->CommandBars()->Item(automation::Variant(barName))->Controls()->Item(automation::Variant(caption));
        auto source = vbe_->Events()->source(ide::EventSource::CommandBar, ctl);
        source->connectEvent("Click", [fn](automation::Args&) { fn(); });
        builtIn_.push_back(source);
    };
    // As VB does: the projects open are saved if the user wants, then
    // closed, and the one chosen opens in their place.
    on("File", "&Open Project...", [this] {
        if (!askToSaveAll()) return;
        std::string path = vbe_->prompter().openFileName("Open Project", "Project Files (*.vbp)|*.vbp;*.VBP");
        if (path.empty()) return;
        const auto open = vbe_->VBProjects()->items();
        for (const auto& p : open) attempt([&] { vbe_->VBProjects()->Remove(p); });
        openProject(vbfs::qtName(path));
    });
    on("File", "&Save Project", [this] {
        if (auto p = currentProject()) attempt([p] { p->SaveAs(p->FileName()); });
    });
    // Moves the project: its file elsewhere, its components named from there.
    on("File", "Sav&e Project As...", [this] {
        if (auto p = currentProject()) attempt([p] { p->SaveAs(""); });
    });
    on("File", "Save F&ile", [this] {
        if (auto c = vbe_->SelectedVBComponent()) attempt([c] { c->SaveAs(c->FileNames(1)); });
    });
    on("File", "Save File &As...", [this] {
        if (auto c = vbe_->SelectedVBComponent()) attempt([c] { c->SaveAs(""); });
    });
    on("File", "E&xit", [this] { close(); });
    on("View", "&Code", [this] { openItem(tree_->currentItem(), true); });
    on("View", "O&bject", [this] { openItem(tree_->currentItem(), false); });
    on("View", "&Immediate Window", [this] {
        auto w = vbe_->Windows()->Item(automation::Variant("Immediate"));
        w->setVisible(true);
        vbe_->focus(w);
        immediate_->setFocus();
    });
    on("View", "&Project Explorer", [this] {
        tree_->parentWidget()->parentWidget()->show();
        tree_->setFocus();
    });
    auto adding = [this](ide::ComponentType type) {
        return [this, type] {
            auto p = currentProject();
            if (!p) return;
            attempt([&] { showNew(p->VBComponents()->Add(type)); });
        };
    };
    on("Project", "Add &Module", adding(ide::vbext_ct_StdModule));
    on("Project", "Add &Class Module", adding(ide::vbext_ct_ClassModule));
    on("Project", "Add &Form", adding(ide::vbext_ct_VBForm));
    on("Project", "Add F&ile...", [this] {
        auto p = currentProject();
        if (!p) return;
        // In the project's folder, where its files are.
        std::string path =
            vbe_->prompter().openFileNameIn("Add File", kAddFileFilter, vbfs::directoryOf(p->FileName()));
        if (!path.empty()) attempt([&] { showNew(p->VBComponents()->AddFile(path)); });
    });
    on("Project", "&Remove", [this] {
        auto c = vbe_->SelectedVBComponent();
        if (!c || !askToSave({}, c->IsDirty() ? std::vector{c} : std::vector<std::shared_ptr<ide::VBComponent>>{}))
            return;
        attempt([c] { c->Collection()->Remove(c); });
    });
    on("Project", "Re&name...", [this] {
        auto c = vbe_->SelectedVBComponent();
        if (!c) return;
        std::optional<std::string> name = askName_("Name of " + c->Name() + ":", c->Name());
        if (name && *name != c->Name()) attempt([&] { c->setName(*name); });
    });
    on("Run", "Start", [this] { vbe_->run(); });
    on("Run", "End", [this] { vbe_->end(); });
    on("Add-Ins", "&Add-In Manager...", [this] { showAddInManager(); });
}

bool MainWindow::openProject(const QString& path) {
    try {
        auto p = vbe_->VBProjects()->AddFromFile(vbfs::suiteTextFromQt(path));
        if (!p->loadProblems().empty()) {
            // As VB does: one message, the details line by line in a log beside the project.
            const std::string log = p->loadLogPath();
            std::string error;
            std::string text = vbfs::writeFileAtomically(log, p->loadLog(), &error)
                                   ? "Errors during load. Refer to '" + log + "' for details."
                                   : "Errors during load. The log could not be written to '" + log + "': " + error;
            text += "\r\n";
            for (const auto& m : p->loadProblems()) text += "\r\n" + m;
            vbe_->prompter().message(text, "Halvornex IDE", 48);
        }
        return true;
    } catch (const automation::Error& e) {
        vbe_->prompter().message("Could not open " + vbfs::suiteTextFromQt(path) + ":\r\n" + e.description(),
                                 "Halvornex IDE", 16);
        return false;
    }
}

std::shared_ptr<ide::VBProject> MainWindow::currentProject() const {
    if (auto c = vbe_->SelectedVBComponent()) return c->project();
    if (auto p = vbe_->ActiveVBProject()) return p;
    const auto& projects = vbe_->VBProjects()->items();
    return projects.empty() ? nullptr : projects.front();
}

bool MainWindow::attempt(const std::function<void()>& command) {
    try {
        command();
        return true;
    } catch (const automation::Error& e) {
        vbe_->prompter().message(e.description(), "Halvornex IDE", 48);
        return false;
    }
}

void MainWindow::showNew(const std::shared_ptr<ide::VBComponent>& c) {
    vbe_->setSelectedVBComponent(c);
    if (c->Designer())
        c->Activate();
    else
        c->CodeModule()->CodePane()->Show();
}

void MainWindow::setNameAsker(NameAsker asker) { askName_ = std::move(asker); }

void MainWindow::selectComponentOf(QMdiSubWindow* sub) {
    if (!sub) return;
    for (const auto& [window, w] : subWindows_) {
        if (w != sub) continue;
        for (const auto& model : vbe_->Windows()->items()) {
            if (model.get() != window) continue;
            std::shared_ptr<ide::VBComponent> component;
            if (auto pane = std::dynamic_pointer_cast<ide::CodePane>(model->owner.lock()))
                component = pane->CodeModule()->Parent();
            else
                component = std::dynamic_pointer_cast<ide::VBComponent>(model->owner.lock());
            if (component && vbe_->SelectedVBComponent() != component) vbe_->setSelectedVBComponent(component);
            return;
        }
    }
}

bool MainWindow::askToSave(const std::vector<std::shared_ptr<ide::VBProject>>& projects,
                           const std::vector<std::shared_ptr<ide::VBComponent>>& components) {
    std::string list;
    for (const auto& p : projects) {
        std::string file = vbfs::fileNameOf(p->FileName());
        list += "\r\n" + p->Name() + (file.empty() ? std::string() : " (" + file + ")");
    }
    for (const auto& c : components) {
        std::string file = vbfs::fileNameOf(c->FileNames(1));
        list += "\r\n" + c->Name() + (file.empty() ? std::string() : " (" + file + ")");
    }
    if (list.empty()) return true;
    const int answer = vbe_->prompter().message("Save changes to the following files?" + list, "Halvornex IDE", 3 + 48);
    if (answer == 7) return true;   // No: the edits go
    if (answer != 6) return false;  // Cancel: nothing happens
    for (const auto& c : components)
        if (!attempt([&] { c->SaveAs(c->FileNames(1)); }) || c->IsDirty()) return false;
    for (const auto& p : projects)
        if (!attempt([&] { p->SaveAs(p->FileName()); }) || p->IsDirty()) return false;
    return true;
}

void MainWindow::showAddInManager() {
    vbe_->Addins()->Update();
    AddInManager dlg(vbe_->Addins(), this);
    dialogs::dialogService().runModal(dlg);
}

void MainWindow::openItem(QTreeWidgetItem* item, bool code) {
    if (!item) return;
    for (const auto& p : vbe_->VBProjects()->items())
        for (const auto& c : p->VBComponents()->items()) {
            if (item->data(0, kComponentRole).toULongLong() != reinterpret_cast<quintptr>(c.get())) continue;
            try {
                if (code || !c->Designer()) {
                    vbe_->setSelectedVBComponent(c);
                    c->CodeModule()->CodePane()->Show();
                } else {
                    c->Activate();
                }
            } catch (const automation::Error& e) {
                vbe_->prompter().message(e.description(), "Halvornex IDE", 48);
            }
            return;
        }
}

void MainWindow::onChange(const ide::Change& change) {
    switch (change.kind) {
    case ide::Change::Projects:
    case ide::Change::Components:
        rebuildTree();
        nameComponentCommands();
        syncWindows();
        break;
    case ide::Change::SelectedComponent: {
        nameComponentCommands();
        tree_->blockSignals(true);
        auto c = vbe_->SelectedVBComponent();
        for (QTreeWidgetItem* item : tree_->findItems("", Qt::MatchContains | Qt::MatchRecursive))
            if (c && item->data(0, kComponentRole).toULongLong() == reinterpret_cast<quintptr>(c.get()))
                tree_->setCurrentItem(item);
        tree_->blockSignals(false);
        break;
    }
    case ide::Change::Code:
        for (const auto& [window, sub] : subWindows_)
            if (sub)
                if (auto* cw = qobject_cast<CodeWindow*>(sub->widget()))
                    if (cw->pane()->CodeModule() == change.object) cw->modelCodeChanged();
        break;
    case ide::Change::Selection:
        for (const auto& [window, sub] : subWindows_)
            if (sub)
                if (auto* cw = qobject_cast<CodeWindow*>(sub->widget()))
                    if (cw->pane() == change.object) cw->modelSelectionChanged();
        break;
    case ide::Change::Designer:
        for (const auto& [window, sub] : subWindows_)
            if (sub)
                if (auto* scroll = qobject_cast<QScrollArea*>(sub->widget())) scroll->widget()->update();
        break;
    case ide::Change::Windows: {
        syncWindows();
        // A code window or designer given the focus (SetFocus, a pane shown)
        // takes the keyboard, the one already in front too.
        const auto active = vbe_->ActiveWindow();
        if (!active || change.object != active) break;
        auto it = subWindows_.find(active.get());
        if (it != subWindows_.end() && it->second && it->second->widget() && !it->second->widget()->hasFocus())
            it->second->widget()->setFocus();
        break;
    }
    case ide::Change::ActivePane: syncWindows(); break;
    case ide::Change::CommandBars:
    case ide::Change::RunMode:
        if (!rebuildingMenus_) {
            rebuildingMenus_ = true;
            QMetaObject::invokeMethod(
                this, [this] { rebuildMenus(); }, Qt::QueuedConnection);
        }
        setWindowTitle(vbe_->running() ? QStringLiteral("Halvornex IDE [run]") : QStringLiteral("Halvornex IDE"));
        break;
    case ide::Change::Addins: break;
    case ide::Change::Focus: focusWindow(std::dynamic_pointer_cast<ide::Window>(change.object)); break;
    }
}

void MainWindow::focusAfterClosing(QMdiSubWindow* closed) {
    // The window used before it takes the keys, else the Project window:
    // the keys never go nowhere.
    const QList<QMdiSubWindow*> order = mdi_->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        QMdiSubWindow* sub = *it;
        if (sub == closed || !sub->isVisible() || !sub->widget()) continue;
        mdi_->setActiveSubWindow(sub);
        sub->widget()->setFocus(Qt::OtherFocusReason);
        return;
    }
    tree_->parentWidget()->parentWidget()->show();
    tree_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::focusWindow(const std::shared_ptr<ide::Window>& window) {
    if (!window) return;
    if (window->Type() == ide::vbext_wt_Immediate) {
        immediate_->setFocus();
        return;
    }
    if (auto it = subWindows_.find(window.get()); it != subWindows_.end() && it->second && it->second->isVisible()) {
        mdi_->setActiveSubWindow(it->second);
        it->second->widget()->setFocus(Qt::OtherFocusReason);
        return;
    }
    QDockWidget* dock = window->Type() == ide::vbext_wt_ToolWindow ? dockOf(window) : nullptr;
    if (!dock || !dock->widget()) return;
    // The keys go to the tool window's first control, as View's entries
    // take them to the IDE's own windows.
    dock->show();
    dock->raise();
    dock->activateWindow();
    QWidget* area = dock->widget();
    for (QWidget* w = area->nextInFocusChain(); w != area; w = w->nextInFocusChain())
        if (area->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    area->setFocus(Qt::OtherFocusReason);
}

void MainWindow::rebuildTree() {
    tree_->blockSignals(true);
    tree_->clear();
    for (const auto& p : vbe_->VBProjects()->items()) {
        const std::string projectFile = vbfs::fileNameOf(p->FileName());
        auto* top = new QTreeWidgetItem(
            tree_,
            {vbrt::fromCp1252(p->Name()) + (projectFile.empty() ? QString() : " (" + vbfs::qtName(projectFile) + ")")});
        std::map<QString, QTreeWidgetItem*> folders;
        for (const auto& c : p->VBComponents()->items()) {
            const QString name = folderOf(c->Type());
            QTreeWidgetItem*& folder = folders[name];
            if (!folder) {
                folder = new QTreeWidgetItem(top, {name});
                folder->setExpanded(true);
            }
            // A component never saved has no file to name.
            const std::string file = vbfs::fileNameOf(c->FileNames(1));
            auto* item = new QTreeWidgetItem(
                folder, {vbrt::fromCp1252(c->Name()) + (file.empty() ? QString() : " (" + vbfs::qtName(file) + ")")});
            item->setData(0, kComponentRole, QVariant::fromValue(reinterpret_cast<quintptr>(c.get())));
            if (c == vbe_->SelectedVBComponent()) tree_->setCurrentItem(item);
        }
        top->setExpanded(true);
    }
    tree_->sortItems(0, Qt::AscendingOrder);
    tree_->blockSignals(false);
}

void MainWindow::rebuildMenus() {
    rebuildingMenus_ = false;
    menuBar()->clear();
    actions_.clear();
    auto menuBarModel = vbe_->CommandBars()->Item(automation::Variant("Menu Bar"));
    for (const auto& top : menuBarModel->Controls()->items()) {
        if (!top->popup || !top->visible) continue;
        QMenu* menu = menuBar()->addMenu(vbrt::fromCp1252(top->caption));
        for (const auto& ctl : top->popup->Controls()->items()) {
            if (!ctl->visible) continue;
            QAction* a = menu->addAction(vbrt::fromCp1252(ctl->caption));
            a->setEnabled(ctl->enabled);
            for (const Shortcut& key : shortcuts())
                if (top->popup->name == key.bar && ctl->caption == key.caption) a->setShortcut(QKeySequence(key.keys));
            if (!ctl->face.empty()) {
                QImage img = QImage::fromData(reinterpret_cast<const uchar*>(ctl->face.data()),
                                              static_cast<int>(ctl->face.size()));
                if (!img.isNull()) a->setIcon(QIcon(QPixmap::fromImage(img)));
            }
            std::weak_ptr<ide::CommandBarControl> weak = ctl;
            connect(a, &QAction::triggered, this, [weak] {
                if (auto c = weak.lock()) c->Execute();
            });
            actions_[ctl.get()] = a;
        }
    }
    nameComponentCommands();
}

void MainWindow::nameComponentCommands() {
    auto c = vbe_->SelectedVBComponent();
    const QString name = c ? vbrt::fromCp1252(c->Name()) : QString();
    const struct {
        const char* bar;
        const char* caption;
        QString named;
    } commands[] = {
        {"File", "Save F&ile", "&Save " + name},
        {"File", "Save File &As...", "Save " + name + " &As..."},
        {"Project", "&Remove", "&Remove " + name},
    };
    for (const auto& command : commands) {
        auto bar = vbe_->CommandBars()->Item(automation::Variant(command.bar));
        for (const auto& ctl : bar->Controls()->items())
            if (ctl->caption == command.caption)
                if (auto it = actions_.find(ctl.get()); it != actions_.end() && it->second) {
                    it->second->setText(c ? command.named : vbrt::fromCp1252(command.caption));
                    it->second->setEnabled(ctl->enabled && c);
                }
    }
}

QAction* MainWindow::actionOf(const std::shared_ptr<ide::CommandBarControl>& control) const {
    if (rebuildingMenus_) const_cast<MainWindow*>(this)->rebuildMenus();
    auto it = actions_.find(control.get());
    return it == actions_.end() ? nullptr : it->second.data();
}

CodeWindow* MainWindow::codeWindowOf(const std::shared_ptr<ide::CodePane>& pane) const {
    if (!pane) return nullptr;
    auto it = subWindows_.find(pane->Window().get());
    return it == subWindows_.end() || !it->second ? nullptr : qobject_cast<CodeWindow*>(it->second->widget());
}

DesignerView* MainWindow::designerOf(const std::shared_ptr<ide::VBComponent>& component) const {
    for (const auto& [window, sub] : subWindows_)
        if (sub)
            if (auto* scroll = qobject_cast<QScrollArea*>(sub->widget()))
                if (auto* view = qobject_cast<DesignerView*>(scroll->widget()))
                    if (view->form()->component() == component) return view;
    return nullptr;
}

QDockWidget* MainWindow::dockOf(const std::shared_ptr<ide::Window>& window) const {
    auto it = docks_.find(window.get());
    return it == docks_.end() ? nullptr : it->second.data();
}

void MainWindow::syncWindows() {
    const auto& windows = vbe_->Windows()->items();
    // Windows the model dropped.
    auto alive = [&windows](const ide::Window* window) {
        return std::any_of(windows.begin(), windows.end(), [window](const auto& w) { return w.get() == window; });
    };
    for (auto it = subWindows_.begin(); it != subWindows_.end();) {
        if (!alive(it->first)) {
            if (it->second) it->second->deleteLater();
            it = subWindows_.erase(it);
        } else {
            ++it;
        }
    }
    // A tool window dropped (its add-in disconnected) keeps its place for
    // the next window of its key or class.
    std::vector<QPointer<QDockWidget>> dropped;
    for (auto it = docks_.begin(); it != docks_.end();) {
        if (alive(it->first)) {
            ++it;
            continue;
        }
        dropped.push_back(it->second);
        it = docks_.erase(it);
    }
    for (const QPointer<QDockWidget>& dock : dropped) {
        if (!dock) continue;
        // Its hiding speaks for no window any more.
        QObject::disconnect(dock, nullptr, this, nullptr);
        saveToolWindowPlace(dock, vbrt::toCp1252(dock->objectName()),
                            vbrt::toCp1252(dock->property(kOwnerProperty).toString()));
        removeDockWidget(dock);
        dock->deleteLater();
    }
    for (const auto& w : windows) {
        switch (w->Type()) {
        case ide::vbext_wt_Immediate: immediateDock_->setVisible(w->Visible()); break;
        case ide::vbext_wt_CodeWindow:
        case ide::vbext_wt_Designer: {
            auto& sub = subWindows_[w.get()];
            if (!sub && w->Visible()) {
                QWidget* content = nullptr;
                if (auto pane = std::dynamic_pointer_cast<ide::CodePane>(w->owner.lock())) {
                    content = new CodeWindow(pane);
                } else if (auto comp = std::dynamic_pointer_cast<ide::VBComponent>(w->owner.lock())) {
                    auto* scroll = new QScrollArea;
                    auto* view = new DesignerView(comp->Designer());
                    view->resize(view->sizeHint());
                    scroll->setWidget(view);
                    scroll->setBackgroundRole(QPalette::Dark);
                    // The keys go to the designer, never to the area round it.
                    scroll->setFocusPolicy(Qt::NoFocus);
                    scroll->setFocusProxy(view);
                    content = scroll;
                }
                if (!content) break;
                sub = new ModelSubWindow(w, mdi_);
                sub->setWidget(content);
                // Tab stops at the window's content; the frame would only
                // hand the focus back to it.
                sub->setFocusPolicy(Qt::NoFocus);
                sub->setWindowIcon(windowIcon());
                sub->setAttribute(Qt::WA_DeleteOnClose, false);
                // The shell's own Ctrl+W and Ctrl+F4 close it: the keys of its
                // frame's menu would stand beside them, one set per window.
                if (QMenu* frameMenu = sub->systemMenu())
                    for (QAction* a : frameMenu->actions())
                        if (a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)) ||
                            a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4)))
                            a->setShortcuts({});
                mdi_->addSubWindow(sub);
                // Cascade from the top left and stay inside the area, as the IDE places new windows.
                int n = static_cast<int>(mdi_->subWindowList().size()) - 1;
                QPoint at((n % 8) * 24, (n % 8) * 24);
                QSize want =
                    w->Type() == ide::vbext_wt_CodeWindow ? QSize(640, 420) : content->sizeHint() + QSize(40, 60);
                QSize room = mdi_->viewport()->size() - QSize(at.x(), at.y());
                sub->setGeometry(QRect(at, want.boundedTo(room.expandedTo(QSize(200, 150)))));
            }
            if (sub) {
                sub->setWindowTitle(vbrt::fromCp1252(w->Caption()));
                // A client reads the code by the window's caption.
                if (auto* code = qobject_cast<CodeWindow*>(sub->widget())) code->setAccessibleName(sub->windowTitle());
                if (sub->isVisible() != w->Visible()) {
                    QWidget* focus = QApplication::focusWidget();
                    const bool hadKeys = !w->Visible() && (mdi_->activeSubWindow() == sub ||
                                                           (focus && (focus == sub || sub->isAncestorOf(focus))));
                    sub->setVisible(w->Visible());
                    // After the area has made another window active in its
                    // own way (the next in its list).
                    if (hadKeys)
                        QMetaObject::invokeMethod(
                            this, [this, closed = QPointer<QMdiSubWindow>(sub)] { focusAfterClosing(closed); },
                            Qt::QueuedConnection);
                }
            }
            break;
        }
        case ide::vbext_wt_ToolWindow: {
            auto& dock = docks_[w.get()];
            if (!dock) {
                dock = new QDockWidget(vbrt::fromCp1252(w->Caption()), this);
                dock->setObjectName(vbrt::fromCp1252(w->positionKey));
                dock->setProperty(kOwnerProperty, vbrt::fromCp1252(w->progId));
                QWidget* content = nullptr;
                if (auto* doc = dynamic_cast<ToolWindowDocument*>(w->docObject.get()))
                    content = doc->createWidget(dock);
                else if (w->docObject)
                    for (const DocumentFace& face : documentFaces())
                        if ((content = face(*w->docObject, dock))) break;
                if (!content) content = new QLabel(vbrt::fromCp1252(w->progId), dock);
                dock->setWidget(content);
                addDockWidget(Qt::RightDockWidgetArea, dock);
                restoreToolWindowPlace(dock, w->positionKey, w->progId);
                std::weak_ptr<ide::Window> weak = w;
                connect(dock, &QDockWidget::visibilityChanged, this, [weak, d = dock.data()](bool) {
                    auto model = weak.lock();
                    if (model && d->isHidden() && model->Visible()) model->setVisible(false);
                });
            }
            dock->setWindowTitle(vbrt::fromCp1252(w->Caption()));
            if (dock->isHidden() == w->Visible()) dock->setVisible(w->Visible());
            break;
        }
        default: break;
        }
    }
    if (auto active = vbe_->ActiveWindow()) {
        auto it = subWindows_.find(active.get());
        if (it != subWindows_.end() && it->second && mdi_->activeSubWindow() != it->second) {
            mdi_->setActiveSubWindow(it->second);
            it->second->widget()->setFocus();
        }
        if (active->Type() == ide::vbext_wt_Immediate) immediate_->setFocus();
    }
}

namespace {

// The class of the document a tool window shows, kept with its place: an
// add-in that gives its window a new key at every start (a time stamp in
// it) still has one line, rewritten, and finds its place again.
std::string placeOwner(const std::string& value) {
    std::size_t at = std::string::npos;
    for (int n = 0; n < 6; ++n)
        if ((at = value.find(',', at + 1)) == std::string::npos) return {};
    return value.substr(at + 1);
}

}  // namespace

void MainWindow::saveToolWindowPlace(QDockWidget* dock, const std::string& key, const std::string& owner) {
    if (key.empty()) return;
    QRect g = dock->geometry();
    std::string value = std::to_string(static_cast<int>(dockWidgetArea(dock))) + "," +
                        (dock->isFloating() ? "1" : "0") + "," + std::to_string(vbrt::twipsOf(g.x())) + "," +
                        std::to_string(vbrt::twipsOf(g.y())) + "," + std::to_string(vbrt::twipsOf(g.width())) + "," +
                        std::to_string(vbrt::twipsOf(g.height()));
    if (!owner.empty()) {
        value += "," + owner;
        for (const auto& [other, stored] : profile::GetAllSettings(kSettingsApplication, kToolWindowSection))
            if (other != key && placeOwner(stored) == owner)
                profile::DeleteSetting(kSettingsApplication, kToolWindowSection, other);
    }
    profile::SaveSetting(kSettingsApplication, kToolWindowSection, key, value);
}

void MainWindow::restoreToolWindowPlace(QDockWidget* dock, const std::string& key, const std::string& owner) {
    std::string value = profile::GetSetting(kSettingsApplication, kToolWindowSection, key, "");
    if (value.empty() && !owner.empty())
        for (const auto& [other, stored] : profile::GetAllSettings(kSettingsApplication, kToolWindowSection))
            if (placeOwner(stored) == owner) value = stored;
    QStringList parts = vbrt::fromCp1252(value).split(',');
    if (parts.size() < 6) {
        // A first showing beside other tool windows shares their width: the
        // code windows are not squeezed for it (an About window asks for
        // half the screen), and the area is as wide after it closes.
        for (QDockWidget* other : findChildren<QDockWidget*>())
            if (other != dock && other != immediateDock_ && !other->isHidden() && !other->isFloating() &&
                dockWidgetArea(other) == dockWidgetArea(dock))
                return;
        // The first in its area: wide enough for its caption and a few buttons or words.
        const int caption = dock->fontMetrics().horizontalAdvance(dock->windowTitle()) + 60;
        resizeDocks({dock}, {std::max({dock->widget() ? dock->widget()->sizeHint().width() : 0, caption, 200})},
                    Qt::Horizontal);
        return;
    }
    auto area = static_cast<Qt::DockWidgetArea>(parts[0].toInt());
    if (area == Qt::LeftDockWidgetArea || area == Qt::RightDockWidgetArea || area == Qt::TopDockWidgetArea ||
        area == Qt::BottomDockWidgetArea)
        addDockWidget(area, dock);
    if (parts[1] == "1") {
        dock->setFloating(true);
        dock->setGeometry(vbrt::pixelsOf(parts[2].toInt()), vbrt::pixelsOf(parts[3].toInt()),
                          vbrt::pixelsOf(parts[4].toInt()), vbrt::pixelsOf(parts[5].toInt()));
    }
}

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    // The window on screen is the one add-ins make their windows' owner.
    vbe_->MainWindow()->hWnd = static_cast<std::uintptr_t>(winId());
}

bool MainWindow::askToSaveAll() {
    std::vector<std::shared_ptr<ide::VBProject>> projects;
    std::vector<std::shared_ptr<ide::VBComponent>> components;
    for (const auto& p : vbe_->VBProjects()->items()) {
        if (p->IsDirty()) projects.push_back(p);
        for (const auto& c : p->VBComponents()->items())
            if (c->IsDirty()) components.push_back(c);
    }
    return askToSave(projects, components);
}

void MainWindow::closeEvent(QCloseEvent* e) {
    // Edits are not lost without a word: Yes saves through the model (a
    // save refused or failed keeps the window), No drops them, Cancel stays.
    // Then what the add-ins hold beside the files (a macro not saved).
    if (!askToSaveAll() || !vbe_->mayClose()) {
        e->ignore();
        return;
    }
    for (const auto& w : vbe_->Windows()->items())
        if (auto* dock = dockOf(w)) saveToolWindowPlace(dock, w->positionKey, w->progId);
    vbe_->Addins()->shutdown();
    e->accept();
    // The windows the shell or its add-ins opened beside it (a text tool's
    // window, a help page, ...) go with it, and the program ends with them.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->isVisible()) w->close();
}

}  // namespace ideshell

void ideshell::addDocumentFace(DocumentFace face) { documentFaces().push_back(std::move(face)); }
