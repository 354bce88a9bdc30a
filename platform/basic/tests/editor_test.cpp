// The macro editor driven headless by its actions and keys: documents,
// saving, runs that pause, stop, stop at a breakpoint and step, and the
// error line after a failure.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "basic/editor/dialog_prompter.h"
#include "basic/editor/macro_document.h"
#include "basic/editor/macro_editor.h"
#include "basic/tests/test_objects.h"
#include "vbfs/atomic_file.h"
#include "vbfs/native_path.h"
#include "vbfs/winpath.h"
#include "testsupport/recording_dialog_service.h"
#include "testsupport/temp_dir_qt.h"
#include "vbrt/cp1252.h"

namespace {

// Each test gets a fresh fixture: a temporary folder, a dialog service that the tests fill with
// answers (saveAnswers, inputAnswers) and read back for what was asked (fileQuestions, messages,
// inputs), and an editor that is shown and active, with its Debug.Print text collected in out_.
class Editor : public testing::Test {
protected:
    // Members are built in declaration order and destroyed in reverse, so the editor is destroyed
    // before the dialog service and the temporary folder.
    testsupport::TempDir dir_;
    testsupport::ScopedDialogService dialogs_;
    basic::MacroEditor editor_;
    std::string out_;

    void SetUp() override {
        editor_.resize(760, 420);
        // The sink appends, so a test that compares output after more than one run clears out_
        // first.
        editor_.setDebugSink([this](std::string_view s) { out_ += s; });
        editor_.show();
        editor_.activateWindow();
        // Keys and shortcuts such as Ctrl+S are sent to this window, which must be active; if it
        // fails to activate, the failure is reported and the test still goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&editor_));
    }

    // Both the path and the text are passed on as Windows-1252 strings. The Qt path is returned so
    // tests can open it and compare it with errorFile.
    QString write(const QString& name, const QString& text) {
        QString path = testsupport::qtPath(dir_, name);
        EXPECT_TRUE(vbfs::writeFileAtomically(vbrt::toCp1252(path), vbrt::toCp1252(text)));
        return path;
    }

