/*
 * Records drawing into a PageDocument in twips: text placed at a point or flowed with word
 * wrapping from a current position, rich text and RTF laid out and sliced across pages, pictures
 * and lines. The current position (x_, y_) moves as text is written and goes back to the top-left
 * of the page area on each new page. pageBegun fires PageStarted before counting the items already
 * on the page, which lets endDoc drop a last page holding only what PageStarted drew; endDoc then
 * adds header and footer bands to every page. After endDoc, the next drawing call starts a fresh
 * document with the same layout and title.
 */
#include "print/page_printer.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>

#include "print/twips.h"
#include "rtf/rtf.h"

namespace print {
namespace {

// Positions are compared with this much slack: twips are fractional here.
constexpr double kSlack = 0.5;

// One line of laid-out rich text, with its top and bottom in document coordinates.
struct LaidLine {
    double top, bottom;
    QString text;
};

// Each line's top is its block's bounding-rect top plus the line's offset in the block; the lines
// of all blocks are then sorted by bottom.
std::vector<LaidLine> linesOf(const QTextDocument& doc) {
    std::vector<LaidLine> lines;
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QRectF box = layout->blockBoundingRect(block);
        QTextLayout* tl = block.layout();
        // A block without a layout has no lines to report.
        if (!tl) continue;
        for (int i = 0; i < tl->lineCount(); ++i) {
            QTextLine line = tl->lineAt(i);
            double top = box.top() + line.y();
            lines.push_back({top, top + line.height(), block.text().mid(line.textStart(), line.textLength())});
        }
    }
    std::sort(lines.begin(), lines.end(), [](const LaidLine& a, const LaidLine& b) { return a.bottom < b.bottom; });
    return lines;
}

}  // namespace

// The body font and the band font both start as 10-point Arial; startDoc then sets up the first
// page.
PagePrinter::PagePrinter(const QPageLayout& layout)
    : doc_(std::make_shared<PageDocument>(layout)), font_("Arial", 10), bandFont_("Arial", 10) {
    startDoc();
}

void PagePrinter::setPageLayout(const QPageLayout& layout) {
    // The title does not carry over: startDoc copies the new document's empty title.
    doc_ = std::make_shared<PageDocument>(layout);
    startDoc();
}

void PagePrinter::startDoc() {
    QPageLayout layout = doc_->layout();
    QString title = doc_->title;
    // A new object is made, so any holder of the old document keeps it unchanged; only the layout
    // and the title pass to the new one.
    doc_ = std::make_shared<PageDocument>(layout);
    doc_->title = title;
    doc_->pages().emplace_back();
    x_ = left_;
    y_ = top_;
    ended_ = false;
    pageBegun();
}

void PagePrinter::pageBegun() {
    if (PageStarted) PageStarted(pageNumber());
    // Counted after PageStarted has run, so endDoc does not treat what it draws as content.
    pageStartItems_ = page().items.size();
}

void PagePrinter::newPage() {
    // After endDoc this begins a fresh document, which already has one page, and then adds a
    // second.
    if (ended_) startDoc();
    doc_->pages().emplace_back();
    x_ = left_;
    y_ = top_;
    pageBegun();
}

void PagePrinter::endDoc() {
    if (ended_) return;
    // What PageStarted drew on a page does not make it worth printing.
    if (doc_->pages().size() > 1 && page().items.size() == pageStartItems_) doc_->pages().pop_back();
    // Bands are added after the empty last page is gone, so that page never gets a header, a
    // footer or a number.
    drawBands();
    ended_ = true;
}

std::shared_ptr<PageDocument> PagePrinter::takeDocument() {
    endDoc();
    std::shared_ptr<PageDocument> out = doc_;
    // The printer starts over at once, so the returned document is no longer written to.
    startDoc();
    return out;
}

double PagePrinter::pageWidth() const { return doc_->pageSize().width(); }
double PagePrinter::pageHeight() const { return doc_->pageSize().height(); }

