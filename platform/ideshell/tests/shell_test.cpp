// The shell driven headless: a project opened, text selected in a code
// window and read back through the pane, a designer clicked, Run and End,
// and a test add-in connected through the Add-In Manager that makes a tool
// window and a menu entry which is then clicked. With IDESHELL_SCREENSHOT
// set, the main window is saved there as a PNG.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <map>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QDir>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <set>

#include "ide/tests/fixture.h"
#include "automation/registry.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"
#include "ide/model_util.h"
#include "ideshell/addin_list.h"
#include "ideshell/addin_manager.h"
#include "ideshell/code_window.h"
#include "testsupport/accessibility_check.h"
#include "ideshell/designer_view.h"
#include "ideshell/qt_services.h"
#include "ideshell/shell.h"
#include "vbprofile/private_profile.h"
#include "vbprofile/settings_store.h"
#include "testsupport/corpus.h"
#include "testsupport/recording_dialog_service.h"
#include "vbrt/cp1252.h"

using namespace ide;
using automation::Args;
using automation::ClassBuilder;
using automation::ClassInfo;
using automation::Variant;

namespace {

// The document of the test add-in's tool window.
class TestToolDoc : public automation::Object, public ideshell::ToolWindowDocument {
public:
    const ClassInfo& classInfo() const override {
        static const ClassInfo info =
            ClassBuilder<TestToolDoc>("docTestTool")
                .property(
                    "Message", [](TestToolDoc& d) { return Variant(d.message.toStdString()); },
                    [](TestToolDoc& d, const Variant& v) {
                        d.message = QString::fromStdString(v.toString());
                        if (d.label) d.label->setText(d.message);
                    })
                .build();
        return info;
    }
    QWidget* createWidget(QWidget* parent) override {
        label = new QLabel(message, parent);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumSize(220, 120);
        return label;
    }
    QString message = "Test tool window";
    QPointer<QLabel> label;
};

// An add-in that, on connection, makes a tool window and an "Add-Ins" menu
// entry whose click writes into the tool window; all through calls by name.
class TestAddIn : public automation::Object {
public:
    static int& clicks() {
        static int n = 0;
        return n;
    }
    static std::string& positionKey() {
        static std::string key = "9 9 9 Test Key";
        return key;
    }
    const ClassInfo& classInfo() const override {
        static const ClassInfo info =
            ClassBuilder<TestAddIn>("Connect")
                .method("OnConnection",
                        [](TestAddIn& self, Args& a) {
                            auto vbe = a.get(0).toObject();
                            Args create{a.get(2), Variant("ShellTest.docTestTool"), Variant("Test Tool"),
                                        Variant(positionKey()), Variant()};
                            auto windows = vbe->get("Windows").toObject();
                            self.window =
                                windows->invoke("CreateToolWindow", automation::CallKind::Method, create).toObject();
                            self.doc = create.values()[4].toObject();
                            self.window->let("Visible", Variant(true));
                            Args bar{Variant("Add-Ins")};
                            auto controls = vbe->get("CommandBars")
                                                .toObject()
                                                ->invoke("Item", automation::CallKind::Get, bar)
                                                .toObject()
                                                ->get("Controls")
                                                .toObject();
                            self.entry = controls->call("Add", {Variant(int32_t(1))}).toObject();
                            self.entry->let("Caption", Variant("Test Entry"));
                            Args ev{Variant(self.entry)};
                            self.events = vbe->get("Events")
                                              .toObject()
                                              ->invoke("CommandBarEvents", automation::CallKind::Get, ev)
                                              .toObject();
                            auto* doc = self.doc.get();
                            self.events->connectEvent("Click", [doc](Args&) {
                                ++clicks();
                                doc->let("Message", Variant("Clicked " + std::to_string(clicks())));
                            });
                            return Variant();
                        })
                .method("OnDisconnection",
                        [](TestAddIn& self, Args&) {
                            if (self.entry) self.entry->call("Delete");
                            if (self.window) self.window->call("Close");
                            return Variant();
                        })
                .method("OnStartupComplete", [](TestAddIn&, Args&) { return Variant(); })
                .method("OnAddInsUpdate", [](TestAddIn&, Args&) { return Variant(); })
                .build();
        return info;
    }
    automation::ObjectPtr window, doc, entry, events;
};

// A document whose face asks for half a screen of width, as an About window's texts do.
class WideDoc : public automation::Object, public ideshell::ToolWindowDocument {
public:
    const ClassInfo& classInfo() const override {
        static const ClassInfo info = ClassBuilder<WideDoc>("docWide").build();
        return info;
    }
    QWidget* createWidget(QWidget* parent) override {
        auto* label = new QLabel(QString("a long legal text ").repeated(40), parent);
        label->setWordWrap(true);
        return label;
    }
};

class FailingAddIn : public automation::Object {
public:
    const ClassInfo& classInfo() const override {
        static const ClassInfo info =
            ClassBuilder<FailingAddIn>("Connect")
                .method("OnConnection",
                        [](FailingAddIn&, Args&) -> Variant { automation::raise(7, "Failing", "Out of memory"); })
                .build();
        return info;
    }
};

// The events of the model's Components and Files sources, by name.
class EventLog {
public:
    explicit EventLog(const std::shared_ptr<VBE>& vbe) {
        const std::pair<EventSource::Kind, std::vector<const char*>> kinds[] = {
            {EventSource::Components,
             {"ItemAdded", "ItemRemoved", "ItemRenamed", "ItemSelected", "ItemActivated", "ItemReloaded"}},
            {EventSource::Files,
             {"AfterAddFile", "AfterRemoveFile", "AfterWriteFile", "AfterChangeFileName", "RequestWriteFile",
              "RequestChangeFileName", "DoGetNewFileName"}},
            {EventSource::Projects, {"ItemAdded", "ItemRemoved", "ItemRenamed"}},
        };
        for (const auto& [kind, names] : kinds) {
            auto source = vbe->Events()->source(kind);
            const std::string prefix = kind == EventSource::Components ? "Components_"
                                       : kind == EventSource::Files    ? "Files_"
                                                                       : "Projects_";
            for (const char* name : names)
                source->connectEvent(name, [this, event = prefix + name](Args&) { events.push_back(event); });
            sources_.push_back(source);
        }
    }
    // What a command raised, leaving out the selection and activation that
    // follow every command on a component.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        for (const auto& e : events)
            if (e != "Components_ItemSelected" && e != "Components_ItemActivated") out.push_back(e);
        events.clear();
        return out;
    }
    std::vector<std::string> events;

private:
    std::vector<std::shared_ptr<EventSource>> sources_;
};

class Shell : public ::testing::Test {
protected:
    idetest::TempDir home;
    idetest::FixtureProject fx;  // the files; the shell opens them into its own model
    std::shared_ptr<VBE> vbe = VBE::create();
    // Answers questions with a chosen button and file dialogs with chosen paths.
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    std::unique_ptr<ideshell::MainWindow> window;

    void SetUp() override {
        setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
        setenv("HALVORNEX_WINDOWS_DIR", home.path().c_str(), 1);
        automation::Registry::instance().registerClass("ShellTest.Connect",
                                                       [] { return std::make_shared<TestAddIn>(); });
        automation::Registry::instance().registerClass("ShellTest.Failing",
                                                       [] { return std::make_shared<FailingAddIn>(); });
        automation::Registry::instance().registerClass("ShellTest.docTestTool",
                                                       [] { return std::make_shared<TestToolDoc>(); });
        automation::Registry::instance().registerClass("ShellTest.docWide", [] { return std::make_shared<WideDoc>(); });
        TestAddIn::clicks() = 0;
        TestAddIn::positionKey() = "9 9 9 Test Key";
        vbe->setPrompter(prompter);
        window = std::make_unique<ideshell::MainWindow>(vbe);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->openProject(QString::fromStdString(fx.project->FileName())));
    }
    void TearDown() override { window->close(); }

    QTreeWidgetItem* treeItem(const QString& startsWith) {
        for (QTreeWidgetItem* item :
             window->projectTree()->findItems(startsWith, Qt::MatchStartsWith | Qt::MatchRecursive))
            return item;
        return nullptr;
    }
    std::shared_ptr<VBComponent> component(const std::string& name) {
        return vbe->ActiveVBProject()->VBComponents()->Item(Variant(name));
    }
    QAction* command(const char* bar, const char* caption) {
        return window->actionOf(vbe->CommandBars()->Item(Variant(bar))->Controls()->Item(Variant(caption)));
    }
};

}  // namespace

TEST_F(Shell, OpensAProjectIntoTheTree) {
    EXPECT_EQ(vbe->VBProjects()->Count(), 1);
    ASSERT_TRUE(treeItem("Project1 (Project1.vbp)"));
    ASSERT_TRUE(treeItem("Module1 (Module1.bas)"));
    ASSERT_TRUE(treeItem("Form1 (FORM1.FRM)"));
    EXPECT_FALSE(window->openProject(QString::fromStdString(home.path() + "/missing.vbp")));
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_NE(prompter->shown[0].text.find("missing.vbp"), std::string::npos);
}

// Each kind of component stands in the folder the IDE gives it; a related
// document is no form.
TEST_F(Shell, TheTreePutsEachKindOfComponentInItsFolder) {
    const std::string folder = home.path() + "/Caf\xC3\xA9 kinds";
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(folder.c_str())));
    auto write = [&](const std::string& name, const std::string& text) {
        QFile f(QString::fromUtf8((folder + "/" + name).c_str()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), static_cast<qint64>(text.size()));
    };
    write("Kinds.vbp",
          idetest::crlf({"Type=Exe", "Module=mMain; mMain.bas", "RelatedDoc=Notes.txt", "Name=\"Kinds\""}));
    write("mMain.bas", idetest::crlf({"Attribute VB_Name = \"mMain\"", "Sub Main()", "End Sub"}));
    write("Notes.txt", "notes\r\n");
    ASSERT_TRUE(window->openProject(QString::fromUtf8((folder + "/Kinds.vbp").c_str())));
    auto folderOf = [&](const QString& item) {
        QTreeWidgetItem* found = treeItem(item);
        return found && found->parent() ? found->parent()->text(0).toStdString() : std::string("(none)");
    };
    EXPECT_EQ(folderOf("mMain"), "Modules");
    EXPECT_EQ(folderOf("Notes"), "Related Documents");
    EXPECT_EQ(folderOf("Class1"), "Class Modules");
    EXPECT_EQ(folderOf("Form1"), "Forms");
    if (const char* shot = std::getenv("IDESHELL_SCREENSHOT")) window->grab().save(QString(shot) + "-kinds.png");
}

// Project > Add File... opens in the folder of the project it adds to.
TEST_F(Shell, AddFileOpensInTheProjectsFolder) {
    const std::string folder = home.path() + "/Caf\xC3\xA9 project";
    ASSERT_TRUE(QDir().mkpath(QString::fromUtf8(folder.c_str())));
    QFile vbp(QString::fromUtf8((folder + "/Add.vbp").c_str()));
    ASSERT_TRUE(vbp.open(QIODevice::WriteOnly));
    vbp.write("Type=Exe\r\nName=\"Add\"\r\n");
    vbp.close();
    ASSERT_TRUE(window->openProject(QString::fromUtf8((folder + "/Add.vbp").c_str())));
    auto project = vbe->VBProjects()->Item(Variant("Add"));
    vbe->setActiveVBProject(project);
    vbe->setSelectedVBComponent(nullptr);
    prompter->openAnswer.clear();  // cancelled
    command("Project", "Add F&ile...")->trigger();
    EXPECT_EQ(prompter->openFolders, std::vector<std::string>{vbfs::directoryOf(project->FileName())});
    EXPECT_EQ(vbfs::directoryOf(project->FileName()), vbfs::suiteTextFromNative(folder));
}

