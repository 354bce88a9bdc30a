#include "ToolSetManager/frmToolSet.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHeaderView>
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
#include "ToolSetManager/RecentFileMenu.h"
#include "common/settings/Settings.h"
#include "ToolSetManager/TsmProgram.h"
#include "dialogs/dialog_service.h"
#include "common/settings/WindowPosition.h"
#include "common/toolhelp/frmToolHelp.h"
#include "ToolSetManager/frmToolProps.h"
#include "ToolSetManager/frmTSProps.h"
#include "ToolSetManager/ToolSetReport.h"
#include "print/print_services.h"
#include "ToolSetManager/mTSM.h"
#include "common/settings/mTwiddle.h"
#include "rtf/rtf.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

namespace {

constexpr int kKeyRole = Qt::UserRole + 1;
constexpr int kTagRole = Qt::UserRole + 2;
constexpr int kGhostRole = Qt::UserRole + 3;

QString keyOf(const QString& key) { return key.toUpper(); }

QString positionText(int position) { return QString("%1").arg(position, 3, 10, QChar('0')); }

int ask(QWidget* parent, const QString& text, int style) {
    return dialogs::dialogService().message(parent, vbrt::toCp1252(text), tsm::kTitle, style);
}

// The button image a new tool starts with.
const QImage& defaultToolImage() {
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
    return isEditing() ? indexWidget(currentIndex()) ? indexWidget(currentIndex()) : focusWidget() : nullptr;
}

bool ToolListView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Only the description is edited in place.
    if (index.column() != frmToolSet::ColDescription) return false;
    return QTreeWidget::edit(index, trigger, event);
}

void ToolListView::mousePressEvent(QMouseEvent* event) {
    QTreeWidget::mousePressEvent(event);
}

void ToolListView::mouseMoveEvent(QMouseEvent* event) {
    QPoint pos = event->position().toPoint();
    if (owner_.DragAllowedHere() && event->buttons() == Qt::LeftButton && currentItem() && pos != lastDrag_) {
        lastDrag_ = pos;
        owner_.startDragFromList();
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void ToolListView::mouseReleaseEvent(QMouseEvent* event) {
    owner_.clearDropHighlight();
    QTreeWidget::mouseReleaseEvent(event);
}

void ToolListView::dragEnterEvent(QDragEnterEvent* event) {
    if (mTSM::transfer().DragTools) event->acceptProposedAction();
    else event->ignore();
}

void ToolListView::dragMoveEvent(QDragMoveEvent* event) {
    int effect = owner_.dragOverAt(event->position().toPoint());
    event->setDropAction(effect == mTSM::EffectMove ? Qt::MoveAction : Qt::CopyAction);
    event->accept();
}

void ToolListView::dropEvent(QDropEvent* event) {
    owner_.dropAt(event->position().toPoint());
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void ToolListView::contextMenuEvent(QContextMenuEvent* event) { owner_.showContextMenu(event->globalPos()); }

void ToolListView::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && !isEditing()) owner_.DeselectAll();
    QTreeWidget::keyReleaseEvent(event);
}

frmToolSet::frmToolSet(MDI& mdi) : QWidget(nullptr), mdi_(mdi) {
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
    lvTools_->setHeaderLabels({"Tool Description", "Position", "Tool Location"});
    lvTools_->header()->resizeSection(ColDescription, 5080 / vbrt::kTwipsPerPixel);
    lvTools_->header()->resizeSection(ColPosition, 1552 / vbrt::kTwipsPerPixel);
    lvTools_->header()->resizeSection(ColLocation, 1440 / vbrt::kTwipsPerPixel);
    lvTools_->headerItem()->setTextAlignment(ColPosition, Qt::AlignCenter);
    lvTools_->header()->setSectionsClickable(true);
    lvTools_->installEventFilter(this);
    connect(lvTools_->header(), &QHeaderView::sectionClicked, this, &frmToolSet::sortByColumn);
    connect(lvTools_, &QTreeWidget::itemChanged, this, &frmToolSet::onItemChanged);
    connect(lvTools_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem*, int column) {
        if (lvTools_->topLevelItemCount() >= 1) EditToolProperties();
    });

    tmrResize_.setInterval(50);
    tmrResize_.setSingleShot(true);
    connect(&tmrResize_, &QTimer::timeout, this, &frmToolSet::LayoutControls);

    Tools = CVBHTools::create();
    int16_t flags = Tools->FLAGS();
    Tools->setFLAGS(mTwiddle::SetFlag(flags, 1, true));
    Tools->setAllowDupes(true);
    buildMenus();
    recentMenu_->rebuild(mdi_.RecentFiles());
    EnableByTag("L", true);
    IsModified = false;
    applySort();
    resize(kDesignSize);
    LayoutControls();
}

frmToolSet::~frmToolSet() = default;

