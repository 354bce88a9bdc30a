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
#include <QVBoxLayout>

#include "dialogs/accessibility.h"
#include "dialogs/dialog_service.h"
#include "fs/winpath.h"
#include "vbrt/cp1252.h"
#include "fs/native_path.h"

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

// Pages are HTML in UTF-8; a text page is the suite's Windows-1252 text.
// Page paths, as every path of the suite, are suite text.
class HelpBrowser : public QTextBrowser {
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override {
        if (type == QTextDocument::HtmlResource && name.isLocalFile() &&
            isTextPage(vbfs::suiteTextFromQt(name.toLocalFile()))) {
            const std::optional<std::string> text = vbfs::readFile(vbfs::suiteTextFromQt(name.toLocalFile()));
            if (text) return QVariant(QStringLiteral("<pre>") + vbrt::fromCp1252(*text).toHtmlEscaped() + "</pre>");
        }
        return QTextBrowser::loadResource(type, name);
    }
};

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
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("mailto")) {
        QDesktopServices::openUrl(target);
        return;
    }
    // Another page of the books (or a place on this one) opens here; a
    // file elsewhere, or a link of any other kind, is not followed.
    if (!target.isLocalFile() || pagesRoot_.isEmpty()) return;
    const QFileInfo file(target.toLocalFile());
    const QString path = file.canonicalFilePath();
    if (path.isEmpty() || !file.isFile() || !isPage(path) || !path.startsWith(pagesRoot_ + QLatin1Char('/'))) return;
    QUrl page = QUrl::fromLocalFile(path);
    page.setFragment(target.fragment());
    browser_->setSource(page);
    if (target.hasFragment()) browser_->scrollToAnchor(target.fragment());
}

void HelpWindow::open(const HelpPlace& place) {
    // A book's pages link to each other across the books' folder; a page
    // of its own only to those beside it.
    const QFileInfo page(vbfs::qtName(place.page));
    pagesRoot_ = place.book.empty() ? page.absoluteDir().canonicalPath()
                                    : QFileInfo(page.absolutePath()).absoluteDir().canonicalPath();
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
