/*
 * Turns the run's conflict tables into the list widget's entries, the plain report text and a
 * paginated printout. FillConflictList and BuildReportText walk the conflicts in
 * tables.ListOrder(), while PrintReport walks them in stored order. PrintReport lays out each
 * block through PrintWrapped, which measures text on the printer and wraps at word or character
 * boundaries. When a line would pass the bottom, PrintWrapped calls PrintPageBreak for a footer
 * and a new page. The printer's current position and font state are shared by all three printing
 * routines.
 */
#include "Tarrow/Report/MRoutines.h"

#include <QGuiApplication>
#include <QListWidget>
#include <QScreen>
#include <QWidget>

#include <cmath>

#include "Tarrow/Report/MVersionTarrow.h"
#include "vbfs/native_path.h"
#include "print/page_printer.h"
#include "vbrt/cp1252.h"

namespace tarrow::MRoutines {

std::string SplitPath(const std::string& path, int part) {
    std::size_t start = 0;
    // A path of this system separates its folders with "/".
    std::size_t slash = path.find_last_of("\\/");
    if (slash != std::string::npos)
        start = slash + 1;
    else if (std::size_t colon = path.find(':'); colon != std::string::npos)
        start = colon + 1;
    if (part == 0) return path.substr(start);
    if (part == 1) return path.substr(0, start);
    return {};
}

int64_t DisplayColours(const QWidget& form) {
    QScreen* screen = form.screen() ? form.screen() : QGuiApplication::primaryScreen();
    // When no screen is available at all, 24 bits are assumed.
    int bits = screen ? screen->depth() : 24;
    // Depths of 62 and more return INT64_MAX instead of shifting into or past the sign bit.
    if (bits >= 62) return INT64_MAX;
    return int64_t{1} << std::max(bits, 0);
}

void FillConflictList(const RunTables& tables, QListWidget& list) {
    list.clear();
    auto add = [&](const std::string& text, int data) {
        auto* item = new QListWidgetItem(vbrt::fromCp1252(text), &list);
        // The stored index, or kNoConflictsItem, lets a selected item find its conflict.
        item->setData(Qt::UserRole, data);
    };
    if (tables.Conflicts.empty()) {
        add(kNoConflictsFound, kNoConflictsItem);
        return;
    }
    for (int i : tables.ListOrder()) add(tables.Conflicts[static_cast<std::size_t>(i)].ReferenceFile, i);
}

std::string BuildReportText(const RunTables& tables, const std::string& title) {
    std::string s = "File Conflict Report for " + title + "\r\n\r\n";
    // When the list failed to load, the text ends with the failure after the title.
    if (tables.listFailed()) return s + tables.loadFailureText();
    // Without conflicts, the "no conflicts" line is added only when the run took place.
    if (tables.Conflicts.empty()) return tables.Ran ? s + kNoConflictsFound : s;
    s += "The following Incompatible files were found:\r\n\r\n";
    for (int i : tables.ListOrder()) {
        const ConflictRecord& r = tables.Conflicts[static_cast<std::size_t>(i)];
        s += std::string(MVersionTarrow::kReferenceNameLabel) + "\t" + r.ReferenceFile + "\r\n";
        s += MVersionTarrow::ConflictDetail(r);
        s += "\r\n\r\n";
    }
    return s;
}

void PrintPageBreak(print::PagePrinter& printer, int margin, bool footer) {
    if (footer) {
        // The footer prints two sizes smaller and not bold. Both are restored afterwards, so the
        // next page continues in the same style.
        printer.setFontSize(printer.fontSize() - 2);
        bool wasBold = printer.bold();
        printer.setBold(false);
        QString s = QString("Page %1").arg(printer.pageNumber());
        // Places the footer half a margin above the page's bottom, shifted by half the text's
        // height.
        printer.setCurrentY(printer.pageHeight() - margin / 2 + printer.textHeight(s) / 2);
        printer.setCurrentX((printer.pageWidth() - printer.textWidth(s)) / 2);
        printer.printText(s);
        printer.setBold(wasBold);
        printer.setFontSize(printer.fontSize() + 2);
    }
    printer.newPage();
    printer.setCurrentX(margin);
    printer.setCurrentY(margin);
}

void PrintWrapped(print::PagePrinter& printer, const QString& label, QString text, int margin, int indent) {
    // The usable width for wrapped text and the bottom limit, both rounded in the printer's units.
    const double w = std::round(printer.pageWidth() - 2.0 * margin - indent);
    const double b = std::round(printer.pageHeight() - margin);
    auto pastBottom = [&](const QString& s) {
        // True when the cursor is already below the limit, or when the next line would cross it.
        return printer.currentY() > b || printer.currentY() + printer.textHeight(s) > b;
    };
    auto printLine = [&](const QString& s) {
        printer.setCurrentX(margin + indent);
        printer.printText(s);
    };
    // A page break comes before the label, so the label and its first line start on the same page.
    if (pastBottom(label)) PrintPageBreak(printer, margin, true);
    printer.setCurrentX(margin);
    printer.printText(label, false);
    qsizetype lead = 0;
    while (lead < text.size() && text[lead] == QLatin1Char(' ')) ++lead;
    text.remove(0, lead);
    if (text.isEmpty()) {
        printLine(QString());
        return;
    }
    // Each pass prints one line that fits and keeps the rest. The final remainder that fits is
    // printed after the loop.
    while (printer.textWidth(text) >= w) {
        // The added space lets the scan find a break after the last word. It is chopped off again
        // below.
        text += QLatin1Char(' ');
        // `last` is the 1-based position of the last space before which the
        // text still fits; 1 when not even the first word fits.
        qsizetype p = 1, last = 0;
        while (p > 0 && printer.textWidth(text.left(p - 1)) < w) {
            last = p;
            p = text.indexOf(QLatin1Char(' '), p) + 1;  // the next space after position p, 1-based; 0 when none
        }
        if (text.endsWith(QLatin1Char(' '))) text.chop(1);
        if (last <= 1) {
            // Cut by characters, starting from the number of "W"s that fit;
            // at least one character goes, however narrow the line.
            qsizetype c = std::max<qsizetype>(0, static_cast<qsizetype>(w / printer.textWidth("W")));
            while (c < text.size() && printer.textWidth(text.left(c)) < w) ++c;
            // c-1 is the longest prefix that fits. It is clamped to at least 1 so every pass makes
            // progress.
            qsizetype take = std::clamp<qsizetype>(c - 1, 1, text.size());
            printLine(text.left(take));
            text = text.mid(take);
        } else {
            // For example, if "ab cd" fits but "ab cd ef" does not, the scan ends with last at 6.
            // It prints "ab cd" and keeps "ef".
            printLine(text.left(last - 1));
            text = text.mid(last);  // the space at the break is dropped
        }
        if (text.isEmpty()) return;
        // Later lines break the page, with a footer, when they would pass the bottom.
        if (pastBottom(text)) PrintPageBreak(printer, margin, true);
    }
    printLine(text);
}

void PrintReport(print::PagePrinter& printer, const RunTables& tables, const QString& title) {
    const int margin = kPrintMargin, indent = kPrintIndent;
    printer.setCurrentY(margin);
    printer.setBold(true);
    // The title prints two sizes larger and bold, wrapped with no indent.
    printer.setFontSize(printer.fontSize() + 2);
    printer.setCurrentX(margin);
    PrintWrapped(printer, QString(), "File Conflict Report for " + title, margin, 0);
    printer.printText(QString());
    printer.setBold(true);
    printer.setCurrentX(margin);
    if (tables.listFailed()) {
        printer.setBold(false);
        PrintWrapped(printer, QString(), vbfs::qtName(tables.loadFailureText()), margin, 0);
    } else if (tables.Conflicts.empty()) {
        printer.printText(
            vbrt::fromCp1252(tables.FileScanSeen ? kNoConflictsFound : "No component files embedded into this EXE"));
        printer.setBold(false);
    } else {
        printer.printText("The following Incompatible files were found:");
        printer.setFontSize(printer.fontSize() - 2);
        printer.setBold(false);
        // Between blocks, a row of 50 asterisks is printed as a label with no text.
        const QString separator(50, QLatin1Char('*'));
        auto text = [](const std::string& s) { return vbfs::qtName(s); };
        auto line = [&](const char* label, const std::string& value) {
            PrintWrapped(printer, text(label), text(value), margin, indent);
        };
        bool firstBlock = true;
        for (const ConflictRecord& r : tables.Conflicts) {
            const FoundFileRecord& f = r.ActualFile();
            printer.printText(QString());
            if (!firstBlock) PrintWrapped(printer, separator, QString(), margin, indent);
            firstBlock = false;
            line(MVersionTarrow::kReferenceNameLabel, r.ReferenceFile);
            line(MVersionTarrow::kReferenceDateLabel, r.ReferenceDate);
            line(MVersionTarrow::kReferenceVersionLabel, r.ReferenceVersion);
            line(MVersionTarrow::kFoundPathLabel, f.FoundPath);
            line(MVersionTarrow::kFoundDateLabel, f.FoundDate);
            line(MVersionTarrow::kFoundVersionLabel, f.FoundVersion);
            QString d = text(MVersionTarrow::FlagDescription(r.ConflictFlags, "\t", f.FileVersionFlags));
            bool first = true;
            // FlagDescription ends every text with the tab separator, so each tab-terminated piece
            // is one line. Only the first line carries the label.
            for (qsizetype start = 0, tab; (tab = d.indexOf(QLatin1Char('\t'), start)) >= 0; start = tab + 1) {
                PrintWrapped(printer, first ? "Description of Conflict : " : QString(), d.mid(start, tab - start),
                             margin, indent);
                first = false;
            }
            if (!r.OtherCopies().empty()) {
                printer.printText(QString());
                PrintWrapped(printer, text(MVersionTarrow::kOtherDirectoriesLabel), QString(), margin, indent);
                for (const FoundFileRecord& other : r.OtherCopies())
                    PrintWrapped(printer, text(other.FoundPath), QString(), margin + kDirectoryOffset,
                                 margin + kDirectoryOffset);
            }
        }
    }
    // A report that runs past the first page also gets a footer on its last page. This call then
    // starts one more page.
    if (printer.pageNumber() >= 2) PrintPageBreak(printer, margin, true);
}

}  // namespace tarrow::MRoutines
