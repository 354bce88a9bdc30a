#include "testsupport/accessibility_check.h"

#include <QAccessible>
#include <QApplication>
#include <QMetaEnum>
#include <QWidget>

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

}  // namespace testsupport
