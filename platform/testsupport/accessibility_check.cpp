#include "testsupport/accessibility_check.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QHeaderView>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMetaEnum>
#include <QRadioButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "dialogs/accessibility.h"
#include "testsupport/recording_dialog_service.h"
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

// The window's own frame and Qt's parts of a control: a tab's close button,
// a dock's and a child window's title buttons, a scroll bar's arrows.
bool isFramePart(const QWidget* w) {
    if (w->objectName().startsWith(QLatin1String("qt_"))) return true;
    const QWidget* parent = w->parentWidget();
    return qobject_cast<const QTabBar*>(parent) || qobject_cast<const QDockWidget*>(parent) ||
           qobject_cast<const QMdiSubWindow*>(parent) || qobject_cast<const QScrollBar*>(w);
}

// The caption a button shows, without its access key's mark.
QString shownText(QObject* object) {
    auto* button = qobject_cast<QAbstractButton*>(object);
    return button ? QString(button->text()).remove(QLatin1Char('&')) : QString();
}

// What the controls shown now lack.
void addShownFaults(QWidget& window, std::vector<std::string>& faults) {
    std::map<QString, int> named;
    for (const dialogs::AccessibleControl& c : dialogs::accessibleControls(&window)) {
        if (c.invisible) continue;
        // A picture (a message box's icon, a logo) is read out by its name.
        if (c.role == QAccessible::Graphic && c.name.trimmed().isEmpty()) add(faults, "unnamed Graphic");
        if (!dialogs::isInteractiveRole(c.role)) continue;
        if (c.name.trimmed().isEmpty()) {
            add(faults, "unnamed " + roleName(c.role));
            continue;
        }
        const std::string name = vbrt::toCp1252(c.name);
        const bool button = c.role == QAccessible::PushButton;
        if (button && !c.disabled && !c.actions.contains(QAccessibleActionInterface::pressAction()))
            add(faults, name + ": no Press");
        // A label says what a control is for; the name its form gives it
        // in the code ("lvwTools") says nothing to a listener.
        if (c.object && c.name == c.object->objectName() && c.name != shownText(c.object))
            add(faults, name + ": an internal name");
        if (c.role == QAccessible::ComboBox && c.name == c.value)
            add(faults, name + ": a combo box named by its value");
        // Menu entries and tab captions may repeat a button's caption; the
        // box to type in of a combo box is named as the combo box; each
        // window's frame has its own Close.
        auto* widget = qobject_cast<QWidget*>(c.object);
        const bool part = widget && (isFramePart(widget) || qobject_cast<QComboBox*>(widget->parentWidget()));
        if (c.role != QAccessible::MenuItem && c.role != QAccessible::PageTab && !part && ++named[c.name] == 2)
            add(faults, name + ": two controls");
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

// ------------------------------------------------------------ the key pass

bool inside(const QWidget* widget, const QWidget& window) {
    return widget && (widget == &window || window.isAncestorOf(widget));
}

// A control Tab stops at, as Qt's focus chain chooses them.
bool isTabStop(QWidget* w, const QWidget& window) {
    return inside(w, window) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
           !w->focusProxy();
}

// The name of the part of a control a screen reader is told has the focus
// (a form designer's control); empty when it tells none.
QString focusedPart(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QAccessibleInterface* part = iface ? iface->focusChild() : nullptr;
    return part && part != iface ? part->text(QAccessible::Name) : QString();
}

// Whether a screen reader has a name to say when the keys come to the
// control: its own, or that of the part it shows as focused (the tab
// chosen on a row of tabs).
bool namedForFocus(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    if (!iface) return false;
    if (!iface->text(QAccessible::Name).trimmed().isEmpty()) return true;
    QAccessibleInterface* inner = iface->focusChild();
    return inner && inner != iface && !inner->text(QAccessible::Name).trimmed().isEmpty();
}

std::string nameOf(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    QString name = iface ? iface->text(QAccessible::Name) : QString();
    if (name.trimmed().isEmpty()) name = w->objectName();
    if (name.trimmed().isEmpty()) name = vbrt::fromCp1252(w->metaObject()->className());
    return vbrt::toCp1252(name);
}

bool inAMenu(const QAction* action) {
    for (const QObject* o : action->associatedObjects())
        if (qobject_cast<const QMenu*>(o)) return true;
    return false;
}

// Whether the keys reach a control that Tab does not stop at: a button
// with a key of its own (an access key), a dialog's Cancel (Escape), or a
// tool button whose command has a key or stands in a menu.
bool hasKey(QWidget* w) {
    if (auto* tool = qobject_cast<QToolButton*>(w); tool && tool->defaultAction())
        return !tool->defaultAction()->shortcut().isEmpty() || inAMenu(tool->defaultAction());
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!button) return false;
    return !button->shortcut().isEmpty() ||
           (qobject_cast<QDialog*>(w->window()) && shownText(button) == QLatin1String("Cancel"));
}

// Controls a client acts on that neither Tab nor a key reaches.
void addUnreachable(QWidget& window, std::vector<std::string>& faults) {
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisible() || !w->isEnabled() || w->window() != window.window() || isFramePart(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus || w->focusProxy() || hasKey(w)) continue;
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (!iface || iface->object() != w || !dialogs::isInteractiveRole(iface->role())) continue;
        add(faults, nameOf(w) + ": no key");
    }
}

