// The shell driven headless: a project opened, text selected in a code
// window and read back through the pane, a designer clicked, Run and End,
// and a test add-in connected through the Add-In Manager that makes a tool
// window and a menu entry which is then clicked. With IDESHELL_SCREENSHOT
// set, the main window is saved there as a PNG.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDockWidget>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "../../ide/tests/fixture.h"
#include "automation/registry.h"
#include "ide/model_util.h"
#include "ideshell/addin_manager.h"
#include "ideshell/code_window.h"
#include "ideshell/designer_view.h"
#include "ideshell/shell.h"
#include "profile/private_profile.h"
#include "profile/settings_store.h"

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
        static const ClassInfo info = ClassBuilder<TestToolDoc>("docTestTool")
                                          .property("Message", [](TestToolDoc& d) { return Variant(d.message.toStdString()); },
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
    const ClassInfo& classInfo() const override {
        static const ClassInfo info =
            ClassBuilder<TestAddIn>("Connect")
                .method("OnConnection", [](TestAddIn& self, Args& a) {
                    auto vbe = a.get(0).toObject();
                    Args create{a.get(2), Variant("ShellTest.docTestTool"), Variant("Test Tool"), Variant("9 9 9 Test Key"), Variant()};
                    auto windows = vbe->get("Windows").toObject();
                    self.window = windows->invoke("CreateToolWindow", automation::CallKind::Method, create).toObject();
                    self.doc = create.values()[4].toObject();
                    self.window->let("Visible", Variant(true));
                    Args bar{Variant("Add-Ins")};
                    auto controls = vbe->get("CommandBars").toObject()->invoke("Item", automation::CallKind::Get, bar).toObject()->get("Controls").toObject();
                    self.entry = controls->call("Add", {Variant(int32_t(1))}).toObject();
                    self.entry->let("Caption", Variant("Test Entry"));
                    Args ev{Variant(self.entry)};
                    self.events = vbe->get("Events").toObject()->invoke("CommandBarEvents", automation::CallKind::Get, ev).toObject();
                    auto* doc = self.doc.get();
                    self.events->connectEvent("Click", [doc](Args&) {
                        ++clicks();
                        doc->let("Message", Variant("Clicked " + std::to_string(clicks())));
                    });
                    return Variant();
                })
                .method("OnDisconnection", [](TestAddIn& self, Args&) {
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

class FailingAddIn : public automation::Object {
public:
    const ClassInfo& classInfo() const override {
        static const ClassInfo info = ClassBuilder<FailingAddIn>("Connect")
                                          .method("OnConnection", [](FailingAddIn&, Args&) -> Variant {
                                              automation::raise(7, "Failing", "Out of memory");
                                          })
                                          .build();
        return info;
    }
};

class Shell : public ::testing::Test {
protected:
    idetest::TempDir home;
    idetest::FixtureProject fx;  // the files; the shell opens them into its own model
    std::shared_ptr<VBE> vbe = VBE::create();
    std::shared_ptr<RecordingPrompter> prompter = std::make_shared<RecordingPrompter>();
    std::unique_ptr<ideshell::MainWindow> window;

    void SetUp() override {
        setenv("XDG_CONFIG_HOME", home.path().c_str(), 1);
        setenv("HALVORNEX_WINDOWS_DIR", home.path().c_str(), 1);
        automation::Registry::instance().registerClass("ShellTest.Connect", [] { return std::make_shared<TestAddIn>(); });
        automation::Registry::instance().registerClass("ShellTest.Failing", [] { return std::make_shared<FailingAddIn>(); });
        automation::Registry::instance().registerClass("ShellTest.docTestTool", [] { return std::make_shared<TestToolDoc>(); });
        TestAddIn::clicks() = 0;
        vbe->setPrompter(prompter);
        window = std::make_unique<ideshell::MainWindow>(vbe);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(window->openProject(QString::fromStdString(fx.project->FileName())));
    }
    void TearDown() override { window->close(); }

    QTreeWidgetItem* treeItem(const QString& startsWith) {
        for (QTreeWidgetItem* item : window->projectTree()->findItems(startsWith, Qt::MatchStartsWith | Qt::MatchRecursive))
            return item;
        return nullptr;
    }
    std::shared_ptr<VBComponent> component(const std::string& name) {
        return vbe->ActiveVBProject()->VBComponents()->Item(Variant(name));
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
        if (qobject_cast<ideshell::CodeWindow*>(sub->widget())) codeSub = sub;
        else designerSub = sub;
    }
    ASSERT_TRUE(codeSub && designerSub);
    // The user moves between the two windows.
    struct Step {
        QMdiSubWindow* sub;
        bool paneActive;
    };
    for (const Step& step : {Step{codeSub, true}, Step{designerSub, false}, Step{codeSub, true}, Step{designerSub, false}}) {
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
    startAction->trigger();
    EXPECT_TRUE(vbe->running());
    EXPECT_TRUE(window->actionOf(end)->isEnabled());
    EXPECT_FALSE(window->actionOf(start)->isEnabled());
    window->actionOf(end)->trigger();
    EXPECT_FALSE(vbe->running());
    EXPECT_FALSE(window->actionOf(end)->isEnabled());
}

TEST_F(Shell, AnAddInConnectedInTheManagerAddsAToolWindowAndAMenuEntry) {
    profile::WritePrivateProfileString("Add-Ins32", "ShellTest.Failing", "0", "vbaddin.ini");
    profile::WritePrivateProfileString("Add-Ins32", "ShellTest.Connect", "0", "vbaddin.ini");
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<ideshell::AddInManager*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dlg);
        ASSERT_EQ(dlg->list()->count(), 2);
        if (const char* shot = std::getenv("IDESHELL_SCREENSHOT")) dlg->grab().save(QString(shot) + "-addins.png");
        dlg->list()->setCurrentRow(0);
        dlg->loadedBox()->setChecked(true);
        dlg->list()->setCurrentRow(1);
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
    EXPECT_EQ(profile::GetSetting(ideshell::kSettingsApplication, ideshell::kToolWindowSection, "9 9 9 Test Key", "").substr(0, 4),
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
