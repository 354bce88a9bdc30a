// The tool-set model: positions are the tools' places 1 to n through every
// edit, the marks belong to the tools, and the window's list shows the model
// as it changes.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTreeWidget>

#include "ToolSetManager/tool_set_model.h"
#include "ToolSetManager/frmToolSet.h"
#include "ToolSetManager/tests/tsm_fixture.h"

namespace {

using Keys = std::vector<std::string>;

// Only the description is set, and the model uses it as the tool's key.
CVBHToolPtr tool(const std::string& name) {
    auto t = CVBHTool::create();
    t->Description = name;
    return t;
}

// Appending in list order gives the tools positions 1 to n in the order of the names.
std::shared_ptr<ToolSetModel> modelOf(const Keys& names) {
    auto model = std::make_shared<ToolSetModel>();
    for (const std::string& n : names) model->append(tool(n));
    return model;
}

TEST(ToolSetModel, PositionsAreThePlacesOneToNThroughEveryEdit) {
    auto model = modelOf({"A", "B", "C", "D"});
    // The spy starts counting here, so the four edits below (remove, append, rename and reorder)
    // account for exactly four changed signals, and the lookups add none.
    QSignalSpy changed(model.get(), &ToolSetModel::changed);
    const CVBHToolPtr b = model->find("b");  // any case
    ASSERT_TRUE(b);
    EXPECT_EQ(model->positionOf(b.get()), 2);

    model->remove(b);
    EXPECT_EQ(model->keysInOrder(), (Keys{"A", "C", "D"}));
    // A removed tool has no place any more, so its position reads 0 rather than the old 2.
    EXPECT_EQ(model->positionOf(b.get()), 0);
    EXPECT_EQ(model->tools()->Count(), 3);

    model->append(tool("C"));  // a name already used gets a number
    EXPECT_EQ(model->keysInOrder(), (Keys{"A", "C", "D", "C(1)"}));

    const CVBHToolPtr d = model->find("D");
    // A rename to a key that is already taken gets the same numbering as an append, and the tool
    // stays at position 3, because only its description changes.
    model->rename(d, "A");
    EXPECT_EQ(d->Description, "A(1)");
    EXPECT_EQ(model->positionOf(d.get()), 3);

    // The order passed to reorder is the whole set, reversed here from position 4 down to position
    // 1.
    ASSERT_TRUE(model->reorder({model->at(4), model->at(3), model->at(2), model->at(1)}));
    EXPECT_EQ(model->keysInOrder(), (Keys{"C(1)", "A(1)", "C", "A"}));
    EXPECT_EQ(changed.count(), 4);
    // Positions start at 1, so both 0 and n+1 fall outside the set and give null.
    EXPECT_EQ(model->at(0), nullptr);
    EXPECT_EQ(model->at(5), nullptr);
}

TEST(ToolSetModel, ReorderTakesOnlyTheSetsOwnToolsEachOnce) {
    auto model = modelOf({"A", "B", "C"});
    const CVBHToolPtr a = model->at(1), b = model->at(2), c = model->at(3);
    // Each case breaks one rule: the order must hold every tool of the set, each once, and none
    // from outside it. The stranger shares the key "C" but is another object, so reorder matches
    // tools by identity, not by key.
    const struct {
        const char* name;
        std::vector<CVBHToolPtr> order;
    } refused[] = {
        {"one missing", {a, b}},
        {"one twice", {a, b, b}},
        {"a stranger", {a, b, tool("C")}},
        {"one too many", {a, b, c, a}},
    };
    for (const auto& r : refused) {
        EXPECT_FALSE(model->reorder(r.order)) << r.name;
        // A refused order must leave the set exactly as it was.
        EXPECT_EQ(model->keysInOrder(), (Keys{"A", "B", "C"})) << r.name;
    }
}

TEST(ToolSetModel, MarksBelongToTheToolsAndATakeClearsThem) {
    auto model = modelOf({"A", "B", "C"});
    const CVBHToolPtr a = model->at(1), b = model->at(2), c = model->at(3);
    // C is marked before A, so the take below shows that the result is sorted by position and not
    // by the order of marking.
    model->setPasted(c.get(), true);
    model->setPasted(a.get(), true);
    model->setGhosted(b.get(), true);
    // Reordering moves the tools, and the marks go with the objects rather than staying at the
    // positions.
    ASSERT_TRUE(model->reorder({c, b, a}));
    EXPECT_TRUE(model->isPasted(a.get()));
    EXPECT_TRUE(model->isGhosted(b.get()));
    // After the reorder C is at 1 and A is at 3, so the result is {c, a}.
    EXPECT_EQ(model->takePasted(), (std::vector<CVBHToolPtr>{c, a}));  // position order
    EXPECT_FALSE(model->isPasted(a.get()));
    // A take clears the marks it returns, so a second take finds nothing.
    EXPECT_TRUE(model->takePasted().empty());
    EXPECT_EQ(model->ghosted(), std::vector<CVBHToolPtr>{b});
    // Removing a tool also drops its ghost mark.
    model->remove(b);
    EXPECT_TRUE(model->ghosted().empty());

    model->setModified(true);
    auto loaded = CVBHTools::create();
    loaded->Add(tool("Z"));
    // The model adopts the loaded collection itself, as the pointer check below shows, and it
    // starts out unmodified.
    model->replaceWith(loaded);
    EXPECT_EQ(model->keysInOrder(), Keys{"Z"});
    EXPECT_FALSE(model->isModified());
    EXPECT_EQ(model->tools(), loaded);
}

class ToolSetViewTest : public TsmTest {};

TEST_F(ToolSetViewTest, TheListShowsTheModelAsItChanges) {
    start();
    frmToolSet* w = newSet();
    ToolSetModel& model = w->model();
    model.append(tool("Alpha"));
    model.append(tool("Beta"));
    model.append(tool("Gamma"));
    // Each entry is "key=position", with the position padded to three digits.
    EXPECT_EQ(positions(*w), (Keys{"Alpha=001", "Beta=002", "Gamma=003"}));

    // The item of a tool stays the same item through a rename and a move,
    // with its selection.
    QTreeWidgetItem* beta = w->itemByKey("Beta");
    beta->setSelected(true);
    const CVBHToolPtr b = model.find("Beta");
    // Renaming Beta to the taken key Alpha gives Alpha(1), and the reorder then moves it to the
    // top.
    model.rename(b, "Alpha");
    ASSERT_TRUE(model.reorder({b, model.find("Alpha"), model.find("Gamma")}));
    EXPECT_EQ(w->itemOf(b.get()), beta);
    EXPECT_EQ(w->toolOf(beta), b);
    EXPECT_TRUE(beta->isSelected());
    EXPECT_EQ(positions(*w), (Keys{"Alpha(1)=001", "Alpha=002", "Gamma=003"}));

    model.setGhosted(b.get(), true);
    EXPECT_TRUE(w->isGhosted(beta));
    // Removing Alpha renumbers Gamma from 003 to 002 and drops Alpha's item from the list.
    model.remove(model.find("Alpha"));
    EXPECT_EQ(positions(*w), (Keys{"Alpha(1)=001", "Gamma=002"}));
    EXPECT_EQ(w->itemByKey("Alpha"), nullptr);
}

}  // namespace
