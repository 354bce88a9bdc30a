// What a screen reader, a test client or a user without a mouse would miss
// in a window.
#pragma once

#include <QAccessible>
#include <QString>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace testsupport {

// What the keys of a window should do, for the key pass below.
struct KeyExpectations {
    // Escape closes the window. Unset: a window of its own that is no main
    // window (a dialog, a help window) closes; a main window and a pane stay.
    std::optional<bool> escapeCloses;
    // F1 opens a help topic from every control Tab reaches.
    bool helpTopic = true;
};

// Shows the window and lists, for each control a client can act on (on
// every page of its tabs), what it lacks: "unnamed <role>" for a control or
// a picture without a name, "<name>: no Press" for a button that cannot be
// pressed while it is enabled, "<name> header: no Press" for a column header
// a click sorts by, "window role <role>" for a window that does not say it
// is a window (a dialog: a dialog or a message), "window named <name>" for
// one a client reads otherwise than its title, "<name>: an internal name"
// for a control named by its object name instead of its label, "<name>: a
// combo box named by its value", "<name>: two controls" where two controls
// shown at once share a name. Of a pane (a widget inside a window, such as a
// tool window's form in its dock) only the controls.
//
// Then it drives the window with keys as a user without a mouse does: Tab
// from the first control must reach every control that takes the focus and
// come back to it ("<name>: not reached by Tab", "Tab does not come back to
// <name>"; of a pane, Tab goes on from its last control), and each control
// it stops at must have a name a screen reader says there ("unnamed focus
// target <role> (<class>)": a filler, a scroll area, a row of no tabs); a
// control whose parts Tab walks through (its focused part changes, as a form
// designer's controls do) must go on after the last; a control that
// keeps Tab ("<name> keeps Tab") must at least let Ctrl+Tab move on, as a
// box that types tabs does; a control a client can act on that the keys
// cannot reach (no Tab stop, no key, no menu entry) is "<name>: no key"; F1
// from each control reached must open help ("F1 opens nothing from
// <name>"); and Escape must close the window ("Escape does not close the
// window"), without asking anything ("Escape asks: <text>"). Help and
// questions during the pass are taken from the test's record again.
// Empty when nothing is missing.
std::vector<std::string> accessibilityFaults(QWidget& window, const KeyExpectations& keys = {});

// The first interface of the role and name below the window's, searched
// depth first through the tree a client sees (the cells of lists too);
// nullptr when there is none.
QAccessibleInterface* findAccessible(QWidget& window, QAccessible::Role role, const QString& name);

}  // namespace testsupport
