/*
 * Edits a property template in a modal dialog: its description, its class name and each recorded
 * value. The caller sets Template before showing the dialog. The first show centres and lays out
 * the window and starts the timer, whose single tick fills the boxes and adds one row per
 * property. Each row keeps an index into rows_ in column 0's user data, so after any sorting OK
 * still finds each row's property and writes the row's text into its Value. Nothing reaches the
 * template before OK.
 */
#include "VBStencils/frmEditPropTemplate.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <vector>

#include "dialogs/accessibility.h"
#include "dialogs/help_window.h"
#include "VBStencils/CPropertyTemplate.h"
#include "VBStencils/dialogs.h"
#include "automation/error.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

// The property each row stands for, so that OK reaches it even when it was
// filed without a key.
namespace {

// A column whose cells open no editor.
class ReadOnlyColumn : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Returning no editor keeps the Property column's cells from being edited, even though each
    // row carries the editable flag.
    QWidget* createEditor(QWidget*, const QStyleOptionViewItem&, const QModelIndex&) const override { return nullptr; }
};

}  // namespace

struct frmEditPropTemplate::Rows {
    // Indexed by the number stored in each row. The pointers come from the template's properties,
    // so assigning Value through them changes those property objects.
    std::vector<std::shared_ptr<CProperty>> properties;
};

frmEditPropTemplate::frmEditPropTemplate(QWidget* parent) : QDialog(parent), rows_(std::make_unique<Rows>()) {
    dialogs::setHelpTopic(this, "Vbstncl.hlp", 81, "VBStencils");
    setWindowTitle("Edit Property Template");
    setObjectName("frmEditPropTemplate");
    lblDescription = new QLabel("&Description", this);
    txtDescription = new QLineEdit(this);
    lblClassName = new QLabel("&Class Name", this);
    txtClassName = new QLineEdit(this);
    lblProperties = new QLabel("&Properties", this);
    lvwProperties = new QTreeWidget(this);
    lvwProperties->setAccessibleName("Properties");
    cmdOK = new QPushButton("OK", this);
    cmdCancel = new QPushButton("Cancel", this);
    cmdDelete = new QPushButton("Delete", this);
    tmrPopulate = new QTimer(this);
    lblDescription->setBuddy(txtDescription);
    lblClassName->setBuddy(txtClassName);
    lblProperties->setBuddy(lvwProperties);
    lvwProperties->setColumnCount(2);
    lvwProperties->setHeaderLabels({"Value", "Property"});
    lvwProperties->setRootIsDecorated(false);
    lvwProperties->setColumnWidth(0, vbrt::pixelsOf(2540));
    lvwProperties->setColumnWidth(1, vbrt::pixelsOf(2540));
    // A double click, the edit key, or a click on an already selected cell opens the Value cell's
    // editor.
    lvwProperties->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                   QAbstractItemView::SelectedClicked);
    // Only the value is edited in place: the property's name is the row's
    // key.
    lvwProperties->setItemDelegateForColumn(1, new ReadOnlyColumn(lvwProperties));
    lvwProperties->header()->setSectionsClickable(true);
    dialogs::givePressableColumnHeaders(lvwProperties);
    lvwProperties->header()->setSortIndicatorShown(false);
    // The timer is not single-shot, but tmrPopulate_Timer stops it before doing anything else, so
    // the list is filled once per start.
    tmrPopulate->setInterval(100);
    tmrPopulate->setSingleShot(false);
    cmdOK->setDefault(true);
    cmdCancel->setAutoDefault(false);
    cmdDelete->setAutoDefault(false);
    for (QPushButton* b : {cmdOK, cmdCancel, cmdDelete}) b->resize(vbrt::pixelsOf(1215), vbrt::pixelsOf(375));
    connect(cmdOK, &QPushButton::clicked, this, &frmEditPropTemplate::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmEditPropTemplate::cmdCancel_Click);
    connect(tmrPopulate, &QTimer::timeout, this, &frmEditPropTemplate::tmrPopulate_Timer);
    connect(lvwProperties->header(), &QHeaderView::sectionClicked, this,
            &frmEditPropTemplate::lvwProperties_ColumnClick);
    setMinimumSize(vbrt::pixelsOf(6120), vbrt::pixelsOf(4185));
    resize(vbrt::pixelsOf(6540), vbrt::pixelsOf(4920));
}

// Defined here, where Rows is complete, because unique_ptr must see the full type to delete it.
frmEditPropTemplate::~frmEditPropTemplate() = default;

