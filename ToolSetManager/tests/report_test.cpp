// The tool-set report on a recording page, its preview and PDF, the report
// window's place, and the rich-text page printer with its host form.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QTextCursor>
#include <QTextEdit>
#include <QTreeWidget>

#include <map>
#include <set>

#include "common/vbhtoolset/CVBHTools.h"
#include "ToolSetManager/MWindowPosition.h"
#include "ToolSetManager/RTFEditor.h"
#include "ToolSetManager/RTFPrinter.h"
#include "ToolSetManager/tool_set_report.h"
#include "ToolSetManager/frmToolSet.h"
#include "print/page_printer.h"
#include <QTextBlock>
#include <QTextList>
#include "print/preview_window.h"
#include "vbprofile/settings_store.h"
#include "ToolSetManager/tests/tsm_fixture.h"

namespace {

using print::TextItem;

// Builds one tool for the report tests with a 16 by 16 red picture, so every tool made here prints
// a picture beside its description; the file name is always the description plus ".exe".
CVBHToolPtr makeTool(const std::string& name, int16_t type, bool enabled, int16_t access) {
    auto t = CVBHTool::create();
    t->Description = name;
    t->FileName = name + ".exe";
    t->ToolType = type;
    t->Enabled = enabled;
    t->AccessOptions = access;
    QImage face(16, 16, QImage::Format_RGB32);
    face.fill(Qt::red);
    t->Picture = ToolPicture::fromImage(face);
    return t;
}

// The text items of a page whose text starts with `text`, as "x:text".
std::vector<std::string> placed(const print::Page& page) {
    std::vector<std::string> out;
    for (const TextItem* t : page.textItems())
        out.push_back(std::to_string(static_cast<int>(t->position.x())) + ":" + t->text.toStdString());
    return out;
}

// Exact match on the whole "x:text" key; a text in the wrong column does not count.
bool contains(const std::vector<std::string>& items, const std::string& item) {
    return std::find(items.begin(), items.end(), item) != items.end();
}

class ReportTest : public TsmTest {};

// Three tools cover the report's cases: Alpha has every optional line set, Beta is a disabled help
// file tool without help, and Gamma is an add-in without help.
TEST_F(ReportTest, EachToolIsLaidOutWithItsLinesInTheirColumns) {
    CVBHTools set;
    // Alpha sets the hot key bit, so its access line names the key as "Use F5 for hot key" after
    // "Toolbar".
    CVBHToolPtr a = makeTool("Alpha", CVBHTool::Program, true, CVBHTool::InToolBarBit | CVBHTool::UseHotKeyBit);
    a->Hotkey = "F5";
    a->AppName32 = "Alpha.Connect";
    a->CommandLine = "/x";
    // Three event bits are set; the expectations below look for two file control events and one
    // project event, each in the value column at 5760.
    a->VBEvents = (1 << 1) | (1 << 4) | (1 << 22);
    // Rich-text help; only its plain text "Runs Alpha." is checked, not its formatting.
    a->HelpString = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Runs \\b Alpha\\b0 .\\par}";
    set.Add(a);
    set.Add(makeTool("Beta", CVBHTool::HelpFile, false, CVBHTool::InToolBarBit | CVBHTool::InListBit));
    set.Add(makeTool("Gamma", CVBHTool::AddIn, true, CVBHTool::InListBit));
    print::PagePrinter printer;
    BuildReport(printer, set, "C:\\sets\\demo.kst");
    const print::PageDocument& doc = printer.document();
    // All three tools must fit on one page, or the single-page checks below would miss items.
    ASSERT_EQ(doc.pageCount(), 1);
    std::vector<std::string> items = placed(doc.pages()[0]);
    // Descriptions sit at 2160, labels at 2880 and values at 5760. "Not enabled" and "List" come
    // from Beta and Gamma.
    for (const char* expected :
         {"2160:Alpha", "5760:Alpha.exe", "2880:Tool type:", "5760:Standard Exe",
          "2880:Tool access:", "5760:Toolbar, Use F5 for hot key", "2880:OLE application name:", "5760:Alpha.Connect",
          "2880:Command line arguments:", "5760:/x", "2880:File control events handled:", "5760:AfterChangeFileName",
          "5760:AfterWriteFile", "2880:Project events handled:", "5760:ProjItemActivated",
          "2880:Tool Help:", "5760:Not enabled", "5760:Kelmstone Exe", "5760:List"})
        EXPECT_TRUE(contains(items, expected)) << expected << " in " << ::testing::PrintToString(items);
    // Without help the note follows its label on the same line.
    int notes = 0;
    // Both tools without help, Beta and Gamma, print this note; it must sit right of the label
    // column at 2880.
    for (const TextItem* t : doc.pages()[0].textItems())
        if (t->text == "No help defined for this tool.") {
            ++notes;
            EXPECT_GT(t->position.x(), 2880);
        }
    EXPECT_EQ(notes, 2);
    // Labels come once per group; a help file tool has no type line.
    EXPECT_EQ(std::count(items.begin(), items.end(), "2880:File control events handled:"), 1);
    // Alpha and Gamma give two type lines; Beta, a help file tool, gives none.
    EXPECT_EQ(std::count(items.begin(), items.end(), "2880:Tool type:"), 2);
    // The help as rich text in the value column, the picture at the line start.
    bool help = false, picture = false;
    // Pages hold a variant of item kinds, so rich text and pictures are picked out with get_if.
    for (const print::PageItem& item : doc.pages()[0].items) {
        if (auto* r = std::get_if<print::RichTextItem>(&item)) {
            help = help || (r->plainText.trimmed() == "Runs Alpha." && static_cast<int>(r->rect.x()) == 5760);
        } else if (auto* p = std::get_if<print::PictureItem>(&item)) {
            // The picture is a 360 by 360 square at x 1440, left of the description at 2160.
            picture = picture || (p->rect.x() == 1440 && p->rect.width() == 360 && p->rect.height() == 360);
        }
    }
    EXPECT_TRUE(help);
    EXPECT_TRUE(picture);
    // The page's header and footer texts: the file name, the title, the program's name and the
    // page number.
    QStringList texts = doc.pages()[0].texts();
    EXPECT_TRUE(texts.contains("File name: C:\\sets\\demo.kst"));
    EXPECT_TRUE(texts.contains("Tool Set Report"));
    EXPECT_TRUE(texts.contains("VB Halvornex"));
    EXPECT_TRUE(texts.contains("Page 1"));
}