TEST_F(Shell, SelectionInTheCodeWindowIsThePanesSelection) {
    QTreeWidgetItem* item = treeItem("Module1");
    ASSERT_TRUE(item);
    window->projectTree()->setCurrentItem(item);
    EXPECT_EQ(vbe->SelectedVBComponent(), component("Module1"));
    QRect itemRect = window->projectTree()->visualItemRect(item);
    ASSERT_FALSE(itemRect.isEmpty());
    // An item view takes a double click only on the item its press went to.
    QTest::mousePress(window->projectTree()->viewport(), Qt::LeftButton, {}, itemRect.center());
    QTest::mouseDClick(window->projectTree()->viewport(), Qt::LeftButton, {}, itemRect.center());
    auto pane = vbe->ActiveCodePane();
    ASSERT_TRUE(pane);
    ideshell::CodeWindow* editor = window->codeWindowOf(pane);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->toPlainText().startsWith("Option Explicit\n' module comment"));
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_Down);
    for (int i = 0; i < 8; ++i) QTest::keyClick(editor, Qt::Key_Right);
    for (int i = 0; i < 5; ++i) QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    Args sel{Variant(), Variant(), Variant(), Variant()};
    vbe->get("ActiveCodePane").toObject()->invoke("GetSelection", automation::CallKind::Method, sel);
    EXPECT_EQ(sel.values()[0].toLong(), 3);
    EXPECT_EQ(sel.values()[1].toLong(), 9);
    EXPECT_EQ(sel.values()[2].toLong(), 3);
    EXPECT_EQ(sel.values()[3].toLong(), 14);
    EXPECT_EQ(editor->textCursor().selectedText(), "Const");

    // The model moves the window: selection and top line.
    pane->SetSelection(31, 19, 31, 24);
    EXPECT_EQ(editor->textCursor().selectedText(), "Greet");
    pane->setTopLine(5);
    EXPECT_EQ(editor->verticalScrollBar()->value(), 4);
    editor->verticalScrollBar()->setValue(2);
    EXPECT_EQ(pane->TopLine(), 3);

    // Typing edits the module.
    QTest::keyClicks(editor, "Hello");
    EXPECT_EQ(pane->CodeModule()->Lines(31, 1), "Public Static Sub Hello()");
    EXPECT_TRUE(component("Module1")->IsDirty());
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(pane->CodeModule()->CountOfLines(), 34);
    EXPECT_EQ(pane->CodeModule()->Lines(32, 1), "()");

    // An add-in's edit shows in the window.
    pane->CodeModule()->ReplaceLine(1, "Option Base 1");
    EXPECT_TRUE(editor->toPlainText().startsWith("Option Base 1\n"));
}

TEST_F(Shell, TheDesignerShowsControlsAndSelectsOnClick) {
    component("Form1")->Activate();
    auto* view = window->designerOf(component("Form1"));
    ASSERT_TRUE(view);
    auto form = component("Form1")->Designer();
    auto cmd = form->findByName("cmdGo");
    QRect r = view->rectOf(cmd);
    EXPECT_EQ(r.size(), QSize(67, 25));
    QTest::mouseClick(view, Qt::LeftButton, {}, r.center());
    EXPECT_EQ(form->SelectedVBControls()->Count(), 1);
    EXPECT_EQ(form->SelectedVBControls()->Item(0), cmd);
    QTest::mouseClick(view, Qt::LeftButton, Qt::ControlModifier, view->rectOf(form->findByName("lstItems")).center());
    EXPECT_EQ(form->SelectedVBControls()->Count(), 2);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->rectOf(form->findByName("fraBox")).topLeft() + QPoint(2, 40));
    ASSERT_EQ(form->SelectedVBControls()->Count(), 1);
    EXPECT_EQ(form->SelectedVBControls()->Item(0)->name(), "fraBox");
}

// A form designer as a screen reader or a test client sees it: the form's
// controls as its children, each named by its name and class, with its role
// and whether it is selected.
TEST_F(Shell, TheDesignerTellsAClientItsControlsAndTheirSelection) {
    component("Form1")->Activate();
    auto* view = window->designerOf(component("Form1"));
    ASSERT_TRUE(view);
    auto form = component("Form1")->Designer();
    QAccessibleInterface* designer = QAccessible::queryAccessibleInterface(view);
    ASSERT_TRUE(designer);
    EXPECT_EQ(designer->text(QAccessible::Name), "Form designer: Form1");
    auto children = [&] {
        std::map<std::string, std::pair<QAccessible::Role, bool>> out;  // name -> role, selected
        for (int i = 0; i < designer->childCount(); ++i) {
            QAccessibleInterface* c = designer->child(i);
            EXPECT_TRUE(c && c->isValid());
            if (!c) continue;
            EXPECT_EQ(designer->indexOfChild(c), i);
            EXPECT_EQ(c->parent(), designer);
            out[c->text(QAccessible::Name).toStdString()] = {c->role(), c->state().selected};
        }
        return out;
    };
    auto before = children();
    ASSERT_TRUE(before.count("cmdGo CommandButton"));
    ASSERT_TRUE(before.count("lstItems ListBox"));
    ASSERT_TRUE(before.count("fraBox Frame"));
    EXPECT_EQ(before["cmdGo CommandButton"].first, QAccessible::PushButton);
    EXPECT_EQ(before["lstItems ListBox"].first, QAccessible::List);
    EXPECT_EQ(before["fraBox Frame"].first, QAccessible::Grouping);
    EXPECT_FALSE(before["cmdGo CommandButton"].second);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->rectOf(form->findByName("cmdGo")).center());
    auto after = children();
    EXPECT_TRUE(after["cmdGo CommandButton"].second);
    EXPECT_FALSE(after["lstItems ListBox"].second);
    // A point on the control finds it.
    const QPoint centre = view->mapToGlobal(view->rectOf(form->findByName("cmdGo")).center());
    QAccessibleInterface* hit = designer->childAt(centre.x(), centre.y());
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->text(QAccessible::Name), "cmdGo CommandButton");
    // A client selects as the mouse does: Press as a click, Toggle as a
    // click with Ctrl.
    auto act = [&](const char* name, const QString& action) {
        for (int i = 0; i < designer->childCount(); ++i)
            if (designer->child(i)->text(QAccessible::Name) == name) {
                ASSERT_TRUE(designer->child(i)->actionInterface());
                EXPECT_EQ(designer->child(i)->actionInterface()->actionNames(),
                          (QStringList{QAccessibleActionInterface::pressAction(),
                                       QAccessibleActionInterface::toggleAction()}));
                designer->child(i)->actionInterface()->doAction(action);
            }
    };
    act("lstItems ListBox", QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(children()["cmdGo CommandButton"].second);
    EXPECT_TRUE(children()["lstItems ListBox"].second);
    act("fraBox Frame", QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(children()["lstItems ListBox"].second);
    EXPECT_TRUE(children()["fraBox Frame"].second);
    act("lstItems ListBox", QAccessibleActionInterface::toggleAction());
    EXPECT_FALSE(children()["lstItems ListBox"].second);
    EXPECT_EQ(form->SelectedVBControls()->Count(), 1);
}

// The shell's windows as a screen reader or a test client sees them, with a
// code window and a designer open: every control a client can act on has a
// name, every button a Press, every window its role.
TEST_F(Shell, EveryWindowsControlsHaveNamesAndButtonsPress) {
    component("Module1")->CodeModule()->CodePane()->Show();
    component("Form1")->Activate();
    QApplication::processEvents();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        SCOPED_TRACE(top->windowTitle().toStdString() + " (" + top->metaObject()->className() + ")");
        // The shell stands in for the IDE, whose own help is none of the suite's.
        EXPECT_EQ(testsupport::accessibilityFaults(*top, {std::nullopt, false}), std::vector<std::string>{});
    }
    vbe->Addins()->Update();
    ideshell::AddInManager manager(vbe->Addins(), window.get());
    EXPECT_EQ(testsupport::accessibilityFaults(manager, {std::nullopt, false}), std::vector<std::string>{});
}

TEST_F(Shell, ActivatingADesignerLeavesNoActiveCodePane) {
    auto pane = component("Module1")->CodeModule()->CodePane();
    pane->Show();
    component("Form1")->Activate();
    EXPECT_EQ(vbe->ActiveCodePane(), nullptr);
    auto* mdi = window->findChild<QMdiArea*>();
    ASSERT_TRUE(mdi);
    QMdiSubWindow* codeSub = nullptr;
    QMdiSubWindow* designerSub = nullptr;
    for (QMdiSubWindow* sub : mdi->subWindowList()) {
        if (qobject_cast<ideshell::CodeWindow*>(sub->widget()))
            codeSub = sub;
        else
            designerSub = sub;
    }
    ASSERT_TRUE(codeSub && designerSub);
    // The user moves between the two windows.
    struct Step {
        QMdiSubWindow* sub;
        bool paneActive;
    };
    for (const Step& step :
         {Step{codeSub, true}, Step{designerSub, false}, Step{codeSub, true}, Step{designerSub, false}}) {
        mdi->setActiveSubWindow(step.sub);
        QApplication::processEvents();
        EXPECT_EQ(vbe->ActiveCodePane() == pane, step.paneActive);
        EXPECT_EQ(vbe->ActiveCodePane() == nullptr, !step.paneActive);
    }
}

TEST_F(Shell, RunAndEndFollowTheRunBar) {
    auto bar = vbe->CommandBars()->Item(Variant("Run"));
    auto start = bar->Controls()->Item(Variant("Start"));
    auto end = bar->Controls()->Item(Variant("End"));
    QAction* startAction = window->actionOf(start);
    ASSERT_TRUE(startAction);
    window->projectTree()->setCurrentItem(treeItem("Module1"));
    const char* const projectCommands[] = {"Add &Module",  "Add &Class Module", "Add &Form",
                                           "Add F&ile...", "&Remove",           "Re&name..."};
    for (const char* caption : projectCommands) EXPECT_TRUE(command("Project", caption)->isEnabled()) << caption;
    startAction->trigger();
    EXPECT_TRUE(vbe->running());
    EXPECT_TRUE(window->actionOf(end)->isEnabled());
    EXPECT_FALSE(window->actionOf(start)->isEnabled());
    // A running program's components are not added, removed or renamed.
    for (const char* caption : projectCommands) EXPECT_FALSE(command("Project", caption)->isEnabled()) << caption;
    window->actionOf(end)->trigger();
    EXPECT_FALSE(vbe->running());
    EXPECT_FALSE(window->actionOf(end)->isEnabled());
    for (const char* caption : projectCommands) EXPECT_TRUE(command("Project", caption)->isEnabled()) << caption;
}

// Nothing evaluates what is typed into the Immediate window: it says so
// under the line, and what was typed stays.
TEST_F(Shell, ALineTypedIntoTheImmediateWindowIsAnsweredThatItCannotBeEvaluated) {
    QPlainTextEdit* immediate = window->immediate();
    QApplication::setActiveWindow(window.get());
    immediate->setFocus();
    immediate->moveCursor(QTextCursor::End);
    QTest::keyClicks(immediate, "? 1+2");
    QTest::keyClick(immediate, Qt::Key_Return);
    const QStringList lines = immediate->toPlainText().split('\n');
    const auto typed = lines.indexOf("? 1+2");
    ASSERT_GE(typed, 0) << immediate->toPlainText().toStdString();
    ASSERT_GT(lines.size(), typed + 1);
    EXPECT_TRUE(lines[typed + 1].startsWith("Expressions cannot be evaluated here")) << lines[typed + 1].toStdString();
    if (const char* shot = std::getenv("IDESHELL_SCREENSHOT")) window->grab().save(QString(shot) + "-immediate.png");
    // An empty line is only a line.
    const int before = immediate->document()->blockCount();
    QTest::keyClick(immediate, Qt::Key_Return);
    EXPECT_EQ(immediate->document()->blockCount(), before + 1);
    EXPECT_FALSE(immediate->toPlainText().endsWith(lines[typed + 1] + "\n" + lines[typed + 1]));
}

