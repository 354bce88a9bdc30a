// A form designer: the form's client area with its controls drawn at their
// places (twips, 15 to a pixel), nested in their containers and clipped to
// them, front to back as the form text lists them, the graphical controls
// beneath the others: captions with their access keys underlined, lines and shapes as
// lines and shapes, the top-level menus as a menu bar, and a control it
// cannot draw as a dashed outline with its class, which hides nothing
// behind it. A click selects a control (Ctrl adds to the selection); the
// model's selection is drawn with handles.
//
// The keys work it as the mouse does. Tab and Shift+Tab move the focus from
// control to control in tab order, the form first, and select the control
// focused (past the last control Tab goes on to the next window's); Space selects it alone, Shift+Space or Ctrl+Space
// adds it to the selection (after which Tab leaves the selection as it is, to add more); the arrows move the selection
// a grid step, Shift with an arrow sizes it; Delete removes it; Ctrl+C copies it and Ctrl+V pastes controls through the
// clipboard. The control focused has a dotted frame and is the focus a screen reader announces.
#pragma once

#include <QWidget>

#include <vector>

#include "ide/model.h"

namespace ideshell {

class DesignerView : public QWidget {
    Q_OBJECT
public:
    explicit DesignerView(std::shared_ptr<ide::VBForm> form, QWidget* parent = nullptr);
    std::shared_ptr<ide::VBForm> form() const { return form_; }
    // The control under a point of the widget, the innermost one; nullptr on the bare form.
    std::shared_ptr<ide::VBControl> controlAt(const QPoint& p) const;
    // The control's rectangle in widget pixels.
    QRect rectOf(const std::shared_ptr<ide::VBControl>& control) const;
    QSize sizeHint() const override;
    // The control the keys act on; nullptr for the form itself.
    std::shared_ptr<ide::VBControl> focusedControl() const;
    // The order Tab goes through: the form's controls with a tab index by
    // it, then the others (menus aside); the form itself comes before them.
    std::vector<std::shared_ptr<ide::VBControl>> tabOrder() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    // The top left of the client area, below the title and the menu bar.
    QPoint origin() const;
    // The visible top-level menus, in order.
    std::vector<std::shared_ptr<ide::VBControl>> menuBar() const;
    void drawControl(QPainter& p, const std::shared_ptr<ide::VBControl>& c) const;
    // Every control but the menus, back to front.
    std::vector<std::shared_ptr<ide::VBControl>> paintOrder() const;
    // Moves the keys' focus to a control (nullptr: the form), scrolls it
    // into view and tells a screen reader.
    void focusControl(const std::shared_ptr<ide::VBControl>& control);
    void announceFocus();
    void followSelection();
    // Moves (or, with `size`, sizes) the selected controls by a grid step.
    void nudge(int dx, int dy, bool size);
    void deleteSelection();
    void paste();
    std::shared_ptr<ide::VBForm> form_;
    std::weak_ptr<ide::VBControl> focus_;
    // The selection was built control by control (Shift+Space, Ctrl+click):
    // moving the focus does not replace it.
    bool adding_ = false;
};

// Makes every form designer tell a screen reader its controls as children,
// with their names and selection (designer_accessible.cpp); once per program.
void installDesignerAccessibility();
// Tells a screen reader which control of the designer has the keys' focus.
void announceDesignerFocus(DesignerView* view);

}  // namespace ideshell
