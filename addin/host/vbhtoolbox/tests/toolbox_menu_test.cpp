/*
 * Drives the tool box through its menus, keys, clicks, help and accessibility interface, and
 * checks what reaches the fakes. Programs started are checked in RecordingServices, IDE and engine
 * calls in FakeHost::calls, and messages and help requests in the recording dialog service. Each
 * test builds its own ToolBoxSandbox, with or without the sample tool sets. It writes the files,
 * tool sets and settings it needs before makeToolBox, because the set list, buttons and menus are
 * already checked right after that call returns.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMainWindow>
#include <QDockWidget>
#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>

#include "testsupport/accessibility_check.h"
#include "testsupport/help_places.h"
#include "common/vbhsettings/App.h"
#include "common/vbhsettings/Settings.h"
#include "addin/host/vbhtoolbox/tests/toolbox_fixture.h"
#include "vbrt/cp1252.h"

namespace {

// Turns menu entries into caption strings and appends " (disabled)" to each disabled one, so one
// comparison checks both text and state.
std::vector<std::string> captions(const std::vector<QAction*>& entries) {
    std::vector<std::string> out;
    for (QAction* a : entries) out.push_back(a->text().toStdString() + (a->isEnabled() ? "" : " (disabled)"));
    return out;
}

TEST(ToolBoxPopUp, EntriesInOrderWithTheirDesignCaptions) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox();
    std::vector<std::string> names, texts;
    for (QAction* a : box->form()->mnuToolPopUp()->actions()) {
        // For an entry that opens a sub-menu, the sub-menu's object name is taken instead of the
        // action's.
        names.push_back(a->menu() ? a->menu()->objectName().toStdString() : a->objectName().toStdString());
        // Separators are left out of texts, so texts has 11 entries against the 14 names.
        if (!a->isSeparator()) texts.push_back(a->text().toStdString());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{"mnuHelp", "mnuSep1", "mnuRefreshTools", "mnuTooSetHeader", "mnuRunHeader",
                                        "mnuFindMacro", "mnuEditMacro", "mnuShowMacroEditor", "mnuSep2", "mnuCustomize",
                                        "mnuOptions", "mnuToolStatus", "mnuSep3", "mnuAbout"}));
    EXPECT_EQ(texts,
              (std::vector<std::string>{"&Help...", "Refresh Tool Set &List", "&Tool Set", "&Run Macro...",
                                        "&Find Macro...", "&Edit Macro...", "&Show Macro Editor...",
                                        "Tool Set &Manager...", "&Options ...", "Tool Stat&us...", "&About..."}));
}

// The tool box from the keyboard: Tab goes through the buttons that can be
// used, in their order; Space and Enter run a button's tool; Shift+F10 and
// the Menu key open its pop-up menu under it, as a right click does at the
// pointer.
TEST(ToolBoxKeys, TabGoesThroughTheButtonsSpaceRunsAndShiftF10OpensTheMenu) {
    // Tabs through the buttons and checks that focus visits exactly the shown, enabled ones in
    // index order.
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    dobMainForm* f = box->form();
    QApplication::setActiveWindow(f);
    // Focus starts on button 0. Tab is pressed at most once per button, and the walk stops when
    // focus wraps back to 0.
    f->imgTool(0)->setFocus(Qt::TabFocusReason);
    std::vector<int> order{0};
    for (int step = 0; step < f->imgToolCount(); ++step) {
        QTest::keyClick(f->focusWidget(), Qt::Key_Tab);
        for (int i = 0; i < f->imgToolCount(); ++i)
            if (f->focusWidget() == f->imgTool(i)) order.push_back(i);
        if (order.back() == 0) break;
    }
    std::vector<int> usable;  // shown and enabled: not Activate and Stop, nor a separator
    for (int i = 0; i < f->imgToolCount(); ++i)
        if (f->imgTool(i)->isVisible() && f->imgTool(i)->isEnabled()) usable.push_back(i);
    // The tab order wraps, so the expected list ends with button 0 again, as order does.
    usable.push_back(0);
    EXPECT_EQ(order, usable);

    // Space, Return and the keypad Enter must each start the Tool Set Manager exactly once;
    // started is cleared first so that each key is counted alone.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        sandbox.services->started.clear();
        QTest::keyClick(f->imgTool(0), key);
        ASSERT_EQ(sandbox.services->started.size(), 1u) << key;
        EXPECT_EQ(sandbox.services->started[0].front(), sandbox.root + "/VBHLVTSM");
    }

    sandbox.services->cursor = QPoint(3, 3);  // the pointer, far from the buttons
    const struct {
        int button;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* help;
    } menus[] = {{8, Qt::Key_F10, Qt::ShiftModifier, "Help with Format Procedure"},
                 {2, Qt::Key_Menu, Qt::NoModifier, "Help with VB Halvornex"}};
    // Button 8 is the Format Procedure tool and button 2 a built-in one, which gives the general
    // help caption.
    for (const auto& m : menus) {
        SCOPED_TRACE(m.help);
        QTest::keyClick(f->imgTool(m.button), m.key, m.modifiers);
        ASSERT_TRUE(f->mnuToolPopUp()->isVisible());
        EXPECT_EQ(f->mnuHelp()->text(), m.help);
        // The menu must open at the button's bottom-left corner, not at the fake cursor at (3, 3).
        EXPECT_EQ(f->mnuToolPopUp()->pos(),
                  f->imgTool(m.button)->mapToGlobal(QPoint(0, f->imgTool(m.button)->height())));
        f->mnuToolPopUp()->hide();
    }
}

TEST(ToolBoxPopUp, HelpAndEditCaptionsFollowWhatWasRightClicked) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    dobMainForm* f = box->form();
    struct Case {
        QWidget* target;
        const char* help;
        const char* edit;
        bool editEnabled;
    };
    // The background and a built-in button give the general help and a disabled Edit Macro. Tool 6
    // changes only the help caption. Only the Format Procedure macro (8) enables Edit and names
    // itself in its caption.
    const Case cases[] = {
        {f, "Help with VB Halvornex", "Edit Macro ...", false},
        {f->imgTool(1), "Help with VB Halvornex", "Edit Macro ...", false},
        {f->imgTool(6), "Help with Tool Set Manager", "Edit Macro ...", false},
        {f->imgTool(8), "Help with Format Procedure", "Edit: Format Procedure ...", true},
    };
    for (const Case& c : cases) {
        // Only a target wider than 300 px, which here is the 400 px form, is clicked at x = 300;
        // buttons are clicked at (3, 3).
        QTest::mousePress(c.target, Qt::RightButton, {}, QPoint(300 < c.target->width() ? 300 : 3, 3));
        EXPECT_TRUE(f->mnuToolPopUp()->isVisible());
        EXPECT_EQ(f->mnuHelp()->text().toStdString(), c.help);
        EXPECT_EQ(f->mnuEditMacro()->text().toStdString(), c.edit);
        EXPECT_EQ(f->mnuEditMacro()->isEnabled(), c.editEnabled);
        f->mnuToolPopUp()->hide();
        // The release ends the press, so the next case starts with no mouse button held.
        QTest::mouseRelease(c.target, Qt::RightButton, {}, QPoint(3, 3));
    }
}

TEST(ToolBoxToolSets, ListedBySortedDescriptionWithFileNamesForEmptyOnesAndTheDefaultChecked) {
    ToolBoxSandbox sandbox(false);
    // Two sets share a description. They must be listed a.kst before b.kst, even though b.kst is
    // written first.
    sandbox.writeToolSet("toolsets/b.kst", "Same", 1, {});
    sandbox.writeToolSet("toolsets/a.kst", "Same", 1, {});
    // An empty description makes the file name the caption, sorted among the descriptions without
    // regard to case: "another", "c.kst", "Same".
    sandbox.writeToolSet("toolsets/c.kst", "", 1, {});
    // Flags 0 keep a set out of the list, and a .kst file that is not a saved tool set is skipped
    // too.
    sandbox.writeToolSet("toolsets/hidden.kst", "Not Listed", 0, {});
    sandbox.writeFile("toolsets/readme.kst", "Not a tool set\r\n");
    const std::string current =
        sandbox.writeToolSet("toolsets/default.kst", "another", 1, {{"Go", CVBHTool::Program, "go"}});
    // The set is made the default before the tool box exists, so its entry starts checked.
    Settings::DefaultToolset(current);
    dobMainPtr box = sandbox.makeToolBox();
    const auto& entries = box->form()->mnuToolSetX();
    EXPECT_EQ(captions(entries), (std::vector<std::string>{"another", "c.kst", "Same", "Same"}));
    // Each entry carries its file's full path as data; this is how the two "Same" entries differ.
    EXPECT_EQ(entries[2]->data().toString().toStdString(), sandbox.toolsets + "/a.kst");
    EXPECT_EQ(entries[3]->data().toString().toStdString(), sandbox.toolsets + "/b.kst");
    EXPECT_TRUE(entries[0]->isChecked());
    EXPECT_FALSE(entries[2]->isChecked());
}

// A set without a description is listed by its file name, which the menu
// shows (and a screen reader reads) as the system names it, in any script;
// its entry loads that file.
TEST(ToolBoxToolSets, ASetListedByItsFileNameShowsTheNameInItsScript) {
    ToolBoxSandbox sandbox(false);
    const struct {
        const char* suiteName;  // as the suite holds the name
        const char* shown;      // UTF-8
    } sets[] = {
        {"Caf\xE9.kst", "Café.kst"},
        {"tools \xD0\xB0\xD0\xBE.kst", "tools ао.kst"},
        {"\xE5\xB7\xA5\xE5\x85\xB7.kst", "工具.kst"},
    };
    // Each set is written with an empty description, so its entry is captioned by its file name.
    for (const auto& s : sets) sandbox.writeToolSet(std::string("toolsets/") + s.suiteName, "", 1, {});
    dobMainPtr box = sandbox.makeToolBox();
    const auto& entries = box->form()->mnuToolSetX();
    // Every set must be listed, one entry each.
    ASSERT_EQ(entries.size(), std::size(sets));
    for (const auto& s : sets) {
        auto entry = std::find_if(entries.begin(), entries.end(),
                                  [&](QAction* a) { return a->text() == QString::fromUtf8(s.shown); });
        ASSERT_NE(entry, entries.end()) << s.shown;
        (*entry)->trigger();
        // Triggering an entry must load the file under the name the suite holds and tick that
        // entry.
        EXPECT_EQ(box->Shelf()->CurrentToolSet(), sandbox.toolsets + "/" + s.suiteName) << s.shown;
        EXPECT_TRUE((*entry)->isChecked()) << s.shown;
    }
    // The accessible Tool Set sub-menu must give the same caption as the name a screen reader
    // reads.
    QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(box->form()->mnuTooSetHeader());
    ASSERT_TRUE(menu);
    QStringList read;
    for (int i = 0; i < menu->childCount(); ++i) read << menu->child(i)->text(QAccessible::Name);
    EXPECT_TRUE(read.contains(QString::fromUtf8("tools ао.kst"))) << read.join('|').toStdString();
}

// The current set is ticked from the start, written as the settings write
// it (another case, Windows separators), and keeps its tick when the list is
// read again.
TEST(ToolBoxToolSets, TheCurrentSetIsTickedFromTheStartAndAfterARefresh) {
    ToolBoxSandbox sandbox(false);
    sandbox.writeToolSet("toolsets/a.kst", "A", 1, {});
    sandbox.writeToolSet("toolsets/Caf\xE9.kst", "Caf\xE9", 1, {{"Go", CVBHTool::Program, "go"}});
    // The default is written in another case and with a backslash, yet it must still tick the set
    // written with its own case and '/'.
    Settings::DefaultToolset(sandbox.toolsets + "\\CAF\xC9.KST");
    dobMainPtr box = sandbox.makeToolBox();
    const auto& entries = box->form()->mnuToolSetX();
    // Converts each checked caption back to the code page, so that it compares with the suite's
    // byte strings.
    auto ticked = [&] {
        std::vector<std::string> out;
        for (QAction* entry : entries)
            if (entry->isChecked()) out.push_back(vbrt::toCp1252(entry->text()));
        return out;
    };
    EXPECT_EQ(ticked(), std::vector<std::string>{"Caf\xE9"});
    box->form()->mnuRefreshTools()->trigger();
    EXPECT_EQ(ticked(), std::vector<std::string>{"Caf\xE9"});
    // Choosing A moves the tick, and the refresh afterwards keeps it on A.
    entries[0]->trigger();
    box->form()->mnuRefreshTools()->trigger();
    EXPECT_EQ(ticked(), std::vector<std::string>{"A"});
}

TEST(ToolBoxToolSets, AFolderWithoutListedSetsShowsOneDisabledEmptyEntry) {
    ToolBoxSandbox sandbox(false);
    dobMainPtr box = sandbox.makeToolBox();
    // With no listed set, the menu holds one disabled (Empty) entry rather than none.
    EXPECT_EQ(captions(box->form()->mnuToolSetX()), (std::vector<std::string>{"(Empty) (disabled)"}));
    sandbox.writeToolSet("toolsets/x.kst", "X", 1, {});
    box->form()->mnuRefreshTools()->trigger();
    // A refresh picks up a set written after the tool box was created.
    EXPECT_EQ(captions(box->form()->mnuToolSetX()), (std::vector<std::string>{"X"}));
    QFile::remove(QString::fromStdString(sandbox.toolsets + "/x.kst"));
    // A set with flags 0 is not listed, so after the only listed set is removed, a refresh brings
    // (Empty) back.
    sandbox.writeToolSet("toolsets/y.kst", "Y", 0, {});
    box->form()->mnuRefreshTools()->trigger();
    EXPECT_EQ(captions(box->form()->mnuToolSetX()), (std::vector<std::string>{"(Empty) (disabled)"}));
}

TEST(ToolBoxToolSets, ChoosingASetReloadsTheButtonsChecksItAndMakesItTheDefault) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    const auto& entries = box->form()->mnuToolSetX();
    // The sample folder lists two sets, and Sample Tools, the second, starts ticked as the
    // default.
    ASSERT_EQ(captions(entries), (std::vector<std::string>{"Event Macros", "Sample Tools"}));
    EXPECT_TRUE(entries[1]->isChecked());
    entries[0]->trigger();
    EXPECT_TRUE(entries[0]->isChecked());
    EXPECT_FALSE(entries[1]->isChecked());
    // Choosing a set loads it as the current set and also stores it as the default in the
    // settings.
    EXPECT_EQ(box->Shelf()->CurrentToolSet(), sandbox.toolsets + "/events.kst");
    EXPECT_EQ(Settings::DefaultToolset(), sandbox.toolsets + "/events.kst");
    EXPECT_EQ(box->ButtonCount(), 8);  // Stamp New Files, Check Before Save
    EXPECT_EQ(box->form()->imgTool(6)->ToolTipText(), "Stamp New Files");
    // The wait cursor is turned on and off exactly once around the reload.
    EXPECT_EQ(sandbox.services->waitCursor, (std::vector<bool>{true, false}));
}

// The tool set manager saves the set the tool box shows (or the permanent
// one): the tool box loads it again by itself, once a run under way has
// ended.
TEST(ToolBoxToolSets, ASetSavedWhileShownIsLoadedAgain) {
    ToolBoxSandbox sandbox(false);
    const ToolSpec a{"A", CVBHTool::Program, "a"}, b{"B", CVBHTool::Program, "b"}, c{"Caf\xE9", CVBHTool::Program, "c"};
    // The default set gives A, and the permanent set gives B.
    Settings::DefaultToolset(sandbox.writeToolSet("toolsets/Caf\xE9.kst", "Caf\xE9", 1, {a}));
    Settings::PermanentToolSet(sandbox.writeToolSet("toolsets/always.kst", "Always", 1, {b}));
    // Clears the permanent set when the test ends, even after an assertion returns early, so later
    // tests do not inherit it.
    struct Forget {
        ~Forget() { Settings::PermanentToolSet(""); }
    } forget;
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    ASSERT_EQ(box->ButtonCount(), ToolBox::kBuiltInButtons + 2);
    // Collects the tooltips of the tool buttons after the built-in ones; the permanent set's B
    // comes first.
    auto tips = [&] {
        std::vector<std::string> out;
        for (int i = ToolBox::kBuiltInButtons; i < box->ButtonCount(); ++i)
            out.push_back(box->form()->imgTool(i)->ToolTipText());
        return out;
    };
    // A reload follows a save without being called, so each check polls for up to 5 s.
    const int wait = 5000;
    sandbox.writeToolSet("toolsets/Caf\xE9.kst", "Caf\xE9", 1, {a, c});
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->ButtonCount() == ToolBox::kBuiltInButtons + 3; }, wait));
    EXPECT_EQ(tips(), (std::vector<std::string>{"B", "A", "Caf\xE9"}));
    // Emptying the permanent set drops B and leaves the default set's two buttons.
    sandbox.writeToolSet("toolsets/always.kst", "Always", 1, {});
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->ButtonCount() == ToolBox::kBuiltInButtons + 2; }, wait));
    EXPECT_EQ(tips(), (std::vector<std::string>{"A", "Caf\xE9"}));
    // Saved during a run: the buttons stay as they are until it has ended.
    box->MacroBeginEvent();
    // Waits 1.5 s during the run, then checks that the buttons still show the set as it was before
    // the save.
    sandbox.writeToolSet("toolsets/Caf\xE9.kst", "Caf\xE9", 1, {c});
    QTest::qWait(1500);
    EXPECT_EQ(tips(), (std::vector<std::string>{"A", "Caf\xE9"}));
    box->MacroEndEvent();
    // Once the run has ended, the pending save is loaded and only Caf\xE9 remains.
    EXPECT_TRUE(QTest::qWaitFor([&] { return box->ButtonCount() == ToolBox::kBuiltInButtons + 1; }, wait));
    EXPECT_EQ(tips(), std::vector<std::string>{"Caf\xE9"});
    // A set that goes away keeps its buttons.
    QFile::remove(QString::fromStdString(sandbox.toolsets) + QString::fromUtf8("/Caf\u00e9.kst"));
    QTest::qWait(1500);
    EXPECT_EQ(tips(), std::vector<std::string>{"Caf\xE9"});
}

TEST(ToolBoxTools, RunMenuIsSortedAndSkipsSeparatorsDisabledToolsAndToolsWithoutButtons) {
    ToolBoxSandbox sandbox(false);
    // Off has a button bit but is disabled, and NoButton has no button bit; both set event bit 16.
    Settings::DefaultToolset(
        sandbox.writeToolSet("toolsets/t.kst", "T", 1,
                             {{"zeta", CVBHTool::Program, "z"},
                              {"Alpha", CVBHTool::Program, "a"},
                              {"sep", CVBHTool::Separator},
                              {"Off", CVBHTool::Macro, "off.ksm", "", CVBHTool::InToolBarBit, 16, false},
                              {"NoButton", CVBHTool::Macro, "nb.ksm", "", 0, 16},
                              {"beta", CVBHTool::Program, "b"}}));
    dobMainPtr box = sandbox.makeToolBox();
    // Only zeta, Alpha and beta reach the Run menu, sorted without regard to case.
    EXPECT_EQ(captions(box->form()->mnuRunX()), (std::vector<std::string>{"Alpha", "beta", "zeta"}));
    // Ten buttons: six built-in ones plus zeta, Alpha, the separator and beta; Off and NoButton
    // get none.
    EXPECT_EQ(box->ButtonCount(), 6 + 4);
    ASSERT_TRUE(sandbox.host->eventTools);
    EXPECT_EQ(sandbox.host->eventTools->Count(), 1);  // NoButton; Off is disabled
    // Items are looked up by a 1-based index passed as a Variant.
    EXPECT_EQ(sandbox.host->eventTools->Item(automation::Variant(int32_t(1)))->Description, "NoButton");

    // The Run entry at index 1 is beta, whose program b resolves in the macros folder where this
    // file is created.
    sandbox.writeFile("macros/b");
    box->form()->mnuRunX()[1]->trigger();
    ASSERT_EQ(sandbox.services->started.size(), 1u);
    EXPECT_EQ(sandbox.services->started[0], (std::vector<std::string>{sandbox.macros + "/b"}));
}

// Tools and sets named with the upper half of the code page: the menus show
// them, and a click runs the tool or loads the set, whose program and file
// are the UTF-8 names the system gives them.
TEST(ToolBoxTools, AccentedToolsRunAndAccentedSetsLoadFromTheirMenus) {
    ToolBoxSandbox sandbox(false);
    const struct {
        std::string description, program, file;  // suite text; the file as the system names it
    } tools[] = {
        {"Caf\xE9", "caf\xE9", "macros/caf\xC3\xA9"},
        {"\x80uro \x9Cuvre", "\x80\x9C", "macros/\xE2\x82\xAC\xC5\x93"},
        {"\xFF\xC0", "\xFF", "macros/\xC3\xBF"},
    };
    // Each tool's file is created under the name the system gives it, while the tool names its
    // program by its suite text.
    std::vector<ToolSpec> specs;
    for (const auto& t : tools) {
        sandbox.writeFile(t.file);
        specs.push_back({t.description, CVBHTool::Program, t.program});
    }
    const std::string set = sandbox.writeToolSet("toolsets/Cr\xE8me.kst",
                                                 "Cr\xE8me br\xFBl\xE9"
                                                 "e",
                                                 1, specs);
    // The set file itself must land under the system's name for its suite name.
    ASSERT_TRUE(QFile::exists(QString::fromUtf8(sandbox.toolsets + "/Crème.kst")));
    sandbox.writeToolSet("toolsets/other.kst", "Other", 1, {});
    // Another set is the default, so the accented set's tools appear only after its menu entry is
    // chosen.
    Settings::DefaultToolset(sandbox.toolsets + "/other.kst");
    dobMainPtr box = sandbox.makeToolBox();
    const auto& sets = box->form()->mnuToolSetX();
    // Two sets are listed, and the accented description sorts first.
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0]->text(), QString::fromUtf8("Crème brûlée"));
    sets[0]->trigger();
    EXPECT_EQ(box->Shelf()->CurrentToolSet(), set);
    EXPECT_TRUE(sets[0]->isChecked());
    const auto& entries = box->form()->mnuRunX();
    ASSERT_EQ(entries.size(), 3u);
    for (const auto& t : tools) {
        // Run entries are matched by the description converted from the code page.
        const QString caption = vbrt::fromCp1252(t.description);
        auto entry = std::find_if(entries.begin(), entries.end(), [&](QAction* a) { return a->text() == caption; });
        ASSERT_NE(entry, entries.end()) << t.description;
        sandbox.services->started.clear();
        (*entry)->trigger();
        // Each tool must start the macros folder joined with its program text as the suite holds
        // it.
        EXPECT_EQ(sandbox.services->started,
                  (std::vector<std::vector<std::string>>{{sandbox.macros + "/" + t.program}}))
            << t.description;
    }
}

TEST(ToolBoxTools, ASetOfSeparatorsGivesADisabledEmptyRunMenu) {
    ToolBoxSandbox sandbox(false);
    Settings::DefaultToolset(
        sandbox.writeToolSet("toolsets/s.kst", "S", 1, {{"s1", CVBHTool::Separator}, {"s2", CVBHTool::Separator}}));
    dobMainPtr box = sandbox.makeToolBox();
    // Both separators still take buttons, 6 + 2 = 8, even though the Run menu has nothing to
    // offer.
    EXPECT_EQ(captions(box->form()->mnuRunX()), (std::vector<std::string>{"(Empty) (disabled)"}));
    EXPECT_EQ(box->ButtonCount(), 8);
}

TEST(ToolBoxTools, AnAddInListeningToEventsIsConnectedWhenTheToolsLoad) {
    ToolBoxSandbox sandbox(false);
    // Event bits 512 and the ProgID in AppName32 make this an add-in tool that listens to events.
    Settings::DefaultToolset(sandbox.writeToolSet(
        "toolsets/a.kst", "A", 1,
        {{"Trace", CVBHTool::AddIn, "", "", CVBHTool::InToolBarBit, 512, true, "UseTrace.Connect"}}));
    // The add-in is listed but disconnected, so loading the tools must look it up and then connect
    // it, with no other host call.
    sandbox.host->addIns["UseTrace.Connect"] = ToolBoxConnector::AddInState::Disconnected;
    dobMainPtr box = sandbox.makeToolBox();
    EXPECT_EQ(sandbox.host->calls,
              (std::vector<std::string>{"FindAddIn UseTrace.Connect", "ConnectAddIn UseTrace.Connect"}));
}

TEST(ToolBoxActions, BuiltInButtonsAndEntries) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    dobMainForm* f = box->form();
    // Button 0 starts the manager program from root with the current set, here the samples'
    // default.kst.
    QTest::mouseClick(f->imgTool(0), Qt::LeftButton);
    ASSERT_EQ(sandbox.services->started.size(), 1u);
    EXPECT_EQ(sandbox.services->started[0],
              (std::vector<std::string>{sandbox.root + "/VBHLVTSM", sandbox.toolsets + "/default.kst"}));

    // Button 2 shows the host's status window.
    QTest::mouseClick(f->imgTool(2), Qt::LeftButton);
    auto window = sandbox.host->statusWindow;
    EXPECT_TRUE(window->get("Visible").toBool());

    // With no tool right-clicked yet, Help opens the main help file at context 3, and Show Macro
    // Editor is the only host call.
    f->mnuShowMacroEditor()->trigger();
    f->mnuHelp()->trigger();  // nothing right-clicked yet: the product help
    ASSERT_EQ(sandbox.dialogs->helpShown.size(), 1u);
    EXPECT_EQ(sandbox.dialogs->helpShown[0].file, sandbox.root + "/Vbhlv5.hlp");
    EXPECT_EQ(sandbox.dialogs->helpShown[0].context, 3);
    EXPECT_EQ(sandbox.host->calls, (std::vector<std::string>{"InProcess.Show"}));

    // With starting made to fail, the customize entry reports the full command line in a message.
    sandbox.services->failStart = true;
    f->mnuCustomize()->trigger();
    ASSERT_EQ(sandbox.dialogs->messages.size(), 1u);
    EXPECT_EQ(sandbox.dialogs->messages[0].text,
              "Error attempting to run " + sandbox.root + "/VBHLVTSM " + sandbox.toolsets + "/default.kst");
}

TEST(ToolBoxActions, ShowMacroEditorFollowsTheSettings) {
    struct Case {
        bool outOfProcess;
        int16_t choice;
        int prompt;
        std::vector<std::string> calls;
    };
    // With out-of-process off, the in-process editor is shown. With it on, choice 1 gives
    // in-process and 2 out-of-process, while 0 asks PromptForEditor, where 1 means in-process and
    // 0 out-of-process. Choice 7 does nothing at all.
    const Case cases[] = {
        {false, 2, 1, {"InProcess.Show"}},
        {true, 1, 1, {"InProcess.Show"}},
        {true, 2, 1, {"OutOfProcess.Show"}},
        {true, 0, 1, {"PromptForEditor", "InProcess.Show"}},
        {true, 0, 0, {"PromptForEditor", "OutOfProcess.Show"}},
        {true, 7, 1, {}},
    };
    for (const Case& c : cases) {
        // A new sandbox for each case, so each calls list holds only that case's click.
        ToolBoxSandbox sandbox(false);
        Settings::RunOutOfProcess(c.outOfProcess);
        Settings::MacroEditorChoice(c.choice);
        sandbox.host->editorPrompt = c.prompt;
        dobMainPtr box = sandbox.makeToolBox();
        // Button 1 is Show Macro Editor.
        QTest::mouseClick(box->form()->imgTool(1), Qt::LeftButton);
        EXPECT_EQ(sandbox.host->calls, c.calls) << c.outOfProcess << " " << c.choice;
    }
}

// "Bring up macro editor" picks the editor of the tool box's Show Macro
// Editor button; Edit Macro follows the tool and the menu's Show Macro
// Editor... is the in-process editor's. The Options page says so.
TEST(ToolBoxActions, TheOptionsHelpSaysWhatBringUpMacroEditorDecides) {
    ToolBoxSandbox sandbox(false);
    sandbox.writeFile("macros/Near.ksm");
    Settings::DefaultToolset(sandbox.writeToolSet("toolsets/e.kst", "E", 1, {{"Near", CVBHTool::Macro, "Near.ksm"}}));
    Settings::RunOutOfProcess(true);
    Settings::MacroEditorChoice(2);
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    dobMainForm* f = box->form();
    QTest::mouseClick(f->imgTool(1), Qt::LeftButton);
    // Opens the pop-up menu on tool 6, the Near macro, so the menu entries act on it; the menu is
    // hidden before they are triggered.
    box->imgTool_MouseDown(6, 2);
    f->mnuToolPopUp()->hide();
    f->mnuEditMacro()->trigger();
    f->mnuShowMacroEditor()->trigger();
    // Only the button follows the out-of-process choice: the tool is edited in-process, and the
    // menu entry shows the in-process editor.
    EXPECT_EQ(sandbox.host->calls,
              (std::vector<std::string>{"OutOfProcess.Show", "InProcess.Edit " + sandbox.macros + "/Near.ksm",
                                        "InProcess.Show"}));
    Settings::RunOutOfProcess(false);
    Settings::MacroEditorChoice(1);

    // Reads help context 12 and cuts out the text from the "Bring up macro editor" row up to the
    // next row, "Enable VB event handlers".
    const std::string options = testsupport::helpText("Vbhlv5.hlp", 12);
    const std::size_t from = options.find("Bring up macro editor");
    ASSERT_NE(from, std::string::npos) << options;
    const std::string row = options.substr(from, options.find("Enable VB event handlers", from) - from);
    // The row must name the button by its tooltip and the menu entry by its caption without the
    // '&'.
    EXPECT_NE(row.find("\"" + f->imgTool(1)->ToolTipText() + "\" button"), std::string::npos) << row;
    EXPECT_NE(
        row.find("\"" + f->mnuShowMacroEditor()->text().remove('&').toStdString() + "\" always shows the in-process"),
        std::string::npos)
        << row;
    EXPECT_NE(row.find("\"Edit Macro\" opens a tool marked \"Run out of process\""), std::string::npos) << row;
}

TEST(ToolBoxActions, HelpForAToolGoesBackToTheCodePaneAndShowsItsHelpText) {
    ToolBoxSandbox sandbox(false);
    Settings::DefaultToolset(sandbox.writeToolSet(
        "toolsets/h.kst", "H", 1, {{"Helped", CVBHTool::Program, "p", "", 1, 0, true, "", "Some help"}}));
    dobMainPtr box = sandbox.makeToolBox();
    // After the menu opens on tool 6 and is hidden, Help first returns to the code pane and then
    // shows the tool's own help text; no help file is opened.
    box->imgTool_MouseDown(6, 2);
    box->form()->mnuToolPopUp()->hide();
    box->form()->mnuHelp()->trigger();
    EXPECT_EQ(sandbox.host->calls, (std::vector<std::string>{"ActivateCodePane", "ShowToolHelp Helped|Some help"}));
    EXPECT_TRUE(sandbox.dialogs->helpShown.empty());
}

TEST(ToolBoxActions, EditMacroOpensTheResolvedFileOrSaysItWasNotFound) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    box->imgTool_MouseDown(8, 2);  // Format Procedure: FormatProc.ksm
    box->form()->mnuToolPopUp()->hide();
    box->form()->mnuEditMacro()->trigger();
    ASSERT_EQ(sandbox.dialogs->messages.size(), 1u);
    // With no FormatProc.ksm in the macros folder, the exclamation message names the file as the
    // tool gives it.
    EXPECT_EQ(sandbox.dialogs->messages[0].text, "Error attempting to edit macro: \r\nFormatProc.ksm\r\n\r\n");
    EXPECT_EQ(sandbox.dialogs->messages[0].style, vbrt::msgbox::kExclamation);

    // Once the file exists, the same entry edits it in-process by its full path.
    const std::string path = sandbox.writeFile("macros/FormatProc.ksm");
    box->form()->mnuEditMacro()->trigger();
    EXPECT_EQ(sandbox.host->calls, (std::vector<std::string>{"InProcess.Edit " + path}));
}

TEST(ToolBoxActions, AboutWindowIsCreatedOnceAndKeptAcrossHides) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox();
    box->form()->mnuAbout()->trigger();
    ASSERT_TRUE(box->AboutWindow());
    // The ProgID, caption and position key reach CreateToolWindow joined by '|'.
    EXPECT_EQ(
        sandbox.host->calls,
        (std::vector<std::string>{"CreateToolWindow VBHalvornex5.dobAbout|About VB Halvornex|0 1 5 Rover About"}));
    EXPECT_TRUE(box->AboutWindow()->get("Visible").toBool());
    // The about document is given the window it lives in.
    EXPECT_EQ(box->AboutDocument()->ToolWindow, box->AboutWindow());
    // OK on the about document hides the window but keeps it.
    box->AboutDocument()->cmdOK_Click();
    EXPECT_FALSE(box->AboutWindow()->get("Visible").toBool());

    // Hiding and showing the tool box, then asking again, reuses the window, so still only one is
    // created.
    box->form()->hide();
    box->form()->show();
    box->form()->mnuAbout()->trigger();
    EXPECT_EQ(sandbox.host->toolWindowsCreated, 1);
    EXPECT_TRUE(box->AboutWindow()->get("Visible").toBool());
}

// The Options dialog reloads the tools (its own tests show it).
TEST(ToolBoxActions, OptionsSwitchTheOutOfProcessEditor) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    // The fake dialog turns Run out of process on, so afterwards the tool box must initialise the
    // out-of-process engine.
    sandbox.host->optionsDialog = [&] { Settings::RunOutOfProcess(true); };
    box->doOptions();
    EXPECT_EQ(sandbox.host->calls, (std::vector<std::string>{"ShowOptionsDialog", "InitOutOfProcessEngine"}));

    sandbox.host->calls.clear();
    // Turning the setting off instead makes the tool box quit the out-of-process engine; button 3
    // is Options.
    sandbox.host->optionsDialog = [] { Settings::RunOutOfProcess(false); };
    QTest::mouseClick(box->form()->imgTool(3), Qt::LeftButton);
    EXPECT_EQ(sandbox.host->calls, (std::vector<std::string>{"ShowOptionsDialog", "OutOfProcess.Quit"}));
}

TEST(ToolBoxActions, FindMacroRunsTheChosenToolLoadingItsSetOnlyWhenAsked) {
    ToolBoxSandbox sandbox;
    sandbox.writeFile("macros/Stamp.ksm");
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    const std::string events = sandbox.toolsets + "/events.kst";
    // FindMacro answers with Stamp New Files from events.kst, and the set is not to be loaded.
    sandbox.host->found = ToolBoxConnector::FoundMacro{"Stamp New Files", events, false};
    box->form()->mnuFindMacro()->trigger();
    EXPECT_EQ(box->Shelf()->CurrentToolSet(), sandbox.toolsets + "/default.kst");
    ASSERT_EQ(sandbox.host->calls.size(), 1u);
    // The tool runs in-process from the macros folder, with mode 1 and the command line its set
    // gives, and the current set stays default.kst.
    EXPECT_EQ(sandbox.host->calls[0], "InProcess.RunFile " + sandbox.macros + "/Stamp.ksm|1|Author:=Sample");

    // When asked to load the set, the tool box shows events.kst but keeps default.kst as the
    // stored default; the tool runs again, two calls in all.
    sandbox.host->found->loadToolSet = true;
    box->form()->mnuFindMacro()->trigger();
    EXPECT_EQ(box->Shelf()->CurrentToolSet(), events);
    EXPECT_EQ(Settings::DefaultToolset(), sandbox.toolsets + "/default.kst");
    EXPECT_EQ(box->form()->imgTool(6)->ToolTipText(), "Stamp New Files");
    EXPECT_EQ(sandbox.host->calls.size(), 2u);
}

TEST(ToolBoxActions, BackgroundClickActivatesOrRestartsTheOutOfProcessEditor) {
    ToolBoxSandbox sandbox(false);
    dobMainPtr box = sandbox.makeToolBox();
    // The point (150, 100) on the 200×120 form lies below the single row of six buttons, on the
    // background.
    QTest::mouseClick(box->form(), Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_TRUE(sandbox.host->calls.empty());  // only with "Run out of process"

    Settings::RunOutOfProcess(true);
    QTest::mouseClick(box->form(), Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(sandbox.host->calls, (std::vector<std::string>{"OutOfProcess.Activate"}));

    sandbox.host->calls.clear();
    // Without an engine, the click initialises it again and tells the user so in one message.
    sandbox.host->hasEngine = false;
    QTest::mouseClick(box->form(), Qt::LeftButton, {}, QPoint(150, 100));
    EXPECT_EQ(sandbox.host->calls, (std::vector<std::string>{"InitOutOfProcessEngine"}));
    ASSERT_EQ(sandbox.dialogs->messages.size(), 1u);
    EXPECT_EQ(sandbox.dialogs->messages[0].text,
              "The out-of-process macro engine was not found.\r\nVB Halvornex will try to reinitialize it.");
}

TEST(ToolBoxActions, NothingHappensWithoutTheAddIn) {
    ToolBoxSandbox sandbox;
    // Clears the add-in the sandbox installed. The tool box is built with no connector, so its
    // buttons and the About entry must do nothing.
    setCurrentAddIn(nullptr);
    auto box = std::make_shared<dobMain>();
    box->form()->resize(400, 100);
    box->form()->show();
    for (int i : {0, 1, 2, 6}) QTest::mouseClick(box->form()->imgTool(i), Qt::LeftButton);
    box->form()->mnuAbout()->trigger();
    EXPECT_TRUE(sandbox.services->started.empty());
    EXPECT_TRUE(sandbox.host->calls.empty());
    EXPECT_FALSE(box->AboutWindow());
}

}  // namespace

namespace {

TEST(ToolBoxPopUp, KeysChooseAToolThroughTheRunSubMenu) {
    ToolBoxSandbox sandbox(false);
    const std::string b = sandbox.writeFile("macros/b");
    Settings::DefaultToolset(sandbox.writeToolSet(
        "toolsets/k.kst", "K", 1, {{"Alpha", CVBHTool::Program, "a"}, {"Beta", CVBHTool::Program, "b"}}));
    dobMainPtr box = sandbox.makeToolBox();
    dobMainForm* f = box->form();
    // A right-click on the background opens the pop-up menu; each step waits up to 5 s for the
    // menu to appear.
    QTest::mousePress(f, Qt::RightButton, {}, QPoint(150, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->mnuToolPopUp()->isVisible(); }, 5000));
    QTest::keyClick(f->mnuToolPopUp(), Qt::Key_R);  // "&Run Macro..."
    ASSERT_TRUE(QTest::qWaitFor([&] { return f->mnuRunHeader()->isVisible(); }, 5000));
    // Presses Down at most three times, until Beta is active, so that the test works whether or
    // not an entry is active when the sub-menu opens.
    for (int i = 0; i < 3 && !(f->mnuRunHeader()->activeAction() &&
                               f->mnuRunHeader()->activeAction()->text() == QStringLiteral("Beta"));
         ++i)
        QTest::keyClick(f->mnuRunHeader(), Qt::Key_Down);
    QTest::keyClick(f->mnuRunHeader(), Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sandbox.services->started.empty(); }, 5000));
    // Beta's program b resolves to the macros/b file created above.
    EXPECT_EQ(sandbox.services->started, (std::vector<std::vector<std::string>>{{b}}));
}

}  // namespace

namespace {

// The tool box's ways to help, with the page and anchor each must open: its
// menu entry, F1 on it, and help tools that name the suite's old Windows help
// files (which the books replace, whether or not such a file lies about).
TEST(ToolBoxHelp, EveryHelpEntryOpensItsPageAndAnchor) {
    ToolBoxSandbox sandbox(false);
    sandbox.writeFile("macros/VBHLV5.HLP");  // an old copy beside the macros
    // Four help-file tools become buttons 6 to 9; their file names differ in case, and one is a
    // full path.
    Settings::DefaultToolset(
        sandbox.writeToolSet("toolsets/help.kst", "Help", 1,
                             {{"Add-in help", CVBHTool::HelpFile, "Vbhlv5.hlp"},
                              {"Manager help", CVBHTool::HelpFile, "C:\\Program Files\\VB Halvornex\\TSM.HLP"},
                              {"Speller help", CVBHTool::HelpFile, "vspeller.hlp"},
                              {"Report help", CVBHTool::HelpFile, "TarrowReport.hlp"}}));
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    dobMainForm* f = box->form();
    const struct {
        const char* entry;
        std::function<void()> act;
        const char* opens;
    } cases[] = {
        {"Help with VB Halvornex", [&] { f->mnuHelp()->trigger(); }, "addin/index.html"},
        {"F1 on the tool box", [&] { QTest::keyClick(f, Qt::Key_F1); }, "addin/toolbox.html#toolbox"},
        {"F1 on a button", [&] { QTest::keyClick(f->imgTool(6), Qt::Key_F1); }, "addin/toolbox.html#toolbox"},
        {"tool naming Vbhlv5.hlp", [&] { QTest::mouseClick(f->imgTool(6), Qt::LeftButton); }, "addin/index.html"},
        {"tool naming TSM.HLP", [&] { QTest::mouseClick(f->imgTool(7), Qt::LeftButton); }, "tsm/index.html"},
        {"tool naming Vspeller.hlp", [&] { QTest::mouseClick(f->imgTool(8), Qt::LeftButton); },
         "addin/speller.html#spell-check"},
        {"tool naming the report's", [&] { QTest::mouseClick(f->imgTool(9), Qt::LeftButton); }, "report/index.html"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        sandbox.dialogs->helpShown.clear();
        c.act();
        // Each action must lead to exactly one help place, the page and anchor given in its case.
        EXPECT_EQ(testsupport::helpPlaces(*sandbox.dialogs), std::vector<std::string>{c.opens});
    }
    // None of the actions may end in a message.
    EXPECT_TRUE(sandbox.dialogs->messages.empty());
}

// A click on the tool box's background, or on the title of the window it
// is docked in, takes the keys from where the user typed, so that F1 then
// opens the tool box's help.
TEST(ToolBoxHelp, F1AfterAClickOnTheBackgroundOrTitleOpensTheToolBoxsHelp) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    dobMainForm* f = box->form();
    for (bool onTitle : {false, true}) {
        SCOPED_TRACE(onTitle ? "title" : "background");
        // A new shell for each case; the form is docked into it and taken back out at the end.
        QMainWindow shell;
        auto* elsewhere = new QLineEdit(&shell);  // where the user typed before
        shell.setCentralWidget(elsewhere);
        auto* dock = new QDockWidget("VB Halvornex", &shell);
        shell.addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->setWidget(f);
        shell.show();
        QApplication::setActiveWindow(&shell);
        elsewhere->setFocus();
        // The title is clicked halfway across and 4 px from the dock's top; the background is
        // clicked 3 px inside the form's bottom-right corner, away from the buttons.
        if (onTitle)
            QTest::mouseClick(dock, Qt::LeftButton, {}, QPoint(dock->width() / 2, 4));
        else
            QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(f->width() - 3, f->height() - 3));
        // Either click must move focus from the line edit to the form itself.
        ASSERT_EQ(QApplication::focusWidget(), f);
        sandbox.dialogs->helpShown.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        EXPECT_EQ(testsupport::helpPlaces(*sandbox.dialogs), std::vector<std::string>{"addin/toolbox.html#toolbox"});
        f->setParent(nullptr);  // the document owns its form
    }
    EXPECT_TRUE(sandbox.dialogs->messages.empty());
}

// The page F1 opens from the tool box names what the tool box offers: each
// of its own buttons by its name, and each entry of its right-click menu by
// its caption (but the help entry, whose caption names what was clicked).
TEST(ToolBoxHelp, ThePageNamesEveryButtonOfItsOwnAndEveryMenuEntry) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    dobMainForm* f = box->form();
    QTest::keyClick(f, Qt::Key_F1);
    ASSERT_EQ(sandbox.dialogs->helpShown.size(), 1u);
    // The page text is read from the file and context of the single help request that F1 made.
    const std::string help =
        testsupport::helpText(sandbox.dialogs->helpShown[0].file, sandbox.dialogs->helpShown[0].context);
    ASSERT_FALSE(help.empty());
    for (int i = 0; i < ToolBox::kBuiltInButtons; ++i)
        EXPECT_NE(help.find(f->imgTool(i)->ToolTipText()), std::string::npos) << f->imgTool(i)->ToolTipText();
    for (QAction* a : f->mnuToolPopUp()->actions()) {
        if (a->isSeparator() || a == f->mnuHelp()) continue;
        // The '&' is removed and the caption is converted to the code page, because the help text
        // is searched as a byte string.
        const std::string caption = vbrt::toCp1252(QString(a->text()).remove('&'));
        EXPECT_NE(help.find(caption), std::string::npos) << caption;
    }
}

}  // namespace

namespace {

QAccessibleInterface* accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// The tool box as a screen reader or a test client sees it: each button is a
// push button named by its tool, which Press runs and ShowMenu opens the
// pop-up menu of; the pop-up menu is one of the tool box's children.
TEST(ToolBoxAccessibility, ButtonsAreNamedAndPressedAndTheMenuIsAChild) {
    ToolBoxSandbox sandbox;
    dobMainPtr box = sandbox.makeToolBox(400, 100);
    dobMainForm* f = box->form();
    QAccessibleInterface* form = accessible(f);
    ASSERT_TRUE(form);
    std::vector<std::string> buttons;
    QAccessibleInterface* menu = nullptr;
    for (int i = 0; i < form->childCount(); ++i) {
        QAccessibleInterface* child = form->child(i);
        ASSERT_TRUE(child);
        if (child->role() == QAccessible::PopupMenu) menu = child;
        // Hidden buttons, such as separators, are skipped; disabled ones are named, but their
        // actions are not checked.
        if (child->role() != QAccessible::Button || child->state().invisible) continue;
        buttons.push_back(child->text(QAccessible::Name).toStdString());
        if (child->state().disabled) continue;
        EXPECT_EQ(child->actionInterface()->actionNames(), (QStringList{QAccessibleActionInterface::pressAction(),
                                                                        QAccessibleActionInterface::showMenuAction()}))
            << buttons.back();
    }
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), "Tool Set Manager"), 2);  // the built-in one and the tool
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), "Options"), 1);
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), "Format Procedure"), 1);
    // No visible button may lack a name.
    EXPECT_EQ(std::count(buttons.begin(), buttons.end(), ""), 0);
    ASSERT_TRUE(menu) << "the pop-up menu is no child of the tool box";
    EXPECT_EQ(menu->text(QAccessible::Name), "VB Halvornex");
    // The pop-up menu must be the form's last accessible child.
    EXPECT_EQ(form->indexOfChild(menu), form->childCount() - 1);

    // Press does what a click does: the first button starts the manager.
    QAccessibleInterface* manager = accessible(f->imgTool(0));
    ASSERT_EQ(manager->text(QAccessible::Name), "Tool Set Manager");
    manager->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    ASSERT_EQ(sandbox.services->started.size(), 1u);
    EXPECT_EQ(sandbox.services->started[0].front(), sandbox.root + "/VBHLVTSM");
    // ShowMenu opens the button's pop-up menu, its help entry the tool's.
    accessible(f->imgTool(8))->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
    EXPECT_TRUE(f->mnuToolPopUp()->isVisible());
    EXPECT_EQ(f->mnuHelp()->text(), "Help with Format Procedure");
    // Only menu items are collected, so separators are left out.
    std::vector<std::string> entries;
    for (int i = 0; i < menu->childCount(); ++i)
        if (menu->child(i)->role() == QAccessible::MenuItem)
            entries.push_back(menu->child(i)->text(QAccessible::Name).toStdString());
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front(), "Help with Format Procedure");
    f->mnuToolPopUp()->hide();
    // Nothing else a client acts on is left without a name or an action,
    // nor out of the keys' reach. The tool box stays on Escape; the sample
    // set's own "Tool Set Manager" tool shares the built-in button's name.
    EXPECT_EQ(testsupport::accessibilityFaults(*f, {false, true}),
              std::vector<std::string>{"Tool Set Manager: two controls"});
}

}  // namespace