TEST_F(Shell, AnAddInConnectedInTheManagerAddsAToolWindowAndAMenuEntry) {
    profile::WritePrivateProfileString("Add-Ins32", "ShellTest.Failing", "0", "vbaddin.ini");
    profile::WritePrivateProfileString("Add-Ins32", "ShellTest.Connect", "0", "vbaddin.ini");
    testsupport::ScopedDialogService dialogs;
    dialogs->strictModal = true;
    dialogs->modalDrivers.push_back([](QDialog& shown) {
        auto* dlg = qobject_cast<ideshell::AddInManager*>(&shown);
        ASSERT_TRUE(dlg);
        ASSERT_EQ(dlg->list()->topLevelItemCount(), 2);
        if (const char* shot = std::getenv("IDESHELL_SCREENSHOT")) dlg->grab().save(QString(shot) + "-addins.png");
        dlg->selectRow(0);
        dlg->loadedBox()->setChecked(true);
        dlg->selectRow(1);
        dlg->loadedBox()->setChecked(true);
        dlg->startupBox()->setChecked(true);
        dlg->apply();
        dlg->accept();
    });
    auto manager = vbe->CommandBars()->Item(Variant("Add-Ins"))->Controls()->Item(Variant("&Add-In Manager..."));
    window->actionOf(manager)->trigger();

    EXPECT_FALSE(vbe->Addins()->Item(Variant("ShellTest.Failing"))->Connect());
    ASSERT_EQ(prompter->shown.size(), 1u);
    EXPECT_NE(prompter->shown[0].text.find("Out of memory"), std::string::npos);
    auto addin = vbe->Addins()->Item(Variant("ShellTest.Connect"));
    ASSERT_TRUE(addin->Connect());
    EXPECT_EQ(profile::GetPrivateProfileString("Add-Ins32", "ShellTest.Connect", "", "vbaddin.ini"), "1");

    auto tool = vbe->Windows()->Item(Variant("Test Tool"));
    QDockWidget* dock = window->dockOf(tool);
    ASSERT_TRUE(dock);
    EXPECT_TRUE(dock->isVisible());
    EXPECT_EQ(dock->objectName(), "9 9 9 Test Key");
    auto* label = qobject_cast<QLabel*>(dock->widget());
    ASSERT_TRUE(label);

    auto entry = vbe->CommandBars()->Item(Variant("Add-Ins"))->Controls()->Item(Variant("Test Entry"));
    QAction* action = window->actionOf(entry);
    ASSERT_TRUE(action);
    action->trigger();
    EXPECT_EQ(TestAddIn::clicks(), 1);
    EXPECT_EQ(label->text(), "Clicked 1");

    component("Form1")->Activate();
    auto form = component("Form1")->Designer();
    form->selectOnly(form->findByName("cmdGo"));
    if (const char* shot = std::getenv("IDESHELL_SCREENSHOT")) {
        component("Module1")->CodeModule()->CodePane()->Show();
        component("Module1")->CodeModule()->CodePane()->SetSelection(13, 1, 15, 13);
        QTest::qWait(200);
        window->grab().save(shot);
    }

    // The dock's place is kept under its key and given back to the next window of that key.
    window->addDockWidget(Qt::LeftDockWidgetArea, dock);
    window->close();
    EXPECT_FALSE(addin->Connect());
    EXPECT_EQ(profile::GetSetting(ideshell::kSettingsApplication, ideshell::kToolWindowSection, "9 9 9 Test Key", "")
                  .substr(0, 4),
              "1,0,");
    auto again = VBE::create();
    ideshell::MainWindow second(again);
    profile::WritePrivateProfileString("Add-Ins32", "ShellTest.Failing", "0", "vbaddin.ini");
    again->Addins()->Update();
    again->Addins()->Item(Variant("ShellTest.Connect"))->setConnect(true);
    QDockWidget* reopened = second.dockOf(again->Windows()->Item(Variant("Test Tool")));
    ASSERT_TRUE(reopened);
    EXPECT_EQ(second.dockWidgetArea(reopened), Qt::LeftDockWidgetArea);

    // Closing the dock hides the model's window.
    second.show();
    reopened->close();
    EXPECT_FALSE(again->Windows()->Item(Variant("Test Tool"))->Visible());
    second.close();
}

// A user without an add-in list gets the suite's, as its installer writes
// it; a list that exists, even an empty one, is the user's own.
TEST(AddInList, IsWrittenOnlyWhereThereIsNone) {
    struct Case {
        const char* name;
        std::optional<std::string> existing;  // the file before, or none
        std::string after;                    // the file after
    };
    const std::string suite = "[Add-Ins32]\r\nVBHalvornex5.Connect=1\r\nUseTrace.Connect=0\r\n";
    const std::vector<Case> cases = {
        {"no list", std::nullopt, suite},
        {"an empty list", std::string(), ""},
        {"the user's list", std::string("[Add-Ins32]\r\nOther.Connect=1\r\n"), "[Add-Ins32]\r\nOther.Connect=1\r\n"},
        {"the add-in unloaded by the user", std::string("[Add-Ins32]\r\nVBHalvornex5.Connect=0\r\n"),
         "[Add-Ins32]\r\nVBHalvornex5.Connect=0\r\n"},
    };
    for (const Case& c : cases) {
        idetest::TempDir home;
        setenv("HALVORNEX_WINDOWS_DIR", home.path().c_str(), 1);
        if (c.existing) home.write("vbaddin.ini", *c.existing);
        EXPECT_EQ(ideshell::writeAddInListIfMissing(), !c.existing) << c.name;
        EXPECT_EQ(home.read("vbaddin.ini"), c.after) << c.name;
    }
}

// Every add-in of the list by its name with its load behaviour and its
// description; one whose class no program here provides is listed as not
// installed and cannot be loaded, and OK leaves it alone.
TEST_F(Shell, TheAddInManagerShowsNamesLoadBehaviourAndDescriptions) {
    profile::WritePrivateProfileString("Add-Ins32", "ShellTest.Connect", "0", "vbaddin.ini");
    profile::WritePrivateProfileString("Add-Ins32", "UseTrace.Connect", "0", "vbaddin.ini");
    profile::WritePrivateProfileString("Add-Ins32", "ShellTest.Failing", "1", "vbaddin.ini");
    vbe->Addins()->Update();
    ideshell::AddInManager dlg(vbe->Addins(), window.get());
    dlg.show();
    if (const char* shot = std::getenv("IDESHELL_SCREENSHOT")) {
        dlg.selectRow(1);
        dlg.grab().save(QString(shot) + "-addin-manager.png");
    }
    struct Row {
        QString name, behaviour;
        bool canLoad;
        QString descriptionHas;
    };
    const std::vector<Row> rows = {
        {"ShellTest.Connect", "", true, "ProgID: ShellTest.Connect"},
        {"Where Used Browser", "Not installed", false, "Not installed"},
        {"ShellTest.Failing", "Startup", true, "ProgID: ShellTest.Failing"},
    };
    ASSERT_EQ(dlg.list()->topLevelItemCount(), static_cast<int>(rows.size()));
    EXPECT_EQ(dlg.list()->headerItem()->text(0), "Available Add-Ins");
    EXPECT_EQ(dlg.list()->headerItem()->text(1), "Load Behavior");
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const Row& r = rows[static_cast<std::size_t>(i)];
        dlg.selectRow(i);
        EXPECT_EQ(dlg.list()->topLevelItem(i)->text(0), r.name);
        EXPECT_EQ(dlg.list()->topLevelItem(i)->text(1), r.behaviour) << r.name.toStdString();
        EXPECT_EQ(dlg.loadedBox()->isEnabled(), r.canLoad) << r.name.toStdString();
        EXPECT_TRUE(dlg.description()->toPlainText().contains(r.descriptionHas))
            << dlg.description()->toPlainText().toStdString();
    }
    dlg.selectRow(1);
    EXPECT_TRUE(dlg.description()->toPlainText().startsWith("Lists every use of the identifier"));

    // The column follows the boxes.
    dlg.selectRow(0);
    dlg.loadedBox()->setChecked(true);
    EXPECT_EQ(dlg.list()->topLevelItem(0)->text(1), "Loaded");
    dlg.startupBox()->setChecked(true);
    EXPECT_EQ(dlg.list()->topLevelItem(0)->text(1), "Startup / Loaded");
    dlg.apply();
    EXPECT_TRUE(vbe->Addins()->Item(Variant("ShellTest.Connect"))->Connect());
    EXPECT_FALSE(vbe->Addins()->Item(Variant("UseTrace.Connect"))->Connect());
    EXPECT_TRUE(prompter->shown.empty());
    EXPECT_EQ(profile::GetPrivateProfileString("Add-Ins32", "UseTrace.Connect", "", "vbaddin.ini"), "0");

    // The table of texts.
    EXPECT_EQ(ideshell::loadBehaviourText(false, false), "");
    EXPECT_EQ(ideshell::loadBehaviourText(true, false), "Loaded");
    EXPECT_EQ(ideshell::loadBehaviourText(false, true), "Startup");
    EXPECT_EQ(ideshell::loadBehaviourText(true, true), "Startup / Loaded");
}

// An add-in that gives its tool window a new key at every start (a time
// stamp in it) keeps one line in the settings, rewritten, and its place.
TEST_F(Shell, AToolWindowUnderANewKeyAtEveryStartKeepsOneLineAndItsPlace) {
    profile::WritePrivateProfileString("Add-Ins32", "ShellTest.Connect", "1", "vbaddin.ini");
    window->close();
    for (int start = 1; start <= 3; ++start) {
        TestAddIn::positionKey() = "9 9 9 Stamped 15/12/2026 10:0" + std::to_string(start);
        auto again = VBE::create();
        ideshell::MainWindow shell(again);
        again->Addins()->startup();
        QDockWidget* dock = shell.dockOf(again->Windows()->Item(Variant("Test Tool")));
        ASSERT_TRUE(dock);
        if (start > 1) {
            EXPECT_EQ(shell.dockWidgetArea(dock), Qt::TopDockWidgetArea) << start;
        }
        shell.addDockWidget(Qt::TopDockWidgetArea, dock);
        shell.close();
        const auto places = profile::GetAllSettings(ideshell::kSettingsApplication, ideshell::kToolWindowSection);
        ASSERT_EQ(places.size(), 1u) << start;
        EXPECT_EQ(places[0].first, TestAddIn::positionKey());
    }
}

// Each command of the Project and File menus goes through the model, so the
// events an add-in hears are raised once each, as the IDE raises them.
TEST_F(Shell, TheProjectAndFileCommandsRaiseTheModelsEventsOnce) {
    const std::string extra = home.write("Extra.bas", "Attribute VB_Name = \"Extra\"\r\nSub X()\r\nEnd Sub\r\n");
    window->setNameAsker([](const std::string&, const std::string&) { return std::optional<std::string>("Renamed"); });
    struct Case {
        const char* bar;
        const char* caption;
        const char* select;  // the component selected first, "" for the one a command before left
        std::vector<std::string> events;
        std::function<bool()> done;
    };
    auto project = [this] { return vbe->ActiveVBProject(); };
    auto has = [project](const char* name) { return static_cast<bool>(project()->VBComponents()->find(name)); };
    const std::vector<Case> cases = {
        {"Project", "Add &Module", "", {"Components_ItemAdded"}, [&] { return has("Module2"); }},
        {"Project", "Add &Class Module", "", {"Components_ItemAdded"}, [&] { return has("Class2"); }},
        {"Project", "Add &Form", "", {"Components_ItemAdded"}, [&] { return has("Form3"); }},
        {"Project", "Add F&ile...", "", {"Components_ItemAdded", "Files_AfterAddFile"}, [&] { return has("Extra"); }},
        {"Project",
         "Re&name...",
         "Module2",
         {"Components_ItemRenamed"},
         [&] { return has("Renamed") && !has("Module2"); }},
        {"File",
         "Save F&ile",
         "Module1",
         {"Files_RequestWriteFile", "Files_AfterWriteFile"},
         [&] { return !component("Module1")->IsDirty(); }},
        {"File",
         "Save File &As...",
         "Renamed",
         {"Files_DoGetNewFileName", "Files_RequestWriteFile", "Files_AfterWriteFile"},
         [&] { return component("Renamed")->FileNames(1) == home.path() + "/Renamed.bas"; }},
        {"Project",
         "&Remove",
         "Extra",
         {"Components_ItemRemoved", "Files_AfterRemoveFile"},
         [&] { return !has("Extra"); }},
    };
    component("Module1")->CodeModule()->InsertLines(1, "' edited");
    prompter->openAnswer = extra;
    prompter->saveAnswer = home.path() + "/Renamed.bas";
    EventLog log(vbe);
    for (const Case& c : cases) {
        if (*c.select) vbe->setSelectedVBComponent(component(c.select));
        log.take();
        QAction* action = command(c.bar, c.caption);
        ASSERT_TRUE(action) << c.caption;
        ASSERT_TRUE(action->isEnabled()) << c.caption;
        action->trigger();
        EXPECT_EQ(log.take(), c.events) << c.caption;
        EXPECT_TRUE(c.done()) << c.caption;
    }
    EXPECT_TRUE(prompter->shown.empty()) << prompter->shown[0].text;
    // The commands on the selected component name it.
    vbe->setSelectedVBComponent(component("Class2"));
    EXPECT_EQ(command("File", "Save F&ile")->text(), "&Save Class2");
    EXPECT_EQ(command("Project", "&Remove")->text(), "&Remove Class2");
}