// Bulleted help prints as a list: the items carry the list's markers and
// no bullet character of their own.
TEST_F(ReportTest, BulletedHelpPrintsAsAList) {
    CVBHTools set;
    CVBHToolPtr t = makeTool("Notes", CVBHTool::Program, true, CVBHTool::InToolBarBit);
    t->HelpString =
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\\f0\\fs20 Opens:\\par"
        "\\pard{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'B7}}\\fi-720\\li720 {\\pntext\\f1\\'B7\\tab}one\\par"
        "{\\pntext\\f1\\'B7\\tab}two\\par}";
    set.Add(t);
    print::PagePrinter printer;
    BuildReport(printer, set, "notes.kst");
    const print::RichTextItem* help = nullptr;
    for (const print::PageItem& item : printer.document().pages()[0].items)
        if (auto* r = std::get_if<print::RichTextItem>(&item)) help = r;
    ASSERT_TRUE(help);
    EXPECT_EQ(help->plainText.trimmed().toStdString(), "Opens:\none\ntwo");
    std::vector<std::string> listed;
    // Walks the help's own text document and keeps only blocks in a disc-style list.
    for (QTextBlock b = help->document->begin(); b.isValid(); b = b.next())
        if (QTextList* list = b.textList(); list && list->format().style() == QTextListFormat::ListDisc)
            listed.push_back(b.text().toStdString());
    EXPECT_EQ(listed, (std::vector<std::string>{"one", "two"}));
}

