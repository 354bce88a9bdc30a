// The editor program's window, driven as a user drives it: what a macro
// prints shows in the output pane, and closing the window asks about each
// macro with unsaved changes before anything is lost.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTest>
#include <QTimer>

#include "basic/editor/macro_document.h"
#include "macroserver/server/editor_window.h"
#include "testsupport/accessibility_check.h"
#include "testsupport/help_places.h"
#include "testsupport/recording_dialog_service.h"
#include "testsupport/temp_dir_qt.h"
#include "vbrt/cp1252.h"

#include <cstdlib>
#include <functional>
#include <map>

namespace {

// Answers the save question in turn and keeps which document was in front
// at each question; a save dialog is cancelled.
class AskingService : public testsupport::RecordingDialogService {
public:
    std::function<void()> onQuestion;
    int message(QWidget* parent, const std::string& text, const std::string& title, int style) override {
        if (onQuestion) onQuestion();
        return RecordingDialogService::message(parent, text, title, style);
    }
};

class MervaleWindow : public testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(testsupport::qtPath(dir_, name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QByteArray read(const QString& name) {
        QFile f(testsupport::qtPath(dir_, name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    // Types a line at the end, as the user does.
    static void typeLine(basic::MacroDocument* doc, const QString& text) {
        doc->moveCursor(QTextCursor::End);
        QTest::keyClicks(doc, text);
        QTest::keyClick(doc, Qt::Key_Return);
    }

    testsupport::TempDir dir_;
    void SetUp() override { dialogs::setDialogService(service_); }
    void TearDown() override { dialogs::setDialogService(nullptr); }
    std::shared_ptr<AskingService> service_ = std::make_shared<AskingService>();
};

TEST_F(MervaleWindow, DebugPrintShowsInTheOutputPane) {
    macroserver::EditorWindow window;
    window.resize(720, 560);
    window.show();
    const QString file =
        write("print.ksm", "Sub Main()\r\n  Debug.Print \"hello\"; 6 * 7\r\n  Debug.Print \"caf\xe9\"\r\nEnd Sub\r\n");
    ASSERT_TRUE(window.editor().openDocument(file));
    window.editor().runFile(file);
    EXPECT_EQ(window.output()->toPlainText(), QString::fromUtf8("hello 42 \ncafé\n"));
    window.editor().runFile(file);
    EXPECT_EQ(window.output()->toPlainText(), QString::fromUtf8("hello 42 \ncafé\nhello 42 \ncafé\n"));
    EXPECT_TRUE(window.output()->isVisible());
    EXPECT_TRUE(window.output()->isReadOnly());
    // A macro saved in UTF-8 prints its accented and Cyrillic words as
    // written.
    window.output()->clear();
    window.editor().runFile(write("utf8.ksm",
                                  "Sub Main()\n  Debug.Print \"A\xc3\xb1o\"; Len(\"A\xc3\xb1o\")\n"
                                  "  Debug.Print \"\xd0\x9f\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba\xd1\x82\"\n"
                                  "End Sub\n"));
    EXPECT_EQ(window.output()->toPlainText(), QString::fromUtf8("Año 3 \nПроект\n"));
}

// Each case: the documents, whether each is changed, the answers given in
// turn, and what must come of closing.
TEST_F(MervaleWindow, ClosingAsksAboutEveryUnsavedMacro) {
    struct Case {
        const char* name;
        std::vector<bool> changed;   // one document each, a.ksm, b.ksm, ...
        std::vector<int> answers;    // 6 Yes, 7 No, 2 Cancel
        bool untitledSaveCancelled;  // the last document is a new one whose save dialog is cancelled
        bool closes;
        std::vector<bool> saved;
    } cases[] = {
        {"nothing changed", {false, false}, {}, false, true, {false, false}},
        {"yes", {true}, {6}, false, true, {true}},
        {"no", {true}, {7}, false, true, {false}},
        {"cancel", {true}, {2}, false, false, {false}},
        {"yes then cancel", {true, true}, {6, 2}, false, false, {true, false}},
        {"only the changed one is asked", {false, true}, {7}, false, true, {false, false}},
        {"the save dialog cancelled", {true}, {6}, true, false, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        macroserver::EditorWindow window;
        window.show();
        std::vector<QString> files;
        for (std::size_t i = 0; i < c.changed.size(); ++i) {
            const QString name = QString("%1 caf\u00e9.ksm").arg(QChar('a' + int(i)));
            files.push_back(name);
            write(name, "Sub Main()\r\nEnd Sub\r\n");
            if (c.untitledSaveCancelled && i + 1 == c.changed.size()) {
                window.editor().newDocument();
            } else {
                ASSERT_TRUE(window.editor().openDocument(testsupport::qtPath(dir_, name)));
            }
            if (c.changed[i]) typeLine(window.editor().currentDocument(), "' edited");
        }
        service_->messages.clear();
        service_->answers.assign(c.answers.begin(), c.answers.end());
        std::vector<QString> asked;  // the document in front at each question: its file, or its title
        service_->onQuestion = [&] {
            const basic::MacroDocument* front = window.editor().currentDocument();
            asked.push_back(front->filePath().isEmpty() ? front->title() : front->filePath());
        };
        EXPECT_EQ(window.close(), c.closes);
        EXPECT_EQ(window.isVisible(), !c.closes);
        EXPECT_TRUE(service_->answers.empty()) << "questions asked: " << asked.size();
        EXPECT_EQ(service_->messages.size(), c.answers.size());
        ASSERT_EQ(asked.size(), service_->messages.size());
        for (std::size_t k = 0; k < asked.size(); ++k) {
            const auto& question = service_->messages[k];
            // The question names the macro it is about (Windows-1252 text).
            EXPECT_EQ(question.text, vbrt::toCp1252(asked[k]) + " has unsaved changes.  Would you like to save now?");
            EXPECT_EQ(question.title, "Mervale");
            EXPECT_EQ(question.style, vbrt::msgbox::kYesNoCancel | vbrt::msgbox::kQuestion);
        }
        for (std::size_t i = 0; i < c.saved.size(); ++i) {
            if (c.untitledSaveCancelled && i + 1 == c.changed.size()) continue;
            EXPECT_EQ(read(files[i]),
                      QByteArray(c.saved[i] ? "Sub Main()\r\nEnd Sub\r\n' edited\r\n" : "Sub Main()\r\nEnd Sub\r\n"))
                << files[i].toStdString();
        }
        service_->onQuestion = nullptr;
        service_->answers.assign(8, vbrt::msgbox::kNo);
        window.close();
    }
}

// Closing the window while a macro runs asks first: No keeps the window and
// the run; Yes stops the run, and the window closes once its other
// questions allow it.
TEST_F(MervaleWindow, ClosingWhileAMacroRunsAsksAndStopsIt) {
    const QString file =
        write("loop caf\u00e9.ksm",
              "Sub Main()\r\n  Dim i As Long\r\n  Do\r\n    i = (i + 1) Mod 7\r\n  Loop\r\nEnd Sub\r\n");
    macroserver::EditorWindow window;
    window.show();
    bool closedWhileRunning = false;
    bool stillRunningAfterNo = false;
    QTimer::singleShot(200, &window, [&] {
        service_->answers = {vbrt::msgbox::kNo};
        EXPECT_FALSE(window.close());
        stillRunningAfterNo = window.editor().running() && window.isVisible();
        service_->answers = {vbrt::msgbox::kYes};
        closedWhileRunning = window.close();
    });
    // A run the close did not stop is stopped here, so that the test ends.
    bool stoppedHere = false;
    QTimer::singleShot(5000, &window, [&] {
        stoppedHere = window.editor().running();
        window.editor().setRunning(false);
    });
    window.editor().runFile(file);  // returns once the macro has ended
    EXPECT_FALSE(stoppedHere);
    EXPECT_TRUE(stillRunningAfterNo);
    EXPECT_TRUE(closedWhileRunning);
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(window.editor().running());
    ASSERT_EQ(service_->messages.size(), 2u);
    for (const auto& question : service_->messages) {
        EXPECT_EQ(question.text, macroserver::kStopQuestion);
        EXPECT_EQ(question.title, "Mervale");
        EXPECT_EQ(question.style, vbrt::msgbox::kYesNo | vbrt::msgbox::kQuestion);
    }
    // Nothing runs: closing asks nothing.
    service_->messages.clear();
    window.show();
    EXPECT_TRUE(window.close());
    EXPECT_TRUE(service_->messages.empty());
}

// Where the window comes up beside an area it must leave clear (the add-in's
// tool box), on a 1280 x 1024 screen: where it stands when it covers nothing;
// else on the side of the area that has room, moving least; on the screen.
TEST(MervalePlacement, TheWindowComesUpClearOfTheArea) {
    const QRect screen(0, 0, 1280, 1024);
    const struct {
        const char* name;
        QRect window, area;
        QPoint at;
    } cases[] = {
        {"already clear", {100, 100, 700, 500}, {1000, 0, 280, 400}, {100, 100}},
        {"a tool box on the right: to its left", {400, 200, 700, 500}, {1000, 0, 280, 1024}, {300, 200}},
        {"a tool box on the left: to its right", {100, 200, 700, 500}, {0, 0, 200, 1024}, {200, 200}},
        {"a tool box along the top: below it", {300, 0, 700, 500}, {0, 0, 1280, 150}, {300, 150}},
        {"no room beside: the most room", {0, 0, 1200, 900}, {600, 0, 200, 1024}, {0, 0}},
        {"off the screen: back on it", {1000, 900, 700, 500}, {0, 0, 100, 100}, {580, 524}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QPoint at = macroserver::placeClearOf(c.window, c.area, screen);
        EXPECT_EQ(at, c.at);
        const QRect placed(at, c.window.size());
        EXPECT_TRUE(screen.contains(placed));
        if (c.window.width() + c.area.width() <= screen.width()) {
            EXPECT_FALSE(placed.intersects(c.area));
        }
    }
}

// After an error its line is shown whole in the editor: near the end of a
// long macro under a horizontal scroll bar, and in a macro that was behind
// another tab when the run began.
TEST_F(MervaleWindow, TheLineOfAnErrorIsScrolledIntoView) {
    QByteArray text = "Sub Main()\r\n  ' " + QByteArray(400, 'x') + "\r\n";
    for (int i = 0; i < 110; ++i) text += "  Debug.Print " + QByteArray::number(i) + "\r\n";
    text += "  Err.Raise 5, , \"caf\xe9\"\r\n  Debug.Print 1\r\nEnd Sub\r\n";
    const int errorLine = 113;
    for (bool behind : {false, true}) {
        SCOPED_TRACE(behind ? "behind another tab" : "in front");
        macroserver::EditorWindow window;
        window.resize(520, 360);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        const QString file = write("long caf\u00e9.ksm", text);
        ASSERT_TRUE(window.editor().openDocument(file));
        if (behind) window.editor().newDocument();
        QApplication::processEvents();
        window.editor().runFile(file);
        QApplication::processEvents();
        basic::MacroDocument* doc = window.editor().currentDocument();
        ASSERT_TRUE(doc);
        ASSERT_EQ(doc->filePath(), file);
        EXPECT_EQ(doc->textCursor().blockNumber() + 1, errorLine);
        const QRect line = doc->cursorRect(QTextCursor(doc->document()->findBlockByNumber(errorLine - 1)));
        EXPECT_GE(line.top(), 0);
        EXPECT_LE(line.bottom(), doc->viewport()->height());
        service_->answers.assign(4, vbrt::msgbox::kNo);
        window.close();
    }
}

}  // namespace

namespace {

// The window as a screen reader and a keyboard-only user meet it: a window
// with a named output pane; every command of the editor in its menu with a
// key, Stop included; F1 opens the page on the macro editors.
TEST_F(MervaleWindow, EveryCommandHasAMenuEntryAndAKeyAndF1ItsPage) {
    macroserver::EditorWindow window;
    window.resize(720, 560);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&window)->role(), QAccessible::Window);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window.output())->text(QAccessible::Name), "Output");
    ASSERT_TRUE(window.editor().openDocument(write("caf\xc3\xa9.ksm", "Sub Main()\r\nEnd Sub\r\n")));
    if (const char* shot = std::getenv("MERVALE_SCREENSHOT")) {
        window.show();
        QApplication::processEvents();
        window.grab().save(QString::fromLocal8Bit(shot));
    }
    // The editor stays on Escape, as an editor does.
    EXPECT_EQ(testsupport::accessibilityFaults(window, {false, true}), std::vector<std::string>{});
    service_->helpShown.clear();
    QTest::keyClick(window.editor().currentDocument(), Qt::Key_F1);
    EXPECT_EQ(testsupport::helpPlaces(*service_), std::vector<std::string>{"addin/macros.html#macro-editor"});

    QMenuBar* bar = window.editor().menuBar();
    ASSERT_TRUE(bar);
    std::map<std::string, std::string> entries;  // menu / entry -> its key
    for (QAction* top : bar->actions())
        for (QAction* entry : top->menu()->actions())
            if (!entry->isSeparator())
                entries[(top->text() + " / " + entry->text()).toStdString()] =
                    entry->shortcut().toString().toStdString();
    // The edit commands take the desktop's own keys (Redo is Ctrl+Y on one,
    // Ctrl+Shift+Z on another).
    auto standard = [](QKeySequence::StandardKey key) { return QKeySequence(key).toString().toStdString(); };
    const std::map<std::string, std::string> want = {
        {"&File / &New", "Ctrl+N"},
        {"&File / &Open...", "Ctrl+O"},
        {"&File / &Save", "Ctrl+S"},
        {"&File / &Close", "Ctrl+F4"},
        {"&File / E&xit", ""},
        {"&Edit / &Undo", standard(QKeySequence::Undo)},
        {"&Edit / &Redo", standard(QKeySequence::Redo)},
        {"&Edit / Cu&t", standard(QKeySequence::Cut)},
        {"&Edit / &Copy", standard(QKeySequence::Copy)},
        {"&Edit / &Paste", standard(QKeySequence::Paste)},
        {"&Edit / Select &All", standard(QKeySequence::SelectAll)},
        {"&Run / &Run", "F5"},
        {"&Run / &Pause", "Ctrl+Pause"},
        {"&Run / S&top", "Shift+F5"},
        {"&Run / &Debug", "Ctrl+D"},
        {"&Run / &Breakpoint", "F9"},
        {"&Run / St&ep", "F8"},
        {"&Help / Macro Editor &Help", "F1"},
    };
    EXPECT_EQ(entries, want);
}

// A macro that loops is started and stopped with the keys alone.
TEST_F(MervaleWindow, ALoopingMacroRunsAndStopsFromTheKeyboard) {
    macroserver::EditorWindow window;
    window.resize(720, 560);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(
        window.editor().openDocument(write("loop.ksm", "Sub Main()\r\n  Do\r\n    DoEvents\r\n  Loop\r\nEnd Sub\r\n")));
    basic::MacroDocument* doc = window.editor().currentDocument();
    doc->setFocus();
    bool stopped = false;
    QTimer::singleShot(200, [&] {
        EXPECT_TRUE(window.editor().running());
        QTest::keyClick(window.editor().currentDocument(), Qt::Key_F5, Qt::ShiftModifier);
        stopped = true;
    });
    QTest::keyClick(doc, Qt::Key_F5);  // returns when the run has ended
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(window.editor().running());
}

}  // namespace
