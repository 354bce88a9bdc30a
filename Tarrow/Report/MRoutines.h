// Small routines of the version report utility: path split, display
// colours, filling the conflict list, the report text, and the printed
// report with its wrapped label-and-value lines and page footers.
#pragma once

#include <QString>

#include <cstdint>
#include <string>

#include "Tarrow/Report/run_tables.h"

class QListWidget;
class QWidget;

namespace print {
class PagePrinter;
}

namespace tarrow::MRoutines {

// Part 0 the file name, part 1 the folder with its trailing "\" (or the
// drive with its ":"); anything else "".
std::string SplitPath(const std::string& path, int part);
// 2 raised to the bits per pixel of the display the widget is on; large
// depths saturate instead of overflowing.
int64_t DisplayColours(const QWidget& form);

// Refills the conflict list: one entry per conflict in the run's list order,
// its item data the conflict's index in the run; "No conflicts found" (item
// data kNoConflictsItem) after a run without conflicts.
inline constexpr int kNoConflictsItem = -1;
void FillConflictList(const RunTables& tables, QListWidget& list);

// The saved and copied report: title line, then the conflicts in the list's
// (alphabetical) order with their details.
std::string BuildReportText(const RunTables& tables, const std::string& title);

inline constexpr int kPrintMargin = 1440;
inline constexpr int kPrintIndent = 4000;
inline constexpr int kDirectoryOffset = 500;

// The printed report on a printer whose position and measures are twips
// from the printable area's corner.
void PrintReport(print::PagePrinter& printer, const RunTables& tables, const QString& title);
// A label at x = margin and its text wrapped at x = margin + indent.
void PrintWrapped(print::PagePrinter& printer, const QString& label, QString text, int margin, int indent);
// Optionally "Page n" centred in the bottom margin, then a new page.
void PrintPageBreak(print::PagePrinter& printer, int margin, bool footer);

}  // namespace tarrow::MRoutines
