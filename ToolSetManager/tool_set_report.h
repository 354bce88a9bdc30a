// The tool-set report: every tool of a set with its button image, name,
// file, type, access, add-in name, command line, subscribed IDE events and
// help, laid out on a page printer; shown in a preview window ("Tool Set
// Report") or sent straight to a printer or a PDF file.
#pragma once

#include <QPageLayout>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "common/vbhtoolset/CVBHTools.h"

class QWidget;

namespace print {
class PagePrinter;
class PageDocument;
}  // namespace print

// Lays the report out on the printer (which starts a new document). Raises
// print::PrintError when the paper has no room inside one-inch margins.
void BuildReport(print::PagePrinter& printer, CVBHTools& toolSet, const std::string& toolSetFile);
// The event lines of one tool: each group's label once, on the line of its
// first subscribed event.
void PrintToolEvents(print::PagePrinter& printer, int32_t mask);

class frmPrint {
public:
    explicit frmPrint(QWidget* parent);

    CVBHToolsPtr ToolSet;
    std::string ToolSetFile;

    // The report in its preview window, shown modally.
    void PreviewToolset();
    // The report straight to a printer or PDF file chosen in the print
    // dialog. False when cancelled or when it failed (after a message).
    bool PrintToolset();
    // The report's pages, or null after a message when it could not be laid
    // out.
    std::shared_ptr<print::PageDocument> build();

    // The paper the reports use: the default printer's paper and margins
    // until Print Set-up chooses others (nullopt: the printer's again).
    static QPageLayout pageLayout();
    static void setPageLayout(const std::optional<QPageLayout>& layout);

private:
    QWidget* parent_;
};
