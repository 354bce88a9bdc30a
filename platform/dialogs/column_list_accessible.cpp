// A list with column headers (a flat tree view whose header sections are
// clickable) as a screen reader or a test client sees it. Qt's own interface
// for such a list offers its header cells without any action, so a client
// could not sort the list; this one lists the same children, the header
// cells first and then each row's cells, and gives each shown header cell
// the action Press, which clicks the header there as the mouse would.
#include <QAbstractItemModel>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScrollBar>
#include <QTreeView>
#include <map>

#include "dialogs/accessibility.h"

namespace dialogs {
namespace {

// Marks the views that columnListFactory answers for; givePressableColumnHeaders sets it.
constexpr const char* kPressableHeaders = "halvornexPressableHeaders";

// A view that has been destroyed turns a cell's QPointer null, which gives that cell no parent and
// no table.
QAccessibleInterface* interfaceOf(QTreeView* view) {
    return view ? QAccessible::queryAccessibleInterface(view) : nullptr;
}

// Accessibility rects are in screen coordinates, so only the corner moves: a local (10,0,80,20) on
// a viewport at global (300,200) becomes (310,200,80,20).
QRect globalRect(QWidget* viewport, const QRect& local) {
    return QRect(viewport->mapToGlobal(local.topLeft()), local.size());
}

// A zero-width section counts as hidden, just like a hidden section or a hidden header.
bool sectionShown(const QTreeView* view, int column) {
    const QHeaderView* header = view->header();
    return !view->isHeaderHidden() && !header->isSectionHidden(column) && header->sectionSize(column) > 0;
}

// A click on a header section, brought into view first as a user would
// scroll to it.
void clickSection(QTreeView* view, int column) {
    // middle is a lambda so that it is worked out again after any scroll below, rather than using
    // the position from before the scroll.
    QHeaderView* header = view->header();
    auto middle = [&] { return header->sectionViewportPosition(column) + header->sectionSize(column) / 2; };
    // Scrolls only when the section's midpoint lies outside the header viewport. With per-pixel
    // scrolling the bar takes the section's pixel position; otherwise it takes the visual index,
    // so a column shown third is scrolled to by setting 2.
    if (middle() < 0 || middle() >= header->viewport()->width()) {
        QScrollBar* bar = view->horizontalScrollBar();
        bar->setValue(view->horizontalScrollMode() == QAbstractItemView::ScrollPerPixel
                          ? header->sectionPosition(column)
                          : header->visualIndex(column));
    }
    // The click lands at the middle of the section, halfway down the header.
    const QPointF at(middle(), header->viewport()->height() / 2);
    const QPointF global = header->viewport()->mapToGlobal(at);
    // A press followed by a release is what a real click sends, and both go synchronously to the
    // header's viewport, where a mouse would deliver them.
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &press);
    // No button is held after the release, so the buttons state is NoButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(header->viewport(), &release);
}

// Parts every cell shares: no children, the list as parent.
class CellBase : public QAccessibleInterface {
public:
    // view_ is a QPointer and goes null when the view is destroyed, which is why every method
    // checks it before use.
    explicit CellBase(QTreeView* view) : view_(view) {}
    // A cell is not a QObject, so it has no object to report.
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return interfaceOf(view_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    // Cells cannot be renamed, so text set from a client is ignored.
    void setText(QAccessible::Text, const QString&) override {}

protected:
    QPointer<QTreeView> view_;
};

class HeaderCellAccessible : public CellBase, public QAccessibleActionInterface {
public:
    HeaderCellAccessible(QTreeView* view, int column) : CellBase(view), column_(column) {}