// The IDE's keys reach the same commands.
TEST_F(Shell, TheIdesKeysRunTheirCommands) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    vbe->setSelectedVBComponent(component("Form1"));
    struct Case {
        QKeyCombination keys;
        std::function<bool()> done;
    };
    const std::vector<Case> cases = {
        {Qt::Key_F7,
         [&] { return vbe->ActiveCodePane() && vbe->ActiveCodePane()->CodeModule()->Parent() == component("Form1"); }},
        {Qt::SHIFT | Qt::Key_F7, [&] { return window->designerOf(component("Form1")) != nullptr; }},
        {Qt::Key_F5, [&] { return vbe->running(); }},
        {Qt::CTRL | Qt::Key_Pause, [&] { return !vbe->running(); }},
        {Qt::CTRL | Qt::Key_G, [&] { return window->immediate()->hasFocus(); }},
        {Qt::CTRL | Qt::Key_R, [&] { return window->projectTree()->hasFocus(); }},
        {Qt::CTRL | Qt::Key_S, [&] { return !component("Form1")->IsDirty(); }},
    };
    component("Form1")->CodeModule()->InsertLines(1, "' edited");
    for (const Case& c : cases) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, c.keys.key(), c.keys.keyboardModifiers());
        QCoreApplication::processEvents();
        EXPECT_TRUE(c.done()) << QKeySequence(c.keys).toString().toStdString();
    }
}

// Exit and the close box ask before edits are lost: Yes saves through the
// model, No drops the edits, Cancel stays.
TEST_F(Shell, ClosingWithChangedFilesAsksToSaveThem) {
    struct Case {
        int answer;
        bool closes, saved;
    };
    for (const Case& c : std::vector<Case>{{2, false, false}, {7, true, false}, {6, true, true}}) {
        idetest::FixtureProject files;
        auto model = VBE::create();
        model->setPrompter(prompter);
        ideshell::MainWindow shell(model);
        shell.show();
        ASSERT_TRUE(shell.openProject(QString::fromStdString(files.project->FileName())));
        auto module = model->ActiveVBProject()->VBComponents()->Item(Variant("Module1"));
        const std::string before = files.dir.read("Module1.bas");
        module->CodeModule()->InsertLines(1, "' edited");
        prompter->shown.clear();
        prompter->answer = c.answer;
        auto exit = model->CommandBars()->Item(Variant("File"))->Controls()->Item(Variant("E&xit"));
        shell.actionOf(exit)->trigger();
        ASSERT_EQ(prompter->shown.size(), 1u) << c.answer;
        EXPECT_EQ(prompter->shown[0].text, "Save changes to the following files?\r\nModule1 (Module1.bas)");
        EXPECT_EQ(shell.isVisible(), !c.closes) << c.answer;
        EXPECT_EQ(files.dir.read("Module1.bas") != before, c.saved) << c.answer;
        EXPECT_EQ(module->IsDirty(), !c.saved) << c.answer;
        prompter->answer = 7;
        shell.close();
    }
    // Nothing changed: nothing asked.
    prompter->shown.clear();
    window->close();
    EXPECT_TRUE(prompter->shown.empty());
    EXPECT_FALSE(window->isVisible());
}

// Names are suite text like captions and texts: a list box shows its
// accented name exactly as a text box of the same size shows the same
// letters as its text, and a form without a caption shows its name.
TEST_F(Shell, TheDesignerDrawsAccentedNamesAsItDrawsTexts) {
    auto form = component("Form1");
    form->Activate();
    auto* view = window->designerOf(form);
    ASSERT_TRUE(view);
    auto designer = form->Designer();
    auto set = [](const std::shared_ptr<ide::VBControl>& c, const char* property, const Variant& value) {
        c->Properties()->Item(Variant(property))->setValue(value);
    };
    const std::string names[] = {"lstCaf\xE9", "lst\x80\x9C\xFF", "\xC9t\xE9"};
    // Below and beside what the form holds already.
    set(designer->formControl(), "ClientHeight", Variant(int32_t(7000)));
    set(designer->formControl(), "ClientWidth", Variant(int32_t(6000)));
    int top = 4000;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto list = designer->VBControls()->Add("VB.ListBox");
        auto text = designer->VBControls()->Add("VB.TextBox");
        set(list, "Name", Variant(name));
        set(text, "Text", Variant(name));
        for (const auto& c : {list, text}) {
            set(c, "Top", Variant(int32_t(top)));
            set(c, "Width", Variant(int32_t(1500)));
            set(c, "Height", Variant(int32_t(315)));
        }
        set(text, "Left", Variant(int32_t(2400)));
        top += 450;
        designer->selectOnly(nullptr);  // no grab handles on either
        view->resize(view->sizeHint());
        const QImage shot = view->grab().toImage();
        if (const char* path = std::getenv("IDESHELL_SCREENSHOT")) shot.save(QString(path) + "-accented-names.png");
        ASSERT_EQ(view->rectOf(list).size(), view->rectOf(text).size());
        EXPECT_EQ(shot.copy(view->rectOf(list)), shot.copy(view->rectOf(text)));
    }
    set(designer->formControl(), "Caption", Variant(""));
    const QImage byName = [&] {
        set(designer->formControl(), "Name", Variant("frm\xC9t\xE9"));
        return view->grab().toImage();
    }();
    set(designer->formControl(), "Name", Variant("Form1"));
    set(designer->formControl(), "Caption", Variant("frm\xC9t\xE9"));
    EXPECT_EQ(view->grab().toImage(), byName);
}

// A real form drawn as it holds: captions with their access keys
// underlined, lines and shapes, a menu bar, graphical controls beneath the
// others, and controls the designer cannot draw as outlines that hide
// nothing behind them.
TEST_F(Shell, TheDesignerDrawsAccessKeysLinesShapesMenusAndOutlines) {
    KS_REQUIRE_CORPUS();
    const std::string vbp = testsupport::corpusDir() + "/projects/cairo-vb6/CSBackup/Codigo/CSBackup.vbp";
    ASSERT_TRUE(QFile::exists(QString::fromStdString(vbp))) << vbp;
    ASSERT_TRUE(window->openProject(QString::fromStdString(vbp)));
    auto project = vbe->VBProjects()->Item(Variant(2));
    auto backup = project->VBComponents()->Item(Variant("fBackup"));
    backup->Activate();
    auto* view = window->designerOf(backup);
    ASSERT_TRUE(view);
    auto form = backup->Designer();
    view->resize(view->sizeHint());
    const QImage shot = view->grab().toImage();
    if (const char* path = std::getenv("IDESHELL_SCREENSHOT")) shot.save(QString(path) + "-designer.png");
    auto rect = [&](const char* name) { return view->rectOf(form->findByName(name)); };
    auto colour = [&](QPoint at) { return QColor(shot.pixel(at)); };
    const QPoint client = rect("Shape1").topLeft();  // the shape at the client area's top left

    // The menu bar: the visible top-level menus, above the client area; their
    // entries and the hidden pop-up menus are not drawn.
    const QRect file = rect("mnuFile"), viewMenu = rect("mnuView"), help = rect("mnuHelp");
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(viewMenu.left(), file.right() + 1);
    EXPECT_EQ(help.left(), viewMenu.right() + 1);
    EXPECT_LE(file.bottom(), client.y());
    for (const char* hidden : {"mnuExit", "popTask", "popExecute", "popSchedule"})
        EXPECT_TRUE(rect(hidden).isEmpty()) << hidden;
    EXPECT_EQ(view->controlAt(file.center()), form->findByName("mnuFile"));
    int dark = 0;
    for (int x = file.left(); x <= file.right(); ++x)
        for (int y = file.top(); y <= file.bottom(); ++y) dark += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(dark, 10);

    // Two lines along their points in their colours, one pixel apart, cut at the form's edge.
    EXPECT_EQ(rect("Line1").height(), 3);
    EXPECT_EQ(colour(client + QPoint(100, 6900 / 15)), QColor(128, 128, 128));
    EXPECT_EQ(colour(client + QPoint(100, 6915 / 15)), QColor(255, 255, 255));
    EXPECT_NE(colour(client + QPoint(100, 6900 / 15 - 3)), QColor(128, 128, 128));

    // A shape's border in its colour; an opaque one filled, with the label
    // and the image listed before it lying on it.
    EXPECT_EQ(colour(rect("Shape5").topLeft() + QPoint(0, 10)), QColor(255, 192, 128));
    EXPECT_EQ(colour(rect("Shape1").topLeft() + QPoint(600, 5)), QColor(255, 255, 255));
    int text = 0;
    const QRect title = rect("Label1");
    for (int x = title.left(); x <= title.right(); ++x)
        for (int y = title.top(); y <= title.bottom(); ++y) text += qGray(shot.pixel(x, y)) < 100;
    EXPECT_GT(text, 20);
    EXPECT_EQ(view->controlAt(title.center()), form->findByName("Label1"));

    // Controls it cannot draw are outlines: what lies behind shows through.
    for (const char* name : {"lvSchedule", "Inet1"}) {
        const QRect r = rect(name);
        const QColor inside = colour(QPoint(r.right() - 3, r.bottom() - 3));
        EXPECT_TRUE(inside == QColor(236, 233, 216) || inside == QColor(230, 230, 230))
            << name << " " << inside.name().toStdString();
    }

    // "&Cancelar" is "Cancelar" with the C underlined: only the underline differs.
    const QRect button = rect("cmdCancel");
    const QImage marked = shot.copy(button);
    form->findByName("cmdCancel")->Properties()->Item(Variant("Caption"))->setValue(Variant("Cancelar"));
    const QImage plain = view->grab().toImage().copy(button);
    std::set<int> rows;
    for (int y = 0; y < marked.height(); ++y)
        for (int x = 0; x < marked.width(); ++x)
            if (marked.pixel(x, y) != plain.pixel(x, y)) rows.insert(y);
    EXPECT_FALSE(rows.empty());
    EXPECT_LE(rows.size(), 2u);
}

namespace {

// One key, or text typed.
struct Key {
    Qt::Key key = Qt::Key_unknown;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    const char* typed = nullptr;  // UTF-8
};
Key key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { return {k, m, nullptr}; }
Key type(const char* text) { return {Qt::Key_unknown, Qt::NoModifier, text}; }

// Types the text as keys do, accented letters too (QTest's own typing
// takes ASCII only).
void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
}

std::string moduleText(const std::shared_ptr<CodeModule>& m) {
    return m->CountOfLines() ? m->Lines(1, m->CountOfLines()) : std::string();
}

}  // namespace