    // Clicks the toolbar button instead of triggering the action, so the action must be on the
    // toolbar and enabled; a failing ASSERT returns only from this helper, and the message names
    // the action.
    void click(QAction* action) {
        auto* bar = editor_.findChild<QToolBar*>();
        QWidget* button = bar->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(action->isEnabled()) << vbrt::toCp1252(action->text());
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Does nothing unless KS_SCREENSHOT_DIR is set; otherwise it saves the editor's image there
    // under `name`.
    void grab(const char* name) {
        QByteArray dir = qgetenv("KS_SCREENSHOT_DIR");
        if (!dir.isEmpty()) editor_.grab().save(QString::fromLocal8Bit(dir) + "/" + name);
    }
};

// On disk the files have CRLF line ends, but the document shows LF; a save writes the CRLF ends
// back.
TEST_F(Editor, OpensTwoDocumentsSelectsAndSavesAtomically) {
    QString a = write("first.ksm", "Sub Main()\r\n    Debug.Print 1\r\nEnd Sub\r\n");
    QString b = write("second.ksm", "Sub Main()\r\nEnd Sub\r\n");
    QSignalSpy changes(&editor_, &basic::MacroEditor::Change);
    ASSERT_TRUE(editor_.openDocument(a));
    ASSERT_TRUE(editor_.openDocument(b));
    EXPECT_EQ(editor_.documentCount(), 2);
    // Document indexes start at 1: the second document opened is 2, the first is 1, and a path
    // that is not open gives 0.
    EXPECT_EQ(editor_.lastOpenedIndex(), 2);
    EXPECT_EQ(editor_.documentIndexOf(a), 1);
    EXPECT_EQ(editor_.documentIndexOf(testsupport::qtPath(dir_, "none.ksm")), 0);
    // The document opened last becomes the current one, and the caption names it until
    // setCurrentDocument switches.
    EXPECT_EQ(editor_.caption(), "VB Halvornex - [second.ksm]");
    editor_.setCurrentDocument(1);
    EXPECT_EQ(editor_.caption(), "VB Halvornex - [first.ksm]");
    EXPECT_GT(changes.count(), 0);
    EXPECT_EQ(editor_.currentDocument()->toPlainText(), "Sub Main()\n    Debug.Print 1\nEnd Sub\n");

    EXPECT_FALSE(editor_.isDirty());
    basic::MacroDocument* doc = editor_.currentDocument();
    doc->setFocus();
    // Ctrl+End puts the caret after the final newline, so the typed text becomes a last line with
    // no line end, and the saved file ends in "' note".
    QTest::keyClick(doc, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(doc, "' note");
    EXPECT_TRUE(editor_.isDirty());
    QTest::keyClick(doc, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(editor_.isDirty());
    EXPECT_EQ(*vbfs::readFile(a.toStdString()), "Sub Main()\r\n    Debug.Print 1\r\nEnd Sub\r\n' note");

    // A new document asks for its name; a file that cannot be read opens nothing.
    editor_.newDocument();
    const std::string third = dir_.file("third.ksm");
    dialogs_->saveAnswers.push_back(third);
    ASSERT_TRUE(editor_.saveDocument(3));
    EXPECT_TRUE(vbfs::fileExists(third));
    ASSERT_EQ(dialogs_->fileQuestions.size(), 1u);
    EXPECT_EQ(dialogs_->fileQuestions[0].request.title, "Save Macro");
    EXPECT_EQ(dialogs_->fileQuestions[0].request.filter, basic::kMacroSaveFilter);
    // A file that cannot be read returns false, leaves the count at 3 and shows one exclamation
    // message.
    EXPECT_FALSE(editor_.openDocument(testsupport::qtPath(dir_, "missing.ksm")));
    EXPECT_EQ(editor_.documentCount(), 3);
    ASSERT_EQ(dialogs_->messages.size(), 1u);
    EXPECT_EQ(dialogs_->messages[0].title, "VB Halvornex");
    EXPECT_EQ(dialogs_->messages[0].style, vbrt::msgbox::kExclamation);
}

TEST_F(Editor, RunPauseAndStop) {
    // The loop never ends on its own, so only the Pause and then the Stop clicked below end the
    // run.
    QString path = write("loop.ksm",
                         "Sub Main()\n"
                         "    Dim n\n"
                         "    Do\n"
                         "        n = n + 1\n"
                         "        DoEvents\n"
                         "    Loop\n"
                         "End Sub\n");
    ASSERT_TRUE(editor_.openDocument(path));
    QSignalSpy begins(&editor_, &basic::MacroEditor::Begin);
    int pausedLine = 0;
    bool runningWhilePaused = false;
    // The editor is the connection's context, and the lambda's captures by reference stay valid
    // because the click on Run does not return until the run ends.
    QObject::connect(&editor_, &basic::MacroEditor::Pause, &editor_, [&] {
        pausedLine = editor_.currentLine();
        runningWhilePaused = editor_.running() && editor_.paused();
        EXPECT_TRUE(editor_.stopAction()->isEnabled());
        EXPECT_TRUE(editor_.stepAction()->isEnabled());
        EXPECT_FALSE(editor_.pauseAction()->isEnabled());
        // Stop is clicked from the event loop after this handler returns, not inside the emission
        // of Pause.
        QTimer::singleShot(0, &editor_, [&] { click(editor_.stopAction()); });
    });
    // After 100 ms the loop is running, and the click pauses it at whatever line it has reached.
    QTimer::singleShot(100, &editor_, [&] {
        EXPECT_TRUE(editor_.running());
        click(editor_.pauseAction());
    });
    click(editor_.runAction());  // returns when the run has ended
    EXPECT_FALSE(editor_.running());
    EXPECT_TRUE(runningWhilePaused);
    EXPECT_GE(pausedLine, 3);
    EXPECT_LE(pausedLine, 6);
    EXPECT_EQ(begins.count(), 1);
    // A stop is not an error: no error line is kept, and the running-line marker is cleared.
    EXPECT_EQ(editor_.errorLine(), 0);
    EXPECT_EQ(editor_.currentDocument()->runningLine(), 0);
}

TEST_F(Editor, StopsAtABreakpointAndSteps) {
    QString other = write("other.ksm", "Sub Main()\nEnd Sub\n");
    QString path = write("steps.ksm",
                         "Sub Main()\n"
                         "    Dim a\n"
                         "    a = 1\n"
                         "    a = a + 1\n"
                         "    Debug.Print a\n"
                         "End Sub\n");
    // other.ksm opens first, so the macro under test is the second document and the current one.
    ASSERT_TRUE(editor_.openDocument(other));
    ASSERT_TRUE(editor_.openDocument(path));
    basic::MacroDocument* doc = editor_.currentDocument();
    doc->setFocus();
    QTest::keyClick(doc, Qt::Key_Down);
    QTest::keyClick(doc, Qt::Key_Down);
    QTest::keyClick(doc, Qt::Key_F9);  // breakpoint on line 3
    EXPECT_EQ(doc->breakpoints(), std::set<int>{3});
    editor_.setDebugMode(true);

    std::vector<int> stops;
    QObject::connect(&editor_, &basic::MacroEditor::Pause, &editor_, [&] {
        stops.push_back(doc->runningLine());
        if (stops.size() == 1) {
            grab("macro-editor-breakpoint.png");
            QTimer::singleShot(0, &editor_, [&] { click(editor_.stepAction()); });
        } else {
            QTimer::singleShot(0, &editor_, [&] { click(editor_.runAction()); });  // Continue
        }
    });
    click(editor_.runAction());
    EXPECT_EQ(stops, (std::vector<int>{3, 4}));
    // a becomes 1, then 2; Debug.Print writes a number with a sign space in front and a space
    // after, so the output is " 2 ".
    EXPECT_EQ(out_, " 2 \n");
    EXPECT_FALSE(editor_.running());
}

TEST_F(Editor, SelectsTheErrorLineAfterAFailure) {
    QString path = write("fails.ksm",
                         "Sub Main()\n"
                         "    Dim c As New Collection\n"
                         "    Debug.Print \"start\"\n"
                         "    Debug.Print c(\"missing\")\n"
                         "End Sub\n");
    ASSERT_TRUE(editor_.openDocument(path));
    QSignalSpy alerts(&editor_, &basic::MacroEditor::ErrorAlert);
    click(editor_.runAction());
    EXPECT_EQ(alerts.count(), 1);
    EXPECT_EQ(editor_.errorLine(), 4);
    EXPECT_EQ(editor_.errorFile(), path);
    EXPECT_EQ(editor_.errorText(), "Invalid procedure call or argument");
    QTextCursor c = editor_.currentDocument()->textCursor();
    EXPECT_EQ(c.blockNumber(), 3);
    EXPECT_EQ(c.selectedText(), "    Debug.Print c(\"missing\")");
    grab("macro-editor-error.png");

    // A syntax error selects its line too.
    editor_.currentDocument()->setPlainText("Sub Main()\n    x = (1 +\nEnd Sub\n");
    click(editor_.runAction());
    EXPECT_EQ(alerts.count(), 2);
    EXPECT_EQ(editor_.errorLine(), 2);
    EXPECT_EQ(editor_.currentDocument()->textCursor().blockNumber(), 1);
}

// A macro's error text and its file's name reach the editor as the
// characters the macro wrote, whatever the upper half of the code page holds.
TEST_F(Editor, ErrorTextAndFileNameKeepTheirAccents) {
    const struct {
        QString file, code, text;
    } cases[] = {
        {QString::fromUtf8("Café.ksm"), QString::fromUtf8("    Err.Raise 5, , \"Café failed\""),
         QString::fromUtf8("Café failed")},
        {QString::fromUtf8("€uro œuvre.ksm"), "    Err.Raise 1001, , Chr$(128) & Chr$(156) & Chr$(255)",
         QString::fromUtf8("€œÿ")},
        {"plain.ksm", QString::fromUtf8("    Err.Raise 5, , \"Crème brûlée\""), QString::fromUtf8("Crème brûlée")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(vbrt::toCp1252(c.file));
        const QString path = write(c.file, "Sub Main()\n" + c.code + "\nEnd Sub\n");
        EXPECT_TRUE(QFileInfo::exists(path));
        QSignalSpy alerts(&editor_, &basic::MacroEditor::ErrorAlert);
        // runFile takes the path in double quotes; the macro runs without opening its file as a
        // document.
        editor_.runFile("\"" + path + "\"");
        EXPECT_EQ(alerts.count(), 1);
        EXPECT_EQ(editor_.errorText(), c.text);
        EXPECT_EQ(editor_.errorFile(), path);
        EXPECT_EQ(editor_.errorLine(), 2);
        // Opening the file afterwards checks that its bytes come back as the same accented
        // characters.
        ASSERT_TRUE(editor_.openDocument(path));
        EXPECT_EQ(editor_.currentDocument()->toPlainText(), "Sub Main()\n" + c.code + "\nEnd Sub\n");
    }
}

// A macro file saved in UTF-8 by another editor opens with its characters,
// runs with them (an accented letter is one character, a Cyrillic word
// prints as written) and is saved back in UTF-8 with its own line ends; a
// Windows-1252 file stays Windows-1252.
TEST_F(Editor, AMacroFileIsEditedRunAndSavedInItsEncoding) {
    // The UTF-8 macro uses LF line ends and has a second Print line; the Windows-1252 one uses
    // CRLF. In both, Len returns 3 for the word with ñ, so ñ counts as one character.
    const std::string utf8 =
        "Sub Main()\n    Debug.Print \"A\xC3\xB1o\"; Len(\"A\xC3\xB1o\")\n"
        "    Debug.Print \"\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\"\nEnd Sub\n";
    const std::string cp1252 = "Sub Main()\r\n    Debug.Print \"A\xF1o\"; Len(\"A\xF1o\")\r\nEnd Sub\r\n";
    const struct {
        QString file;
        std::string bytes;
        QString shown;
        std::string printed;  // suite text
        std::string saved;    // after " ' \xE9" is typed at the end
    } cases[] = {
        {QString::fromUtf8("Проект/año.ksm"), utf8,
         QString::fromUtf8("Sub Main()\n    Debug.Print \"Año\"; Len(\"Año\")\n    Debug.Print \"Проект\"\nEnd Sub\n"),
         "A\xF1o 3 \n\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82\n", utf8 + "' \xC3\xA9"},
        {"plain.ksm", cp1252, QString::fromUtf8("Sub Main()\n    Debug.Print \"Año\"; Len(\"Año\")\nEnd Sub\n"),
         "A\xF1o 3 \n", cp1252 + "' \xE9"},
    };
    // The first case's file lies inside this folder, so the folder is made before the loop.
    QDir(testsupport::qtPath(dir_)).mkdir(QString::fromUtf8("Проект"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        const QString path = testsupport::qtPath(dir_, c.file);
        // The bytes go to disk exactly as given, with no conversion from Qt text.
        ASSERT_TRUE(vbfs::writeFileAtomically(vbfs::suiteTextFromQt(path), c.bytes));
        ASSERT_TRUE(editor_.openDocument(path));
        basic::MacroDocument* doc = editor_.currentDocument();
        EXPECT_EQ(doc->toPlainText(), c.shown);
        out_.clear();
        click(editor_.runAction());
        EXPECT_EQ(out_, c.printed);
        doc->setFocus();
        QTest::keyClick(doc, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(doc, "' ");
        // é is sent as a key press that carries only text and no key code, as an input method
        // would send it.
        QKeyEvent accent(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("é"));
        QApplication::sendEvent(doc, &accent);
        QTest::keyClick(doc, Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(editor_.isDirty());
        // The save keeps the file's encoding and line ends: é is written as C3 A9 in the UTF-8
        // file and as E9 in the Windows-1252 file, after "' " with no newline.
        EXPECT_EQ(vbfs::readFile(vbfs::suiteTextFromQt(path)), c.saved);
        out_.clear();
        // Running the saved file from disk prints the same text; the added comment line changes
        // nothing.
        editor_.runFile("\"" + path + "\"");
        EXPECT_EQ(out_, c.printed);
    }
}

// InputBox and MsgBox of a run with a screen go through the dialog service,
// suite text both ways: a typed "\xE9" comes back as one character.
TEST_F(Editor, InputBoxAndMsgBoxGoThroughTheDialogService) {
    // The prompter's callback supplies the editor as the dialogs' parent; "Mervale" is the title
    // used when the call gives none.
    editor_.setPrompter(std::make_shared<basic::DialogPrompter>([this] { return &editor_; }, "Mervale"));
    // output is Len(s) & ":" & s. When typed is nullopt, no answer is queued, so InputBox returns
    // an empty string and the output is "0:".
    const struct {
        std::string call;
        std::optional<std::string> typed;
        std::string output, prompt, title, defaultText;
    } cases[] = {
        {"InputBox(\"Caf\xE9 ?\", , \"cr\xE8me\")", "\xE9", "1:\xE9", "Caf\xE9 ?", "Mervale", "cr\xE8me"},
        {"InputBox(\"Nom\", \"Titre \x80\")", "\x9C\xFF", "2:\x9C\xFF", "Nom", "Titre \x80", ""},
        {"InputBox(\"Nom\")", std::nullopt, "0:", "Nom", "Mervale", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        // The list of questions is cleared for each case, so every run must ask exactly one.
        dialogs_->inputs.clear();
        if (c.typed) dialogs_->inputAnswers.push_back(*c.typed);
        out_.clear();
        // fromCp1252 turns the Windows-1252 text into Qt text, and write converts it back, so the
        // file holds the macro's bytes.
        editor_.runFile("\"" +
                        write("input.ksm", vbrt::fromCp1252("Sub Main()\n    s = " + c.call +
                                                            "\n    Debug.Print CStr(Len(s)) & \":\" & s\nEnd Sub\n")) +
                        "\"");
        EXPECT_EQ(out_, c.output + "\n");
        ASSERT_EQ(dialogs_->inputs.size(), 1u);
        EXPECT_EQ(dialogs_->inputs[0].prompt, c.prompt);
        EXPECT_EQ(dialogs_->inputs[0].title, c.title);
        EXPECT_EQ(dialogs_->inputs[0].defaultText, c.defaultText);
    }
    dialogs_->messages.clear();
    // MsgBox with no title gets the prompter's default title too.
    editor_.runFile("\"" + write("box.ksm", vbrt::fromCp1252("Sub Main()\n    MsgBox \"\xC9t\xE9\"\nEnd Sub\n")) +
                    "\"");
    ASSERT_EQ(dialogs_->messages.size(), 1u);
    EXPECT_EQ(dialogs_->messages[0].text, "\xC9t\xE9");
    EXPECT_EQ(dialogs_->messages[0].title, "Mervale");
}

TEST_F(Editor, RunFileRunsAQuotedPathWithTheExtensions) {
    basic::Engine scratch;
    basictest::addTestExtensions(scratch);  // registers the test class
    QString path = write("tool.ksm", "Sub Main()\n    Debug.Print Greet(\"tool\"); Status.Message\nEnd Sub\n");
    class Status : public automation::Object {
    public:
        // The static ClassInfo is built on the first call and shared by every Status object.
        const automation::ClassInfo& classInfo() const override {
            static const automation::ClassInfo info =
                automation::ClassBuilder<Status>("dobStatus")
                    .property("Message", [](Status&) { return automation::Variant("ok"); })
                    .build();
            return info;
        }
    };
    class Help : public automation::Object {
    public:
        const automation::ClassInfo& classInfo() const override {
            static const automation::ClassInfo info =
                automation::ClassBuilder<Help>("ksMacroHelp")
                    .method("Greet",
                            [](Help&, automation::Args& a) { return automation::Variant("hi " + a.get(0).toString()); })
                    .build();
            return info;
        }
    };
    // Status.Message returns "ok" and Greet returns "hi " plus its argument. With ";" between
    // them, Debug.Print writes them with no space, giving "hi toolok".
    editor_.addExtension("Status.", std::make_shared<Status>());
    editor_.addExtension("=", std::make_shared<Help>());
    editor_.runFile("\"" + path + "\"");
    EXPECT_EQ(out_, "hi toolok\n");
    // Running a file opens no document.
    EXPECT_EQ(editor_.documentCount(), 0);

    // With the "=" extension removed, Greet is no longer known and the run raises an error. This
    // time the path is passed without quotes.
    editor_.removeExtension("=");
    QSignalSpy alerts(&editor_, &basic::MacroEditor::ErrorAlert);
    editor_.runFile(path);
    EXPECT_EQ(alerts.count(), 1);
    EXPECT_EQ(editor_.errorText(), "Sub or Function not defined: Greet");
}

}  // namespace
