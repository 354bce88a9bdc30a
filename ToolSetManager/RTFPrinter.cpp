/*
 * Prints a rich-text document as pages, with header and footer bands, and drives that printing
 * from a small progress dialog. RTFPrinter::PrintRTF first lays out the whole body through
 * print::PagePrinter, inside margins that also hold both bands. It then walks the finished pages,
 * emitting BeginPage before each one and adding a copy of the header and footer documents as it
 * stands at that moment. frmRTF owns the three documents and the printer. On each BeginPage it
 * writes "Page n" into the footer and shows it, lets a Cancel click through, and finally hands the
 * pages to print::deliver.
 */
#include "ToolSetManager/RTFPrinter.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTextCursor>

#include "ToolSetManager/tsm_program.h"
#include "dialogs/dialog_service.h"
#include "print/page_printer.h"
#include "print/print_services.h"
#include "print/twips.h"
#include "rtf/rtf.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"

namespace {

// A band's document laid out in twips across its rectangle.
print::RichTextItem bandItem(const QTextDocument& source, const QRectF& rect) {
    // The band document is cloned for each page, so the footer's text at this moment ("Page n") is
    // frozen into that page's item even though the source changes for the next page.
    std::shared_ptr<QTextDocument> doc(source.clone());
    // Layout is done on the twips device so the document's units match the rectangle, which is in
    // twips.
    doc->documentLayout()->setPaintDevice(print::twipsDevice());
    doc->setDocumentMargin(0);
    // The width is fixed to the band's rectangle, so the band's text wraps at the body's width.
    doc->setTextWidth(rect.width());
    return print::RichTextItem{rect, doc, 0, doc->toPlainText()};
}

}  // namespace

std::shared_ptr<print::PageDocument> RTFPrinter::PrintRTF(const QPageLayout& layout) {
    cancel_ = false;
    print::PagePrinter printer(layout);
    // For example, a page 12240 twips wide with the default 1440-twip margins leaves 9360 twips
    // for the text.
    const double width = printer.pageWidth() - LeftMargin - RightMargin;
    // Besides both margins and both bands, a further 360 twips are kept free. For example, 15840 -
    // 1440 - 360 - 1440 - 360 - 360 = 11880 twips of body on each page.
    const double bodyHeight = printer.pageHeight() - TopMargin - HeaderHeight - BottomMargin - FooterHeight - 360;
    // Negative band heights are refused as well, since they would place the bands outside the
    // space reserved for them.
    if (width <= 0 || bodyHeight <= 0 || HeaderHeight < 0 || FooterHeight < 0)
        throw print::PrintError("The margins, header and footer leave no room for the text on the page");
    // The body's margins take in the bands and the extra 360 twips. The footer band sits at bottom
    // - FooterHeight, so the 360 twips lie between the body and the footer.
    printer.setMargins(LeftMargin, TopMargin + HeaderHeight, RightMargin, BottomMargin + FooterHeight + 360);
    printer.startDoc();
    QTextDocument empty;
    printer.writeRichText(DocumentBox ? *DocumentBox : empty);
    printer.endDoc();
    // All body pages exist before any band is added. This is why the page count is known while
    // each BeginPage is emitted.
    std::shared_ptr<print::PageDocument> document = printer.takeDocument();

    const double bottom = printer.pageHeight() - BottomMargin;
    for (int page = 1; page <= document->pageCount(); ++page) {
        emit BeginPage(page);
        // The cancel flag is read right after BeginPage, whose handler may process a Cancel click.
        // The partly finished document is dropped and null is returned.
        if (cancel_) {
            document.reset();
            break;
        }
        // Pages are numbered from 1 for the signal but indexed from 0 here.
        auto& items = document->pages()[static_cast<std::size_t>(page - 1)].items;
        if (HeaderBox) items.push_back(bandItem(*HeaderBox, QRectF(LeftMargin, TopMargin, width, HeaderHeight)));
        if (FooterBox)
            items.push_back(bandItem(*FooterBox, QRectF(LeftMargin, bottom - FooterHeight, width, FooterHeight)));
    }
    // EndDocument is emitted even after a cancel, so the dialog closes in both cases.
    emit EndDocument();
    return document;
}

frmRTF::frmRTF(QWidget* parent) : QDialog(parent) {
    setObjectName("frmRTF");
    setWindowTitle("Printing Document");
    // Rich text is printed from the help and description editors: F1 opens
    // the page on writing them.
    tsm::giveHelpTopic(this, 23);
    // The dialog's size is given in twips and converted to pixels, as are the label and button
    // geometries below.
    setFixedSize(vbrt::pixelsOf(3135), vbrt::pixelsOf(1155));
    lblMsg = new QLabel(this);
    lblMsg->setGeometry(vbrt::pixelsOf(90), vbrt::pixelsOf(225), vbrt::pixelsOf(2985), vbrt::pixelsOf(240) + 2);
    cmdCancel = new QPushButton("Cancel", this);
    cmdCancel->setGeometry(vbrt::pixelsOf(975), vbrt::pixelsOf(720), vbrt::pixelsOf(1185), vbrt::pixelsOf(330));
    // The body text uses the 8-point font, while the header and footer use bold 10-point Arial.
    rtfDocument.setDefaultFont(QFont("MS Sans Serif", 8));
    QFont band("Arial", 10);
    band.setBold(true);
    rtfHeader.setDefaultFont(band);
    rtfFooter.setDefaultFont(band);
    rtfPrint.DocumentBox = &rtfDocument;
    rtfPrint.HeaderBox = &rtfHeader;
    rtfPrint.FooterBox = &rtfFooter;
    // Each band gets 360 twips; the header document stays empty, so only the footer shows text.
    rtfPrint.HeaderHeight = 360;
    rtfPrint.FooterHeight = 360;
    // Cancel only sets a flag, which PrintRTF reads at the start of the next page.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { rtfPrint.Cancel(); });
    // The footer is set here, before PrintRTF clones it for the page. processEvents repaints the
    // label and lets a Cancel click be handled during the run.
    connect(&rtfPrint, &RTFPrinter::BeginPage, this, [this](int page) {
        const QString text = "Page " + QLocale().toString(page);
        rtfFooter.setPlainText(text);
        lblMsg->setText(text);
        lblMsg->repaint();
        QApplication::processEvents();
    });
    connect(&rtfPrint, &RTFPrinter::EndDocument, this, &QDialog::close);
}

bool frmRTF::PrintDocument(const std::string& text, const print::PrintTarget& target) {
    // Both rich text and plain text are read into the body document.
    rtf::read(text, rtfDocument);
    // The dialog is shown without being modal, so the page label updates while PrintRTF runs on
    // the same thread.
    show();
    std::shared_ptr<print::PageDocument> document;
    try {
        document = rtfPrint.PrintRTF();
    } catch (const print::PrintError& e) {
        close();
        dialogs::dialogService().message(parentWidget(), e.what(), tsm::kTitle,
                                         vbrt::msgbox::kCritical | vbrt::msgbox::kOkOnly);
        return false;
    }
    // A null document means the run was cancelled.
    if (!document) return false;
    // The pages are kept before delivery, so lastDocument has them even if delivery fails.
    last_ = document;
    std::string error;
    if (print::deliver(*tsm::printing(), *document, target, &error)) return true;
    // The system's message (a file name in it) in the suite's text.
    dialogs::dialogService().message(parentWidget(), error, tsm::kTitle,
                                     vbrt::msgbox::kCritical | vbrt::msgbox::kOkOnly);
    return false;
}
