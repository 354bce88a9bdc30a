/*
 * Builds the message window: a 16-pixel information icon beside a wrapping label that starts with
 * kInitialText. The only automation member is Message, which can be set but not read; setting it
 * goes through setMessage.
 */
#include "addin/host/vbhwindows/dobMessage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

#include "dialogs/help_window.h"
#include "common/vbhsettings/App.h"
#include "vbrt/cp1252.h"

using automation::Variant;

dobMessageForm::dobMessageForm() {
    dialogs::setHelpTopic(this, App::Path() + "/Vbhlv5.hlp", 44, "VB Halvornex");
    picStatus_ = new QLabel(this);
    picStatus_->setObjectName("picStatus");
    picStatus_->setFixedSize(16, 16);
    picStatus_->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(16, 16));
    picStatus_->setAccessibleName("Information");
    // The label shows the initial text until Message is first set.
    lblWait_ = new QLabel(vbrt::fromCp1252(dobMessage::kInitialText), this);
    lblWait_->setObjectName("lblWait");
    lblWait_->setWordWrap(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);
    layout->addWidget(picStatus_, 0, Qt::AlignTop);
    layout->addWidget(lblWait_, 1, Qt::AlignTop);
    resize(360, 48);
}

dobMessage::dobMessage() { adoptForm(new dobMessageForm); }

void dobMessage::setMessage(const std::string& text) {
    dobMessageForm* f = form();
    if (!f) return;
    f->lblWait()->setText(vbrt::fromCp1252(text));
    // repaint paints at once, whereas update would only queue a paint event.
    f->repaint();
}

const automation::ClassInfo& dobMessage::classInfo() const {
    using T = dobMessage;
    // Message is added by hand with only a let and no get, so automation can set it but not read
    // it.
    static const automation::ClassInfo info = [] {
        automation::ClassInfo built = automation::ClassBuilder<T>("dobMessage").build();
        automation::MemberInfo message;
        message.name = "Message";
        message.let = [](automation::Object& o, automation::Args& a, const Variant& v) {
            // An indexed set, such as Message(1) = "x", is rejected.
            automation::requireNoIndex(a);
            static_cast<T&>(o).setMessage(v.toString());
        };
        built.members.push_back(std::move(message));
        return built;
    }();
    return info;
}
