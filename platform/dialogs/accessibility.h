// What the suite's own widgets tell a screen reader or a test client through
// Qt's accessibility interface, where Qt's defaults say too little.
#pragma once

#include <QAccessible>
#include <QStringList>
#include <vector>

class QTreeView;
class QWidget;

namespace dialogs {

// Gives a plain widget (a window drawn by the suite) the role a client
// should see, instead of a bare client area.
void setAccessibleRole(QWidget* widget, QAccessible::Role role);

// Gives a list with clickable column headers (a flat tree view) an
// interface of the suite's own, in which each shown column header cell has
// the action Press: the same as a click on that header. Call it before the
// list is first shown.
void givePressableColumnHeaders(QTreeView* view);

// Gives each control of the window that a client would find without a name
// (a box without a label, a picture, a list) its Part name, the object name
// its form gives it. Every window gets this as it shows, once a window of
// the program has a help topic (help_window.h).
void nameControlsByPart(QWidget* window);

// The controls of a window as a client sees them, depth first: for each
// interface below the window's, its role, name and actions.
struct AccessibleControl {
    QAccessible::Role role;
    QString name;
    QStringList actions;
    bool invisible;
    bool disabled;
};
std::vector<AccessibleControl> accessibleControls(QWidget* window);
// Whether a client can act on a control of this role (a button, a box to
// type in or tick, a list), so that it needs a name.
bool isInteractiveRole(QAccessible::Role role);

}  // namespace dialogs
