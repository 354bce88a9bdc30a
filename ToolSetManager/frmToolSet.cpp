/*
 * Shows one tool set in an MDI child window: a ToolListView (a QTreeWidget) listing the tools of a
 * ToolSetModel, with the File, Edit, View, Window and Help menus, loading and saving, the property
 * dialogs, and cut, copy, paste and drag-and-drop of tools. The list is not rebuilt from scratch:
 * each time the model emits changed, refresh reconciles the items with the model's entries, and
 * items_ maps each tool's address to its item and the picture last drawn. Transfers between
 * windows share one state, mTSM::transfer(), holding DragTools, Source and TransferOperation. A
 * cut only ghosts the source's tools, and the paste later deletes them silently from the source.
 * updating_ is raised around programmatic edits of items so that onItemChanged does not treat them
 * as renames.
 */
#include "ToolSetManager/frmToolSet.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTextDocument>
#include <QToolBar>
#include <algorithm>

#include "ToolSetManager/MDI.h"
#include "ToolSetManager/recent_file_menu.h"
#include "common/vbhsettings/Settings.h"
#include "ToolSetManager/tsm_program.h"
#include "dialogs/accessibility.h"
#include "dialogs/dialog_service.h"
#include "common/vbhsettings/window_position.h"
#include "common/vbhtoolhelp/frmToolHelp.h"
#include "ToolSetManager/frmToolProps.h"
#include "ToolSetManager/frmTSProps.h"
#include "ToolSetManager/tool_set_report.h"
#include "print/print_services.h"
#include "ToolSetManager/mTSM.h"
#include "common/vbhsettings/mTwiddle.h"
#include "rtf/rtf.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"
#include "vbfs/native_path.h"

namespace {

// An item's tool, and whether the list shows it ghosted.
constexpr int kToolRole = Qt::UserRole + 1;
// Holds whether the item is drawn ghosted right now, so refresh restyles an item only when its
// ghosting changes.
constexpr int kGhostRole = Qt::UserRole + 2;

// Zero-pads to three digits, so 7 becomes "007" and 123 stays "123". As text, the Position column
// then sorts in numeric order up to 999.
QString positionText(int position) { return QString("%1").arg(position, 3, 10, QChar('0')); }

// Converts the text to cp1252 and shows it under the program's title. Callers compare the button
// code returned against the vbrt::msgbox constants.
int ask(QWidget* parent, const QString& text, int style) {
    return dialogs::dialogService().message(parent, vbrt::toCp1252(text), tsm::kTitle, style);
}

// The button image a new tool starts with.
const QImage& defaultToolImage() {
    // The static local is initialised once, on the first call. It is a 16x16 grey face with a
    // dark-outlined grey block and a brown bar drawn below it.
    static const QImage image = [] {
        QImage face(16, 16, QImage::Format_RGB32);
        face.fill(QColor(192, 192, 192));
        QPainter p(&face);
        p.setPen(QColor(64, 64, 64));
        p.setBrush(QColor(128, 128, 128));
        p.drawRect(2, 3, 8, 4);
        p.setBrush(QColor(160, 100, 40));
        p.drawRect(5, 7, 2, 7);
        return face;
    }();
    return image;
}

}  // namespace

// In-place editing starts only from the edit key or a click on an item that is already selected.
// Qt's own drag start is switched off because the list view's mouseMoveEvent starts drags through
// the window.
ToolListView::ToolListView(frmToolSet& owner) : QTreeWidget(&owner), owner_(owner) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setRootIsDecorated(false);
    setAcceptDrops(true);
    setDragEnabled(false);  // the window starts its drags itself
    setDropIndicatorShown(false);
    setIconSize(QSize(16, 16));
}

QWidget* ToolListView::editor() const {
    // While an edit is open this is the index widget of the current index, or the focused widget
    // when there is none; otherwise it is null.
    return isEditing() ? indexWidget(currentIndex()) ? indexWidget(currentIndex()) : focusWidget() : nullptr;
}

bool ToolListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Only the description is edited in place.
    if (index.column() != frmToolSet::ColDescription) return false;
    // The filter goes on the edit box only after the base class has created it, so that its
    // ShortcutOverride events reach eventFilter below.
    if (!QTreeWidget::edit(index, trigger, event)) return false;
    if (QWidget* box = editor()) box->installEventFilter(this);
    return true;
}

// RevertModelCache closes the box without writing its text back to the item, so no itemChanged
// arrives and nothing is renamed.
void ToolListView::endEditUnchanged() {
    if (QWidget* box = editor()) closeEditor(box, QAbstractItemDelegate::RevertModelCache);
}

bool ToolListView::eventFilter(QObject* watched, QEvent* event) {
    // Ignoring ShortcutOverride and returning true stops the line edit from claiming Ctrl+X/C/V
    // for its own text.
    if (event->type() == QEvent::ShortcutOverride && watched == editor()) {
        auto* key = static_cast<QKeyEvent*>(event);
        for (QKeySequence::StandardKey command : {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste})
            if (key->matches(command)) {
                // Not the edit box's: the shortcut of the window's command runs.
                event->ignore();
                return true;
            }
    }
    return QTreeWidget::eventFilter(watched, event);
}

// Forwards unchanged.
void ToolListView::mousePressEvent(QMouseEvent* event) { QTreeWidget::mousePressEvent(event); }

