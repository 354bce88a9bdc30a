// The tool box as a screen reader or a test client sees it: each button is
// a push button named by its tool, with the actions Press (a left click) and
// ShowMenu (a right click, the button's pop-up menu); the tool box holds its
// pop-up menu among its children, so that a client finds the menu where the
// buttons are.
#include <QAccessibleWidget>
#include <QMenu>

#include "addin/host/vbhtoolbox/dobMain.h"
#include "addin/host/vbhtoolbox/ksToolButton.h"
#include "vbrt/cp1252.h"

namespace {

class ToolButtonAccessible : public QAccessibleWidget {
public:
    explicit ToolButtonAccessible(ksToolButton* button) : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) {
            const QString own = widget()->accessibleName();
            return own.isEmpty() ? vbrt::fromCp1252(button()->ToolTipText()) : own;
        }
        if (t == QAccessible::Description && widget()->accessibleDescription().isEmpty())
            return button()->isEnabled() ? QStringLiteral("Runs the tool; its pop-up menu has its help") : QString();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.pressed = button()->look() == ksToolButton::Pressed;
        return s;
    }
    QStringList actionNames() const override {
        if (!button()->isEnabled()) return {};
        return {pressAction(), showMenuAction()};
    }
    void doAction(const QString& name) override {
        if (!button()->isEnabled()) return;
        if (name == pressAction())
            button()->press(Qt::LeftButton);
        else if (name == showMenuAction())
            button()->press(Qt::RightButton);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    ksToolButton* button() const { return static_cast<ksToolButton*>(widget()); }
};

// The tool box's form: its buttons, then its pop-up menu.
class ToolBoxAccessible : public QAccessibleWidget {
public:
    explicit ToolBoxAccessible(dobMainForm* form)
        : QAccessibleWidget(form, QAccessible::ToolBar, QStringLiteral("VB Halvornex")) {}

    int childCount() const override { return QAccessibleWidget::childCount() + 1; }
    QAccessibleInterface* child(int index) const override {
        if (index == QAccessibleWidget::childCount())
            return QAccessible::queryAccessibleInterface(form()->mnuToolPopUp());
        return QAccessibleWidget::child(index);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        if (child && child->object() == form()->mnuToolPopUp()) return QAccessibleWidget::childCount();
        return QAccessibleWidget::indexOfChild(child);
    }

private:
    dobMainForm* form() const { return static_cast<dobMainForm*>(widget()); }
};

QAccessibleInterface* toolBoxFactory(const QString& key, QObject* object) {
    if (key != QLatin1String("QWidget")) return nullptr;
    if (auto* button = dynamic_cast<ksToolButton*>(object)) return new ToolButtonAccessible(button);
    if (auto* form = dynamic_cast<dobMainForm*>(object)) return new ToolBoxAccessible(form);
    return nullptr;
}

}  // namespace

void installToolBoxAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(toolBoxFactory);
        return true;
    }();
    (void)installed;
}
