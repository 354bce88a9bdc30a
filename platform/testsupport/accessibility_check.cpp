#include "testsupport/accessibility_check.h"

#include <QAccessible>
#include <QApplication>
#include <QMetaEnum>
#include <QWidget>
#include <functional>

#include "dialogs/accessibility.h"
#include "vbrt/cp1252.h"

namespace testsupport {

std::vector<std::string> accessibilityFaults(QWidget& window) {
    window.show();
    QApplication::processEvents();
    std::vector<std::string> faults;
    const QMetaEnum roles = QMetaEnum::fromType<QAccessible::Role>();
    for (const dialogs::AccessibleControl& c : dialogs::accessibleControls(&window)) {
        if (c.invisible || !dialogs::isInteractiveRole(c.role)) continue;
        const std::string role = roles.valueToKey(c.role) ? roles.valueToKey(c.role) : "control";
        if (c.name.trimmed().isEmpty()) faults.push_back("unnamed " + role);
        const bool button = c.role == QAccessible::PushButton;
        if (button && !c.disabled && !c.actions.contains(QAccessibleActionInterface::pressAction()))
            faults.push_back(vbrt::toCp1252(c.name) + ": no Press");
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
