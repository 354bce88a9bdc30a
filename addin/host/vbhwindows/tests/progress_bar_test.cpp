/*
 * Tests ksProgressBar against a real ProgressBarControl. It covers binding and unbinding, the
 * Integer read-back of values the control holds as floats, the range checks, and the NewVisible
 * event.
 */
#include <gtest/gtest.h>

#include <QApplication>

#include "automation/tests/raised.h"
#include "automation/registry.h"
#include "addin/host/vbhwindows/host_windows.h"
#include "addin/host/vbhwindows/ksProgressBar.h"
#include "addin/host/vbhwindows/tool_window_document.h"

using automation::Variant;

namespace {

TEST(ksProgressBar, UnboundInstanceRaisesFromEveryMember) {
    registerHostWindowClasses();
    auto created = automation::createObject("VBHalvornex5.ksProgressBar");
    EXPECT_EQ(created->classInfo().memberNames(), (std::vector<std::string>{"Max", "Min", "Value", "Visible"}));
    for (const char* member : {"Max", "Min", "Value", "Visible"}) {
        EXPECT_EQ(raisedNumber([&] { created->get(member); }), kNotBoundError) << member;
        // Lets are refused in the same way as gets, before any value is checked.
        EXPECT_EQ(raisedNumber([&] { created->let(member, Variant(int16_t(1))); }), kNotBoundError) << member;
    }
}

TEST(ksProgressBar, BarDestroyedUnderItBehavesAsUnbound) {
    ksProgressBar progress;
    // Heap-allocated so the test can delete it and watch the QPointer clear.
    auto* bar = new ProgressBarControl;
    progress.Bar(bar);
    progress.setMax(7);
    EXPECT_EQ(progress.Max(), 7);
    delete bar;
    EXPECT_FALSE(progress.isBound());
    EXPECT_EQ(raisedNumber([&] { progress.Max(); }), kNotBoundError);
}

TEST(ksProgressBar, ValuesReadBackRoundedHalfToEven) {
    ProgressBarControl bar;
    auto progress = std::make_shared<ksProgressBar>();
    progress->Bar(&bar);
    progress->let("Max", Variant(int16_t(7)));
    EXPECT_EQ(progress->get("Max").toInteger(), 7);
    EXPECT_EQ(progress->get("Max").type(), automation::VarType::Integer);
    // An empty member name reaches the default member, Value, and the control's int value follows
    // it.
    progress->let("", Variant(int16_t(3)));  // Value is the default member
    EXPECT_EQ(progress->Value(), 3);
    EXPECT_EQ(bar.value(), 3);

    struct Case {
        float held;
        int16_t read;
    };
    // Halves go to the even neighbour: 2.5 reads as 2, 3.5 as 4 and 0.5 as 0; other fractions
    // round to the nearest, so 6.6 reads as 7.
    for (const Case c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{2.4f, 2}, Case{6.6f, 7}, Case{0.5f, 0}}) {
        bar.setCurrentValue(c.held);
        EXPECT_EQ(progress->Value(), c.read) << c.held;
    }
    // Setting the control directly bypasses the Integer wrapper; -1.5 reads back as -2, its even
    // neighbour.
    bar.setMinimumValue(-1.5f);
    EXPECT_EQ(progress->Min(), -2);
}

TEST(ksProgressBar, RangeIsCheckedAsTheControlChecksIt) {
    ProgressBarControl bar;
    ksProgressBar progress;
    progress.Bar(&bar);
    EXPECT_EQ(progress.Min(), 0);
    EXPECT_EQ(progress.Max(), 100);
    // The defaults are 0..100. Here 101 is out of range, Max 0 equals Min, and Min 100 equals Max,
    // so each raises 380.
    EXPECT_EQ(raisedNumber([&] { progress.setValue(101); }), 380);
    EXPECT_EQ(raisedNumber([&] { progress.setMax(0); }), 380);
    EXPECT_EQ(raisedNumber([&] { progress.setMin(100); }), 380);
    progress.setValue(80);
    // Lowering Max below Value pulls Value down from 80 to 50.
    progress.setMax(50);
    EXPECT_EQ(progress.Value(), 50);
}

TEST(ksProgressBar, EverySetOfVisibleRaisesNewVisible) {
    ProgressBarControl bar;
    auto progress = std::make_shared<ksProgressBar>();
    progress->Bar(&bar);
    int raised = 0;
    progress->connectEvent("NewVisible", [&](automation::Args&) { ++raised; });
    progress->let("Visible", Variant(true));
    // A repeated True still raises NewVisible a second time.
    progress->let("Visible", Variant(true));
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(progress->get("Visible").toBool());
    progress->setVisible(false);
    EXPECT_EQ(raised, 3);
    EXPECT_FALSE(progress->Visible());
}

}  // namespace
