/*
 * Tests the tool-set model and its automation layer. Covers the naming rules of Add with and
 * without AllowDupes, re-keying and removal, and the errors Item raises. Also covers the
 * AccessOptions bit properties, the Location fallback, the 16-bit range of FLAGS, member order,
 * and calls made by name through the automation layer.
 */
#include <gtest/gtest.h>

#include <functional>

#include "common/vbhtoolset/CVBHTools.h"
#include "automation/error.h"

namespace {

using automation::Args;
using automation::Variant;

CVBHToolPtr named(const std::string& description) {
    auto t = CVBHTool::create();
    t->Description = description;
    return t;
}

// Reads descriptions in enumeration order, which is the collection's key order after adds and
// renames.
std::vector<std::string> keys(CVBHTools& set) {
    std::vector<std::string> out;
    auto e = set.NewEnum();
    for (Variant v; e->next(v);) out.push_back(std::dynamic_pointer_cast<CVBHTool>(v.toObject())->Description);
    return out;
}

struct AddCase {
    const char* name;
    bool allowDupes;
    std::vector<std::string> added;
    std::vector<bool> results;
    std::vector<std::string> expected;
};

class ToolNames : public ::testing::TestWithParam<AddCase> {};

TEST_P(ToolNames, AddGivesFreeNamesOrRefuses) {
    const AddCase& c = GetParam();
    CVBHTools set;
    set.setAllowDupes(c.allowDupes);
    std::vector<bool> results;
    for (const std::string& d : c.added) results.push_back(set.Add(named(d)));
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(keys(set), c.expected);
}

// EmptyNames: empty descriptions become Tool(1) and Tool(2). DupesNumbered: the counter runs
// across case, so "build" gets (2). NumericNamesWithDupes: with AllowDupes, "12" and "3.5" are
// replaced with Tool(1) and Tool(2), and a later "Tool(1)" is taken, so it becomes "Tool(1)(1)".
// Without AllowDupes, "12" is kept and "build" is refused after "Build".
INSTANTIATE_TEST_SUITE_P(
    Rules, ToolNames,
    ::testing::Values(
        AddCase{"EmptyNames", false, {"", ""}, {true, true}, {"Tool(1)", "Tool(2)"}},
        AddCase{
            "DupesNumbered", true, {"Build", "Build", "build"}, {true, true, true}, {"Build", "Build(1)", "build(2)"}},
        AddCase{"NumericNamesWithDupes",
                true,
                {"12", "3.5", "Tool(1)"},
                {true, true, true},
                {"Tool(1)", "Tool(2)", "Tool(1)(1)"}},
        AddCase{"NumericNameKeptWithoutDupes", false, {"12"}, {true}, {"12"}},
        AddCase{"CaseInsensitiveRefusal", false, {"Build", "build"}, {true, false}, {"Build"}}),
    [](const auto& info) { return info.param.name; });

TEST(ToolSetModel, RenameRemoveAndRemoveAll) {
    CVBHTools set;
    auto build = named("Build");
    set.Add(build);
    set.Add(named("Notes"));
    // A renamed tool is re-added, so it moves behind Notes.
    set.Rename(build, "Compile");
    EXPECT_EQ(keys(set), (std::vector<std::string>{"Notes", "Compile"}));

    set.Rename(build, "notes");  // taken: the tool drops out
    EXPECT_EQ(keys(set), (std::vector<std::string>{"Notes"}));

    set.setAllowDupes(true);
    set.Add(build);
    set.Rename(build, "Notes");
    EXPECT_EQ(build->Description, "Notes(1)");

    set.Remove("absent");
    // Remove matches without regard to case, and the absent key raises nothing.
    set.Remove("NOTES");
    EXPECT_EQ(keys(set), (std::vector<std::string>{"Notes(1)"}));
    set.RemoveAllItems();
    EXPECT_EQ(set.Count(), 0);
}

TEST(ToolSetModel, AbsentKeyRaisesTheCollectionsError) {
    CVBHTools set;
    set.Add(named("Build"));
    auto number = [&](const Variant& key) {
        try {
            set.Item(key);
        } catch (const automation::Error& e) {
            return e.number();
        }
        return 0;
    };
    // "build" finds "Build", so no error (0). A missing key raises 5. Position 2 past a count of 1
    // raises 9.
    EXPECT_EQ(number(Variant("build")), 0);
    EXPECT_EQ(number(Variant("Missing")), 5);
    EXPECT_EQ(number(Variant(int32_t(2))), 9);
}

TEST(ToolSetModel, FlagPropertiesChangeOnlyTheirBit) {
    struct FlagCase {
        std::function<void(CVBHTool&, bool)> set;
        std::function<bool(const CVBHTool&)> get;
        int16_t bit;
    };
    for (const FlagCase& f : {FlagCase{&CVBHTool::setIntoolBar, &CVBHTool::IntoolBar, 1},
                              FlagCase{&CVBHTool::setInList, &CVBHTool::InList, 2},
                              FlagCase{&CVBHTool::setRunOutOfProcess, &CVBHTool::RunOutOfProcess, 16}}) {
        CVBHTool t;
        // Every other bit of the low 15 is set, so a setter that touched any bit besides its own
        // would fail the 0x7FFF check.
        t.AccessOptions = static_cast<int16_t>(0x7FFF & ~f.bit);
        f.set(t, true);
        EXPECT_EQ(t.AccessOptions, 0x7FFF);
        EXPECT_TRUE(f.get(t));
        f.set(t, false);
        EXPECT_EQ(t.AccessOptions, 0x7FFF & ~f.bit);
        EXPECT_FALSE(f.get(t));
    }
    CVBHTool t;
    // 4 | 8 holds the UseHotKey and EnableVBEvents bits but not bit 1, so IntoolBar reads false.
    t.AccessOptions = 4 | 8;
    EXPECT_TRUE(t.UseHotKey());
    EXPECT_TRUE(t.EnableVBEvents());
    EXPECT_FALSE(t.IntoolBar());
}

// Location answers AppName32 while FileName is empty and FileName once it is set. setLocation
// writes FileName, which AppName then reports.
TEST(ToolSetModel, LocationFallsBackToTheAddInName) {
    CVBHTool t;
    t.AppName32 = "Some.Connect";
    EXPECT_EQ(t.Location(), "Some.Connect");
    t.FileName = "tool.exe";
    EXPECT_EQ(t.Location(), "tool.exe");
    t.setLocation("other.exe");
    EXPECT_EQ(t.FileName, "other.exe");
    EXPECT_EQ(t.AppName(), "other.exe");
}

TEST(ToolSetModel, FlagsBeyondSixteenBitsOverflow) {
    CVBHTools set;
    // -1 fits in 16 bits; 70000 is above 32767, so it raises 6 and leaves the stored -1 unchanged.
    set.setFLAGS(-1);
    EXPECT_EQ(set.FLAGS(), -1);
    try {
        set.setFLAGS(70000);
        ADD_FAILURE() << "no error";
    } catch (const automation::Error& e) {
        EXPECT_EQ(e.number(), 6);
    }
    EXPECT_EQ(set.FLAGS(), -1);
}

TEST(ToolSetAutomation, MembersInInterfaceOrder) {
    EXPECT_EQ(CVBHTool().classInfo().memberNames(),
              (std::vector<std::string>{"Enabled",     "FileName",       "Picture",   "ToolType",  "AccessOptions",
                                        "Description", "Hotkey",         "AppName16", "AppName32", "VBEvents",
                                        "CommandLine", "HelpString",     "HelpId",    "IntoolBar", "InList",
                                        "UseHotKey",   "EnableVBEvents", "AppName",   "Location",  "RunOutOfProcess"}));
    // Member names come from classInfo in interface order, not alphabetical order.
    EXPECT_EQ(CVBHTools().classInfo().memberNames(),
              (std::vector<std::string>{"FileName", "ErrorDescription", "Add", "AllowDupes", "Count", "Description",
                                        "FileVersion", "FLAGS", "Item", "Items", "Load", "LoadDescription",
                                        "LongDescription", "NewEnum", "Remove", "RemoveAllItems", "Rename", "Save"}));
}

TEST(ToolSetAutomation, CallsByNameReachTheModel) {
    auto set = CVBHTools::create();
    auto tool = CVBHTool::create();
    // Member names match without regard to case, as "description" shows.
    tool->let("description", Variant("Build"));
    tool->let("RunOutOfProcess", Variant(true));
    tool->let("Location", Variant("Build.Connect"));
    // With FileName empty, "Location" is set to the add-in name, and AppName later reports it.
    // RunOutOfProcess alone leaves AccessOptions at 16.
    EXPECT_TRUE(set->call("Add", {Variant(automation::ObjectPtr(tool))}).toBool());
    EXPECT_EQ(set->get("Count").toLong(), 1);

    // An empty member name reaches the default member, Item, and "BUILD" finds "Build" without
    // regard to case.
    Variant viaDefault = set->call("", {Variant("BUILD")});
    auto found = std::dynamic_pointer_cast<CVBHTool>(viaDefault.toObject());
    ASSERT_EQ(found, tool);
    EXPECT_EQ(found->get("AccessOptions").toInteger(), 16);
    EXPECT_EQ(found->get("AppName").toString(), "Build.Connect");

    // Add given an object that is not a CVBHTool, here the set itself, raises an automation error.
    Args wrongObject{Variant(automation::ObjectPtr(set))};
    EXPECT_THROW(set->invoke("Add", automation::CallKind::Method, wrongObject), automation::Error);

    std::vector<std::string> seen;
    auto e = set->newEnum();
    for (Variant v; e->next(v);) {
        Args none;
        // Each enumerated Variant is read by member name through automation::invoke, not through a
        // C++ cast.
        seen.push_back(automation::invoke(v, "Description", automation::CallKind::Get, none).toString());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"Build"}));
}

}  // namespace