// Forty tools, each with a long event list, must spread over more than three pages.
TEST_F(ReportTest, ManyToolsRunOverPagesEachWithItsNumber) {
    CVBHTools set;
    for (int i = 0; i < 40; ++i) {
        auto t = makeTool("Tool " + std::to_string(i), CVBHTool::Macro, true, CVBHTool::InToolBarBit);
        // 0x3FFFFFF sets the low 26 bits, which makes each tool's block long.
        t->VBEvents = 0x3FFFFFF;
        set.Add(t);
    }
    print::PagePrinter printer;
    BuildReport(printer, set, "many.kst");
    const print::PageDocument& doc = printer.document();
    ASSERT_GT(doc.pageCount(), 3);
    // Every page needs its own number, and no description or matching line may run into the bottom
    // margin.
    for (int p = 0; p < doc.pageCount(); ++p) {
        EXPECT_TRUE(doc.pages()[static_cast<std::size_t>(p)].texts().contains(QString("Page %1").arg(p + 1))) << p;
        for (const TextItem* t : doc.pages()[static_cast<std::size_t>(p)].textItems())
            if (t->text.startsWith("Tool ") || t->text.startsWith("Comp")) {
                // The foot limit is the page height less 1440, with one unit of slack for
                // rounding.
                EXPECT_LE(t->position.y() + t->height, doc.pageSize().height() - 1440 + 1) << t->text.toStdString();
            }
    }
}

// A tool's block stays on one page where a page can hold it: the block that
// would pass the foot of a page starts the next, its help with its label.
// A block longer than a page still runs on over pages.
TEST_F(ReportTest, AToolsBlockIsNotBrokenAcrossPagesWhereAPageHoldsIt) {
    // Fourteen tools of varied heights and one tool whose help alone is longer than a page.
    CVBHTools set;
    for (int i = 0; i < 14; ++i) {
        auto t = makeTool("Tool " + std::to_string(i), CVBHTool::Macro, true, CVBHTool::InToolBarBit);
        t->VBEvents = (1 << 1) | (1 << 4);
        // Blocks of unlike heights, so that some would pass the foot of a page.
        t->HelpString =
            "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Help of tool " + std::to_string(i) + ", caf\\'e9.";
        // (i * 7) % 5 runs 0, 2, 4, 1, 3 and repeats, so tool 1 gets two extra help lines, tool 2
        // four, and so on.
        for (int line = 0; line < (i * 7) % 5; ++line) t->HelpString += "\\par More help.";
        t->HelpString += "\\par}";
        set.Add(t);
    }
    auto longHelp = makeTool("Long", CVBHTool::Macro, true, CVBHTool::InToolBarBit);
    longHelp->HelpString = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    // Ninety help lines are more than one page holds, so this block has to break.
    for (int line = 0; line < 90; ++line) longHelp->HelpString += "Line " + std::to_string(line) + ".\\par ";
    longHelp->HelpString += "}";
    set.Add(longHelp);
    print::PagePrinter printer;
    BuildReport(printer, set, "blocks.kst");
    const print::PageDocument& doc = printer.document();
    ASSERT_GT(doc.pageCount(), 2);
    // The pages each tool's lines stand on: its description and every line
    // after it, up to the next tool's.
    std::map<std::string, std::set<int>> pagesOf;
    // The last description seen; every later line on any page is credited to it until the next
    // description.
    std::string tool;
    for (int p = 0; p < doc.pageCount(); ++p)
        for (const print::PageItem& item : doc.pages()[static_cast<std::size_t>(p)].items) {
            const auto* t = std::get_if<TextItem>(&item);
            // Only descriptions stand at x 2160, so this is where one tool's block starts.
            if (t && static_cast<int>(t->position.x()) == 2160) tool = t->text.toStdString();  // a description
            // Header and footer texts are excluded; any other text, or rich-text help, counts as a
            // line of the current tool's block.
            const bool line = (t && t->text != "Tool Set Report" && !t->text.startsWith("File name:") &&
                               !t->text.startsWith("Page ") && t->text != "VB Halvornex") ||
                              std::holds_alternative<print::RichTextItem>(item);
            if (line && !tool.empty()) pagesOf[tool].insert(p);
        }
    // Each of the fourteen smaller blocks must land on exactly one page.
    for (int i = 0; i < 14; ++i) {
        const std::string name = "Tool " + std::to_string(i);
        EXPECT_EQ(pagesOf[name].size(), 1u) << name << " is on pages " << ::testing::PrintToString(pagesOf[name]);
    }
    EXPECT_GT(pagesOf["Long"].size(), 1u) << "a block longer than a page runs on";
}

