// Cut, copy, paste and drag of tools within one set and between two sets:
// where the tools land, the positions, the selection after a paste, and
// what the source keeps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QTest>
#include <QTreeWidget>

#include <functional>

#include "common/vbhtoolset/CVBHTools.h"
#include "ToolSetManager/frmToolSet.h"
#include "ToolSetManager/mTSM.h"
#include "ToolSetManager/tests/tsm_fixture.h"
#include "vbrt/cp1252.h"

namespace {

using Keys = std::vector<std::string>;

// Adds helpers for building set files, selecting tools and reading back the list.
class TransferTest : public TsmTest {
protected:
    // A set file with one tool per name, each with a picture, a command
    // line and a help id of its own.
    std::string makeSet(const std::string& name, const Keys& tools) {
        CVBHTools set;
        Keys keys;
        // n counts the tools from 1, so HelpId and VBEvents equal the position and the red shade
        // is n*20 (20, 40 and so on), giving each tool fields of its own for the copy checks to
        // compare.
        int n = 0;
        for (const std::string& t : tools) {
            auto tool = CVBHTool::create();
            tool->Description = t;
            tool->FileName = t + ".exe";
            tool->CommandLine = "/" + t;
            tool->HelpId = static_cast<int16_t>(++n);
            tool->VBEvents = n;
            tool->Enabled = true;
            QImage face(16, 16, QImage::Format_RGB32);
            face.fill(QColor(n * 20, 0, 0));
            tool->Picture = ToolPicture::fromImage(face);
            set.Add(tool);
        }
        // A failed save is recorded, but the path is still returned.
        EXPECT_TRUE(set.Save(path(name), tools));
        return path(name);
    }
    frmToolSet* openSet(const std::string& name, const Keys& tools) { return openFile(makeSet(name, tools)); }

    static void select(frmToolSet& w, const Keys& keys) {
        // Clears the selection first, so only the given keys end up selected. Each key must be in
        // the list, and the first key becomes the selected item that a paste uses as its place.
        w.DeselectAll();
        for (const std::string& k : keys) w.itemByKey(QString::fromStdString(k))->setSelected(true);
        if (!keys.empty()) w.setSelectedItem(w.itemByKey(QString::fromStdString(keys.front())));
    }
    // The menu actions act on the active child window, so this chooses the window that a copy or
    // paste works on.
    void activate(frmToolSet* w) { mdi_->mdiArea()->setActiveSubWindow(mdi_->subWindowOf(w)); }
    static Keys selected(frmToolSet& w) {
        Keys out;
        for (const QString& k : w.SelectedKeys()) out.push_back(k.toStdString());
        return out;
    }
    static Keys numbered(frmToolSet& w) {
        Keys out;
        for (const std::string& p : positions(w)) out.push_back(p);
        return out;
    }
    QPoint centre(frmToolSet& w, const std::string& key) {
        // The centre is in the viewport's coordinates, which the mouse clicks and drop events sent
        // to the viewport expect.
        return w.list()->visualItemRect(w.itemByKey(QString::fromStdString(key))).center();
    }
};

TEST_F(TransferTest, CopyIntoAnotherSetAppendsCopiesAndCanBePastedAgain) {
    start();
    frmToolSet* src = openSet("src.kst", {"A", "B", "C", "D", "E"});
    frmToolSet* dst = openSet("dst.kst", {"X", "Y"});
    activate(src);
    select(*src, {"B", "D"});
    act("copy");
    // A copy leaves the source unghosted, unlike a cut.
    EXPECT_FALSE(src->isGhosted(src->itemByKey("B")));
    EXPECT_TRUE(mdi_->toolButton("paste")->isEnabled());
    activate(dst);
    act("paste");
    // Into another set, pasted tools go after the last tool, and they become the selection with
    // the first one as the selected item.
    EXPECT_EQ(numbered(*dst), (Keys{"X=001", "Y=002", "B=003", "D=004"}));
    EXPECT_EQ(selected(*dst), (Keys{"B", "D"}));
    EXPECT_EQ(dst->selectedItem()->text(0), "B");
    EXPECT_TRUE(dst->model().isModified());
    EXPECT_FALSE(src->model().isModified());
    EXPECT_EQ(src->model().tools()->Count(), 5);

    CVBHToolPtr original = src->model().tools()->Item(automation::Variant(std::string("B")));
    CVBHToolPtr copy = dst->model().tools()->Item(automation::Variant(std::string("B")));
    // The copy is a new object with the same file, command line, events and picture, but its
    // HelpId is reset to 0 while the original keeps 2.
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->FileName, original->FileName);
    EXPECT_EQ(copy->CommandLine, original->CommandLine);
    EXPECT_EQ(copy->VBEvents, original->VBEvents);
    EXPECT_EQ(copy->Picture, original->Picture);
    EXPECT_EQ(copy->HelpId, 0);
    EXPECT_EQ(original->HelpId, 2);