bool onlyTabStop(QWidget* w) {
    QWidget* top = w->window();
    for (QWidget* other : top->findChildren<QWidget*>())
        if (other != w && isTabStop(other, *top)) return false;
    return true;
}

// One radio button of an exclusive group stands for the group in the Tab order.
bool groupReached(QWidget* w, const std::set<QWidget*>& reached) {
    auto* radio = qobject_cast<QRadioButton*>(w);
    if (!radio || !radio->autoExclusive()) return false;
    return std::any_of(reached.begin(), reached.end(), [&](QWidget* other) {
        auto* r = qobject_cast<QRadioButton*>(other);
        return r && r->autoExclusive() && r->parentWidget() == radio->parentWidget();
    });
}

// The recording service of the test, or one installed for the pass.
class Recorder {
public:
    Recorder() {
        service_ = dynamic_cast<RecordingDialogService*>(&dialogs::dialogService());
        if (!service_) {
            own_ = std::make_shared<RecordingDialogService>();
            dialogs::setDialogService(own_);
            service_ = own_.get();
        }
        helpBefore_ = service_->helpShown.size();
        messagesBefore_ = service_->messages.size();
    }
    ~Recorder() {
        // The test's own record stays as the test made it.
        service_->helpShown.resize(std::min(service_->helpShown.size(), helpBefore_));
        service_->messages.resize(std::min(service_->messages.size(), messagesBefore_));
        if (own_) dialogs::setDialogService(nullptr);
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    RecordingDialogService& operator*() const { return *service_; }
    RecordingDialogService* operator->() const { return service_; }

private:
    RecordingDialogService* service_ = nullptr;
    std::shared_ptr<RecordingDialogService> own_;
    std::size_t helpBefore_ = 0;
    std::size_t messagesBefore_ = 0;
};

// The pages of every tabbed part of the window, to be put back as they were.
std::vector<std::pair<QTabWidget*, int>> pagesOf(QWidget& window) {
    std::vector<std::pair<QTabWidget*, int>> pages;
    for (QTabWidget* tabs : window.findChildren<QTabWidget*>()) pages.emplace_back(tabs, tabs->currentIndex());
    return pages;
}

// Tab from the first control of what is shown now, round to it again; the
// controls reached.
std::set<QWidget*> tabRound(QWidget& window, std::vector<std::string>& faults) {
    QWidget* top = window.window();
    std::vector<QWidget*> stops;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window; w = w->nextInFocusChain()) {
        if (w == top) break;  // the chain of a pane runs on through its window
        if (isTabStop(w, window)) stops.push_back(w);
    }
    if (isTabStop(&window, window)) stops.insert(stops.begin(), &window);
    if (stops.empty()) return {};
    QWidget* first = stops.front();
    first->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    auto checkName = [&](QWidget* w) {
        if (!namedForFocus(w)) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
            add(faults, "unnamed focus target " + roleName(iface ? iface->role() : QAccessible::NoRole) + " (" +
                            w->metaObject()->className() + ")");
        }
    };
    checkName(first);
    std::set<QWidget*> round{first};
    QWidget* at = first;
    bool back = false;
    for (std::size_t step = 0; step < 2 * stops.size() + 2 && !back; ++step) {
        QString part = focusedPart(at);
        QTest::keyClick(at, Qt::Key_Tab);
        QWidget* now = top->focusWidget();
        // A control whose parts Tab walks through (a form designer's
        // controls) goes on after its last part.
        for (int walked = 0; now == at && walked < 1000 && focusedPart(at) != part; ++walked) {
            part = focusedPart(at);
            QTest::keyClick(at, Qt::Key_Tab);
            now = top->focusWidget();
        }
        if (now == at) {
            // A box that types tabs (or keeps them from its text) lets
            // Ctrl+Tab move on; a page of tabs turned over does not count.
            const auto pages = pagesOf(window);
            QTest::keyClick(at, Qt::Key_Tab, Qt::ControlModifier);
            now = top->focusWidget();
            if (pagesOf(window) != pages) {
                for (const auto& [tabs, page] : pages) tabs->setCurrentIndex(page);
                now = at;
            }
            // The one control of its window that takes the focus has
            // nowhere else to go.
            if (now == at && onlyTabStop(at)) {
                back = true;
                break;
            }
            if (now == at) {
                add(faults, nameOf(at) + " keeps Tab");
                auto it = std::find(stops.begin(), stops.end(), at);
                now = it == stops.end() || it + 1 == stops.end() ? first : *(it + 1);
                now->setFocus(Qt::TabFocusReason);
            }
        }
        if (!inside(now, window)) {
            // A pane hands Tab on to the rest of its window.
            if (window.isWindow()) add(faults, "Tab leaves the window at " + nameOf(at));
            back = true;
            break;
        }
        back = now == first;
        if (!back) checkName(now);
        round.insert(now);
        at = now;
    }
    if (!back) add(faults, "Tab does not come back to " + nameOf(first));
    for (QWidget* w : stops)
        if (!round.count(w) && !groupReached(w, round)) add(faults, nameOf(w) + ": not reached by Tab");
    return round;
}

