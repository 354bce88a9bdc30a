/*
 * Drives MRoutines::PrintReport and PrintWrapped against a PagePrinter whose own margins are zero,
 * then inspects the recorded PageDocument's text items for their strings, fonts, positions and
 * sizes. Each test fills a RunTables through addConflict, prints, and calls endDoc before reading
 * pages. Positions are checked relative to MRoutines' print margin and indent, so the expectations
 * follow those constants rather than fixed numbers. Setting KS_SCREENSHOT_DIR makes two tests also
 * save their documents as PDF files there.
 */
#include <gtest/gtest.h>

#include <QPageSize>

#include "Tarrow/Report/MRoutines.h"
#include "print/tests/fake_print_services.h"
#include "print/page_printer.h"
#include "print/page_render.h"

namespace {

using namespace tarrow;
using print::PagePrinter;
using print::TextItem;

// Expected x positions are sums of these, such as kMargin + kIndent for value columns.
constexpr int kMargin = MRoutines::kPrintMargin, kIndent = MRoutines::kPrintIndent;

class PrintReportTest : public ::testing::Test {
protected:
    // The print fakes need an application object before any font or page work, so it is ensured
    // before every test.
    void SetUp() override { print::test::ensureApplication(); }

    // Zeroing the printer's own margins means every position seen in the document comes from the
    // report's margin alone.
    static PagePrinter basicPrinter(const QPageLayout& layout = print::PageDocument::defaultLayout()) {
        PagePrinter p(layout);
        p.setMargins(0, 0, 0, 0);
        return p;
    }
    // Appends one conflict with a fixed reference date and version. Each path in copies becomes a
    // found-file record with the same date, version and version flags. An empty copies list yields
    // a conflict with no found files.
    static void addConflict(RunTables& t, const std::string& name, int32_t flags, std::vector<std::string> copies) {
        ConflictRecord r;
        r.ReferenceFile = name;
        r.ReferenceDate = "5/21/1997 12:00:00 PM";
        r.ReferenceVersion = "5.2.10.0";
        r.ConflictFlags = flags;
        for (const std::string& path : copies) {
            FoundFileRecord f;
            f.FoundPath = path;
            f.FoundDate = "1/2/1998 3:04:05 PM";
            f.FoundVersion = "5.0.0.0";
            f.FileVersionFlags = 1 | 32;
            r.FoundFiles.push_back(f);
        }
        t.Conflicts.push_back(r);
    }
    // Flattens the text items of all pages in page order, for output that may spread over several
    // pages.
    static std::vector<const TextItem*> allTexts(const print::PageDocument& doc) {
        std::vector<const TextItem*> out;
        for (const print::Page& p : doc.pages())
            for (const TextItem* t : p.textItems()) out.push_back(t);
        return out;
    }
    // Writes a PDF only when the variable is set and non-empty, so normal runs leave no files
    // behind.
    static void maybeSavePdf(const print::PageDocument& doc, const std::string& name) {
        QByteArray dir = qgetenv("KS_SCREENSHOT_DIR");
        if (!dir.isEmpty()) print::writePdf(doc, dir.toStdString() + "/" + name);
    }
};

TEST_F(PrintReportTest, NoConflictsPrintsTheTitleAndOneLineOnOnePage) {
    // Both values of FileScanSeen are tried because the single line under the title differs: with
    // a scan seen it reports no conflicts, and without one it says nothing was embedded.
    for (bool scanned : {true, false}) {
        RunTables t;
        t.FileScanSeen = scanned;
        PagePrinter p = basicPrinter();
        MRoutines::PrintReport(p, t, "/opt/tarrow/TarrowReport32");
        // Pages and the page count are read only after endDoc has finished the document.
        p.endDoc();
        ASSERT_EQ(p.pageCount(), 1);
        QStringList texts = p.document().pages()[0].texts();
        EXPECT_EQ(texts, (QStringList{"File Conflict Report for /opt/tarrow/TarrowReport32",
                                      scanned ? "No conflicts found" : "No component files embedded into this EXE"}));
        auto items = p.document().pages()[0].textItems();
        EXPECT_TRUE(items[0]->font.bold());
        EXPECT_DOUBLE_EQ(items[0]->font.pointSizeF(), 12);
        // With the printer's margins at zero, the title sits at exactly (kMargin, kMargin).
        EXPECT_DOUBLE_EQ(items[0]->position.x(), kMargin);
        EXPECT_DOUBLE_EQ(items[0]->position.y(), kMargin);
        EXPECT_TRUE(items[1]->font.bold());
    }
}

TEST_F(PrintReportTest, BlocksInFoundOrderWithSeparatorsAndDirectories) {
    RunTables t;
    // The first conflict has three copies: the first prints as the actual file and the other two
    // go under the directories heading. The second has none, so its actual-file labels print with
    // no values.
    addConflict(t, "ZED.DLL", 4 | 16 | 512, {"/srv/app/ZED.DLL", "/srv/other/zed.dll", "/srv/third/Zed.dll"});
    addConflict(t, "ABC.OCX", 128, {});
    PagePrinter p = basicPrinter();
    MRoutines::PrintReport(p, t, "T");
    p.endDoc();
    ASSERT_EQ(p.pageCount(), 1);
    QStringList texts = p.document().pages()[0].texts();
    // Blocks are separated by a line of 50 asterisks, and none follows the last block.
    const QString stars(50, '*');
    EXPECT_EQ(texts, (QStringList{"File Conflict Report for T",
                                  "The following Incompatible files were found:",
                                  "Reference File Name : ",
                                  "ZED.DLL",
                                  "Reference File Date : ",
                                  "5/21/1997 12:00:00 PM",
                                  "Reference File Version : ",
                                  "5.2.10.0",
                                  "Actual File Found : ",
                                  "/srv/app/ZED.DLL",
                                  "Actual File Date : ",
                                  "1/2/1998 3:04:05 PM",
                                  "Actual File Version : ",
                                  "5.0.0.0",
                                  "Description of Conflict : ",
                                  "Older Version was found.",
                                  "Special Version was found: Debug, SpecialBuild",
                                  "File found was larger in size.",
                                  "File was also found in the following directories : ",
                                  "/srv/other/zed.dll",
                                  "/srv/third/Zed.dll",
                                  stars,
                                  "Reference File Name : ",
                                  "ABC.OCX",
                                  "Reference File Date : ",
                                  "5/21/1997 12:00:00 PM",
                                  "Reference File Version : ",
                                  "5.2.10.0",
                                  "Actual File Found : ",
                                  "Actual File Date : ",
                                  "Actual File Version : ",
                                  "Description of Conflict : ",
                                  "No matching file was found."}));
    // Labels start at the margin, values and descriptions at margin plus indent, and the extra
    // directories at 500 units past the margin.
    for (const TextItem* item : p.document().pages()[0].textItems()) {
        if (item->text == "ZED.DLL" || item->text.startsWith("Older")) {
            EXPECT_DOUBLE_EQ(item->position.x(), kMargin + kIndent);
        }
        if (item->text.startsWith("Reference File Name")) {
            EXPECT_DOUBLE_EQ(item->position.x(), kMargin);
        }
        if (item->text == "/srv/other/zed.dll") {
            EXPECT_DOUBLE_EQ(item->position.x(), kMargin + 500);
        }
        if (item->text.startsWith("Reference")) {
            EXPECT_FALSE(item->font.bold());
        }
    }
}

TEST_F(PrintReportTest, LongValuesWrapAtTheLastSpaceThatFitsAndWordsAreCut) {
    PagePrinter p = basicPrinter();
    p.setCurrentX(kMargin);
    p.setCurrentY(kMargin);
    // Widest a wrapped value line may be: page width less both margins and the indent.
    const double limit = p.pageWidth() - 2 * kMargin - kIndent;
    QString value;
    // Thirty short words need at least three lines. The three leading spaces passed below check
    // that no line begins with a space.
    for (int i = 0; i < 30; ++i) value += QString("word%1 ").arg(i);
    MRoutines::PrintWrapped(p, "Label : ", "   " + value.trimmed(), kMargin, kIndent);
    // A 120-character word has no space to break at, so it must be cut into pieces that rejoin to
    // the whole word.
    QString longWord(120, 'M');
    MRoutines::PrintWrapped(p, "Word : ", longWord, kMargin, kIndent);
    auto items = p.document().pages()[0].textItems();
    QStringList lines;
    QString cut;
    for (const TextItem* t : items) {
        // Label items end in " : " and sit at the margin, so only value lines are checked here.
        if (t->text.endsWith(" : ")) continue;
        EXPECT_DOUBLE_EQ(t->position.x(), kMargin + kIndent);
        EXPECT_LT(t->width, limit);
        EXPECT_FALSE(t->text.startsWith(' '));
        if (t->text.startsWith('M'))
            cut += t->text;
        else
            lines << t->text;
    }
    ASSERT_GE(lines.size(), 3);
    // Rejoining the lines with single spaces must give back the value exactly, so no word is lost,
    // split or repeated at a break.
    EXPECT_EQ(lines.join(' '), value.trimmed());
    // Each break is at the last space that keeps the line within the limit.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_GE(p.textWidth(lines[i] + " " + lines[i + 1].section(' ', 0, 0)), limit) << i;
    // The pieces joined with nothing between them equal the word, so cutting drops no character.
    EXPECT_EQ(cut, longWord);
}

// Copies found in folders named in Cyrillic and Chinese, and the title that
// names the list there, are printed as the system names them.
TEST_F(PrintReportTest, FoldersNamedInAnyScriptArePrintedAsTheSystemNamesThem) {
    RunTables t;
    addConflict(t, "OLD.DLL", 4 | 32,
                {"/srv/\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB5\xD0\xBA\xD1\x82/OLD.DLL",
                 "/srv/CM CT \xE5\xB0\x88\xE6\xA1\x88/OLD.DLL"});
    PagePrinter p = basicPrinter();
    // The title path and the found paths are UTF-8, and the checks below expect them on the page
    // with the same characters.
    MRoutines::PrintReport(p, t, QString::fromUtf8("/srv/Проект/list.tqx"));
    p.endDoc();
    QStringList texts;
    for (const TextItem* item : allTexts(p.document())) texts << item->text;
    EXPECT_TRUE(texts.contains(QString::fromUtf8("/srv/Проект/OLD.DLL"))) << texts.join('|').toStdString();
    // The second path holds spaces and may be wrapped across items, so it is searched for in all
    // texts joined by spaces.
    EXPECT_TRUE(texts.join(' ').contains(QString::fromUtf8("/srv/CM CT 專案/OLD.DLL")))
        << texts.join('|').toStdString();
    maybeSavePdf(p.document(), "tarrow_report_scripts.pdf");
}

TEST_F(PrintReportTest, PageBreaksCarryFootersAndTheLastPageIsNotBlank) {
    RunTables t;
    // Fourteen one-copy conflicts are more than one page of the default layout holds, forcing at
    // least one page break.
    for (int i = 0; i < 14; ++i)
        addConflict(t, "FILE" + std::to_string(i) + ".DLL", 4 | 32, {"/srv/app/FILE" + std::to_string(i) + ".DLL"});
    PagePrinter p = basicPrinter();
    MRoutines::PrintReport(p, t, "/opt/tarrow/TarrowReport32");
    p.endDoc();
    const print::PageDocument& doc = p.document();
    ASSERT_GE(doc.pageCount(), 2);
    // Body text must end above this line, and the footer is placed below it.
    const double bottom = p.pageHeight() - kMargin;
    for (int i = 0; i < doc.pageCount(); ++i) {
        const print::Page& page = doc.pages()[static_cast<std::size_t>(i)];
        EXPECT_TRUE(page.texts().contains(QString("Page %1").arg(i + 1))) << i;
        for (const TextItem* item : page.textItems()) {
            if (item->text.startsWith("Page ")) {
                // The footer "Page n" is centred across the page to within one unit, lies below
                // the body area and is printed at 8 points.
                EXPECT_NEAR(item->position.x() + item->width / 2, p.pageWidth() / 2, 1);
                EXPECT_GT(item->position.y(), bottom);
                EXPECT_DOUBLE_EQ(item->font.pointSizeF(), 8);
            } else {
                EXPECT_LE(item->position.y() + item->height, bottom + 1) << item->text.toStdString();
            }
        }
    }
    // A page break started after the last block would leave a final page holding only its footer.
    EXPECT_GT(doc.pages().back().textItems().size(), 1u);  // not just a footer
    // The blocks come in the order found.
    QStringList names;
    // Reference names begin with FILE while found paths begin with /srv, so only the fourteen
    // names are collected. The first and last show that the blocks keep the order they were added.
    for (const TextItem* item : allTexts(doc))
        if (item->text.startsWith("FILE")) names << item->text;
    ASSERT_EQ(names.size(), 14);
    EXPECT_EQ(names.front(), "FILE0.DLL");
    EXPECT_EQ(names.back(), "FILE13.DLL");
    maybeSavePdf(doc, "tarrow_report.pdf");
}

TEST_F(PrintReportTest, APageTooNarrowForTheLayoutStillEnds) {
    // A 2-inch square page with no margins leaves little or no room inside the report's margin and
    // indent.
    QPageLayout tiny(QPageSize(QSizeF(2, 2), QPageSize::Inch), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    RunTables t;
    addConflict(t, "A VERY LONG NAME.DLL", 4, {"/srv/app/A VERY LONG NAME.DLL"});
    PagePrinter p = basicPrinter(tiny);
    MRoutines::PrintReport(p, t, "T");
    p.endDoc();
    // The test holds if printing returns at all, spills onto more pages and prints some of the
    // name. The layout must not keep looking for room forever.
    EXPECT_GE(p.pageCount(), 2);
    QString all;
    for (const TextItem* item : allTexts(p.document())) all += item->text;
    EXPECT_TRUE(all.contains("A"));
}

}  // namespace
