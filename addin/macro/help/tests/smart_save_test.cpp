// Smart Save on the fixture project, its prompt forms clicked for real:
// old-format, never-saved and changed components, "Y&es All", "No &All",
// Cancel, the Save As dialog, saves that do not take, and the answers
// remembered in the global collection from one run to the next.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <deque>

#include "ide/tests/fixture.h"
#include "vbfs/winpath.h"
#include "addin/macro/help/smart_save.h"
#include "testsupport/recording_dialog_service.h"

namespace {

using automation::Variant;
using macrohelp::PromptForm;
using macrohelp::SmartSave;

// The recording dialog service, which answers each form by clicking a
// button (and the box first when told) and each Save As dialog from its
// queue (nullopt cancels); a form or a Save As dialog nobody expected fails
// the test. Keeps the forms it was shown.
class ScriptedServices : public testsupport::RecordingDialogService {
public:
    // One scripted answer: the index passed to cmdChoice, and whether the don't-show-again box is
    // clicked before that button.
    struct Click {
        int button;
        bool tick = false;
    };
    std::deque<Click> clicks;
    std::vector<std::string> shown;  // "caption|message"

    // Records the form as "caption|message", then takes the next scripted click. An empty queue is
    // a test failure, and the form is returned unclicked. A dialog that is not a PromptForm ends
    // this call through the fatal assertion before anything is recorded.
    void runModal(QDialog& dialog) override {
        auto* form = dynamic_cast<PromptForm*>(&dialog);
        ASSERT_NE(form, nullptr) << "not a prompt form";
        shown.push_back(form->windowTitle().toStdString() + "|" + form->Message());
        if (clicks.empty()) {
            ADD_FAILURE() << "unexpected prompt: " << form->Message();
            return;  // closed without a button: reads as Cancel
        }
        Click c = clicks.front();
        clicks.pop_front();
        // The form is shown so the real mouse clicks reach visible widgets and the isVisible check
        // afterwards means the button closed it.
        form->show();
        if (c.tick) QTest::mouseClick(form->chkDontShowAgain(), Qt::LeftButton);
        QTest::mouseClick(form->cmdChoice(c.button), Qt::LeftButton);
        EXPECT_FALSE(form->isVisible()) << "a button closes the form";
    }
    // Flags a Save As dialog that no test queued an answer for, but still lets the base service
    // answer and record it, so fileQuestions and save() can be checked afterwards.
    std::optional<std::string> chooseFileToSave(QWidget* parent, const dialogs::FileRequest& request) override {
        if (saveAnswers.empty()) ADD_FAILURE() << "unexpected Save As dialog";
        return RecordingDialogService::chooseFileToSave(parent, request);
    }
    // Request of the i-th recorded Save As dialog; at() throws if fewer were asked.
    const dialogs::FileRequest& save(std::size_t i) const { return fileQuestions.at(i).request; }
};

// Message boxes answered from a list; keeps what it was shown.
class AnsweringPrompter : public ide::Prompter {
public:
    std::deque<int> answers;
    std::vector<std::string> shown;
    // Records "title|style|text" for each message box. Once the list is empty it returns 2, the
    // value the later tests treat as Cancel; 6 and 7 read as Yes and No.
    int message(const std::string& text, const std::string& title, int style) override {
        shown.push_back(title + "|" + std::to_string(style) + "|" + text);
        if (answers.empty()) return 2;
        int a = answers.front();
        answers.pop_front();
        return a;
    }
    // Both file-name questions answer with an empty string.
    std::string saveFileName(const std::string&, const std::string&) override { return {}; }
    std::string openFileName(const std::string&, const std::string&) override { return {}; }
};

// Buttons of frmYesNoCancelAll.
enum { Cancel = 0, Yes = 1, YesAll = 2, No = 3, NoAll = 4 };
// Buttons of frmYesNoCancel.
enum { OneCancel = 0, OneYes = 1, OneNo = 2 };

// Shared tail of every "changed" prompt; note the two spaces after the full stop.
const std::string kDirty = " is dirty.  Would you like to save now?";

struct SmartSaveTest : ::testing::Test {
    idetest::FixtureProject fx;
    // Stands in for the helper's global collection, where remembered answers are stored under keys
    // built from category and project file.
    automation::CollectionPtr global = automation::Collection::create();
    std::shared_ptr<ScriptedServices> services = std::make_shared<ScriptedServices>();
    std::shared_ptr<AnsweringPrompter> prompter = std::make_shared<AnsweringPrompter>();
    // The lambda returns the fixture's global at each call, so every run of smart shares it; it
    // relies on global being declared and built first.
    SmartSave smart{[this] { return global; }};

