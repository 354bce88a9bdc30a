// What a screen reader or a test client would miss in a window.
#pragma once

#include <QAccessible>
#include <QString>
#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// Shows the window and lists, for each control a client can act on, what it
// lacks: "unnamed <role>" for a control without a name, "<name>: no Press"
// for a button that cannot be pressed while it is enabled. Empty when nothing is missing.
std::vector<std::string> accessibilityFaults(QWidget& window);

// The first interface of the role and name below the window's, searched
// depth first through the tree a client sees (the cells of lists too);
// nullptr when there is none.
QAccessibleInterface* findAccessible(QWidget& window, QAccessible::Role role, const QString& name);

}  // namespace testsupport
