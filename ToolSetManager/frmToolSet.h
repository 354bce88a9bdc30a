// frmToolSet: the child window of one open tool set. It shows its
// ToolSetModel: the list has one item per tool of the model, with the
// tool's description, its place in the file ("001", "002", ...) and its
// location, and follows every change of the model. Tools move between
// windows through the program's one transfer (mTSM), which holds the window
// they came from.
#pragma once

#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ToolSetManager/tool_set_model.h"
#include "common/vbhtoolset/CVBHTools.h"

class MDI;
class QLabel;
class QMenu;
class QMimeData;
class RecentFileMenu;
class frmToolProps;
class frmToolSet;

// The list view: starts drags itself and hands drops to its window.
class ToolListView : public QTreeWidget {
    Q_OBJECT
public:
    explicit ToolListView(frmToolSet& owner);
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    QWidget* editor() const;
    // Ends an in-place rename and leaves the name as it was.
    void endEditUnchanged();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // The keys of the Edit menu's tool commands reach the window's commands
    // while a name is being edited, instead of the edit box.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    frmToolSet& owner_;
    QPoint lastDrag_;
};

class frmToolSet : public QWidget {
    Q_OBJECT
public:
    // Columns of the list.
    enum Column { ColDescription = 0, ColPosition = 1, ColLocation = 2 };

    explicit frmToolSet(MDI& mdi);
    ~frmToolSet() override;

    // The set shown: its tools, file name and unsaved-changes mark.
    ToolSetModel& model() const { return *model_; }

    // The window's menu entries, each with the command it runs.
    struct FileMenu {
        QAction *newToolSet, *open, *save, *saveAs, *print, *printSetup, *exit;
    };
    struct EditMenu {
        QAction *newTool, *toolProperties, *toolHelp, *toolSetProperties, *cut, *copy, *paste, *del;
    };
    struct ViewMenu {
        QAction *list, *details, *toolHelp;
    };

    // The size the window opens at.
    static constexpr QSize kDesignSize{560, 320};
    QSize sizeHint() const override { return kDesignSize; }

    QString caption() const { return windowTitle(); }
    void setCaption(const QString& caption);
    int View() const { return view_; }
    void setView(int view);
    // Runs the named action at once.
    void setAction(const std::string& name);
    // True when the user cancelled the save question: keep the window.
    bool CleanIfDirty();
    void ClearDragTools();
    // Closes the window without asking (the program is closing).
    bool closeWithoutAsking();

    // Operations of the window, public for the program's other windows and
    // for tests.
    void NewTool();
    void DeleteSelectedTools(bool ask);
    void EditToolProperties();
    void EditToolSetProperties();
    void ShowToolHelp();
    void ShowList();
    void ShowDetails();
    void sortByColumn(int column);
    void EnableByTag(const QString& tag, bool enabled);
    bool LoadToolSet();
    bool SaveToolSet();
    bool SaveToolSetAs();
    void ShowReport();
    void PrintSetup();
    void CutTools();
    void CopyTools();
    void PasteTools(int effect);
    int TransferEffect() const;
    // Renames the tool of an item in place, as the list's label editing does.
    void renameItem(QTreeWidgetItem* item, const QString& newText);

    // Drag and drop, as the list's handlers call them.
    bool DragAllowedHere() const;
    std::unique_ptr<QMimeData> beginDrag();
    int dragOverAt(const QPoint& viewportPos);
    void giveFeedback(int effect);
    void dropAt(const QPoint& viewportPos);
    void completeDrag();
    void startDragFromList();
    void clearDropHighlight();

    // The list and its keys.
    ToolListView* list() const { return lvTools_; }
    QLabel* toolSetLabel() const { return lblToolSet_; }
    QStringList SelectedKeys() const;
    // The tools of the selected items, in list order.
    std::vector<CVBHToolPtr> selectedTools() const;
    QTreeWidgetItem* itemByKey(const QString& key) const;
    QTreeWidgetItem* itemOf(const CVBHTool* tool) const;
    // The tool an item shows.
    CVBHToolPtr toolOf(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* selectedItem() const;  // the current item
    void setSelectedItem(QTreeWidgetItem* item);
    void DeselectAll();
    bool isGhosted(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* dropHighlight() const { return dropHighlight_; }
    // The keys of the items in the order of their positions.
    QStringList keysInPositionOrder() const;
    QIcon imageOf(const QString& key) const;
    frmToolProps* ToolProperties() const { return toolProperties_; }

    QMenu* menuFile() const { return mnuFile_; }
    QMenu* menuEdit() const { return mnuEdit_; }
    QMenu* menuView() const { return mnuView_; }
    QMenu* menuWindow() const { return mnuWindow_; }
    QMenu* menuHelp() const { return mnuHelp_; }
    const FileMenu& fileActions() const { return fileActs_; }
    const EditMenu& editActions() const { return editActs_; }
    const ViewMenu& viewActions() const { return viewActs_; }
    RecentFileMenu& recentMenu() const { return *recentMenu_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab goes on through the main window (its tool bar, the other sets)
    // instead of round the one list of this window.
    bool focusNextPrevChild(bool next) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ToolListView;
    void DoAction(const std::string& name);
    // Brings the list up to the model: an item per tool, with its texts,
    // image and marks; items of tools gone are removed. `images` sets every
    // item's image again (after the tool dialog).
    void refresh(bool images = false);
    void applySort();
    int positionOf(const QTreeWidgetItem* item) const;
    void endPendingTransfer();
    void CollectSelected(bool isCut);
    void startMenuTransfer(bool isCut);
    void PasteCopies();
    void CompleteCut();
    void SelectPasted();
    void MoveWithinSet();
    void onItemChanged(QTreeWidgetItem* item, int column);
    void activated();
    void buildMenus();
    void LayoutControls();
    void addToRecentFiles();
    void showContextMenu(const QPoint& globalPos);

    MDI& mdi_;
    QLabel* lblToolSet_;
    ToolListView* lvTools_;
    QMenu* mnuFile_ = nullptr;
    QMenu* mnuEdit_ = nullptr;
    QMenu* mnuView_ = nullptr;
    QMenu* mnuWindow_ = nullptr;
    QMenu* mnuHelp_ = nullptr;
    FileMenu fileActs_{};
    EditMenu editActs_{};
    ViewMenu viewActs_{};
    std::unique_ptr<RecentFileMenu> recentMenu_;
    ToolSetModelPtr model_;
    struct Shown {
        CVBHToolPtr tool;
        QTreeWidgetItem* item;
        ToolPicturePtr picture;  // the picture its image was made from
    };
    std::unordered_map<const CVBHTool*, Shown> items_;
    QTreeWidgetItem* dropHighlight_ = nullptr;
    frmToolProps* toolProperties_ = nullptr;  // while the tool dialog is open
    QTimer tmrResize_;
    int view_ = 3;
    int sortKey_ = ColPosition;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool updating_ = false;
    bool closeWithoutAsking_ = false;
    bool activeHandled_ = false;
};