void PagePrinter::setMargins(double left, double top, double right, double bottom) {
    // Each margin must be non-negative and opposite margins together must stay below the page's
    // width or height; on failure nothing changes.
    if (left < 0 || top < 0 || right < 0 || bottom < 0 || left + right >= pageWidth() || top + bottom >= pageHeight())
        throw PrintError("The margins leave no room on the page.");
    left_ = left;
    top_ = top;
    right_ = right;
    bottom_ = bottom;
}

void PagePrinter::setFontSize(double points) {
    // Zero or negative sizes are ignored, leaving the font as it was.
    if (points > 0) font_.setPointSizeF(points);
}

double PagePrinter::textWidth(const QString& text) const { return twipsMetrics(font_).horizontalAdvance(text); }

double PagePrinter::textHeight(const QString& text) const {
    // One line more than there are newlines: "a\nb" is two lines, and an empty text still counts
    // as one.
    qsizetype lines = text.count(QLatin1Char('\n')) + 1;
    return static_cast<double>(lines) * twipsMetrics(font_).lineSpacing();
}

void PagePrinter::addText(double x, double y, const QString& text) {
    // Even empty text restarts an ended document before it is dropped.
    if (ended_) startDoc();
    if (text.isEmpty()) return;
    QFontMetricsF m = twipsMetrics(font_);
    page().items.push_back(TextItem{QPointF(x, y), text, font_, colour_, m.horizontalAdvance(text), m.lineSpacing()});
}

void PagePrinter::printText(const QString& text, bool endLine) {
    // Only \r\n becomes \n here; a lone \r stays in the text.
    QStringList lines = QString(text).replace("\r\n", "\n").split(QLatin1Char('\n'));
    double lineHeight = twipsMetrics(font_).lineSpacing();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        addText(x_, y_, lines[i]);
        bool last = i + 1 == lines.size();
        if (!last || endLine) {
            x_ = 0;
            y_ += lineHeight;
        } else {
            // Without endLine the last part leaves the position just after it, so the next call
            // continues on the same line.
            x_ += textWidth(lines[i]);
        }
    }
}

void PagePrinter::breakBefore(double height) {
    // A break needs both an overflow below the bottom limit and a position below the top margin,
    // so a line too tall for any page goes onto an empty page instead of breaking again and again.
    if (y_ + height > bottomLimit() + kSlack && y_ > top_ + kSlack) newPage();
}

void PagePrinter::writeText(const QString& text) {
    if (ended_) startDoc();
    // Both \r\n and a lone \r count as line ends.
    QStringList lines =
        QString(text).replace("\r\n", "\n").replace(QLatin1Char('\r'), QLatin1Char('\n')).split(QLatin1Char('\n'));
    double lineHeight = twipsMetrics(font_).lineSpacing();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        writeLine(lines[i]);
        // Only between lines: after the last line the position stays at its end.
        if (i + 1 < lines.size()) {
            y_ += lineHeight;
            x_ = lineStart();
        }
    }
}

