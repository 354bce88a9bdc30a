#include "ToolSetManager/tool_set_report.h"

#include <QApplication>
#include <QFont>

#include <algorithm>
#include <optional>

#include "ToolSetManager/MWindowPosition.h"
#include "ToolSetManager/tsm_program.h"
#include "dialogs/dialog_service.h"
#include "common/vbhtoolset/vb_event_table.h"
#include "common/vbhsettings/window_position.h"
#include "print/page_document.h"
#include "print/page_printer.h"
#include "print/preview_window.h"
#include "print/print_services.h"
#include "vbrt/cp1252.h"
#include "vbrt/twips.h"
#include "vbfs/native_path.h"

namespace {

constexpr double kPicture = 360;
// The columns, from the paper's edge with the report's one-inch margin.
constexpr double kDescriptionX = 2160;
constexpr double kLabelX = 2880;
constexpr double kValueX = 5760;
constexpr double kStart = 1440;
constexpr QLatin1String kCrLf("\r\n");

// A column's place on the page: the columns move right with a wider margin.
double column(const print::PagePrinter& p, double x) { return x - kStart + p.leftMargin(); }

// The report writes in columns, away from the line start where the printer
// breaks pages by itself: each line checks the room left first.
void roomForLine(print::PagePrinter& p) {
    if (p.currentY() + p.textHeight("X") > p.pageHeight() - p.bottomMargin()) p.newPage();
}

void labelAndValue(print::PagePrinter& p, const QString& label, const QString& value) {
    roomForLine(p);
    p.setCurrentX(column(p, kLabelX));
    p.writeText(label);
    p.setCurrentX(column(p, kValueX));
    p.writeText(value + kCrLf);
}

}  // namespace

void PrintToolEvents(print::PagePrinter& p, int32_t mask) {
    for (const VBEventBit::Group& g : VBEventBit::groups()) {
        bool labelPending = true;
        for (int bit = g.first; bit <= g.last; ++bit) {
            if ((mask & (int32_t(1) << bit)) == 0) continue;
            roomForLine(p);
            p.setCurrentX(column(p, kLabelX));
            if (labelPending) {
                p.writeText(vbrt::fromCp1252(g.reportLabel));
                labelPending = false;
            }
            p.setCurrentX(column(p, kValueX));
            const std::string_view name = VBEventBit::byBit(bit)->bitName;
            p.writeText(vbrt::fromCp1252(name) + kCrLf);
        }
    }
}

namespace {

// One tool's block: its picture, description and file, then a line for each
// of its properties, its events and its help.
void printTool(print::PagePrinter& p, const CVBHTool& t) {
    if (p.currentY() + kPicture > p.pageHeight() - p.bottomMargin()) p.newPage();
    if (t.Picture && t.Picture->isDecoded())
        p.drawPicture(QRectF(p.currentX(), p.currentY(), kPicture, kPicture), t.Picture->image());
    p.setCurrentX(column(p, kDescriptionX));
    p.writeText(vbrt::fromCp1252(t.Description));
    roomForLine(p);
    p.setCurrentX(column(p, kValueX));
    p.writeText(vbfs::qtName(t.FileName) + kCrLf + kCrLf);

    const char* type = t.ToolType == 0   ? "Standard Exe"
                       : t.ToolType == 1 ? "Kelmstone Exe"
                       : t.ToolType == 2 ? "Macro"
                                         : nullptr;
    if (type) labelAndValue(p, "Tool type:", QLatin1String(type));

    QStringList access;
    if (t.Enabled) {
        if (t.IntoolBar()) access << "Toolbar";
        if (t.InList()) access << "List";
        if (t.UseHotKey()) access << "Use " + vbrt::fromCp1252(t.Hotkey) + " for hot key";
    }
    labelAndValue(p, "Tool access:", t.Enabled ? access.join(", ") : QString("Not enabled"));
    if (!t.AppName32.empty()) labelAndValue(p, "OLE application name:", vbrt::fromCp1252(t.AppName32));
    if (!t.CommandLine.empty()) labelAndValue(p, "Command line arguments:", vbrt::fromCp1252(t.CommandLine));
    PrintToolEvents(p, t.VBEvents);

    roomForLine(p);
    p.setCurrentX(column(p, kLabelX));
    p.writeText("Tool Help:");
    if (!t.HelpString.empty()) {
        p.setCurrentX(column(p, kValueX));
        p.setIndent(kValueX - kStart);
        p.writeText(kCrLf);
        p.writeRtf(t.HelpString);
        p.writeText(kCrLf);
    } else {
        p.writeText(QString("No help defined for this tool.") + kCrLf);
    }
    p.setIndent(0);
}

// How far down a tool's block reaches from the top of a page of the
// report's paper and margins; nothing when it takes more than a page.
std::optional<double> blockHeight(const print::PagePrinter& report, const CVBHTool& t) {
    print::PagePrinter trial(report.pageLayout());
    trial.setMargins(report.leftMargin(), report.topMargin(), report.rightMargin(), report.bottomMargin());
    trial.startDoc();
    trial.setFont(report.font());
    trial.setCurrentX(report.leftMargin());
    trial.setCurrentY(report.topMargin());
    printTool(trial, t);
    if (trial.pageCount() > 1) return std::nullopt;
    return trial.currentY() - report.topMargin();
}

}  // namespace

