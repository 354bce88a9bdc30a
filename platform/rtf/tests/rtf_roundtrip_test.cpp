/*
 * Builds a document through the QTextCursor API or from RTF, writes it with rtf::write or
 * rtf::writeSelection, and reads the result into a fresh document. The copy is then checked by its
 * describeDocument text or by its picture data. roundTrip gives the target the original's default
 * font before reading, so unset sizes describe alike.
 */
#include <gtest/gtest.h>

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QUrl>

#include "rtf/tests/format_description.h"
#include "rtf/rtf.h"

namespace {

using rtf::test::describeDocument;

class RtfRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        rtf::test::ensureGuiApplication();
        original.setDefaultFont(QFont("Arial", 10));
    }

    // Returns the written RTF so a failing check can print it.
    std::string roundTrip(QTextDocument& into) {
        std::string written = rtf::write(original);
        into.setDefaultFont(original.defaultFont());
        rtf::read(written, into);
        return written;
    }

    QTextDocument original;
};

// A document built the way an editor builds one, not from RTF: formats set
// through the cursor, a bullet made by the editor, a picture without stored
// bytes.
TEST_F(RtfRoundTrip, EditorBuiltDocumentReadsBackTheSame) {
    QTextCursor c(&original);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Times New Roman")});
    plain.setFontPointSize(11);
    c.insertText(QStringLiteral("Plain "), plain);
    QTextCharFormat styled = plain;
    styled.setFontWeight(QFont::Bold);
    styled.setFontItalic(true);
    styled.setFontUnderline(true);
    styled.setFontStrikeOut(true);
    styled.setForeground(QColor(10, 20, 30));
    c.insertText(QStringLiteral("styled"), styled);
    QTextCharFormat high = plain;
    high.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    c.insertText(QStringLiteral("2"), high);
    QTextCharFormat raised = plain;
    // A negative CharOffset lowers the run, described as "dn5".
    raised.setProperty(rtf::CharOffset, -5);
    c.insertText(QStringLiteral("low"), raised);

    QTextBlockFormat indented;
    indented.setAlignment(Qt::AlignRight);
    // One document unit is 15 twips here, so 1440 / 15.0 reads back as li1440 and -15 / 15.0 as
    // fi-15.
    indented.setLeftMargin(1440 / 15.0);
    indented.setRightMargin(300 / 15.0);
    indented.setTextIndent(-15 / 15.0);
    indented.setTabPositions({QTextOption::Tab(100 / 15.0, QTextOption::CenterTab)});
    c.insertBlock(indented);
    c.insertText(QStringLiteral("Tabs\tand\u2028lines, \u03b1\u03b2 and \U0001F600 {braces} \\"), plain);

    // Two bulleted items, the second added as Enter adds one, and an item of
    // a numbered list that the editor made without a definition.
    QTextBlockFormat bulleted;
    bulleted.setProperty(rtf::BulletDefinition, rtf::standardBulletDefinition());
    bulleted.setLeftMargin(720 / 15.0);
    // Unlike the margins, BulletIndent is stored in twips, and reads back as hang-720.
    bulleted.setProperty(rtf::BulletIndent, -720);
    c.insertBlock(bulleted);
    c.createList(rtf::listFormatFor(rtf::standardBulletDefinition(), 720));
    c.insertText(QStringLiteral("Item"), plain);
    // insertBlock() without a format copies the current block's, so "Next" takes the bullet
    // definition and joins the same list as item 2.
    c.insertBlock();
    c.insertText(QStringLiteral("Next"), plain);
    c.insertBlock(QTextBlockFormat());
    QTextListFormat numbered;
    numbered.setStyle(QTextListFormat::ListDecimal);
    numbered.setIndent(1);
    // This list has no BulletDefinition; the expected text shows it reading back with a decimal
    // definition the writer supplied.
    c.createList(numbered);
    c.insertText(QStringLiteral("Counted"), plain);

    QImage image(3, 3, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    // The image exists only as a document resource, with no PictureSource bytes, so it reads back
    // with kind pngblip and its 6-unit size as 90 twips.
    original.addResource(QTextDocument::ImageResource, QUrl("editor:image"), image);
    QTextImageFormat picture;
    picture.setName(QStringLiteral("editor:image"));
    picture.setWidth(6);
    picture.setHeight(6);
    c.insertBlock(QTextBlockFormat());
    c.insertImage(picture);

    QTextDocument copy;
    std::string written = roundTrip(copy);

    std::string expected =
        "[] {Times New Roman 11}Plain  {Times New Roman 11 b i u s #0a141e}styled {Times New Roman 11 super}2 "
        "{Times New Roman 11 dn5}low\n"
        "[right li1440 ri300 fi-15 tabs(c100)] {Times New Roman 11}Tabs\tand<line>lines, \u03b1\u03b2 and "
        "\U0001F600 {braces} \\\n"
        "[li720 pn(before=\u2022 font=Symbol indent=0 level=blt) hang-720 list(disc 1 indent0)] "
        "{Times New Roman 11}Item\n"
        "[li720 pn(before=\u2022 font=Symbol indent=0 level=blt) hang-720 list(disc 2 indent0)] "
        "{Times New Roman 11}Next\n"
        "[pn(after=. level=body style=pndec) list(decimal 1. indent1)] {Times New Roman 11}Counted\n"
        "[] {picture 90x90 tw pngblip}\n";
    EXPECT_EQ(describeDocument(copy), expected) << written;

    // The picture is alone in the last paragraph, and its 3 x 3 blue pixels must survive.
    QTextImageFormat read = copy.lastBlock().begin().fragment().charFormat().toImageFormat();
    QImage shown = copy.resource(QTextDocument::ImageResource, QUrl(read.name())).value<QImage>();
    ASSERT_EQ(shown.size(), QSize(3, 3));
    EXPECT_EQ(shown.pixelColor(1, 1), QColor(0, 0, 255));
}

TEST_F(RtfRoundTrip, PictureQtCannotShowIsWrittenBackByteForByte) {
    QByteArray metafile = QByteArray::fromHex("010009000003deadbeef00");
    std::string rtf = "{\\rtf1{\\pict\\wmetafile8\\picw100\\pich50\\picwgoal300\\pichgoal150 " +
                      metafile.toHex().toStdString() + "}}";
    rtf::read(rtf, original);
    QTextDocument copy;
    std::string written = roundTrip(copy);

    QTextImageFormat format = copy.begin().begin().fragment().charFormat().toImageFormat();
    QVariantMap source = format.property(rtf::PictureSource).toMap();
    // The kind word and its number are stored apart, so \wmetafile8 comes back as "wmetafile" and
    // 8.
    EXPECT_EQ(source.value("kind").toString(), "wmetafile");
    EXPECT_EQ(source.value("kindParam").toInt(), 8);
    EXPECT_EQ(source.value("bytes").toByteArray(), metafile);
    // The original size words must be written back as they were read.
    EXPECT_NE(written.find("\\picw100\\pich50\\picwgoal300\\pichgoal150"), std::string::npos) << written;
}

TEST_F(RtfRoundTrip, SelectionIsWrittenAlone) {
    rtf::read("{\\rtf1{\\fonttbl{\\f0 Arial;}}one \\b two\\b0  three}", original);
    QTextCursor c(&original);
    // Positions 4 to 7 cover "two", the bold run; only that run and its format are written.
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    QTextDocument copy;
    // Same default font as the original, so a difference can't come from the target document.
    copy.setDefaultFont(original.defaultFont());
    rtf::read(rtf::writeSelection(c), copy);
    EXPECT_EQ(describeDocument(copy), "[] {Arial 12 b}two\n");
}

}  // namespace
