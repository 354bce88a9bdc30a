// Every way to the add-in's help from its windows, inside the IDE or
// opened by macros: Help buttons, and F1 in each window, with the page and
// anchor each must open. (The tool box's entries are tested with the tool
// box.)
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <functional>
#include <memory>

#include "testsupport/help_places.h"
#include "UseTrace/frmAddIn.h"
#include "VBStencils/frmEditCodeTemplate.h"
#include "VBStencils/frmEditPropTemplate.h"
#include "addin/formatter/dialog/frm_code_format_props.h"
#include "addin/formatter/ks_code_lines.h"
#include "addin/host/vbhconnect/Connect.h"
#include "addin/host/vbhconnect/frmEditorPrompt.h"
#include "addin/host/vbhmacros/frmMacroEditor.h"
#include "addin/host/vbhoptions/frmDirSel.h"
#include "addin/host/vbhoptions/frmFilter.h"
#include "addin/host/vbhoptions/frmFindMacro.h"
#include "addin/host/vbhoptions/frmOption.h"
#include "addin/host/vbhoptions/frmShowColumns.h"
#include "addin/host/vbhwindows/dobAbout.h"
#include "addin/host/vbhwindows/dobMessage.h"
#include "addin/host/vbhtoolbox/toolbox_services.h"
#include "addin/host/vbhwindows/dobStatus.h"
#include "addin/macro/help/save_prompt_forms.h"
#include "addin/macro/speller/frmSpellCheck.h"
#include "addin/macro/speller/spell_dialog_services.h"
#include "common/vbhtoolhelp/frmToolHelp.h"
#include "testsupport/accessibility_check.h"
#include "testsupport/recording_dialog_service.h"

