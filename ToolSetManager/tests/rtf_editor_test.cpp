// The rich-text editor: when it raises Change, how its tool bar follows the
// selection, and what its keys and dialogs do to the text.
#include <gtest/gtest.h>

#include <functional>

#include <QApplication>

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "ToolSetManager/RTFEditor.h"
#include "ToolSetManager/tests/tsm_fixture.h"

namespace {

// Text with plain, bold and italic runs, then a face in no font list at size 22 in half points,
// that is 11 points, against 10 points for the rest.
const char* const kMixed =
    "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1 Nonexistent Face;}}\\f0\\fs20 plain \\b bold\\b0  \\i it\\i0  "
    "\\f1\\fs22 odd\\par}";

class RTFEditorTest : public TsmTest {
protected:
    // A shown, sized editor for each test, so focus, key and resize events reach it.
    void SetUp() override {
        TsmTest::SetUp();
        editor_ = std::make_unique<RTFEditor>();
        editor_->resize(400, 200);
        editor_->show();
    }
    void TearDown() override {
        editor_.reset();
        TsmTest::TearDown();
    }
    // Selects from one character position to another in the editor's document.
    void select(int from, int to) {
        QTextCursor c(editor_->textBox()->document());
        c.setPosition(from);
        c.setPosition(to, QTextCursor::KeepAnchor);
        editor_->textBox()->setTextCursor(c);
    }
    std::unique_ptr<RTFEditor> editor_;
};

TEST_F(RTFEditorTest, LoadedTextRaisesNoChangeAndTypingRaisesOneAfterAPause) {
    QSignalSpy changes(editor_.get(), &RTFEditor::Change);
    editor_->setTextRTF(kMixed);
    // Loading RTF must raise no Change even after a pause, and TextRTF gives back the loaded
    // string unchanged.
    QTest::qWait(200);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(editor_->TextRTF(), kMixed);
    editor_->textBox()->setFocus();
    QTest::keyClicks(editor_->textBox(), "abc");
    // Typing raises no Change at once; it comes later, waited for up to five seconds, and the
    // three keys give one Change, not three.
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return changes.count() > 0; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_NE(editor_->TextRTF(), kMixed);
}

TEST_F(RTFEditorTest, TheToolBarFollowsAMixedSelection) {
    editor_->setTextRTF(kMixed);
    select(0, 10);  // "plain bold"
    editor_->UpdateToolbar();
    // "plain bold" is partly bold, so the bold state is reported as mixed.
    EXPECT_TRUE(editor_->boldMixed());
    select(6, 14);  // "bold it"
    editor_->UpdateToolbar();
    EXPECT_TRUE(editor_->toolButton("italic")->isChecked());
    select(0, 10);
    // Bold on a mixed selection clears it: character 8, inside "bold", turns normal and the
    // selection is kept.
    editor_->toolButton("bold")->trigger();
    EXPECT_FALSE(editor_->boldMixed());
    EXPECT_FALSE(editor_->toolButton("bold")->isChecked());
    QTextCursor c(editor_->textBox()->document());
    c.setPosition(8);
    EXPECT_EQ(c.charFormat().fontWeight(), QFont::Normal);
    EXPECT_EQ(editor_->textBox()->textCursor().selectionStart(), 0);
    EXPECT_EQ(editor_->textBox()->textCursor().selectionEnd(), 10);
}

TEST_F(RTFEditorTest, AFontMissingFromTheListIsAddedAndAnOddSizeLeavesTheSizeList) {
    editor_->setTextRTF(kMixed);
    EXPECT_EQ(editor_->fontSizeCombo()->currentText(), "10");
    const int fonts = editor_->fontsCombo()->count();
    // The unknown face is added once to the font list, while the 11-point size is not added to the
    // six sizes.
    select(16, 18);  // "odd", in a face no font list has, at 11 points
    editor_->UpdateToolbar();
    EXPECT_EQ(editor_->fontsCombo()->currentText(), "Nonexistent Face");
    EXPECT_EQ(editor_->fontsCombo()->count(), fonts + 1);
    EXPECT_EQ(editor_->fontSizeCombo()->count(), 6);
    EXPECT_EQ(editor_->fontSizeCombo()->currentText(), "10");
}

TEST_F(RTFEditorTest, ComboChoicesFormatTheSelection) {
    editor_->setTextRTF("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 some text\\par}");
    select(0, 4);
    // setCurrentIndex does not emit activated, so the signal is emitted to stand in for a user's
    // choice; index 5 is 24 points.
    editor_->fontSizeCombo()->setCurrentIndex(5);
    emit editor_->fontSizeCombo()->activated(5);
    QTextCursor c(editor_->textBox()->document());
    c.setPosition(2);
    EXPECT_EQ(c.charFormat().fontPointSize(), 24);
    // Position 7 is outside the four selected characters and keeps its size.
    c.setPosition(7);
    EXPECT_NE(c.charFormat().fontPointSize(), 24);
}

TEST_F(RTFEditorTest, CancellingTheColourDialogChangesNothing) {
    editor_->setTextRTF(kMixed);
    select(0, 5);
    // With no queued answer the colour dialog counts as cancelled and the document stays
    // unmodified.
    editor_->toolButton("color")->trigger();  // no answer: cancelled
    EXPECT_FALSE(editor_->textBox()->document()->isModified());
    services_->colourAnswers.push_back(QColor(0, 0, 255));
    editor_->toolButton("color")->trigger();
    QTextCursor c(editor_->textBox()->document());
    c.setPosition(3);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(0, 0, 255));
}

