/*
 * Checks rtf::read against expected describeDocument text for a table of RTF snippets, and that
 * rtf::write followed by rtf::read gives the same description again. Picture cases check the
 * display size in twips, the kept source bytes, and whether the picture decoded or a grey
 * placeholder stands in for it. The damaged-input tests check that hostile RTF still reads, lays
 * out within bounds, paints and writes back. Each test calls ensureGuiApplication before it
 * creates fonts or images.
 */
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>
#include <QUrl>

#include "rtf/tests/format_description.h"
#include "rtf/rtf.h"

namespace {

using rtf::test::describeDocument;

// Shared header: Arial as \f0, Symbol as \f1, Courier New as \f2, and a colour table whose empty
// first entry makes \cf0 the automatic colour. The outer group is left open; doc() closes it.
const char* const kFonts =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
    "{\\f1\\froman\\fcharset2 Symbol;}{\\f2\\fmodern Courier New;}}"
    "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green128\\blue255;}";

struct ReadCase {
    // Becomes the gtest parameter name, so it must be unique and use only letters, digits and
    // underscores.
    const char* name;
    std::string rtf;
    std::string expected;
};

// The body goes after the header, and one brace ends the outer group.
std::string doc(const char* body) { return std::string(kFonts) + body + "}"; }

class RtfRead : public ::testing::TestWithParam<ReadCase> {
protected:
    void SetUp() override {
        rtf::test::ensureGuiApplication();
        // Expected strings assume this default, so any run without \f or \fs describes as "Arial
        // 12".
        document.setDefaultFont(QFont("Arial", 12));
    }
    QTextDocument document;
};

TEST_P(RtfRead, ReadsIntoFormats) {
    rtf::read(GetParam().rtf, document);
    EXPECT_EQ(describeDocument(document), GetParam().expected);
}

TEST_P(RtfRead, WritesBackTheSameDocument) {
    rtf::read(GetParam().rtf, document);
    std::string written = rtf::write(document);
    QTextDocument again;
    // Needs the same default font, or unset sizes would describe differently; the written RTF is
    // printed on failure.
    again.setDefaultFont(QFont("Arial", 12));
    rtf::read(written, again);
    EXPECT_EQ(describeDocument(again), GetParam().expected) << written;
}

INSTANTIATE_TEST_SUITE_P(
    Snippets, RtfRead,
    ::testing::Values(
        ReadCase{"PlainText", "First line\r\nSecond caf\xe9", "[] {Arial 12}First line\n[] {Arial 12}Second café\n"},
        ReadCase{"FontsAndSizes", doc("\\f0\\fs20 Small \\f2\\fs28 Big"), "[] {Arial 10}Small  {Courier New 14}Big\n"},
        ReadCase{"DefaultFontAndSize", doc("Plain"), "[] {Arial 12}Plain\n"},
        ReadCase{"Toggles", doc("\\b B\\b0 \\i I\\i0 \\ul U\\ulnone \\strike S\\strike0 n"),
                 "[] {Arial 12 b}B {Arial 12 i}I {Arial 12 u}U {Arial 12 s}S {Arial 12}n\n"},
        ReadCase{"PlainResets", doc("\\b\\i\\fs30\\f2 x\\plain y"), "[] {Courier New 15 b i}x {Arial 12}y\n"},
        ReadCase{"GroupsRestore", doc("a{\\b b{\\i c}d}e"),
                 "[] {Arial 12}a {Arial 12 b}b {Arial 12 b i}c {Arial 12 b}d {Arial 12}e\n"},
        ReadCase{"Colours", doc("\\cf1 red\\cf2 blue\\cf0 auto\\cf9 missing"),
                 "[] {Arial 12 #ff0000}red {Arial 12 #0080ff}blue {Arial 12}automissing\n"},
        ReadCase{"SuperSubAndOffsets", doc("x\\super 2\\nosupersub y\\sub 3\\nosupersub\\up6 u\\up0\\dn4 d"),
                 "[] {Arial 12}x {Arial 12 super}2 {Arial 12}y {Arial 12 sub}3 {Arial 12 up6}u {Arial 12 dn4}d\n"},
        ReadCase{"AlignmentIndentsTabs",
                 doc("\\pard\\qc\\li720\\ri360\\fi-360\\sb120\\sa60\\tx1440\\tqr\\tx2880\\tqc\\tx3600\\tqdec\\tx4320 "
                     "a\\tab b\\par\\qr r\\par\\pard\\qj j\\par\\pard l"),
                 "[center li720 ri360 fi-360 sb120 sa60 tabs(1440 r2880 c3600 d4320)] {Arial 12}a\tb\n"
                 "[right li720 ri360 fi-360 sb120 sa60 tabs(1440 r2880 c3600 d4320)] {Arial 12}r\n"
                 "[justify] {Arial 12}j\n[] {Arial 12}l\n"},
        ReadCase{"RichEditBullets",
                 doc("\\pard{\\pntext\\f1\\'B7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}"
                     "\\fi-720\\li720\\f0\\fs20 One\\par{\\pntext\\f1\\'B7\\tab}Two\\par\\pard Plain"),
                 "[li720 pn(before=\xe2\x80\xa2 font=Symbol indent=0 level=blt) hang-720 list(disc 1 indent0)] "
                 "{Arial 10}One\n"
                 "[li720 pn(before=\xe2\x80\xa2 font=Symbol indent=0 level=blt) hang-720 list(disc 2 indent0)] "
                 "{Arial 10}Two\n"
                 "[] {Arial 10}Plain\n"},
        ReadCase{"BulletTextWithoutDefinitionIsText",
                 doc("\\pard{\\pntext\\f1\\'B7\\tab}\\fi-720\\li720 One\\par\\pard Two"),
                 "[li720 fi-720] {Symbol 12 bullet}\xe2\x80\xa2\t {Arial 12}One\n[] {Arial 12}Two\n"},
        ReadCase{"ListsEndAndStartAgain",
                 doc("\\pard{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}\\li360 a\\par b\\par\\pard c\\par"
                     "{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'B7}}d\\par\\pard"
                     "{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart1{\\pntxtb (}{\\pntxta )}}e\\par f"),
                 "[li360 pn(before=\xe2\x80\xa2 font=Symbol level=blt) list(disc 1 indent0)] {Arial 12}a\n"
                 "[li360 pn(before=\xe2\x80\xa2 font=Symbol level=blt) list(disc 2 indent0)] {Arial 12}b\n"
                 "[] {Arial 12}c\n"
                 "[pn(before=\xe2\x80\xa2 font=Symbol level=blt) list(disc 1 indent1)] {Arial 12}d\n"
                 "[pn(after=) before=( level=body start=1 style=pnucrm) list(ROMAN (I) indent1)] {Arial 12}e\n"
                 "[pn(after=) before=( level=body start=1 style=pnucrm) list(ROMAN (II) indent1)] {Arial 12}f\n"},
        ReadCase{
            "NumberedParagraph",
            doc("\\pard{\\pntext\\f0 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1\\pnindent360\\pnhang{\\pntxta .}}"
                "\\li360 First"),
            "[li360 pn(after=. hang=true indent=360 level=body start=1 style=pndec) list(decimal 1. indent0)] "
            "{Arial 12}First\n"},
        ReadCase{"Escapes", doc("caf\\'e9 \\'80 \\u8364?\\uc2\\u8212\\'97\\'97 x\\uc1 \\{\\}\\\\\\~\\emdash\\lquote q"),
                 "[] {Arial 12}café € €— x{}\\\xc2\xa0\xe2\x80\x94\xe2\x80\x98q\n"},
        ReadCase{"NegativeUnicode", doc("\\u-3913?"), "[] {Arial 12}\xef\x82\xb7\n"},
        ReadCase{"LinesAndParagraphs", doc("a\\line b\\par\\par c"), "[] {Arial 12}a<line>b\n[]\n[] {Arial 12}c\n"},
        ReadCase{"IgnoredGroups",
                 doc("{\\*\\generator Riched20 10.0;}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}a"
                     "{\\*\\unknown hidden}b{\\field{\\*\\fldinst HYPERLINK x}{\\fldrslt shown}}"),
                 "[] {Arial 12}abshown\n"},
        ReadCase{"UnknownWordsIgnored", doc("\\viewkind4\\lang1033\\nowidctlpar x"), "[] {Arial 12}x\n"},
        ReadCase{"TruncatedDocument", "{\\rtf1{\\fonttbl{\\f0 Arial;}}Hello {\\b bold",
                 "[] {Arial 12}Hello  {Arial 12 b}bold\n"},
        ReadCase{"TextAfterClosingBraceIgnored", doc("in") + " out", "[] {Arial 12}in\n"},
        ReadCase{"BinaryRunLongerThanInput", doc("a\\bin99999999 xyz"), "[] {Arial 12}a\n"},
        ReadCase{"BrokenEscapeAtEnd", "{\\rtf1{\\fonttbl{\\f0 Arial;}}x\\'4", "[] {Arial 12}x4\n"},
        ReadCase{"UnicodeInFontNameAndBulletText",
                 "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f3 Caf\\u233?;}}"
                 "\\pard{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\u8226?}}\\f3 x}",
                 "[pn(before=\xe2\x80\xa2 indent=0 level=blt) list(disc 1 indent1)] {Caf\xc3\xa9 12}x\n"},
        ReadCase{"MeasuresBeyondAnyPageAreBounded",
                 doc("\\pard\\li2147483647\\ri-2147483647\\fi99999999\\sb2147483647\\sa40000\\tx2147483647 x"),
                 "[li31680 ri-31680 fi31680 sb31680 sa31680 tabs(31680)] {Arial 12}x\n"},
        ReadCase{"FontTableWithoutGroups", "{\\rtf1{\\fonttbl\\f0\\fnil Tahoma;\\f1\\fnil Verdana;}\\f1 v}",
                 "[] {Verdana 12}v\n"}),
    [](const auto& info) { return info.param.name; });

struct PictureCase {
    const char* name;
    // The control words that follow \pict.
    std::string kindWords;
    QByteArray bytes;
    // Expected display width in twips; heightTwips likewise.
    int widthTwips;
    int heightTwips;
    // Whether Qt should show the real red image rather than a placeholder.
    bool decodable;
};

// Encodes a 4 x 2 red image with Qt's writer for the given format.
QByteArray encodedImage(const char* format) {
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

class RtfPicture : public ::testing::TestWithParam<PictureCase> {
protected:
    void SetUp() override { rtf::test::ensureGuiApplication(); }
};

TEST_P(RtfPicture, ShowsPictureOrPlaceholderAndKeepsBytes) {
    const PictureCase& c = GetParam();
    // The picture sits between text runs "a" and "b", with a CRLF before its hex data.
    std::string rtf = doc(("a{\\pict" + c.kindWords + "\r\n" + c.bytes.toHex().toStdString() + "}b").c_str());
    QTextDocument document;
    rtf::read(rtf, document);

    // Keeps the last image fragment of the first paragraph.
    QTextFragment picture;
    for (auto it = document.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) picture = it.fragment();
    ASSERT_TRUE(picture.isValid());
    QTextImageFormat format = picture.charFormat().toImageFormat();
    // The tests count one document unit as 15 twips.
    EXPECT_NEAR(format.width() * 15, c.widthTwips, 0.5);
    EXPECT_NEAR(format.height() * 15, c.heightTwips, 0.5);
    // The source bytes must be kept exactly, whether or not they decode.
    EXPECT_EQ(format.property(rtf::PictureSource).toMap().value("bytes").toByteArray(), c.bytes);

    // Either the decoded picture or a placeholder must be registered under the format's name.
    QImage shown = document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
    ASSERT_FALSE(shown.isNull());
    QColor centre = shown.pixelColor(shown.width() / 2, shown.height() / 2);
    // A decoded picture is red at its centre, with slack for JPEG loss; a placeholder is grey, so
    // its red equals its green.
    if (c.decodable) {
        EXPECT_GT(centre.red(), 200);
        EXPECT_LT(centre.green(), 60);
    } else {
        EXPECT_EQ(centre.red(), centre.green());
    }
}

// Drops the 14-byte BMP file header, leaving the DIB that \dibitmap carries.
QByteArray dibOf(QByteArray bmp) { return bmp.mid(14); }

// 4 x 2 pixels, rows padded to two bytes: the first row's bits set (white),
// the second's clear (black).
QByteArray monoRows() { return QByteArray::fromHex("f0000000"); }

// Goal words are used as given. Without them, the pixel size counts 15 twips per pixel, so the
// JPEG's 4 x 2 gives 60 x 30, and \picscalex200\picscaley50 makes the DIB 4 x 15 x 2 = 120 by 2 x
// 15 / 2 = 15. Metafile \picw and \pich are in hundredths of a millimetre, so 2540 x 1270 gives
// 1440 x 720 with or without goals. Metafiles and broken PNG bytes get a placeholder.
INSTANTIATE_TEST_SUITE_P(
    Kinds, RtfPicture,
    ::testing::Values(
        PictureCase{"Png", "\\pngblip\\picw4\\pich2\\picwgoal600\\pichgoal300", encodedImage("PNG"), 600, 300, true},
        PictureCase{"Jpeg", "\\jpegblip\\picw4\\pich2", encodedImage("JPEG"), 60, 30, true},
        PictureCase{"Dib", "\\dibitmap0\\picw4\\pich2\\picscalex200\\picscaley50", dibOf(encodedImage("BMP")), 120, 15,
                    true},
        PictureCase{"Metafile", "\\wmetafile8\\picw2540\\pich1270\\picwgoal1440\\pichgoal720",
                    QByteArray::fromHex("0100090000036e00000000"), 1440, 720, false},
        PictureCase{"MetafileWithoutGoal", "\\wmetafile8\\picw2540\\pich1270",
                    QByteArray::fromHex("0100090000036e00000000"), 1440, 720, false},
        PictureCase{"BrokenPng", "\\pngblip\\picwgoal300\\pichgoal300", QByteArray("not a png"), 300, 300, false}),
    [](const auto& info) { return info.param.name; });

TEST(RtfPictureDdb, MonochromeRowsDecode) {
    rtf::test::ensureGuiApplication();
    // A device-dependent bitmap of one bit per pixel and two bytes per row, filled with the rows
    // from monoRows.
    std::string rtf = doc(("{\\pict\\wbitmap0\\wbmbitspixel1\\wbmplanes1\\wbmwidthbytes2\\picw4\\pich2 " +
                           monoRows().toHex().toStdString() + "}")
                              .c_str());
    QTextDocument document;
    rtf::read(rtf, document);
    // The picture is the only content, so it is the first fragment of the first paragraph.
    QTextImageFormat format = document.begin().begin().fragment().charFormat().toImageFormat();
    QImage shown = document.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
    ASSERT_EQ(shown.size(), QSize(4, 2));
    // A set bit must show white and a clear bit black.
    EXPECT_EQ(shown.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(shown.pixelColor(0, 1), QColor(Qt::black));
}

TEST(RtfDamaged, VeryDeepNestingIsDroppedNotFollowed) {
    rtf::test::ensureGuiApplication();
    // Far past the nesting limit: everything inside is dropped, and the reader still has to get
    // back out of the nesting to read "b".
    std::string rtf = std::string(kFonts) + "a" + std::string(100000, '{') + "deep" + std::string(100000, '}') + "b}";
    QTextDocument document;
    document.setDefaultFont(QFont("Arial", 12));
    rtf::read(rtf, document);
    EXPECT_EQ(describeDocument(document), "[] {Arial 12}ab\n");
}

// Each paragraph asks for the largest int of space before and after, so that the layout height is
// checked when many of them add up.
std::string hugeSpacing(int paragraphs) {
    std::string body;
    for (int i = 0; i < paragraphs; ++i) body += "\\sb2147483647\\sa2147483647 p\\par ";
    return doc((body + "end").c_str());
}

// Input no editor writes: it reads as text, lays out inside sane bounds,
// paints, and writes back to the same document.
TEST(RtfDamaged, HostileInputReadsLaysOutAndWritesBack) {
    rtf::test::ensureGuiApplication();
    struct Case {
        const char* name;
        std::string rtf;
        // The expected plain text, where U+FFFC stands for a picture.
        QString text;
    } cases[] = {
        {"extra closing braces", doc("a}}}}b"), "a"},
        {"groups never closed", std::string(kFonts) + "{{{{a{\\b b", "ab"},
        {"huge font size", doc("\\fs2147483647 big"), "big"},
        {"huge indents and spacing", doc("\\li2147483647\\fi-2147483647\\sb2147483647\\sa2147483647 x\\par y"), "x\ny"},
        {"many paragraphs of huge spacing", hugeSpacing(2000), QString("p\n").repeated(2000) + "end"},
        {"huge raise and lowering", doc("\\up2147483647 a\\dn2147483647 b"), "ab"},
        {"huge picture size", doc("{\\pict\\pngblip\\picwgoal2147483647\\pichgoal2147483647 00}z"),
         QString(QChar(0xFFFC)) + "z"},
        {"binary run with a negative length", doc("a\\bin-5 b"), "ab"},
        {"binary run past the end", doc("a{\\pict\\pngblip\\bin2147483647 xyz"), QString("a") + QChar(0xFFFC)},
        {"nesting past the limit", doc(("a" + std::string(600, '{') + "b" + std::string(600, '}') + "c").c_str()),
         "ac"},
        {"unicode out of range", doc("\\u-70000?\\u2147483647?\\u-99999999999?\\u65535?x"), "???\uFFFFx"},
        {"skip count past the text ends with its group", doc("{\\uc2147483647\\u8364 abc}d"),
         QString(QChar(0x20AC)) + "d"},
    };
    // Each case must read to its text, lay out at width 400 with a height above 0 and below 1e7,
    // paint, and describe the same after a write and a read.
    for (const Case& c : cases) {
        QTextDocument document;
        document.setDefaultFont(QFont("Arial", 12));
        rtf::read(c.rtf, document);
        EXPECT_EQ(document.toPlainText(), c.text) << c.name;
        // Layout needs a width; 400 matches the page painted below.
        document.setTextWidth(400);
        QSizeF size = document.documentLayout()->documentSize();
        EXPECT_GT(size.height(), 0) << c.name;
        EXPECT_LT(size.height(), 1e7) << c.name;
        QImage page(400, 300, QImage::Format_RGB32);
        QPainter painter(&page);
        document.drawContents(&painter, QRectF(0, 0, 400, 300));
        painter.end();
        QTextDocument again;
        again.setDefaultFont(QFont("Arial", 12));
        rtf::read(rtf::write(document), again);
        // Compares with the first read rather than an expected string, since damaged input has no
        // fixed description.
        EXPECT_EQ(describeDocument(again), describeDocument(document)) << c.name;
    }
}

// A bulleted paragraph is drawn with a marker left of its text, in the
// margin its indent leaves, whatever fonts the machine has.
TEST(RtfLists, MarkersAreDrawnBesideTheItems) {
    rtf::test::ensureGuiApplication();
    // Hanging indent, no indent, and a left margin alone; the marker must be drawn in each.
    for (const char* indent : {"\\fi-720\\li720 ", "", "\\li360 "}) {
        SCOPED_TRACE(indent);
        QTextDocument document;
        document.setDefaultFont(QFont("Arial", 12));
        rtf::read(std::string("{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0 Before\\par\\pard"
                              "{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}") +
                      indent + "{\\pntext\\f1\\'B7\\tab}Item\\par\\pard After}",
                  document);
        document.setTextWidth(300);
        // One pixel taller than the truncated document height so the last line isn't cut; white,
        // so dark pixels can only come from drawing.
        QImage image(300, static_cast<int>(document.size().height()) + 1, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        document.documentLayout()->draw(&painter, QAbstractTextDocumentLayout::PaintContext());
        painter.end();
        // The second block, "Item", must have joined a list.
        const QTextBlock item = document.begin().next();
        ASSERT_TRUE(item.textList());
        const QRectF box = document.documentLayout()->blockBoundingRect(item);
        const QTextLine line = item.layout()->lineAt(0);
        // The block's left edge plus the line's x gives where the text starts in image pixels;
        // more than 10 means the layout left room for the marker.
        const int textLeft = static_cast<int>(box.left() + line.x());
        EXPECT_GT(textLeft, 10);
        int dark = 0;
        // Counts dark pixels on the item's first line, left of its text with a one-pixel gap so
        // the text's own glyphs aren't counted; more than 3 means a marker was drawn.
        for (int y = static_cast<int>(box.top() + line.y()); y < box.top() + line.y() + line.height(); ++y)
            for (int x = 0; x < textLeft - 1; ++x)
                if (qGray(image.pixel(x, y)) < 128) ++dark;
        EXPECT_GT(dark, 3);
        // The \pntext run must not reach the text, because the list draws the marker itself.
        EXPECT_EQ(document.toPlainText().toStdString(), "Before\nItem\nAfter");
    }
}

TEST(RtfInsert, ReplacesSelectionWithRichText) {
    rtf::test::ensureGuiApplication();
    QTextDocument document;
    rtf::read(doc("keep this"), document);
    QTextCursor cursor(&document);
    // Positions 5 to 9 select "this" in "keep this"; rtf::insert replaces it within the same
    // paragraph, so the space before it stays.
    cursor.setPosition(5);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    rtf::insert(doc("\\b that"), cursor);
    EXPECT_EQ(describeDocument(document), "[] {Arial 12}keep  {Arial 12 b}that\n");
}

}  // namespace