void frmEditPropTemplate::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!loaded_) Form_Load();
}

void frmEditPropTemplate::Form_Load() {
    loaded_ = true;
    stencils::centreOnScreen(*this);
    ArrangeControls();
    tmrPopulate->start();
}

void frmEditPropTemplate::tmrPopulate_Timer() {
    // The timer is stopped first, so a missing Template still ends the ticking.
    tmrPopulate->stop();
    if (!Template) return;
    txtDescription->setText(vbrt::fromCp1252(Template->Description()));
    txtClassName->setText(vbrt::fromCp1252(Template->ClassName));
    for (const auto& p : Template->properties()->all()) {
        auto* row = new QTreeWidgetItem(lvwProperties);
        QString text;
        // A value that cannot become text raises an error; the error is dropped and the cell stays
        // empty.
        automation::ignoringErrors([&] { text = vbrt::fromCp1252(p->Value.toString()); });
        row->setText(0, text);
        // Shows the key the property was filed under, such as Font.Bold; it is empty for a
        // property filed without a key.
        row->setText(1, vbrt::fromCp1252(p->Key()));
        // The index is taken before the push, so row n maps to rows_->properties[n] however the
        // rows are later sorted.
        row->setData(0, Qt::UserRole, static_cast<qulonglong>(rows_->properties.size()));
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        rows_->properties.push_back(p);
    }
}

void frmEditPropTemplate::lvwProperties_ColumnClick(int column) {
    // A click on the column already sorted flips the order; a click on another column keeps the
    // current order. From the start (column 0, ascending), clicking Property sorts it ascending
    // and clicking it again sorts it descending, while clicking Value first sorts it descending.
    if (column == sortColumn_) sortOrder_ = sortOrder_ == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    lvwProperties->sortItems(column, sortOrder_);
    sortColumn_ = column;
}

void frmEditPropTemplate::cmdOK_Click() {
    // Set even when Template is null, so the caller sees OK with nothing changed.
    OK = true;
    if (Template) {
        Template->setDescription(vbrt::toCp1252(txtDescription->text()));
        Template->ClassName = vbrt::toCp1252(txtClassName->text());
        for (int i = 0; i < lvwProperties->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = lvwProperties->topLevelItem(i);
            auto at = row->data(0, Qt::UserRole).toULongLong();
            // Skips any stored index that lies beyond rows_.
            if (at < rows_->properties.size())
                rows_->properties[at]->Value = automation::Variant(vbrt::toCp1252(row->text(0)));
        }
    }
    done(QDialog::Accepted);
}

void frmEditPropTemplate::cmdCancel_Click() {
    OK = false;
    done(QDialog::Rejected);
}

void frmEditPropTemplate::closeEvent(QCloseEvent* event) {
    OK = false;
    QDialog::closeEvent(event);
}

void frmEditPropTemplate::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    ArrangeControls();
}

void frmEditPropTemplate::ArrangeControls() {
    const int w = width(), h = height();
    const int margin = vbrt::pixelsOf(120), gap = vbrt::pixelsOf(30);
    cmdOK->move(w - cmdOK->width() - margin, margin);
    // Cancel's top sits one button height plus a margin below OK's top, and Delete sits a margin
    // below Cancel's bottom.
    cmdCancel->move(cmdOK->x(), cmdOK->y() + cmdCancel->height() + margin);
    cmdDelete->move(cmdOK->x(), cmdCancel->geometry().bottom() + 1 + margin);
    const int boxWidth = w - (cmdOK->width() + 2 * margin) - margin;
    lblDescription->adjustSize();
    lblDescription->move(margin, margin);
    txtDescription->setGeometry(margin, lblDescription->geometry().bottom() + 1 + gap, boxWidth,
                                txtDescription->sizeHint().height());
    lblClassName->setGeometry(margin, txtDescription->geometry().bottom() + 1 + gap, boxWidth,
                              lblClassName->sizeHint().height());
    txtClassName->setGeometry(margin, lblClassName->geometry().bottom() + 1 + gap, boxWidth,
                              txtClassName->sizeHint().height());
    lblProperties->adjustSize();
    lblProperties->move(margin, txtClassName->geometry().bottom() + 1 + margin);
    const int listTop = lblProperties->geometry().bottom() + 1 + gap;
    // The list fills what is left, down to one margin above the bottom edge, and is never less
    // than zero high.
    lvwProperties->setGeometry(margin, listTop, boxWidth, std::max(0, h - listTop - margin));
}