// Print Set-up starts from the printer's own margins; margins wider than
// the report's inch move its columns with them.
TEST_F(ReportTest, PrintSetUpStartsFromThePrintersMarginsAndTheReportKeepsWiderOnes) {
    // Opens a sample set through the main form so that Print Set-up goes through the test's
    // printing service.
    start();
    frmToolSet* w = openFile(sample("default.kst"));
    ASSERT_TRUE(w);
    // With no layout returned the set-up counts as cancelled and the report's layout stays as it
    // was.
    printing_->layout = std::nullopt;  // cancelled
    w->PrintSetup();
    ASSERT_EQ(printing_->setUpFrom.size(), 1u);
    // The set-up dialog is seeded from the printer's layout: 6.35 mm on each side, which is a
    // quarter inch, on A4.
    EXPECT_EQ(printing_->setUpFrom[0].margins(QPageLayout::Millimeter), QMarginsF(6.35, 6.35, 6.35, 6.35));
    EXPECT_EQ(printing_->setUpFrom[0].pageSize().id(), QPageSize::A4);
    // Margins of 1.5 inches, half an inch wider than the report's inch; at 1440 units to the inch
    // each column moves right by 720.
    printing_->layout =
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(1.5, 1.5, 1.5, 1.5), QPageLayout::Inch);
    w->PrintSetup();
    frmPrint report(w);
    report.ToolSet = w->model().tools();
    report.ToolSetFile = w->model().fileName();
    std::shared_ptr<print::PageDocument> doc = report.build();
    // The page layout is static and shared by every frmPrint, so it is reset here or later tests
    // would print with these margins.
    frmPrint::setPageLayout(std::nullopt);
    ASSERT_TRUE(doc);
    const std::vector<std::string> items = placed(doc->pages()[0]);
    EXPECT_TRUE(contains(items, "2880:Tool Set Manager")) << ::testing::PrintToString(items);  // 2160 + 720
    EXPECT_TRUE(contains(items, "3600:Tool type:"));                                           // 2880 + 720
}

// The report lists the tools in the list's order: after a tool is moved to
// the top, another renamed (which keys it again), and the set saved, as
// well as before the save.
TEST_F(ReportTest, TheReportListsTheToolsInTheListsOrder) {
    start();
    CVBHTools set;
    std::vector<std::string> names;
    for (const char* name : {"Alpha", "Beta", "Gamma", "Delta"}) {
        set.Add(makeTool(name, CVBHTool::Program, true, CVBHTool::InToolBarBit));
        names.push_back(name);
    }
    ASSERT_TRUE(set.Save(path("order.kst"), names));
    frmToolSet* w = openFile(path("order.kst"));
    ASSERT_TRUE(w);
    // Builds a fresh report from the form's current model on each call and returns the
    // descriptions in page order.
    auto reported = [&] {
        frmPrint report(w);
        report.ToolSet = w->model().tools();
        report.ToolSetFile = w->model().fileName();
        std::shared_ptr<print::PageDocument> doc = report.build();
        std::vector<std::string> out;
        if (!doc) return out;
        for (const print::Page& page : doc->pages())
            for (const std::string& item : placed(page))
                if (item.rfind("2160:", 0) == 0) out.push_back(item.substr(5));
        return out;
    };
    ASSERT_EQ(reported(), (std::vector<std::string>{"Alpha", "Beta", "Gamma", "Delta"}));
    w->DeselectAll();
    w->itemByKey("Delta")->setSelected(true);
    // Cutting Delta and pasting it with Alpha selected puts it at the top, before Alpha, as the
    // expected list shows.
    act("cut");
    w->DeselectAll();
    w->setSelectedItem(w->itemByKey("Alpha"));
    act("paste");
    // A rename keys the tool again under its new name; the report must still follow the list's
    // order, not key order.
    w->model().rename(w->model().find("Beta"), "Bee");
    const std::vector<std::string> listed{"Delta", "Alpha", "Bee", "Gamma"};
    EXPECT_EQ(reported(), listed);
    act("save");
    EXPECT_FALSE(w->model().isModified());
    EXPECT_EQ(reported(), listed);
    CVBHTools saved;
    ASSERT_TRUE(saved.Load(path("order.kst")));
    // Reloading the saved file gives Delta at index 1, so the file keeps the list's order too.
    EXPECT_EQ(saved.Item(automation::Variant(1))->Description, "Delta");
}

