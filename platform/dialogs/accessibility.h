// What the suite's own widgets tell a screen reader or a test client through
// Qt's accessibility interface, where Qt's defaults say too little.
#pragma once

#include <QAccessible>
#include <QStringList>
#include <vector>

class QTextBrowser;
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

// Gives a read-only text browser an interface of the suite's own: a
// document whose text a client reads, with each link of the page a child
// (role Link, named by its words) that Press follows as a click does, through
// the browser's anchorClicked. Call it before the browser is first shown.
void giveLinkedDocumentInterface(QTextBrowser* browser);

// The controls of a window as a client sees them, depth first: for each
// interface below the window's, its role, name, value and actions, and the
// object it stands for.
struct AccessibleControl {
    QAccessible::Role role;
    QString name;
    QString value;
    QStringList actions;
    bool invisible;
    bool disabled;
    QObject* object;
};
std::vector<AccessibleControl> accessibleControls(QWidget* window);
// Whether a client can act on a control of this role (a button, a box to
// type in or tick, a list), so that it needs a name.
bool isInteractiveRole(QAccessible::Role role);

}  // namespace dialogs
