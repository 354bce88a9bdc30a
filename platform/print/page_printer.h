// A page printer in twips, for reports: it keeps a current position, a font,
// margins, header and footer bands and a page number, and records what is
// printed into a PageDocument, which a preview, a printer or a PDF file then
// renders. It offers the two ways the suite's reports print:
//
// - printText: the Basic printer's Print statement. The text goes at the
//   current position as it stands; ending the line moves to x = 0 on the
//   next line. No wrapping, no automatic page break: the caller lays out.
// - writeText, writeRichText, drawPicture: a report control's way. Text flows
//   from the current position, is wrapped at the right margin, and moves to a
//   new page when a line would pass the bottom margin.
//
// Every layout step makes progress: a word wider than the line is cut by
// characters (at least one per line), and a line taller than the room left
// goes on the next page only when the current one already holds something
// below its top margin.
#pragma once

#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QString>

#include <memory>
#include <stdexcept>
#include <string_view>

#include "print/page_document.h"

class QTextDocument;

namespace print {

class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PagePrinter {
public:
    explicit PagePrinter(const QPageLayout& layout = PageDocument::defaultLayout());

    // Starts a new, empty document of one page at the top-left margin.
    void startDoc();
    // Ends the current page and starts the next one at the top-left margin.
    void newPage();
    // Finishes the document: header and footer bands on every page; a last
    // page started by newPage (or a page break) on which nothing was printed
    // is dropped, so ending right after a break prints no blank page.
    void endDoc();
    bool isEnded() const { return ended_; }

    const PageDocument& document() const { return *doc_; }
    // Hands the document over; the printer starts a fresh one.
    std::shared_ptr<PageDocument> takeDocument();

    // The paper, in twips.
    double pageWidth() const;
    double pageHeight() const;
    // 1-based.
    int pageNumber() const { return static_cast<int>(doc_->pages().size()); }
    int pageCount() const { return pageNumber(); }

    // Margins from the paper's edges (1440 each unless set). Raises
    // PrintError when they leave no room on the page.
    void setMargins(double left, double top, double right, double bottom);
    double leftMargin() const { return left_; }
    double topMargin() const { return top_; }
    double rightMargin() const { return right_; }
    double bottomMargin() const { return bottom_; }
    // Where flowing text starts its lines, from the left margin.
    void setIndent(double indent) { indent_ = indent; }
    double indent() const { return indent_; }

    double currentX() const { return x_; }
    double currentY() const { return y_; }
    void setCurrentX(double x) { x_ = x; }
    void setCurrentY(double y) { y_ = y; }

    const QFont& font() const { return font_; }
    void setFont(const QFont& font) { font_ = font; }
    double fontSize() const { return font_.pointSizeF(); }
    void setFontSize(double points);
    bool bold() const { return font_.bold(); }
    void setBold(bool on) { font_.setBold(on); }
    QColor textColour() const { return colour_; }
    void setTextColour(const QColor& colour) { colour_ = colour; }

    // Bands: "left|centre|right", each part optional; "%d" becomes the page
    // number. The header is centred in the top margin, the footer in the
    // bottom margin, in the band font.
    void setHeader(const QString& text) { header_ = text; }
    void setFooter(const QString& text) { footer_ = text; }
    const QFont& bandFont() const { return bandFont_; }
    void setBandFont(const QFont& font) { bandFont_ = font; }

    // Width of a text in the current font; height of its lines.
    double textWidth(const QString& text) const;
    double textHeight(const QString& text) const;

    // The Basic printer's Print (see above).
    void printText(const QString& text, bool endLine = true);

    // Flowing text; "\r\n" or "\n" starts a new line at the left margin plus
    // the indent. After the last line end the position stays after the text.
    void writeText(const QString& text);
    // A rich-text document laid out from the current x to the right margin,
    // starting at the current y, broken between lines across pages.
    // Afterwards the position is below it, at the left margin.
    void writeRichText(const QTextDocument& document);
    // The same for RTF (or plain) text.
    void writeRtf(std::string_view rtf);
    // A picture scaled into the box.
    void drawPicture(const QRectF& box, const QImage& image);
    void drawLine(const QLineF& line, double width = 15);

private:
    Page& page() { return doc_->pages().back(); }
    double bottomLimit() const { return pageHeight() - bottom_; }
    double lineStart() const { return left_ + indent_; }
    double lineEnd() const { return pageWidth() - right_; }
    // Moves to a new page when a line of `height` at y would pass the
    // bottom margin and the page holds something above y.
    void breakBefore(double height);
    void addText(double x, double y, const QString& text);
    void writeLine(const QString& line);
    void drawBands();

    std::shared_ptr<PageDocument> doc_;
    double left_ = 1440, top_ = 1440, right_ = 1440, bottom_ = 1440;
    double indent_ = 0;
    double x_ = 0, y_ = 0;
    QFont font_;
    QFont bandFont_;
    QColor colour_ = Qt::black;
    QString header_, footer_;
    bool ended_ = false;
};

}  // namespace print