TEST_F(ReportTest, ThePrintActionOpensThePreviewAndKeepsItsPlace) {
    start();
    frmToolSet* w = openFile(sample("default.kst"));
    ASSERT_TRUE(w);
    // Runs when the modal preview is shown: it checks the preview's title, status and first page,
    // then moves it so that its place is saved on close.
    services_->modalDrivers.push_back([](QDialog& d) {
        auto& preview = static_cast<print::PreviewWindow&>(d);
        EXPECT_EQ(preview.windowTitle(), "Tool Set Report");
        EXPECT_EQ(preview.statusText(), QString("Page 1 of %1").arg(preview.pageView()->pageCount()));
        EXPECT_TRUE(preview.pageView()->document()->pages()[0].texts().contains("Tool Set Manager"));
        d.move(40, 30);
    });
    act("print");
    EXPECT_EQ(services_->modalShown, std::vector<std::string>{"frmPrint"});
    // Closing the preview stores its size and place under the Printer section; x 40 is stored as
    // Left "600", so the place is not stored in pixels.
    EXPECT_FALSE(profile::GetSetting(tsm::kSettingsApp, "Printer", "Width").empty());
    EXPECT_EQ(profile::GetSetting(tsm::kSettingsApp, "Printer", "Left"), "600");
}

TEST_F(ReportTest, PrintSetUpChangesThePaperOfTheNextReport) {
    start();
    frmToolSet* w = openFile(sample("default.kst"));
    // Starts from the default layout with only the orientation changed, so a wider than tall page
    // can come only from the set-up.
    QPageLayout landscape = print::PageDocument::defaultLayout();
    landscape.setOrientation(QPageLayout::Landscape);
    printing_->layout = landscape;
    w->PrintSetup();
    frmPrint report(w);
    report.ToolSet = w->model().tools();
    report.ToolSetFile = w->model().fileName();
    std::shared_ptr<print::PageDocument> doc = report.build();
    ASSERT_TRUE(doc);
    EXPECT_GT(doc->pageSize().width(), doc->pageSize().height());
    // Resets the shared static layout for the following tests.
    frmPrint::setPageLayout(std::nullopt);
}

TEST_F(ReportTest, PaperWithNoRoomInsideTheMarginsGivesAClearMessage) {
    start();
    frmToolSet* w = openFile(sample("events.kst"));
    // A 1.5 inch square page cannot hold the report's inch of margin on each side, so build
    // returns no document.
    frmPrint::setPageLayout(
        QPageLayout(QPageSize(QSizeF(1.5, 1.5), QPageSize::Inch), QPageLayout::Portrait, QMarginsF()));
    frmPrint report(w);
    report.ToolSet = w->model().tools();
    EXPECT_FALSE(report.build());
    frmPrint::setPageLayout(std::nullopt);
    // Exactly one message, titled with the program's name, explains the failure.
    ASSERT_EQ(services_->messages.size(), 1u);
    EXPECT_EQ(services_->messages[0].title, "VB Halvornex");
    EXPECT_NE(services_->messages[0].text.find("The margins leave no room on the page."), std::string::npos);
    // The preview still opens, without a report.
    services_->modalDrivers.push_back(
        [](QDialog& d) { EXPECT_EQ(static_cast<print::PreviewWindow&>(d).pageView()->pageCount(), 0); });
    // The layout is set again because the previous line reset it; the print action must still open
    // the preview, empty.
    frmPrint::setPageLayout(
        QPageLayout(QPageSize(QSizeF(1.5, 1.5), QPageSize::Inch), QPageLayout::Portrait, QMarginsF()));
    act("print");
    frmPrint::setPageLayout(std::nullopt);
    EXPECT_EQ(services_->modalShown, std::vector<std::string>{"frmPrint"});
}

TEST_F(ReportTest, TheReportCanAlwaysBeSavedAsPdf) {
    start();
    frmToolSet* w = openFile(sample("events.kst"));
    frmPrint report(w);
    report.ToolSet = w->model().tools();
    report.ToolSetFile = w->model().fileName();
    // A target with a PDF path makes the printing service write the report to that file.
    print::PrintTarget pdf;
    pdf.pdfPath = path("report.pdf");
    printing_->target = pdf;
    ASSERT_TRUE(report.PrintToolset());
    QFile f(QString::fromStdString(pdf.pdfPath));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
    // With no target set the request counts as cancelled and PrintToolset returns false.
    printing_->target.reset();
    report.ToolSet = w->model().tools();
    EXPECT_FALSE(report.PrintToolset());  // cancelled
}

