// The print preview: PageView shows one page of a document at a zoom, and
// PreviewWindow puts it in a window with page navigation ("First",
// "Previous", "Next", "Last"), "Print", a zoom list and "Close", and a status
// line "Page n of m".
#pragma once

#include <QDialog>
#include <QWidget>

#include <memory>

#include "print/page_document.h"

class QAction;
class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;

namespace print {

class PrintServices;

class PageView : public QWidget {
    Q_OBJECT
public:
    explicit PageView(QWidget* parent = nullptr);
    void setDocument(std::shared_ptr<const PageDocument> document);
    const PageDocument* document() const { return document_.get(); }
    // 1-based; clamped to the pages there are.
    void setPage(int page);
    int page() const { return page_; }
    int pageCount() const { return document_ ? document_->pageCount() : 0; }
    // Percent of the paper's true size.
    void setZoom(int percent);
    int zoom() const { return zoom_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double scale() const;

    std::shared_ptr<const PageDocument> document_;
    int page_ = 1;
    int zoom_ = 100;
};

class PreviewWindow : public QDialog {
    Q_OBJECT
public:
    PreviewWindow(std::shared_ptr<const PageDocument> document, std::shared_ptr<PrintServices> services,
                  const QString& caption, QWidget* parent = nullptr);

    PageView* pageView() const { return view_; }
    QAction* action(const QString& key) const;  // "First", "Previous", "Next", "Last", "Print"
    QComboBox* zoomBox() const { return zoom_; }
    QPushButton* closeButton() const { return close_; }
    QString statusText() const;

private:
    void go(const QString& key);
    void printDocument();
    void updateState();

    std::shared_ptr<const PageDocument> document_;
    std::shared_ptr<PrintServices> services_;
    PageView* view_;
    QScrollArea* scroll_;
    QComboBox* zoom_;
    QPushButton* close_;
    QLabel* status_;
    std::vector<QAction*> actions_;
};

}  // namespace print
