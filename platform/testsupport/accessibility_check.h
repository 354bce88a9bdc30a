// What a screen reader or a test client would miss in a window.
#pragma once

#include <QAccessible>
#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// Shows the window and lists, for each control a client can act on (on
// every page of its tabs), what it lacks: "unnamed <role>" for a control or
// a picture without a name, "<name>: no Press" for a button that cannot be
// pressed while it is enabled, "<name> header: no Press" for a column header
// a click sorts by, "window role <role>" for a window that does not say it
// is a window (a dialog: a dialog or a message). Of a pane (a widget inside
// a window, such as a tool window's form in its dock) only the controls. Empty when nothing is missing.
std::vector<std::string> accessibilityFaults(QWidget& window);

// The first interface of the role and name below the window's, searched
// depth first through the tree a client sees (the cells of lists too);
// nullptr when there is none.
QAccessibleInterface* findAccessible(QWidget& window, QAccessible::Role role, const QString& name);

}  // namespace testsupport
