// A printed document as a list of pages, each a list of what was drawn
// where, in twips (1440 per inch) from the paper's top-left corner. The page
// printer records into it; previews, printers and PDF files render from it,
// and tests read it to see what was drawn where and on which page.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <memory>
#include <variant>
#include <vector>

class QTextDocument;

namespace print {

inline constexpr double kTwipsPerInch = 1440.0;
inline constexpr double kTwipsPerPoint = 20.0;

// Text in one line; `position` is the top-left of its line box, `width` and
// `height` its extent in its font.
struct TextItem {
    QPointF position;
    QString text;
    QFont font;  // sized in points
    QColor colour;
    double width = 0;
    double height = 0;
};

struct PictureItem {
    QRectF rect;
    QImage image;
};

// A slice of a laid-out rich-text document: the part from `sourceTop`
// (document coordinates, twips) of `rect`'s height, drawn in `rect`.
struct RichTextItem {
    QRectF rect;
    std::shared_ptr<const QTextDocument> document;
    double sourceTop = 0;
    QString plainText;  // the text of the lines in the slice
};

struct LineItem {
    QLineF line;
    double width = 15;
    QColor colour = Qt::black;
};

using PageItem = std::variant<TextItem, PictureItem, RichTextItem, LineItem>;

struct Page {
    std::vector<PageItem> items;

    // Texts in drawing order, plain text of rich-text slices included.
    QStringList texts() const;
    // The text items only.
    std::vector<const TextItem*> textItems() const;
    // True when nothing was drawn on it.
    bool isEmpty() const { return items.empty(); }
};

class PageDocument {
public:
    explicit PageDocument(const QPageLayout& layout = defaultLayout());

    // Letter, portrait, no margins: the page printer keeps margins itself.
    static QPageLayout defaultLayout();

    const QPageLayout& layout() const { return layout_; }
    // The paper in twips.
    QSizeF pageSize() const;

    std::vector<Page>& pages() { return pages_; }
    const std::vector<Page>& pages() const { return pages_; }
    int pageCount() const { return static_cast<int>(pages_.size()); }

    QString title;

private:
    QPageLayout layout_;
    std::vector<Page> pages_;
};

}  // namespace print