// F1 from each control opens help.
void pressF1(QWidget& window, const std::set<QWidget*>& controls, Recorder& recorder,
             std::vector<std::string>& faults) {
    std::vector<QWidget*> asked(controls.begin(), controls.end());
    // A window without a control to focus answers F1 itself; a pane without
    // one is never where the keys are.
    if (asked.empty() && window.isWindow()) asked.push_back(&window);
    for (QWidget* w : asked) {
        const std::size_t before = recorder->helpShown.size();
        w->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(w, Qt::Key_F1);
        if (recorder->helpShown.size() == before) add(faults, "F1 opens nothing from " + nameOf(w));
    }
}

void addKeyFaults(QWidget& window, const KeyExpectations& keys, std::vector<std::string>& faults) {
    QWidget* top = window.window();
    top->activateWindow();
    QApplication::setActiveWindow(top);
    QApplication::processEvents();
    Recorder recorder;
    auto shownNow = [&] {
        addUnreachable(window, faults);
        const std::set<QWidget*> reached = tabRound(window, faults);
        if (keys.helpTopic) pressF1(window, reached, recorder, faults);
    };
    shownNow();
    // Every page of the window's tabs, one at a time.
    for (const auto& [tabs, shown] : pagesOf(window)) {
        for (int page = 0; page < tabs->count(); ++page) {
            if (!tabs->isTabEnabled(page) || page == shown) continue;
            tabs->setCurrentIndex(page);
            QApplication::processEvents();
            shownNow();
        }
        tabs->setCurrentIndex(shown);
        QApplication::processEvents();
    }
    const bool escapeCloses = keys.escapeCloses.value_or(window.isWindow() && !qobject_cast<QMainWindow*>(&window));
    if (escapeCloses) {
        const std::size_t asked = recorder->messages.size();
        QWidget* focus = top->focusWidget() ? top->focusWidget() : &window;
        QTest::keyClick(focus, Qt::Key_Escape);
        // A button with Escape as its key clicks itself a moment later.
        const bool closed = QTest::qWaitFor([&] { return !window.isVisible(); }, 500);
        for (std::size_t i = asked; i < recorder->messages.size(); ++i)
            add(faults, "Escape asks: " + recorder->messages[i].text);
        if (!closed) add(faults, "Escape does not close the window");
    }
}

}  // namespace

std::vector<std::string> accessibilityFaults(QWidget& window, const KeyExpectations& keys) {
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
        // A client reads a window by its title.
        const QString name = self ? self->text(QAccessible::Name) : QString();
        if (!window.windowTitle().isEmpty() && name != window.windowTitle())
            add(faults, "window named " + vbrt::toCp1252(name));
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
    addKeyFaults(window, keys, faults);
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
