#include "ideshell/designer_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>

#include <algorithm>
#include <functional>

#include "automation/error.h"
#include "ide/designer.h"
#include "ide/environment.h"
#include "ide/form_text.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"
#include "vbrt/textcase.h"
#include "vbrt/val.h"

namespace ideshell {

namespace {

constexpr int kMenuBarHeight = 20;
// The designer's grid, in twips: the step of a move or a size by the keys.
constexpr double kGridStep = 120;
const QColor kFace(212, 208, 200);
const QColor kClient(236, 233, 216);
// How a caption is drawn: "&" marks the access key, "&&" is an ampersand.
constexpr int kCaptionFlags = Qt::TextShowMnemonic;

QString textOf(const std::shared_ptr<ide::VBControl>& c, const char* property) {
    QString text;
    automation::ignoringErrors(
        [&] { text = vbrt::fromCp1252(c->Properties()->Item(automation::Variant(property))->Value().toString()); });
    return text;
}

const ide::FormProperty* find(const std::shared_ptr<ide::VBControl>& c, const char* property) {
    for (const auto& p : c->node()->props)
        if (!p.isGroup && vbrt::equalsNoCase(p.name, property)) return &p;
    return nullptr;
}

bool has(const std::shared_ptr<ide::VBControl>& c, const char* property) { return find(c, property) != nullptr; }

// A number as the form text writes it: decimal, or &H...& for colours.
double numberOr(const std::shared_ptr<ide::VBControl>& c, const char* property, double otherwise) {
    const ide::FormProperty* p = find(c, property);
    double number = otherwise;
    if (p) automation::ignoringErrors([&] { number = vbrt::Val(ide::valueWithoutComment(p->value)); });
    return number;
}

// A colour property: a Windows colour (&H00BBGGRR&) or a system colour (&H800000nn&).
QColor colourOf(const std::shared_ptr<ide::VBControl>& c, const char* property, QColor otherwise) {
    if (!has(c, property)) return otherwise;
    const auto value = static_cast<uint32_t>(static_cast<int64_t>(numberOr(c, property, 0)));
    if (value & 0x80000000u) {
        switch (value & 0xFF) {
        case 0x05: return Qt::white;  // window
        case 0x08:
        case 0x12: return Qt::black;              // window text, button text
        case 0x0F: return kFace;                  // button face
        case 0x10: return QColor(128, 128, 128);  // button shadow
        case 0x14: return Qt::white;              // button highlight
        case 0x0B: return QColor(192, 192, 192);  // inactive border
        case 0x0D: return QColor(10, 36, 106);    // highlight
        default: return otherwise;
        }
    }
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

bool isMenu(const std::shared_ptr<ide::VBControl>& c) { return c->ClassName() == "Menu"; }

bool isLine(const std::shared_ptr<ide::VBControl>& c) { return c->ClassName() == "Line"; }

void raisedBox(QPainter& p, const QRect& r) {
    p.fillRect(r, kFace);
    p.setPen(Qt::white);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(QColor(64, 64, 64));
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void sunkenBox(QPainter& p, const QRect& r, QColor fill) {
    p.fillRect(r, fill);
    p.setPen(QColor(128, 128, 128));
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(Qt::white);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

DesignerView::DesignerView(std::shared_ptr<ide::VBForm> form, QWidget* parent)
    : QWidget(parent), form_(std::move(form)) {
    installDesignerAccessibility();
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);
    setFocusPolicy(Qt::StrongFocus);
}

std::vector<std::shared_ptr<ide::VBControl>> DesignerView::menuBar() const {
    std::vector<std::shared_ptr<ide::VBControl>> menus;
    for (const auto& c : form_->controls())
        if (isMenu(c) && c->Container() == form_->formControl() && numberOr(c, "Visible", -1) != 0) menus.push_back(c);
    return menus;
}

QPoint DesignerView::origin() const { return QPoint(8, 30 + (menuBar().empty() ? 0 : kMenuBarHeight)); }

QSize DesignerView::sizeHint() const {
    auto f = form_->formControl();
    double w = f->number("ClientWidth"), h = f->number("ClientHeight");
    return QSize(vbrt::pixelsOf(w > 0 ? w : 4800) + 8 * 2, vbrt::pixelsOf(h > 0 ? h : 3600) + origin().y() + 8);
}

QRect DesignerView::rectOf(const std::shared_ptr<ide::VBControl>& control) const {
    if (isMenu(control)) {
        // A top-level menu is its title on the menu bar; the entries below it are not drawn.
        int x = origin().x() + 2;
        const QFontMetrics fm = fontMetrics();
        for (const auto& m : menuBar()) {
            const int w = fm.boundingRect(QRect(), kCaptionFlags, textOf(m, "Caption")).width() + 14;
            if (m == control) return QRect(x, origin().y() - kMenuBarHeight, w, kMenuBarHeight);
            x += w;
        }
        return {};
    }
    QPoint at = origin();
    for (auto c = control->Container(); c && c != form_->formControl(); c = c->Container())
        at += QPoint(vbrt::pixelsOf(c->number("Left")), vbrt::pixelsOf(c->number("Top")));
    if (isLine(control)) {
        QPoint a(vbrt::pixelsOf(control->number("X1")), vbrt::pixelsOf(control->number("Y1")));
        QPoint b(vbrt::pixelsOf(control->number("X2")), vbrt::pixelsOf(control->number("Y2")));
        return QRect(a, b).normalized().adjusted(-1, -1, 1, 1).translated(at);
    }
    int w = vbrt::pixelsOf(control->number("Width")), h = vbrt::pixelsOf(control->number("Height"));
    if (w <= 0 || h <= 0) w = h = 28;  // controls without a size (timers) show as an icon
    return QRect(at + QPoint(vbrt::pixelsOf(control->number("Left")), vbrt::pixelsOf(control->number("Top"))),
                 QSize(w, h));
}

std::vector<std::shared_ptr<ide::VBControl>> DesignerView::paintOrder() const {
    // The form text lists the controls of a container front to back; the
    // graphical ones (labels, shapes, lines, images) lie on the container
    // itself, beneath every control that is a window. A container's
    // controls follow it.
    const auto& all = form_->controls();
    std::vector<std::shared_ptr<ide::VBControl>> order;
    std::function<void(const std::shared_ptr<ide::VBControl>&)> add =
        [&](const std::shared_ptr<ide::VBControl>& container) {
            for (bool windowed : {false, true})
                for (auto it = all.rbegin(); it != all.rend(); ++it) {
                    const auto& c = *it;
                    if (c->Container() != container || isMenu(c)) continue;
                    const std::string cls = c->ClassName();
                    const bool graphical = cls == "Label" || cls == "Shape" || cls == "Line" || cls == "Image";
                    if (graphical == windowed) continue;
                    order.push_back(c);
                    add(c);
                }
        };
    add(form_->formControl());
    return order;
}

std::shared_ptr<ide::VBControl> DesignerView::controlAt(const QPoint& p) const {
    for (const auto& m : menuBar())
        if (rectOf(m).contains(p)) return m;
    std::shared_ptr<ide::VBControl> hit;
    for (const auto& c : paintOrder())
        if (rectOf(c).contains(p)) hit = c;  // the last drawn lies on top
    return hit;
}

void DesignerView::drawControl(QPainter& p, const std::shared_ptr<ide::VBControl>& c) const {
    const QRect r = rectOf(c);
    const QString cls = vbrt::fromCp1252(c->ClassName());
    const QString caption = textOf(c, "Caption");
    const QColor back = colourOf(c, "BackColor", kClient);
    const QColor fore = colourOf(c, "ForeColor", Qt::black);
    p.setBrush(Qt::NoBrush);
    if (cls == "TextBox" || cls == "ListBox" || cls == "ComboBox" || cls == "FileListBox" || cls == "DirListBox" ||
        cls == "DriveListBox") {
        sunkenBox(p, r, colourOf(c, "BackColor", Qt::white));
        p.setPen(fore);
        QString text = cls == "TextBox" ? textOf(c, "Text") : vbrt::fromCp1252(c->name());
        p.drawText(r.adjusted(3, 0, -3, 0),
                   (cls == "TextBox" && numberOr(c, "MultiLine", 0) ? Qt::AlignTop : Qt::AlignVCenter) | Qt::AlignLeft,
                   text);
    } else if (cls == "Frame") {
        const QRect box = r.adjusted(0, 6, -1, -1);
        p.setPen(QColor(128, 128, 128));
        p.drawRect(box);
        p.setPen(Qt::white);
        p.drawRect(box.adjusted(1, 1, 1, 1));
        if (!caption.isEmpty()) {
            QRect label(r.topLeft() + QPoint(8, 0),
                        QSize(p.fontMetrics().boundingRect(QRect(), kCaptionFlags, caption).width() + 6, 14));
            p.fillRect(label, back);
            p.setPen(fore);
            p.drawText(label, Qt::AlignCenter | kCaptionFlags, caption);
        }
    } else if (cls == "CommandButton") {
        raisedBox(p, r);
        p.setPen(fore);
        p.drawText(r, Qt::AlignCenter | kCaptionFlags, caption);
    } else if (cls == "CheckBox" || cls == "OptionButton") {
        if (has(c, "BackColor")) p.fillRect(r, back);
        QRect mark(r.left() + 1, r.center().y() - 6, 13, 13);
        p.setPen(QColor(128, 128, 128));
        p.setBrush(Qt::white);
        if (cls == "CheckBox")
            p.drawRect(mark.adjusted(0, 0, -1, -1));
        else
            p.drawEllipse(mark.adjusted(0, 0, -1, -1));
        p.setBrush(Qt::NoBrush);
        p.setPen(fore);
        p.drawText(r.adjusted(18, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | kCaptionFlags, caption);
    } else if (cls == "Label") {
        if (numberOr(c, "BackStyle", 1) != 0 && has(c, "BackColor")) p.fillRect(r, back);
        if (numberOr(c, "BorderStyle", 0) == 1) sunkenBox(p, r, has(c, "BackColor") ? back : kClient);
        const int align = static_cast<int>(numberOr(c, "Alignment", 0));
        const bool mnemonic = numberOr(c, "UseMnemonic", -1) != 0;
        p.setPen(fore);
        p.drawText(r,
                   (align == 1   ? Qt::AlignRight
                    : align == 2 ? Qt::AlignHCenter
                                 : Qt::AlignLeft) |
                       Qt::AlignTop | Qt::TextWordWrap | (mnemonic ? kCaptionFlags : 0),
                   caption);
    } else if (cls == "Line") {
        QPen pen(colourOf(c, "BorderColor", Qt::black), std::max(1.0, numberOr(c, "BorderWidth", 1)));
        p.setPen(pen);
        const QPoint from(vbrt::pixelsOf(c->number("X1")), vbrt::pixelsOf(c->number("Y1")));
        const QPoint to(vbrt::pixelsOf(c->number("X2")), vbrt::pixelsOf(c->number("Y2")));
        const QPoint shift = r.topLeft() + QPoint(1, 1) - QRect(from, to).normalized().topLeft();
        p.drawLine(from + shift, to + shift);
    } else if (cls == "Shape") {
        // 0 rectangle, 1 square, 2 oval, 3 circle, 4 rounded rectangle, 5 rounded square; transparent unless filled.
        const int shape = static_cast<int>(numberOr(c, "Shape", 0));
        QRect box = r.adjusted(0, 0, -1, -1);
        if (shape == 1 || shape == 3 || shape == 5) {
            const int side = std::min(box.width(), box.height());
            box = QRect(box.center() - QPoint(side / 2, side / 2), QSize(side, side));
        }
        if (numberOr(c, "FillStyle", 1) != 1)
            p.setBrush(colourOf(c, "FillColor", Qt::black));
        else if (numberOr(c, "BackStyle", 0) == 1)
            p.setBrush(back);
        if (numberOr(c, "BorderStyle", 1) == 0)
            p.setPen(Qt::NoPen);
        else
            p.setPen(QPen(colourOf(c, "BorderColor", Qt::black), std::max(1.0, numberOr(c, "BorderWidth", 1))));
        if (shape == 2 || shape == 3)
            p.drawEllipse(box);
        else if (shape == 4 || shape == 5)
            p.drawRoundedRect(box, 6, 6);
        else
            p.drawRect(box);
        p.setBrush(Qt::NoBrush);
    } else if (cls == "PictureBox") {
        if (numberOr(c, "BorderStyle", 1) == 1)
            sunkenBox(p, r, colourOf(c, "BackColor", kFace));
        else
            p.fillRect(r, colourOf(c, "BackColor", kFace));
    } else if (cls == "Menu") {
        // drawn on the menu bar
    } else {
        // A control the designer cannot draw: its outline and class, nothing hidden behind it.
        QPen pen(QColor(90, 90, 120));
        pen.setStyle(Qt::DashLine);
        p.setPen(pen);
        p.drawRect(r.adjusted(0, 0, -1, -1));
        QFont small = p.font();
        small.setPointSizeF(std::max(6.0, small.pointSizeF() - 1));
        p.save();
        p.setFont(small);
        p.drawText(r.adjusted(3, 2, -3, -2), Qt::AlignLeft | Qt::AlignTop, cls);
        p.restore();
    }
}

void DesignerView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    auto f = form_->formControl();
    const auto menus = menuBar();
    const int menuHeight = menus.empty() ? 0 : kMenuBarHeight;
    QSize client = sizeHint() - QSize(8 * 2, origin().y() + 8);
    QRect frame(origin() - QPoint(4, 26 + menuHeight), client + QSize(8, 30 + menuHeight));
    p.fillRect(frame, kFace);
    p.fillRect(QRect(frame.topLeft() + QPoint(3, 3), QSize(frame.width() - 6, 19)), QColor(10, 36, 106));
    p.setPen(Qt::white);
    QString caption = textOf(f, "Caption");
    p.drawText(QRect(frame.topLeft() + QPoint(8, 3), QSize(frame.width() - 16, 19)), Qt::AlignVCenter,
               caption.isEmpty() ? vbrt::fromCp1252(f->name()) : caption);
    p.setPen(Qt::black);
    for (const auto& m : menus) p.drawText(rectOf(m), Qt::AlignCenter | kCaptionFlags, textOf(m, "Caption"));
    QRect clientRect(origin(), client);
    p.fillRect(clientRect, colourOf(f, "BackColor", kClient));
    p.setPen(QColor(230, 230, 230));
    for (int x = clientRect.left(); x < clientRect.right(); x += 8)
        for (int y = clientRect.top(); y < clientRect.bottom(); y += 8) p.drawPoint(x, y);
    for (const auto& c : paintOrder()) {
        // A control is clipped to its container, as on the running form.
        p.save();
        p.setClipRect(clientRect);
        for (auto k = c->Container(); k && k != f; k = k->Container()) p.setClipRect(rectOf(k), Qt::IntersectClip);
        drawControl(p, c);
        p.restore();
    }
    followSelection();
    if (hasFocus()) {
        // The control the keys act on, or the form's client area.
        const auto focused = focusedControl();
        QPen dots(Qt::black);
        dots.setStyle(Qt::DotLine);
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        p.drawRect((focused ? rectOf(focused).adjusted(-2, -2, 1, 1) : clientRect.adjusted(1, 1, -2, -2)));
    }
    p.setPen(Qt::black);
    for (const auto& c : form_->selected()) {
        QRect r = rectOf(c);
        for (QPoint corner :
             {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), QPoint(r.center().x(), r.top()),
              QPoint(r.center().x(), r.bottom()), QPoint(r.left(), r.center().y()), QPoint(r.right(), r.center().y())})
            p.fillRect(QRect(corner - QPoint(3, 3), QSize(6, 6)), QColor(0, 0, 128));
    }
}

void DesignerView::mousePressEvent(QMouseEvent* e) {
    auto c = controlAt(e->position().toPoint());
    if (c && isMenu(c)) c = nullptr;  // a menu title selects nothing the keys could work on
    if (e->modifiers() & Qt::ControlModifier) {
        if (c) c->setInSelection(!c->InSelection());
        adding_ = true;
    } else {
        form_->selectOnly(c);
        adding_ = false;
    }
    setFocus(Qt::MouseFocusReason);
    focusControl(c);
}

// ------------------------------------------------------------------- keys

std::vector<std::shared_ptr<ide::VBControl>> DesignerView::tabOrder() const { return form_->tabOrder(true); }

std::shared_ptr<ide::VBControl> DesignerView::focusedControl() const {
    auto c = focus_.lock();
    if (!c) return nullptr;
    // A control removed from the form (by a macro, an undo of a paste)
    // hands the focus back to the form.
    const auto all = form_->controls();
    return std::find(all.begin(), all.end(), c) == all.end() ? nullptr : c;
}

void DesignerView::followSelection() {
    // One control selected by other means (a click, a macro, the IDE's
    // SendKeys) is where the keys go on from.
    if (adding_) return;
    const auto selected = form_->selected();
    if (selected.size() == 1) focus_ = selected.front();
}

void DesignerView::focusControl(const std::shared_ptr<ide::VBControl>& control) {
    focus_ = control;
    if (control)
        for (QWidget* w = parentWidget(); w; w = w->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
                const QRect r = rectOf(control);
                scroll->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 8, r.height() / 2 + 8);
                break;
            }
    update();
    if (hasFocus()) announceFocus();
}

void DesignerView::announceFocus() { announceDesignerFocus(this); }

bool DesignerView::focusNextPrevChild(bool next) {
    // The form, then its controls in tab order; past the last (or back
    // past the form) the keys go on to the next window's control.
    followSelection();
    std::vector<std::shared_ptr<ide::VBControl>> stops{nullptr};
    for (const auto& c : tabOrder()) stops.push_back(c);
    auto at = std::find(stops.begin(), stops.end(), focusedControl());
    const auto n = static_cast<std::ptrdiff_t>(stops.size());
    const std::ptrdiff_t i = (at == stops.end() ? 0 : at - stops.begin()) + (next ? 1 : -1);
    if (i < 0 || i >= n) return QWidget::focusNextPrevChild(next);
    const auto& control = stops[static_cast<std::size_t>(i)];
    if (!adding_) form_->selectOnly(control);
    focusControl(control);
    return true;
}

void DesignerView::nudge(int dx, int dy, bool size) {
    const auto selected = form_->selected();
    if (selected.empty()) return;
    for (const auto& c : selected) {
        auto add = [&](const char* property, double by, double least) {
            if (by == 0) return;
            automation::ignoringErrors([&] {
                auto p = c->Properties()->Item(automation::Variant(property));
                const double now = p->Value().toDouble();
                p->setValue(automation::Variant(std::max(least, now + by)));
            });
        };
        const double x = dx * kGridStep, y = dy * kGridStep;
        if (isLine(c)) {
            // A line moves by both ends; sized, its second end moves.
            if (!size) add("X1", x, -1e9), add("Y1", y, -1e9);
            add("X2", x, -1e9), add("Y2", y, -1e9);
        } else if (size) {
            add("Width", x, kGridStep), add("Height", y, kGridStep);
        } else {
            add("Left", x, -1e9), add("Top", y, -1e9);
        }
    }
    if (auto control = focusedControl()) focusControl(control);
    update();
}

void DesignerView::deleteSelection() {
    if (form_->selected().empty()) return;
    automation::ignoringErrors([&] { form_->removeSelected(); });
    adding_ = false;
    focusControl(nullptr);
}

void DesignerView::paste() {
    try {
        form_->Paste();
    } catch (const automation::Error& e) {
        if (auto vbe = form_->vbe()) vbe->prompter().message(e.description(), "Halvornex IDE", 48);
        return;
    }
    const auto pasted = form_->selected();
    adding_ = pasted.size() > 1;
    focusControl(pasted.empty() ? nullptr : pasted.front());
}

void DesignerView::keyPressEvent(QKeyEvent* e) {
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const int key = e->key();
    followSelection();
    if (key == Qt::Key_Space && (mods == Qt::NoModifier || mods == Qt::ShiftModifier || mods == Qt::ControlModifier)) {
        const auto control = focusedControl();
        if (mods == Qt::NoModifier) {
            form_->selectOnly(control);
            adding_ = false;
        } else if (control) {
            control->setInSelection(true);
            adding_ = true;
        }
        focusControl(control);
        return;
    }
    if ((mods == Qt::NoModifier || mods == Qt::ShiftModifier) &&
        (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down)) {
        nudge(key == Qt::Key_Left    ? -1
              : key == Qt::Key_Right ? 1
                                     : 0,
              key == Qt::Key_Up     ? -1
              : key == Qt::Key_Down ? 1
                                    : 0,
              mods == Qt::ShiftModifier);
        return;
    }
    if (key == Qt::Key_Delete && mods == Qt::NoModifier) {
        deleteSelection();
        return;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_C) {
        if (!form_->selected().empty()) automation::ignoringErrors([&] { form_->SelectedVBControls()->Copy(); });
        return;
    }
    if (mods == Qt::ControlModifier && key == Qt::Key_V) {
        paste();
        return;
    }
    QWidget::keyPressEvent(e);
}

void DesignerView::focusInEvent(QFocusEvent* e) {
    QWidget::focusInEvent(e);
    // Come to by Tab, the keys start on the form; by Shift+Tab, on the
    // last control. Otherwise where they were.
    if (e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason) {
        const auto order = tabOrder();
        const std::shared_ptr<ide::VBControl> start =
            e->reason() == Qt::TabFocusReason || order.empty() ? nullptr : order.back();
        if (!adding_) form_->selectOnly(start);
        focus_ = start;
    }
    followSelection();
    update();
    announceFocus();
}

void DesignerView::focusOutEvent(QFocusEvent* e) {
    QWidget::focusOutEvent(e);
    update();
}

}  // namespace ideshell
