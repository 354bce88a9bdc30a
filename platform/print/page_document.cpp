/*
 * Implements the queries on a recorded page and the paper size of a page document.
 */
#include "print/page_document.h"

#include <QPageSize>
#include <QTextDocument>

namespace print {

QStringList Page::texts() const {
    QStringList out;
    for (const PageItem& item : items) {
        // Rich-text slices add their plain text, while pictures and lines add nothing.
        if (auto t = std::get_if<TextItem>(&item))
            out << t->text;
        else if (auto r = std::get_if<RichTextItem>(&item))
            out << r->plainText;
    }
    return out;
}

std::vector<const TextItem*> Page::textItems() const {
    std::vector<const TextItem*> out;
    for (const PageItem& item : items)
        if (auto t = std::get_if<TextItem>(&item)) out.push_back(t);
    return out;
}

PageDocument::PageDocument(const QPageLayout& layout) : layout_(layout) {}

QPageLayout PageDocument::defaultLayout() {
    return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QSizeF PageDocument::pageSize() const {
    QRectF points = layout_.fullRect(QPageLayout::Point);
    // fullRect is in points, so at 20 twips a point a Letter page of 612 by 792 points is 12240 by
    // 15840 twips.
    return points.size() * kTwipsPerPoint;
}

}  // namespace print
