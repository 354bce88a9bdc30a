/*
 * Implements the tool box's picture button: it paints the picture and a one-pixel border for the
 * current look, turns Qt's mouse and key events into the owner's callbacks with Basic-style
 * button, shift and twip arguments, and reports clicks. A left press draws the pressed border and
 * fires MouseDown, moves fire MouseMove with the mask of held buttons, and a release draws the
 * raised border, fires MouseUp and then Click. Keyboard clicks go through press(), which sends a
 * press and a release through the same handlers, so the owner cannot tell keys from the mouse.
 * state_ keeps what the owner set, and look_ keeps what is drawn now.
 */
#include "addin/host/vbhtoolbox/ksToolButton.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "common/vbhsettings/window_position.h"
#include "addin/host/vbhtoolbox/toolbox_services.h"
#include "dialogs/dialog_service.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

// Any other button, such as a side button, gives 0, and the handlers still pass that 0 on to the
// owner.
int basicMouseButton(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// Each modifier sets its own bit, so Shift+Alt gives 1 | 4 = 5 and Ctrl alone gives 2; other
// modifiers add nothing.
int basicShiftState(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? 1 : 0) | (modifiers & Qt::ControlModifier ? 2 : 0) |
           (modifiers & Qt::AltModifier ? 4 : 0);
}

ksToolButton::ksToolButton(QWidget* parent) : QWidget(parent) {
    installToolBoxAccessibility();
    // A Tab stop, but a click leaves the focus where the user works.
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    setAutoFillBackground(true);
    // New buttons are raised until their owner says otherwise.
    state_ = 0;
    look_ = Raised;
}

void ksToolButton::setPicture(const QImage& picture) {
    picture_ = picture;
    drawLook(static_cast<Look>(state_));
}

// The range check comes first, so a bad value neither repaints nor changes State. A good value is
// cast straight to Look, whose values 0 to 2 match the states.
void ksToolButton::setState(int32_t state) {
    if (state < 0 || state > 2) {
        dialogs::dialogService().message(this, "Invalid sate value!", kAddInTitle, vbrt::msgbox::kExclamation);
        return;
    }
    drawLook(static_cast<Look>(state));
    state_ = state;
}

void ksToolButton::setToolTipText(const std::string& text) {
    toolTipText_ = text;
    setToolTip(vbrt::fromCp1252(text));
}

// Only records the look and schedules a repaint; paintEvent reads look_, so several changes within
// one event are drawn once.
void ksToolButton::drawLook(Look look) {
    look_ = look;
    update();
}

void ksToolButton::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    look_ = static_cast<Look>(state_);
}

void ksToolButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (!picture_.isNull()) {
        // A disabled button shows its picture greyed, so that a running
        // macro's locked tool box reads as such.
        QPixmap face = QPixmap::fromImage(picture_);
        if (!isEnabled()) {
            QStyleOption option;
            option.initFrom(this);
            face = style()->generatedIconPixmap(QIcon::Disabled, face, &option);
        }
        // Centred with integer halves: a 16x16 picture on a 24x22 button is drawn at (4, 3). A
        // picture larger than the button gets negative offsets and is clipped on every side.
        p.drawPixmap((width() - picture_.width()) / 2, (height() - picture_.height()) / 2, face);
    }
    const QColor white(255, 255, 255);
    const QColor shadow = palette().color(QPalette::Shadow);
    QColor topLeft, bottomRight;
    switch (look_) {
    case Raised: topLeft = white, bottomRight = shadow; break;
    case Pressed: topLeft = shadow, bottomRight = white; break;
    case Flat: topLeft = bottomRight = palette().color(QPalette::Window); break;
    }
    // The last pixel column and row are width-1 and height-1, so the four lines run along the
    // widget's outermost pixels.
    const int w = width() - 1;
    const int h = height() - 1;
    p.setPen(topLeft);
    p.drawLine(0, 0, w, 0);
    p.drawLine(0, 0, 0, h);
    p.setPen(bottomRight);
    p.drawLine(w, 0, w, h);
    p.drawLine(0, h, w, h);
    // The keyboard's focus: a dotted frame inside the border, as a command
    // button shows it.
    if (hasFocus()) {
        p.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

void ksToolButton::keyPressEvent(QKeyEvent* event) {
    // The keypad flag is dropped so the keypad's Enter counts as unmodified; Ctrl+Space or
    // Shift+Enter fall through to QWidget.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if (!mods && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        press(Qt::LeftButton);
        return;
    }
    // Only Shift alone with F10 qualifies. The key is consumed even when no MenuKey callback is
    // set, so it never reaches the parent.
    if ((key == Qt::Key_Menu && !mods) || (key == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        if (MenuKey) MenuKey();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Both focus changes repaint, so the dotted focus frame appears or disappears.
void ksToolButton::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update();
}

void ksToolButton::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    update();
}

// The position is the event's local one, converted to twips per axis.
void ksToolButton::raise(const MouseHandler& handler, QMouseEvent* event, int button) {
    if (!handler) return;
    const QPointF at = event->position();
    handler(button, basicShiftState(event->modifiers()), float(vbrt::twipsOf(at.x())), float(vbrt::twipsOf(at.y())));
}

void ksToolButton::mousePressEvent(QMouseEvent* event) {
    const int button = basicMouseButton(event->button());
    if (button == 1) drawLook(Pressed);
    raise(MouseDown, event, button);
}

void ksToolButton::mouseMoveEvent(QMouseEvent* event) {
    // Builds the mask of every button held during the move: left and right together give 1 | 2 =
    // 3, and with none held the owner gets 0.
    int buttons = 0;
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton})
        if (event->buttons() & b) buttons |= basicMouseButton(b);
    raise(MouseMove, event, buttons);
}

// Aimed at the centre so the release lands inside rect() and mouseReleaseEvent counts it as a
// click. The press carries the button as held; the release carries none.
void ksToolButton::press(Qt::MouseButton button) {
    const QPointF centre = QRectF(rect()).center();
    const QPointF global = mapToGlobal(centre);
    QMouseEvent down(QEvent::MouseButtonPress, centre, global, button, button, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, centre, global, button, Qt::NoButton, Qt::NoModifier);
    // The press may have unloaded the button (a tool that reloads its set).
    QPointer<ksToolButton> self(this);
    if (self) QCoreApplication::sendEvent(this, &up);
}

void ksToolButton::mouseReleaseEvent(QMouseEvent* event) {
    drawLook(Raised);
    const int button = basicMouseButton(event->button());
    // The owner's handler may unload this button (a tool that reloads the
    // tool set), so nothing of it is touched after a handler returns.
    const bool click = button == 1 && rect().contains(event->position().toPoint());
    // The click decision and the copy of Click are both taken before MouseUp runs, so both survive
    // if MouseUp destroys the button. A left release outside the button's rect gives MouseUp
    // without Click.
    std::function<void()> onClick = Click;
    raise(MouseUp, event, button);
    if (click && onClick) onClick();
}
