// Rendering a PageDocument: one page on any painter (a preview, a printer, a
// PDF writer), and whole documents to a printer or a PDF file. PDF files are
// made in memory and saved atomically, so a failed save leaves the old file.
#pragma once

#include <QString>

#include <string>

#include "print/page_document.h"

class QPainter;
class QPagedPaintDevice;

namespace print {

// Draws page `index` on a painter whose coordinates are twips from the
// paper's top-left corner (scale the painter first).
void renderPage(QPainter& painter, const PageDocument& document, int index);

// Paints every page on the device (a QPrinter in full-page mode or a
// QPdfWriter). False with *error when the device cannot start.
bool paintDocument(const PageDocument& document, QPagedPaintDevice& device, std::string* error = nullptr);

// The document as PDF bytes.
QByteArray pdfBytes(const PageDocument& document);
// Saves the document as a PDF file, atomically.
bool writePdf(const PageDocument& document, const std::string& path, std::string* error = nullptr);

}  // namespace print
