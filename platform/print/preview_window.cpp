#include "print/preview_window.h"

#include <QAccessibleWidget>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "dialogs/dialog_service.h"
#include "print/page_render.h"
#include "print/print_services.h"
#include "vbrt/cp1252.h"

namespace print {

namespace {
constexpr int kGap = 12;  // pixels of grey around the paper

// The page as a screen reader reads it: a document named "Page n of m",
// whose text is what is printed on that page, line by line; the caret is
// not shown and nothing can be selected.
class PageAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit PageAccessible(PageView* view) : QAccessibleWidget(view, QAccessible::Document) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return PageView::tr("Page %1 of %2").arg(view()->page()).arg(view()->pageCount());
        if (t == QAccessible::Value) return pageText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }

    // The text interface: the page's text, read-only.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return cursor_; }
    void setCursorPosition(int position) override { cursor_ = std::clamp(position, 0, characterCount()); }
    QString text(int start, int end) const override { return pageText().mid(start, end - start); }
    int characterCount() const override { return static_cast<int>(pageText().size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* start, int* end) const override {
        *start = 0;
        *end = std::max(offset, characterCount());
        return {};
    }

private:
    PageView* view() const { return static_cast<PageView*>(widget()); }
    QString pageText() const {
        const PageDocument* document = view()->document();
        if (!document || view()->page() < 1 || view()->page() > document->pageCount()) return {};
        return document->pages()[static_cast<std::size_t>(view()->page() - 1)].texts().join(QLatin1Char('\n'));
    }
    int cursor_ = 0;
};

QAccessibleInterface* pageFactory(const QString& key, QObject* object) {
    if (key != QLatin1String("print::PageView")) return nullptr;
    if (auto* view = qobject_cast<PageView*>(object)) return new PageAccessible(view);
    return nullptr;
}

}  // namespace

PageView::PageView(QWidget* parent) : QWidget(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(pageFactory);
        return true;
    }();
    (void)installed;
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);
}

void PageView::setDocument(std::shared_ptr<const PageDocument> document) {
    document_ = std::move(document);
    page_ = 1;
    updateGeometry();
    adjustSize();
    update();
}

void PageView::setPage(int page) {
    page_ = std::clamp(page, 1, std::max(1, pageCount()));
    update();
    // A screen reader reads the page turned to.
    QAccessibleEvent named(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&named);
}

void PageView::setZoom(int percent) {
    zoom_ = std::clamp(percent, 10, 400);
    updateGeometry();
    adjustSize();
    update();
}

double PageView::scale() const { return zoom_ / 100.0 * logicalDpiX() / kTwipsPerInch; }

QSize PageView::sizeHint() const {
    if (!document_) return {200, 200};
    QSizeF paper = document_->pageSize() * scale();
    return {static_cast<int>(std::ceil(paper.width())) + 2 * kGap,
            static_cast<int>(std::ceil(paper.height())) + 2 * kGap};
}

void PageView::paintEvent(QPaintEvent*) {
    if (!document_) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QSizeF paper = document_->pageSize() * scale();
    QRectF sheet(kGap, kGap, paper.width(), paper.height());
    painter.fillRect(sheet.translated(3, 3), QColor(80, 80, 80));
    painter.fillRect(sheet, Qt::white);
    painter.translate(kGap, kGap);
    painter.scale(scale(), scale());
    renderPage(painter, *document_, page_ - 1);
}

