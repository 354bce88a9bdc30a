// The window itself: controls, layout, the reference list and its sorting,
// loading and unloading. Tracing is in trace.cpp, navigation in navigate.cpp.
#include "UseTrace/frmAddIn.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

#include "dialogs/accessibility.h"
#include "dialogs/help_window.h"
#include "UseTrace/AddInMain.h"
#include "automation/error.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

namespace usetrace {

namespace {

// Design sizes in twips.
constexpr int kClientWidth = 8595, kClientHeight = 4725;
constexpr int kMinWidth = 8400, kMinHeight = 5040;
constexpr int kMargin = 240;

QString text(const std::string& s) { return vbrt::fromCp1252(s); }

// A row sorts by its column texts, without regard to case, as the list
// view compares them: the number columns sort as text.
class ReferenceItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
    }
};

std::string useText(int32_t lineReferenceCount, bool modified, int32_t howReferenced) {
    if (lineReferenceCount == 1) return modified ? "modified" : "referenced";
    switch (howReferenced) {
    case 1: return "referenced";
    case 2: return "modified";
    case 3: return "modified and referenced";
    default: return "";
    }
}

}  // namespace

frmAddIn::frmAddIn(QWidget* parent) : QWidget(parent) {
    dialogs::setHelpTopic(this, "Vbhlv5.hlp", 70, "Where Used Browser");
    dialogs::setAccessibleRole(this, QAccessible::Window);
    setObjectName("frmAddIn");
    setWindowTitle(QLatin1String(kTitle));
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(vbrt::pixelsOf(kClientWidth), vbrt::pixelsOf(kClientHeight));
    setMinimumSize(vbrt::pixelsOf(kMinWidth), vbrt::pixelsOf(kMinHeight));
    // The IDE's dialog face: the button captions fit their design widths.
    QFont dialogFont("Arial");
    dialogFont.setPointSize(8);
    setFont(dialogFont);

    lblDataElement_ = new QLabel(this);
    lblDataElement_->setObjectName("lblDataElement");
    lblDataElement_->setGeometry(vbrt::pixelsOf(240), vbrt::pixelsOf(240), vbrt::pixelsOf(6375), vbrt::pixelsOf(375));
    QFont bold = lblDataElement_->font();
    bold.setBold(true);
    lblDataElement_->setFont(bold);

    txtDataElementInfo_ = new QPlainTextEdit(this);
    txtDataElementInfo_->setObjectName("txtDataElementInfo");
    txtDataElementInfo_->setGeometry(vbrt::pixelsOf(240), vbrt::pixelsOf(735), vbrt::pixelsOf(6375),
                                     vbrt::pixelsOf(855));
    // The description is the browser's to write: the user reads it, and
    // Tab moves on from it to the buttons and the list.
    txtDataElementInfo_->setReadOnly(true);
    txtDataElementInfo_->setAccessibleName("Description");
    txtDataElementInfo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtDataElementInfo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette face = txtDataElementInfo_->palette();
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    txtDataElementInfo_->setPalette(face);

    auto button = [this](const char* name, const char* caption, int top) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(name);
        b->setGeometry(vbrt::pixelsOf(6855), vbrt::pixelsOf(top), vbrt::pixelsOf(1500), vbrt::pixelsOf(375));
        return b;
    };
    cmdDeclaration_ = button("cmdDeclaration", "Go To Declaration", 240);
    cmdReference_ = button("cmdReference", "Go To Reference", 735);
    cmdNew_ = button("cmdNew", "Get New Selection", 1230);
    cmdClose_ = button("cmdClose", "Close", 1725);

    lvwReferences_ = new QTreeWidget(this);
    lvwReferences_->setObjectName("lvwReferences");
    lvwReferences_->setAccessibleName("References");
    lvwReferences_->setGeometry(vbrt::pixelsOf(240), vbrt::pixelsOf(1710), vbrt::pixelsOf(6375), vbrt::pixelsOf(2775));
    lvwReferences_->setRootIsDecorated(false);
    lvwReferences_->setUniformRowHeights(true);
    lvwReferences_->setAllColumnsShowFocus(true);
    lvwReferences_->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwReferences_->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwReferences_->setHeaderLabels(
        {"Used As", "Use", "Procedure", "Component", "Line Number", "Line Reference Count"});
    lvwReferences_->header()->setSectionsClickable(true);
    dialogs::givePressableColumnHeaders(lvwReferences_);
    lvwReferences_->header()->setSectionResizeMode(QHeaderView::Interactive);
    lvwReferences_->header()->setSortIndicatorShown(false);
    lvwReferences_->header()->setStretchLastSection(false);

    // The list of uses is what the window is for: it comes first, then the
    // description and the buttons.
    setTabOrder(lvwReferences_, txtDataElementInfo_);
    setTabOrder(txtDataElementInfo_, cmdDeclaration_);
    setTabOrder(cmdDeclaration_, cmdReference_);
    setTabOrder(cmdReference_, cmdNew_);
    setTabOrder(cmdNew_, cmdClose_);

    connect(cmdNew_, &QPushButton::clicked, this, [this] { automation::ignoringErrors([this] { DoUseTrace(); }); });
    const auto goToReference = [this] { automation::ignoringErrors([this] { GoToSelectedReference(); }); };
    connect(cmdReference_, &QPushButton::clicked, this, goToReference);
    connect(lvwReferences_, &QTreeWidget::itemDoubleClicked, this, goToReference);
    // Enter on a row goes to its use, as a double click does.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* enter = new QShortcut(QKeySequence(key), lvwReferences_, nullptr, nullptr, Qt::WidgetShortcut);
        connect(enter, &QShortcut::activated, this, goToReference);
    }
    connect(cmdDeclaration_, &QPushButton::clicked, this, [this] { cmdDeclaration_Click(); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { unload(vbFormCode); });
    // Escape closes the window, as its Close button does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, cmdClose_, &QPushButton::click);
    connect(lvwReferences_->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lvwReferences_ColumnClick(column); });
}

