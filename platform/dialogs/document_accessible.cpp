// A page of a text browser as a screen reader or a test client sees it: a
// document whose text can be read and walked, with each link of the page a
// child of its own that Press follows as a click would (the browser's
// anchorClicked).
#include <QAccessibleWidget>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

#include "dialogs/accessibility.h"

namespace dialogs {
namespace {

constexpr const char* kDocumentProperty = "halvornexLinkedDocument";

struct Link {
    int start, end;
    QString href;
};

std::vector<Link> linksOf(const QTextDocument& document) {
    std::vector<Link> links;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            if (!format.isAnchor() || format.anchorHref().isEmpty()) continue;
            const int start = fragment.position(), end = start + fragment.length();
            // A link drawn in several fragments (a bold word inside it) is one.
            if (!links.empty() && links.back().end == start && links.back().href == format.anchorHref())
                links.back().end = end;
            else
                links.push_back({start, end, format.anchorHref()});
        }
    return links;
}

class LinkAccessible : public QAccessibleInterface,
                       public QAccessibleActionInterface,
                       public QAccessibleHyperlinkInterface {
public:
    LinkAccessible(QTextBrowser* browser, Link link) : browser_(browser), link_(std::move(link)) {}

    bool isValid() const override { return !browser_.isNull(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return parent() ? parent()->window() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(browser_.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return words();
        if (t == QAccessible::Value || t == QAccessible::Description) return link_.href;
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!browser_) return {};
        QTextCursor c(browser_->document());
        c.setPosition(link_.start);
        const QRect first = browser_->cursorRect(c);
        c.setPosition(link_.end);
        const QRect last = browser_->cursorRect(c);
        const QRect area = first.united(last);
        return QRect(browser_->viewport()->mapToGlobal(area.topLeft()), area.size());
    }
    QAccessible::Role role() const override { return QAccessible::Link; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = true;
        s.linked = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        if (type == QAccessible::HyperlinkInterface) return static_cast<QAccessibleHyperlinkInterface*>(this);
        return nullptr;
    }

    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override {
        if (browser_ && name == pressAction()) emit browser_->anchorClicked(QUrl(link_.href));
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    QString anchor() const override { return words(); }
    QString anchorTarget() const override { return link_.href; }
    int startIndex() const override { return link_.start; }
    int endIndex() const override { return link_.end; }

    const Link& link() const { return link_; }

private:
    QString words() const {
        if (!browser_) return {};
        QTextCursor c(browser_->document());
        c.setPosition(link_.start);
        c.setPosition(link_.end, QTextCursor::KeepAnchor);
        return c.selectedText().simplified();
    }

    QPointer<QTextBrowser> browser_;
    Link link_;
};

class DocumentAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit DocumentAccessible(QTextBrowser* browser) : QAccessibleWidget(browser, QAccessible::Document) {}
    ~DocumentAccessible() override { dropLinks(); }

    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    // The links, in the order of the page.
    int childCount() const override { return static_cast<int>(links().size()); }
    QAccessibleInterface* child(int index) const override {
        const std::vector<QAccessible::Id>& ids = links();
        if (index < 0 || index >= static_cast<int>(ids.size())) return nullptr;
        return QAccessible::accessibleInterface(ids[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        const std::vector<QAccessible::Id>& ids = links();
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (QAccessible::accessibleInterface(ids[i]) == child) return static_cast<int>(i);
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (int i = 0; i < childCount(); ++i)
            if (child(i)->rect().contains(x, y)) return child(i);
        return nullptr;
    }

    // The text of the page.
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        const QTextCursor c = browser()->textCursor();
        if (index == 0 && c.hasSelection()) *start = c.selectionStart(), *end = c.selectionEnd();
    }
    int selectionCount() const override { return browser()->textCursor().hasSelection() ? 1 : 0; }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int) override {
        QTextCursor c = browser()->textCursor();
        c.clearSelection();
        browser()->setTextCursor(c);
    }
    void setSelection(int, int start, int end) override {
        QTextCursor c = cursorAt(start);
        c.setPosition(clamped(end), QTextCursor::KeepAnchor);
        browser()->setTextCursor(c);
    }
    int cursorPosition() const override { return browser()->textCursor().position(); }
    void setCursorPosition(int position) override { browser()->setTextCursor(cursorAt(position)); }
    QString text(int start, int end) const override {
        QTextCursor c = cursorAt(start);
        c.setPosition(clamped(end), QTextCursor::KeepAnchor);
        return c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    }
    int characterCount() const override { return browser()->document()->characterCount() - 1; }
    QRect characterRect(int offset) const override {
        const QRect r = browser()->cursorRect(cursorAt(offset));
        return QRect(browser()->viewport()->mapToGlobal(r.topLeft()), r.size());
    }
    int offsetAtPoint(const QPoint& point) const override {
        return browser()->cursorForPosition(browser()->viewport()->mapFromGlobal(point)).position();
    }
    void scrollToSubstring(int start, int) override { browser()->setTextCursor(cursorAt(start)); }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;
        return {};
    }
    using QAccessibleWidget::text;

private:
    QTextBrowser* browser() const { return static_cast<QTextBrowser*>(widget()); }
    int clamped(int position) const { return std::clamp(position, 0, std::max(0, characterCount())); }
    QTextCursor cursorAt(int position) const {
        QTextCursor c(browser()->document());
        c.setPosition(clamped(position));
        return c;
    }

    // The link interfaces of the page shown now, made again when the page
    // or its text changes.
    const std::vector<QAccessible::Id>& links() const {
        const QTextDocument* document = browser()->document();
        if (document != document_ || document->revision() != revision_) {
            dropLinks();
            document_ = document;
            revision_ = document->revision();
            for (const Link& link : linksOf(*document))
                ids_.push_back(QAccessible::registerAccessibleInterface(new LinkAccessible(browser(), link)));
        }
        return ids_;
    }
    void dropLinks() const {
        for (QAccessible::Id id : ids_) QAccessible::deleteAccessibleInterface(id);
        ids_.clear();
    }

    mutable std::vector<QAccessible::Id> ids_;
    mutable const QTextDocument* document_ = nullptr;
    mutable int revision_ = -1;
};

QAccessibleInterface* documentFactory(const QString&, QObject* object) {
    auto* browser = qobject_cast<QTextBrowser*>(object);
    if (!browser || !browser->property(kDocumentProperty).toBool()) return nullptr;
    return new DocumentAccessible(browser);
}

}  // namespace

void giveLinkedDocumentInterface(QTextBrowser* browser) {
    static const bool installed = [] {
        QAccessible::installFactory(documentFactory);
        return true;
    }();
    (void)installed;
    browser->setProperty(kDocumentProperty, true);
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(browser);
        made && made->role() != QAccessible::Document)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace dialogs
