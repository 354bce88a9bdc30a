#include "ideshell/designer_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

namespace ideshell {

namespace {

int px(double twips) { return static_cast<int>(twips / double(vbrt::kTwipsPerPixel) + 0.5); }

QString textOf(const std::shared_ptr<ide::VBControl>& c, const char* property) {
    try {
        auto v = c->Properties()->Item(automation::Variant(property))->Value();
        return vbrt::fromCp1252(v.toString());
    } catch (const automation::Error&) {
        return {};
    }
}

}  // namespace

DesignerView::DesignerView(std::shared_ptr<ide::VBForm> form, QWidget* parent) : QWidget(parent), form_(std::move(form)) {
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    setPalette(pal);
}

QSize DesignerView::sizeHint() const {
    auto f = form_->formControl();
    double w = f->number("ClientWidth"), h = f->number("ClientHeight");
    return QSize(px(w > 0 ? w : 4800) + origin().x() * 2, px(h > 0 ? h : 3600) + origin().y() + 8);
}

QRect DesignerView::rectOf(const std::shared_ptr<ide::VBControl>& control) const {
    QPoint at = origin();
    for (auto c = control->Container(); c && c != form_->formControl(); c = c->Container())
        at += QPoint(px(c->number("Left")), px(c->number("Top")));
    int w = px(control->number("Width")), h = px(control->number("Height"));
    if (w <= 0 || h <= 0) w = h = 28;  // controls without a size (timers) show as an icon
    return QRect(at + QPoint(px(control->number("Left")), px(control->number("Top"))), QSize(w, h));
}

std::shared_ptr<ide::VBControl> DesignerView::controlAt(const QPoint& p) const {
    std::shared_ptr<ide::VBControl> hit;
    for (const auto& c : form_->controls())
        if (rectOf(c).contains(p)) hit = c;  // later controls lie inside or above earlier ones
    return hit;
}

void DesignerView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    auto f = form_->formControl();
    QSize client = sizeHint() - QSize(origin().x() * 2, origin().y() + 8);
    QRect frame(origin() - QPoint(4, 26), client + QSize(8, 30));
    p.fillRect(frame, QColor(212, 208, 200));
    p.fillRect(QRect(frame.topLeft() + QPoint(3, 3), QSize(frame.width() - 6, 19)), QColor(10, 36, 106));
    p.setPen(Qt::white);
    QString caption = textOf(f, "Caption");
    p.drawText(QRect(frame.topLeft() + QPoint(8, 3), QSize(frame.width() - 16, 19)), Qt::AlignVCenter,
               caption.isEmpty() ? QString::fromStdString(f->name()) : caption);
    QRect clientRect(origin(), client);
    p.fillRect(clientRect, QColor(236, 233, 216));
    p.setPen(QColor(230, 230, 230));
    for (int x = clientRect.left(); x < clientRect.right(); x += 8)
        for (int y = clientRect.top(); y < clientRect.bottom(); y += 8) p.drawPoint(x, y);
    for (const auto& c : form_->controls()) {
        QRect r = rectOf(c);
        QString cls = QString::fromStdString(c->ClassName());
        QString caption = textOf(c, "Caption");
        if (cls == "TextBox" || cls == "ListBox" || cls == "ComboBox") {
            p.fillRect(r, Qt::white);
            p.setPen(QColor(128, 128, 128));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.setPen(Qt::black);
            QString text = cls == "TextBox" ? textOf(c, "Text") : QString::fromStdString(c->name());
            p.drawText(r.adjusted(3, 0, -3, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        } else if (cls == "Frame") {
            p.setPen(QColor(128, 128, 128));
            p.drawRect(r.adjusted(0, 6, -1, -1));
            QRect label(r.topLeft() + QPoint(8, 0), QSize(p.fontMetrics().horizontalAdvance(caption) + 6, 14));
            p.fillRect(label, QColor(236, 233, 216));
            p.setPen(Qt::black);
            p.drawText(label, Qt::AlignCenter, caption);
        } else if (cls == "CommandButton") {
            p.fillRect(r, QColor(212, 208, 200));
            p.setPen(Qt::white);
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(QColor(64, 64, 64));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignCenter, caption);
        } else if (cls == "Label") {
            p.setPen(Qt::black);
            p.drawText(r, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, caption);
        } else {
            p.fillRect(r, QColor(200, 200, 220));
            p.setPen(QColor(90, 90, 120));
            p.drawRect(r.adjusted(0, 0, -1, -1));
            p.drawText(r, Qt::AlignCenter, cls);
        }
    }
    p.setPen(Qt::black);
    for (const auto& c : form_->selected()) {
        QRect r = rectOf(c);
        for (QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), QPoint(r.center().x(), r.top()),
                              QPoint(r.center().x(), r.bottom()), QPoint(r.left(), r.center().y()), QPoint(r.right(), r.center().y())})
            p.fillRect(QRect(corner - QPoint(3, 3), QSize(6, 6)), QColor(0, 0, 128));
    }
}

void DesignerView::mousePressEvent(QMouseEvent* e) {
    auto c = controlAt(e->position().toPoint());
    if (e->modifiers() & Qt::ControlModifier) {
        if (c) c->setInSelection(!c->InSelection());
    } else {
        form_->selectOnly(c);
    }
    update();
}

}  // namespace ideshell
