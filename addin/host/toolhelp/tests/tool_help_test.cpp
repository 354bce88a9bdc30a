#include <gtest/gtest.h>

#include <QApplication>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

#include "frmToolHelp.h"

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

    // The box keeps 120 twips from every edge, also after a resize, and
    // wraps 60 twips short of its right edge, on the tooltip background.
    help->resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(box->geometry(), QRect(8, 8, 384, 284));
    EXPECT_EQ(box->lineWrapMode(), QTextEdit::FixedPixelWidth);
    EXPECT_EQ(box->lineWrapColumnOrWidth(), 380);
    EXPECT_EQ(box->palette().color(QPalette::Base), help->palette().color(QPalette::ToolTipBase));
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