    // Every prompt in these tests goes either to the answering prompter or to the scripted dialog
    // service.
    SmartSaveTest() {
        fx.vbe->setPrompter(prompter);
        dialogs::setDialogService(services);
    }
    // Uninstalls the dialog service so the next test starts without this fixture's service
    // installed.
    ~SmartSaveTest() override { dialogs::setDialogService(nullptr); }
    void touch(const std::string& component) { fx.component(component)->CodeModule()->InsertLines(1, "' changed"); }
    // Expected entry in services->shown for a Smart Save form.
    std::string prompt(const std::string& text) { return "Smart Save|" + text; }
};

TEST_F(SmartSaveTest, ASavedUnchangedProjectPassesWithoutAnyDialog) {
    EXPECT_TRUE(smart.SaveVBProject(fx.project));
    EXPECT_TRUE(services->shown.empty());
    EXPECT_TRUE(prompter->shown.empty());
}

// The project is marked clean, so only the two component forms appear. After Yes, Module1's file
// starts with the 31-character attribute line ("Attribute VB_Name = " is 20, the quoted name 9,
// CRLF 2), and the inserted comment follows at offset 31.
TEST_F(SmartSaveTest, YesSavesAChangedComponentAndTheNextOneIsAskedAgain) {
    touch("Module1");
    touch("Class1");
    services->clicks = {{Yes}, {No}};
    fx.project->setIsDirty(false);
    EXPECT_TRUE(smart.SaveVBProject(fx.project));
    EXPECT_EQ(services->shown,
              (std::vector<std::string>{prompt("Component Module1" + kDirty), prompt("Component Class1" + kDirty)}));
    EXPECT_FALSE(fx.component("Module1")->IsDirty());
    EXPECT_EQ(fx.dir.read("Module1.bas").find("' changed"), std::string("Attribute VB_Name = \"Module1\"\r\n").size());
    EXPECT_TRUE(fx.component("Class1")->IsDirty()) << "No leaves it unsaved";
}

// Yes All answers Form2 without a form but cannot give the new module a file, so it still gets
// Save As, answered with target. The project's question comes on the three-button form and is
// clicked OneNo.
TEST_F(SmartSaveTest, YesToAllSavesTheRestButANewComponentStillGetsItsSaveAsDialog) {
    touch("Module1");
    auto added = fx.project->VBComponents()->Add(ide::vbext_ct_StdModule);
    touch("Form2");
    const std::string target = fx.dir.path() + "/Added.bas";
    services->clicks = {{YesAll}, {OneNo}};
    services->saveAnswers = {target};
    EXPECT_TRUE(smart.SaveVBProject(fx.project));
    ASSERT_EQ(services->shown.size(), 2u) << "one component prompt for the whole run, then the project's own";
    EXPECT_EQ(services->shown[1], prompt("Project Project1" + kDirty)) << "All does not answer the project's question";
    EXPECT_FALSE(fx.component("Module1")->IsDirty());
    EXPECT_FALSE(fx.component("Form2")->IsDirty());
    ASSERT_EQ(services->fileQuestions.size(), 1u);
    const dialogs::FileRequest& d = services->save(0);
    EXPECT_EQ(d.title, "Save Component");
    EXPECT_EQ(d.fileName, added->Name());
    EXPECT_EQ(d.defaultExtension, "bas");
    EXPECT_EQ(d.initialFolder, "");
    EXPECT_TRUE(d.askBeforeOverwriting) << "the common dialog's flags 10: ask before overwriting";
    EXPECT_EQ(added->FileNames(1), target);
    EXPECT_TRUE(fx.dir.read("Added.bas").find("Attribute VB_Name") == 0);
}

TEST_F(SmartSaveTest, NoToAllLeavesEverythingAndAlsoAnswersTheNeverSavedProject) {
    // A project added in memory, with two components that also have no files yet.
    auto project = fx.vbe->VBProjects()->Add("Project2");
    auto a = project->VBComponents()->Add(ide::vbext_ct_StdModule);
    auto b = project->VBComponents()->Add(ide::vbext_ct_ClassModule);
    // One No All answers every component and also the project's never-saved question, so no Save
    // As dialog opens and both file names stay empty.
    services->clicks = {{NoAll}};
    EXPECT_FALSE(smart.SaveVBProject(project)) << "a never-saved project answered No fails the run";
    ASSERT_EQ(services->shown.size(), 1u);
    EXPECT_TRUE(services->fileQuestions.empty());
    EXPECT_EQ(a->FileNames(1), "");
    EXPECT_EQ(b->FileNames(1), "");
}

// The first form, Module1's, is cancelled, so Class1 is never asked about.
TEST_F(SmartSaveTest, CancelStopsTheRunAndLeavesLaterComponentsUnvisited) {
    touch("Module1");
    touch("Class1");
    services->clicks = {{Cancel}};
    EXPECT_FALSE(smart.SaveVBProject(fx.project));
    EXPECT_EQ(services->shown.size(), 1u);

    // Second run: Yes to Module1, Class1 and the never-saved class. The class's Save As is
    // cancelled, which ends the run false before the project step.
    auto added = fx.project->VBComponents()->Add(ide::vbext_ct_ClassModule);
    services->shown.clear();
    services->clicks = {{Yes}, {Yes}, {Yes}};
    services->saveAnswers = {std::nullopt};  // the Save As dialog is cancelled
    EXPECT_FALSE(smart.SaveVBProject(fx.project));
    ASSERT_EQ(services->fileQuestions.size(), 1u);
    EXPECT_EQ(services->save(0).defaultExtension, "cls");
    EXPECT_EQ(services->shown.size(), 3u) << "Module1, Class1, then the new class; the project is never asked";
}

TEST_F(SmartSaveTest, AnOldFormatComponentIsConvertedAndTheProjectAskedAboutTheFormat) {
    // Starting with DefInt and not with a VERSION header makes isOldFormatText report this file as
    // old format.
    fx.dir.write("Old.bas", "DefInt A-Z\r\nSub Main()\r\nEnd Sub\r\n");
    auto vbe = fx.vbe;
    const std::string vbp =
        fx.dir.write("Old.vbp", idetest::crlf({"Type=Exe", "Module=Old; Old.bas", "Name=\"OldOne\""}));
    auto project = vbe->VBProjects()->AddFromFile(vbp);
    ASSERT_TRUE(macrohelp::IsOldFormatFile(project->VBComponents()->Item(Variant(1))->FileNames(1)));
    std::vector<std::string> written;
    // Collects the bare file name from argument 2 of each AfterWriteFile event, giving the order
    // of writes.
    auto files = vbe->Events()->source(ide::EventSource::Files);
    files->connectEvent("AfterWriteFile",
                        [&](automation::Args& a) { written.push_back(vbfs::fileNameOf(a.get(2).toString())); });
    // The component uses the five-button form, where Yes is 1; the project uses the three-button
    // form, where OneYes is also 1.
    services->clicks = {{Yes}, {OneYes}};
    EXPECT_TRUE(smart.SaveVBProject(project));
    EXPECT_EQ(services->shown,
              (std::vector<std::string>{
                  prompt("Component Old is in VB3 format and must be should be saved to convert it to VB5 format.  "
                         "Would you like to save now?"),
                  prompt("Project OldOne is in VB3 format and needs to be saved.  Would you like to save now?")}));
    EXPECT_EQ(written, (std::vector<std::string>{"Old.bas", "Old.vbp"})) << "the component, then the project";
}

TEST_F(SmartSaveTest, TheProjectStep) {
    // neverSaved picks a freshly added "Fresh" project, answered with frmYesNoCancelAll indices,
    // instead of the fixture project marked dirty and answered with frmYesNoCancel indices. path
    // is null for no Save As answer, "" to queue a cancelled Save As, or a file name to queue a
    // full path. expected is the return of SaveVBProject: No on a dirty project still passes, but
    // No on a never-saved one fails.
    struct Case {
        const char* what;
        bool neverSaved;
        int button;
        const char* path;
        bool expected;
    } cases[] = {
        {"dirty, No", false, OneNo, nullptr, true},
        {"dirty, Cancel", false, OneCancel, nullptr, false},
        {"dirty, Yes", false, OneYes, nullptr, true},
        {"never saved, No", true, No, nullptr, false},
        {"never saved, Cancel", true, Cancel, nullptr, false},
        {"never saved, Yes", true, Yes, "Saved.vbp", true},
        {"never saved, Yes, Save As cancelled", true, Yes, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ide::ProjectPtr project = fx.project;
        if (c.neverSaved)
            project = fx.vbe->VBProjects()->Add("Fresh");
        else
            project->setIsDirty(true);
        services->shown.clear();
        services->fileQuestions.clear();
        services->clicks = {{c.button}};
        // Only cases that reach Save As queue an answer, so an unexpected dialog shows up as a
        // failure.
        if (c.path) services->saveAnswers = {*c.path ? std::optional(fx.dir.path() + "/" + c.path) : std::nullopt};
        EXPECT_EQ(smart.SaveVBProject(project), c.expected);
        ASSERT_EQ(services->shown.size(), 1u);
        EXPECT_EQ(services->shown[0],
                  c.neverSaved ? prompt("The project Fresh has not been saved to file.  Would you like to save now?")
                               : prompt("Project Project1" + kDirty));
        if (c.path && *c.path) {
            EXPECT_EQ(services->save(0).title, "Save Project");
            EXPECT_EQ(services->save(0).defaultExtension, "vbp");
            EXPECT_EQ(services->save(0).fileName, "Fresh");
            // Accepting the Save As gives the project the chosen path.
            EXPECT_EQ(project->FileName(), fx.dir.path() + "/" + c.path);
        }
        if (!c.neverSaved && c.button == OneYes) {
            EXPECT_FALSE(project->IsDirty());
        }
        // Removes the fresh project so the next case's "Fresh" starts new again.
        if (c.neverSaved) fx.vbe->VBProjects()->Remove(project);
    }
}

TEST_F(SmartSaveTest, ASaveThatDoesNotTakeAsksWhetherToGoOn) {
    auto files = fx.vbe->Events()->source(ide::EventSource::Files);
    // Setting argument 2 to true from RequestWriteFile makes each component save fail.
    files->connectEvent("RequestWriteFile", [](automation::Args& a) { a.ref(2) = Variant(true); });
    touch("Module1");
    touch("Class1");
    fx.project->setIsDirty(false);
    services->clicks = {{Yes}, {Yes}};
    // 6 goes on after Module1's failure, and 7 stops after Class1's, so the run returns false and
    // the prompter shows exactly two messages.
    prompter->answers = {6, 7};
    EXPECT_FALSE(smart.SaveVBProject(fx.project));
    const std::string module = fx.dir.path() + "/Module1.bas";
    ASSERT_EQ(prompter->shown.size(), 2u) << "Yes went on to Class1, No stopped there";
    EXPECT_EQ(prompter->shown[0], "Smart Save|36|Unable to save component Module1 to file name " + module +
                                      "\r\nWould you like to continue?");
    EXPECT_NE(prompter->shown[1].find("Unable to save component Class1"), std::string::npos);
}

TEST_F(SmartSaveTest, AComponentGoneDuringTheRunIsPassedOver) {
    // Saving Module1 makes a handler remove Class1, which the run meets next.
    auto files = fx.vbe->Events()->source(ide::EventSource::Files);
    // After Module1 is written, Class1 is removed; find returns null on later writes, so only the
    // first write removes anything.
    files->connectEvent("AfterWriteFile", [this](automation::Args&) {
        if (auto c = fx.project->VBComponents()->find("Class1")) fx.project->VBComponents()->Remove(c);
    });
    touch("Module1");
    touch("Class1");
    fx.project->setIsDirty(false);
    services->clicks = {{Yes}, {OneNo}};
    EXPECT_TRUE(smart.SaveVBProject(fx.project));
    ASSERT_EQ(services->shown.size(), 2u);
    EXPECT_EQ(services->shown[1], prompt("Project Project1" + kDirty)) << "no question about the removed class";
}

// Ticking the box with No stores two entries keyed by category and project file: the flag, and the
// choice, 7 for No.
TEST_F(SmartSaveTest, RememberedAnswersHoldPerProjectScopeAndCategory) {
    const std::string file = fx.project->FileName();
    touch("Module1");
    fx.project->setIsDirty(false);
    services->clicks = {{No, true}};
    EXPECT_TRUE(smart.SaveVBProject(fx.project));
    EXPECT_TRUE(global->Item(Variant("DontShowAgain For Component Dirty - " + file)).toBool());
    EXPECT_EQ(global->Item(Variant("DontShowAgainChoice For Component Dirty - " + file)).toLong(), 7);

    // The next run skips that category silently; other categories still ask.
    services->shown.clear();
    // Second run: dirty Class1 falls under the remembered category and is skipped without a form,
    // while the new never-saved module and the project step still ask.
    touch("Class1");
    fx.project->VBComponents()->Add(ide::vbext_ct_StdModule);
    services->clicks = {{No}, {OneNo}};
    EXPECT_TRUE(smart.SaveVBProject(fx.project));
    ASSERT_EQ(services->shown.size(), 2u) << "the never-saved component and the project, not Class1";
    EXPECT_NE(services->shown[0].find("has not been saved to file"), std::string::npos);
    EXPECT_EQ(services->shown[1], prompt("Project Project1" + kDirty));

    // A ticked Cancel stops every later run at that category.
    fx.project->setIsDirty(true);
    services->shown.clear();
    // The ticked Cancel on the project step stores choice 2. On the fourth run, No to the
    // never-saved module leads straight to that remembered Cancel, so the run fails with only one
    // form.
    services->clicks = {{No}, {OneCancel, true}};
    EXPECT_FALSE(smart.SaveVBProject(fx.project));
    services->shown.clear();
    services->clicks = {{No}};
    EXPECT_FALSE(smart.SaveVBProject(fx.project));
    EXPECT_EQ(services->shown.size(), 1u) << "the project prompt stays away";
    EXPECT_EQ(global->Item(Variant("DontShowAgainChoice For Project Dirty - " + file)).toLong(), 2);

    // A fresh helper connection starts with nothing remembered.
    SmartSave fresh{[] { return automation::Collection::create(); }};
    services->shown.clear();
    services->clicks = {{No}, {No}, {No}, {OneNo}};
    EXPECT_TRUE(fresh.SaveVBProject(fx.project));
    EXPECT_EQ(services->shown.size(), 4u) << "Module1, Class1, the new module and the project";
}

TEST_F(SmartSaveTest, WithoutAScreenTheQuestionsAreMessageBoxes) {
    // Where nobody can answer a form (the console's service of a run
    // without a screen cancels it unseen) the questions come as Yes/No/Cancel
    // message boxes, which such a run answers on standard error.
    services->answersForms = false;
    touch("Module1");
    touch("Class1");
    fx.project->setIsDirty(false);
    services->answers = {6, 7};
    EXPECT_TRUE(smart.SaveVBProject(fx.project));
    ASSERT_EQ(services->messages.size(), 2u);
    EXPECT_EQ(services->messages[0].title, "Smart Save");
    EXPECT_EQ(services->messages[0].style, 35);
    EXPECT_EQ(services->messages[0].text, "Component Module1" + kDirty);
    EXPECT_TRUE(services->shown.empty()) << "no form";
    EXPECT_FALSE(fx.component("Module1")->IsDirty());
    EXPECT_TRUE(fx.component("Class1")->IsDirty()) << "answered No";

    fx.project->VBComponents()->Add(ide::vbext_ct_StdModule);
    services->answers = {7, 6};  // No to Class1, Yes to the new module: its Save As question is cancelled
    services->saveAnswers = {std::nullopt};
    EXPECT_FALSE(smart.SaveVBProject(fx.project));

    services->answers = {2};
    EXPECT_FALSE(smart.SaveVBProject(fx.project)) << "Cancel (Escape) stops the run";
    EXPECT_TRUE(prompter->shown.empty()) << "the IDE's prompter is not asked";
}

// Only the first twelve characters decide. A VERSION header counts as new even at 4.00 or on a
// CLASS line, and so does an Attribute line. Lowercase "version", a 2.00 header and plain code
// count as old. An input shorter than twelve characters, or empty, counts as new, and a file that
// cannot be read is not old format.
TEST(OldFormat, TheFirstTwelveBytesDecide) {
    struct Case {
        const char* head;
        bool old;
    } cases[] = {
        {"VERSION 5.00\r\nBegin VB.Form", false},
        {"VERSION 4.00\r\n", false},
        {"VERSION 1.0 CLASS", false},
        {"Attribute VB_Name = \"M\"", false},
        {"VERSION 2.00\r\nBegin Form", true},
        {"version 5.00\r\n", true},
        {"DefInt A-Z\r\nSub Main()", true},
        {"VERSION 5.0", false},  // shorter than twelve characters
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(macrohelp::isOldFormatText(c.head), c.old) << c.head;
    EXPECT_FALSE(macrohelp::IsOldFormatFile("/nonexistent/folder/Form1.frm"));
}

TEST(PromptForms, ButtonsSetTheAnswerAndTheBoxItsFlag) {
    macrohelp::frmYesNoCancelAll all;
    const std::vector<std::pair<int, const char*>> captions = {
        {1, "&Yes"}, {2, "Y&es All"}, {3, "&No"}, {4, "No &All"}, {0, "Cancel"}};
    int left = -1;
    // Each button must exist, carry its caption, and sit further right than the one before it, in
    // the order Yes, Yes All, No, No All, Cancel.
    for (const auto& [index, caption] : captions) {
        ASSERT_NE(all.cmdChoice(index), nullptr);
        EXPECT_EQ(all.cmdChoice(index)->text().toStdString(), caption);
        EXPECT_GT(all.cmdChoice(index)->x(), left) << "left to right";
        left = all.cmdChoice(index)->x();
    }
    EXPECT_EQ(all.size(), QSize(365, 111)) << "5475 x 1665 twips";
    EXPECT_EQ(all.cmdChoice(1)->size(), QSize(67, 21));  // 1000 x 315 twips, to the nearest pixel
    // Indices 0 to 2 are clicked on frmYesNoCancel (where 2 is No) and 3 to 4 on
    // frmYesNoCancelAll. A form without the index is skipped. Each click must set Answer to the
    // index and DontShowAgain to whether the box was ticked, and must close the form.
    for (const auto& [index, caption] : captions) {
        for (bool tick : {false, true}) {
            macrohelp::frmYesNoCancel one;
            macrohelp::PromptForm* form = &one;
            macrohelp::frmYesNoCancelAll many;
            if (index > 2) form = &many;
            if (!form->cmdChoice(index)) continue;
            form->show();
            if (tick) QTest::mouseClick(form->chkDontShowAgain(), Qt::LeftButton);
            QTest::mouseClick(form->cmdChoice(index), Qt::LeftButton);
            EXPECT_EQ(form->Answer(), index) << caption;
            EXPECT_EQ(form->DontShowAgain(), tick) << caption;
            EXPECT_FALSE(form->isVisible());
        }
    }
    // Closing the window with no button click must leave Answer at 0.
    macrohelp::frmYesNoCancel closed;
    closed.show();
    closed.close();
    EXPECT_EQ(closed.Answer(), 0) << "closed without a button reads as Cancel";
    EXPECT_EQ(closed.chkDontShowAgain()->text().toStdString(), "Do not show this dialog again for this project");
}

// The keys start on Yes, the default: Enter saves, as Escape cancels.
TEST(PromptForms, EnterAnswersYesFromWhereTheKeysStart) {
    // Return and keypad Enter both trigger the default Yes (1); Escape gives 0, the Cancel answer.
    const struct {
        Qt::Key key;
        int answer;
    } keys[] = {{Qt::Key_Return, 1}, {Qt::Key_Enter, 1}, {Qt::Key_Escape, 0}};
    for (const auto& k : keys) {
        macrohelp::frmYesNoCancel one;
        macrohelp::frmYesNoCancelAll many;
        for (macrohelp::PromptForm* form : std::vector<macrohelp::PromptForm*>{&one, &many}) {
            SCOPED_TRACE(std::to_string(k.key) + (form == &one ? " Yes/No/Cancel" : " with All"));
            form->show();
            QApplication::setActiveWindow(form);
            // After activation, the focus must start on the Yes button, which is also the default,
            // so the key goes there.
            ASSERT_EQ(QApplication::focusWidget(), form->cmdChoice(1));
            EXPECT_TRUE(form->cmdChoice(1)->isDefault());
            QTest::keyClick(QApplication::focusWidget(), k.key);
            EXPECT_FALSE(form->isVisible());
            EXPECT_EQ(form->Answer(), k.answer);
        }
    }
}

}  // namespace
