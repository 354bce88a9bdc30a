/*
 * Builds the Add-In Manager from the model's add-ins, with one tree row per add-in. A parallel
 * wanted_ vector holds each row's pending choices and whether its class is available. The check
 * boxes change only wanted_ for the current row and refresh that row's Load Behavior text. The
 * model is touched only by apply, which OK runs before accepting. Tree rows, wanted_ entries and
 * addins_->items() are matched by index, so all three depend on the same order.
 */
#include "ideshell/addin_manager.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "automation/registry.h"
#include "ideshell/addin_list.h"
#include "vbrt/cp1252.h"

namespace ideshell {

namespace {

// A suite add-in shows its fixed name; any other add-in shows its Description.
QString nameOf(const ide::AddIn& a) {
    if (const SuiteAddIn* known = suiteAddIn(a.ProgId())) return vbrt::fromCp1252(known->name);
    return vbrt::fromCp1252(a.Description());
}

// Builds the text for the description box: the known description, then the ProgID, then a
// not-installed note or the last error. An add-in whose Description only repeats its ProgID gets
// no lead text, so the ProgID does not appear twice.
QString descriptionOf(const ide::AddIn& a, bool installed) {
    QString text;
    if (const SuiteAddIn* known = suiteAddIn(a.ProgId()))
        text = vbrt::fromCp1252(known->description);
    else if (a.Description() != a.ProgId())
        text = vbrt::fromCp1252(a.Description());
    // The blank line goes in only after lead text; otherwise the box starts with the ProgID.
    if (!text.isEmpty()) text += "\n\n";
    text += "ProgID: " + vbrt::fromCp1252(a.ProgId());
    if (!installed)
        text +=
            "\n\nNot installed: no program on this system provides this class, so the add-in cannot be "
            "loaded. Its line in the add-in list stays as it is.";
    else if (!a.lastError.empty())
        text += "\n\nLast error: " + vbrt::fromCp1252(a.lastError);
    return text;
}

}  // namespace

// Example: loaded false and onStartup true give "Startup"; both false leave the column empty.
QString loadBehaviourText(bool loaded, bool onStartup) {
    if (loaded && onStartup) return "Startup / Loaded";
    if (loaded) return "Loaded";
    if (onStartup) return "Startup";
    return {};
}

AddInManager::AddInManager(std::shared_ptr<ide::Addins> addins, QWidget* parent)
    : QDialog(parent), addins_(std::move(addins)) {
    setWindowTitle("Add-In Manager");
    setObjectName("AddInManager");
    list_ = new QTreeWidget(this);
    list_->setAccessibleName("Available Add-Ins");
    list_->setColumnCount(2);
    list_->setHeaderLabels({"Available Add-Ins", "Load Behavior"});
    list_->setRootIsDecorated(false);
    list_->setAllColumnsShowFocus(true);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    list_->header()->resizeSection(1, 130);
    for (const auto& a : addins_->items()) {
        // An add-in that is already connected counts as installed even when the registry does not
        // know its ProgID.
        const bool installed = a->Connect() || automation::Registry::instance().isRegistered(a->ProgId());
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, nameOf(*a));
        // Column 0 keeps the ProgID and column 1 keeps the description text as item data;
        // showCurrent reads column 1.
        item->setData(0, Qt::UserRole, vbrt::fromCp1252(a->ProgId()));
        item->setToolTip(0, vbrt::fromCp1252(a->ProgId()));
        item->setData(1, Qt::UserRole, descriptionOf(*a, installed));
        // Starts from the model's current state, so apply writes only what the user toggled. The
        // new entry's index is the row just added.
        wanted_.push_back({a->Connect(), a->loadOnStartup, installed});
        showBehaviour(static_cast<int>(wanted_.size()) - 1);
    }
    description_ = new QPlainTextEdit(this);
    description_->setReadOnly(true);
    description_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    description_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    description_->setFixedHeight(126);
    auto* behaviour = new QGroupBox("Load Behavior", this);
    loaded_ = new QCheckBox("&Loaded/Unloaded", behaviour);
    startup_ = new QCheckBox("Load on &Startup", behaviour);
    auto* bl = new QVBoxLayout(behaviour);
    bl->addWidget(loaded_);
    bl->addWidget(startup_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    auto* right = new QVBoxLayout;
    right->addWidget(buttons);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addLayout(right);
    auto* bottom = new QHBoxLayout;
    auto* descriptionBox = new QVBoxLayout;
    auto* descriptionLabel = new QLabel("&Description", this);
    descriptionLabel->setBuddy(description_);
    descriptionBox->addWidget(descriptionLabel);
    descriptionBox->addWidget(description_);
    bottom->addLayout(descriptionBox, 1);
    bottom->addWidget(behaviour, 0, Qt::AlignBottom);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QTreeWidget::currentItemChanged, this, [this] { showCurrent(); });
    connect(loaded_, &QCheckBox::toggled, this, [this](bool on) {
        const int row = currentRow();
        if (row < 0) return;
        wanted_[static_cast<std::size_t>(row)].loaded = on;
        showBehaviour(row);
    });
    connect(startup_, &QCheckBox::toggled, this, [this](bool on) {
        const int row = currentRow();
        if (row < 0) return;
        wanted_[static_cast<std::size_t>(row)].onStartup = on;
        showBehaviour(row);
    });
    // Selecting row 0 emits currentItemChanged, which calls showCurrent. The explicit call covers
    // an empty list, where it disables the Loaded box and clears the description.
    if (list_->topLevelItemCount()) selectRow(0);
    showCurrent();
    resize(600, 400);
}

