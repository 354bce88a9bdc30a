// What printing asks of its surroundings: the printers there are, the choice
// of a printer or a PDF file, page set-up and printing on a printer (its
// messages and the PDF file's name go through the dialog service). Tests put in their own answers;
// standardPrintServices() gives the real dialogs and printers. A PDF file is always a target, with or without printers.
#pragma once

#include <QColor>
#include <QPageLayout>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

#include "print/page_document.h"

class QWidget;

namespace print {

struct PrintTarget {
    enum class Kind { Printer, Pdf };
    Kind kind = Kind::Pdf;
    QString printerName;  // Printer
    std::string pdfPath;  // Pdf
};

class PrintServices {
public:
    virtual ~PrintServices() = default;
    // Installed printers; may be empty.
    virtual QStringList printerNames() = 0;
    // The print dialog: a printer, or a PDF file (offered even without
    // printers; `suggestedPdfPath` is proposed). nullopt when cancelled.
    virtual std::optional<PrintTarget> choosePrintTarget(QWidget* parent, const QString& suggestedPdfPath) = 0;
    // The paper and margins of the default printer (of a PDF file where
    // there is none): what a report's page set-up starts from.
    virtual QPageLayout printerPageLayout() = 0;
    // The page set-up dialog; nullopt when cancelled.
    virtual std::optional<QPageLayout> pageSetup(QWidget* parent, const QPageLayout& current) = 0;
    // Prints every page on the named printer. False with *error on failure.
    virtual bool printOnPrinter(const PageDocument& document, const QString& printerName, std::string* error) = 0;
};

std::shared_ptr<PrintServices> standardPrintServices();

// Sends the document to the target: a PDF file, saved atomically, or a
// printer through the services. False with *error on failure.
bool deliver(PrintServices& services, const PageDocument& document, const PrintTarget& target,
             std::string* error = nullptr);

}  // namespace print