void frmToolSet::buildMenus() {
    mnuFile_ = new QMenu("&File", this);
    const char* const fileCaptions[] = {"&New Tool Set", "&Open Tool Set...", nullptr, "&Save Tool Set",
                                        "Save Tool Set  &As...", nullptr, "&Print ...", "Print Set&up...", nullptr};
    const QKeySequence fileKeys[] = {{}, QKeySequence("Ctrl+O"), {}, QKeySequence("Ctrl+S"), {}, {},
                                     QKeySequence("Ctrl+P"), {}, {}};
    for (int i = 0; i < 9; ++i) {
        if (!fileCaptions[i]) {
            mnuFilex_[i] = mnuFile_->addSeparator();
            continue;
        }
        mnuFilex_[i] = mnuFile_->addAction(fileCaptions[i]);
        if (fileKeys[i].isEmpty()) continue;
        // The window holds the action too, so that its key works while the
        // menu is closed.
        mnuFilex_[i]->setShortcut(fileKeys[i]);
        mnuFilex_[i]->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(mnuFilex_[i]);
    }
    QAction* exit = mnuFile_->addAction("E&xit");
    exit->setShortcut(QKeySequence("Ctrl+Q"));
    recentMenu_ = std::make_unique<RecentFileMenu>(mnuFile_, exit, [this](const QString& path) {
        mdi_.OpenFileName = path.toStdString();
        mdi_.setAction("open");
    });
    connect(mnuFilex_[0], &QAction::triggered, this, [this] { mdi_.setAction("newtoolset"); });
    connect(mnuFilex_[1], &QAction::triggered, this, [this] { mdi_.setAction("open"); });
    connect(mnuFilex_[3], &QAction::triggered, this, [this] { SaveToolSet(); });
    connect(mnuFilex_[4], &QAction::triggered, this, [this] { SaveToolSetAs(); });
    connect(mnuFilex_[6], &QAction::triggered, this, [this] { ShowReport(); });
    connect(mnuFilex_[7], &QAction::triggered, this, [this] { PrintSetup(); });
    connect(exit, &QAction::triggered, &mdi_, [this] { mdi_.Exit(); });

    mnuEdit_ = new QMenu("&Edit", this);
    const char* const editCaptions[] = {"&New Tool...", "&Tool Properties...", "Tool &Help...",
                                        "Tool Set &Properties...", nullptr, "C&ut", "&Copy", "&Paste", "De&lete"};
    const char* const editKeys[] = {"Ctrl+N", "Ctrl+E", "", "", "", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Del"};
    const char* const editTags[] = {"", "P", "", "", "", "P", "P", "C", "P"};
    for (int i = 0; i < 9; ++i) {
        if (!editCaptions[i]) {
            mnuEditX_[i] = mnuEdit_->addSeparator();
            continue;
        }
        mnuEditX_[i] = mnuEdit_->addAction(editCaptions[i]);
        if (*editKeys[i]) {
            mnuEditX_[i]->setShortcut(QKeySequence(editKeys[i]));
            mnuEditX_[i]->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(mnuEditX_[i]);
        }
        mnuEditX_[i]->setProperty("tag", QString(editTags[i]));
        if (*editTags[i]) mnuEditX_[i]->setEnabled(false);
    }
    mnuEditX_[2]->setVisible(false);
    auto after = [this](auto f) {
        return [this, f] {
            f();
            mnuEditX_[2]->setVisible(false);
        };
    };
    connect(mnuEditX_[0], &QAction::triggered, this, after([this] { NewTool(); }));
    connect(mnuEditX_[1], &QAction::triggered, this, after([this] { EditToolProperties(); }));
    connect(mnuEditX_[2], &QAction::triggered, this, after([this] { QTimer::singleShot(10, this, &frmToolSet::ShowToolHelp); }));
    connect(mnuEditX_[3], &QAction::triggered, this, after([this] { EditToolSetProperties(); }));
    connect(mnuEditX_[5], &QAction::triggered, this, after([this] { CutTools(); }));
    connect(mnuEditX_[6], &QAction::triggered, this, after([this] { CopyTools(); }));
    connect(mnuEditX_[7], &QAction::triggered, this, after([this] { PasteTools(TransferEffect()); }));
    connect(mnuEditX_[8], &QAction::triggered, this, after([this] { DeleteSelectedTools(true); }));

    mnuView_ = new QMenu("&View", this);
    mnuViewX_[0] = mnuView_->addAction("&List");
    mnuViewX_[1] = mnuView_->addAction("&Details");
    mnuViewX_[2] = mnuView_->addAction("Tool &Help");
    mnuViewX_[0]->setProperty("tag", QString());
    mnuViewX_[1]->setProperty("tag", QString());
    mnuViewX_[2]->setProperty("tag", QString("P"));
    connect(mnuViewX_[0], &QAction::triggered, this, &frmToolSet::ShowList);
    connect(mnuViewX_[1], &QAction::triggered, this, &frmToolSet::ShowDetails);
    connect(mnuViewX_[2], &QAction::triggered, this, &frmToolSet::ShowToolHelp);

    mnuWindow_ = new QMenu("&Window", this);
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
            connect(a, &QAction::triggered, this, [this, w] { mdi_.mdiArea()->setActiveSubWindow(mdi_.subWindowOf(w)); });
        }
    });
    mnuWindow_->addAction("&Cascade");  // so the menu is never empty before it first shows

    mnuHelp_ = new QMenu("&Help", this);
    connect(mnuHelp_->addAction("&Tool Set Manager..."), &QAction::triggered, this,
            [this] { tsm::showHelp(this, "TSM.HLP", 0); });
    connect(mnuHelp_->addAction("&VB Halvornex..."), &QAction::triggered, this, [this] { mdi_.showHelp(1); });
    connect(mnuHelp_->addAction("&About Tool  Set Manager..."), &QAction::triggered, &mdi_, &MDI::showAbout);
}