    int column() const { return column_; }
    // A header cell becomes invalid once columns are removed past it or the model goes away, and
    // registered() then drops it from the cache; the column is never negative because headerCell
    // checks that first.
    bool isValid() const override { return view_ && view_->model() && column_ < view_->model()->columnCount(); }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        const QAbstractItemModel* model = view_->model();
        switch (t) {
        case QAccessible::Name: return model->headerData(column_, Qt::Horizontal).toString();
        case QAccessible::Description:
            return model->headerData(column_, Qt::Horizontal, Qt::AccessibleDescriptionRole).toString();
        default: return {};
        }
    }
    // The section's viewport position shifts with horizontal scrolling, so the rect follows the
    // header as it scrolls; the height is the whole header.
    QRect rect() const override {
        if (!isValid()) return {};
        const QHeaderView* header = view_->header();
        return globalRect(header->viewport(), QRect(header->sectionViewportPosition(column_), 0,
                                                    header->sectionSize(column_), header->height()));
    }
    QAccessible::Role role() const override { return QAccessible::ColumnHeader; }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid() || !sectionShown(view_, column_)) s.invisible = true;
        if (view_ && !view_->isEnabled()) s.disabled = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // Press is offered only when the view is enabled, the sections are clickable and this section
    // is shown, so clients see no action they cannot use.
    QStringList actionNames() const override {
        if (!isValid() || !view_->isEnabled() || !view_->header()->sectionsClickable() || !sectionShown(view_, column_))
            return {};
        return {pressAction()};
    }
    void doAction(const QString& name) override {
        // Checking actionNames again here means a Press request does nothing when the action would
        // not be offered.
        if (name == pressAction() && actionNames().contains(name)) clickSection(view_, column_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    int column_;
};

class ItemCellAccessible : public CellBase, public QAccessibleTableCellInterface, public QAccessibleActionInterface {
public:
    // index_ is persistent: it follows its item when rows move and becomes invalid when the item
    // is removed.
    ItemCellAccessible(QTreeView* view, const QModelIndex& index) : CellBase(view), index_(index) {}

    // Tells whether the item still sits at this position. For example, a cell made for (2,0) moves
    // to (3,0) after a row is inserted at 0, so cellAt makes a fresh cell for (2,0).
    bool at(int row, int column) const { return index_.isValid() && index_.row() == row && index_.column() == column; }
    bool isValid() const override { return view_ && index_.isValid(); }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return {};
        switch (t) {
        case QAccessible::Name: {
            // The model's AccessibleTextRole wins when it is supplied; otherwise the cell is named
            // by its display text.
            const QVariant own = index_.data(Qt::AccessibleTextRole);
            return own.isValid() ? own.toString() : index_.data(Qt::DisplayRole).toString();
        }
        case QAccessible::Description: return index_.data(Qt::AccessibleDescriptionRole).toString();
        default: return {};
        }
    }
    QRect rect() const override {
        return isValid() ? globalRect(view_->viewport(), view_->visualRect(index_)) : QRect();
    }
    QAccessible::Role role() const override { return QAccessible::TreeItem; }
    // An invalid cell reports only invisible. A valid one is offscreen when its visual rect misses
    // the viewport, and multiSelectable under MultiSelection or ExtendedSelection.
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            s.invisible = true;
            return s;
        }
        s.selectable = s.focusable = true;
        s.selected = isSelected();
        s.focused = view_->hasFocus() && view_->currentIndex() == index_;
        if (!view_->visualRect(index_).intersects(view_->viewport()->rect())) s.offscreen = true;
        if (view_->selectionMode() == QAbstractItemView::MultiSelection ||
            view_->selectionMode() == QAbstractItemView::ExtendedSelection)
            s.multiSelectable = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    // The cell in its table.
    bool isSelected() const override {
        return isValid() && view_->selectionModel() && view_->selectionModel()->isSelected(index_);
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return index_.column(); }
    int rowIndex() const override { return index_.row(); }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return interfaceOf(view_); }

    // Toggle selects the cell (its row, where the list selects rows), or
    // takes the selection off it.
    QStringList actionNames() const override {
        // Toggle is offered unless the view's selection mode is NoSelection.
        return isValid() && view_->selectionMode() != QAbstractItemView::NoSelection ? QStringList{toggleAction()}
                                                                                     : QStringList{};
    }
    void doAction(const QString& name) override {
        if (name != toggleAction() || !actionNames().contains(name) || !view_->selectionModel()) return;
        // A selected cell is deselected; any other cell replaces the whole selection, extended to
        // the full row under SelectRows. Selecting goes through setCurrentIndex so the current
        // item moves as a click would move it, while deselecting leaves the current item alone.
        QItemSelectionModel::SelectionFlags how =
            isSelected() ? QItemSelectionModel::Deselect : QItemSelectionModel::ClearAndSelect;
        if (view_->selectionBehavior() == QAbstractItemView::SelectRows) how |= QItemSelectionModel::Rows;
        if (how & QItemSelectionModel::Deselect)
            view_->selectionModel()->select(index_, how);
        else
            view_->selectionModel()->setCurrentIndex(index_, how);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPersistentModelIndex index_;
};

