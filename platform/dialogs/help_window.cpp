#include "dialogs/help_window.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>

#include "dialogs/accessibility.h"
#include "dialogs/dialog_service.h"
#include "vbfs/winpath.h"
#include "vbrt/cp1252.h"
#include "vbfs/native_path.h"

namespace dialogs {
namespace {

constexpr const char* kFileProperty = "halvornexHelpFile";
constexpr const char* kContextProperty = "halvornexHelpContext";
constexpr const char* kTitleProperty = "halvornexHelpTitle";

QPointer<HelpWindow>& current() {
    static QPointer<HelpWindow> window;
    return window;
}

QUrl urlOf(const std::string& page, const std::string& anchor) {
    QUrl url = QUrl::fromLocalFile(vbfs::qtName(page));
    if (!anchor.empty()) url.setFragment(vbrt::fromCp1252(anchor));
    return url;
}

bool isTextPage(const std::string& page) {
    const std::string name = vbfs::fileNameOf(page);
    return name.size() > 4 && vbrt::fromCp1252(name.substr(name.size() - 4)).compare(".txt", Qt::CaseInsensitive) == 0;
}

// Whether `path` (canonical) lies inside `folder` (canonical).
bool isInside(const QString& path, const QString& folder) {
    return !folder.isEmpty() && path.startsWith(folder + QLatin1Char('/'));
}

// Pages are HTML in UTF-8; a text page is the suite's Windows-1252 text.
// Page paths, as every path of the suite, are suite text. A page and what
// it shows (its images, its style sheets) are read only from the folder of
// the book the page is in, only when they are regular files, never waiting
// on one (a named pipe) and never more than kMostHelpFileBytes of it.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;

    // The folders of the books whose pages the window shows (canonical).
    void setBooks(QStringList books) { books_ = std::move(books); }
    // The book that holds `path` (canonical): empty for none.
    QString bookOf(const QString& path) const {
        for (const QString& book : books_)
            if (isInside(path, book)) return book;
        return {};
    }

    QVariant loadResource(int type, const QUrl& name) override {
        const QUrl url = name.isRelative() ? source().resolved(name) : name;
        const QString path = url.isLocalFile() ? QFileInfo(url.toLocalFile()).canonicalFilePath() : QString();
        // Every way to a page (a link, Back and Forward, Contents) loads it
        // here first: its own book is then the one folder read while it shows.
        if (type == QTextDocument::HtmlResource) book_ = bookOf(path);
        std::optional<std::string> bytes;
        if (isInside(path, book_)) bytes = vbfs::readFile(vbfs::suiteTextFromQt(path), kMostHelpFileBytes);
        if (type != QTextDocument::HtmlResource) {
            // Nothing, rather than no answer: the document would read the
            // file itself then.
            if (!bytes) return QByteArray();
            return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
        }
        if (!bytes)
            return QStringLiteral("<html><body><p>The help page %1 cannot be shown.</p></body></html>")
                .arg(url.fileName().toHtmlEscaped());
        if (isTextPage(vbfs::suiteTextFromQt(path)))
            return QVariant(QStringLiteral("<pre>") + vbrt::fromCp1252(*bytes).toHtmlEscaped() + "</pre>");
        return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
    }

private:
    QStringList books_;
    QString book_;
};

HelpBrowser& pagesOf(QTextBrowser* browser) { return static_cast<HelpBrowser&>(*browser); }

// A mail link as the desktop gets it: its address with only the subject,
// body, cc and bcc of its fields (another, such as an attachment, could
// name a file of this system).
QUrl mailOnly(QUrl link) {
    const QUrlQuery query(link);
    const auto decoded = query.queryItems(QUrl::FullyDecoded);
    const auto encoded = query.queryItems(QUrl::FullyEncoded);
    QStringList kept;
    for (qsizetype i = 0; i < decoded.size() && i < encoded.size(); ++i) {
        const QString key = decoded[i].first.toLower();
        if (key == QLatin1String("subject") || key == QLatin1String("body") || key == QLatin1String("cc") ||
            key == QLatin1String("bcc"))
            kept << encoded[i].first + QLatin1Char('=') + encoded[i].second;
    }
    link.setQuery(kept.isEmpty() ? QString() : kept.join(QLatin1Char('&')));
    return link;
}

// F1 anywhere in the program: the topic of the focused control or of the
// nearest widget around it that has one.
class HelpKey : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier)) return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        const HelpTopic topic = helpTopicOf(widget);
        if (topic.helpFile.empty()) return false;
        dialogService().showHelp(widget->window(), topic.helpFile, topic.context, topic.title);
        return true;
    }
};

void installHelpKey() {
    static QPointer<HelpKey> filter;
    if (filter || !qApp) return;
    filter = new HelpKey;
    filter->setParent(qApp);
    qApp->installEventFilter(filter);
}

