#include "print/page_render.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

#include "vbfs/atomic_file.h"
#include "print/twips.h"

namespace print {

void renderPage(QPainter& painter, const PageDocument& document, int index) {
    if (index < 0 || index >= document.pageCount()) return;
    for (const PageItem& item : document.pages()[static_cast<std::size_t>(index)].items) {
        painter.save();
        if (auto t = std::get_if<TextItem>(&item)) {
            QFont f = twipsFont(t->font);
            painter.setFont(f);
            painter.setPen(t->colour);
            painter.drawText(QPointF(t->position.x(), t->position.y() + QFontMetricsF(f, twipsDevice()).ascent()),
                             t->text);
        } else if (auto p = std::get_if<PictureItem>(&item)) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(p->rect, p->image);
        } else if (auto r = std::get_if<RichTextItem>(&item)) {
            painter.translate(r->rect.x(), r->rect.y() - r->sourceTop);
            QRectF clip(0, r->sourceTop, r->rect.width(), r->rect.height());
            painter.setClipRect(clip);
            QAbstractTextDocumentLayout::PaintContext context;
            context.clip = clip;
            r->document->documentLayout()->draw(&painter, context);
        } else if (auto l = std::get_if<LineItem>(&item)) {
            painter.setPen(QPen(l->colour, l->width));
            painter.drawLine(l->line);
        }
        painter.restore();
    }
}

bool paintDocument(const PageDocument& document, QPagedPaintDevice& device, std::string* error) {
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error) *error = "The printer could not start the document.";
        return false;
    }
    for (int i = 0; i < document.pageCount(); ++i) {
        if (i > 0 && !device.newPage()) {
            if (error) *error = "The printer could not start a new page.";
            painter.end();
            return false;
        }
        painter.save();
        painter.scale(device.logicalDpiX() / kTwipsPerInch, device.logicalDpiY() / kTwipsPerInch);
        renderPage(painter, document, i);
        painter.restore();
    }
    return painter.end();
}

QByteArray pdfBytes(const PageDocument& document) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageLayout(document.layout());
        writer.setResolution(1200);
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("VB Halvornex"));
        paintDocument(document, writer);
    }
    return bytes;
}

bool writePdf(const PageDocument& document, const std::string& path, std::string* error) {
    QByteArray bytes = pdfBytes(document);
    if (bytes.isEmpty()) {
        if (error) *error = "The document could not be made into a PDF file.";
        return false;
    }
    return vbfs::writeFileAtomically(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())),
                                     error);
}

}  // namespace print