void frmToolSet::setCaption(const QString& caption) {
    setWindowTitle(caption);
    if (QMdiSubWindow* sub = mdi_.subWindowOf(this)) sub->setWindowTitle(caption);
}

void frmToolSet::setView(int view) {
    view_ = view;
    const bool details = view == MDI::kViewDetails;
    lvTools_->setHeaderHidden(!details);
    lvTools_->setColumnHidden(ColPosition, !details);
    lvTools_->setColumnHidden(ColLocation, !details);
    if (mdi_.activeToolSet() == this || mdi_.toolSetWindows().empty()) {
        if (QAction* a = mdi_.toolButton(details ? "details" : "list")) a->setChecked(true);
    }
}

void frmToolSet::setAction(const std::string& name) { DoAction(name); }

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
    if (!FileName.empty()) mdi_.RecentFiles().Add(FileName);
}

// ---- the list and its items ----

QTreeWidgetItem* frmToolSet::itemByKey(const QString& key) const {
    const QString k = keyOf(key);
    for (int i = 0; i < lvTools_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvTools_->topLevelItem(i);
        if (keyOf(item->data(0, kKeyRole).toString()) == k) return item;
    }
    return nullptr;
}

QTreeWidgetItem* frmToolSet::selectedItem() const { return lvTools_->currentItem(); }

void frmToolSet::setSelectedItem(QTreeWidgetItem* item) {
    if (!item) {
        lvTools_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    lvTools_->selectionModel()->setCurrentIndex(lvTools_->indexFromItem(item), QItemSelectionModel::NoUpdate);
}

void frmToolSet::DeselectAll() { lvTools_->clearSelection(); }

QStringList frmToolSet::SelectedKeys() const {
    QStringList keys;
    for (int i = 0; i < lvTools_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvTools_->topLevelItem(i);
        if (item->isSelected()) keys << item->data(0, kKeyRole).toString();
    }
    return keys;
}

int frmToolSet::positionOf(const QTreeWidgetItem* item) const { return item->text(ColPosition).toInt(); }

void frmToolSet::setPosition(QTreeWidgetItem* item, int position) {
    updating_ = true;
    item->setText(ColPosition, positionText(position));
    updating_ = false;
}

QStringList frmToolSet::keysInPositionOrder() const {
    QStringList keys;
    const int n = lvTools_->topLevelItemCount();
    std::vector<QString> byPosition(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        QTreeWidgetItem* item = lvTools_->topLevelItem(i);
        int p = positionOf(item);
        if (p >= 1 && p <= n) byPosition[static_cast<std::size_t>(p - 1)] = item->data(0, kKeyRole).toString();
    }
    for (const QString& k : byPosition) keys << k;
    return keys;
}

QIcon frmToolSet::imageOf(const QString& key) const { return images_.value(keyOf(key)); }

void frmToolSet::setImage(const QString& key, const ToolPicturePtr& picture) {
    QImage image = picture && picture->isDecoded() ? picture->image() : QImage();
    images_.insert(keyOf(key), image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image)));
}

void frmToolSet::removeImage(const QString& key) { images_.remove(keyOf(key)); }

QTreeWidgetItem* frmToolSet::addItem(const CVBHToolPtr& tool, int position) {
    updating_ = true;
    const QString key = vbrt::fromCp1252(tool->Description);
    setImage(key, tool->Picture);
    auto* item = new QTreeWidgetItem;
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    item->setText(ColDescription, key);
    item->setData(0, kKeyRole, key);
    item->setText(ColPosition, positionText(position));
    item->setTextAlignment(ColPosition, Qt::AlignCenter);
    item->setText(ColLocation, vbrt::fromCp1252(tool->Location()));
    lvTools_->addTopLevelItem(item);
    updating_ = false;
    return item;
}

void frmToolSet::RebindImages() {
    if (lvTools_->topLevelItemCount() == 0) return;
    updating_ = true;
    for (int i = 0; i < lvTools_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvTools_->topLevelItem(i);
        item->setIcon(ColDescription, imageOf(item->data(0, kKeyRole).toString()));
    }
    updating_ = false;
}

void frmToolSet::applySort() {
    lvTools_->header()->setSortIndicator(sortKey_, sortOrder_);
    lvTools_->setSortingEnabled(true);
    lvTools_->sortItems(sortKey_, sortOrder_);
}

bool frmToolSet::isGhosted(const QTreeWidgetItem* item) const { return item->data(0, kGhostRole).toBool(); }