PreviewWindow::PreviewWindow(std::shared_ptr<const PageDocument> document, std::shared_ptr<PrintServices> services,
                             const QString& caption, QWidget* parent)
    : QDialog(parent), document_(std::move(document)), services_(std::move(services)) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolbar = new QToolBar(this);
    // Each button has a key, shown in its tip, and is a Tab stop.
    const struct {
        const char* key;
        QString text;
        QKeyCombination shortcut;
    } pages[] = {{"First", tr("First"), Qt::CTRL | Qt::Key_Home},
                 {"Previous", tr("Previous"), QKeyCombination(Qt::Key_PageUp)},
                 {"Next", tr("Next"), QKeyCombination(Qt::Key_PageDown)},
                 {"Last", tr("Last"), Qt::CTRL | Qt::Key_End}};
    auto keyed = [toolbar](QAction* a, const QString& tip, const QKeySequence& shortcut) {
        a->setShortcut(shortcut);
        a->setToolTip(tip + " (" + shortcut.toString(QKeySequence::NativeText) + ")");
        if (QWidget* button = toolbar->widgetForAction(a)) button->setFocusPolicy(Qt::TabFocus);
    };
    for (const auto& page : pages) {
        QAction* a = toolbar->addAction(page.text);
        a->setObjectName(page.key);
        keyed(a, page.text, QKeySequence(page.shortcut));
        connect(a, &QAction::triggered, this, [this, key = QString(QLatin1String(page.key))] { go(key); });
        actions_.push_back(a);
    }
    toolbar->addSeparator();
    QAction* printAction = toolbar->addAction(tr("Print"));
    printAction->setObjectName("Print");
    keyed(printAction, tr("Print"), QKeySequence::Print);
    connect(printAction, &QAction::triggered, this, &PreviewWindow::printDocument);
    actions_.push_back(printAction);
    toolbar->addSeparator();
    auto* zoomLabel = new QLabel(tr("&Zoom:"), toolbar);
    toolbar->addWidget(zoomLabel);
    zoom_ = new QComboBox(toolbar);
    zoom_->setToolTip(tr("Zoom"));
    zoom_->addItems({"50", "75", "100", "150", "200"});
    zoomLabel->setBuddy(zoom_);
    toolbar->addWidget(zoom_);
    close_ = new QPushButton(tr("Close"), toolbar);
    toolbar->addWidget(close_);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(toolbar);

    view_ = new PageView;
    view_->setDocument(document_);
    scroll_ = new QScrollArea(this);
    scroll_->setBackgroundRole(QPalette::Dark);
    scroll_->setWidget(view_);
    // The keys go to the page, never to the area round it.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setFocusProxy(view_);
    scroll_->setAlignment(Qt::AlignHCenter);
    layout->addWidget(scroll_, 1);

    auto* bar = new QStatusBar(this);
    status_ = new QLabel(bar);
    bar->addWidget(status_, 1);
    layout->addWidget(bar);

    connect(zoom_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        view_->setZoom(text.trimmed().toInt());
        view_->setFocus();
    });
    zoom_->setCurrentIndex(2);
    view_->setZoom(100);
    resize(760, 640);
    updateState();
}

QAction* PreviewWindow::action(const QString& key) const {
    for (QAction* a : actions_)
        if (a->objectName() == key) return a;
    return nullptr;
}

QString PreviewWindow::statusText() const { return status_->text(); }

void PreviewWindow::go(const QString& key) {
    int page = view_->page(), count = view_->pageCount();
    if (key == "First")
        page = 1;
    else if (key == "Previous" && page > 1)
        --page;
    else if (key == "Next" && page < count)
        ++page;
    else if (key == "Last")
        page = count;
    view_->setPage(page);
    view_->setFocus();
    updateState();
}

void PreviewWindow::printDocument() {
    QString suggested = document_->title.isEmpty() ? QStringLiteral("report.pdf") : document_->title + ".pdf";
    std::optional<PrintTarget> target = services_->choosePrintTarget(this, suggested);
    if (target) {
        std::string error;
        if (!deliver(*services_, *document_, *target, &error))
            dialogs::dialogService().message(this, error, vbrt::toCp1252(windowTitle()), vbrt::msgbox::kExclamation);
    }
    view_->setFocus();
}

void PreviewWindow::updateState() {
    int page = view_->page(), count = view_->pageCount();
    action("First")->setEnabled(page > 1);
    action("Previous")->setEnabled(page > 1);
    action("Next")->setEnabled(page < count);
    action("Last")->setEnabled(page < count);
    status_->setText(tr("Page %1 of %2").arg(page).arg(count));
}

}  // namespace print
