// ksToolButton: a picture button of the tool box with three looks, raised
// (State 0), pressed (1) and flat (2), drawn as a one-pixel border around
// the picture centred at its natural size. The look follows State, except
// that a left press draws the pressed border and any release the raised one
// without changing State. Events go to the owner through callbacks, with
// Basic's arguments: mouse button (1 left, 2 right, 4 middle), shift state,
// and the position in twips. The keys reach it too: Tab stops at it, Space
// and Enter click it, Shift+F10 and the Menu key ask for its menu.
#pragma once

#include <QImage>
#include <QWidget>

#include <functional>
#include <string>

class ksToolButton : public QWidget {
public:
    enum Look { Raised = 0, Pressed = 1, Flat = 2 };
    using MouseHandler = std::function<void(int button, int shift, float x, float y)>;

    explicit ksToolButton(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }
    void setPicture(const QImage& picture);
    int32_t State() const { return state_; }
    // 0, 1 or 2; any other value says "Invalid sate value!" and changes nothing.
    void setState(int32_t state);
    bool Enabled() const { return isEnabled(); }
    void setEnabledState(bool enabled) { setEnabled(enabled); }

    // The tooltip text, Windows-1252 as tool descriptions are.
    const std::string& ToolTipText() const { return toolTipText_; }
    void setToolTipText(const std::string& text);
    // Free text kept for the owner (the running tool's description on the
    // Activate button).
    std::string Tag;

    // The border drawn now.
    Look look() const { return look_; }

    MouseHandler MouseDown, MouseMove, MouseUp;
    std::function<void()> Click;
    // Shift+F10 or the Menu key: what a right click opens, asked by keys.
    std::function<void()> MenuKey;

    // A press and release of the mouse button in the middle of the button,
    // as a user's click: what a screen reader's press asks for.
    void press(Qt::MouseButton button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void raise(const MouseHandler& handler, QMouseEvent* event, int button);
    void drawLook(Look look);

    QImage picture_;
    int32_t state_ = 0;
    Look look_ = Raised;
    std::string toolTipText_;
};

// Makes the tool box's buttons and form tell a screen reader their names,
// actions and pop-up menu; once per program.
void installToolBoxAccessibility();

// Basic's mouse-button number of a Qt button (1 left, 2 right, 4 middle).
int basicMouseButton(Qt::MouseButton button);
// Basic's shift state (1 Shift, 2 Ctrl, 4 Alt).
int basicShiftState(Qt::KeyboardModifiers modifiers);
