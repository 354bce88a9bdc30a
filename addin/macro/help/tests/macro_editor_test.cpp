/*
 * Tests the macro extension registry, ksMacroEditor, against two recording engines that write to
 * one shared log. The registry keeps its own ordered list of names and objects. It forwards each
 * add and remove to the in-process editor, and to the out-of-process engine only while
 * RunOutOfProcess is on; ReRegisterAll reaches both engines regardless. Engines are reached only
 * by name through the automation layer, so the order of the log lines shows exactly which calls
 * were made and in what order.
 */
#include <gtest/gtest.h>

#include "automation/tests/raised.h"
#include "common/vbhsettings/Settings.h"
#include "automation/collection.h"
#include "addin/macro/help/ksMacroEditor.h"
#include "vbprofile/tests/profile_env.h"

using automation::Args;
using automation::ObjectPtr;
using automation::Variant;
using Strings = std::vector<std::string>;

namespace {

// A macro engine as the registry reaches it: by name. It notes each call
// in a log shared with the other engine, and refuses every call when told.
class NotingEngine : public automation::Object {
public:
    // The shared log lets one list show the order of calls across both engines; the name prefixes
    // each line.
    NotingEngine(std::string name, std::shared_ptr<Strings> log, bool refuses = false)
        : name_(std::move(name)), log_(std::move(log)), refuses_(refuses) {}
    const automation::ClassInfo& classInfo() const override {
        // Built once for the class; each method notes its arguments, showing the added object by
        // its class name.
        static const automation::ClassInfo info =
            automation::ClassBuilder<NotingEngine>("Engine")
                .method("AddExtension",
                        [](NotingEngine& e, Args& a) {
                            e.note("add " + a.get(0).toString() + " " + a.get(1).toObject()->className());
                            return Variant();
                        })
                .method("RemoveExtension",
                        [](NotingEngine& e, Args& a) {
                            e.note("remove " + a.get(0).toString());
                            return Variant();
                        })
                .build();
        return info;
    }

private:
    void note(const std::string& what) {
        // A refusing engine raises 440 before noting anything, so its calls never reach the log.
        if (refuses_) automation::raise(440, name_, "refused");
        log_->push_back(name_ + ": " + what);
    }
    std::string name_;
    std::shared_ptr<Strings> log_;
    bool refuses_;
};

// Extension objects told apart by class name.
class Thing : public automation::Object {
public:
    // Each Thing carries its own ClassInfo built from the given name, so className tells the
    // objects apart in the log.
    explicit Thing(std::string name) : info_(automation::ClassBuilder<Thing>(std::move(name)).build()) {}
    const automation::ClassInfo& classInfo() const override { return info_; }

private:
    automation::ClassInfo info_;
};

ObjectPtr thing(const char* name) { return std::make_shared<Thing>(name); }

class MacroEditorTest : public ::testing::Test {
protected:
    // The setting is turned off explicitly, so each test starts from a known value whatever an
    // earlier test left behind.
    void SetUp() override {
        Settings::RunOutOfProcess(false);
        editor->setInProcEditor(std::make_shared<NotingEngine>("in", log));
        editor->setOutProcEngine(std::make_shared<NotingEngine>("out", log));
    }
    // Returns the calls so far and empties the log, so each check sees only the calls made since
    // the last one.
    Strings takeLog() {
        Strings out = *log;
        log->clear();
        return out;
    }