    // A copy stays in the transfer after a paste, so pasting again adds B(1) and D(1) and moves
    // the selection onto them.
    act("paste");
    EXPECT_EQ(numbered(*dst), (Keys{"X=001", "Y=002", "B=003", "D=004", "B(1)=005", "D(1)=006"}));
    EXPECT_EQ(selected(*dst), (Keys{"B(1)", "D(1)"}));
}

TEST_F(TransferTest, CutIntoAnotherSetDeletesTheSourceToolsAndClosesTheirGaps) {
    start();
    frmToolSet* src = openSet("src.kst", {"A", "B", "C", "D", "E"});
    frmToolSet* dst = openSet("dst.kst", {"X"});
    activate(src);
    select(*src, {"B", "D"});
    act("cut");
    // Only the cut tools are ghosted, and C between them stays plain.
    EXPECT_TRUE(src->isGhosted(src->itemByKey("B")));
    EXPECT_FALSE(src->isGhosted(src->itemByKey("C")));
    activate(dst);
    act("paste");
    EXPECT_EQ(numbered(*dst), (Keys{"X=001", "B=002", "D=003"}));
    // The source loses B and D and renumbers what is left, A, C and E, as 1 to 3.
    EXPECT_EQ(numbered(*src), (Keys{"A=001", "C=002", "E=003"}));
    EXPECT_TRUE(src->model().isModified());
    EXPECT_TRUE(dst->model().isModified());
    // A completed cut empties the transfer, clears the operation and disables paste.
    EXPECT_FALSE(mTSM::transfer().DragTools);
    EXPECT_EQ(mTSM::transfer().TransferOperation, mTSM::None);
    EXPECT_FALSE(mdi_->toolButton("paste")->isEnabled());
}

TEST_F(TransferTest, EscapeEndsAPendingCutAndUnghostsIt) {
    start();
    frmToolSet* src = openSet("src.kst", {"A", "B", "C"});
    select(*src, {"B"});
    act("cut");
    // Escape in the list cancels the pending cut, so the paste after it adds nothing and the count
    // stays 3.
    QTest::keyClick(src->list(), Qt::Key_Escape);
    EXPECT_FALSE(src->isGhosted(src->itemByKey("B")));
    EXPECT_FALSE(mTSM::transfer().DragTools);
    act("paste");
    EXPECT_EQ(src->model().tools()->Count(), 3);
}

// moved is the cut block, target is the selected item when pasting, and order is the expected key
// order.
struct MoveCase {
    const char* name;
    Keys moved;
    std::string target;
    Keys order;
};

// Lets gtest print a case by its name.
void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.name; }

class MoveWithinSetTest : public TransferTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveWithinSetTest, CutAndPasteInOneSetMovesTheBlock) {
    const MoveCase& c = GetParam();
    start();
    frmToolSet* w = openSet("set.kst", {"A", "B", "C", "D", "E"});
    select(*w, c.moved);
    act("cut");
    // Only the target is made the selected item, so the paste's place comes from it alone.
    w->DeselectAll();
    w->setSelectedItem(w->itemByKey(QString::fromStdString(c.target)));
    act("paste");
    Keys expected;
    // Builds "key=NNN" with positions padded to three digits, so i=0 with A gives "A=001".
    for (std::size_t i = 0; i < c.order.size(); ++i)
        expected.push_back(c.order[i] + "=" + QString("%1").arg(i + 1, 3, 10, QChar('0')).toStdString());
    EXPECT_EQ(numbered(*w), expected);
    EXPECT_EQ(selected(*w), c.moved);
    EXPECT_EQ(w->selectedItem()->text(0).toStdString(), c.moved.front());
    // The count stays 5, so the block was moved and not copied.
    EXPECT_EQ(w->model().tools()->Count(), 5);
    EXPECT_TRUE(w->model().isModified());
    EXPECT_FALSE(mTSM::transfer().DragTools);
    EXPECT_FALSE(w->isGhosted(w->itemByKey(QString::fromStdString(c.moved.front()))));
}

