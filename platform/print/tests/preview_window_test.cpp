#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QToolBar>
#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTest>

#include "dialogs/help_window.h"
#include "print/tests/fake_print_services.h"
#include "testsupport/accessibility_check.h"
#include "testsupport/recording_dialog_service.h"
#include "print/page_printer.h"
#include "print/preview_window.h"
#include "testsupport/temp_dir_qt.h"

namespace {

using namespace print;

std::shared_ptr<const PageDocument> pages(int n) {
    PagePrinter p;
    p.setHeader("Preview test||Report");
    p.setFooter("||Page %d");
    for (int i = 0; i < n; ++i) {
        if (i) p.newPage();
        p.setBold(true);
        p.setFontSize(14);
        p.writeText(QString("Page heading %1\r\n").arg(i + 1));
        p.setBold(false);
        p.setFontSize(10);
        p.writeText(
            "Body text that runs long enough to wrap across the line at the right margin of the page, "
            "so the preview shows flowing text as it will be printed.");
    }
    p.endDoc();
    auto doc = p.takeDocument();
    doc->title = "Preview test";
    return doc;
}

class PreviewWindowTest : public ::testing::Test {
protected:
    void SetUp() override { test::ensureApplication(); }
    std::shared_ptr<test::FakePrintServices> services = std::make_shared<test::FakePrintServices>();
    testsupport::ScopedDialogService dialogs;
};

TEST_F(PreviewWindowTest, NavigatesPagesAndEnablesButtonsByPosition) {
    PreviewWindow w(pages(3), services, "Tool Set Report");
    EXPECT_EQ(w.windowTitle(), "Tool Set Report");
    EXPECT_EQ(w.statusText(), "Page 1 of 3");
    EXPECT_FALSE(w.action("First")->isEnabled());
    EXPECT_FALSE(w.action("Previous")->isEnabled());
    EXPECT_TRUE(w.action("Next")->isEnabled());
    w.action("Next")->trigger();
    EXPECT_EQ(w.statusText(), "Page 2 of 3");
    EXPECT_TRUE(w.action("Previous")->isEnabled());
    w.action("Last")->trigger();
    EXPECT_EQ(w.pageView()->page(), 3);
    EXPECT_FALSE(w.action("Next")->isEnabled());
    EXPECT_FALSE(w.action("Last")->isEnabled());
    w.action("Next")->trigger();  // nothing past the last page
    EXPECT_EQ(w.statusText(), "Page 3 of 3");
    w.action("First")->trigger();
    EXPECT_EQ(w.statusText(), "Page 1 of 3");

    PreviewWindow single(pages(1), services, "One");
    for (const char* key : {"First", "Previous", "Next", "Last"}) EXPECT_FALSE(single.action(key)->isEnabled()) << key;
}

// The pages are turned and printed with the keys, wherever the focus is:
// Page Down and Page Up, Ctrl+End and Ctrl+Home, Ctrl+P; the buttons are Tab
// stops too.
TEST_F(PreviewWindowTest, KeysTurnThePagesAndPrint) {
    PreviewWindow w(pages(3), services, "Caf\xc3\xa9 Report");
    w.show();
    QApplication::setActiveWindow(&w);
    w.pageView()->setFocus();
    const struct {
        QKeyCombination key;
        const char* status;
    } cases[] = {{QKeyCombination(Qt::Key_PageDown), "Page 2 of 3"},
                 {Qt::CTRL | Qt::Key_End, "Page 3 of 3"},
                 {QKeyCombination(Qt::Key_PageUp), "Page 2 of 3"},
                 {Qt::CTRL | Qt::Key_Home, "Page 1 of 3"}};
    for (const auto& c : cases) {
        QTest::keyClick(QApplication::focusWidget(), c.key.key(), c.key.keyboardModifiers());
        EXPECT_EQ(w.statusText().toStdString(), c.status);
    }
    EXPECT_EQ(w.action("Print")->shortcut(), QKeySequence(QKeySequence::Print));
    for (const char* key : {"First", "Previous", "Next", "Last", "Print"})
        EXPECT_EQ(w.findChild<QToolBar*>()->widgetForAction(w.action(key))->focusPolicy() & Qt::TabFocus, Qt::TabFocus)
            << key;
}

// The preview as a screen reader or a test client sees it: a dialog whose
// every control a client can act on has a name, every button a Press.
TEST_F(PreviewWindowTest, EveryControlHasANameAndEveryButtonAPress) {
    PreviewWindow w(pages(3), services, "Tool Set Report");
    // Its topic is the program's that shows it.
    dialogs::setHelpTopic(&w, "TSM.HLP", 11, "Tool Set Report");
    EXPECT_EQ(testsupport::accessibilityFaults(w), std::vector<std::string>{});
}

// The page, where the keys stand in the preview, is read by a screen reader:
// named by its number, its text what is printed on it, following the page
// turned to.
TEST_F(PreviewWindowTest, AScreenReaderReadsThePageShown) {
    PreviewWindow w(pages(2), services, "Tool Set Report");
    w.show();
    QApplication::setActiveWindow(&w);
    w.pageView()->setFocus();
    QAccessibleInterface* page = QAccessible::queryAccessibleInterface(w.pageView());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->role(), QAccessible::Document);
    QAccessibleTextInterface* text = page->textInterface();
    ASSERT_TRUE(text);
    for (int n : {1, 2}) {
        SCOPED_TRACE(n);
        if (n == 2) QTest::keyClick(w.pageView(), Qt::Key_PageDown);
        EXPECT_EQ(page->text(QAccessible::Name), QString("Page %1 of 2").arg(n));
        const QString all = text->text(0, text->characterCount());
        EXPECT_TRUE(all.contains(QString("Page heading %1").arg(n))) << all.toStdString();
        EXPECT_TRUE(all.contains("Body text that runs long")) << all.toStdString();
        EXPECT_FALSE(all.contains(QString("Page heading %1").arg(3 - n))) << all.toStdString();
        EXPECT_EQ(page->text(QAccessible::Value), all);
    }
}