// Presents the view as a Tree that also answers as a table. Its cell interfaces are registered
// with QAccessible and looked up through two id caches, one for item cells keyed by (row, column)
// and one for header cells keyed by column.
class ColumnListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit ColumnListAccessible(QTreeView* view) : QAccessibleWidget(view, QAccessible::Tree) {}
    // Destroying the list deletes every cell interface it registered.
    ~ColumnListAccessible() override { forgetCells(); }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // A shown header adds one leading row of cells: 3 columns and 4 rows give (1+4)*3 = 15
    // children.
    int childCount() const override { return (headerRows() + rowCount()) * columnCount(); }
    QAccessibleInterface* child(int index) const override {
        const int columns = columnCount();
        if (index < 0 || columns == 0 || index >= childCount()) return nullptr;
        // With 3 columns and a shown header, index 7 gives row 7/3-1 = 1 and column 1, so
        // cellAt(1,1); index 2 gives row -1, so headerCell(2).
        const int row = index / columns - headerRows(), column = index % columns;
        return row < 0 ? headerCell(column) : cellAt(row, column);
    }
    // Header cells come first, so a header cell's index equals its column; only header cells
    // already cached are matched. An item cell belongs to this table only if its table() is this
    // one, and it maps back with the inverse of child(), so cell (1,1) gives (1+1)*3+1 = 7.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (const auto& [column, id] : headerIds_)
            if (QAccessible::accessibleInterface(id) == child) return column;
        if (!child || child->role() != QAccessible::TreeItem) return -1;
        // tableCellInterface is not const, hence the const_cast.
        auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
        if (!cell || cell->table() != this) return -1;
        return (cell->rowIndex() + headerRows()) * columnCount() + cell->columnIndex();
    }
    // Header cells are tested first against the header viewport; any other point is looked up
    // among the view's items.
    QAccessibleInterface* childAt(int x, int y) const override {
        QHeaderView* header = view()->header();
        const QPoint inHeader = header->viewport()->mapFromGlobal(QPoint(x, y));
        if (headerRows() && header->viewport()->rect().contains(inHeader)) {
            const int column = header->logicalIndexAt(inHeader);
            return column < 0 ? nullptr : headerCell(column);
        }
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }

    // The list as a table.
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // A cached cell is reused only if it is still valid and still at this position; otherwise
    // remember() registers a new cell under the same key.
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return nullptr;
        const auto key = std::make_pair(row, column);
        if (auto* known = registered<ItemCellAccessible>(cellIds_, key))
            if (known->at(row, column)) return known;
        return remember(cellIds_, key,
                        new ItemCellAccessible(view(), model()->index(row, column, view()->rootIndex())));
    }
    // Counts are taken under the root index, so the list is read as flat rows below it, and both
    // are 0 when the view has no model.
    int columnCount() const override { return model() ? model()->columnCount(view()->rootIndex()) : 0; }
    int rowCount() const override { return model() ? model()->rowCount(view()->rootIndex()) : 0; }
    int selectedCellCount() const override { return static_cast<int>(selectedIndexes().size()); }
    int selectedColumnCount() const override { return 0; }
    // QItemSelectionModel::selectedRows reports only rows whose every column is selected.
    int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
    QString columnDescription(int column) const override {
        return model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int) const override { return {}; }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> out;
        for (const QModelIndex& i : selectedIndexes()) out << cellAt(i.row(), i.column());
        return out;
    }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override {
        QList<int> rows;
        if (QItemSelectionModel* s = view()->selectionModel())
            for (const QModelIndex& i : s->selectedRows()) rows << i.row();
        return rows;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override {
        QItemSelectionModel* s = view()->selectionModel();
        return s && model() && s->isRowSelected(row, view()->rootIndex());
    }
    // Replaces the selection with the whole row and makes its first cell current. It returns false
    // without a selection model, for an out-of-range row, or under NoSelection.
    bool selectRow(int row) override {
        QItemSelectionModel* s = view()->selectionModel();
        if (!s || row < 0 || row >= rowCount() || view()->selectionMode() == QAbstractItemView::NoSelection)
            return false;
        s->setCurrentIndex(model()->index(row, 0, view()->rootIndex()),
                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
    }
    bool selectColumn(int) override { return false; }
    // Deselects the whole row and leaves the rest of the selection as it is.
    bool unselectRow(int row) override {
        QItemSelectionModel* s = view()->selectionModel();
        if (!s || row < 0 || row >= rowCount()) return false;
        s->select(model()->index(row, 0, view()->rootIndex()),
                  QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }
    bool unselectColumn(int) override { return false; }
    // Any model change drops every cached cell, so the next query builds new ones for the new
    // layout.
    void modelChange(QAccessibleTableModelChangeEvent*) override { forgetCells(); }

    // Public so that ItemCellAccessible::columnHeaderCells can reach it through the list's
    // interface.
    QAccessibleInterface* headerCell(int column) const {
        if (column < 0 || column >= columnCount()) return nullptr;
        if (auto* known = registered<HeaderCellAccessible>(headerIds_, column)) return known;
        return remember(headerIds_, column, new HeaderCellAccessible(view(), column));
    }

private:
    QTreeView* view() const { return static_cast<QTreeView*>(widget()); }
    QAbstractItemModel* model() const { return view()->model(); }
    // The number of leading header rows in child order, either 0 or 1.
    int headerRows() const { return view()->isHeaderHidden() ? 0 : 1; }
    QModelIndexList selectedIndexes() const {
        QItemSelectionModel* s = view()->selectionModel();
        return s ? s->selectedIndexes() : QModelIndexList{};
    }

    // Returns the cached interface only if it still exists and is valid; otherwise it deletes the
    // stale one and erases its key, and the caller makes a replacement. The static_cast holds
    // because each map stores only ids of its own cell type.
    template <class Cell, class Key>
    static Cell* registered(std::map<Key, QAccessible::Id>& ids, const Key& key) {
        auto found = ids.find(key);
        if (found == ids.end()) return nullptr;
        auto* known = static_cast<Cell*>(QAccessible::accessibleInterface(found->second));
        if (known && known->isValid()) return known;
        QAccessible::deleteAccessibleInterface(found->second);
        ids.erase(found);
        return nullptr;
    }
    template <class Cell, class Key>
    static Cell* remember(std::map<Key, QAccessible::Id>& ids, const Key& key, Cell* made) {
        if (auto found = ids.find(key); found != ids.end()) QAccessible::deleteAccessibleInterface(found->second);
        ids[key] = QAccessible::registerAccessibleInterface(made);
        return made;
    }
    void forgetCells() {
        for (const auto& [key, id] : cellIds_) QAccessible::deleteAccessibleInterface(id);
        for (const auto& [key, id] : headerIds_) QAccessible::deleteAccessibleInterface(id);
        cellIds_.clear();
        headerIds_.clear();
    }

    // mutable because const queries such as cellAt and headerCell fill these caches.
    mutable std::map<std::pair<int, int>, QAccessible::Id> cellIds_;
    mutable std::map<int, QAccessible::Id> headerIds_;
};

// The view's interface is this list only when columnListFactory made it; with any other interface
// the dynamic_cast fails and the cell has no header.
QList<QAccessibleInterface*> ItemCellAccessible::columnHeaderCells() const {
    if (!isValid() || view_->isHeaderHidden()) return {};
    auto* list = dynamic_cast<ColumnListAccessible*>(interfaceOf(view_));
    if (!list) return {};
    return {list->headerCell(index_.column())};
}

// Answers only for tree views marked by givePressableColumnHeaders; returning null lets other
// factories handle everything else.
QAccessibleInterface* columnListFactory(const QString&, QObject* object) {
    auto* view = qobject_cast<QTreeView*>(object);
    if (!view || !view->property(kPressableHeaders).toBool()) return nullptr;
    return new ColumnListAccessible(view);
}

}  // namespace

// The factory is installed once per process by the static initializer, and the property is set
// before any stale interface is removed so that the next query reaches the factory.
void givePressableColumnHeaders(QTreeView* view) {
    static const bool installed = [] {
        QAccessible::installFactory(columnListFactory);
        return true;
    }();
    (void)installed;
    view->setProperty(kPressableHeaders, true);
    // An interface Qt made already (a change of name while the window was
    // being built asks for one) gives way to this one.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(view);
    // Deleting an interface that is not this list's makes the next queryAccessibleInterface ask
    // the factories again.
    if (made && !dynamic_cast<ColumnListAccessible*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace dialogs
