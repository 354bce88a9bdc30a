// The progress window driven by clicks and keys; the quit question is
// answered by the test.
#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#include "parser_engine/engine.h"
#include "parser_engine/progress_dialog.h"
#include "parser_engine/tests/test_support.h"

namespace ksvb5p {
namespace {

// Answers each yes/no question with the next scripted answer and records the question text; a
// question beyond the script makes at() throw std::out_of_range.
class ScriptedPrompter : public YesNoPrompter {
public:
    explicit ScriptedPrompter(std::vector<bool> answers) : answers_(std::move(answers)) {}
    bool AskYesNo(QWidget*, const QString& text) override {
        // Recorded before answering, so the count of questions so far picks the answer.
        questions.push_back(text);
        bool answer = answers_.at(questions.size() - 1);
        return answer;
    }
    std::vector<QString> questions;

private:
    std::vector<bool> answers_;
};

// Each way of cancelling is used twice. The first question is answered no, so Pump returns false
// and the window stays open. The second is answered yes, so Pump returns true and the window is
// hidden.
TEST(ProgressDialog, CancelAsksAndOnlyYesCancels) {
    struct Case {
        const char* how;
        std::function<void(ProgressDialog&)> act;
    } cases[] = {
        {"button", [](ProgressDialog& d) { QTest::mouseClick(d.cancelButton(), Qt::LeftButton); }},
        {"Escape", [](ProgressDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        auto prompter = std::make_shared<ScriptedPrompter>(std::vector<bool>{false, true});
        ProgressDialog dialog(prompter);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), "VB Halvornex VB 5 Parser");
        c.act(dialog);
        EXPECT_FALSE(dialog.Pump());
        EXPECT_TRUE(dialog.isVisible());
        c.act(dialog);
        EXPECT_TRUE(dialog.Pump());
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(prompter->questions,
                  (std::vector<QString>{"Are you sure you want to quit?", "Are you sure you want to quit?"}));
    }
}

// Reset(1000, 400) followed by three Advance calls puts the counter at 3 × 400 = 1200 while the
// bar stops at its maximum of 1000; the item byte 0xE9 must show as é.
TEST(ProgressDialog, ShowsPhaseItemAndClampedPosition) {
    // An empty script, so any question asked here would throw.
    ProgressDialog dialog(std::make_shared<ScriptedPrompter>(std::vector<bool>{}));
    ProgressCounter bar(dialog);
    bar.Reset(1000, 400);
    dialog.SetPhase("Processing File...");
    dialog.SetItem("Forms\\frm\xE9.frm");
    bar.Advance();
    bar.Advance();
    bar.Advance();
    EXPECT_EQ(dialog.phaseLabel()->text(), "Processing File...");
    EXPECT_EQ(dialog.itemLabel()->text(), QString::fromUtf8("Forms\\frm\u00e9.frm"));
    EXPECT_EQ(dialog.progressBar()->value(), 1000);
    EXPECT_EQ(bar.position(), 1200);
}

// The cancel is clicked and confirmed before RunEngine starts; the run must still report canceled
// and leave neither the output file nor a status file.
TEST(ProgressDialog, RunCanceledFromTheWindowWritesNothing) {
    testing::TempDir dir;
    std::string source = dir.write("m.bas", "use x\r\ncancel\r\n");
    auto prompter = std::make_shared<ScriptedPrompter>(std::vector<bool>{true});
    ProgressDialog dialog(prompter);
    dialog.show();
    QTest::mouseClick(dialog.cancelButton(), Qt::LeftButton);
    EngineServices services;
    services.makeParser = [](udtProject&, ConstantsTable&) { return std::make_unique<testing::FakeParser>(); };
    services.progress = &dialog;
    RunOutcome outcome = RunEngine(source + "|" + dir.write("ppcond.dat", ""), services);
    EXPECT_TRUE(outcome.canceled);
    EXPECT_FALSE(testing::exists(dir.file("m.opd")));
    EXPECT_FALSE(testing::exists(dir.file("PSTATUS.DAT")));
}

}  // namespace
}  // namespace ksvb5p
