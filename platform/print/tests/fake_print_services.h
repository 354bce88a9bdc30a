// Print services that answer from a script and record what was asked, for
// tests of anything that prints; and a Qt application for widget tests.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>
#include <vector>

#include "print/print_services.h"

namespace print::test {

class FakePrintServices : public PrintServices {
public:
    QStringList printers;
    // The next answer of the print dialog (nullopt: cancelled).
    std::optional<PrintTarget> target;
    std::optional<QPageLayout> layout;
    // When set, printing on a printer fails with this text.
    std::optional<std::string> printerFailure;

    int targetRequests = 0;
    QString lastSuggestedPdf;
    std::vector<std::pair<QString, int>> printed;  // printer, pages

    QStringList printerNames() override { return printers; }
    std::optional<PrintTarget> choosePrintTarget(QWidget*, const QString& suggestedPdfPath) override {
        ++targetRequests;
        lastSuggestedPdf = suggestedPdfPath;
        return target;
    }
    // The default printer's paper and margins.
    QPageLayout printerLayout{QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(6.35, 6.35, 6.35, 6.35),
                              QPageLayout::Millimeter};
    std::vector<QPageLayout> setUpFrom;  // the layout each page set-up started from

    QPageLayout printerPageLayout() override { return printerLayout; }
    std::optional<QPageLayout> pageSetup(QWidget*, const QPageLayout& current) override {
        setUpFrom.push_back(current);
        return layout;
    }
    bool printOnPrinter(const PageDocument& document, const QString& printerName, std::string* error) override {
        if (printerFailure) {
            if (error) *error = *printerFailure;
            return false;
        }
        printed.emplace_back(printerName, document.pageCount());
        return true;
    }
};

// Creates the QApplication once for a test program.
void ensureApplication();

// The number of pages in PDF bytes (page objects, not the page tree).
int pdfPageCount(const QByteArray& pdf);

}  // namespace print::test