void frmToolSet::setGhosted(QTreeWidgetItem* item, bool ghosted) {
    updating_ = true;
    item->setData(0, kGhostRole, ghosted);
    const QBrush brush = ghosted ? QBrush(QColor(160, 160, 160)) : QBrush();
    for (int c = 0; c < 3; ++c) item->setForeground(c, brush);
    updating_ = false;
}

void frmToolSet::clearDropHighlight() {
    if (!dropHighlight_) return;
    updating_ = true;
    for (int c = 0; c < 3; ++c) dropHighlight_->setBackground(c, QBrush());
    updating_ = false;
    dropHighlight_ = nullptr;
}

// ---- editing ----

void frmToolSet::NewTool() {
    auto t = CVBHTool::create();
    t->Picture = ToolPicture::fromImage(defaultToolImage());
    t->ToolType = -1;
    t->Enabled = true;
    t->setInList(true);
    t->setIntoolBar(true);
    Tools->Add(t);
    QTreeWidgetItem* item = addItem(t, Tools->Count());
    RebindImages();
    DeselectAll();
    setSelectedItem(item);
    item->setSelected(true);
    EditToolProperties();
    EnableByTag("P", lvTools_->topLevelItemCount() >= 1);
    IsModified = true;
}

void frmToolSet::DeleteSelectedTools(bool ask) {
    QStringList keys = SelectedKeys();
    if (keys.isEmpty()) return;
    if (ask) {
        QString text = keys.size() == 1 ? "Do you want to delete '" + (selectedItem() ? selectedItem()->text(0) : keys[0]) + "'?"
                                        : QString("Do you want to delete the %1 items selected?").arg(keys.size());
        if (::ask(this, text, vbrt::msgbox::kQuestion | vbrt::msgbox::kYesNo) != vbrt::msgbox::kYes) return;
    }
    for (const QString& key : keys) DeleteTool(key);
    RebindImages();
    EnableByTag("P", lvTools_->topLevelItemCount() >= 1);
}

void frmToolSet::DeleteTool(const QString& key) {
    QTreeWidgetItem* target = itemByKey(key);
    if (!target) return;
    const int p = positionOf(target);
    for (int i = 0; i < lvTools_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvTools_->topLevelItem(i);
        if (positionOf(item) > p) setPosition(item, positionOf(item) - 1);
    }
    if (dropHighlight_ == target) dropHighlight_ = nullptr;
    delete target;
    Tools->Remove(vbrt::toCp1252(key));
    removeImage(key);
    IsModified = true;
}

void frmToolSet::renameItem(QTreeWidgetItem* item, const QString& newText) {
    const QString oldKey = item->data(0, kKeyRole).toString();
    CVBHToolPtr tool;
    try {
        tool = Tools->Item(automation::Variant(vbrt::toCp1252(oldKey)));
    } catch (...) {
        return;
    }
    renameTool(item, tool, vbrt::toCp1252(newText));
    RebindImages();
    // Unlike the old list, a rename marks the set changed: otherwise closing
    // would drop it without a question.
    IsModified = true;
}

void frmToolSet::renameTool(QTreeWidgetItem* item, const CVBHToolPtr& tool, const std::string& newName) {
    // The set may give another name than the one asked for; the item and
    // its image follow the name given.
    const QString oldKey = item->data(0, kKeyRole).toString();
    QIcon image = imageOf(oldKey);
    Tools->Rename(tool, newName);
    const QString given = vbrt::fromCp1252(tool->Description);
    updating_ = true;
    item->setData(0, kKeyRole, given);
    item->setText(ColDescription, given);
    updating_ = false;
    removeImage(oldKey);
    images_.insert(keyOf(given), image);
}

void frmToolSet::onItemChanged(QTreeWidgetItem* item, int column) {
    if (updating_ || column != ColDescription) return;
    if (item->text(ColDescription) == item->data(0, kKeyRole).toString()) return;
    renameItem(item, item->text(ColDescription));
}

