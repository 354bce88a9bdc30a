// RTFPrinter: prints a whole rich-text document page by page inside
// margins, with an optional header and footer document printed in bands
// reserved on every page. BeginPage comes before each page, so that its
// owner can change the header or footer (a page number) or cancel; a cancel
// discards the whole document. EndDocument comes last.
//
// frmRTF, "Printing Document": hosts a printer for a document with "Page n"
// in its footer, shows the page being printed and offers Cancel.
#pragma once

#include <QDialog>
#include <QPageLayout>
#include <QTextDocument>
#include <memory>
#include <string>

#include "print/page_document.h"

class QLabel;
class QPushButton;

namespace print {
struct PrintTarget;
}

class RTFPrinter : public QObject {
    Q_OBJECT
public:
    int LeftMargin = 1440;
    int RightMargin = 1440;
    int TopMargin = 1440;
    int BottomMargin = 1440;
    int HeaderHeight = 0;
    int FooterHeight = 0;
    const QTextDocument* HeaderBox = nullptr;
    const QTextDocument* FooterBox = nullptr;
    const QTextDocument* DocumentBox = nullptr;

    // Takes effect at the next page.
    void Cancel() { cancel_ = true; }

    // The pages of the document on paper of the given layout; null when
    // cancelled. Raises print::PrintError when the margins and bands leave
    // no room for the text.
    std::shared_ptr<print::PageDocument> PrintRTF(const QPageLayout& layout = print::PageDocument::defaultLayout());

signals:
    void BeginPage(int page);
    void EndDocument();

private:
    bool cancel_ = false;
};

class frmRTF : public QDialog {
    Q_OBJECT
public:
    explicit frmRTF(QWidget* parent = nullptr);

    // Prints the rich text (or plain text) to the target; false when
    // cancelled or when it failed (after a message).
    bool PrintDocument(const std::string& rtf, const print::PrintTarget& target);
    // The pages of the last run that was not cancelled.
    std::shared_ptr<print::PageDocument> lastDocument() const { return last_; }

    QLabel* lblMsg;
    QPushButton* cmdCancel;
    QTextDocument rtfDocument;
    QTextDocument rtfHeader;
    QTextDocument rtfFooter;
    RTFPrinter rtfPrint;

private:
    std::shared_ptr<print::PageDocument> last_;
};