int frmAddIn::message(const std::string& text, const std::string& title, int style) {
    return VBInstance && !quiet_ ? VBInstance->prompter().message(text, title, style) : 0;
}

ide::VBEPtr frmAddIn::vbe() const {
    if (!VBInstance) automation::raise(91, kLibraryTitle);
    return VBInstance;
}

automation::ObjectPtr frmAddIn::macroHelp() const {
    if (!AddInMain::MacroHelp && VBInstance) automation::ignoringErrors([&] { AddInMain::ReachMacroHelp(VBInstance); });
    if (!AddInMain::MacroHelp) automation::raise(91, kLibraryTitle);
    return AddInMain::MacroHelp;
}

// ------------------------------------------------------------ load, unload

void frmAddIn::showLoaded(bool quietLoad) {
    keepAboveTheIde();
    if (!loaded_) {
        quiet_ = quietLoad;
        automation::ignoringErrors([&] { Form_Load(); });
        quiet_ = false;
    } else if (isVisible()) {
        // Asked for again while open (the tool box's "Where Used"): the user
        // wants the name now at the cursor.
        automation::ignoringErrors([&] { DoUseTrace(); });
    }
    show();
    raise();
    // Shown or asked for again, it takes the keys, on its list.
    activateWindow();
    lvwReferences_->setFocus(Qt::ActiveWindowFocusReason);
}

void frmAddIn::keepAboveTheIde() {
    const std::shared_ptr<ide::Window> main = VBInstance ? VBInstance->MainWindow() : nullptr;
    QWidget* ide = main && main->hWnd ? QWidget::find(static_cast<WId>(main->hWnd)) : nullptr;
    if (!ide || ide == this || parentWidget() == ide) return;
    const QPoint at = pos();
    // A tool window of the IDE's: above its main window while the IDE is
    // in use, whichever of its windows the user clicks.
    setParent(ide, Qt::Tool);
    if (loaded_) move(at);
}

void frmAddIn::Form_Load() {
    loaded_ = true;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    }
    DoUseTrace();
}

void frmAddIn::unload(UnloadMode mode) {
    if (mode != vbFormControlMenu && mode != vbFormCode) {
        ActiveProject.reset();
        VBInstance.reset();
        ConnectObject.reset();
        dataElement_.reset();
    }
    loaded_ = false;
    lvwReferences_->clear();
    lblDataElement_->clear();
    txtDataElementInfo_->clear();
    sorted_ = false;
    descending_ = false;
    sortKey_ = 0;
    lvwReferences_->header()->setSortIndicatorShown(false);
    hide();
}

void frmAddIn::closeEvent(QCloseEvent* e) {
    unload(vbFormControlMenu);
    e->accept();
}

// ------------------------------------------------------------------ layout

void frmAddIn::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    ArrangeControls();
}

void frmAddIn::ArrangeControls() {
    if (isMinimized()) return;
    if (vbrt::twipsOf(height()) < kMinHeight || vbrt::twipsOf(width()) <= kMinWidth) {
        const QSize snapped(std::max(width(), vbrt::pixelsOf(kMinWidth)),
                            std::max(height(), vbrt::pixelsOf(kMinHeight)));
        if (snapped != size()) {
            resize(snapped);
            return;
        }
    }
    const int innerWidth = vbrt::twipsOf(width()), innerHeight = vbrt::twipsOf(height());
    const int left = innerWidth - (vbrt::twipsOf(cmdClose_->width()) + kMargin);
    for (QPushButton* b : {cmdClose_, cmdDeclaration_, cmdReference_, cmdNew_}) b->move(vbrt::pixelsOf(left), b->y());
    const int listWidth = left - 360;
    lblDataElement_->resize(vbrt::pixelsOf(listWidth), lblDataElement_->height());
    txtDataElementInfo_->resize(vbrt::pixelsOf(listWidth), txtDataElementInfo_->height());
    const int listHeight =
        innerHeight - (vbrt::twipsOf(txtDataElementInfo_->height()) + vbrt::twipsOf(lblDataElement_->height()) + 720);
    lvwReferences_->resize(vbrt::pixelsOf(listWidth), vbrt::pixelsOf(std::max(0, listHeight)));
    fitColumns();
}