    ProfileEnvironment env;
    std::shared_ptr<Strings> log = std::make_shared<Strings>();
    std::shared_ptr<ksMacroEditor> editor = std::make_shared<ksMacroEditor>();
};

// Adding first removes the name from an engine and then adds it. Removal passes the name as given,
// lower-case tpl, and the registry still drops Tpl, so its names are matched regardless of case.
TEST_F(MacroEditorTest, AddAndRemoveReachTheOutOfProcessEditorOnlyWhenTheSettingIsOn) {
    struct Case {
        bool outOfProcess;
        Strings added, removed;
    } cases[] = {
        {false, {"in: remove Tpl", "in: add Tpl Stencil"}, {"in: remove tpl"}},
        {true,
         {"in: remove Tpl", "in: add Tpl Stencil", "out: remove Tpl", "out: add Tpl Stencil"},
         {"in: remove tpl", "out: remove tpl"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outOfProcess);
        Settings::RunOutOfProcess(c.outOfProcess);
        Args add{Variant("Tpl"), Variant(thing("Stencil"))};
        editor->invoke("AddExtension", automation::CallKind::Method, add);
        EXPECT_EQ(takeLog(), c.added);
        EXPECT_EQ(editor->ExtensionNames(), Strings{"Tpl"});
        Args remove{Variant("tpl")};
        editor->invoke("RemoveExtension", automation::CallKind::Method, remove);
        EXPECT_EQ(takeLog(), c.removed);
        EXPECT_TRUE(editor->ExtensionNames().empty());
    }
}

// Adding "a" after "A" replaces the object and moves the entry last under the new spelling.
// Removing an unknown name is still forwarded to the engine and leaves the list unchanged.
TEST_F(MacroEditorTest, AddingANameAgainReplacesItsObjectAndMovesItLast) {
    auto first = thing("First");
    auto second = thing("Second");
    auto replacement = thing("Replacement");
    editor->AddExtension("A", first);
    editor->AddExtension("B", second);
    editor->AddExtension("a", replacement);
    EXPECT_EQ(editor->ExtensionNames(), (Strings{"B", "a"}));
    EXPECT_EQ(editor->ExtensionObject("A"), replacement);
    EXPECT_EQ(editor->ExtensionObject("Missing"), nullptr);
    takeLog();
    editor->RemoveExtension("Never");
    EXPECT_EQ(takeLog(), Strings{"in: remove Never"});
    EXPECT_EQ(editor->ExtensionNames(), (Strings{"B", "a"}));
}

// ReRegisterAll first removes every name in list order, in then out for each, then adds each back
// in the same pattern. It reaches the out-of-process engine even with the setting off.
TEST_F(MacroEditorTest, ReRegisterAllTakesEverythingOutThenPutsItBackInBothEngines) {
    editor->AddExtension("A", thing("First"));
    editor->AddExtension("B", thing("Second"));
    takeLog();
    editor->ReRegisterAll();  // with the setting off: both engines all the same
    EXPECT_EQ(takeLog(), (Strings{"in: remove A", "out: remove A", "in: remove B", "out: remove B", "in: add A First",
                                  "out: add A First", "in: add B Second", "out: add B Second"}));
}

// Whether engines are absent or one of them raises, no registry call raises. The other engine
// still gets its calls, and the name list changes as usual.
TEST_F(MacroEditorTest, AnEngineThatIsMissingOrRefusesIsSkipped) {
    Settings::RunOutOfProcess(true);
    struct Case {
        const char* what;
        ObjectPtr inProc, outProc;
        Strings log;
    } cases[] = {
        {"no engines", nullptr, nullptr, {}},
        {"in-process refuses",
         std::make_shared<NotingEngine>("in", log, true),
         std::make_shared<NotingEngine>("out", log),
         {"out: remove X", "out: add X Thing"}},
        {"out-of-process refuses",
         std::make_shared<NotingEngine>("in", log),
         std::make_shared<NotingEngine>("out", log, true),
         {"in: remove X", "in: add X Thing"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A new registry for each case, so its list starts empty and only this case's engines are
        // set.
        ksMacroEditor registry;
        registry.setInProcEditor(c.inProc);
        registry.setOutProcEngine(c.outProc);
        EXPECT_EQ(raisedNumber([&] { registry.AddExtension("X", thing("Thing")); }), 0);
        EXPECT_EQ(takeLog(), c.log);
        EXPECT_EQ(registry.ExtensionNames(), Strings{"X"}) << "the registry is updated all the same";
        EXPECT_EQ(raisedNumber([&] { registry.ReRegisterAll(); }), 0);
        EXPECT_EQ(raisedNumber([&] { registry.RemoveExtension("X"); }), 0);
        EXPECT_TRUE(registry.ExtensionNames().empty());
        takeLog();
    }
}

// Only AddExtension and RemoveExtension are callable by name. Text where the object belongs raises
// 13 and registers nothing.
TEST_F(MacroEditorTest, InterfaceByName) {
    EXPECT_EQ(editor->classInfo().memberNames(), (Strings{"AddExtension", "RemoveExtension"}));
    Args notAnObject{Variant("N"), Variant("text")};
    EXPECT_EQ(raisedNumber([&] { editor->invoke("AddExtension", automation::CallKind::Method, notAnObject); }), 13);
    EXPECT_TRUE(editor->ExtensionNames().empty());
}

}  // namespace