// The code editor's keys at the edges of a module: every key leaves the
// module holding what the window shows, the caret's place as the pane's
// selection, and no error.
TEST_F(Shell, TheCodeEditorsKeysAtTheFirstAndLastLineKeepTheModuleAndTheWindowTogether) {
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    struct Case {
        const char* name;
        const char* module;  // nullptr: the fixture's Module1; "" an empty module; else its one line (Windows-1252)
        std::vector<Key> keys;
        std::string tail;  // the module's last lines afterwards, CR LF between
    };
    const Case cases[] = {
        {"Ctrl+End, Enter, typing at the last line",
         nullptr,
         {key(Qt::Key_End, ctrl), key(Qt::Key_Return), type("Sub Caf\xC3\xA9()")},
         "End Sub\r\nSub Caf\xE9()"},
        {"Ctrl+End, Enter twice, Backspace",
         nullptr,
         {key(Qt::Key_End, ctrl), key(Qt::Key_Return), key(Qt::Key_Return), key(Qt::Key_Backspace)},
         "End Sub\r\n"},
        {"Ctrl+End, Delete, Backspace at the last line",
         nullptr,
         {key(Qt::Key_End, ctrl), key(Qt::Key_Delete), key(Qt::Key_Backspace)},
         "End Su"},
        {"Ctrl+End, Shift+Up, Shift+Home, Delete over the last lines",
         nullptr,
         {key(Qt::Key_End, ctrl), key(Qt::Key_Up, shift), key(Qt::Key_Home, shift), key(Qt::Key_Delete)},
         "Sub Greet()\r\n"},
        {"Ctrl+Home, Enter, Backspace, Delete at the first line",
         nullptr,
         {key(Qt::Key_Home, ctrl), key(Qt::Key_Return), key(Qt::Key_Backspace), key(Qt::Key_Delete)},
         "End Sub"},
        {"empty: Enter, Backspace, Delete, Ctrl+End, typing",
         "",
         {key(Qt::Key_Return), key(Qt::Key_Backspace), key(Qt::Key_Delete), key(Qt::Key_End, ctrl),
          type("' \xC3\xA9t\xC3\xA9")},
         "' \xE9t\xE9"},
        {"empty: Ctrl+End, Enter, Ctrl+Home, Shift+Down, Delete",
         "",
         {key(Qt::Key_End, ctrl), key(Qt::Key_Return), key(Qt::Key_Home, ctrl), key(Qt::Key_Down, shift),
          key(Qt::Key_Delete)},
         ""},
        {"one line: Ctrl+End, Enter, typing, Shift+Up, Backspace",
         "Dim caf\xE9 As Integer",
         {key(Qt::Key_End, ctrl), key(Qt::Key_Return), type("x"), key(Qt::Key_Up, shift), key(Qt::Key_Backspace)},
         "D"},
        {"one line: Ctrl+Home, Shift+End, typing, Enter",
         "Dim caf\xE9 As Integer",
         {key(Qt::Key_Home, ctrl), key(Qt::Key_End, shift), type("Dim \xC3\xA9"), key(Qt::Key_Return)},
         "Dim \xE9\r\n"},
        {"one line: Ctrl+End, Shift+Left, Shift+Right, Delete, Ctrl+End, Enter",
         "Dim caf\xE9 As Integer",
         {key(Qt::Key_End, ctrl), key(Qt::Key_Left, shift), key(Qt::Key_Left, shift), key(Qt::Key_Right, shift),
          key(Qt::Key_Delete), key(Qt::Key_End, ctrl), key(Qt::Key_Return)},
         "Dim caf\xE9 As Intege\r\n"},
    };
    const std::string original = moduleText(component("Module1")->CodeModule());
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ScopedDialogService dialogs;
        std::shared_ptr<VBComponent> comp = component("Module1");
        if (!c.module) {
            auto m = comp->CodeModule();
            m->DeleteLines(1, m->CountOfLines());
            m->InsertLines(1, original);
        } else {
            comp = vbe->ActiveVBProject()->VBComponents()->Add(vbext_ct_StdModule);
            comp->setName("Edge" + std::to_string(++made));
            auto m = comp->CodeModule();
            if (m->CountOfLines()) m->DeleteLines(1, m->CountOfLines());
            if (*c.module) m->InsertLines(1, c.module);
        }
        auto pane = comp->CodeModule()->CodePane();
        pane->Show();
        ideshell::CodeWindow* editor = window->codeWindowOf(pane);
        ASSERT_TRUE(editor);
        editor->setFocus();
        for (const Key& k : c.keys) {
            if (k.typed)
                typeText(editor, QString::fromUtf8(k.typed));
            else
                QTest::keyClick(editor, k.key, k.modifiers);
            const std::string shown = vbrt::toCp1252(editor->toPlainText().replace('\n', "\r\n"));
            ASSERT_EQ(moduleText(comp->CodeModule()), shown);
            int sl, sc, el, ec;
            pane->GetSelection(sl, sc, el, ec);
            const QTextCursor caret = editor->textCursor();
            const QTextBlock at = editor->document()->findBlock(caret.position());
            EXPECT_EQ(caret.position() == caret.selectionEnd() ? el : sl, at.blockNumber() + 1);
            EXPECT_EQ(caret.position() == caret.selectionEnd() ? ec : sc, caret.position() - at.position() + 1);
        }
        const std::string text = moduleText(comp->CodeModule());
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), c.tail.size())), c.tail);
        EXPECT_TRUE(dialogs->messages.empty());
        if (c.module) comp->CodeModule()->CodePane()->Window()->Close();
    }
}

// The code window through the model's edits and moves: an edit, also of
// the whole text (deleted, then inserted), leaves the view on the lines it
// showed, unless the caret the model moved would leave the view; a TopLine
// given is shown as given; the editor's own scrolls are the pane's
// TopLine; and the window holds the module's text throughout.
TEST_F(Shell, TheCodeWindowKeepsItsViewThroughTheModelsEditsUnlessTheCaretLeavesIt) {
    auto module = component("Module1")->CodeModule();
    std::string more;
    for (int i = 1; i <= 300; ++i) more += "\r\nDim caf\xe9" + std::to_string(i) + " As Long";
    module->InsertLines(module->CountOfLines() + 1, more.substr(2));
    const std::string whole = moduleText(module);
    auto pane = module->CodePane();
    pane->Show();
    ideshell::CodeWindow* editor = window->codeWindowOf(pane);
    ASSERT_TRUE(editor);
    editor->setFocus();
    auto shownTop = [&] { return editor->cursorForPosition(QPoint(0, 0)).blockNumber() + 1; };
    auto caretLine = [&] { return editor->textCursor().blockNumber() + 1; };
    // Page Down moves the view and the caret without a word from the scroll bar.
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    for (int i = 0; i < 4; ++i) QTest::keyClick(editor, Qt::Key_PageDown);
    for (int i = 0; i < 3; ++i) QTest::keyClick(editor, Qt::Key_Down);
    const int top = shownTop(), caret = caretLine();
    ASSERT_GT(top, 40);
    ASSERT_GT(caret, top);
    EXPECT_EQ(pane->TopLine(), top);

    const int n = module->CountOfLines();
    const struct {
        const char* name;
        std::function<void()> edit;
        int top, caret;  // top 0: moved as far as the caret needs
    } cases[] = {
        {"the caret's line replaced", [&] { module->ReplaceLine(caret, "Dim caf\xe9 As Long"); }, top, caret},
        {"lines inserted at the top", [&] { module->InsertLines(1, "' \xe9t\xe9\r\n'"); }, top, caret},
        {"lines deleted at the top", [&] { module->DeleteLines(1, 3); }, top, caret},
        {"the last lines deleted", [&] { module->DeleteLines(n - 9, 10); }, top, caret},
        {"lines added after the last", [&] { module->InsertLines(n + 1, "'\r\n' caf\xe9"); }, top, caret},
        // The caret goes to the first line with the text, where the edit
        // began; the view stays.
        {"the text replaced whole",
         [&] {
             module->DeleteLines(1, n);
             module->InsertLines(1, whole);
         },
         top, 1},
        {"the caret put above the view", [&] { pane->SetSelection(top - 10, 1, top - 10, 4); }, top - 10, top - 10},
        {"the caret put below the view", [&] { pane->SetSelection(top + 100, 2, top + 100, 2); }, 0, top + 100},
        {"a TopLine given", [&] { pane->setTopLine(top + 50); }, top + 50, caret},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (moduleText(module) != whole) {
            module->DeleteLines(1, module->CountOfLines());
            module->InsertLines(1, whole);
        }
        pane->SetSelection(caret, 1, caret, 1);
        pane->setTopLine(top);
        ASSERT_EQ(shownTop(), top);
        c.edit();
        EXPECT_EQ(vbrt::toCp1252(editor->toPlainText().replace('\n', "\r\n")), moduleText(module));
        if (c.top) {
            EXPECT_EQ(shownTop(), c.top);
        } else {
            EXPECT_GT(shownTop(), top);
            EXPECT_TRUE(editor->viewport()->rect().contains(editor->cursorRect()));
        }
        EXPECT_EQ(pane->TopLine(), shownTop());
        EXPECT_EQ(caretLine(), c.caret);
        int sl, sc, el, ec;
        pane->GetSelection(sl, sc, el, ec);
        EXPECT_EQ(sl, c.caret);
    }
}

// Going into a code window or designer selects its component in the
// Project window, also when the window was already in front: File > Save
// and the add-ins then act on the window the user works in.
TEST_F(Shell, TheProjectTreeFollowsTheWindowInFront) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto module = component("Module1");
    module->CodeModule()->CodePane()->Show();
    ideshell::CodeWindow* editor = window->codeWindowOf(module->CodeModule()->CodePane());
    ASSERT_TRUE(editor);
    component("Form1")->Activate();
    auto* designer = window->designerOf(component("Form1"));
    ASSERT_TRUE(designer);
    auto* mdi = window->findChild<QMdiArea*>();
    struct Step {
        const char* name;
        std::function<void()> act;
        const char* selected;
    };
    auto clickTree = [&](const char* name) {
        QTreeWidgetItem* item = treeItem(name);
        ASSERT_TRUE(item);
        QTest::mouseClick(window->projectTree()->viewport(), Qt::LeftButton, {},
                          window->projectTree()->visualItemRect(item).center());
    };
    const Step steps[] = {
        {"the tree's Class1", [&] { clickTree("Class1"); }, "Class1"},
        {"a click into the designer in front", [&] { QTest::mouseClick(designer, Qt::LeftButton, {}, QPoint(3, 3)); },
         "Form1"},
        {"the code window brought to the front",
         [&] { mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(editor->parentWidget())); }, "Module1"},
        {"the tree's Class1 again", [&] { clickTree("Class1"); }, "Class1"},
        {"a click into the code window in front",
         [&] { QTest::mouseClick(editor->viewport(), Qt::LeftButton, {}, QPoint(5, 5)); }, "Module1"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        QApplication::processEvents();
        ASSERT_TRUE(vbe->SelectedVBComponent());
        EXPECT_EQ(vbe->SelectedVBComponent()->Name(), step.selected);
        ASSERT_TRUE(window->projectTree()->currentItem());
        EXPECT_TRUE(window->projectTree()->currentItem()->text(0).startsWith(step.selected));
    }
    // Ctrl+S saves the module of the code window in front, without asking for a name.
    module->CodeModule()->InsertLines(1, "' caf\xE9");
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(module->IsDirty());
    const std::string saved = "Attribute VB_Name = \"Module1\"\r\n' caf\xE9\r\nOption Explicit";
    EXPECT_EQ(fx.dir.read("Module1.bas").substr(0, saved.size()), saved);
}

// A member's attribute lines belong to the member, not to the text of its
// first line: typed at the end of the declaration line in the code window
// and saved with Ctrl+S, the file keeps each under its declaration.
TEST_F(Shell, TypingOnADeclarationLineKeepsTheMembersAttributes) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const std::string file =
        fx.dir.write("CCustomer.cls", idetest::crlf({"VERSION 1.0 CLASS",
                                                     "BEGIN",
                                                     "  MultiUse = -1  'True",
                                                     "END",
                                                     "Attribute VB_Name = \"CCustomer\"",
                                                     "Attribute VB_GlobalNameSpace = False",
                                                     "Attribute VB_Creatable = True",
                                                     "Attribute VB_PredeclaredId = False",
                                                     "Attribute VB_Exposed = False",
                                                     "Option Explicit",
                                                     "Private WithEvents m_x As Form",
                                                     "Attribute m_x.VB_VarHelpID = -1",
                                                     "",
                                                     "Public Property Get Name() As String",
                                                     "Attribute Name.VB_UserMemId = 0",
                                                     "    Name = \"x\"",
                                                     "End Property",
                                                     "",
                                                     "Public Property Let Name(ByVal v As String)",
                                                     "End Property",
                                                     "",
                                                     "Public Sub Charge(ByVal Amount As Currency)",
                                                     "Attribute Charge.VB_Description = \"Charges the caf\xe9\"",
                                                     "End Sub"}));
    auto comp = vbe->ActiveVBProject()->VBComponents()->AddFile(file);
    auto pane = comp->CodeModule()->CodePane();
    pane->Show();
    ideshell::CodeWindow* editor = window->codeWindowOf(pane);
    ASSERT_TRUE(editor);
    editor->setFocus();
    const struct {
        const char* kind;
        const char* declaration;  // Windows-1252, as the file holds them
        const char* attribute;
        const char* typed;  // UTF-8
    } cases[] = {
        {"a Property Get, the class's default member", "Public Property Get Name() As String",
         "Attribute Name.VB_UserMemId = 0", " ' default member"},
        {"a Sub with a description", "Public Sub Charge(ByVal Amount As Currency)",
         "Attribute Charge.VB_Description = \"Charges the caf\xe9\"", " ' caf\xC3\xA9"},
        {"a WithEvents variable", "Private WithEvents m_x As Form", "Attribute m_x.VB_VarHelpID = -1", " ' events"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const QStringList lines = editor->toPlainText().split('\n');
        const int at = static_cast<int>(lines.indexOf(vbrt::fromCp1252(c.declaration)));
        ASSERT_GE(at, 0);
        QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
        for (int i = 0; i < at; ++i) QTest::keyClick(editor, Qt::Key_Down);
        QTest::keyClick(editor, Qt::Key_End);
        typeText(editor, QString::fromUtf8(c.typed));
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        ASSERT_FALSE(comp->IsDirty());
        const std::string saved = fx.dir.read("CCustomer.cls");
        const std::string line = c.declaration + vbrt::toCp1252(QString::fromUtf8(c.typed));
        EXPECT_NE(saved.find(line + "\r\n" + c.attribute + "\r\n"), std::string::npos) << saved;
    }
    EXPECT_EQ(comp->CodeModule()->Members()->Item(Variant("Name"))->StandardMethod(), 0);
}

