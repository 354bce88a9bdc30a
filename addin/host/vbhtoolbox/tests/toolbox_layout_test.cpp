/*
 * Checks the tool box's geometry and button states. This covers the six built-in buttons, the
 * buttons a sample tool set adds, how rows wrap with the form's width, which button is raised
 * under the pointer and when the flatten timer lowers it, and which buttons are enabled before,
 * during and after a macro run. State 2 is the flat look and State 0 the raised one, as the hover
 * tests show. Widths in twips convert to pixels at 15 twips a pixel, so one button's 420 twips are
 * 28 px.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "common/vbhsettings/Settings.h"
#include "addin/host/vbhtoolbox/tests/toolbox_fixture.h"

namespace {

// The expected tooltips of built-in buttons 0 to 5, in button order.
const char* const kToolTips[] = {"Tool Set Manager", "Show Macro Editor", "Tool Status",
                                 "Options",          "Activate macro",    "Stop Macro"};

// Without the sample sets, only the six built-in buttons exist.
TEST(ToolBoxLayout, BuiltInButtonsStartFlatWithTheirTooltipsAndOnlyFourEnabled) {
    ToolBoxSandbox sandbox(false);
    dobMainPtr box = sandbox.makeToolBox();
    dobMainForm* f = box->form();
    for (int i = 0; i < 6; ++i) {
        ksToolButton* b = f->imgTool(i);
        EXPECT_EQ(b->ToolTipText(), kToolTips[i]);
        EXPECT_EQ(b->toolTip().toStdString(), kToolTips[i]);
        EXPECT_EQ(b->State(), 2);
        // Only the first four are enabled at rest; Activate (4) and Stop (5) are enabled only
        // during a run.
        EXPECT_EQ(b->Enabled(), i < 4) << i;
        EXPECT_EQ(b->size(), QSize(28, 28));  // 420 twips
        EXPECT_EQ(b->Picture().size(), QSize(16, 16));
    }
    EXPECT_EQ(f->imgTool(0)->pos(), QPoint(2, 2));  // 30 twips
    EXPECT_EQ(box->ButtonCount(), 6);
}

TEST(ToolBoxLayout, SampleSetGivesOneButtonPerToolbarToolWithTheSeparatorAsAnEmptyCell) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    dobMainForm* f = box->form();
    // The six built-in buttons plus thirteen from the sample set, separators included, give 19.
    ASSERT_EQ(box->ButtonCount(), 19);
    const std::vector<std::string> tips = {"Tool Set Manager",
                                           "Where Used",
                                           "Format Procedure",
                                           "Separator 1",
                                           "Sample Help",
                                           "Read Me",
                                           "Separator 2",
                                           "Format Settings...",
                                           "Spell Check",
                                           "Insert Code Template",
                                           "Record Control Template",
                                           "Apply Control Template",
                                           "Property Templates..."};
    // The sample set's buttons start at index 6, right after the built-in ones.
    for (int i = 0; i < 13; ++i) EXPECT_EQ(f->imgTool(6 + i)->ToolTipText(), tips[static_cast<std::size_t>(i)]);
    // The separators at index 9 and 12 are hidden but still hold a cell. So button 10 sits in
    // column 10 at x = 2 + 10 × 28 = 282.
    EXPECT_TRUE(f->imgTool(12)->isHidden());
    EXPECT_TRUE(f->imgTool(9)->isHidden());
    EXPECT_FALSE(f->imgTool(10)->isHidden());
    EXPECT_EQ(f->imgTool(10)->pos(), QPoint(2 + 10 * 28, 2));
    EXPECT_EQ(f->imgTool(6)->Picture().size(), QSize(16, 16));
}

TEST(ToolBoxLayout, ButtonsWrapWhenTheNextWouldPassTheRightEdge) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox();
    dobMainForm* f = box->form();
    struct Case {
        int widthTwips;
        int perRow;
    };
    // 30 + 3 x 420 = 1290: the third button's right edge lies exactly on the
    // edge and stays; a twip less and only two fit; below 30 + 2 x 420 the
    // buttons form one column.
    for (const Case& c : {Case{1290, 3}, Case{1275, 2}, Case{855, 1}, Case{6000, 14}}) {
        // Widths are given in twips and set in pixels: for example, 1290 / 15 = 86 px, where 2 + 3
        // × 28 = 86 still fits three buttons, and 6000 / 15 = 400 px fits 14, since 2 + 14 × 28 =
        // 394.
        f->resize(c.widthTwips / 15, 300);
        for (int i = 0; i < box->ButtonCount(); ++i) {
            // Button i sits in column i mod perRow and row i / perRow, with each cell 28 px wide
            // and a 2 px margin.
            const QPoint expected(2 + (i % c.perRow) * 28, 2 + (i / c.perRow) * 28);
            EXPECT_EQ(f->imgTool(i)->pos(), expected) << c.widthTwips << " button " << i;
            EXPECT_EQ(f->imgTool(i)->size(), QSize(28, 28));
        }
    }
}

TEST(ToolBoxHover, OnlyTheButtonUnderThePointerIsRaised) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    dobMainForm* f = box->form();
    // Moving onto button 7 raises it, records it as the hover index and starts the flatten timer.
    QTest::mouseMove(f->imgTool(7), QPoint(5, 5));
    EXPECT_EQ(f->imgTool(7)->State(), 0);
    EXPECT_EQ(box->HoverIndex(), 7);
    EXPECT_TRUE(f->tmrFlatten()->isActive());
    // Moving to another button lowers the old one at once, so at most one button is raised.
    QTest::mouseMove(f->imgTool(2), QPoint(5, 5));
    EXPECT_EQ(f->imgTool(2)->State(), 0);
    EXPECT_EQ(f->imgTool(7)->State(), 2);
    for (int i = 0; i < box->ButtonCount(); ++i) {
        if (i != 2) {
            EXPECT_EQ(f->imgTool(i)->State(), 2) << i;
        }
    }

    // Over the background the raised button goes flat.
    QTest::mouseMove(f, QPoint(300, 80));
    // Once nothing is raised, the timer is stopped as well.
    EXPECT_EQ(f->imgTool(2)->State(), 2);
    EXPECT_FALSE(f->tmrFlatten()->isActive());
}

TEST(ToolBoxHover, TheTimerFlattensTheButtonOnceThePointerLeavesTheWindow) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    dobMainForm* f = box->form();
    // Raises button 8 directly, then drives the timer by hand with the fake cursor position
    // instead of the real pointer.
    box->imgTool_MouseMove(8);
    const QPoint origin = f->mapToGlobal(QPoint(0, 0));
    sandbox.services->cursor = origin + QPoint(400, 100);  // on the edge: still inside
    // One tick with the pointer on the corner (400, 100) leaves the button raised.
    box->tmrFlatten_Timer();
    EXPECT_EQ(f->imgTool(8)->State(), 0);
    sandbox.services->cursor = origin + QPoint(401, 50);
    // One pixel past the right edge, the timer, now running by itself, lowers the button within
    // 500 ms and stops.
    EXPECT_TRUE(QTest::qWaitFor([&] { return f->imgTool(8)->State() == 2; }, 500));
    EXPECT_FALSE(f->tmrFlatten()->isActive());
}

// The expected enabled state of button 4 (Activate), of button 5 (Stop), and of every other
// button.
struct Enabled {
    bool tools, activate, stop;
};

// Checks all count buttons at once, naming the step (when) and the button in any failure.
void expectStates(dobMainForm* f, int count, Enabled e, const char* when) {
    for (int i = 0; i < count; ++i) {
        const bool expected = i == 4 ? e.activate : i == 5 ? e.stop : e.tools;
        EXPECT_EQ(f->imgTool(i)->Enabled(), expected) << when << " button " << i;
    }
}

TEST(ToolBoxStates, ButtonsWhileMacrosRunAndAfter) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    dobMainForm* f = box->form();
    const int n = box->ButtonCount();
    // At rest, tools are on and Activate and Stop are off, each showing its disabled picture.
    expectStates(f, n, {true, false, false}, "idle");
    EXPECT_EQ(f->imgTool(5)->Picture(), f->imgStopDis);
    EXPECT_EQ(f->imgTool(4)->Picture(), f->imgActivateDis);

    // Raises button 6 before the run, so the check below shows that starting a run lowers it.
    box->imgTool_MouseMove(6);
    box->MacroBeginEvent();
    expectStates(f, n, {false, false, true}, "in-process run");
    EXPECT_EQ(f->imgTool(5)->Picture(), f->imgStop);
    EXPECT_EQ(f->imgTool(6)->State(), 2);

    // With button 4 tagged with the macro name and enabled, and the status message naming that
    // macro, Activate counts as on together with Stop.
    f->imgTool(4)->Tag = "Check Before Save";
    f->imgTool(4)->setEnabled(true);
    sandbox.host->statusDocument->setMessage("Running Check Before Save");
    expectStates(f, n, {false, true, true}, "out-of-process run");

    // Ending the run restores the rest states and pictures, lowers 4 and 5, and turns "Running
    // Check Before Save" into "Check Before Save complete".
    box->MacroEndEvent();
    expectStates(f, n, {true, false, false}, "after the end");
    EXPECT_EQ(f->imgTool(5)->Picture(), f->imgStopDis);
    EXPECT_EQ(f->imgTool(4)->Picture(), f->imgActivateDis);
    EXPECT_EQ(f->imgTool(4)->State(), 2);
    EXPECT_EQ(f->imgTool(5)->State(), 2);
    EXPECT_EQ(sandbox.host->statusDocument->Message(), "Check Before Save complete");
}

}  // namespace
