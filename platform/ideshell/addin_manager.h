// The Add-In Manager: every add-in of the list file with its state, and two
// boxes that load or unload it now and mark it to load at start-up. OK
// applies the changes (connecting through the class registry); Cancel
// changes nothing.
#pragma once

#include <QDialog>

#include "ide/model.h"

class QCheckBox;
class QListWidget;

namespace ideshell {

class AddInManager : public QDialog {
    Q_OBJECT
public:
    explicit AddInManager(std::shared_ptr<ide::Addins> addins, QWidget* parent = nullptr);
    QListWidget* list() const { return list_; }
    QCheckBox* loadedBox() const { return loaded_; }
    QCheckBox* startupBox() const { return startup_; }
    void apply();

private:
    void showCurrent();
    std::shared_ptr<ide::Addins> addins_;
    QListWidget* list_;
    QCheckBox* loaded_;
    QCheckBox* startup_;
    std::vector<std::pair<bool, bool>> wanted_;  // loaded, at start-up
};

}  // namespace ideshell