void PagePrinter::writeLine(const QString& line) {
    QFontMetricsF m = twipsMetrics(font_);
    double lineHeight = m.lineSpacing();
    QString rest = line;
    auto nextLine = [&] {
        y_ += lineHeight;
        x_ = lineStart();
    };
    while (!rest.isEmpty()) {
        // A page break is considered only at the start of a line.
        if (x_ <= lineStart() + kSlack) breakBefore(lineHeight);
        double room = lineEnd() - x_;
        double whole = m.horizontalAdvance(rest);
        // The whole rest fits, so it is placed and the position moves past it, which ends this
        // line.
        if (whole <= room + kSlack) {
            addText(x_, y_, rest);
            x_ += whole;
            return;
        }
        // The longest run of whole words that fits.
        qsizetype cut = -1;
        // Scans spaces from left to right and stops at the first prefix that is too wide; with
        // room for "one two" but not "one two three", cut is the space after "two".
        for (qsizetype p = rest.indexOf(QLatin1Char(' ')); p >= 0; p = rest.indexOf(QLatin1Char(' '), p + 1)) {
            if (m.horizontalAdvance(rest.left(p)) > room + kSlack) break;
            cut = p;
        }
        // The space at cut is dropped and the rest goes onto the next line.
        if (cut > 0) {
            addText(x_, y_, rest.left(cut));
            rest = rest.mid(cut + 1);
            nextLine();
            continue;
        }
        if (x_ > lineStart() + kSlack) {  // the word may fit on a line of its own
            nextLine();
            continue;
        }
        // A word wider than the line: as many characters as fit, at least one.
        qsizetype n = 1;
        while (n < rest.size() && m.horizontalAdvance(rest.left(n + 1)) <= room + kSlack) ++n;
        addText(x_, y_, rest.left(n));
        rest = rest.mid(n);
        if (rest.startsWith(QLatin1Char(' '))) rest.remove(0, 1);  // the break falls there
        nextLine();
    }
}

void PagePrinter::writeRtf(std::string_view text) {
    QTextDocument document;
    // The RTF is read into a local document, and writeRichText lays out a clone of it.
    rtf::read(text, document);
    writeRichText(document);
}

namespace {

// A copy of the document laid out in twips at the given width. The layout
// scales fonts, pictures, tab stops and list indents to the device itself,
// but takes paragraph indents and spacing as device units: they are scaled
// here from the screen pixels they are given in.
std::shared_ptr<QTextDocument> laidOut(const QTextDocument& source, double width) {
    std::shared_ptr<QTextDocument> doc(source.clone());
    // scale is device dots per screen pixel at 96 pixels per inch; at 1440 dpi it is 15, so a
    // 10-pixel indent becomes 150 twips.
    const double scale = twipsDevice()->logicalDpiY() / 96.0;
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat f = block.blockFormat();
        f.setLeftMargin(f.leftMargin() * scale);
        f.setRightMargin(f.rightMargin() * scale);
        f.setTopMargin(f.topMargin() * scale);
        f.setBottomMargin(f.bottomMargin() * scale);
        f.setTextIndent(f.textIndent() * scale);
        // Setting the format through a cursor writes it back into the clone's block.
        QTextCursor(block).setBlockFormat(f);
    }
    doc->documentLayout()->setPaintDevice(twipsDevice());
    // With no document margin, document coordinates start at the box's top-left.
    doc->setDocumentMargin(0);
    doc->setTextWidth(width);
    return doc;
}

}  // namespace

void PagePrinter::drawRichText(const QRectF& box, const QTextDocument& source) {
    if (ended_) startDoc();
    // A width below one twip is raised to one, so the layout always gets a positive width.
    std::shared_ptr<QTextDocument> doc = laidOut(source, std::max(1.0, box.width()));
    QStringList texts;
    for (const LaidLine& l : linesOf(*doc))
        if (l.bottom <= box.height() + kSlack) texts << l.text;
    // sourceTop 0: the box shows the document from its top.
    page().items.push_back(RichTextItem{box, doc, 0, texts.join('\n')});
}

