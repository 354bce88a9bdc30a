#include "testsupport/accessibility_check.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QMetaEnum>
#include <QTabWidget>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <functional>

#include "dialogs/accessibility.h"
#include "vbrt/cp1252.h"

namespace testsupport {
namespace {

std::string roleName(QAccessible::Role role) {
    const char* key = QMetaEnum::fromType<QAccessible::Role>().valueToKey(role);
    return key ? key : "control";
}

void add(std::vector<std::string>& faults, const std::string& fault) {
    if (std::find(faults.begin(), faults.end(), fault) == faults.end()) faults.push_back(fault);
}

// What the controls shown now lack.
void addShownFaults(QWidget& window, std::vector<std::string>& faults) {
    for (const dialogs::AccessibleControl& c : dialogs::accessibleControls(&window)) {
        if (c.invisible) continue;
        // A picture (a message box's icon, a logo) is read out by its name.
        if (c.role == QAccessible::Graphic && c.name.trimmed().isEmpty()) add(faults, "unnamed Graphic");
        if (!dialogs::isInteractiveRole(c.role)) continue;
        if (c.name.trimmed().isEmpty()) add(faults, "unnamed " + roleName(c.role));
        const bool button = c.role == QAccessible::PushButton;
        if (button && !c.disabled && !c.actions.contains(QAccessibleActionInterface::pressAction()))
            add(faults, vbrt::toCp1252(c.name) + ": no Press");
    }
    // A column header a click sorts by is pressed by a client too.
    for (QTreeView* list : window.findChildren<QTreeView*>()) {
        if (!list->isVisible() || list->isHeaderHidden() || !list->header()->sectionsClickable()) continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(list);
        for (int i = 0; iface && i < iface->childCount(); ++i) {
            QAccessibleInterface* cell = iface->child(i);
            if (!cell || cell->role() != QAccessible::ColumnHeader || cell->state().invisible) continue;
            QAccessibleActionInterface* actions = cell->actionInterface();
            if (!actions || !actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
                add(faults, vbrt::toCp1252(cell->text(QAccessible::Name)) + " header: no Press");
        }
    }
}

}  // namespace

std::vector<std::string> accessibilityFaults(QWidget& window) {
    window.show();
    QApplication::processEvents();
    std::vector<std::string> faults;
    if (window.isWindow()) {
        QAccessibleInterface* self = QAccessible::queryAccessibleInterface(&window);
        const QAccessible::Role role = self ? self->role() : QAccessible::NoRole;
        const bool aDialog = role == QAccessible::Dialog || role == QAccessible::AlertMessage;
        // A tool box may say it is a tool bar.
        const bool aWindow = aDialog || role == QAccessible::Window || role == QAccessible::ToolBar;
        if (qobject_cast<QDialog*>(&window) ? !aDialog : !aWindow) add(faults, "window role " + roleName(role));
    }
    addShownFaults(window, faults);
    // The controls of every page of a tabbed window, one page at a time.
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) {
        const int shown = tabs->currentIndex();
        for (int page = 0; page < tabs->count(); ++page) {
            if (!tabs->isTabEnabled(page) || page == shown) continue;
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            addShownFaults(window, faults);
        }
        tabs->setCurrentIndex(shown);
    }
    return faults;
}

QAccessibleInterface* findAccessible(QWidget& window, QAccessible::Role role, const QString& name) {
    std::function<QAccessibleInterface*(QAccessibleInterface*, int)> search = [&](QAccessibleInterface* iface,
                                                                                  int depth) -> QAccessibleInterface* {
        if (!iface || depth > 12) return nullptr;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            if (!child || !child->isValid()) continue;
            if (child->role() == role && child->text(QAccessible::Name) == name) return child;
            if (QAccessibleInterface* found = search(child, depth + 1)) return found;
        }
        return nullptr;
    };
    return search(QAccessible::queryAccessibleInterface(&window), 0);
}

}  // namespace testsupport
