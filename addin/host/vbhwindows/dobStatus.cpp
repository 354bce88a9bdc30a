/*
 * Shows the status window: a wrapping message label, with a progress bar below it that starts
 * hidden. Both are laid out in twips on every resize and whenever the bar's NewVisible event
 * fires. dobStatus keeps the message text itself, and it passes Visible, Height, Width, Show and
 * Hide to the IDE tool window that it gets through the add-in's connector, raising kNotBoundError
 * when there is none. Message is the default member of its automation class.
 */
#include "addin/host/vbhwindows/dobStatus.h"

#include <QLabel>

#include <cmath>

#include "dialogs/accessibility.h"
#include "dialogs/help_window.h"
#include "common/vbhsettings/App.h"
#include "common/vbhsettings/window_position.h"
#include "automation/error.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

using automation::Variant;

namespace {

constexpr const char* kSource = "dobStatus";
constexpr int kMargin = 120;     // twips around and between the controls
constexpr int kBarHeight = 240;  // twips

}  // namespace

dobStatusForm::dobStatusForm() {
    dialogs::setHelpTopic(this, App::Path() + "/Vbhlv5.hlp", 43, "VB Halvornex");
    // The window has nothing else to take the focus: a click or Tab gives
    // it to the window, so that F1 there opens its topic.
    setFocusPolicy(Qt::StrongFocus);
    // What a screen reader says on it: the window, then its message.
    dialogs::setAccessibleRole(this, QAccessible::StatusBar);
    setAccessibleName(QStringLiteral("VB Halvornex Status"));
    lblMsg_ = new QLabel(this);
    lblMsg_->setObjectName("lblMsg");
    lblMsg_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblMsg_->setWordWrap(true);
    // ksProgressBar receives this control in the dobStatus constructor and decides when it is
    // shown.
    progressBar_ = new ProgressBarControl(this);
    progressBar_->setObjectName("ProgressBar");
    progressBar_->hide();
    resize(300, 60);
}

void dobStatusForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ArrangeControls();
}

void dobStatusForm::ArrangeControls() {
    // The layout is worked out in twips and each rectangle is turned back into pixels by move.
    const long scaleWidth = vbrt::twipsOf(width());
    const long scaleHeight = vbrt::twipsOf(height());
    // A move to a negative size fails and is skipped, as a window too small
    // for the margins must not stop the rest of the layout.
    auto move = [&](QWidget* w, long left, long top, long width, long height) {
        if (width < 0 || height < 0) return;
        w->setGeometry(vbrt::pixelsOf(left), vbrt::pixelsOf(top), vbrt::pixelsOf(width), vbrt::pixelsOf(height));
    };
    if (!progressBar_->isHidden()) {
        // The five margins are the top margin, the gap, the bottom margin and the 240-twip bar.
        // With a height of 1800 twips, the label spans 120 to 1320, the bar spans 1440 to 1680,
        // and 120 twips stay below it.
        move(lblMsg_, kMargin, kMargin, scaleWidth - 2 * kMargin, scaleHeight - 5 * kMargin);
        // The bar's top comes from the label's actual pixel geometry, so it follows pixel
        // rounding; if the label's move was skipped, the bar goes below the label's previous
        // place.
        const long labelBottom = vbrt::twipsOf(lblMsg_->geometry().bottom() + 1);
        move(progressBar_, kMargin, labelBottom + kMargin, scaleWidth - 2 * kMargin, kBarHeight);
    } else {
        move(lblMsg_, kMargin, kMargin, scaleWidth - 2 * kMargin, scaleHeight - 2 * kMargin);
    }
}

dobStatus::dobStatus() : progress_(std::make_shared<ksProgressBar>()) {
    auto* form = new dobStatusForm;
    adoptForm(form);
    // The progress object must exist before this call, which is why it is created in the
    // initializer list.
    progress_->Bar(form->ProgressBar());
    // The token is kept so that the destructor can disconnect the handler, which captures this.
    newVisibleToken_ = progress_->connectEvent("NewVisible", [this](automation::Args&) { arrange(); });
}

dobStatus::~dobStatus() { progress_->disconnect(newVisibleToken_); }

void dobStatus::arrange() {
    if (form()) form()->ArrangeControls();
}

// The stored text is returned, not the label's, so Message still works when there is no form.
std::string dobStatus::Message() const { return message_; }

void dobStatus::setMessage(const std::string& text) {
    message_ = text;
    if (form()) {
        form()->lblMsg()->setText(vbrt::fromCp1252(text));
        // The description repeats the label's converted text, so a screen reader says the window's
        // name and then the message.
        form()->setAccessibleDescription(form()->lblMsg()->text());
    }
}

automation::ObjectPtr dobStatus::statusWindow() const {
    const auto connector = connector_.lock();
    // The connector is held weakly; a connector that is gone and a missing status window both lead
    // to the raise.
    automation::ObjectPtr window = connector ? connector->StatusWindow() : nullptr;
    if (!window) automation::raise(kNotBoundError, kSource, "The status window is not connected to the add-in");
    return window;
}

// Every Visible, Height and Width read or write goes to the tool window, so each one raises when
// no tool window is bound.
bool dobStatus::Visible() const { return statusWindow()->get("Visible").toBool(); }

void dobStatus::setVisible(bool visible) {
    statusWindow()->let("Visible", Variant(visible));
    // The controls are arranged again after the window is shown, to fit its current size.
    arrange();
}

int32_t dobStatus::Height() const { return statusWindow()->get("Height").toLong(); }
void dobStatus::setHeight(int32_t twips) { statusWindow()->let("Height", Variant(twips)); }
int32_t dobStatus::Width() const { return statusWindow()->get("Width").toLong(); }
void dobStatus::setWidth(int32_t twips) { statusWindow()->let("Width", Variant(twips)); }

void dobStatus::Show() {
    statusWindow()->let("Visible", Variant(true));
    arrange();
}

// Hiding does not arrange the controls, since nothing hidden needs laying out.
void dobStatus::Hide() { statusWindow()->let("Visible", Variant(false)); }

const automation::ClassInfo& dobStatus::classInfo() const {
    using T = dobStatus;
    // Progress is read-only, with an empty setter; Show and Hide return an empty Variant; because
    // Message is the default member, setting the object itself sets the message.
    static const automation::ClassInfo info =
        automation::ClassBuilder<T>("dobStatus")
            .property(
                "Message", [](T& o) { return Variant(o.Message()); },
                [](T& o, const Variant& v) { o.setMessage(v.toString()); })
            .property(
                "Visible", [](T& o) { return Variant(o.Visible()); },
                [](T& o, const Variant& v) { o.setVisible(v.toBool()); })
            .property(
                "Height", [](T& o) { return Variant(o.Height()); },
                [](T& o, const Variant& v) { o.setHeight(v.toLong()); })
            .property(
                "Width", [](T& o) { return Variant(o.Width()); },
                [](T& o, const Variant& v) { o.setWidth(v.toLong()); })
            .objectProperty("Progress", [](T& o) { return Variant(automation::ObjectPtr(o.Progress())); }, {})
            .method("Show",
                    [](T& o, automation::Args&) {
                        o.Show();
                        return Variant();
                    })
            .method("Hide",
                    [](T& o, automation::Args&) {
                        o.Hide();
                        return Variant();
                    })
            .defaultMember("Message")
            .build();
    return info;
}