void frmToolSet::EditToolProperties() {
    QTreeWidgetItem* item = selectedItem();
    if (!item) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto* dialog = new frmToolProps(this);
    toolProperties_ = dialog;
    const QString key = item->data(0, kKeyRole).toString();
    dialog->setTool(Tools->Item(automation::Variant(vbrt::toCp1252(key))));
    mdi_.statusPanel(2)->setText(vbrt::fromCp1252(dialog->Tool()->Description));

    connect(dialog, &frmToolProps::Change, this, [this] { IsModified = true; });
    connect(dialog, &frmToolProps::LocationChange, this, [this](const std::string&, const std::string& location) {
        if (QTreeWidgetItem* i = selectedItem()) i->setText(ColLocation, vbrt::fromCp1252(location));
    });
    connect(dialog, &frmToolProps::NameChange, this, [this, dialog](const std::string&, const std::string& newName) {
        if (QTreeWidgetItem* i = selectedItem()) {
            renameTool(i, dialog->Tool(), newName);
            mdi_.statusPanel(2)->setText(vbrt::fromCp1252(newName));
        }
    });
    auto stepTo = [this, dialog](bool next) {
        const int n = lvTools_->topLevelItemCount();
        QTreeWidgetItem* current = selectedItem();
        if (!current || n == 0) return;
        int i = lvTools_->indexOfTopLevelItem(current);
        i = next ? (i + 1) % n : (i + n - 1) % n;
        current->setSelected(false);
        QTreeWidgetItem* target = lvTools_->topLevelItem(i);
        target->setSelected(true);
        setSelectedItem(target);
        dialog->setTool(Tools->Item(automation::Variant(vbrt::toCp1252(target->data(0, kKeyRole).toString()))));
        mdi_.statusPanel(2)->setText(target->text(0));
    };
    connect(dialog, &frmToolProps::RequestNextTool, this, [stepTo] { stepTo(true); });
    connect(dialog, &frmToolProps::RequestPriorTool, this, [stepTo] { stepTo(false); });
    connect(dialog, &frmToolProps::UpdatePicture, this, [this, dialog](const std::string& key, const ToolPicturePtr&) {
        QTreeWidgetItem* i = selectedItem();
        if (!i) return;
        const QString given = vbrt::fromCp1252(dialog->Tool()->Description);
        updating_ = true;
        i->setData(0, kKeyRole, given);
        i->setText(ColDescription, given);
        updating_ = false;
        removeImage(vbrt::fromCp1252(key));
        setImage(vbrt::fromCp1252(key), Tools->Item(automation::Variant(key))->Picture);
        RebindImages();
    });

    dialogs::dialogService().runModal(*dialog);
    QApplication::restoreOverrideCursor();
    if (QTreeWidgetItem* i = selectedItem()) {
        const QString k = i->data(0, kKeyRole).toString();
        removeImage(k);
        setImage(k, Tools->Item(automation::Variant(vbrt::toCp1252(k)))->Picture);
    }
    mdi_.statusPanel(2)->clear();
    RebindImages();
    toolProperties_ = nullptr;
    delete dialog;
    if (QMdiSubWindow* sub = mdi_.subWindowOf(this)) mdi_.mdiArea()->setActiveSubWindow(sub);
}

void frmToolSet::EditToolSetProperties() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmTSProps dialog(this);
    dialog.setToolSet(Tools);
    dialogs::dialogService().runModal(dialog);
    QApplication::restoreOverrideCursor();
    if (dialog.Accepted()) {
        lblToolSet_->setText(vbrt::fromCp1252(Tools->Description()));
        IsModified = true;
    }
}

void frmToolSet::ShowToolHelp() {
    QTreeWidgetItem* item = selectedItem();
    if (!item) return;
    const int tpp = Settings::TwipsPerPixel(*this);
    QPoint origin = lvTools_->mapToGlobal(QPoint(0, 0));
    long x = origin.x() * tpp + 300;
    long y = origin.y() * tpp + 300;
    auto* popup = new frmToolHelp(this);
    QSize screen;
    if (QScreen* s = this->screen()) screen = s->geometry().size();
    const long screenW = screen.width() * tpp, screenH = screen.height() * tpp;
    const long w = popup->frameGeometry().width() * tpp, h = popup->frameGeometry().height() * tpp;
    if (screenW > 0 && x + w > screenW) x = screenW - w;
    if (screenH > 0 && y + h > screenH) y = screenH - h;
    const QString key = item->data(0, kKeyRole).toString();
    popup->ShowHelp(Tools->Item(automation::Variant(vbrt::toCp1252(key)))->HelpString, x, y, vbrt::toCp1252(key));
}

void frmToolSet::ShowList() {
    sortKey_ = ColPosition;
    sortOrder_ = Qt::AscendingOrder;
    applySort();
    setView(MDI::kViewList);
}

void frmToolSet::ShowDetails() { setView(MDI::kViewDetails); }

void frmToolSet::sortByColumn(int column) {
    if (column == sortKey_) sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    else sortKey_ = column;
    applySort();
}

void frmToolSet::EnableByTag(const QString& tag, bool enabled) {
    for (QAction* a : mdi_.tbTools()->actions())
        if (!a->isSeparator() && a->property("tag").toString() == tag) a->setEnabled(enabled);
    if (QAction* a = mdi_.toolButton(view_ == MDI::kViewList ? "list" : "details")) a->setChecked(true);
    for (QMenu* m : {mnuEdit_, mnuView_})
        for (QAction* a : m->actions())
            if (!a->isSeparator() && a->property("tag").toString() == tag) a->setEnabled(enabled);
    const auto& t = mTSM::transfer();
    const bool pending = t.DragTools && t.DragTools->Count() > 0;
    mnuEditX_[7]->setEnabled(pending);
    if (QAction* a = mdi_.toolButton("paste")) a->setEnabled(pending);
}

// ---- files ----

