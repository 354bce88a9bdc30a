#include "dialogs/tab_key.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace dialogs {
namespace {

bool isCtrlTab(const QKeyEvent& key) {
    const Qt::KeyboardModifiers others = key.modifiers() & ~(Qt::ControlModifier | Qt::ShiftModifier);
    return (key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab) && (key.modifiers() & Qt::ControlModifier) &&
           !others;
}

class TabKeyFilter : public QObject {
public:
    TabKeyFilter(QWidget* box, TabKey key) : QObject(box), box_(box), key_(key) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_ || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!isCtrlTab(*key)) return false;
        // Claimed before a shortcut or a tabbed page around the box takes it.
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
        if (key_ == TabKey::MovesOn) {
            if (!back) typeTab();
            return true;
        }
        // The box's window moves the focus on from the box, as for a Tab
        // that no box keeps.
        QKeyEvent tab(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                      back ? Qt::ShiftModifier : Qt::NoModifier);
        QCoreApplication::sendEvent(box_->window(), &tab);
        return true;
    }

private:
    void typeTab() {
        if (auto* rich = qobject_cast<QTextEdit*>(box_); rich && !rich->isReadOnly())
            rich->textCursor().insertText(QStringLiteral("\t"));
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(box_); plain && !plain->isReadOnly())
            plain->textCursor().insertText(QStringLiteral("\t"));
    }

    QWidget* box_;
    TabKey key_;
};

}  // namespace

void setTabKey(QWidget* box, TabKey key) {
    if (auto* rich = qobject_cast<QTextEdit*>(box)) rich->setTabChangesFocus(key == TabKey::MovesOn);
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box)) plain->setTabChangesFocus(key == TabKey::MovesOn);
    box->installEventFilter(new TabKeyFilter(box, key));
}

}  // namespace dialogs
