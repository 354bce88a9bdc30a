// A form designer as a screen reader or a test client sees it: the form,
// named by its component, with each of its controls (menus aside) as a child
// named by its Name and class ("cmdOK CommandButton", as the IDE's
// properties window lists it), its role from its class, its caption as its
// value, whether it is selected and whether the keys are on it as its state,
// and the actions of the mouse: Press selects the control alone (a click),
// Toggle adds it to the selection or takes it out (a click with Ctrl). The
// control the keys move to is announced as the focus.
#include <QAccessibleWidget>
#include <QPointer>
#include <map>
#include <memory>

#include "automation/error.h"
#include "ide/designer.h"
#include "ideshell/designer_view.h"
#include "vbrt/cp1252.h"
#include "vbrt/textcase.h"

namespace ideshell {
namespace {

QAccessible::Role roleOf(const std::string& cls) {
    if (cls == "CommandButton") return QAccessible::PushButton;
    if (cls == "TextBox") return QAccessible::EditableText;
    if (cls == "Label") return QAccessible::StaticText;
    if (cls == "CheckBox") return QAccessible::CheckBox;
    if (cls == "OptionButton") return QAccessible::RadioButton;
    if (cls == "ComboBox") return QAccessible::ComboBox;
    if (cls == "ListBox" || cls == "FileListBox" || cls == "DirListBox" || cls == "DriveListBox")
        return QAccessible::List;
    if (cls == "Frame") return QAccessible::Grouping;
    if (cls == "PictureBox" || cls == "Image" || cls == "Shape" || cls == "Line") return QAccessible::Graphic;
    if (cls == "HScrollBar" || cls == "VScrollBar") return QAccessible::ScrollBar;
    if (cls == "Timer") return QAccessible::Clock;
    return QAccessible::Client;
}

std::vector<std::shared_ptr<ide::VBControl>> designerControls(const DesignerView& view) {
    std::vector<std::shared_ptr<ide::VBControl>> out;
    if (!view.form()) return out;
    for (const auto& c : view.form()->controls())
        if (c->ClassName() != "Menu") out.push_back(c);
    return out;
}

class ControlAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ControlAccessible(DesignerView* view, std::weak_ptr<ide::VBControl> control)
        : view_(view), control_(std::move(control)) {}

    bool isValid() const override { return view_ && !control_.expired(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return view_ ? view_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(view_); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override {
        const auto c = control_.lock();
        if (!c) return {};
        switch (t) {
        case QAccessible::Name: {
            std::string name = c->name();
            // An element of a control array is named with its index.
            for (const auto& p : c->node()->props)
                if (!p.isGroup && vbrt::equalsNoCase(p.name, "Index"))
                    name += "(" + std::to_string(static_cast<long>(c->number("Index"))) + ")";
            return vbrt::fromCp1252(name + " " + c->ClassName());
        }
        case QAccessible::Description: return vbrt::fromCp1252(c->ClassName());
        case QAccessible::Value: {
            QString caption;
            automation::ignoringErrors([&] {
                caption = vbrt::fromCp1252(c->Properties()->Item(automation::Variant("Caption"))->Value().toString());
            });
            return caption;
        }
        default: return {};
        }
    }
    QRect rect() const override {
        const auto c = control_.lock();
        if (!c || !view_) return {};
        const QRect r = view_->rectOf(c);
        return QRect(view_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override {
        const auto c = control_.lock();
        return c ? roleOf(c->ClassName()) : QAccessible::NoRole;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        const auto c = control_.lock();
        if (!c) {
            s.invisible = true;
            return s;
        }
        s.selectable = true;
        s.selected = c->InSelection();
        s.focusable = true;
        s.focused = view_ && view_->hasFocus() && view_->focusedControl() == c;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override {
        return isValid() ? QStringList{pressAction(), toggleAction()} : QStringList{};
    }
    void doAction(const QString& name) override {
        const auto c = control_.lock();
        if (!c || !view_ || !view_->form()) return;
        if (name == pressAction())
            view_->form()->selectOnly(c);
        else if (name == toggleAction())
            c->setInSelection(!c->InSelection());
        else
            return;
        view_->update();
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<DesignerView> view_;
    std::weak_ptr<ide::VBControl> control_;
};

class DesignerAccessible : public QAccessibleWidget {
public:
    explicit DesignerAccessible(DesignerView* view) : QAccessibleWidget(view, QAccessible::Pane) {}
    ~DesignerAccessible() override {
        for (const auto& [control, id] : ids_) QAccessible::deleteAccessibleInterface(id);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty() && view()->form()) {
            QString name = QStringLiteral("Form designer");
            automation::ignoringErrors([&] {
                if (auto c = view()->form()->formControl()) name += ": " + vbrt::fromCp1252(c->name());
            });
            return name;
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return static_cast<int>(designerControls(*view()).size()); }
    QAccessibleInterface* focusChild() const override {
        if (!view()->hasFocus()) return nullptr;
        const auto focused = view()->focusedControl();
        const auto controls = designerControls(*view());
        for (int i = 0; focused && i < static_cast<int>(controls.size()); ++i)
            if (controls[static_cast<std::size_t>(i)] == focused) return child(i);
        return nullptr;
    }
    QAccessibleInterface* child(int index) const override {
        const auto controls = designerControls(*view());
        if (index < 0 || index >= static_cast<int>(controls.size())) return nullptr;
        const ide::VBControl* key = controls[index].get();
        auto found = ids_.find(key);
        if (found != ids_.end()) {
            QAccessibleInterface* known = QAccessible::accessibleInterface(found->second);
            if (known && known->isValid()) return known;
            QAccessible::deleteAccessibleInterface(found->second);
            ids_.erase(found);
        }
        auto* made = new ControlAccessible(view(), controls[index]);
        ids_[key] = QAccessible::registerAccessibleInterface(made);
        return made;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < childCount(); ++i)
            if (this->child(i) == child) return i;
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const auto hit = view()->controlAt(view()->mapFromGlobal(QPoint(x, y)));
        const auto controls = designerControls(*view());
        for (int i = 0; i < static_cast<int>(controls.size()); ++i)
            if (controls[i] == hit) return child(i);
        return nullptr;
    }

private:
    DesignerView* view() const { return static_cast<DesignerView*>(widget()); }
    mutable std::map<const ide::VBControl*, QAccessible::Id> ids_;
};

QAccessibleInterface* designerFactory(const QString& key, QObject* object) {
    if (key != QLatin1String("ideshell::DesignerView")) return nullptr;
    if (auto* view = qobject_cast<DesignerView*>(object)) return new DesignerAccessible(view);
    return nullptr;
}

}  // namespace

void announceDesignerFocus(DesignerView* view) {
    if (!view) return;
    QAccessibleInterface* designer = QAccessible::queryAccessibleInterface(view);
    QAccessibleInterface* control = designer ? designer->focusChild() : nullptr;
    if (control) {
        QAccessibleEvent event(control, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    } else {
        QAccessibleEvent event(view, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void installDesignerAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(designerFactory);
        return true;
    }();
    (void)installed;
}

}  // namespace ideshell