void ToolListView::mouseMoveEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    // A drag starts on a move with only the left button held, while the transfer state allows
    // dragging and the list has a current item. lastDrag_ skips a move reported at the same point
    // as the last drag start.
    if (owner_.DragAllowedHere() && event->buttons() == Qt::LeftButton && currentItem() && pos != lastDrag_) {
        lastDrag_ = pos;
        owner_.startDragFromList();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void ToolListView::mouseReleaseEvent(QMouseEvent* event) {
    // Removes any target highlight a drag over the list may have left behind.
    owner_.clearDropHighlight();
    QTreeWidget::mouseReleaseEvent(event);
}

void ToolListView::dragEnterEvent(QDragEnterEvent* event) {
    // Any drag is accepted while a transfer holds tools; the mime data is never read.
    if (mTSM::transfer().DragTools)
        event->acceptProposedAction();
    else
        event->ignore();
}

void ToolListView::dragMoveEvent(QDragMoveEvent* event) {
    // dragOverAt highlights the item under the pointer. The effect is a move when the drag began
    // in this window and a copy otherwise.
    int effect = owner_.dragOverAt(event->position().toPoint());
    event->setDropAction(effect == mTSM::EffectMove ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void ToolListView::dropEvent(QDropEvent* event) {
    owner_.dropAt(event->position().toPoint());
    // dropAt has already done the copy or move through PasteTools. The action reported back is
    // copy in every case.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

// The context menu is the window's Edit menu, with Tool Help added for the moment it is open.
void ToolListView::contextMenuEvent(QContextMenuEvent* event) { owner_.showContextMenu(event->globalPos()); }

void ToolListView::keyReleaseEvent(QKeyEvent* event) {
    // Escape is handled on release and only outside an edit, where it would otherwise cancel the
    // edit; it clears the selection.
    if (event->key() == Qt::Key_Escape && !isEditing()) owner_.DeselectAll();
    QTreeWidget::keyReleaseEvent(event);
}

frmToolSet::frmToolSet(MDI& mdi) : QWidget(nullptr), mdi_(mdi) {
    tsm::giveHelpTopic(this, 10);
    setObjectName("frmToolSet");
    setAttribute(Qt::WA_DeleteOnClose);
    lblToolSet_ = new QLabel("New Tool Set", this);
    QFont f = lblToolSet_->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 2);
    lblToolSet_->setFont(f);
    lblToolSet_->setMargin(4);
    lblToolSet_->installEventFilter(this);
    lvTools_ = new ToolListView(*this);
    lvTools_->setAccessibleName("Tools");
    lvTools_->setHeaderLabels({"Tool Description", "Position", "Tool Location"});
    // The column widths are given in twips and converted to pixels.
    lvTools_->header()->resizeSection(ColDescription, vbrt::pixelsOf(5080));
    lvTools_->header()->resizeSection(ColPosition, vbrt::pixelsOf(1552));
    lvTools_->header()->resizeSection(ColLocation, vbrt::pixelsOf(1440));
    lvTools_->headerItem()->setTextAlignment(ColPosition, Qt::AlignCenter);
    lvTools_->header()->setSectionsClickable(true);
    dialogs::givePressableColumnHeaders(lvTools_);
    lvTools_->installEventFilter(this);
    // A click on a header sorts by that column; clicking the same column again reverses the order.
    connect(lvTools_->header(), &QHeaderView::sectionClicked, this, &frmToolSet::sortByColumn);
    connect(lvTools_, &QTreeWidget::itemChanged, this, &frmToolSet::onItemChanged);
    connect(lvTools_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int column) {
        // A double click opens the properties of the current item, not necessarily of the item
        // clicked.
        if (lvTools_->topLevelItemCount() >= 1) EditToolProperties();
    });

    // Resizes restart this 50 ms single-shot timer, so LayoutControls runs once after a burst of
    // resize events.
    tmrResize_.setInterval(50);
    tmrResize_.setSingleShot(true);
    connect(&tmrResize_, &QTimer::timeout, this, &frmToolSet::LayoutControls);

    model_ = std::make_shared<ToolSetModel>();
    // Every change of the model brings the list back in step with it through refresh.
    connect(model_.get(), &ToolSetModel::changed, this, [this] { refresh(); });
    buildMenus();
    recentMenu_->rebuild(mdi_.RecentFiles());
    EnableByTag("L", true);
    applySort();
    resize(kDesignSize);
    LayoutControls();
}

frmToolSet::~frmToolSet() = default;

void frmToolSet::buildMenus() {
    // An entry with a key is the window's too, so that its key works while
    // the menu is closed.
    auto entry = [this](QMenu* menu, const char* caption, const char* key, auto run) {
        QAction* a = menu->addAction(QLatin1String(caption));
        if (*key) {
            a->setShortcut(QKeySequence(QLatin1String(key)));
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(a);
        }
        connect(a, &QAction::triggered, this, run);
        return a;
    };

    mnuFile_ = new QMenu("&File", this);
    fileActs_.newToolSet = entry(mnuFile_, "&New Tool Set", "", [this] { mdi_.setAction("newtoolset"); });
    fileActs_.open = entry(mnuFile_, "&Open Tool Set...", "Ctrl+O", [this] { mdi_.setAction("open"); });
    mnuFile_->addSeparator();
    fileActs_.save = entry(mnuFile_, "&Save Tool Set", "Ctrl+S", [this] { SaveToolSet(); });
    fileActs_.saveAs = entry(mnuFile_, "Save Tool Set  &As...", "", [this] { SaveToolSetAs(); });
    mnuFile_->addSeparator();
    fileActs_.print = entry(mnuFile_, "&Print ...", "Ctrl+P", [this] { ShowReport(); });
    fileActs_.printSetup = entry(mnuFile_, "Print Set&up...", "", [this] { PrintSetup(); });
    mnuFile_->addSeparator();
    // Exit is added directly and not through entry, so it is not one of the window's own actions.
    fileActs_.exit = mnuFile_->addAction("E&xit");
    fileActs_.exit->setShortcut(QKeySequence("Ctrl+Q"));
    connect(fileActs_.exit, &QAction::triggered, &mdi_, [this] { mdi_.Exit(); });
    // Recent files are listed before Exit. Choosing one hands the path to the MDI as suite text
    // and asks it to open the file.
    recentMenu_ = std::make_unique<RecentFileMenu>(mnuFile_, fileActs_.exit, [this](const QString& path) {
        mdi_.OpenFileName = vbfs::suiteTextFromQt(path);
        mdi_.setAction("open");
    });

    // "P" marks what needs a tool in the list, "C" Paste; both start
    // disabled. Tool Help shows only in the list's context menu.
    mnuEdit_ = new QMenu("&Edit", this);
    // Each Edit command hides Tool Help again after it runs, because that entry is shown only
    // while the context menu is up. A non-empty tag starts the action disabled until EnableByTag
    // turns it on.
    auto editEntry = [&](const char* caption, const char* key, const char* tag, auto run) {
        QAction* a = entry(mnuEdit_, caption, key, [this, run] {
            run();
            editActs_.toolHelp->setVisible(false);
        });
        a->setProperty("tag", QString(QLatin1String(tag)));
        if (*tag) a->setEnabled(false);
        return a;
    };
    editActs_.newTool = editEntry("&New Tool...", "Ctrl+N", "", [this] { NewTool(); });
    editActs_.toolProperties = editEntry("&Tool Properties...", "Ctrl+E", "P", [this] { EditToolProperties(); });
    editActs_.toolHelp =
        editEntry("Tool &Help...", "", "", [this] { QTimer::singleShot(10, this, &frmToolSet::ShowToolHelp); });
    editActs_.toolSetProperties = editEntry("Tool Set &Properties...", "", "", [this] { EditToolSetProperties(); });
    mnuEdit_->addSeparator();
    editActs_.cut = editEntry("C&ut", "Ctrl+X", "P", [this] { CutTools(); });
    editActs_.copy = editEntry("&Copy", "Ctrl+C", "P", [this] { CopyTools(); });
    // The effect of a menu paste follows the transfer: a move after Cut, a copy after Copy.
    editActs_.paste = editEntry("&Paste", "Ctrl+V", "C", [this] { PasteTools(TransferEffect()); });
    editActs_.del = editEntry("De&lete", "Del", "P", [this] { DeleteSelectedTools(true); });
    editActs_.toolHelp->setVisible(false);

    mnuView_ = new QMenu("&View", this);
    viewActs_.list = entry(mnuView_, "&List", "", [this] { ShowList(); });
    viewActs_.details = entry(mnuView_, "&Details", "", [this] { ShowDetails(); });
    viewActs_.toolHelp = entry(mnuView_, "Tool &Help", "", [this] { ShowToolHelp(); });
    // List and Details carry an empty tag. View's Tool Help carries "P", so it is enabled together
    // with the other commands that need a tool.
    viewActs_.list->setProperty("tag", QString());
    viewActs_.details->setProperty("tag", QString());
    viewActs_.toolHelp->setProperty("tag", QString("P"));

    mnuWindow_ = new QMenu("&Window", this);
    // The Window menu is rebuilt each time it opens: the tiling commands, then a numbered entry
    // for each tool-set window, checked for the active one. Choosing an entry activates that
    // window's subwindow.
    connect(mnuWindow_, &QMenu::aboutToShow, this, [this] {
        mnuWindow_->clear();
        connect(mnuWindow_->addAction("Tile &Horizontally"), &QAction::triggered, &mdi_, &MDI::TileHorizontally);
        connect(mnuWindow_->addAction("Tile &Vertically"), &QAction::triggered, &mdi_, &MDI::TileVertically);
        connect(mnuWindow_->addAction("&Cascade"), &QAction::triggered, mdi_.mdiArea(), &QMdiArea::cascadeSubWindows);
        connect(mnuWindow_->addAction("&Arrange Icons"), &QAction::triggered, &mdi_, &MDI::ArrangeIcons);
        mnuWindow_->addSeparator();
        int n = 0;
        for (frmToolSet* w : mdi_.toolSetWindows()) {
            QAction* a = mnuWindow_->addAction(QString("&%1 %2").arg(++n).arg(w->caption()));
            a->setCheckable(true);
            a->setChecked(w == mdi_.activeToolSet());
            connect(a, &QAction::triggered, this,
                    [this, w] { mdi_.mdiArea()->setActiveSubWindow(mdi_.subWindowOf(w)); });
        }
    });
    mnuWindow_->addAction("&Cascade");  // so the menu is never empty before it first shows

    mnuHelp_ = new QMenu("&Help", this);
    connect(mnuHelp_->addAction("&Tool Set Manager..."), &QAction::triggered, this,
            [this] { tsm::showHelp(this, "TSM.HLP", 0); });
    connect(mnuHelp_->addAction("&VB Halvornex..."), &QAction::triggered, this, [this] { mdi_.showHelp(1); });
    connect(mnuHelp_->addAction("&About Tool  Set Manager..."), &QAction::triggered, &mdi_, &MDI::showAbout);
}

// The title is set both on this widget and on the MDI subwindow frame around it.
void frmToolSet::setCaption(const QString& caption) {
    setWindowTitle(caption);
    if (QMdiSubWindow* sub = mdi_.subWindowOf(this)) sub->setWindowTitle(caption);
}

void frmToolSet::setView(int view) {
    view_ = view;
    // Details shows the header and the Position and Location columns; List hides all three.
    const bool details = view == MDI::kViewDetails;
    lvTools_->setHeaderHidden(!details);
    lvTools_->setColumnHidden(ColPosition, !details);
    lvTools_->setColumnHidden(ColLocation, !details);
    // The toolbar's view button is checked only for the active window, or while no tool-set window
    // is registered yet.
    if (mdi_.activeToolSet() == this || mdi_.toolSetWindows().empty()) {
        if (QAction* a = mdi_.toolButton(QLatin1String(details ? "details" : "list"))) a->setChecked(true);
    }
}

void frmToolSet::setAction(const std::string& name) { DoAction(name); }

// Commands arrive by name from the MDI and its toolbar; a name not listed here does nothing.
// "open" records the file in the recent list only after a successful load.
void frmToolSet::DoAction(const std::string& name) {
    if (name == "open") {
        if (LoadToolSet()) addToRecentFiles();
    } else if (name == "newtoolset") {
        mdi_.setAction("newtoolset");
    } else if (name == "list") {
        ShowList();
    } else if (name == "details") {
        ShowDetails();
    } else if (name == "save") {
        SaveToolSet();
        addToRecentFiles();
    } else if (name == "toolproperties") {
        EditToolProperties();
    } else if (name == "properties") {
        EditToolSetProperties();
    } else if (name == "newtool") {
        NewTool();
    } else if (name == "delete") {
        DeleteSelectedTools(true);
    } else if (name == "silentdelete") {
        DeleteSelectedTools(false);
    } else if (name == "cut") {
        CutTools();
    } else if (name == "copy") {
        CopyTools();
    } else if (name == "paste") {
        PasteTools(TransferEffect());
    } else if (name == "print") {
        ShowReport();
    }
}

void frmToolSet::addToRecentFiles() {
    // A set never saved has no name; an empty entry would end the stored
    // list early and hide every file after it.
    if (!model_->fileName().empty()) mdi_.RecentFiles().Add(model_->fileName());
}

// ---- the list and its items ----

CVBHToolPtr frmToolSet::toolOf(const QTreeWidgetItem* item) const {
    // The item keeps only the tool's raw address. It is looked up in items_ and accepted only if
    // the entry still names this very item, so a stale item gives null.
    if (!item) return nullptr;
    auto it = items_.find(reinterpret_cast<const CVBHTool*>(item->data(0, kToolRole).value<quintptr>()));
    return it != items_.end() && it->second.item == item ? it->second.tool : nullptr;
}

QTreeWidgetItem* frmToolSet::itemOf(const CVBHTool* tool) const {
    auto it = items_.find(tool);
    return it == items_.end() ? nullptr : it->second.item;
}

// The key is the tool's description; it is converted to cp1252 and looked up in the model.
QTreeWidgetItem* frmToolSet::itemByKey(const QString& key) const {
    CVBHToolPtr tool = model_->find(vbrt::toCp1252(key));
    return tool ? itemOf(tool.get()) : nullptr;
}

QTreeWidgetItem* frmToolSet::selectedItem() const { return lvTools_->currentItem(); }

// NoUpdate moves the current index without touching the selection; a null item clears the current
// index.
void frmToolSet::setSelectedItem(QTreeWidgetItem* item) {
    if (!item) {
        lvTools_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    lvTools_->selectionModel()->setCurrentIndex(lvTools_->indexFromItem(item), QItemSelectionModel::NoUpdate);
}

void frmToolSet::DeselectAll() { lvTools_->clearSelection(); }

// Tools come in the list's displayed order, top to bottom, and items with no tool behind them are
// skipped.
std::vector<CVBHToolPtr> frmToolSet::selectedTools() const {
    std::vector<CVBHToolPtr> tools;
    for (int i = 0; i < lvTools_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvTools_->topLevelItem(i);
        if (CVBHToolPtr tool = toolOf(item); tool && item->isSelected()) tools.push_back(tool);
    }
    return tools;
}

QStringList frmToolSet::SelectedKeys() const {
    QStringList keys;
    for (const CVBHToolPtr& tool : selectedTools()) keys << vbrt::fromCp1252(tool->Description);
    return keys;
}

// Positions are the model's and start at 1: MoveWithinSet below counts from 1 and reads 0 as "not
// in this set".
int frmToolSet::positionOf(const QTreeWidgetItem* item) const { return model_->positionOf(toolOf(item).get()); }

QStringList frmToolSet::keysInPositionOrder() const {
    QStringList keys;
    for (const std::string& key : model_->keysInOrder()) keys << vbrt::fromCp1252(key);
    return keys;
}

QIcon frmToolSet::imageOf(const QString& key) const {
    QTreeWidgetItem* item = itemByKey(key);
    return item ? item->icon(ColDescription) : QIcon();
}

// Sorting is off while the cells are written, so the items do not reorder on each setText; it is
// switched back on at the end. updating_ keeps these writes from reaching onItemChanged as
// renames.
void frmToolSet::refresh(bool images) {
    updating_ = true;
    const bool sorting = lvTools_->isSortingEnabled();
    lvTools_->setSortingEnabled(false);
    // A cell is written only when its text differs, which avoids itemChanged signals for unchanged
    // cells.
    auto setText = [](QTreeWidgetItem* item, int column, const QString& text) {
        if (item->text(column) != text) item->setText(column, text);
    };
    std::unordered_map<const CVBHTool*, Shown> shown;
    int position = 0;
    for (const ToolSetModel::Entry& entry : model_->entries()) {
        const CVBHTool* tool = entry.tool.get();
        Shown s{entry.tool, nullptr, nullptr};
        bool fresh = true;
        // Each tool's existing item is taken out of items_, so whatever is left in items_ after
        // the loop belongs to tools no longer in the model.
        if (auto it = items_.find(tool); it != items_.end()) {
            s = it->second;
            items_.erase(it);
            fresh = false;
        } else {
            // A new item is editable and stores the tool's address for toolOf.
            s.item = new QTreeWidgetItem;
            s.item->setFlags(s.item->flags() | Qt::ItemIsEditable);
            s.item->setData(0, kToolRole, QVariant::fromValue(reinterpret_cast<quintptr>(tool)));
            s.item->setTextAlignment(ColPosition, Qt::AlignCenter);
            lvTools_->addTopLevelItem(s.item);
        }
        setText(s.item, ColDescription, vbrt::fromCp1252(tool->Description));
        // Positions follow the order of the model's entries, counted from 1: the third entry shows
        // "003".
        setText(s.item, ColPosition, positionText(++position));
        setText(s.item, ColLocation, vbfs::qtName(tool->Location()));
        // The icon is rebuilt for a new item, when asked for, or when the tool's picture pointer
        // has changed. A picture that is not decoded gives no icon.
        if (fresh || images || s.picture != tool->Picture) {
            const QImage image = tool->Picture && tool->Picture->isDecoded() ? tool->Picture->image() : QImage();
            s.item->setIcon(ColDescription, image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
            s.picture = tool->Picture;
        }
        // Ghosted items are drawn grey in all three columns, and the brush is reset when the
        // ghosting ends.
        if (s.item->data(0, kGhostRole).toBool() != entry.ghosted) {
            s.item->setData(0, kGhostRole, entry.ghosted);
            const QBrush brush = entry.ghosted ? QBrush(QColor(160, 160, 160)) : QBrush();
            for (int c = 0; c < 3; ++c) s.item->setForeground(c, brush);
        }
        shown.emplace(tool, std::move(s));
    }
    // Items left over are deleted. dropHighlight_ is cleared first if it points at one, so it
    // never keeps a deleted item.
    for (auto& [tool, gone] : items_) {
        if (dropHighlight_ == gone.item) dropHighlight_ = nullptr;
        delete gone.item;
    }
    items_ = std::move(shown);
    if (sorting) lvTools_->setSortingEnabled(true);
    updating_ = false;
}

void frmToolSet::applySort() {
    lvTools_->header()->setSortIndicator(sortKey_, sortOrder_);
    lvTools_->setSortingEnabled(true);
    lvTools_->sortItems(sortKey_, sortOrder_);
}

bool frmToolSet::isGhosted(const QTreeWidgetItem* item) const { return model_->isGhosted(toolOf(item).get()); }

// setBackground emits itemChanged, so updating_ is raised around it.
void frmToolSet::clearDropHighlight() {
    if (!dropHighlight_) return;
    updating_ = true;
    for (int c = 0; c < 3; ++c) dropHighlight_->setBackground(c, QBrush());
    updating_ = false;
    dropHighlight_ = nullptr;
}

// ---- editing ----

void frmToolSet::NewTool() {
    // ToolType -1 is stored as it stands. The lines after append use the item at once, so they
    // depend on refresh having created it for the new tool.
    auto t = CVBHTool::create();
    t->Picture = ToolPicture::fromImage(defaultToolImage());
    t->ToolType = -1;
    t->Enabled = true;
    t->setInList(true);
    t->setIntoolBar(true);
    model_->append(t);
    QTreeWidgetItem* item = itemOf(t.get());
    DeselectAll();
    setSelectedItem(item);
    item->setSelected(true);
    // The properties dialog opens on the new tool before the tool-dependent commands are enabled.
    EditToolProperties();
    EnableByTag("P", model_->count() >= 1);
    model_->setModified(true);
}

void frmToolSet::DeleteSelectedTools(bool ask) {
    // An open edit box is closed unchanged first, so its text is not written onto a tool that is
    // being deleted.
    lvTools_->endEditUnchanged();
    const std::vector<CVBHToolPtr> tools = selectedTools();
    if (tools.empty()) return;
    if (ask) {
        // For one tool the question names it by the current item's text, or by the tool's
        // description when there is no current item; otherwise it gives the count.
        QString text = tools.size() == 1
                           ? "Do you want to delete '" +
                                 (selectedItem() ? selectedItem()->text(0) : vbrt::fromCp1252(tools[0]->Description)) +
                                 "'?"
                           : QString("Do you want to delete the %1 items selected?").arg(tools.size());
        if (::ask(this, text, vbrt::msgbox::kQuestion | vbrt::msgbox::kYesNo) != vbrt::msgbox::kYes) return;
    }
    for (const CVBHToolPtr& tool : tools) {
        model_->remove(tool);
        model_->setModified(true);
    }
    EnableByTag("P", model_->count() >= 1);
}

void frmToolSet::renameItem(QTreeWidgetItem* item, const QString& newText) {
    CVBHToolPtr tool = toolOf(item);
    if (!tool) return;
    // The set may give another name than the one asked for; the list shows
    // the name given.
    model_->rename(tool, vbrt::toCp1252(newText));
    // Unlike the old list, a rename marks the set changed: otherwise closing
    // would drop it without a question.
    model_->setModified(true);
}

// Only user edits of the description column count. Programmatic writes are screened by updating_,
// and a text equal to the tool's description is not a rename.
void frmToolSet::onItemChanged(QTreeWidgetItem* item, int column) {
    if (updating_ || column != ColDescription) return;
    CVBHToolPtr tool = toolOf(item);
    if (!tool || item->text(ColDescription) == vbrt::fromCp1252(tool->Description)) return;
    renameItem(item, item->text(ColDescription));
}

// The dialog edits the tool directly. Change, NameChange and UpdatePicture keep the model and the
// status bar in step, and Next and Prior move the selection.
void frmToolSet::EditToolProperties() {
    CVBHToolPtr tool = toolOf(selectedItem());
    if (!tool) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* dialog = new frmToolProps(this);
    toolProperties_ = dialog;
    dialog->setTool(tool);
    mdi_.statusPanel(2)->setText(vbrt::fromCp1252(dialog->Tool()->Description));

    // Every apply of the dialog ends with Change, when the tool holds all
    // its new fields (its location among them): the list follows then.
    connect(dialog, &frmToolProps::Change, this, [this] {
        model_->setModified(true);
        model_->toolEdited();
    });
    connect(dialog, &frmToolProps::NameChange, this, [this, dialog](const std::string&, const std::string& newName) {
        model_->rename(dialog->Tool(), newName);
        mdi_.statusPanel(2)->setText(vbrt::fromCp1252(newName));
    });
    auto stepTo = [this, dialog](bool next) {
        const int n = lvTools_->topLevelItemCount();
        QTreeWidgetItem* current = selectedItem();
        if (!current || n == 0) return;
        int i = lvTools_->indexOfTopLevelItem(current);
        // Stepping wraps around: with 5 items, next from index 4 goes to 0, and prior from index 0
        // goes to (0 + 5 - 1) % 5 = 4.
        i = next ? (i + 1) % n : (i + n - 1) % n;
        current->setSelected(false);
        QTreeWidgetItem* target = lvTools_->topLevelItem(i);
        target->setSelected(true);
        setSelectedItem(target);
        dialog->setTool(toolOf(target));
        mdi_.statusPanel(2)->setText(target->text(0));
    };
    connect(dialog, &frmToolProps::RequestNextTool, this, [stepTo] { stepTo(true); });
    connect(dialog, &frmToolProps::RequestPriorTool, this, [stepTo] { stepTo(false); });
    // Only the model is told; the key and picture passed with the signal are not used.
    connect(dialog, &frmToolProps::UpdatePicture, this,
            [this](const std::string&, const ToolPicturePtr&) { model_->toolEdited(); });

    dialogs::dialogService().runModal(*dialog);
    QApplication::restoreOverrideCursor();
    mdi_.statusPanel(2)->clear();
    // After the modal run every icon is rebuilt, since the dialog may have changed the pictures of
    // several tools. The dialog is deleted here, after toolProperties_ is cleared.
    refresh(true);
    toolProperties_ = nullptr;
    delete dialog;
    if (QMdiSubWindow* sub = mdi_.subWindowOf(this)) mdi_.mdiArea()->setActiveSubWindow(sub);
}

void frmToolSet::EditToolSetProperties() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmTSProps dialog(this);
    dialog.setToolSet(model_->tools());
    dialogs::dialogService().runModal(dialog);
    QApplication::restoreOverrideCursor();
    // The heading and the modified flag change only when the dialog was accepted.
    if (dialog.Accepted()) {
        lblToolSet_->setText(vbrt::fromCp1252(model_->tools()->Description()));
        model_->setModified(true);
    }
}

void frmToolSet::ShowToolHelp() {
    CVBHToolPtr tool = toolOf(selectedItem());
    if (!tool) return;
    QPoint origin = lvTools_->mapToGlobal(QPoint(0, 0));
    // The popup opens 300 twips right of and below the list's top-left corner, in screen
    // coordinates.
    long x = vbrt::twipsOf(origin.x()) + 300;
    long y = vbrt::twipsOf(origin.y()) + 300;
    auto* popup = new frmToolHelp(this);
    tsm::giveHelpTopic(popup, 23);
    QSize screen;
    if (QScreen* s = this->screen()) screen = s->geometry().size();
    const long screenW = vbrt::twipsOf(screen.width()), screenH = vbrt::twipsOf(screen.height());
    const long w = vbrt::twipsOf(popup->frameGeometry().width()), h = vbrt::twipsOf(popup->frameGeometry().height());
    // The popup is pulled back to fit the screen: with a screen 19200 twips wide, a popup 6000
    // wide and x at 15000, x becomes 13200. When the screen size is unknown (0) no clamping is
    // done.
    if (screenW > 0 && x + w > screenW) x = screenW - w;
    if (screenH > 0 && y + h > screenH) y = screenH - h;
    popup->ShowHelp(tool->HelpString, x, y, tool->Description);
}

void frmToolSet::ShowList() {
    // List always goes back to position order, ascending; Details keeps whatever sort is current.
    sortKey_ = ColPosition;
    sortOrder_ = Qt::AscendingOrder;
    applySort();
    setView(MDI::kViewList);
}

void frmToolSet::ShowDetails() { setView(MDI::kViewDetails); }

void frmToolSet::sortByColumn(int column) {
    // Clicking the current sort column flips the order; a new column keeps the current order.
    if (column == sortKey_)
        sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else
        sortKey_ = column;
    applySort();
}

// Matching tags are enabled or disabled in the toolbar and in the Edit and View menus. Whatever
// the tag, Paste is then set again from the transfer: it is enabled only while tools are held.
void frmToolSet::EnableByTag(const QString& tag, bool enabled) {
    for (QAction* a : mdi_.tbTools()->actions())
        if (!a->isSeparator() && a->property("tag").toString() == tag) a->setEnabled(enabled);
    if (QAction* a = mdi_.toolButton(QLatin1String(view_ == MDI::kViewList ? "list" : "details"))) a->setChecked(true);
    for (QMenu* m : {mnuEdit_, mnuView_})
        for (QAction* a : m->actions())
            if (!a->isSeparator() && a->property("tag").toString() == tag) a->setEnabled(enabled);
    const auto& t = mTSM::transfer();
    const bool pending = t.DragTools && t.DragTools->Count() > 0;
    editActs_.paste->setEnabled(pending);
    if (QAction* a = mdi_.toolButton("paste")) a->setEnabled(pending);
}

// ---- files ----

bool frmToolSet::LoadToolSet() {
    // The model must already carry the file name to open; the recent-file entries and the MDI set
    // it before asking for "open".
    if (model_->fileName().empty()) return false;
    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The file goes into a set of its own: a load that fails leaves the
    // window's set and list as they were.
    auto loaded = CVBHTools::create();
    // Duplicate names are allowed in the loaded set.
    loaded->setAllowDupes(true);
    if (!loaded->Load(model_->fileName())) {
        // The message names the file: several may be on their way in.
        const QString file = vbfs::qtName(model_->fileName());
        // The window keeps the file it had, so that a save never writes over
        // the file that did not load.
        model_->setFileName(model_->tools()->FileName);
        QApplication::restoreOverrideCursor();
        ask(this, "Error loading tool set " + file + ": " + vbrt::fromCp1252(loaded->ErrorDescription),
            vbrt::msgbox::kCritical | vbrt::msgbox::kOkOnly);
        return false;
    }
    // Help texts of the two older forms go through the rich-text box once,
    // so that the set holds them as the box keeps them (rich text) from now
    // on; files of the current form are left as they are.
    if (loaded->FileVersion() < kst::kCurrentVersion) {
        QTextDocument box;
        for (int i = 1; i <= loaded->Count(); ++i) {
            // The set is indexed from 1 through a Variant.
            CVBHToolPtr tool = loaded->Item(automation::Variant(i));
            if (tool->HelpString.empty()) continue;
            rtf::read(tool->HelpString, box);
            tool->HelpString = rtf::write(box);
        }
    }
    // The highlight is dropped before the model is replaced, because the refresh that follows may
    // delete its item.
    clearDropHighlight();
    model_->replaceWith(loaded);
    // The sort goes back to the Position column and keeps its current order.
    sortKey_ = ColPosition;
    applySort();
    lblToolSet_->setText(vbrt::fromCp1252(loaded->Description()));
    setCaption(vbfs::qtName(loaded->FileName));
    EnableByTag("P", model_->count() > 0);
    QApplication::restoreOverrideCursor();
    return true;
}

bool frmToolSet::SaveToolSet() {
    // An empty set is refused. A set with no file name goes through Save As, which sets the name
    // and calls back here.
    if (model_->count() == 0) {
        ask(this, "The toolset must contain at least one tool before it can be saved",
            vbrt::msgbox::kCritical | vbrt::msgbox::kOkOnly);
        return false;
    }
    if (model_->fileName().empty()) return SaveToolSetAs();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const CVBHToolsPtr& tools = model_->tools();
    // Saving in the model's key order writes the tools in the positions the list shows.
    const bool saved = tools->Save(model_->fileName(), model_->keysInOrder());
    QApplication::restoreOverrideCursor();
    if (!saved) {
        ask(this, "Error saving tool set: " + vbrt::fromCp1252(tools->ErrorDescription),
            vbrt::msgbox::kCritical | vbrt::msgbox::kOkOnly);
        return false;
    }
    // The file name is taken back from the set as Save stored it.
    model_->setFileName(tools->FileName);
    model_->setModified(false);
    return true;
}

bool frmToolSet::SaveToolSetAs() {
    // Dragging stays off while the file dialog is open and is turned back on along both return
    // paths.
    mTSM::AllowDrag(false);
    dialogs::FileRequest r;
    r.title = "Save Tool Set";
    r.initialFolder = Settings::ToolsetPath();
    r.fileName = model_->tools()->FileName;
    r.filter = "Tool Sets (kst)|*.kst";
    r.defaultExtension = "kst";
    std::optional<std::string> chosen = dialogs::dialogService().chooseFileToSave(this, r);
    if (!chosen) {
        mTSM::AllowDrag(true);
        return false;
    }
    model_->setFileName(*chosen);
    const bool saved = SaveToolSet();
    if (saved) setCaption(vbfs::qtName(model_->tools()->FileName));
    mTSM::AllowDrag(true);
    return saved;
}

void frmToolSet::ShowReport() {
    // A PDF file is always a target, so the report opens on a machine
    // without printers as well.
    frmPrint report(this);
    report.ToolSet = model_->tools();
    report.ToolSetFile = model_->fileName();
    report.PreviewToolset();
}

void frmToolSet::PrintSetup() {
    // The page layout is replaced only when the setup dialog returns one.
    if (std::optional<QPageLayout> layout = tsm::printing()->pageSetup(this, frmPrint::pageLayout()))
        frmPrint::setPageLayout(*layout);
}

// True means the close must stop: either Cancel, or Yes followed by a failed save. No, or a set
// without changes, lets the close go on.
bool frmToolSet::CleanIfDirty() {
    if (!model_->isModified()) return false;
    switch (ask(this, "Save changes to " + caption(), vbrt::msgbox::kQuestion | vbrt::msgbox::kYesNoCancel)) {
    case vbrt::msgbox::kCancel: return true;
    case vbrt::msgbox::kYes: return !SaveToolSet();
    default: return false;
    }
}

bool frmToolSet::closeWithoutAsking() {
    // The flag makes closeEvent skip the question. The close goes through the MDI subwindow when
    // there is one, and the flag is reset if the close is refused.
    closeWithoutAsking_ = true;
    QMdiSubWindow* sub = mdi_.subWindowOf(this);
    const bool closed = sub ? sub->close() : close();
    if (!closed) closeWithoutAsking_ = false;
    return closed;
}

void frmToolSet::closeEvent(QCloseEvent* event) {
    if (!closeWithoutAsking_ && CleanIfDirty()) {
        event->ignore();
        return;
    }
    event->accept();
    // A transfer from this window keeps its tools but has no source left:
    // a later paste of a cut deletes nothing.
    if (mTSM::transfer().Source == this) mTSM::transfer().Source = nullptr;
    // The subwindow is marked as unloaded before the MDI is told that a window closed.
    if (QMdiSubWindow* sub = mdi_.subWindowOf(this)) sub->setProperty("unloaded", true);
    mdi_.setAction("close");
}

// ---- transfer ----

int frmToolSet::TransferEffect() const {
    // A pending cut pastes as a move, a copy as a copy, and anything else as no effect.
    switch (mTSM::transfer().TransferOperation) {
    case mTSM::Copy: return mTSM::EffectCopy;
    case mTSM::Cut: return mTSM::EffectMove;
    default: return mTSM::EffectNone;
    }
}

// This acts on the transfer's source window, which may be another window: its ghosts are cleared
// and the transfer is emptied. Without a source nothing changes, and DragTools stays as it is.
void frmToolSet::ClearDragTools() {
    auto& t = mTSM::transfer();
    frmToolSet* source = t.Source;
    if (!source) return;
    source->model_->clearGhosts();
    t.DragTools.reset();
    t.Source = nullptr;
}

void frmToolSet::endPendingTransfer() {
    // A pending transfer is recognised by the enabled Paste action; it is ended through its source
    // so that source drops its ghosts.
    if (!editActs_.paste->isEnabled()) return;
    if (frmToolSet* source = mTSM::transfer().Source) source->ClearDragTools();
}

void frmToolSet::CollectSelected(bool isCut) {
    auto& t = mTSM::transfer();
    // Without duplicates allowed, adding the source's own tool objects never
    // renames them.
    t.DragTools = CVBHTools::create();
    for (const CVBHToolPtr& tool : selectedTools()) {
        t.DragTools->Add(tool);
        // Cut ghosts the collected tools; Copy passes false, which also removes a ghost left by an
        // earlier cut.
        model_->setGhosted(tool.get(), isCut);
    }
    t.Source = this;
}

void frmToolSet::CutTools() { startMenuTransfer(true); }

void frmToolSet::CopyTools() { startMenuTransfer(false); }

void frmToolSet::startMenuTransfer(bool isCut) {
    // The Edit menu's commands act on tools: a name being edited stays as
    // it was (cutting its text would leave the tool named "Tool(1)").
    lvTools_->endEditUnchanged();
    // A transfer already pending is ended first, so only one window ever holds ghosts.
    endPendingTransfer();
    CollectSelected(isCut);
    mTSM::transfer().TransferOperation = isCut ? mTSM::Cut : mTSM::Copy;
    editActs_.paste->setEnabled(true);
    if (QAction* a = mdi_.toolButton("paste")) a->setEnabled(true);
}

void frmToolSet::PasteTools(int effect) {
    lvTools_->endEditUnchanged();
    auto& t = mTSM::transfer();
    // There are three cases: a paste from another window adds copies and, after a cut, deletes the
    // originals; a copy within the same window appends copies; a move within the same window
    // reorders the set. Position order is restored first, so the places on screen match the new
    // order.
    if (!t.DragTools || t.DragTools->Count() == 0) return;
    sortKey_ = ColPosition;
    sortOrder_ = Qt::AscendingOrder;
    applySort();
    if (t.Source != this) {
        PasteCopies();
        SelectPasted();
        if (t.TransferOperation == mTSM::Cut) {
            CompleteCut();
            t.TransferOperation = mTSM::None;
        }
        EnableByTag("P", model_->count() >= 1);
    } else if (effect != mTSM::EffectMove) {
        PasteCopies();
        // The copies keep no mark: the selection stays as it was.
        model_->clearPasted();
    } else {
        // A move needs a place, the current item or the drop target. Without one it returns here,
        // leaving the transfer pending and the set unmarked.
        if (!selectedItem() && !dropHighlight_) return;
        MoveWithinSet();
        ClearDragTools();
        EnableByTag("C", false);
        t.TransferOperation = mTSM::None;
    }
    model_->setModified(true);
}

void frmToolSet::PasteCopies() {
    auto& t = mTSM::transfer();
    // Each copy is a new tool built field by field from the source tool and appended at the end,
    // marked as pasted for SelectPasted.
    for (int i = 1; i <= t.DragTools->Count(); ++i) {
        CVBHToolPtr s = t.DragTools->Item(automation::Variant(i));
        auto c = CVBHTool::create();
        c->Enabled = s->Enabled;
        c->Description = s->Description;
        c->Hotkey = s->Hotkey;
        c->AppName16 = s->AppName16;
        c->AppName32 = s->AppName32;
        c->FileName = s->FileName;
        c->Picture = s->Picture;
        c->ToolType = s->ToolType;
        c->AccessOptions = s->AccessOptions;
        c->VBEvents = s->VBEvents;
        c->CommandLine = s->CommandLine;
        c->HelpString = s->HelpString;
        model_->append(c, /*pasted=*/true);
    }
}

// Exactly the pasted tools end up selected. The current item becomes the first of them in list
// order, and updating_ is raised around the changes.
void frmToolSet::SelectPasted() {
    setSelectedItem(nullptr);
    const std::vector<CVBHToolPtr> pasted = model_->takePasted();
    QTreeWidgetItem* first = nullptr;
    updating_ = true;
    for (int i = 0; i < lvTools_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvTools_->topLevelItem(i);
        const bool wasPasted = std::find(pasted.begin(), pasted.end(), toolOf(item)) != pasted.end();
        item->setSelected(wasPasted);
        if (wasPasted && !first) first = item;
    }
    updating_ = false;
    if (first) setSelectedItem(first);
}

void frmToolSet::CompleteCut() {
    auto& t = mTSM::transfer();
    frmToolSet* source = t.Source;
    // With no source left (its window has closed) there is nothing to delete, and only this set is
    // marked modified.
    if (!source) {
        model_->setModified(true);
        return;
    }
    // The source's selection is set to exactly its ghosted tools, so the silent delete removes
    // only those. The transfer is emptied before the delete.
    for (int i = 0; i < source->lvTools_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = source->lvTools_->topLevelItem(i);
        item->setSelected(source->isGhosted(item));
    }
    t.DragTools.reset();
    t.Source = nullptr;
    source->setAction("silentdelete");
    model_->setModified(true);
}

void frmToolSet::MoveWithinSet() {
    auto& t = mTSM::transfer();
    // The moved tools are this set's own, in the order they were collected.
    std::vector<CVBHToolPtr> block;
    for (int i = 1; i <= t.DragTools->Count(); ++i) {
        CVBHToolPtr tool = t.DragTools->Item(automation::Variant(i));
        if (model_->positionOf(tool.get())) block.push_back(tool);
    }
    if (block.empty()) return;
    auto moved = [&](const CVBHToolPtr& tool) { return std::find(block.begin(), block.end(), tool) != block.end(); };
    QTreeWidgetItem* target = dropHighlight_ ? dropHighlight_ : selectedItem();
    // Without a target the block goes to the end. A target at position 1 puts it in front;
    // otherwise it goes after the tool at position tp.
    enum Mode { Front, After, End } mode = End;
    int tp = 0;
    if (target) {
        tp = positionOf(target);
        mode = tp > 1 ? After : Front;
    }
    // When the block comes from at or below the target, the place moves up by one, so a move
    // upward lands just before the target. With A B C D E, moving D onto B gives tp 1 and the
    // order A D B C E. Moving B onto D leaves tp at 4, giving A C D B E.
    if (mode == After && model_->positionOf(block.front().get()) >= tp) {
        --tp;
        if (tp < 1) mode = Front;
    }
    std::vector<CVBHToolPtr> order;
    CVBHToolPtr anchor, lastKept;
    for (int p = 1; p <= model_->count(); ++p) {
        CVBHToolPtr tool = model_->at(p);
        if (mode == After && !anchor && p == tp) {
            // When the place is itself one of the moved tools, the block goes
            // after the nearest tool above it that stays, or to the front.
            if (!moved(tool))
                anchor = tool;
            else if (lastKept)
                anchor = lastKept;
            else
                mode = Front;
        }
        if (!moved(tool)) {
            order.push_back(tool);
            lastKept = tool;
        }
    }
    // In Front mode the first moved tool goes to the front and the mode turns to After. Each later
    // tool follows the one placed before it, so the block keeps the order it was collected in.
    // With no anchor the tools are appended at the end.
    for (const CVBHToolPtr& tool : block) {
        if (mode == Front) {
            order.insert(order.begin(), tool);
            mode = After;
        } else if (!order.empty() && anchor) {
            order.insert(std::find(order.begin(), order.end(), anchor) + 1, tool);
        } else {
            order.push_back(tool);
        }
        anchor = tool;
    }
    model_->reorder(order);
    // Marking the moved tools as pasted lets SelectPasted select them after the reorder.
    for (const CVBHToolPtr& tool : block) model_->setPasted(tool.get(), true);
    sortKey_ = ColPosition;
    applySort();
    DeselectAll();
    clearDropHighlight();
    SelectPasted();
}

// ---- drag and drop ----

bool frmToolSet::DragAllowedHere() const { return mTSM::DragAllowed(); }

// A drag always collects the selection as a cut, so the dragged tools show ghosted, but
// TransferOperation is None. A drop into another window therefore copies without deleting, and
// completeDrag then clears the ghosts. The text lists the descriptions separated by commas.
std::unique_ptr<QMimeData> frmToolSet::beginDrag() {
    endPendingTransfer();
    CollectSelected(true);
    auto& t = mTSM::transfer();
    t.TransferOperation = mTSM::None;
    const QString text = SelectedKeys().join(", ");
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    mdi_.statusPanel(2)->setText(text);
    return data;
}

int frmToolSet::dragOverAt(const QPoint& pos) {
    QTreeWidgetItem* item = lvTools_->itemAt(pos);
    // Only an item that is not ghosted can be the target; over a ghosted item or empty space the
    // highlight is removed.
    if (item && !isGhosted(item)) {
        if (item != dropHighlight_) {
            clearDropHighlight();
            dropHighlight_ = item;
            updating_ = true;
            for (int c = 0; c < 3; ++c) item->setBackground(c, lvTools_->palette().highlight().color().lighter(160));
            updating_ = false;
        }
    } else {
        clearDropHighlight();
    }
    frmToolSet* source = mTSM::transfer().Source;
    const int effect = source == this ? mTSM::EffectMove : mTSM::EffectCopy;
    // The source window shows the effect in its status panels, and dropAt reads it back from
    // there.
    if (source) source->giveFeedback(effect);
    return effect;
}

void frmToolSet::giveFeedback(int effect) {
    // Panel 1 shows the effect word and panel 3 the target's position.
    mdi_.statusPanel(1)->setText(QLatin1String(effect == mTSM::EffectCopy   ? "Copy"
                                               : effect == mTSM::EffectMove ? "Move"
                                                                            : ""));
    mdi_.statusPanel(3)->setText(dropHighlight_ ? positionText(positionOf(dropHighlight_)) : QString());
}

void frmToolSet::dropAt(const QPoint& pos) {
    DeselectAll();
    QTreeWidgetItem* item = lvTools_->itemAt(pos);
    if (item != dropHighlight_) {
        clearDropHighlight();
        dropHighlight_ = item;
    }
    const QString panel = mdi_.statusPanel(1)->text();
    // The effect comes back from the text of status panel 1 as giveFeedback left it; an empty
    // panel means no effect.
    const int effect = panel == "Move" ? mTSM::EffectMove : panel == "Copy" ? mTSM::EffectCopy : mTSM::EffectNone;
    PasteTools(effect);
    clearDropHighlight();
    for (int i = 1; i <= 3; ++i) mdi_.statusPanel(i)->clear();
}

void frmToolSet::completeDrag() { ClearDragTools(); }

void frmToolSet::startDragFromList() {
    auto* drag = new QDrag(lvTools_);
    drag->setMimeData(beginDrag().release());
    // exec blocks until the drag ends. completeDrag then clears the transfer however the drag
    // ended, dropped or cancelled.
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    completeDrag();
}

// ---- window ----

void frmToolSet::showContextMenu(const QPoint& globalPos) {
    // Tool Help is visible only for this popup. The menu opens 25 ms later from the event loop and
    // hides the entry again when it closes.
    editActs_.toolHelp->setVisible(true);
    QTimer::singleShot(25, this, [this, globalPos] {
        mnuEdit_->exec(globalPos);
        editActs_.toolHelp->setVisible(false);
    });
}

bool frmToolSet::focusNextPrevChild(bool next) {
    // Tab and Backtab are sent as key presses to the top-level window instead of moving focus
    // inside this widget. Returning true reports the step as done.
    QKeyEvent tab(QEvent::KeyPress, next ? Qt::Key_Tab : Qt::Key_Backtab, next ? Qt::NoModifier : Qt::ShiftModifier);
    QCoreApplication::sendEvent(window(), &tab);
    return true;
}

void frmToolSet::keyPressEvent(QKeyEvent* event) {
    // Escape cancels a pending transfer, clearing the source's ghosts.
    if (event->key() == Qt::Key_Escape) ClearDragTools();
    QWidget::keyPressEvent(event);
}

bool frmToolSet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvTools_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        ClearDragTools();
    // When the list gets focus, the tool-dependent commands are enabled again for this window's
    // set.
    if (watched == lvTools_ && event->type() == QEvent::FocusIn) activated();
    if (watched == lblToolSet_ && event->type() == QEvent::MouseButtonDblClick) EditToolSetProperties();
    // Events are passed on and never consumed here.
    return QWidget::eventFilter(watched, event);
}

void frmToolSet::activated() { EnableByTag("P", model_->count() >= 1); }

void frmToolSet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Each resize restarts the timer, so the layout is done once, 50 ms after the last one.
    tmrResize_.start();
}

void frmToolSet::LayoutControls() {
    tmrResize_.stop();
    lblToolSet_->setGeometry(0, 0, width(), lblToolSet_->sizeHint().height());
    // The label spans the full width at its preferred height; the list fills the rest, 60 twips
    // below it, with its height never below 0.
    const int top = lblToolSet_->height() + vbrt::pixelsOf(60);
    lvTools_->setGeometry(0, top, width(), std::max(0, height() - top));
}