// One stored window place: the settings read back, and the rectangle expected on the test's
// screen.
struct PlaceCase {
    const char* name;
    profile::SettingPairs stored;
    QRect expected;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class ReportPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ReportPlaceTest, StoredPlacesAreFittedToTheScreen) {
    // Screen and window in the same units; the window alone is 7860 by 5355.
    const QSize screen(19200, 14400), window(7860, 5355);
    EXPECT_EQ(MWindowPosition::RestoredRect(GetParam().stored, window, screen), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ReportPlaceTest,
    ::testing::Values(PlaceCase{"NoneIsCentred", {}, QRect(5670, 4522, 7860, 5355)},
                      PlaceCase{"StoredIsTaken",
                                {{"Left", "100"}, {"Top", "200"}, {"Height", "3000"}, {"Width", "4000"}},
                                QRect(100, 200, 4000, 3000)},
                      PlaceCase{"WiderThanTheScreenIsShrunkAndMovedOn",
                                {{"Left", "5000"}, {"Top", "-300"}, {"Width", "30000"}, {"Height", "2000"}},
                                QRect(0, 0, 19200, 2000)},
                      PlaceCase{"OffTheRightEdgeComesBack",
                                {{"Left", "18000"}, {"Top", "13000"}},
                                QRect(19200 - 7860, 14400 - 5355, 7860, 5355)},
                      PlaceCase{"OtherNamesAreIgnored",
                                {{"left", "1"}, {"Top", "x"}, {"Colour", "9"}},
                                QRect(5670, 4522, 7860, 5355)}),
    [](const auto& info) { return std::string(info.param.name); });

class RTFPrinterTest : public TsmTest {};

// An empty document still makes one page, with BeginPage for page 1 and a single EndDocument.
TEST_F(RTFPrinterTest, AnEmptyDocumentPrintsOnePageWithItsBands) {
    frmRTF form;
    std::vector<int> pages;
    int ends = 0;
    QObject::connect(&form.rtfPrint, &RTFPrinter::BeginPage, [&](int p) { pages.push_back(p); });
    QObject::connect(&form.rtfPrint, &RTFPrinter::EndDocument, [&] { ++ends; });
    form.rtfHeader.setPlainText("Header text");
    print::PrintTarget pdf;
    pdf.pdfPath = path("empty.pdf");
    ASSERT_TRUE(form.PrintDocument("", pdf));
    EXPECT_EQ(pages, std::vector<int>{1});
    EXPECT_EQ(ends, 1);
    ASSERT_EQ(form.lastDocument()->pageCount(), 1);
    QStringList texts = form.lastDocument()->pages()[0].texts();
    EXPECT_TRUE(texts.contains("Header text"));
    EXPECT_TRUE(texts.contains("Page 1"));
    // Printing runs without showing the host form.
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(QFile::exists(QString::fromStdString(pdf.pdfPath)));
}

TEST_F(RTFPrinterTest, ALongDocumentGetsAPageNumberOnEveryPage) {
    frmRTF form;
    std::string text = "{\\rtf1\\ansi ";
    for (int i = 0; i < 300; ++i) text += "Line " + std::to_string(i) + " of the help text.\\par ";
    text += "}";
    print::PrintTarget pdf;
    pdf.pdfPath = path("long.pdf");
    ASSERT_TRUE(form.PrintDocument(text, pdf));
    std::shared_ptr<print::PageDocument> doc = form.lastDocument();
    ASSERT_GT(doc->pageCount(), 2);
    for (int p = 0; p < doc->pageCount(); ++p)
        EXPECT_TRUE(doc->pages()[static_cast<std::size_t>(p)].texts().contains(QString("Page %1").arg(p + 1))) << p;
    // The form's label shows the number of the last page begun.
    EXPECT_EQ(form.lblMsg->text(), QString("Page %1").arg(doc->pageCount()));
}

TEST_F(RTFPrinterTest, BandsAreReservedEvenWithoutHeaderAndFooter) {
    RTFPrinter printer;
    printer.HeaderHeight = 720;
    printer.FooterHeight = 360;
    QTextDocument body;
    body.setPlainText("Body");
    printer.DocumentBox = &body;
    // Without a header or footer document only the body slice is placed on the page.
    std::shared_ptr<print::PageDocument> doc = printer.PrintRTF();
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages()[0].items.size(), 1u);
    const auto& slice = std::get<print::RichTextItem>(doc->pages()[0].items[0]);
    // The body starts below the top margin of 1440 plus the header height of 720, even with no
    // header to print.
    EXPECT_EQ(slice.rect.top(), 1440 + 720);
}