// Enter goes into the text, not to the dialog's default button; Ctrl+Tab
// types a tab and Tab moves on to the dialog's next control, as in VB's
// multi-line text boxes.
TEST_F(RTFEditorTest, EnterAndCtrlTabGoIntoTheTextTabMovesOn) {
    // A host dialog with a default OK button: Enter in the editor must not accept it.
    QDialog host;
    auto* layout = new QVBoxLayout(&host);
    auto* editor = new RTFEditor;
    auto* ok = new QPushButton("OK");
    ok->setDefault(true);
    layout->addWidget(editor);
    layout->addWidget(ok);
    QObject::connect(ok, &QPushButton::clicked, &host, &QDialog::accept);
    host.show();
    // Makes the host the active window so that focus and key clicks reach the editor.
    QApplication::setActiveWindow(&host);
    editor->setFocus();
    ASSERT_EQ(host.focusWidget(), editor->textBox());
    QTest::keyClicks(editor->textBox(), "one");
    QTest::keyClick(editor->textBox(), Qt::Key_Return);
    QTest::keyClick(editor->textBox(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyClicks(editor->textBox(), "two");
    EXPECT_TRUE(host.isVisible());
    EXPECT_EQ(editor->textBox()->toPlainText(), "one\n\ttwo");
    // Plain Tab moves focus to OK and adds nothing to the text.
    QTest::keyClick(editor->textBox(), Qt::Key_Tab);
    EXPECT_EQ(host.focusWidget(), ok);
    EXPECT_EQ(editor->textBox()->toPlainText(), "one\n\ttwo");
}

// The tool bar's commands have keys, which work from the text.
TEST_F(RTFEditorTest, TheToolBarsCommandsHaveKeys) {
    QDialog host;
    auto* layout = new QVBoxLayout(&host);
    auto* editor = new RTFEditor;
    layout->addWidget(editor);
    host.show();
    QApplication::setActiveWindow(&host);
    editor->setFocus();
    // A non-ASCII word, selected whole, so that position 2 lies inside the formatted text.
    editor->textBox()->insertPlainText(QString::fromUtf8("caf\u00e9"));
    editor->textBox()->selectAll();
    const struct {
        const char* key;
        QKeySequence sequence;
        std::function<bool(const QTextCharFormat&)> applied;
    } cases[] = {
        {"bold", QKeySequence::Bold, [](const QTextCharFormat& f) { return f.fontWeight() > QFont::Normal; }},
        {"italic", QKeySequence::Italic, [](const QTextCharFormat& f) { return f.fontItalic(); }},
        {"underline", QKeySequence::Underline, [](const QTextCharFormat& f) { return f.fontUnderline(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(editor->toolButton(c.key)->shortcut(), c.sequence);
        // Each tool button's key, pressed in the text, formats the selection.
        QTest::keySequence(editor->textBox(), c.sequence);
        QTextCursor at(editor->textBox()->document());
        at.setPosition(2);
        EXPECT_TRUE(c.applied(at.charFormat()));
    }
}

TEST_F(RTFEditorTest, AZeroRightMarginFollowsTheWidth) {
    // A zero right margin wraps at the widget's width.
    editor_->setRightMargin(0);
    EXPECT_EQ(editor_->RightMargin(), 0);
    EXPECT_EQ(editor_->textBox()->lineWrapMode(), QTextEdit::WidgetWidth);
    editor_->setRightMargin(3000);
    EXPECT_EQ(editor_->RightMargin(), 3000);
    // A margin of 3000 becomes a fixed wrap width of 200, one fifteenth of it.
    EXPECT_EQ(editor_->textBox()->lineWrapColumnOrWidth(), 200);
    editor_->resize(600, 200);
    // Resizing the editor leaves a nonzero margin as it was.
    QTest::qWait(150);
    EXPECT_EQ(editor_->RightMargin(), 3000);
}

}  // namespace