// Moving down lands the block after the target (B,C onto D gives A D B C E), while moving up lands
// it where the target was (D onto B gives A D B C E). With gaps on both sides (B,D onto C), the
// block goes after C.
INSTANTIATE_TEST_SUITE_P(Places, MoveWithinSetTest,
                         ::testing::Values(MoveCase{"DownAfterTarget", {"B", "C"}, "D", {"A", "D", "B", "C", "E"}},
                                           MoveCase{"UpWhereTargetWas", {"D"}, "B", {"A", "D", "B", "C", "E"}},
                                           MoveCase{"OntoTheFirst", {"C"}, "A", {"C", "A", "B", "D", "E"}},
                                           MoveCase{"ToTheEnd", {"A", "B"}, "E", {"C", "D", "E", "A", "B"}},
                                           MoveCase{
                                               "GapsCloseAroundTheTarget", {"B", "D"}, "C", {"A", "C", "B", "D", "E"}},
                                           // The place is itself a moved tool: the block goes after
                                           // the nearest tool above it that stays.
                                           MoveCase{"OntoItsOwnSecondTool", {"B", "C"}, "C", {"A", "B", "C", "D", "E"}},
                                           MoveCase{"OntoItsOwnFirstTool", {"A", "B"}, "A", {"A", "B", "C", "D", "E"}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TransferTest, DragWithinASetMovesTheBlockToTheDropPlace) {
    start();
    frmToolSet* w = openSet("set.kst", {"A", "B", "C", "D", "E"});
    select(*w, {"B", "C"});
    // beginDrag ghosts the dragged tools and shows their keys, joined by ", ", in status panel 2.
    std::unique_ptr<QMimeData> data = w->beginDrag();
    EXPECT_EQ(data->text(), "B, C");
    EXPECT_EQ(mdi_->statusPanel(2)->text(), "B, C");
    EXPECT_TRUE(w->isGhosted(w->itemByKey("B")));
    EXPECT_EQ(w->dragOverAt(centre(*w, "D")), mTSM::EffectMove);
    EXPECT_EQ(mdi_->statusPanel(1)->text(), "Move");
    // Panel 3 shows the drop place's position, 004 for D, and panel 1 shows the effect.
    EXPECT_EQ(mdi_->statusPanel(3)->text(), "004");
    // A ghosted tool is no drop place.
    w->dragOverAt(centre(*w, "B"));
    EXPECT_EQ(w->dropHighlight(), nullptr);
    w->dragOverAt(centre(*w, "D"));
    w->dropAt(centre(*w, "D"));
    w->completeDrag();
    // The drop gives the same order as a cut and paste of B,C onto D.
    EXPECT_EQ(keysInListOrder(*w), (Keys{"A", "D", "B", "C", "E"}));
    EXPECT_EQ(selected(*w), (Keys{"B", "C"}));
    // Finishing the drag clears all three status panels.
    for (int i = 1; i <= 3; ++i) EXPECT_TRUE(mdi_->statusPanel(i)->text().isEmpty());
    EXPECT_FALSE(w->isGhosted(w->itemByKey("B")));
    EXPECT_TRUE(w->model().isModified());
}

TEST_F(TransferTest, DragOntoAnotherSetCopiesThroughTheListsDropEvents) {
    start();
    frmToolSet* src = openSet("src.kst", {"A", "B", "C"});
    frmToolSet* dst = openSet("dst.kst", {"X", "Y"});
    select(*src, {"C", "A"});
    std::unique_ptr<QMimeData> data = src->beginDrag();
    EXPECT_EQ(data->text(), "A, C");  // list order, not the order of selecting
    QWidget* viewport = dst->list()->viewport();
    const QPoint at = centre(*dst, "X");
    // The events go to the viewport as a real drag would deliver them, so the list's own drop
    // handling is exercised.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // A drag between two sets is taken as a copy, even though a move is offered too.
    EXPECT_EQ(move.dropAction(), Qt::CopyAction);
    EXPECT_EQ(mdi_->statusPanel(1)->text(), "Copy");
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
    src->completeDrag();
    EXPECT_EQ(numbered(*dst), (Keys{"X=001", "Y=002", "A=003", "C=004"}));
    // After the copy, the source is unchanged and unmodified, and completeDrag removes its ghosts
    // and empties the transfer.
    EXPECT_EQ(numbered(*src), (Keys{"A=001", "B=002", "C=003"}));
    EXPECT_FALSE(src->isGhosted(src->itemByKey("A")));
    EXPECT_FALSE(src->model().isModified());
    EXPECT_TRUE(dst->model().isModified());
    EXPECT_FALSE(mTSM::transfer().DragTools);
}

TEST_F(TransferTest, ADragStartsOnlyOnceAllowed) {
    start();
    frmToolSet* w = openSet("set.kst", {"A", "B"});
    EXPECT_FALSE(w->DragAllowedHere());  // nothing has granted it yet
    mTSM::AllowDrag(true);
    // Granting is not enough at once; the drag becomes allowed only after some time has passed,
    // waited for here up to 6000 ms.
    EXPECT_FALSE(w->DragAllowedHere());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->DragAllowedHere(); }, 6000));
}