// A control pasted on the form of its original stands a grid step off it
// and in front of it: a click where both are takes the pasted one.
TEST_F(Shell, APastedControlStandsInFrontOfItsOriginal) {
    component("Form1")->Activate();
    auto* view = window->designerOf(component("Form1"));
    ASSERT_TRUE(view);
    auto form = component("Form1")->Designer();
    auto original = form->findByName("lstItems");
    form->selectOnly(original);
    form->SelectedVBControls()->Copy();
    form->Paste();
    auto pasted = form->findByName("lstItems1");
    ASSERT_TRUE(pasted);
    const QRect under = view->rectOf(original), over = view->rectOf(pasted);
    EXPECT_EQ(over.topLeft() - under.topLeft(), QPoint(8, 8));
    ASSERT_TRUE(under.intersects(over));
    form->selectOnly(nullptr);
    QTest::mouseClick(view, Qt::LeftButton, {}, under.intersected(over).center());
    ASSERT_EQ(form->SelectedVBControls()->Count(), 1);
    EXPECT_EQ(form->SelectedVBControls()->Item(0), pasted);
}

// File > Save Project As... asks through the dialog service where the
// project goes, starting in its folder, and moves it there: opened again
// from there, it has every component.
TEST_F(Shell, SaveProjectAsAsksWhereAndMovesTheProject) {
    testsupport::ScopedDialogService dialogs;
    vbe->setPrompter(std::make_shared<ideshell::IdeDialogPrompter>(window.get()));
    std::filesystem::create_directories(home.path() + "/Caf\xC3\xA9");
    const std::string target = vbfs::suiteTextFromNative(home.path()) + "/Caf\xE9/Moved.vbp";
    dialogs->saveAnswers.push_back(target);
    QAction* action = command("File", "Sav&e Project As...");
    ASSERT_TRUE(action);
    ASSERT_TRUE(action->isEnabled());
    action->trigger();
    ASSERT_EQ(dialogs->fileQuestions.size(), 1u);
    const dialogs::FileRequest& asked = dialogs->fileQuestions[0].request;
    EXPECT_EQ(asked.title, "Save Project As");
    EXPECT_EQ(asked.fileName, "Project1.vbp");
    EXPECT_EQ(asked.initialFolder, vbfs::suiteTextFromNative(fx.dir.path()));
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages[0].text;
    EXPECT_EQ(vbe->ActiveVBProject()->FileName(), target);
    auto moved = VBE::create()->VBProjects()->AddFromFile(target);
    EXPECT_TRUE(moved->loadProblems().empty()) << moved->loadProblems()[0];
    EXPECT_EQ(moved->VBComponents()->Count(), 4);
    EXPECT_EQ(moved->VBComponents()->Item(Variant("Form1"))->binaryBytes(), idetest::frxBytes());
}

// A save that fails says why: Save Project As into a folder that is not
// there names the file and the system's reason, and the project stays where
// it was.
TEST_F(Shell, ASaveThatFailsSaysWhy) {
    testsupport::ScopedDialogService dialogs;
    vbe->setPrompter(std::make_shared<ideshell::IdeDialogPrompter>(window.get()));
    // The project is left unsaved: closing the window asks the test's prompter.
    struct Restore {
        std::shared_ptr<VBE> vbe;
        std::shared_ptr<ide::Prompter> prompter;
        ~Restore() { vbe->setPrompter(prompter); }
    } restore{vbe, prompter};
    const std::string folder =
        vbfs::suiteTextFromNative(home.path()) + "/\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba\xd1\x82";
    const std::string before = vbe->ActiveVBProject()->FileName();
    dialogs->saveAnswers.push_back(folder + "/Caf\xE9.vbp");
    QAction* action = command("File", "Sav&e Project As...");
    ASSERT_TRUE(action);
    action->trigger();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    const std::string& said = dialogs->messages[0].text;
    EXPECT_EQ(said.rfind("Could not write " + folder + "/", 0), 0u) << said;
    EXPECT_NE(said.find(": No such file or directory"), std::string::npos) << said;
    EXPECT_EQ(vbe->ActiveVBProject()->FileName(), before);
}

// Answers Yes to every question but the one about saving a component over
// a file it was not read whole from.
class KeepDamagedFilesPrompter : public RecordingPrompter {
public:
    int message(const std::string& text, const std::string& title, int style) override {
        RecordingPrompter::message(text, title, style);
        return text.find("was not read whole") != std::string::npos ? 7 : 6;
    }
};

// A project with a form cut in the middle, a form that ends inside a string
// without its End and a module of random bytes opens with one message that
// names each file and what is wrong, the details in a log beside the
// project; what could be read is open, and Exit writes none of them over
// their files when the user does not agree, edited or not.
TEST_F(Shell, DamagedFilesLoadWithOneMessageAndALogAndAreNotSavedOverWithoutAsking) {
    idetest::TempDir dir;
    const std::string form = idetest::kFormText;
    const std::string cut = form.substr(0, form.find("      Begin VB.CommandButton"));
    const std::string open = "VERSION 5.00\r\nBegin VB.Form frmOpen \r\n   Caption         =   \"x";
    std::mt19937 random(45);
    std::string noise;
    for (int i = 0; i < 600; ++i) noise.push_back(static_cast<char>(random() & 0xFF));
    const std::map<std::string, std::string> files = {
        {"Forms/Cut.frm", cut},
        {"Open.frm", open},
        {"Noise.bas", noise},
        {"Good.bas", "Attribute VB_Name = \"Good\"\r\nSub Caf\xe9()\r\nEnd Sub\r\n"},
    };
    for (const auto& [name, bytes] : files) dir.write(name, bytes);
    const std::string vbp = dir.write(
        "Damaged.vbp", idetest::crlf({"Type=Exe", "Form=Forms\\Cut.frm", "Form=Open.frm", "Module=Noise; Noise.bas",
                                      "Module=Good; Good.bas", "Name=\"Damaged\""}));
    auto model = VBE::create();
    auto asked = std::make_shared<KeepDamagedFilesPrompter>();
    model->setPrompter(asked);
    ideshell::MainWindow shell(model);
    shell.show();
    ASSERT_TRUE(shell.openProject(QString::fromStdString(vbp)));

    ASSERT_EQ(asked->shown.size(), 1u);
    const std::string log = dir.path() + "/Damaged.log";
    const std::string cutLines = std::to_string(std::count(cut.begin(), cut.end(), '\n'));
    const std::string& told = asked->shown[0].text;
    const std::string named = "Errors during load. Refer to '" + log + "' for details.\r\n" +
                              "\r\nForms\\Cut.frm, line " + cutLines +
                              ": the file ends inside the description of Form1: its End is missing" +
                              "\r\nOpen.frm, line 3: a string is not closed" + "\r\nNoise.bas, line ";
    EXPECT_EQ(told.substr(0, named.size()), named) << told;
    EXPECT_NE(told.find(": a byte that is no text (&H", named.size()), std::string::npos) << told;
    const std::string written = testsupport::readFile(log);
    for (const std::string& line : std::vector<std::string>{
             "Errors during load of " + vbp, dir.path() + "/Forms/Cut.frm",
             "Line " + cutLines + ": the file ends inside the description of Form1: its End is missing.",
             dir.path() + "/Open.frm", "Line 3: a string is not closed.",
             "Line 3: the file ends inside the description of frmOpen: its End is missing.", dir.path() + "/Noise.bas"})
        EXPECT_NE(written.find(line + "\r\n"), std::string::npos) << line << "\n" << written;
    EXPECT_EQ(written.find("Good.bas"), std::string::npos) << written;

    // What could be read is there.
    auto components = model->ActiveVBProject()->VBComponents();
    ASSERT_EQ(components->Count(), 4);
    auto cutForm = components->Item(Variant("Cut"));
    ASSERT_TRUE(cutForm->Designer());
    EXPECT_EQ(cutForm->Designer()->controls().size(), 2u);
    ASSERT_TRUE(components->Item(Variant("Open"))->Designer());
    EXPECT_EQ(components->Item(Variant("Good"))->CodeModule()->Lines(1, 1), "Sub Caf\xe9()");

    // Edited, then Exit with Yes to saving: the damaged files are not written over.
    for (const char* name : {"Cut", "Open", "Noise"})
        components->Item(Variant(name))->CodeModule()->InsertLines(1, "' edited");
    asked->shown.clear();
    auto exit = model->CommandBars()->Item(Variant("File"))->Controls()->Item(Variant("E&xit"));
    shell.actionOf(exit)->trigger();
    ASSERT_EQ(asked->shown.size(), 2u);
    EXPECT_EQ(asked->shown[0].text.rfind("Save changes to the following files?", 0), 0u);
    EXPECT_EQ(asked->shown[1].text.rfind("Cut was not read whole from Cut.frm (line " + cutLines, 0), 0u)
        << asked->shown[1].text;
    EXPECT_TRUE(shell.isVisible());
    for (const auto& [name, bytes] : files) EXPECT_EQ(dir.read(name), bytes) << name;
    // No drops the edits.
    auto leave = std::make_shared<RecordingPrompter>();
    leave->answer = 7;
    model->setPrompter(leave);
    shell.close();
    EXPECT_FALSE(shell.isVisible());
    for (const auto& [name, bytes] : files) EXPECT_EQ(dir.read(name), bytes) << name;
}

