#include "ideshell/addin_manager.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace ideshell {

AddInManager::AddInManager(std::shared_ptr<ide::Addins> addins, QWidget* parent)
    : QDialog(parent), addins_(std::move(addins)) {
    setWindowTitle("Add-In Manager");
    list_ = new QListWidget(this);
    for (const auto& a : addins_->items()) {
        auto* item = new QListWidgetItem(QString::fromStdString(a->Description()), list_);
        wanted_.emplace_back(a->Connect(), a->loadOnStartup);
        item->setData(Qt::UserRole, QString::fromStdString(a->ProgId()));
    }
    auto* behaviour = new QGroupBox("Load Behavior", this);
    loaded_ = new QCheckBox("&Loaded/Unloaded", behaviour);
    startup_ = new QCheckBox("Load on &Startup", behaviour);
    auto* bl = new QVBoxLayout(behaviour);
    bl->addWidget(loaded_);
    bl->addWidget(startup_);
    bl->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* top = new QHBoxLayout;
    top->addWidget(list_, 1);
    top->addWidget(behaviour);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Available Add-Ins", this));
    layout->addLayout(top);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { showCurrent(); });
    connect(loaded_, &QCheckBox::toggled, this, [this](bool on) {
        if (list_->currentRow() >= 0) wanted_[static_cast<std::size_t>(list_->currentRow())].first = on;
    });
    connect(startup_, &QCheckBox::toggled, this, [this](bool on) {
        if (list_->currentRow() >= 0) wanted_[static_cast<std::size_t>(list_->currentRow())].second = on;
    });
    if (list_->count()) list_->setCurrentRow(0);
    showCurrent();
    resize(460, 260);
}

void AddInManager::showCurrent() {
    int row = list_->currentRow();
    loaded_->setEnabled(row >= 0);
    startup_->setEnabled(row >= 0);
    if (row < 0) return;
    loaded_->setChecked(wanted_[static_cast<std::size_t>(row)].first);
    startup_->setChecked(wanted_[static_cast<std::size_t>(row)].second);
}

void AddInManager::apply() {
    const auto items = addins_->items();
    for (std::size_t i = 0; i < items.size() && i < wanted_.size(); ++i) {
        if (wanted_[i].second != items[i]->loadOnStartup) addins_->setLoadOnStartup(items[i]->ProgId(), wanted_[i].second);
        if (wanted_[i].first != items[i]->Connect()) items[i]->setConnect(wanted_[i].first);
    }
}

}  // namespace ideshell