void PagePrinter::writeRichText(const QTextDocument& source) {
    if (ended_) startDoc();
    // The width is the room from the current x to the line end, so rich text written mid-line is
    // laid out narrower.
    double width = std::max(1.0, lineEnd() - x_);
    std::shared_ptr<QTextDocument> doc = laidOut(source, width);
    std::vector<LaidLine> lines = linesOf(*doc);
    const double total = doc->size().height();
    double sourceTop = 0;
    // Each pass places one slice, from sourceTop to sliceEnd, on the current page, and moves to a
    // new page while document height remains.
    while (sourceTop < total - kSlack) {
        double room = bottomLimit() - y_;
        double sliceEnd = sourceTop;
        // If the rest fits, the slice runs to the end; otherwise it ends at the bottom of the
        // lowest line that starts at or after sourceTop and ends within the room.
        if (total <= sourceTop + room + kSlack) {
            sliceEnd = total;
        } else {
            for (const LaidLine& l : lines)
                if (l.top >= sourceTop - kSlack && l.bottom <= sourceTop + room + kSlack)
                    sliceEnd = std::max(sliceEnd, l.bottom);
        }
        // No whole line fits, so unless the page is still empty the slice moves to a fresh page
        // and keeps its x.
        if (sliceEnd <= sourceTop + kSlack) {
            if (y_ > top_ + kSlack) {
                double keepX = x_;
                newPage();
                x_ = keepX;
                continue;
            }
            // Not even one line fits on an empty page: it goes there anyway.
            sliceEnd = total;
            // The slice is then the first line ending past sourceTop, which overflows the page.
            for (const LaidLine& l : lines)
                if (l.bottom > sourceTop + kSlack) {
                    sliceEnd = l.bottom;
                    break;
                }
        }
        QStringList texts;
        for (const LaidLine& l : lines)
            if (l.top >= sourceTop - kSlack && l.bottom <= sliceEnd + kSlack) texts << l.text;
        // Example: with 5000 twips of document and 3000 of room, a slice ending at 2900 is placed,
        // y_ grows by 2900 and the next page starts the document at 2900.
        page().items.push_back(
            RichTextItem{QRectF(x_, y_, width, sliceEnd - sourceTop), doc, sourceTop, texts.join('\n')});
        y_ += sliceEnd - sourceTop;
        sourceTop = sliceEnd;
        if (sourceTop < total - kSlack) {
            double keepX = x_;
            newPage();
            x_ = keepX;
        }
    }
    // Writing continues at the start of a line below the text.
    x_ = lineStart();
}

void PagePrinter::drawPicture(const QRectF& box, const QImage& image) {
    if (ended_) startDoc();
    // A null image records nothing.
    if (!image.isNull()) page().items.push_back(PictureItem{box, image});
}

void PagePrinter::drawLine(const QLineF& line, double width) {
    if (ended_) startDoc();
    // The line takes the current colour.
    page().items.push_back(LineItem{line, width, colour_});
}

void PagePrinter::drawBands() {
    QFontMetricsF m = twipsMetrics(bandFont_);
    auto band = [&](Page& page, int number, const QString& text, double y) {
        // A band text has up to three parts split at '|', placed left at the left margin, centred
        // on the paper and right-aligned to the line end; parts after the third are ignored.
        QStringList parts = text.split(QLatin1Char('|'));
        for (qsizetype i = 0; i < parts.size() && i < 3; ++i) {
            QString part = parts[i];
            // %d becomes the page number, counted from 1.
            part.replace("%d", QString::number(number));
            if (part.isEmpty()) continue;
            double w = m.horizontalAdvance(part);
            double x = i == 0 ? left_ : i == 1 ? (pageWidth() - w) / 2 : lineEnd() - w;
            page.items.push_back(TextItem{QPointF(x, y), part, bandFont_, colour_, w, m.lineSpacing()});
        }
    };
    int number = 0;
    for (Page& page : doc_->pages()) {
        ++number;
        // The header is centred vertically in the top margin: with a 1440-twip margin and 240-twip
        // line spacing it sits at 600, and a margin smaller than one line puts it at 0.
        if (!header_.isEmpty()) band(page, number, header_, std::max(0.0, (top_ - m.lineSpacing()) / 2));
        // The footer is centred the same way in the bottom margin, measured up from the paper's
        // bottom edge.
        if (!footer_.isEmpty())
            band(page, number, footer_, pageHeight() - bottom_ + std::max(0.0, (bottom_ - m.lineSpacing()) / 2));
    }
}

}  // namespace print