TEST_F(PreviewWindowTest, ZoomResizesThePage) {
    PreviewWindow w(pages(1), services, "Zoom");
    EXPECT_EQ(w.zoomBox()->currentText(), "100");
    QSize at100 = w.pageView()->size();
    w.zoomBox()->setCurrentText("200");
    EXPECT_EQ(w.pageView()->zoom(), 200);
    EXPECT_GT(w.pageView()->width(), at100.width() * 3 / 2);
    w.zoomBox()->setCurrentText("50");
    EXPECT_LT(w.pageView()->width(), at100.width());
}

TEST_F(PreviewWindowTest, PrintGoesToThePrinterOrPdfChosen) {
    PreviewWindow w(pages(2), services, "Report");
    services->target = PrintTarget{PrintTarget::Kind::Printer, "Office", {}};
    w.action("Print")->trigger();
    ASSERT_EQ(services->printed.size(), 1u);
    EXPECT_EQ(services->printed[0], std::make_pair(QString("Office"), 2));
    EXPECT_EQ(services->lastSuggestedPdf, "Preview test.pdf");

    testsupport::TempDir dir;
    services->target = PrintTarget{PrintTarget::Kind::Pdf, {}, dir.file("out.pdf")};
    w.action("Print")->trigger();
    QFile pdf(testsupport::qtPath(dir, "out.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(test::pdfPageCount(pdf.readAll()), 2);

    services->target = std::nullopt;  // cancelled: nothing happens
    w.action("Print")->trigger();
    EXPECT_EQ(services->printed.size(), 1u);
    EXPECT_TRUE(dialogs->messages.empty());

    services->target = PrintTarget{PrintTarget::Kind::Printer, "Office", {}};
    services->printerFailure = "The printer could not start the document.";
    w.action("Print")->trigger();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "The printer could not start the document.");
}

TEST_F(PreviewWindowTest, CloseButtonClosesAndScreenshotOnRequest) {
    PreviewWindow w(pages(2), services, "Tool Set Report");
    w.show();
    QByteArray shots = qgetenv("KS_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        QTest::qWait(50);
        w.grab().save(QString::fromLocal8Bit(shots) + "/print_preview.png");
    }
    QTest::mouseClick(w.closeButton(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

}  // namespace
