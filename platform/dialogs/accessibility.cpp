#include "dialogs/accessibility.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QWidget>
#include <functional>

namespace dialogs {
namespace {

constexpr const char* kRoleProperty = "halvornexAccessibleRole";

QAccessibleInterface* roleFactory(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    return new QAccessibleWidget(widget, static_cast<QAccessible::Role>(role.toInt()));
}

}  // namespace

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    static const bool installed = [] {
        QAccessible::installFactory(roleFactory);
        return true;
    }();
    (void)installed;
    widget->setProperty(kRoleProperty, static_cast<int>(role));
    // An interface Qt made already (a change of name while the window was
    // being built asks for one) gives way to one of this role.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget);
    if (made && made->role() != role) QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

bool isInteractiveRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::List:
    case QAccessible::Tree:
    case QAccessible::Table:
    case QAccessible::PageTab:
    case QAccessible::MenuItem: return true;
    default: return false;
    }
}

void nameControlsByPart(QWidget* window) {
    if (!window) return;
    for (QWidget* control : window->findChildren<QWidget*>()) {
        QString part = control->objectName();
        // The box to type in of a combo box is named as the combo box.
        if (part.isEmpty() && qobject_cast<QComboBox*>(control->parentWidget())) {
            if (QAccessibleInterface* box = QAccessible::queryAccessibleInterface(control->parentWidget()))
                part = box->text(QAccessible::Name);
            if (part.isEmpty()) part = control->parentWidget()->objectName();
        }
        if (part.isEmpty() || part.startsWith(QLatin1String("qt_")) || !control->accessibleName().isEmpty()) continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
        if (!iface || !isInteractiveRole(iface->role()) || !iface->text(QAccessible::Name).isEmpty()) continue;
        control->setAccessibleName(part);
    }
}

std::vector<AccessibleControl> accessibleControls(QWidget* window) {
    std::vector<AccessibleControl> out;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* iface, int depth) {
        if (!iface || depth > 12) return;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            if (!child || !child->isValid()) continue;
            AccessibleControl c{child->role(),
                                child->text(QAccessible::Name),
                                {},
                                bool(child->state().invisible),
                                bool(child->state().disabled)};
            if (QAccessibleActionInterface* actions = child->actionInterface()) c.actions = actions->actionNames();
            out.push_back(c);
            // The rows and cells of lists and tables are the data, not controls.
            if (c.role != QAccessible::List && c.role != QAccessible::Tree && c.role != QAccessible::Table)
                walk(child, depth + 1);
        }
    };
    walk(QAccessible::queryAccessibleInterface(window), 0);
    return out;
}

}  // namespace dialogs
