// A form designer: the form's client area with its controls drawn at their
// places (twips, 15 to a pixel), nested in their containers and clipped to
// them, front to back as the form text lists them, the graphical controls
// beneath the others: captions with their access keys underlined, lines and shapes as
// lines and shapes, the top-level menus as a menu bar, and a control it
// cannot draw as a dashed outline with its class, which hides nothing
// behind it. A click selects a control (Ctrl adds to the selection); the
// model's selection is drawn with handles.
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

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    // The top left of the client area, below the title and the menu bar.
    QPoint origin() const;
    // The visible top-level menus, in order.
    std::vector<std::shared_ptr<ide::VBControl>> menuBar() const;
    void drawControl(QPainter& p, const std::shared_ptr<ide::VBControl>& c) const;
    // Every control but the menus, back to front.
    std::vector<std::shared_ptr<ide::VBControl>> paintOrder() const;
    std::shared_ptr<ide::VBForm> form_;
};

// Makes every form designer tell a screen reader its controls as children,
// with their names and selection (designer_accessible.cpp); once per program.
void installDesignerAccessibility();

}  // namespace ideshell