TEST_F(RTFPrinterTest, ACancelInBeginPageDiscardsTheDocument) {
    RTFPrinter printer;
    QTextDocument body;
    QString text;
    for (int i = 0; i < 300; ++i) text += QString("Line %1\n").arg(i);
    body.setPlainText(text);
    printer.DocumentBox = &body;
    std::vector<int> pages;
    int ends = 0;
    // Cancelling while page 2 begins stops the print: PrintRTF returns no document, yet
    // EndDocument is still raised once.
    QObject::connect(&printer, &RTFPrinter::BeginPage, [&](int p) {
        pages.push_back(p);
        if (p == 2) printer.Cancel();
    });
    QObject::connect(&printer, &RTFPrinter::EndDocument, [&] { ++ends; });
    EXPECT_FALSE(printer.PrintRTF());
    EXPECT_EQ(pages, (std::vector<int>{1, 2}));
    EXPECT_EQ(ends, 1);
}

TEST_F(RTFPrinterTest, MarginsWithNoRoomGiveAClearError) {
    RTFPrinter printer;
    // Top and bottom margins of 8000 each leave no height for the body, so PrintRTF throws
    // PrintError.
    printer.TopMargin = 8000;
    printer.BottomMargin = 8000;
    try {
        printer.PrintRTF();
        FAIL() << "no error";
    } catch (const print::PrintError& e) {
        EXPECT_NE(std::string(e.what()).find("no room"), std::string::npos);
    }
    // The form catches the same error for a left margin of 20000: it shows one message, returns
    // false and writes no PDF.
    frmRTF form;
    form.rtfPrint.LeftMargin = 20000;
    print::PrintTarget pdf;
    pdf.pdfPath = path("none.pdf");
    EXPECT_FALSE(form.PrintDocument("text", pdf));
    ASSERT_EQ(services_->messages.size(), 1u);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf.pdfPath)));
}

TEST_F(RTFPrinterTest, PageNumbersAreGroupedAsTheLocaleWritesThem) {
    // The default locale decides how the page number is grouped; en-US writes 1000 as "1,000".
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    frmRTF form;
    // Emitting BeginPage directly updates the footer text and the label, with no print running.
    emit form.rtfPrint.BeginPage(1000);
    EXPECT_EQ(form.rtfFooter.toPlainText(), "Page 1,000");
    EXPECT_EQ(form.lblMsg->text(), "Page 1,000");
    // Restores the default locale for the following tests.
    QLocale::setDefault(QLocale::system());
}

TEST_F(RTFPrinterTest, TheEditorPrintsItsSelection) {
    RTFEditor editor;
    editor.setTextRTF("{\\rtf1\\ansi first part second part\\par}");
    QTextCursor c(editor.textBox()->document());
    c.setPosition(0);
    // Selects the first ten characters, "first part".
    c.setPosition(10, QTextCursor::KeepAnchor);
    editor.textBox()->setTextCursor(c);
    // No target is queued, so the print dialog request counts as cancelled.
    editor.toolButton("print")->trigger();  // the print dialog is cancelled
    EXPECT_EQ(printing_->targetRequests, 1);
    print::PrintTarget pdf;
    pdf.pdfPath = path("selection.pdf");
    printing_->target = pdf;
    editor.toolButton("print")->trigger();
    EXPECT_TRUE(QFile::exists(QString::fromStdString(pdf.pdfPath)));
    // Printing the selection leaves the editor's selection as it was.
    EXPECT_EQ(editor.textBox()->textCursor().selectionEnd(), 10);
}

}  // namespace
