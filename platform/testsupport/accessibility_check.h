// What a screen reader or a test client would miss in a window.
#pragma once

#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// Shows the window and lists, for each control a client can act on, what it
// lacks: "unnamed <role>" for a control without a name, "<name>: no Press"
// for a button that cannot be pressed while it is enabled. Empty when nothing is missing.
std::vector<std::string> accessibilityFaults(QWidget& window);

}  // namespace testsupport