// A click on the selected row starts an in-place rename; the Edit menu's
// tool commands, from the menu or by their keys in the edit box, still act
// on the tools, and the name being edited stays as it was (never cut out of
// the box, which renamed the tool "Tool(1)").
TEST_F(TransferTest, TheEditMenusToolCommandsWhileRenamingActOnTheToolsAndKeepTheName) {
    struct Case {
        const char* name;
        // The command reaches the tools either through the menu action or by its key on the edit
        // box, and cut says whether the source tool should end up ghosted.
        std::function<void(frmToolSet&, QLineEdit&)> command;
        bool cut;
    };
    const Case cases[] = {
        {"Edit > Cut", [](frmToolSet& w, QLineEdit&) { w.editActions().cut->trigger(); }, true},
        {"Ctrl+X", [](frmToolSet&, QLineEdit& box) { QTest::keyClick(&box, Qt::Key_X, Qt::ControlModifier); }, true},
        {"Edit > Copy", [](frmToolSet& w, QLineEdit&) { w.editActions().copy->trigger(); }, false},
        {"Ctrl+C", [](frmToolSet&, QLineEdit& box) { QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier); }, false},
    };
    start();
    mdi_->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmToolSet* w = openSet("set.kst", {"Caf\xE9", "B"});  // descriptions in Windows-1252
        ASSERT_TRUE(QTest::qWaitForWindowActive(mdi_.get()));
        const QPoint row = centre(*w, "Caf\xC3\xA9");  // the list's text, as UTF-8
        QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, row);
        // The wait makes the second click a separate click rather than a double click: the first
        // selects the row and the second starts the rename.
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QTest::mouseClick(w->list()->viewport(), Qt::LeftButton, {}, row);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w->list()->isEditing(); }, 3000));
        auto* box = qobject_cast<QLineEdit*>(w->list()->editor());
        ASSERT_TRUE(box);
        // The whole name is selected, so a cut that reached the box would empty it.
        box->selectAll();
        c.command(*w, *box);
        QApplication::processEvents();
        EXPECT_FALSE(w->list()->isEditing());
        EXPECT_EQ(numbered(*w), (Keys{"Caf\xC3\xA9=001", "B=002"}));
        ASSERT_TRUE(mTSM::transfer().DragTools);
        ASSERT_EQ(mTSM::transfer().DragTools->Count(), 1);
        // The transfer holds exactly the one tool, with its Windows-1252 description unchanged.
        EXPECT_EQ(mTSM::transfer().DragTools->Item(automation::Variant(1))->Description, "Caf\xE9");
        EXPECT_EQ(w->isGhosted(w->itemByKey(vbrt::fromCp1252("Caf\xE9"))), c.cut);
        // Clearing the modified flag and running the queued close leave no window for the next
        // case, which opens the same file again.
        w->model().setModified(false);
        w->closeWithoutAsking();
        runActions();
    }
}

// The transfer holds the window the tools came from, not its caption: a
// source saved under another name is still the source, and a window that
// opens the same file after the source closed is not.
TEST_F(TransferTest, ACutFollowsItsSourceSavedUnderAnotherName) {
    start();
    frmToolSet* src = openSet("src.kst", {"A", "B", "C"});
    frmToolSet* dst = openSet("dst.kst", {"X"});
    activate(src);
    select(*src, {"B"});
    act("cut");
    // The scripted save dialog answers with the new path, and the caption follows it.
    services_->saveAnswers.push_back(path("renamed.kst"));
    src->fileActions().saveAs->trigger();
    ASSERT_EQ(src->caption().toStdString(), path("renamed.kst"));
    activate(dst);
    act("paste");
    // The paste still finds the renamed window as the source and removes B from it.
    EXPECT_EQ(numbered(*dst), (Keys{"X=001", "B=002"}));
    EXPECT_EQ(numbered(*src), (Keys{"A=001", "C=002"}));
    EXPECT_TRUE(src->model().isModified());
}

TEST_F(TransferTest, ACutFromAClosedWindowPastesCopiesIntoTheFileOpenedAgain) {
    start();
    const std::string file = makeSet("src.kst", {"A", "B", "C"});
    frmToolSet* src = openFile(file);
    select(*src, {"B"});
    act("cut");
    // The cut alone leaves the source unmodified, so the window closes and the file on disk still
    // holds B.
    ASSERT_TRUE(mdi_->subWindowOf(src)->close());
    runActions();
    frmToolSet* again = openFile(file);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->caption().toStdString(), file);
    select(*again, {"C"});
    act("paste");
    // The cut tools live on in the transfer and come in as copies; the set
    // opened again loses nothing.
    EXPECT_EQ(numbered(*again), (Keys{"A=001", "B=002", "C=003", "B(1)=004"}));
    // With C selected in the set opened again, the copy still lands at the end, and its key
    // becomes B(1) because B is still there.
    EXPECT_EQ(selected(*again), (Keys{"B(1)"}));
    EXPECT_TRUE(again->model().isModified());
}

}  // namespace