void BuildReport(print::PagePrinter& p, CVBHTools& toolSet, const std::string& toolSetFile) {
    // One-inch margins, or the wider ones Print Setup gave the paper; paper
    // too small for them raises here rather than print nothing.
    const QMarginsF paper = p.pageLayout().margins(QPageLayout::Point) * print::kTwipsPerPoint;
    p.setMargins(std::max(kStart, paper.left()), std::max(kStart, paper.top()), std::max(kStart, paper.right()),
                 std::max(kStart, paper.bottom()));
    p.startDoc();
    p.setCurrentY(p.topMargin());
    p.setCurrentX(p.leftMargin());
    p.setHeader("File name: " + vbfs::qtName(toolSetFile) + "||Tool Set Report");
    p.setFooter("VB Halvornex||Page %d");
    QFont band("Arial", 10);
    band.setBold(true);
    p.setBandFont(band);
    p.setFont(QFont("Arial", 10));
    p.writeText(kCrLf);
    for (int i = 1; i <= toolSet.Count(); ++i) {
        CVBHToolPtr t = toolSet.Item(automation::Variant(i));
        // A tool's block stays on one page where a page can hold it: one that
        // would pass the foot of this page starts the next.
        if (std::optional<double> height = blockHeight(p, *t);
            height && p.currentY() > p.topMargin() && p.currentY() + *height > p.pageHeight() - p.bottomMargin())
            p.newPage();
        printTool(p, *t);
        p.writeText(QString(kCrLf) + kCrLf);
    }
    p.endDoc();
}

frmPrint::frmPrint(QWidget* parent) : parent_(parent) {}

namespace {
std::optional<QPageLayout>& chosenLayout() {
    static std::optional<QPageLayout> layout;
    return layout;
}
}  // namespace

QPageLayout frmPrint::pageLayout() { return chosenLayout().value_or(tsm::printing()->printerPageLayout()); }

void frmPrint::setPageLayout(const std::optional<QPageLayout>& layout) { chosenLayout() = layout; }

std::shared_ptr<print::PageDocument> frmPrint::build() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        print::PagePrinter printer(pageLayout());
        BuildReport(printer, *ToolSet, ToolSetFile);
        QApplication::restoreOverrideCursor();
        return printer.takeDocument();
    } catch (const print::PrintError& e) {
        QApplication::restoreOverrideCursor();
        QApplication::beep();
        dialogs::dialogService().message(
            parent_,
            std::string("An unexpected error occurred while attempting to initialize the printer.") + "\r\n\r\n" +
                e.what(),
            "VB Halvornex", vbrt::msgbox::kExclamation | vbrt::msgbox::kOkOnly);
        return nullptr;
    }
}

void frmPrint::PreviewToolset() {
    std::shared_ptr<print::PageDocument> document = build();
    if (!document) document = std::make_shared<print::PageDocument>(pageLayout());
    document->title = "Tool Set Report";
    print::PreviewWindow window(document, tsm::printing(), "Tool Set Report", parent_);
    window.setObjectName("frmPrint");
    tsm::giveHelpTopic(&window, 11);
    window.resize(vbrt::pixelsOf(7860), vbrt::pixelsOf(5355));
    MWindowPosition::RestoreWindowPosition("Printer", window);
    dialogs::dialogService().runModal(window);
    Settings::SaveWindowPosition("Printer", window);
    ToolSet.reset();
}

bool frmPrint::PrintToolset() {
    std::shared_ptr<print::PageDocument> document = build();
    ToolSet.reset();
    if (!document) return false;
    auto printing = tsm::printing();
    std::optional<print::PrintTarget> target = printing->choosePrintTarget(parent_, "Tool Set Report.pdf");
    if (!target) return false;
    std::string error;
    if (print::deliver(*printing, *document, *target, &error)) return true;
    // The system's message (a file name in it) in the suite's text.
    dialogs::dialogService().message(parent_, error, tsm::kTitle, vbrt::msgbox::kCritical | vbrt::msgbox::kOkOnly);
    return false;
}