bool frmToolSet::LoadToolSet() {
    if (FileName.empty()) return false;
    QApplication::processEvents();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The file goes into a set of its own: a load that fails leaves the
    // window's set and list as they were.
    auto loaded = CVBHTools::create();
    loaded->setAllowDupes(true);
    if (!loaded->Load(FileName)) {
        // The window keeps the file it had, so that a save never writes over
        // the file that did not load.
        FileName = Tools->FileName;
        QApplication::restoreOverrideCursor();
        ask(this, "Error loading tool set: " + vbrt::fromCp1252(loaded->ErrorDescription), vbrt::msgbox::kCritical | vbrt::msgbox::kOkOnly);
        return false;
    }
    Tools = loaded;
    // Help texts of the two older forms go through the rich-text box once,
    // so that the set holds them as the box keeps them (rich text) from now
    // on; files of the current form are left as they are.
    if (Tools->FileVersion() < kst::kCurrentVersion) {
        QTextDocument box;
        for (int i = 1; i <= Tools->Count(); ++i) {
            CVBHToolPtr tool = Tools->Item(automation::Variant(i));
            if (tool->HelpString.empty()) continue;
            rtf::read(tool->HelpString, box);
            tool->HelpString = rtf::write(box);
        }
    }
    updating_ = true;
    lvTools_->setSortingEnabled(false);
    lvTools_->clear();
    dropHighlight_ = nullptr;
    images_.clear();
    updating_ = false;
    for (int i = 1; i <= Tools->Count(); ++i) addItem(Tools->Item(automation::Variant(i)), i);
    RebindImages();
    sortKey_ = ColPosition;
    applySort();
    lblToolSet_->setText(vbrt::fromCp1252(Tools->Description()));
    setCaption(QString::fromStdString(Tools->FileName));
    EnableByTag("P", lvTools_->topLevelItemCount() > 0);
    IsModified = false;
    QApplication::restoreOverrideCursor();
    return true;
}

bool frmToolSet::SaveToolSet() {
    const int n = lvTools_->topLevelItemCount();
    if (n == 0) {
        ask(this, "The toolset must contain at least one tool before it can be saved", vbrt::msgbox::kCritical |
            vbrt::msgbox::kOkOnly);
        return false;
    }
    if (FileName.empty()) return SaveToolSetAs();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::vector<std::string> names;
    for (const QString& key : keysInPositionOrder()) names.push_back(vbrt::toCp1252(key));
    const bool saved = Tools->Save(FileName, names);
    QApplication::restoreOverrideCursor();
    if (!saved) {
        ask(this, "Error saving tool set: " + vbrt::fromCp1252(Tools->ErrorDescription), vbrt::msgbox::kCritical | vbrt::msgbox::kOkOnly);
        return false;
    }
    FileName = Tools->FileName;
    IsModified = false;
    return true;
}

bool frmToolSet::SaveToolSetAs() {
    mTSM::AllowDrag(false);
    dialogs::FileRequest r;
    r.title = "Save Tool Set";
    r.initialFolder = Settings::ToolsetPath();
    r.fileName = Tools->FileName;
    r.filter = "Tool Sets (kst)|*.kst";
    r.defaultExtension = "kst";
    std::optional<std::string> chosen = dialogs::dialogService().chooseFileToSave(this, r);
    if (!chosen) {
        mTSM::AllowDrag(true);
        return false;
    }
    FileName = *chosen;
    const bool saved = SaveToolSet();
    if (saved) setCaption(QString::fromStdString(Tools->FileName));
    mTSM::AllowDrag(true);
    return saved;
}

void frmToolSet::ShowReport() {
    // A PDF file is always a target, so the report opens on a machine
    // without printers as well.
    frmPrint report(this);
    report.ToolSet = Tools;
    report.ToolSetFile = FileName;
    report.PreviewToolset();
}

void frmToolSet::PrintSetup() {
    if (std::optional<QPageLayout> layout = tsm::printing()->pageSetup(this, frmPrint::pageLayout()))
        frmPrint::pageLayout() = *layout;
}

bool frmToolSet::CleanIfDirty() {
    if (!IsModified) return false;
    switch (ask(this, "Save changes to " + caption(), vbrt::msgbox::kQuestion | vbrt::msgbox::kYesNoCancel)) {
    case vbrt::msgbox::kCancel: return true;
    case vbrt::msgbox::kYes: return !SaveToolSet();
    default: return false;
    }
}

bool frmToolSet::closeWithoutAsking() {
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
    if (QMdiSubWindow* sub = mdi_.subWindowOf(this)) sub->setProperty("unloaded", true);
    mdi_.setAction("close");
}

// ---- transfer ----

int frmToolSet::TransferEffect() const {
    switch (mTSM::transfer().TransferOperation) {
    case mTSM::Copy: return mTSM::EffectCopy;
    case mTSM::Cut: return mTSM::EffectMove;
    default: return mTSM::EffectNone;
    }
}

void frmToolSet::ClearDragTools() {
    auto& t = mTSM::transfer();
    frmToolSet* source = mdi_.findByCaption(QString::fromStdString(t.DragSourceCaption));
    if (!source) return;
    for (int i = 0; i < source->lvTools_->topLevelItemCount(); ++i)
        source->setGhosted(source->lvTools_->topLevelItem(i), false);
    t.DragTools.reset();
    t.DragSourceCaption.clear();
}