namespace {

using ksformatter::frmCodeFormatProps;
using macrohelp::frmYesNoCancel;
using macrohelp::frmYesNoCancelAll;
using options::frmDirSel;
using options::frmFilter;
using options::frmFindMacro;
using options::frmOption;
using options::frmShowColumns;
using usetrace::frmAddIn;

// QTest delivers the F1 press and release straight to the given widget, so the help shown depends
// on that widget and its ancestors, not on where the focus happens to be.
void pressF1(QWidget* on) { QTest::keyClick(on, Qt::Key_F1); }

// F1 on the first control of a kind in the window, else on the window.
template <typename Control>
void pressF1On(QWidget& window) {
    // This takes the first descendant of the requested type that findChild returns. If the window
    // has none, the result is null and F1 goes to the window itself. The page opened must be the
    // same either way.
    auto* control = window.findChild<Control*>();
    pressF1(control ? static_cast<QWidget*>(control) : &window);
}

// Captions are compared exactly, mnemonic ampersand included, so callers pass "&Help" rather than
// "Help". Returns nullptr when no button has that text.
QPushButton* buttonCaptioned(QWidget& window, const QString& caption) {
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

// Each case names a way into help, an action that triggers it, and the one page and anchor it must
// open. The recorded help requests are cleared before each action, so every case is judged only by
// what its own action asked for.
TEST(AddInHelp, EveryHelpEntryOfTheAddInsWindowsOpensItsPageAndAnchor) {
    // The cases drive modal dialogs through this service's modalDrivers and read back the help it
    // recorded, so it must outlive every case.
    testsupport::ScopedDialogService dialogs;
    // A single directory picker serves both Options cases and the Select Directory case, which
    // presses F1 on it directly without showing it.
    frmDirSel picker;
    frmCodeFormatProps formatter;
    // The formatter dialog is shown once and shared, so its current tab carries from one case to
    // the next. The "before a tab was chosen" case must stay ahead of the tab cases, which set the
    // index and never restore it.
    formatter.show();
    auto* tabs = formatter.findChild<QTabWidget*>();
    ASSERT_TRUE(tabs);
    // The action runs only after the tab index is set. The indices and anchors that follow pair up
    // as 0 with general, 1 with indent, 3 with long, 6 with dim and 7 with split.
    auto onTab = [&](int index, std::function<void()> then) {
        tabs->setCurrentIndex(index);
        then();
    };
    const struct {
        const char* entry;
        std::function<void()> act;
        const char* opens;
    } cases[] = {
        {"Options: Help",
         [&] {
             // The driver runs on the modal dialog once ShowOptionsDialog opens it. It clicks Help
             // and then rejects, so the modal loop ends and ShowOptionsDialog returns before the
             // check.
             dialogs->modalDrivers.push_back([](QDialog& d) {
                 QTest::mouseClick(static_cast<frmOption&>(d).cmdHelp(), Qt::LeftButton);
                 d.reject();
             });
             ShowOptionsDialog(picker);
         },
         "addin/options.html#options"},
        {"Options: F1",
         [&] {
             dialogs->modalDrivers.push_back([](QDialog& d) {
                 // F1 in the path field must reach the same anchor as the Help button, so both
                 // Options cases expect one place.
                 pressF1(static_cast<frmOption&>(d).txtMacroPath());
                 d.reject();
             });
             ShowOptionsDialog(picker);
         },
         "addin/options.html#options"},
        {"Select Directory: F1", [&] { pressF1(picker.txtDestination()); }, "addin/options.html#select-directory"},
        {"Find Macro: F1",
         [&] {
             frmFindMacro w;
             pressF1On<QPushButton>(w);
         },
         "addin/options.html#find-macro"},
        {"Filter: F1",
         [&] {
             frmFilter w;
             pressF1On<QCheckBox>(w);
         },
         "addin/options.html#find-macro-filter"},
        {"Show Columns: F1",
         [&] {
             frmShowColumns w;
             pressF1On<QCheckBox>(w);
         },
         "addin/options.html#find-macro-columns"},
        {"editor prompt: F1",
         [&] {
             frmEditorPrompt w;
             pressF1On<QPushButton>(w);
         },
         "addin/toolbox.html#editor-prompt"},
        {"tool help: F1",
         [&] {
             // The popup that ShowToolHelp opens is looked up among the visible top-level widgets.
             // If more than one matches, the last one in that list is used.
             auto connect = std::make_shared<Connect>();
             connect->ShowToolHelp("Tool", "Some help");
             frmToolHelp* popup = nullptr;
             for (QWidget* w : QApplication::topLevelWidgets())
                 if (auto* p = qobject_cast<frmToolHelp*>(w); p && p->isVisible()) popup = p;
             // A failing ASSERT here returns only from this lambda. The loop's EXPECT then still
             // runs and reports that no help was recorded.
             ASSERT_TRUE(popup);
             pressF1(popup->helpBox());
             // Closing the popup keeps it from staying visible, where a later search of the
             // top-level widgets could find it.
             popup->close();
         },
         "addin/toolbox.html#tool-help"},
        {"status window: F1",
         [&] {
             dobStatus d;
             pressF1(d.form());
         },
         "addin/toolbox.html#status-window"},
        {"message window: F1",
         [&] {
             dobMessage d;
             pressF1(d.form());
         },
         "addin/toolbox.html#message-window"},
        {"About window: F1",
         [&] {
             dobAbout d;
             pressF1(d.form());
         },
         "addin/toolbox.html#about-window"},
        {"macro editor: F1",
         [&] {
             // F1 goes to the editor's focus widget when it has one, else to the form, so the
             // anchor must hold for whichever of the two receives the key.
             frmMacroEditor editor(nullptr);
             pressF1(editor.form()->focusWidget() ? editor.form()->focusWidget() : editor.form());
         },
         "addin/macros.html#macro-editor"},
        {"save question: F1",
         [&] {
             frmYesNoCancel w;
             pressF1On<QPushButton>(w);
         },
         "addin/macros.html#save-questions"},
        {"formatter: Help before a tab was chosen",
         [&] { QTest::mouseClick(buttonCaptioned(formatter, "&Help"), Qt::LeftButton); },
         "addin/formatter.html#general"},
        {"formatter: Help on Split",
         [&] { onTab(7, [&] { QTest::mouseClick(buttonCaptioned(formatter, "&Help"), Qt::LeftButton); }); },
         "addin/formatter.html#split"},
        {"formatter: Help on Indent",
         [&] { onTab(1, [&] { QTest::mouseClick(buttonCaptioned(formatter, "&Help"), Qt::LeftButton); }); },
         "addin/formatter.html#indent"},
        {"formatter: Help on General",
         [&] { onTab(0, [&] { QTest::mouseClick(buttonCaptioned(formatter, "&Help"), Qt::LeftButton); }); },
         "addin/formatter.html#general"},
        {"formatter: Help on Long",
         [&] { onTab(3, [&] { QTest::mouseClick(buttonCaptioned(formatter, "&Help"), Qt::LeftButton); }); },
         "addin/formatter.html#long"},
        {"formatter: F1 on the Dim tab",
         [&] {
             // The window is made active and the tab bar given the focus before F1, so the key is
             // taken on the Dim tab as a user would press it there.
             onTab(6, [&] {
                 QApplication::setActiveWindow(&formatter);
                 tabs->tabBar()->setFocus();
                 pressF1(tabs->tabBar());
             });
         },
         "addin/formatter.html#dim"},
        {"formatter: F1 on a check box",
         [&] {
             // F1 on a check box of tab 0 expects the page-wide formatter anchor, not the general
             // anchor that the Help button gives on that same tab.
             onTab(0, [&] {
                 auto* box = formatter.findChild<QCheckBox*>();
                 box->setFocus();
                 pressF1(box);
             });
         },
         "addin/formatter.html#formatter"},
        {"spell check: F1",
         [&] {
             // This dialog is shown and made active, and F1 is pressed in its ReplaceWith field
             // rather than on the window.
             frmSpellCheck w(std::make_shared<SpellDialogServices>());
             w.show();
             QApplication::setActiveWindow(&w);
             QTest::keyClick(w.ReplaceWith, Qt::Key_F1);
         },
         "addin/speller.html#spell-check"},
        {"where-used browser: F1",
         [&] {
             frmAddIn w;
             pressF1On<QPushButton>(w);
         },
         "addin/usetrace.html#where-used"},
        {"code template: F1",
         [&] {
             frmEditCodeTemplate w;
             pressF1On<QLineEdit>(w);
         },
         "addin/templates.html#code-template-dialog"},
        {"property template: F1",
         [&] {
             frmEditPropTemplate w;
             pressF1On<QLineEdit>(w);
         },
         "addin/templates.html#property-template-dialog"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        // Comparing against a one-element vector means exactly one help request. Opening the page
        // twice, or opening nothing, fails the case.
        dialogs->helpShown.clear();
        c.act();
        EXPECT_EQ(testsupport::helpPlaces(*dialogs), std::vector<std::string>{c.opens});
    }
}

// The status and About windows sit in docks beside a window whose box has
// the focus: a click on their text takes the focus there, so that F1 then
// opens their own topics.
TEST(AddInHelp, AClickInTheStatusOrAboutWindowTakesTheFocusThereForF1) {
    // The docked forms belong to status and about, which outlive the per-case shells built below.
    testsupport::ScopedDialogService dialogs;
    dobStatus status;
    dobAbout about;
    // Non-ASCII label text checks that the click moves the focus whatever the label shows.
    status.form()->lblMsg()->setText("Caf\xc3\xa9 is formatted");
    const struct {
        const char* window;
        QWidget* form;
        QWidget* clicked;
        const char* opens;
    } cases[] = {{"status window", status.form(), status.form()->lblMsg(), "addin/toolbox.html#status-window"},
                 {"About window", about.form(), about.form()->lblDisclaimer(), "addin/toolbox.html#about-window"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // A fresh shell is built on each pass and destroyed at the end of that pass, taking its
        // dock and line edit with it.
        QMainWindow shell;
        auto* elsewhere = new QLineEdit(&shell);  // where the user typed before
        shell.setCentralWidget(elsewhere);
        auto* dock = new QDockWidget(c.window, &shell);
        shell.addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->setWidget(c.form);
        shell.show();
        QApplication::setActiveWindow(&shell);
        // The focus starts in the shell's line edit, so the check below passes only if the click
        // on the label moves it.
        elsewhere->setFocus();
        QTest::mouseClick(c.clicked, Qt::LeftButton);
        ASSERT_TRUE(QApplication::focusWidget());
        // Either the form itself or any control inside it counts as having taken the focus.
        EXPECT_TRUE(c.form->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == c.form);
        dialogs->helpShown.clear();
        // F1 goes to whatever now holds the focus, not to the clicked label, which is how a user's
        // key press would arrive.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        EXPECT_EQ(testsupport::helpPlaces(*dialogs), std::vector<std::string>{c.opens});
        // Qt deletes a widget's children with it. Without detaching the form here, the shell's
        // destruction at the end of the pass would delete a form that status or about still holds.
        c.form->setParent(nullptr);  // the document owns its form
    }
}

}  // namespace

namespace {

using ksformatter::frmCodeFormatProps;
using macrohelp::frmYesNoCancelAll;
using options::frmDirSel;
using options::frmFilter;
using options::frmFindMacro;
using options::frmOption;
using options::frmShowColumns;
using usetrace::frmAddIn;

// Each window of the add-in as a screen reader or a test client sees it:
// every control it can act on has a name (its caption, or its Part name),
// every button can be pressed.
TEST(AddInAccessibility, EveryWindowsControlsHaveNamesAndButtonsPress) {
    // As in the help test, the dialogs made below run under this service for the whole test.
    testsupport::ScopedDialogService dialogs;
    frmDirSel picker;
    ksformatter::ksCodeLines formatted;
    const struct {
        const char* window;
        std::function<std::unique_ptr<QWidget>()> make;
    } cases[] = {
        {"Options", [&] { return std::make_unique<frmOption>(picker); }},
        {"Select Directory", [] { return std::make_unique<frmDirSel>(); }},
        {"Find Macro", [] { return std::make_unique<frmFindMacro>(); }},
        {"Filter", [] { return std::make_unique<frmFilter>(); }},
        {"Show Columns", [] { return std::make_unique<frmShowColumns>(); }},
        {"editor prompt", [] { return std::make_unique<frmEditorPrompt>(); }},
        {"formatter",
         [&] {
             // Shown with settings, as ksCodeLines shows it.
             auto dialog = std::make_unique<frmCodeFormatProps>();
             // CodeLines points at formatted before ShowSettings is called, and formatted outlives
             // every window the loop makes.
             dialog->CodeLines = &formatted;
             dialog->ShowSettings();
             return dialog;
         }},
        {"spell check", [] { return std::make_unique<frmSpellCheck>(std::make_shared<SpellDialogServices>()); }},
        {"save question", [] { return std::make_unique<frmYesNoCancelAll>(); }},
        {"where-used browser", [] { return std::make_unique<frmAddIn>(); }},
        {"code template", [] { return std::make_unique<frmEditCodeTemplate>(); }},
        {"property template", [] { return std::make_unique<frmEditPropTemplate>(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        // Each window is built fresh for its case and deleted when the pass ends, so no case sees
        // another case's state.
        std::unique_ptr<QWidget> window = c.make();
        // An empty list means the check found no fault in this window.
        EXPECT_EQ(testsupport::accessibilityFaults(*window), std::vector<std::string>{});
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(window.get());
        // ASSERT stops the test here, so role() is never called on a null interface.
        ASSERT_TRUE(iface);
        // A window says it is one: a dialog or a window, never a bare area.
        EXPECT_TRUE(iface->role() == QAccessible::Dialog || iface->role() == QAccessible::Window) << iface->role();
    }
    // The tool windows: each the form of its document, shown in a dock as
    // the shell shows it.
    dobStatus status;
    // These forms are checked inside a dock, as the shell hosts them, and are detached afterwards
    // for the same ownership reason as above.
    dobMessage messages;
    dobAbout about;
    for (const auto& [window, form] : {std::pair<const char*, QWidget*>{"status window", status.form()},
                                       {"message window", messages.form()},
                                       {"About window", about.form()}}) {
        SCOPED_TRACE(window);
        ASSERT_TRUE(form);
        QMainWindow shell;
        auto* dock = new QDockWidget(window, &shell);
        shell.addDockWidget(Qt::RightDockWidgetArea, dock);
        dock->setWidget(form);
        shell.show();
        EXPECT_EQ(testsupport::accessibilityFaults(*form), std::vector<std::string>{});
        // The dock is checked as well as the form, since a screen reader reaches the form through
        // the dock.
        EXPECT_EQ(testsupport::accessibilityFaults(*dock), std::vector<std::string>{});
        form->setParent(nullptr);  // the document owns its form
    }
    // The windows of their own: the editor stays on Escape, as an editor
    // does; the tool help, with its topic as the tool box gives it, closes.
    frmMacroEditor editor(nullptr);
    frmToolHelp toolHelp;
    // toolHelp lives on the stack. With WA_DeleteOnClose left on, closing it would delete it, and
    // the stack would then destroy it a second time.
    toolHelp.setAttribute(Qt::WA_DeleteOnClose, false);
    giveAddInHelpTopic(&toolHelp, 42);
    // The title is passed as a narrow string holding byte 0xE9. The name check below then compares
    // it against the UTF-8 "Café".
    toolHelp.ShowHelp("Some help", 10, 10, "Caf\xe9");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(toolHelp.helpBox())->text(QAccessible::Name),
              QString::fromUtf8("Help For Café"));
    const struct {
        const char* window;
        QWidget* form;
        testsupport::KeyExpectations keys;
    } windows[] = {{"macro editor", editor.form(), {false, true}}, {"tool help", &toolHelp, {}}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        EXPECT_EQ(testsupport::accessibilityFaults(*w.form, w.keys), std::vector<std::string>{});
    }
}

// The Options dialog is shown before its fields are queried. Each path field must carry its
// label's text as its accessible name, and the browse button must carry a name of its own.
TEST(AddInAccessibility, OptionsPathFieldsAreNamedByTheirLabels) {
    testsupport::ScopedDialogService dialogs;
    frmDirSel picker;
    frmOption options(picker);
    options.show();
    // The helper dereferences the queried interface without a null check, so each widget passed to
    // it needs one.
    auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
    EXPECT_EQ(name(options.txtTSPath()), "Tool set path");
    EXPECT_EQ(name(options.txtMacroPath()), "Macro path");
    EXPECT_EQ(name(options.txtPTS()), "Permanent tool set");
    EXPECT_EQ(name(options.cmdTSPath()), "Choose tool set path");
}

}  // namespace