// A page the window shows: HTML or text.
bool isPage(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("html") || suffix == QLatin1String("htm") || suffix == QLatin1String("txt");
}

}  // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName("HelpWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    setAccessibleRole(this, QAccessible::Window);
    // A client reads the window by its title: the page's.
    setWindowTitle(QStringLiteral("Help"));
    resize(720, 560);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    bar_ = new QToolBar(this);
    bar_->setObjectName("HelpBar");
    bar_->setAccessibleName(QStringLiteral("Help navigation"));
    bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    back_ = bar_->addAction(QStringLiteral("< &Back"));
    back_->setObjectName("HelpBack");
    back_->setShortcut(QKeySequence::Back);
    forward_ = bar_->addAction(QStringLiteral("&Forward >"));
    forward_->setObjectName("HelpForward");
    forward_->setShortcut(QKeySequence::Forward);
    contents_ = bar_->addAction(QStringLiteral("&Contents"));
    contents_->setObjectName("HelpContents");
    contents_->setShortcut(Qt::ALT | Qt::Key_Home);
    close_ = bar_->addAction(QStringLiteral("C&lose"));
    close_->setObjectName("HelpClose");
    close_->setShortcut(Qt::Key_Escape);
    connect(close_, &QAction::triggered, this, &QWidget::close);
    // The buttons are Tab stops before the page.
    for (QAction* a : bar_->actions())
        if (QWidget* button = bar_->widgetForAction(a)) button->setFocusPolicy(Qt::TabFocus);
    layout->addWidget(bar_);
    browser_ = new HelpBrowser(this);
    browser_->setObjectName("HelpPage");
    browser_->setAccessibleName(QStringLiteral("Help page"));
    // Links are followed here, each by what it leads to.
    browser_->setOpenLinks(false);
    browser_->setOpenExternalLinks(false);
    giveLinkedDocumentInterface(browser_);
    connect(browser_, &QTextBrowser::anchorClicked, this, &HelpWindow::followLink);
    layout->addWidget(browser_);
    back_->setEnabled(false);
    forward_->setEnabled(false);
    contents_->setEnabled(false);
    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(contents_, &QAction::triggered, this, [this] {
        if (!contentsPage_.empty()) browser_->setSource(urlOf(contentsPage_, ""));
    });
    connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = browser_->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Help") : title);
    });
}

void HelpWindow::followLink(const QUrl& link) {
    const QUrl target = browser_->source().resolved(link);
    const QString scheme = target.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        QDesktopServices::openUrl(target);
        return;
    }
    if (scheme == QLatin1String("mailto")) {
        QDesktopServices::openUrl(mailOnly(target));
        return;
    }
    // Another page of the books (or a place on this one) opens here; a
    // file elsewhere, or a link of any other kind, is not followed.
    if (!target.isLocalFile()) return;
    const QFileInfo file(target.toLocalFile());
    const QString path = file.canonicalFilePath();
    if (path.isEmpty() || !file.isFile() || !isPage(path) || pagesOf(browser_).bookOf(path).isEmpty()) return;
    QUrl page = QUrl::fromLocalFile(path);
    page.setFragment(target.fragment());
    browser_->setSource(page);
    if (target.hasFragment()) browser_->scrollToAnchor(target.fragment());
}

void HelpWindow::open(const HelpPlace& place) {
    // A book's pages link to each other and to the other books of its
    // folder of books; a page of no book only to those beside it.
    QStringList books;
    if (place.book.empty()) {
        books << QFileInfo(vbfs::qtName(place.page)).absoluteDir().canonicalPath();
    } else {
        const QString bookFolder = QFileInfo(vbfs::qtName(place.contents)).absolutePath();
        for (const std::string& book : helpBookFolders(vbfs::suiteTextFromQt(QFileInfo(bookFolder).absolutePath())))
            books << QFileInfo(vbfs::qtName(book)).canonicalFilePath();
    }
    books.removeAll(QString());
    pagesOf(browser_).setBooks(books);
    contentsPage_ = place.contents;
    contents_->setEnabled(!contentsPage_.empty());
    const QUrl url = urlOf(place.page, place.anchor);
    if (browser_->source() == url)
        browser_->reload();
    else
        browser_->setSource(url);
    if (!place.anchor.empty()) browser_->scrollToAnchor(vbrt::fromCp1252(place.anchor));
}

HelpWindow& helpWindow() {
    if (!current()) current() = new HelpWindow;
    return *current();
}

HelpWindow* openHelpWindow() { return current(); }

void setHelpTopic(QWidget* widget, const std::string& helpFile, int context, const std::string& title) {
    if (!widget) return;
    widget->setProperty(kFileProperty, vbrt::fromCp1252(helpFile));
    widget->setProperty(kContextProperty, context);
    widget->setProperty(kTitleProperty, vbrt::fromCp1252(title));
    installHelpKey();
}

HelpTopic helpTopicOf(const QWidget* widget) {
    // A window without a topic of its own (a message box, a dialog that
    // answers F1 itself) does not take its owner's.
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant file = w->property(kFileProperty);
        if (file.isValid())
            return {vbrt::toCp1252(file.toString()), w->property(kContextProperty).toInt(),
                    vbrt::toCp1252(w->property(kTitleProperty).toString())};
        if (w->isWindow()) break;
    }
    return {};
}

}  // namespace dialogs
