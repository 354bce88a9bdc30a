#include <gtest/gtest.h>

#include <QTest>

#include <QPushButton>

#include <QPointer>

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>
#include <QAbstractTextDocumentLayout>
#include <algorithm>
#include <vector>

#include "common/vbhtoolhelp/frmToolHelp.h"

namespace {

const char* const kHelp =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
    "\\pard\\f0\\fs20 Formats the \\b current\\b0  module.\\par\r\n"
    "Caf\\'e9 \\i style\\i0 .\\par\r\n}\r\n";

TEST(ToolHelp, ShowsTheRichTextUnderTheToolsNameWhereItIsAsked) {
    auto* help = new frmToolHelp;
    help->ShowHelp(kHelp, 1500, 1200, "Format Module");
    QApplication::processEvents();
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), "Help For Format Module");
    EXPECT_EQ(help->pos(), QPoint(100, 80));
    QTextEdit* box = help->helpBox();
    EXPECT_EQ(box->toPlainText().toStdString(), "Formats the current module.\nCafé style.\n");
    // Formatted, not shown as its source.
    QTextCursor at(box->document());
    at.setPosition(QString("Formats the c").size());
    EXPECT_EQ(at.charFormat().fontWeight(), QFont::Bold);
    at.setPosition(QString("Formats the current m").size());
    EXPECT_NE(at.charFormat().fontWeight(), QFont::Bold);

    // The box keeps 120 twips from every edge and from the Close button
    // under it, at the right, also after a resize, and wraps 60 twips short
    // of its right edge, on the tooltip background.
    help->resize(400, 300);
    QApplication::processEvents();
    const QRect close = help->closeButton()->geometry();
    EXPECT_EQ(close.bottomRight(), QPoint(391, 291));
    EXPECT_EQ(box->geometry(), QRect(8, 8, 384, close.top() - 16));
    EXPECT_EQ(box->lineWrapMode(), QTextEdit::FixedPixelWidth);
    EXPECT_EQ(box->lineWrapColumnOrWidth(), 380);
    EXPECT_EQ(box->palette().color(QPalette::Base), help->palette().color(QPalette::ToolTipBase));
    help->close();
}

// The window takes the keys as it opens, in its help, and closes from the
// keyboard: Escape, or its Close button, which Tab reaches from the help.
TEST(ToolHelp, EscapeOrItsCloseButtonClosesIt) {
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Close");
        QPointer<frmToolHelp> help = new frmToolHelp;
        help->ShowHelp(kHelp, 0, 0, "Caf\xe9");
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == help; }, 2000));
        ASSERT_EQ(QApplication::focusWidget(), help->helpBox());
        if (escape) {
            QTest::keyClick(help->helpBox(), Qt::Key_Escape);
        } else {
            QTest::keyClick(help->helpBox(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), help->closeButton());
            QTest::keyClick(help->closeButton(), Qt::Key_Space);
        }
        QApplication::processEvents();
        EXPECT_TRUE(!help || !help->isVisible());
    }
}

// Bullets as RichEdit writes them show as a list: each item with its marker
// drawn beside it, and no bullet character in the text.
TEST(ToolHelp, BulletedParagraphsShowAsAListWithMarkers) {
    const char* const bullets =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman\\fcharset2 Symbol;}}\r\n"
        "\\pard\\f0\\fs20 Runs:\\par\r\n"
        "\\pard{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 "
        "{\\pntext\\f1\\'B7\\tab}Starts at once\\par\r\n{\\pntext\\f1\\'B7\\tab}Does not wait\\par\r\n"
        "\\pard After.\\par\r\n}\r\n";
    auto* help = new frmToolHelp;
    help->ShowHelp(bullets, 0, 0, "Run");
    help->resize(420, 260);
    QApplication::processEvents();
    QTextDocument* doc = help->helpBox()->document();
    EXPECT_EQ(doc->toPlainText().toStdString(), "Runs:\nStarts at once\nDoes not wait\nAfter.\n");
    std::vector<int> items;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        items.push_back(b.textList() ? b.textList()->itemNumber(b) + 1 : 0);
    EXPECT_EQ(items, (std::vector<int>{0, 1, 2, 0, 0}));
    ASSERT_TRUE(doc->begin().next().textList());
    EXPECT_EQ(doc->begin().next().textList()->format().style(), QTextListFormat::ListDisc);

    // The marker is drawn left of the item's text, inside the box.
    const QImage shot = help->helpBox()->viewport()->grab().toImage();
    for (QTextBlock item : {doc->begin().next(), doc->begin().next().next()}) {
        const QRectF box = doc->documentLayout()->blockBoundingRect(item);
        const QTextLine line = item.layout()->lineAt(0);
        const int textLeft = static_cast<int>(box.left() + line.x());
        int dark = 0;
        for (int y = static_cast<int>(box.top() + line.y()); y < box.top() + line.y() + line.height(); ++y)
            for (int x = std::max(0, textLeft - 24); x < textLeft - 1; ++x)
                if (qGray(shot.pixel(x, y)) < 128) ++dark;
        EXPECT_GT(dark, 3) << item.text().toStdString();
    }
    help->close();
}

TEST(ToolHelp, PlainTextShowsAsItIs) {
    auto* help = new frmToolHelp;
    help->ShowHelp("Opens Notepad.", 0, 0, "Notepad");
    EXPECT_EQ(help->windowTitle(), "Help For Notepad");
    EXPECT_EQ(help->helpBox()->toPlainText(), "Opens Notepad.");
    help->close();
}

}  // namespace
