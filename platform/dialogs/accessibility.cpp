#include "dialogs/accessibility.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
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

// A combo box named as every other control is: by its own accessible name,
// else by the label whose buddy it is; its value is the text it shows. (Qt's
// own names a combo box by its value on this system and leaves its label to
// a relation, which not every client reads.) The list it drops down, and the
// box to type in of an editable one, are its children, as in Qt's.
class ComboBoxAccessible : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {
        addControllingSignal(QStringLiteral("currentIndexChanged(int)"));
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return box()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = box()->view() && box()->view()->isVisible();
        s.editable = box()->isEditable();
        return s;
    }
    int childCount() const override { return static_cast<int>(children().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QObject*> all = children();
        if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
        return QAccessible::queryAccessibleInterface(all[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QObject*> all = children();
        for (std::size_t i = 0; i < all.size(); ++i)
            if (child && child->object() == all[i]) return static_cast<int>(i);
        return -1;
    }
    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& name) override {
        if (name == showMenuAction() || name == pressAction()) box()->showPopup();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    std::vector<QObject*> children() const {
        std::vector<QObject*> all;
        if (box()->view()) all.push_back(box()->view());
        if (box()->lineEdit()) all.push_back(box()->lineEdit());
        return all;
    }
};

QAccessibleInterface* comboBoxFactory(const QString& key, QObject* object) {
    if (key != QLatin1String("QComboBox")) return nullptr;
    auto* box = qobject_cast<QComboBox*>(object);
    return box ? new ComboBoxAccessible(box) : nullptr;
}

// Every program with the suite's dialogs has its combo boxes named so. The
// factory must go in after Qt's own (the last put in is asked first), which
// the application puts in as it is made, and before the first interface is
// made (a name given to a control makes one): at the first event of the
// first widget.
class ComboBoxInterfaceInstaller : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent*) override {
        if (!watched->isWidgetType() || done_) return false;
        done_ = true;
        QAccessible::installFactory(comboBoxFactory);
        qApp->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    bool done_ = false;
};

void installComboBoxInterface() { qApp->installEventFilter(new ComboBoxInterfaceInstaller(qApp)); }
Q_COREAPP_STARTUP_FUNCTION(installComboBoxInterface)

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

std::vector<AccessibleControl> accessibleControls(QWidget* window) {
    std::vector<AccessibleControl> out;
    std::function<void(QAccessibleInterface*, int)> walk = [&](QAccessibleInterface* iface, int depth) {
        if (!iface || depth > 12) return;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            if (!child || !child->isValid()) continue;
            AccessibleControl c{child->role(),
                                child->text(QAccessible::Name),
                                child->text(QAccessible::Value),
                                {},
                                bool(child->state().invisible),
                                bool(child->state().disabled),
                                child->object()};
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