void frmAddIn::fitColumns() {
    // Every column as wide as its header and its texts; the room left over
    // goes to the columns in proportion, so that they widen with the window.
    // Each different text is measured once, with the list's font and the
    // style's margin on each side, as the list draws it: the rows repeat
    // their names and uses, and asking the view for every item's size hint
    // laid every text out again and took most of a trace.
    QHeaderView* header = lvwReferences_->header();
    const int columns = header->count();
    const QFontMetrics metrics(lvwReferences_->font());
    const int margin =
        2 * (lvwReferences_->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, lvwReferences_) + 1);
    QHash<QString, int> measured;
    std::vector<int> widths(static_cast<std::size_t>(columns));
    for (int c = 0; c < columns; ++c) widths[static_cast<std::size_t>(c)] = header->sectionSizeHint(c);
    for (int row = 0; row < lvwReferences_->topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = lvwReferences_->topLevelItem(row);
        for (int c = 0; c < columns; ++c) {
            const QString text = item->text(c);
            auto at = measured.constFind(text);
            if (at == measured.cend()) at = measured.insert(text, metrics.horizontalAdvance(text) + margin);
            int& width = widths[static_cast<std::size_t>(c)];
            width = std::max(width, *at);
        }
    }
    int total = 0;
    for (int& width : widths) {
        width += vbrt::pixelsOf(60);
        total += width;
    }
    const int room = lvwReferences_->viewport()->width();
    int extra = std::max(0, room - total), given = 0;
    for (int c = 0; c < columns; ++c) {
        int share = total > 0
                        ? static_cast<int>(static_cast<long long>(extra) * widths[static_cast<std::size_t>(c)] / total)
                        : 0;
        if (c == columns - 1) share = extra - given;
        given += share;
        lvwReferences_->setColumnWidth(c, widths[static_cast<std::size_t>(c)] + share);
    }
}

// --------------------------------------------------------- filling the list

void frmAddIn::setDataElement(const automation::ObjectPtr& element) {
    dataElement_ = element;
    if (!element) return;
    lblDataElement_->setText(text(byName(element, "Name").toString()));
    QString description = text(byName(element, "Description").toString());
    description.replace("\r\n", "\n");
    txtDataElementInfo_->setPlainText(description);
    auto references = byName(element, "ReferencesTo").toObject();
    if (!references) return;
    auto e = references->newEnum();
    automation::Variant r;
    while (e->next(r))
        if (r.isObject() && r.toObject()) SetReferenceInfo(element, r.toObject());
    if (sorted_) sortList();
    fitColumns();
}

void frmAddIn::SetReferenceInfo(const automation::ObjectPtr&, const automation::ObjectPtr& reference) {
    const automation::Variant r(reference);
    const int32_t count = byName(r, "InstanceCount").toLong();
    for (int32_t i = 1; i <= count; ++i) {
        auto* item = new ReferenceItem(lvwReferences_, {text(byName(r, "Name").toString())});
        automation::Args set{automation::Variant(i)};
        reference->invoke("Instance", automation::CallKind::Let, set);
        item->setText(colUsedAs, text(byName(r, "Name").toString()));
        const int32_t lineCount = byName(r, "LineReferenceCount").toLong();
        item->setText(colLineReferenceCount, QString::number(lineCount));
        item->setText(colLineNumber, QString::number(byName(r, "LineNumber").toLong()));
        item->setText(colComponent, text(byName(byName(r, "Module"), "Name").toString()));
        item->setText(colProcedure, text(byName(byName(r, "Procedure"), "Name").toString()));
        item->setText(colUse, vbrt::fromCp1252(useText(lineCount, byName(r, "Modified").toBool(),
                                                       byName(r, "HowReferenced").toLong())));
        describeRow(*item);
    }
}

void frmAddIn::describeRow(QTreeWidgetItem& item) const {
    // The row's first cell is where the keys stand on it: a screen reader
    // reads it as the whole row, each other column by its header, so that
    // rows of the same name are told apart.
    QString row = item.text(colUsedAs);
    const QTreeWidgetItem* headers = lvwReferences_->headerItem();
    for (int c = colUse; c <= colLineReferenceCount; ++c) row += ", " + headers->text(c) + " " + item.text(c);
    item.setData(colUsedAs, Qt::AccessibleTextRole, row);
}

// ---------------------------------------------------------------- sorting

void frmAddIn::lvwReferences_ColumnClick(int column) {
    sorted_ = true;
    if (column == LastSortKey) descending_ = !descending_;
    sortKey_ = column;
    LastSortKey = column;
    sortList();
}

void frmAddIn::sortList() {
    const Qt::SortOrder order = descending_ ? Qt::DescendingOrder : Qt::AscendingOrder;
    lvwReferences_->sortItems(sortKey_, order);
    lvwReferences_->header()->setSortIndicatorShown(true);
    lvwReferences_->header()->setSortIndicator(sortKey_, order);
}

ide::ProjectPtr frmAddIn::activeProject() const {
    auto project = std::dynamic_pointer_cast<ide::VBProject>(ActiveProject);
    if (!project) automation::raise(91, kLibraryTitle);
    return project;
}

}  // namespace usetrace