void frmToolSet::endPendingTransfer() {
    if (!mnuEditX_[7]->isEnabled()) return;
    if (frmToolSet* source = mdi_.findByCaption(QString::fromStdString(mTSM::transfer().DragSourceCaption)))
        source->ClearDragTools();
}

void frmToolSet::CollectSelected(bool isCut) {
    auto& t = mTSM::transfer();
    // Without duplicates allowed, adding the source's own tool objects never
    // renames them.
    t.DragTools = CVBHTools::create();
    for (const QString& key : SelectedKeys()) {
        t.DragTools->Add(Tools->Item(automation::Variant(vbrt::toCp1252(key))));
        setGhosted(itemByKey(key), isCut);
    }
    t.DragSourceCaption = caption().toStdString();
}

void frmToolSet::CutTools() { startMenuTransfer(true); }

void frmToolSet::CopyTools() { startMenuTransfer(false); }

void frmToolSet::startMenuTransfer(bool isCut) {
    // While a name is being edited, the command is the edit box's own.
    if (lvTools_->isEditing()) {
        if (auto* e = qobject_cast<QLineEdit*>(lvTools_->editor())) isCut ? e->cut() : e->copy();
        return;
    }
    endPendingTransfer();
    CollectSelected(isCut);
    mTSM::transfer().TransferOperation = isCut ? mTSM::Cut : mTSM::Copy;
    mnuEditX_[7]->setEnabled(true);
    if (QAction* a = mdi_.toolButton("paste")) a->setEnabled(true);
}

void frmToolSet::PasteTools(int effect) {
    if (lvTools_->isEditing()) {
        if (auto* e = qobject_cast<QLineEdit*>(lvTools_->editor())) e->paste();
        return;
    }
    auto& t = mTSM::transfer();
    if (!t.DragTools || t.DragTools->Count() == 0) return;
    sortKey_ = ColPosition;
    sortOrder_ = Qt::AscendingOrder;
    applySort();
    const bool same = caption().toStdString() == t.DragSourceCaption;
    if (!same) {
        PasteCopies();
        SelectPasted();
        RebindImages();
        if (t.TransferOperation == mTSM::Cut) {
            CompleteCut();
            t.TransferOperation = mTSM::None;
        }
        EnableByTag("P", lvTools_->topLevelItemCount() >= 1);
    } else if (effect != mTSM::EffectMove) {
        PasteCopies();
        RebindImages();
        // The copies keep no mark: the selection stays as it was.
        updating_ = true;
        for (int i = 0; i < lvTools_->topLevelItemCount(); ++i) lvTools_->topLevelItem(i)->setData(0, kTagRole, QString());
        updating_ = false;
    } else {
        if (!selectedItem() && !dropHighlight_) return;
        MoveWithinSet();
        ClearDragTools();
        EnableByTag("C", false);
        t.TransferOperation = mTSM::None;
    }
    IsModified = true;
}

void frmToolSet::PasteCopies() {
    int n = Tools->Count();
    auto& t = mTSM::transfer();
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
        Tools->Add(c);
        QTreeWidgetItem* item = addItem(c, ++n);
        updating_ = true;
        item->setData(0, kTagRole, QString("S"));
        updating_ = false;
    }
}

void frmToolSet::SelectPasted() {
    setSelectedItem(nullptr);
    QTreeWidgetItem* first = nullptr;
    updating_ = true;
    for (int i = 0; i < lvTools_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvTools_->topLevelItem(i);
        const bool pasted = item->data(0, kTagRole).toString() == "S";
        item->setSelected(pasted);
        if (pasted && !first) first = item;
        item->setData(0, kTagRole, QString());
    }
    updating_ = false;
    if (first) setSelectedItem(first);
}

void frmToolSet::CompleteCut() {
    auto& t = mTSM::transfer();
    frmToolSet* source = mdi_.findByCaption(QString::fromStdString(t.DragSourceCaption));
    if (!source) {
        IsModified = true;
        return;
    }
    for (int i = 0; i < source->lvTools_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = source->lvTools_->topLevelItem(i);
        item->setSelected(source->isGhosted(item));
    }
    t.DragTools.reset();
    t.DragSourceCaption.clear();
    source->setAction("silentdelete");
    IsModified = true;
}