int AddInManager::currentRow() const {
    // Returns -1 when nothing is selected. The toggled handlers and showCurrent check for this
    // before indexing wanted_.
    return list_->currentItem() ? list_->indexOfTopLevelItem(list_->currentItem()) : -1;
}

void AddInManager::selectRow(int row) { list_->setCurrentItem(list_->topLevelItem(row)); }

void AddInManager::showBehaviour(int row) {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    if (!item) return;
    const Wanted& w = wanted_[static_cast<std::size_t>(row)];
    // A row that is not installed still shows a pending Startup mark, because its startup box
    // stays enabled.
    item->setText(1, w.installed
                         ? loadBehaviourText(w.loaded, w.onStartup)
                         : (w.onStartup ? QStringLiteral("Startup / Not installed") : QStringLiteral("Not installed")));
    // Greys the name of an add-in that cannot be loaded.
    item->setForeground(0, w.installed ? palette().text() : palette().brush(QPalette::Disabled, QPalette::Text));
}

void AddInManager::showCurrent() {
    const int row = currentRow();
    // Loading is blocked for an add-in that is not installed, but its Load on Startup mark can
    // still change.
    loaded_->setEnabled(row >= 0 && wanted_[static_cast<std::size_t>(row)].installed);
    startup_->setEnabled(row >= 0);
    if (row < 0) {
        description_->clear();
        return;
    }
    const Wanted w = wanted_[static_cast<std::size_t>(row)];
    // Blocks the toggled signals while the boxes are filled for the newly selected row, so the
    // handlers do not run.
    const QSignalBlocker b1(loaded_), b2(startup_);
    loaded_->setChecked(w.loaded);
    startup_->setChecked(w.onStartup);
    description_->setPlainText(list_->topLevelItem(row)->data(1, Qt::UserRole).toString());
}

void AddInManager::apply() {
    const auto items = addins_->items();
    // Pairs model items with wanted_ entries by index and stops at the shorter list.
    for (std::size_t i = 0; i < items.size() && i < wanted_.size(); ++i) {
        // The start-up mark is set on the collection by ProgID, and loading on the item itself.
        // Only values that differ are written, and the loaded state of an add-in that is not
        // installed is never changed.
        if (wanted_[i].onStartup != items[i]->loadOnStartup)
            addins_->setLoadOnStartup(items[i]->ProgId(), wanted_[i].onStartup);
        if (wanted_[i].installed && wanted_[i].loaded != items[i]->Connect()) items[i]->setConnect(wanted_[i].loaded);
    }
}

}  // namespace ideshell
