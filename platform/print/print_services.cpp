#include "print/print_services.h"

#include <QFile>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include "dialogs/dialog_service.h"
#include "print/page_render.h"
#include "vbrt/cp1252.h"

namespace print {
namespace {

class StandardPrintServices : public PrintServices {
public:
    QStringList printerNames() override { return QPrinterInfo::availablePrinterNames(); }

    std::optional<PrintTarget> choosePrintTarget(QWidget* parent, const QString& suggestedPdfPath) override {
        if (printerNames().isEmpty()) return askPdfFile(parent, suggestedPdfPath);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFileName(suggestedPdfPath);
        printer.setOutputFormat(QPrinter::NativeFormat);
        QPrintDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        if (printer.outputFormat() == QPrinter::PdfFormat) {
            if (printer.outputFileName().isEmpty()) return askPdfFile(parent, suggestedPdfPath);
            return PrintTarget{PrintTarget::Kind::Pdf, {}, vbrt::toCp1252(printer.outputFileName())};
        }
        return PrintTarget{PrintTarget::Kind::Printer, printer.printerName(), {}};
    }

    QPageLayout printerPageLayout() override {
        const QPrinter printer(QPrinter::HighResolution);
        return printer.pageLayout();
    }

    std::optional<QPageLayout> pageSetup(QWidget* parent, const QPageLayout& current) override {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(current);
        QPageSetupDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted) return std::nullopt;
        return printer.pageLayout();
    }

    bool printOnPrinter(const PageDocument& document, const QString& printerName, std::string* error) override {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(printerName);
        printer.setFullPage(true);
        printer.setPageLayout(document.layout());
        printer.setDocName(document.title);
        return paintDocument(document, printer, error);
    }

private:
    static std::optional<PrintTarget> askPdfFile(QWidget* parent, const QString& suggested) {
        dialogs::FileRequest request;
        request.title = "Save as PDF";
        request.filter = "PDF files (*.pdf)|*.pdf";
        request.fileName = vbrt::toCp1252(suggested);
        request.defaultExtension = "pdf";
        std::optional<std::string> path = dialogs::dialogService().chooseFileToSave(parent, request);
        if (!path) return std::nullopt;
        return PrintTarget{PrintTarget::Kind::Pdf, {}, *path};
    }
};

}  // namespace

std::shared_ptr<PrintServices> standardPrintServices() { return std::make_shared<StandardPrintServices>(); }

bool deliver(PrintServices& services, const PageDocument& document, const PrintTarget& target, std::string* error) {
    if (target.kind == PrintTarget::Kind::Pdf) return writePdf(document, target.pdfPath, error);
    return services.printOnPrinter(document, target.printerName, error);
}

}  // namespace print
