/*
 * Tests dobStatus: its member list and creation by ProgID, the Message round-trip, the window
 * members that need a connected add-in, and the twip layout of label and bar. The layout is
 * checked under resizing and as the bar is shown and hidden, with geometry compared in pixels of
 * 15 twips.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>

#include "automation/tests/raised.h"
#include "common/vbhsettings/window_position.h"
#include "automation/registry.h"
#include "addin/host/vbhwindows/dobStatus.h"
#include "addin/host/vbhwindows/tests/fake_ide_window.h"
#include "addin/host/vbhwindows/host_windows.h"
#include "vbrt/twips.h"

using automation::Variant;

namespace {

// Returns its FakeIdeWindow as the status window. The test holds the connector's shared_ptr
// because dobStatus keeps only a weak_ptr to it.
class Connector : public StatusConnector {
public:
    std::shared_ptr<FakeIdeWindow> window = std::make_shared<FakeIdeWindow>();
    automation::ObjectPtr StatusWindow() const override { return window; }
};

TEST(dobStatus, MembersInInterfaceOrderAndCreatableByProgId) {
    registerHostWindowClasses();
    auto status = automation::createObject("VBHalvornex5.dobStatus");
    EXPECT_EQ(status->classInfo().memberNames(),
              (std::vector<std::string>{"Message", "Visible", "Height", "Width", "Progress", "Show", "Hide"}));
    auto progress = status->get("Progress").toObject();
    EXPECT_EQ(progress->className(), "ksProgressBar");
    EXPECT_EQ(progress.get(), status->get("Progress").toObject().get());
}

TEST(dobStatus, MessageReadsBackExactlyWhatWasSet) {
    dobStatus status;
    const std::string text = "Running caf\xE9 tool \x80 ";
    status.let("", Variant(text));
    EXPECT_EQ(status.get("Message").toString(), text);
    // Message keeps the bytes exactly as set, while the label shows them converted to text.
    EXPECT_EQ(status.form()->lblMsg()->text(), QString::fromUtf8("Running café tool € "));
}

TEST(dobStatus, WindowMembersNeedTheAddInAndReachItsWindow) {
    dobStatus status;
    // Runs both before a connector is given and after it is cleared with nullptr.
    const auto notConnected = [&] {
        for (const char* member : {"Visible", "Height", "Width"})
            EXPECT_EQ(raisedNumber([&] { status.get(member); }), kNotBoundError) << member;
        EXPECT_EQ(raisedNumber([&] { status.let("Visible", Variant(true)); }), kNotBoundError);
        EXPECT_EQ(raisedNumber([&] { status.call("Show"); }), kNotBoundError);
        EXPECT_EQ(raisedNumber([&] { status.call("Hide"); }), kNotBoundError);
        // Message and Progress need no add-in.
        status.setMessage("x");
        status.Progress()->setMax(5);
    };
    notConnected();

    auto connector = std::make_shared<Connector>();
    status.Connector(connector);
    status.call("Show");
    EXPECT_TRUE(connector->window->visible);
    EXPECT_TRUE(status.get("Visible").toBool());
    status.let("Height", Variant(int32_t(2000)));
    status.let("Width", Variant(int32_t(6000)));
    EXPECT_EQ(status.Height(), 2000);
    EXPECT_EQ(connector->window->width, 6000);
    status.call("Hide");
    EXPECT_FALSE(connector->window->visible);

    status.Connector(nullptr);
    notConnected();
}

// Converts twips to pixels at 15 twips each, truncating, so 120 twips is 8 pixels.
QRect twips(int left, int top, int width, int height) { return QRect(left / 15, top / 15, width / 15, height / 15); }

TEST(dobStatus, LayoutFollowsTheProgressBarsVisibility) {
    auto status = std::make_shared<dobStatus>();
    dobStatusForm* form = status->form();
    form->resize(400, 150);  // 6000 x 2250 twips
    form->show();
    QLabel* label = form->lblMsg();
    ASSERT_EQ(vbrt::twipsOf(form->width()), 6000);
    // Without the bar, the label fills the form inside a 120-twip margin: a 6000 x 2250 form gives
    // a 5760 x 2010 label.
    EXPECT_EQ(label->geometry(), twips(120, 120, 6000 - 240, 2250 - 240));

    // A macro's Status.Progress.Visible = True lays the window out again.
    auto progress = status->get("Progress").toObject();
    progress->let("Visible", Variant(true));
    // With the bar shown, the label gives up 360 more twips, a 240-twip bar plus a 120-twip gap.
    // Its height becomes 1650 and the bar's top is at 1890.
    EXPECT_EQ(label->geometry(), twips(120, 120, 6000 - 240, 2250 - 600));
    EXPECT_EQ(form->ProgressBar()->geometry(), twips(120, 120 + 1650 + 120, 6000 - 240, 240));
    EXPECT_TRUE(form->ProgressBar()->isVisible());

    // Resizing lays the form out again: 300 x 100 px is 4500 x 1500 twips, which leaves the label
    // 900 twips high.
    form->resize(300, 100);
    EXPECT_EQ(label->geometry(), twips(120, 120, 4500 - 240, 1500 - 600));

    progress->let("Visible", Variant(false));
    EXPECT_EQ(label->geometry(), twips(120, 120, 4500 - 240, 1500 - 240));
    EXPECT_FALSE(form->ProgressBar()->isVisible());
}

TEST(dobStatus, WindowTooSmallForTheMarginsKeepsWhatCannotBePlaced) {
    dobStatus status;
    dobStatusForm* form = status.form();
    form->resize(200, 100);
    status.Progress()->setVisible(true);
    const QRect before = form->lblMsg()->geometry();
    // Subtracting 600 from 450 would give the label a negative height, so the label keeps its
    // geometry. The bar still sits one 120-twip gap (8 px) below it.
    form->resize(200, 30);  // 450 twips high: no room for the label above the bar
    EXPECT_EQ(form->lblMsg()->geometry(), before);
    EXPECT_EQ(form->ProgressBar()->geometry().top(), before.bottom() + 1 + 8);
}

TEST(dobStatus, AProgressBarAMacroKeepsOutlivesTheWindow) {
    ksProgressBarPtr kept;
    {
        auto status = std::make_shared<dobStatus>();
        // The macro's shared_ptr keeps the wrapper alive. The form, never taken by a window, dies
        // with the document and unbinds it.
        kept = status->Progress();
        kept->setVisible(true);
    }
    EXPECT_FALSE(kept->isBound());
    EXPECT_EQ(raisedNumber([&] { kept->setVisible(false); }), kNotBoundError);
}

}  // namespace
