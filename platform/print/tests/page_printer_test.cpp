#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextList>
#include <QTextDocument>

#include "print/tests/fake_print_services.h"
#include "print/page_printer.h"

namespace {

using namespace print;

class PagePrinterTest : public ::testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }
};

QString joinedWords(const PageDocument& doc) {
    QStringList words;
    for (const Page& p : doc.pages())
        for (const QString& t : p.texts()) words << t.split(' ', Qt::SkipEmptyParts);
    return words.join(' ');
}

TEST_F(PagePrinterTest, PrintStatementMovesLikeTheBasicPrinter) {
    PagePrinter p;
    p.setCurrentX(1440);
    p.setCurrentY(1000);
    double line = p.textHeight("A");
    p.printText("Label ", false);
    EXPECT_DOUBLE_EQ(p.currentX(), 1440 + p.textWidth("Label "));
    EXPECT_DOUBLE_EQ(p.currentY(), 1000);
    p.printText("value");
    EXPECT_DOUBLE_EQ(p.currentX(), 0);
    EXPECT_DOUBLE_EQ(p.currentY(), 1000 + line);
    p.printText("");  // an empty line only moves down
    EXPECT_DOUBLE_EQ(p.currentY(), 1000 + 2 * line);
    auto items = p.document().pages().at(0).textItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[1]->text, "value");
    EXPECT_DOUBLE_EQ(items[1]->position.x(), 1440 + p.textWidth("Label "));
    EXPECT_EQ(p.pageCount(), 1);
}

TEST_F(PagePrinterTest, FontSizeAndBoldChangeMeasures) {
    PagePrinter p;
    double normal = p.textWidth("Heading");
    p.setFontSize(p.fontSize() + 2);
    p.setBold(true);
    EXPECT_GT(p.textWidth("Heading"), normal);
    EXPECT_TRUE(p.bold());
    EXPECT_DOUBLE_EQ(p.fontSize(), 12);
}

TEST_F(PagePrinterTest, FlowingTextWrapsAtTheRightMarginAndKeepsEveryWord) {
    PagePrinter p;
    p.setIndent(720);
    const QString text =
        "The quick brown fox jumps over the lazy dog and keeps running through the field "
        "until the evening comes and the light goes down behind the hills.";
    p.setCurrentX(p.leftMargin() + 720);
    p.writeText(text + text);
    p.endDoc();
    const auto items = p.document().pages().at(0).textItems();
    ASSERT_GT(items.size(), 2u);
    for (const TextItem* t : items) {
        EXPECT_LE(t->position.x() + t->width, p.pageWidth() - p.rightMargin() + 0.5) << t->text.toStdString();
        EXPECT_DOUBLE_EQ(t->position.x(), p.leftMargin() + 720);
    }
    for (std::size_t i = 1; i < items.size(); ++i) EXPECT_GT(items[i]->position.y(), items[i - 1]->position.y());
    EXPECT_EQ(joinedWords(p.document()), (text + text).split(' ', Qt::SkipEmptyParts).join(' '));
}

TEST_F(PagePrinterTest, LineEndsStartLinesAtTheMarginAndTextContinuesAfterTheLast) {
    PagePrinter p;
    p.writeText("one\r\ntwo\nthree");
    double afterThree = p.currentX();
    p.writeText(" four");
    auto items = p.document().pages().at(0).textItems();
    ASSERT_EQ(items.size(), 4u);
    EXPECT_DOUBLE_EQ(items[1]->position.x(), p.leftMargin());
    EXPECT_DOUBLE_EQ(items[3]->position.x(), afterThree);
    EXPECT_DOUBLE_EQ(items[3]->position.y(), items[2]->position.y());
}

// A word wider than the line, even a line with no room at all, is cut by
// characters and printing always ends.
TEST_F(PagePrinterTest, OverwideWordsAreCutAndNoRoomStillMakesProgress) {
    PagePrinter p;
    const QString word(200, QLatin1Char('W'));
    p.writeText(word);
    auto items = p.document().pages().at(0).textItems();
    ASSERT_GT(items.size(), 1u);
    QString rebuilt;
    for (const TextItem* t : items) {
        EXPECT_LE(t->position.x() + t->width, p.pageWidth() - p.rightMargin() + 0.5);
        rebuilt += t->text;
    }
    EXPECT_EQ(rebuilt, word);

    PagePrinter squeezed;
    squeezed.setIndent(squeezed.pageWidth());  // lines start beyond the right margin
    squeezed.setCurrentX(squeezed.leftMargin() + squeezed.indent());
    squeezed.writeText("abc def");
    QString all;
    int lines = 0;
    for (const Page& page : squeezed.document().pages())
        for (const TextItem* t : page.textItems()) {
            EXPECT_FALSE(t->text.isEmpty());
            all += t->text;
            ++lines;
        }
    EXPECT_EQ(all, "abcdef");
    EXPECT_EQ(lines, 6);
}

