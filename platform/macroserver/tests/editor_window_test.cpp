// The editor program's window, driven as a user drives it: what a macro
// prints shows in the output pane, and closing the window asks about each
// macro with unsaved changes before anything is lost.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include "basic/editor/macro_document.h"
#include "macroserver/server/editor_window.h"

namespace {

class ScriptedServices : public basic::EditorServices {
public:
    QString saveName;  // what the save dialog answers ("" cancels it)
    QString openFileName(QWidget*) override { return {}; }
    QString saveFileName(QWidget*, const QString&) override { return saveName; }
    void showMessage(QWidget*, const QString&) override {}
};

class MervaleWindow : public testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return f.fileName();
    }
    QByteArray read(const QString& name) {
        QFile f(dir_.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    }
    // Types a line at the end, as the user does.
    static void typeLine(basic::MacroDocument* doc, const QString& text) {
        doc->moveCursor(QTextCursor::End);
        QTest::keyClicks(doc, text);
        QTest::keyClick(doc, Qt::Key_Return);
    }

    QTemporaryDir dir_;
    std::shared_ptr<ScriptedServices> services_ = std::make_shared<ScriptedServices>();
};

TEST_F(MervaleWindow, DebugPrintShowsInTheOutputPane) {
    macroserver::EditorWindow window(services_);
    window.resize(720, 560);
    window.show();
    const QString file = write("print.ksm", "Sub Main()\r\n  Debug.Print \"hello\"; 6 * 7\r\n  Debug.Print \"caf\xe9\"\r\nEnd Sub\r\n");
    ASSERT_TRUE(window.editor().openDocument(file));
    window.editor().runFile(file);
    EXPECT_EQ(window.output()->toPlainText(), QString::fromUtf8("hello 42 \ncafé\n"));
    window.editor().runFile(file);
    EXPECT_EQ(window.output()->toPlainText(), QString::fromUtf8("hello 42 \ncafé\nhello 42 \ncafé\n"));
    EXPECT_TRUE(window.output()->isVisible());
    EXPECT_TRUE(window.output()->isReadOnly());
}

// Each case: the documents, whether each is changed, the answers given in
// turn, and what must come of closing.
TEST_F(MervaleWindow, ClosingAsksAboutEveryUnsavedMacro) {
    struct Case {
        const char* name;
        std::vector<bool> changed;  // one document each, a.ksm, b.ksm, ...
        std::vector<int> answers;   // 6 Yes, 7 No, 2 Cancel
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
        macroserver::EditorWindow window(services_);
        window.show();
        std::vector<QString> files;
        for (std::size_t i = 0; i < c.changed.size(); ++i) {
            const QString name = QString("%1.ksm").arg(QChar('a' + int(i)));
            files.push_back(name);
            write(name, "Sub Main()\r\nEnd Sub\r\n");
            if (c.untitledSaveCancelled && i + 1 == c.changed.size()) {
                window.editor().newDocument();
            } else {
                ASSERT_TRUE(window.editor().openDocument(dir_.filePath(name)));
            }
            if (c.changed[i]) typeLine(window.editor().currentDocument(), "' edited");
        }
        services_->saveName = "";
        std::vector<int> answers = c.answers;
        std::vector<QString> asked;  // the document in front at each question
        window.setSaveQuestion([&](QWidget*, const QString& text) {
            EXPECT_EQ(text, "Would you like to save now?");
            asked.push_back(window.editor().currentDocument()->title());
            if (answers.empty()) return 2;
            const int a = answers.front();
            answers.erase(answers.begin());
            return a;
        });
        EXPECT_EQ(window.close(), c.closes);
        EXPECT_EQ(window.isVisible(), !c.closes);
        EXPECT_TRUE(answers.empty()) << "questions asked: " << asked.size();
        for (std::size_t i = 0; i < c.saved.size(); ++i) {
            if (c.untitledSaveCancelled && i + 1 == c.changed.size()) continue;
            EXPECT_EQ(read(files[i]), QByteArray(c.saved[i] ? "Sub Main()\r\nEnd Sub\r\n' edited\r\n" : "Sub Main()\r\nEnd Sub\r\n"))
                << files[i].toStdString();
        }
        window.setSaveQuestion([](QWidget*, const QString&) { return 7; });
        window.close();
    }
}

}  // namespace
