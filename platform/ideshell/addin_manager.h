// The Add-In Manager: every add-in of the list file by name with its load
// behaviour, the selected one's description, and two boxes that load or
// unload it now and mark it to load at start-up. OK applies the changes
// (connecting through the class registry); Cancel changes nothing. An
// add-in the list names but no program here provides stays listed as not
// installed, and cannot be loaded.
#pragma once

#include <QDialog>

#include "ide/model.h"

class QCheckBox;
class QPlainTextEdit;
class QTreeWidget;

namespace ideshell {

// "Startup / Loaded", "Loaded", "Startup" or "", as the manager's column says it.
QString loadBehaviourText(bool loaded, bool onStartup);

class AddInManager : public QDialog {
    Q_OBJECT
public:
    explicit AddInManager(std::shared_ptr<ide::Addins> addins, QWidget* parent = nullptr);
    QTreeWidget* list() const { return list_; }
    QCheckBox* loadedBox() const { return loaded_; }
    QCheckBox* startupBox() const { return startup_; }
    QPlainTextEdit* description() const { return description_; }
    void selectRow(int row);
    void apply();

private:
    void showCurrent();
    void showBehaviour(int row);
    int currentRow() const;
    std::shared_ptr<ide::Addins> addins_;
    QTreeWidget* list_;
    QPlainTextEdit* description_;
    QCheckBox* loaded_;
    QCheckBox* startup_;
    struct Wanted {
        bool loaded, onStartup, installed;
    };
    std::vector<Wanted> wanted_;
};

}  // namespace ideshell