TEST_F(PagePrinterTest, TextBreaksToNewPagesWithBandsOnEach) {
    PagePrinter p;
    p.setHeader("File name: x.kst||Tool Set Report");
    p.setFooter("VB Halvornex||Page %d");
    for (int i = 0; i < 120; ++i) p.writeText(QString("Line %1\r\n").arg(i));
    p.endDoc();
    const PageDocument& doc = p.document();
    ASSERT_GE(doc.pageCount(), 3);
    for (int i = 0; i < doc.pageCount(); ++i) {
        QStringList texts = doc.pages()[i].texts();
        EXPECT_TRUE(texts.contains("File name: x.kst"));
        EXPECT_TRUE(texts.contains("Tool Set Report"));
        EXPECT_TRUE(texts.contains(QString("Page %1").arg(i + 1)));
        for (const TextItem* t : doc.pages()[i].textItems()) {
            if (!t->text.startsWith("Line")) continue;
            EXPECT_GE(t->position.y(), p.topMargin() - 0.5);
            EXPECT_LE(t->position.y() + t->height, p.pageHeight() - p.bottomMargin() + 0.5);
        }
    }
    // The footer sits in the bottom margin, right-aligned parts at the right margin.
    for (const TextItem* t : doc.pages()[0].textItems())
        if (t->text == "Tool Set Report") {
            EXPECT_NEAR(t->position.x() + t->width, p.pageWidth() - p.rightMargin(), 0.5);
        }
    EXPECT_EQ(doc.pages().back().texts().filter("Line 119").size(), 1);
}

TEST_F(PagePrinterTest, EndingRightAfterABreakLeavesNoBlankPage) {
    PagePrinter p;
    p.printText("only page");
    p.newPage();
    p.endDoc();
    EXPECT_EQ(p.pageCount(), 1);

    PagePrinter empty;
    empty.endDoc();
    EXPECT_EQ(empty.pageCount(), 1);  // an empty document still has its page
}

TEST_F(PagePrinterTest, LandscapePaperIsWiderThanHigh) {
    PagePrinter p;
    EXPECT_DOUBLE_EQ(p.pageWidth(), 12240);  // Letter, portrait
    EXPECT_DOUBLE_EQ(p.pageHeight(), 15840);
    p.printText("dropped with the old document");
    QPageLayout landscape = p.pageLayout();
    landscape.setOrientation(QPageLayout::Landscape);
    p.setPageLayout(landscape);
    EXPECT_DOUBLE_EQ(p.pageWidth(), 15840);
    EXPECT_DOUBLE_EQ(p.pageHeight(), 12240);
    EXPECT_TRUE(p.document().pages().at(0).isEmpty());
}

TEST_F(PagePrinterTest, ImpossibleMarginsAreRefused) {
    PagePrinter p;
    EXPECT_THROW(p.setMargins(7000, 1440, 7000, 1440), PrintError);
    EXPECT_THROW(p.setMargins(0, 9000, 0, 9000), PrintError);
    EXPECT_THROW(p.setMargins(-1, 0, 0, 0), PrintError);
    EXPECT_DOUBLE_EQ(p.leftMargin(), 1440);  // unchanged
    p.setMargins(0, 0, 0, 0);
    EXPECT_DOUBLE_EQ(p.rightMargin(), 0);
}

TEST_F(PagePrinterTest, RichTextIsSlicedBetweenLinesAcrossPages) {
    QTextDocument source;
    QTextCursor c(&source);
    for (int i = 0; i < 150; ++i) c.insertText(QString("Paragraph number %1 of the help text.\n").arg(i));
    PagePrinter p;
    p.writeText("Tool Help:");
    p.setCurrentX(5760);
    p.setCurrentY(p.currentY() + 200);
    p.writeRichText(source);
    p.endDoc();
    const PageDocument& doc = p.document();
    ASSERT_GE(doc.pageCount(), 2);
    double expectedTop = 0;
    QStringList text;
    for (const Page& page : doc.pages())
        for (const PageItem& item : page.items)
            if (auto r = std::get_if<RichTextItem>(&item)) {
                EXPECT_NEAR(r->sourceTop, expectedTop, 0.5);  // contiguous slices
                EXPECT_DOUBLE_EQ(r->rect.x(), 5760);
                EXPECT_LE(r->rect.bottom(), p.pageHeight() - p.bottomMargin() + 0.5);
                expectedTop = r->sourceTop + r->rect.height();
                text << r->plainText.split('\n', Qt::SkipEmptyParts);
            }
    ASSERT_EQ(text.size(), 150);
    EXPECT_EQ(text.front(), "Paragraph number 0 of the help text.");
    EXPECT_EQ(text.back(), "Paragraph number 149 of the help text.");
    EXPECT_DOUBLE_EQ(p.currentX(), p.leftMargin());
}