// A form whose companion file is gone, opened through File > Open Project,
// is a line of the one "Errors during load" message and of the log beside
// the project; Exit with Yes to saving asks before writing the form over
// its file, and No keeps the file as it was.
TEST_F(Shell, AFormWhoseCompanionFileIsGoneIsAnErrorDuringLoad) {
    testsupport::ScopedDialogService dialogs;
    idetest::TempDir dir;
    const std::string native = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
    const std::string form = idetest::kFormText;
    dir.write(native + "/Form1.frm", form);
    dir.write(native + "/Gone.vbp", idetest::crlf({"Type=Exe", "Form=Form1.frm", "Name=\"Gone\""}));
    const std::string folder = vbfs::suiteTextFromNative(dir.path() + "/" + native);
    auto model = VBE::create();
    ideshell::MainWindow shell(model);
    model->setPrompter(std::make_shared<ideshell::IdeDialogPrompter>(&shell));
    shell.show();
    dialogs->openAnswers = {folder + "/Gone.vbp"};
    shell.actionOf(model->CommandBars()->Item(Variant("File"))->Controls()->Item(Variant("&Open Project...")))
        ->trigger();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "Errors during load. Refer to '" + folder +
                                             "/Gone.log' for details.\r\n\r\nForm1.frm, line 6: Property "
                                             "Icon in Form1 could not be loaded: Form1.frx was not found");
    const std::string log = dir.read(native + "/Gone.log");
    for (const char* line : {"Line 6: Property Icon in Form1 could not be loaded: Form1.frx was not found.\r\n",
                             "Line 32: Property Picture in cmdGo could not be loaded: Form1.frx was not found.\r\n",
                             "Line 42: Property List in lstItems could not be loaded: Form1.frx was not found.\r\n"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;

    model->ActiveVBProject()->VBComponents()->Item(Variant("Form1"))->CodeModule()->InsertLines(1, "' caf\xE9");
    dialogs->messages.clear();
    dialogs->answers = {6, 7};  // save the changes; not over the form's file
    shell.actionOf(model->CommandBars()->Item(Variant("File"))->Controls()->Item(Variant("E&xit")))->trigger();
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_EQ(dialogs->messages[1].text.rfind("Form1 was not read whole from Form1.frm (line 6: Property Icon", 0), 0u)
        << dialogs->messages[1].text;
    EXPECT_TRUE(shell.isVisible());
    EXPECT_EQ(dir.read(native + "/Form1.frm"), form);
    EXPECT_EQ(dir.read(native + "/Form1.frx"), "<missing>");
    dialogs->answers = {7};
    shell.close();
}

// Save Project As suggests the project's file, not its name; Add File
// lists the kinds of files by the names the IDE gives them.
TEST_F(Shell, ThePickersSuggestTheProjectsFileAndNameTheKindsOfFiles) {
    testsupport::ScopedDialogService dialogs;
    vbe->setPrompter(std::make_shared<ideshell::IdeDialogPrompter>(window.get()));
    const std::string native = "\xE4\xB8\xAD\xE6\x96\x87";  // 中文
    home.write(native + "/Caf\xC3\xA9.vbp", "Type=Exe\r\nName=\"Sales\"\r\n");
    const std::string folder = vbfs::suiteTextFromNative(home.path() + "/" + native);
    ASSERT_TRUE(window->openProject(vbfs::qtName(folder + "/Caf\xE9.vbp")));
    auto project = vbe->VBProjects()->Item(Variant("Sales"));
    vbe->setActiveVBProject(project);
    vbe->setSelectedVBComponent(nullptr);
    command("File", "Sav&e Project As...")->trigger();
    command("Project", "Add F&ile...")->trigger();
    ASSERT_EQ(dialogs->fileQuestions.size(), 2u);
    const dialogs::FileRequest& saveAs = dialogs->fileQuestions[0].request;
    EXPECT_EQ(saveAs.fileName, "Caf\xE9.vbp");
    EXPECT_EQ(saveAs.initialFolder, folder);
    const std::string filter = dialogs->fileQuestions[1].request.filter;
    for (const char* kind : {"Forms (*.frm)|*.frm|", "Modules (*.bas)|*.bas|", "Class Modules (*.cls)|*.cls|",
                             "User Controls (*.ctl)|*.ctl|", "All Files (*.*)|*.*"})
        EXPECT_NE(filter.find(kind), std::string::npos) << kind << " in " << filter;
    EXPECT_EQ(dialogs::fileKindIn(filter, "Caf\xE9.cls"), "Class Modules");
    vbe->setPrompter(prompter);
}

// A new component's Save As opens in the project's folder and lists its
// kind's files first; a new module shows in the tree by its name alone
// until it has a file.
TEST_F(Shell, SaveAsOfANewComponentOpensInTheProjectsFolderWithItsKindFirst) {
    testsupport::ScopedDialogService dialogs;
    auto asking = std::make_shared<ideshell::IdeDialogPrompter>(window.get());
    vbe->setPrompter(asking);
    struct Case {
        const char* command;
        const char* name;
        const char* firstFilter;
        const char* file;  // UTF-8
    } cases[] = {
        {"Add &Module", "Module2", "Basic Files (*.bas)|*.bas|", "Modul\xC3\xA9.bas"},
        {"Add &Class Module", "Class2", "Class Files (*.cls)|*.cls|", "Class\xC3\xA9.cls"},
        {"Add &Form", "Form3", "Form Files (*.frm)|*.frm|", "Form\xC3\xA9.frm"},
    };
    const std::string folder = vbfs::directoryOf(vbe->ActiveVBProject()->FileName());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        command("Project", c.command)->trigger();
        auto added = vbe->SelectedVBComponent();
        ASSERT_TRUE(added);
        EXPECT_EQ(added->Name(), c.name);
        // By its name alone: it has no file yet.
        ASSERT_TRUE(treeItem(c.name));
        EXPECT_EQ(treeItem(c.name)->text(0), c.name);
        dialogs->saveAnswers = {folder + "/" + vbfs::suiteTextFromNative(c.file)};
        command("File", "Save F&ile")->trigger();
        ASSERT_FALSE(dialogs->fileQuestions.empty());
        const dialogs::FileRequest& asked = dialogs->fileQuestions.back().request;
        EXPECT_EQ(asked.initialFolder, folder);
        EXPECT_EQ(asked.filter.substr(0, std::string(c.firstFilter).size()), c.firstFilter);
        EXPECT_EQ(asked.fileName,
                  std::string(c.name) + "." + vbfs::fileNameOf(c.file).substr(vbfs::fileNameOf(c.file).rfind('.') + 1));
        EXPECT_EQ(fx.dir.read(c.file).empty(), false);
        EXPECT_EQ(treeItem(c.name)->text(0), QString::fromUtf8(c.name) + " (" + QString::fromUtf8(c.file) + ")");
    }
    vbe->setPrompter(prompter);  // the closing's questions after the test are the recording prompter's
}

// A project kept in a folder named in Cyrillic and Chinese, reached through
// the Open and Add File dialogs: the tree shows its files as the system
// names them, Save File As puts a module there under a Cyrillic name, and
// the saved project file names its components from that folder.
TEST_F(Shell, AProjectInAFolderNamedInAnyScriptOpensAddsAndSaves) {
    testsupport::ScopedDialogService dialogs;
    vbe->setPrompter(std::make_shared<ideshell::IdeDialogPrompter>(window.get()));
    const std::string native = "\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82/CM CT \xE5\xB0\x88\xE6\xA1\x88";
    home.write(native + "/P.vbp", "Type=Exe\r\nModule=Base; Base.bas\r\nName=\"P\"\r\n");
    home.write(native + "/Base.bas", "Attribute VB_Name = \"Base\"\r\nSub A()\r\nEnd Sub\r\n");
    const std::string added = "\xD0\x94\xD0\xBE\xD0\xB1\xD0\xB0\xD0\xB2\xD0\xBA\xD0\xB0.bas";  // Добавка.bas
    home.write(native + "/" + added, "Attribute VB_Name = \"Extra\"\r\nSub B()\r\nEnd Sub\r\n");
    const std::string folder = vbfs::suiteTextFromNative(home.path() + "/" + native);  // as the suite holds it

    dialogs->openAnswers = {folder + "/P.vbp", folder + "/" + added};
    command("File", "&Open Project...")->trigger();
    ASSERT_EQ(vbe->VBProjects()->Count(), 1);
    auto project = vbe->VBProjects()->items().back();
    EXPECT_EQ(project->FileName(), folder + "/P.vbp");
    ASSERT_TRUE(treeItem("P (P.vbp)"));
    vbe->setSelectedVBComponent(project->VBComponents()->Item(Variant("Base")));
    command("Project", "Add F&ile...")->trigger();
    ASSERT_TRUE(project->VBComponents()->find("Extra"));
    EXPECT_TRUE(treeItem(QString::fromUtf8("Extra (Добавка.bas)")));

    const std::string renamed = "\xD0\x9C\xD0\xBE\xD0\xB4\xD1\x83\xD0\xBB\xD1\x8C.bas";  // Модуль.bas
    dialogs->saveAnswers = {folder + "/" + renamed};
    vbe->setSelectedVBComponent(project->VBComponents()->Item(Variant("Base")));
    command("File", "Save File &As...")->trigger();
    EXPECT_EQ(home.read(native + "/" + renamed), "Attribute VB_Name = \"Base\"\r\nSub A()\r\nEnd Sub\r\n");
    command("File", "&Save Project")->trigger();
    const std::string vbp = home.read(native + "/P.vbp");
    EXPECT_NE(vbp.find("Module=Base; " + renamed + "\r\n"), std::string::npos) << vbp;
    EXPECT_NE(vbp.find("Module=Extra; " + added + "\r\n"), std::string::npos) << vbp;
    EXPECT_TRUE(dialogs->messages.empty()) << dialogs->messages.front().text;
    vbe->setPrompter(prompter);
}

// Project > Rename renames the open code window and designer too; every
// code and designer window has the program's icon.
TEST_F(Shell, RenameRetitlesTheComponentsWindowsWhichBearTheProgramsIcon) {
    struct Case {
        const char* component;
        const char* newName;
        const char* caption;  // UTF-8
    } cases[] = {
        {"Module1", "Modul\xE9", "Project1 - Modul\xC3\xA9 (Code)"},
        {"Form1", "Form\xE9", "Form\xC3\xA9 (Form)"},
    };
    auto* mdi = window->findChild<QMdiArea*>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        component(c.component)->Activate();
        window->setNameAsker(
            [&](const std::string&, const std::string&) { return std::optional<std::string>(c.newName); });
        command("Project", "Re&name...")->trigger();
        QMdiSubWindow* front = mdi->activeSubWindow();
        ASSERT_TRUE(front);
        EXPECT_EQ(front->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_FALSE(front->windowIcon().isNull());
        EXPECT_EQ(front->windowIcon().cacheKey(), window->windowIcon().cacheKey());
    }
    vbe->ActiveVBProject()->setName("Proj\xE9");
    QMdiSubWindow* code = qobject_cast<QMdiSubWindow*>(
        window->codeWindowOf(component("Modul\xE9")->CodeModule()->CodePane())->parentWidget());
    EXPECT_EQ(code->windowTitle(), QString::fromUtf8("Proj\xC3\xA9 - Modul\xC3\xA9 (Code)"));
}

// File > Open Project... asks to save what changed, closes the project
// open with its windows, and opens the one chosen in its place: Yes saves
// first, No drops the edits, Cancel leaves everything and asks for no file.
// A macro's VBProjects.Add still adds a project beside the open one.
TEST_F(Shell, OpenProjectClosesTheOpenProjectAfterAskingToSaveIt) {
    const std::string native = "\xE4\xB8\xAD\xE6\x96\x87/Caf\xC3\xA9";  // 中文/Café
    home.write(native + "/Next.vbp", "Type=Exe\r\nModule=Other; Other.bas\r\nName=\"Next\"\r\n");
    home.write(native + "/Other.bas", "Attribute VB_Name = \"Other\"\r\nSub B()\r\nEnd Sub\r\n");
    const std::string next = vbfs::suiteTextFromNative(home.path() + "/" + native) + "/Next.vbp";
    const struct {
        int answer;  // to "Save changes to the following files?"
        bool opened, saved;
    } cases[] = {{2, false, false}, {7, true, false}, {6, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        idetest::FixtureProject files;
        auto model = VBE::create();
        ideshell::MainWindow shell(model);
        testsupport::ScopedDialogService dialogs;
        model->setPrompter(std::make_shared<ideshell::IdeDialogPrompter>(&shell));
        shell.show();
        ASSERT_TRUE(shell.openProject(QString::fromStdString(files.project->FileName())));
        auto old = model->ActiveVBProject();
        auto module = old->VBComponents()->Item(Variant("Module1"));
        module->CodeModule()->InsertLines(1, "' caf\xE9");
        module->CodeModule()->CodePane()->Show();
        ASSERT_TRUE(shell.codeWindowOf(module->CodeModule()->CodePane()));
        dialogs->answers = {c.answer};
        dialogs->openAnswers = {next};
        shell.actionOf(model->CommandBars()->Item(Variant("File"))->Controls()->Item(Variant("&Open Project...")))
            ->trigger();
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].text.rfind("Save changes to the following files?", 0), 0u);
        EXPECT_EQ(dialogs->fileQuestions.size(), c.answer == 2 ? 0u : 1u);
        EXPECT_EQ(files.dir.read("Module1.bas").find("' caf\xE9\r\n") != std::string::npos, c.saved);
        ASSERT_EQ(model->VBProjects()->Count(), 1);
        if (!c.opened) {
            EXPECT_EQ(model->ActiveVBProject(), old);
            EXPECT_TRUE(module->IsDirty());
            continue;
        }
        EXPECT_EQ(model->ActiveVBProject()->FileName(), next);
        EXPECT_TRUE(old->removed());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(shell.findChild<QMdiArea*>()->subWindowList().size(), 0);
        ASSERT_EQ(shell.projectTree()->topLevelItemCount(), 1);
        EXPECT_EQ(shell.projectTree()->topLevelItem(0)->text(0), "Next (Next.vbp)");
        automation::Args add{Variant("Beside")};
        model->VBProjects()->invoke("Add", automation::CallKind::Method, add);
        EXPECT_EQ(model->VBProjects()->Count(), 2);
    }
}

