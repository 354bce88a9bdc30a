#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>

#include "print/tests/fake_print_services.h"
#include "print/page_printer.h"
#include "print/page_render.h"
#include "testsupport/temp_dir_qt.h"

namespace {

using namespace print;

std::shared_ptr<PageDocument> threePages() {
    PagePrinter p;
    p.setFooter("||Page %d");
    for (int page = 0; page < 3; ++page) {
        if (page) p.newPage();
        p.setFontSize(24);
        p.printText(QString("Heading of page %1").arg(page + 1));
    }
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    p.drawPicture(QRectF(1440, 4000, 1440, 1440), image);
    p.setCurrentY(6000);
    p.setCurrentX(2880);
    p.writeRtf(
        "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red200\\green0\\blue0;}\\f0\\fs24 Rich "
        "\\b bold\\b0  and \\cf1 red\\cf0  text\\par\\i italic line\\i0\\par}");
    return p.takeDocument();
}

TEST(PageRender, PdfHasEveryPageAndIsSavedAtomically) {
    test::ensureApplication();
    auto doc = threePages();
    QByteArray pdf = pdfBytes(*doc);
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(test::pdfPageCount(pdf), 3);

    testsupport::TempDir dir;
    std::string path = dir.file("report.pdf");
    std::string error;
    ASSERT_TRUE(writePdf(*doc, path, &error)) << error;
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(test::pdfPageCount(file.readAll()), 3);

    QByteArray shots = qgetenv("KS_SCREENSHOT_DIR");
    if (!shots.isEmpty()) writePdf(*doc, shots.toStdString() + "/print_sample.pdf");

    std::string bad = dir.file("no such folder/report.pdf");
    EXPECT_FALSE(writePdf(*doc, bad, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(QDir(testsupport::qtPath(dir)).entryList(QDir::Files), QStringList{"report.pdf"});  // no temporary left
}

TEST(PageRender, PagesRenderWhereTheyWereRecorded) {
    test::ensureApplication();
    auto doc = threePages();
    // 1/20 scale: a pixel per point.
    QImage image(static_cast<int>(doc->pageSize().width() / 20), static_cast<int>(doc->pageSize().height() / 20),
                 QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.scale(1 / 20.0, 1 / 20.0);
        renderPage(painter, *doc, 2);
    }
    EXPECT_EQ(image.pixel(72 + 36, 200 + 36), QColor(Qt::blue).rgb());  // the picture at 1440, 4000
    bool inkInHeading = false;
    for (int x = 72; x < 400; ++x)
        for (int y = 72; y < 110; ++y) inkInHeading = inkInHeading || qGray(image.pixel(x, y)) < 128;
    EXPECT_TRUE(inkInHeading);
}

}  // namespace