void frmToolSet::MoveWithinSet() {
    auto& t = mTSM::transfer();
    auto moved = [&](const QString& text) {
        for (int i = 1; i <= t.DragTools->Count(); ++i)
            if (keyOf(vbrt::fromCp1252(t.DragTools->Item(automation::Variant(i))->Description)) == keyOf(text)) return true;
        return false;
    };
    const QString first = vbrt::fromCp1252(t.DragTools->Item(automation::Variant(1))->Description);
    QTreeWidgetItem* target = dropHighlight_ ? dropHighlight_ : selectedItem();
    enum Mode { Front, After, End } mode = End;
    int tp = 0;
    if (target) {
        tp = positionOf(target);
        mode = tp > 1 ? After : Front;
    }
    if (mode == After) {
        QTreeWidgetItem* f = itemByKey(first);
        const int fp = f ? positionOf(f) : 0;
        if (fp >= tp) {
            --tp;
            if (tp < 1) mode = Front;
        }
    }
    QStringList order;
    QString anchor;
    QString lastKept;
    for (int i = 0; i < lvTools_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lvTools_->topLevelItem(i);
        const QString text = item->data(0, kKeyRole).toString();
        if (mode == After && anchor.isEmpty() && positionOf(item) == tp) {
            // When the place is itself one of the moved tools, the block goes
            // after the nearest tool above it that stays, or to the front.
            if (!moved(text)) anchor = text;
            else if (!lastKept.isEmpty()) anchor = lastKept;
            else mode = Front;
        }
        if (!moved(text)) {
            order << text;
            lastKept = text;
        }
    }
    updating_ = true;
    for (int i = 1; i <= t.DragTools->Count(); ++i) {
        const QString d = vbrt::fromCp1252(t.DragTools->Item(automation::Variant(i))->Description);
        if (mode == Front) {
            order.prepend(d);
            mode = After;
        } else if (!order.isEmpty() && !anchor.isEmpty()) {
            order.insert(order.indexOf(anchor) + 1, d);
        } else {
            order.append(d);
        }
        anchor = d;
        if (QTreeWidgetItem* item = itemByKey(d)) item->setData(0, kTagRole, QString("S"));
    }
    updating_ = false;
    for (int j = 0; j < order.size(); ++j)
        if (QTreeWidgetItem* item = itemByKey(order[j])) setPosition(item, j + 1);
    sortKey_ = ColPosition;
    applySort();
    DeselectAll();
    clearDropHighlight();
    SelectPasted();
}

// ---- drag and drop ----

bool frmToolSet::DragAllowedHere() const { return mTSM::DragAllowed(); }

std::unique_ptr<QMimeData> frmToolSet::beginDrag() {
    endPendingTransfer();
    CollectSelected(true);
    auto& t = mTSM::transfer();
    t.TransferOperation = mTSM::None;
    const QString text = SelectedKeys().join(", ");
    t.DragSourceCaption = caption().toStdString();
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    mdi_.statusPanel(2)->setText(text);
    return data;
}

int frmToolSet::dragOverAt(const QPoint& pos) {
    QTreeWidgetItem* item = lvTools_->itemAt(pos);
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
    const int effect = caption().toStdString() == mTSM::transfer().DragSourceCaption ? mTSM::EffectMove : mTSM::EffectCopy;
    if (frmToolSet* source = mdi_.findByCaption(QString::fromStdString(mTSM::transfer().DragSourceCaption)))
        source->giveFeedback(effect);
    return effect;
}

void frmToolSet::giveFeedback(int effect) {
    mdi_.statusPanel(1)->setText(effect == mTSM::EffectCopy ? "Copy" : effect == mTSM::EffectMove ? "Move" : "");
    mdi_.statusPanel(3)->setText(dropHighlight_ ? dropHighlight_->text(ColPosition) : QString());
}

void frmToolSet::dropAt(const QPoint& pos) {
    DeselectAll();
    QTreeWidgetItem* item = lvTools_->itemAt(pos);
    if (item != dropHighlight_) {
        clearDropHighlight();
        dropHighlight_ = item;
    }
    const QString panel = mdi_.statusPanel(1)->text();
    const int effect = panel == "Move" ? mTSM::EffectMove : panel == "Copy" ? mTSM::EffectCopy : mTSM::EffectNone;
    PasteTools(effect);
    clearDropHighlight();
    for (int i = 1; i <= 3; ++i) mdi_.statusPanel(i)->clear();
}

void frmToolSet::completeDrag() { ClearDragTools(); }

void frmToolSet::startDragFromList() {
    if (!Tools) return;
    auto* drag = new QDrag(lvTools_);
    drag->setMimeData(beginDrag().release());
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
    completeDrag();
}

// ---- window ----

void frmToolSet::showContextMenu(const QPoint& globalPos) {
    mnuEditX_[2]->setVisible(true);
    QTimer::singleShot(25, this, [this, globalPos] {
        mnuEdit_->exec(globalPos);
        mnuEditX_[2]->setVisible(false);
    });
}

void frmToolSet::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) ClearDragTools();
    QWidget::keyPressEvent(event);
}

bool frmToolSet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvTools_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        ClearDragTools();
    if (watched == lvTools_ && event->type() == QEvent::FocusIn) activated();
    if (watched == lblToolSet_ && event->type() == QEvent::MouseButtonDblClick) EditToolSetProperties();
    return QWidget::eventFilter(watched, event);
}

void frmToolSet::activated() { EnableByTag("P", lvTools_->topLevelItemCount() >= 1); }

void frmToolSet::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    tmrResize_.start();
}

void frmToolSet::LayoutControls() {
    tmrResize_.stop();
    lblToolSet_->setGeometry(0, 0, width(), lblToolSet_->sizeHint().height());
    const int top = lblToolSet_->height() + 60 / vbrt::kTwipsPerPixel;
    lvTools_->setGeometry(0, top, width(), std::max(0, height() - top));
}