// Project > Rename... refuses, with VB's message, a name VB refuses: one in
// letters Windows-1252 lacks, with a blank, a digit first, too long, or
// another component's; the component keeps its name in the tree and in its
// file. An accented Latin name is taken.
TEST_F(Shell, RenameRefusesANameVBRefusesWithItsMessage) {
    testsupport::ScopedDialogService dialogs;
    vbe->setPrompter(std::make_shared<ideshell::IdeDialogPrompter>(window.get()));
    const struct {
        std::string typed;  // UTF-8, as typed into the dialog
        const char* message;
    } cases[] = {
        {"m\xD0\x9C\xD0\xBE\xD0\xB4\xD1\x83\xD0\xBB\xD1\x8C", "Invalid property value"},  // mМодуль
        {"mal nombre", "Invalid property value"},
        {"1Modul", "Invalid property value"},
        {std::string(41, 'm'), "Invalid property value"},
        {"Class1", "A component named Class1 already exists"},
        {"Modul\xC3\xA9", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        vbe->setSelectedVBComponent(vbe->ActiveVBProject()->VBComponents()->items().front());
        const std::string before = vbe->SelectedVBComponent()->Name();
        dialogs->messages.clear();
        // What the Qt dialog hands back for the typed text.
        dialogs->inputAnswers = {vbrt::toCp1252(QString::fromUtf8(c.typed.c_str()))};
        command("Project", "Re&name...")->trigger();
        ASSERT_EQ(dialogs->inputs.size(), 1u);
        EXPECT_EQ(dialogs->inputs.back().defaultText, before);
        dialogs->inputs.clear();
        if (c.message) {
            ASSERT_EQ(dialogs->messageTexts(), std::vector<std::string>{c.message});
            EXPECT_EQ(vbe->SelectedVBComponent()->Name(), before);
            EXPECT_TRUE(treeItem(QString::fromStdString(before + " (")));
        } else {
            EXPECT_TRUE(dialogs->messages.empty());
            EXPECT_EQ(vbe->SelectedVBComponent()->Name(), "Modul\xE9");
            EXPECT_TRUE(treeItem(QString::fromUtf8("Modul\xC3\xA9 (Module1.bas)")));
        }
    }
    vbe->setPrompter(prompter);
}

// File > Exit closes, with the main window, the windows the shell or an
// add-in opened beside it, so the program ends.
TEST_F(Shell, ExitClosesTheWindowsOpenedBesideTheShell) {
    QPlainTextEdit readMe;
    readMe.setWindowTitle("Read Me");
    readMe.setPlainText(QString::fromUtf8("caf\xC3\xA9"));
    readMe.show();
    QWidget help;
    help.setWindowTitle("Help");
    help.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&readMe));
    command("File", "E&xit")->trigger();
    QApplication::processEvents();
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(readMe.isVisible());
    EXPECT_FALSE(help.isVisible());
}

// A tool window shown first beside another (the add-in's About beside its
// tool box) shares the area's width instead of widening it.
TEST_F(Shell, AToolWindowShownBesideAnotherKeepsTheAreasWidth) {
    profile::WritePrivateProfileString("Add-Ins32", "ShellTest.Connect", "0", "vbaddin.ini");
    vbe->Addins()->Update();
    auto addin = vbe->Addins()->Item(Variant("ShellTest.Connect"));
    addin->setConnect(true);
    QDockWidget* first = window->dockOf(vbe->Windows()->Item(Variant("Test Tool")));
    ASSERT_TRUE(first);
    QApplication::processEvents();
    const int width = first->width();
    automation::ObjectPtr doc;
    auto about = vbe->Windows()->CreateToolWindow(addin, "ShellTest.docWide", "About \xE9t\xE9", "9 9 9 Wide Key", doc);
    about->setVisible(true);
    QApplication::processEvents();
    QDockWidget* second = window->dockOf(about);
    ASSERT_TRUE(second);
    EXPECT_EQ(window->dockWidgetArea(second), Qt::RightDockWidgetArea);
    EXPECT_EQ(second->windowTitle(), QString::fromUtf8("About \xC3\xA9t\xC3\xA9"));
    EXPECT_LE(first->width(), width + 2);
    about->setVisible(false);
    QApplication::processEvents();
    EXPECT_LE(first->width(), width + 2);
}

namespace {

// What a designer control's place and size read, in twips.
std::vector<double> placeOf(const std::shared_ptr<VBControl>& c) {
    return {c->number("Left"), c->number("Top"), c->number("Width"), c->number("Height")};
}

std::vector<std::string> selectedNames(const std::shared_ptr<VBForm>& form) {
    std::vector<std::string> out;
    for (const auto& c : form->selected()) out.push_back(c->name());
    return out;
}

}  // namespace

// The designer without a mouse: Tab goes from the form through the controls
// in tab order (the controls without a tab index last) and selects each,
// each announced by its name and class; Shift+Space and Ctrl+Space add to the
// selection, the arrows move it a grid step and Shift with an arrow sizes it,
// Delete removes it, and Ctrl+C and Ctrl+V copy and paste it.
TEST_F(Shell, TheDesignerSelectsMovesSizesDeletesAndCopiesByKeys) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    component("Form1")->Activate();
    QApplication::processEvents();
    auto* view = window->designerOf(component("Form1"));
    ASSERT_TRUE(view);
    auto form = component("Form1")->Designer();
    // Brought forward, the designer has the keys, on the form.
    ASSERT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(view->focusedControl(), nullptr);
    QAccessibleInterface* designer = QAccessible::queryAccessibleInterface(view);
    ASSERT_TRUE(designer);
    auto announced = [&]() -> std::string {
        QAccessibleInterface* focused = designer->focusChild();
        if (!focused) return designer->text(QAccessible::Name).toStdString();
        EXPECT_TRUE(focused->state().focused);
        return focused->text(QAccessible::Name).toStdString();
    };
    EXPECT_EQ(announced(), "Form designer: Form1");
    std::vector<std::string> tabbed;
    for (int i = 0; i < 5; ++i) {
        QTest::keyClick(view, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), view);
        tabbed.push_back(announced() + " / " + (form->selected().empty() ? "" : form->selected()[0]->name()));
    }
    EXPECT_EQ(tabbed, (std::vector<std::string>{"fraBox Frame / fraBox", "txtName TextBox / txtName",
                                                "cmdGo CommandButton / cmdGo", "lstItems ListBox / lstItems",
                                                "lblInfo(0) Label / lblInfo"}));
    QTest::keyClick(view, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(announced(), "lstItems ListBox");

    // lstItems, then cmdGo added to it: Tab no longer replaces the selection.
    QTest::keyClick(view, Qt::Key_Space, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(announced(), "cmdGo CommandButton");
    EXPECT_EQ(selectedNames(form), std::vector<std::string>{"lstItems"});
    QTest::keyClick(view, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_EQ(selectedNames(form), (std::vector<std::string>{"lstItems", "cmdGo"}));
    auto list = form->findByName("lstItems"), go = form->findByName("cmdGo");
    const std::vector<double> listAt = placeOf(list), goAt = placeOf(go);
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<double> by;  // left, top, width, height
    } steps[] = {
        {Qt::Key_Right, {}, {120, 0, 0, 0}},
        {Qt::Key_Down, {}, {120, 120, 0, 0}},
        {Qt::Key_Left, {}, {0, 120, 0, 0}},
        {Qt::Key_Up, {}, {0, 0, 0, 0}},
        {Qt::Key_Right, Qt::ShiftModifier, {0, 0, 120, 0}},
        {Qt::Key_Down, Qt::ShiftModifier, {0, 0, 120, 120}},
        {Qt::Key_Left, Qt::ShiftModifier, {0, 0, 0, 120}},
    };
    for (const auto& step : steps) {
        QTest::keyClick(view, step.key, step.mods);
        for (const auto& [control, at] : {std::pair{list, listAt}, std::pair{go, goAt}}) {
            std::vector<double> want = at;
            for (std::size_t i = 0; i < 4; ++i) want[i] += step.by[i];
            EXPECT_EQ(placeOf(control), want) << control->name() << " after key " << step.key;
        }
    }
    EXPECT_TRUE(component("Form1")->IsDirty());

    // Space selects the control focused alone; Ctrl+C copies it and Ctrl+V
    // pastes the copy, a grid step off, which the keys are then on.
    QTest::keyClick(view, Qt::Key_Space);
    EXPECT_EQ(selectedNames(form), std::vector<std::string>{"cmdGo"});
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    auto copy = form->findByName("cmdGo1");
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->ClassName(), "CommandButton");
    EXPECT_EQ(selectedNames(form), std::vector<std::string>{"cmdGo1"});
    EXPECT_EQ(announced(), "cmdGo1 CommandButton");
    EXPECT_EQ(form->tabOrder(true).size(), 6u);

    // Delete removes the selection; the keys go back to the form.
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_FALSE(form->findByName("cmdGo1"));
    EXPECT_TRUE(form->selected().empty());
    EXPECT_EQ(announced(), "Form designer: Form1");
    EXPECT_TRUE(prompter->shown.empty());

    // Ctrl+V with no controls on the clipboard pastes nothing.
    vbe->clipboard().setData(kControlsFormat, "not controls");
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(form->controls().size(), 5u);
    EXPECT_EQ(prompter->shown.size(), 1u);

    // Past the last control Tab goes on to the next window's control, and
    // Shift+Tab back into the designer starts on the last control.
    int presses = 0;
    while (QApplication::focusWidget() == view && presses < 10) {
        QTest::keyClick(view, Qt::Key_Tab);
        ++presses;
    }
    EXPECT_EQ(presses, 6);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), view);
    EXPECT_EQ(announced(), "lblInfo(0) Label");
    EXPECT_EQ(selectedNames(form), std::vector<std::string>{"lblInfo"});
    if (const char* shot = std::getenv("IDESHELL_SCREENSHOT")) {
        // Two controls added to the selection, the keys gone on to a third.
        window->projectTree()->setFocus();
        view->setFocus(Qt::TabFocusReason);
        for (Qt::KeyboardModifiers mods :
             {Qt::NoModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::NoModifier, Qt::ShiftModifier, Qt::NoModifier})
            QTest::keyClick(view, mods == Qt::ShiftModifier ? Qt::Key_Space : Qt::Key_Tab, mods);
        window->grab().save(QString(shot) + "-designer-keys.png");
    }
}

// Ctrl+W and Ctrl+F4 close the code window or designer the keys are in; the
// keys go on to the window used before it, and to the Project window when
// none is left.
TEST_F(Shell, ClosingAWindowByKeysHandsTheKeysOn) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto first = component("Module1")->CodeModule()->CodePane();
    auto second = component("Class1")->CodeModule()->CodePane();
    first->Show();
    component("Form1")->Activate();
    second->Show();
    QApplication::processEvents();
    ideshell::CodeWindow* firstEditor = window->codeWindowOf(first);
    ideshell::CodeWindow* secondEditor = window->codeWindowOf(second);
    ASSERT_TRUE(firstEditor && secondEditor);
    ASSERT_EQ(QApplication::focusWidget(), secondEditor);
    QWidget* designer = window->designerOf(component("Form1"));
    const struct {
        QKeyCombination keys;
        QWidget* closes;
        QWidget* next;
    } steps[] = {
        {Qt::CTRL | Qt::Key_W, secondEditor, designer},
        {Qt::CTRL | Qt::Key_F4, designer, firstEditor},
        {Qt::CTRL | Qt::Key_W, firstEditor, window->projectTree()},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(QKeySequence(step.keys).toString().toStdString());
        QTest::keyClick(QApplication::focusWidget(), step.keys.key(), step.keys.keyboardModifiers());
        QApplication::processEvents();
        EXPECT_FALSE(step.closes->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), step.next);
    }
    EXPECT_FALSE(first->Window()->Visible());
    EXPECT_FALSE(second->Window()->Visible());
    // The keys now move in the Project window.
    QTest::keyClick(window->projectTree(), Qt::Key_Home);
    EXPECT_EQ(window->projectTree()->currentItem(), window->projectTree()->topLevelItem(0));
    QTest::keyClick(window->projectTree(), Qt::Key_Down);
    EXPECT_NE(window->projectTree()->currentItem(), window->projectTree()->topLevelItem(0));
}