TEST_F(PagePrinterTest, RichTextLineTallerThanThePageStillEnds) {
    QTextDocument source;
    QTextCursor c(&source);
    QTextCharFormat huge;
    huge.setFontPointSize(600);
    c.insertText("I\nI", huge);  // each line taller than the room between the margins
    PagePrinter p;
    p.setMargins(1440, 1440, 1440, 5000);
    p.writeRichText(source);
    p.endDoc();
    int slices = 0;
    for (const Page& page : p.document().pages())
        for (const PageItem& item : page.items) slices += std::holds_alternative<RichTextItem>(item);
    EXPECT_EQ(slices, 2);
    EXPECT_EQ(p.pageCount(), 2);
}

TEST_F(PagePrinterTest, RtfIsReadIntoRichText) {
    PagePrinter p;
    p.writeRtf("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Hello \\b world\\b0\\par}");
    auto texts = p.document().pages().at(0).texts();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].startsWith("Hello world"));
}

// Indents and tab stops of printed rich text keep their size on paper: an
// inch of indent is 1440 twips, and a list's marker stands in the indent.
TEST_F(PagePrinterTest, RichTextIndentsAndTabsKeepTheirSizeOnPaper) {
    PagePrinter p;
    p.writeRtf(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0\\fs20 "
        "\\pard\\li1440\\fi-720\\tx2880 hang\\tab tab\\par"
        "\\pard{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}\\li720 item\\par}");
    p.endDoc();
    const print::RichTextItem* item = nullptr;
    for (const print::PageItem& i : p.document().pages()[0].items)
        if (auto* r = std::get_if<print::RichTextItem>(&i)) item = r;
    ASSERT_TRUE(item);
    const QTextBlock first = item->document->begin();
    EXPECT_NEAR(first.blockFormat().leftMargin(), 1440, 0.5);
    EXPECT_NEAR(first.blockFormat().textIndent(), -720, 0.5);
    EXPECT_NEAR(first.layout()->lineAt(0).x(), 720, 0.5);
    // "tab" starts at the stop, two inches on.
    const QTextLine line = first.layout()->lineAt(0);
    EXPECT_NEAR(line.cursorToX(static_cast<int>(first.text().indexOf("tab"))) - line.x(), 2880, 2);
    const QTextBlock listed = first.next();
    ASSERT_TRUE(listed.textList());
    EXPECT_NEAR(listed.layout()->lineAt(0).x(), 720, 0.5);
}

TEST_F(PagePrinterTest, PageStartedHearsEveryPageAndRichBoxesStayInTheirBox) {
    QTextDocument footer;
    PagePrinter p;
    std::vector<int> started;
    p.PageStarted = [&](int page) {
        started.push_back(page);
        footer.setPlainText(QString("Page %1").arg(page));
        p.drawRichText(QRectF(1440, p.pageHeight() - 1440 - 360, p.pageWidth() - 2880, 360), footer);
    };
    p.startDoc();
    for (int i = 0; i < 80; ++i) p.writeText(QString("Line %1\n").arg(i));
    p.newPage();  // nothing printed after it
    p.endDoc();
    ASSERT_GE(p.pageCount(), 2);
    EXPECT_EQ(started.size(), static_cast<std::size_t>(p.pageCount()) + 1);
    for (int i = 0; i < p.pageCount(); ++i) {
        EXPECT_EQ(started[static_cast<std::size_t>(i)], i + 1);
        const auto& items = p.document().pages()[static_cast<std::size_t>(i)].items;
        const auto& box = std::get<RichTextItem>(items.front());
        EXPECT_EQ(box.plainText, QString("Page %1").arg(i + 1));
        EXPECT_DOUBLE_EQ(box.rect.bottom(), p.pageHeight() - 1440);
    }
}

TEST_F(PagePrinterTest, PicturesAreRecordedInTheirBox) {
    PagePrinter p;
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::red);
    p.drawPicture(QRectF(1440, 1440, 360, 360), image);
    p.drawPicture(QRectF(0, 0, 10, 10), QImage());  // nothing to draw
    ASSERT_EQ(p.document().pages()[0].items.size(), 1u);
    EXPECT_EQ(std::get<PictureItem>(p.document().pages()[0].items[0]).rect, QRectF(1440, 1440, 360, 360));
}

}  // namespace
