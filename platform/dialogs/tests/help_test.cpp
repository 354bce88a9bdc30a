#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QPointer>
#include <QToolBar>
#include <QDialog>
#include <QImage>
#include <QPixmap>
#include <QLineEdit>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QTextBrowser>
#include <QUrl>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "dialogs/accessibility.h"
#include "dialogs/dialog_service.h"
#include "dialogs/help_books.h"
#include "dialogs/help_window.h"
#include "dialogs/message_columns.h"
#include "testsupport/accessibility_check.h"
#include "testsupport/recording_dialog_service.h"
#include "testsupport/temp_dir.h"
#include "vbfs/native_path.h"

namespace {

namespace fs = std::filesystem;

// A program folder (with an accented name) holding a book "guide" that
// takes the place of OLD.HLP and of Other.hlp.
class HelpBookTest : public ::testing::Test {
protected:
    void SetUp() override {
        // On disk the folder's name is UTF-8; the suite names it in its own
        // text.
        bin_ = vbfs::suiteTextFromNative(dir_.path()) + "/Caf\xe9 bin";
        dir_.write("Caf\xc3\xa9 bin/help/books.txt",
                   "# old file   book   table\r\nOLD.HLP guide contexts.txt\r\nother.HLP guide other.txt\r\n");
        dir_.write("Caf\xc3\xa9 bin/help/guide/contexts.txt",
                   "# context page\n0 index.html\n7 page.html#seven\n8 page.html\n");
        dir_.write("Caf\xc3\xa9 bin/help/guide/other.txt", "3 page.html#eight\n");
        dir_.write("Caf\xc3\xa9 bin/help/guide/index.html",
                   "<html><head><title>Guide</title></head><body><h1>Contents</h1>"
                   "<a href=\"page.html#seven\">Seven</a></body></html>");
        std::string page = "<html><head><title>Page</title></head><body><h1>Top</h1>";
        for (int i = 0; i < 80; ++i) page += "<p>filler " + std::to_string(i) + "</p>";
        page += "<h2><a name=\"seven\" id=\"seven\"></a>Seven</h2>";
        for (int i = 0; i < 80; ++i) page += "<p>more " + std::to_string(i) + "</p>";
        page += "<h2><a name=\"eight\" id=\"eight\"></a>Eight</h2></body></html>";
        dir_.write("Caf\xc3\xa9 bin/help/guide/page.html", page);
        dir_.write("Caf\xc3\xa9 bin/Loose.htm", "<html><body>loose</body></html>");
    }
    testsupport::TempDir dir_;
    std::string bin_;
};

std::string placeText(const std::optional<dialogs::HelpPlace>& place) {
    if (!place) return "(nothing)";
    return place->book + "|" + fs::path(place->page).filename().string() + "#" + place->anchor;
}

TEST_F(HelpBookTest, OldHelpFilesOpenTheirBookAtTheContextsAnchor) {
    const struct {
        std::string file;
        int context;
        std::string place;
    } cases[] = {
        {"OLD.HLP", 7, "guide|page.html#seven"},
        {"old.hlp", 7, "guide|page.html#seven"},  // letter case does not matter
        {"Old.Hlp", 8, "guide|page.html#"},       // a page without an anchor
        {"OLD.HLP", 0, "guide|index.html#"},
        {"OLD.HLP", 99, "guide|index.html#"},       // unknown context: the contents
        {"OTHER.HLP", 3, "guide|page.html#eight"},  // a second table of the same book
        {"Loose.htm", 5, "|Loose.htm#"},            // a page that is no book's opens itself
        {"NONE.HLP", 0, "(nothing)"},
        {"Missing.html", 0, "(nothing)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " " + std::to_string(c.context));
        EXPECT_EQ(placeText(dialogs::helpPlace(bin_ + "/" + c.file, c.context)), c.place);
    }
    EXPECT_TRUE(dialogs::hasHelpBook(bin_ + "/Old.hlp"));
    EXPECT_FALSE(dialogs::hasHelpBook(bin_ + "/None.hlp"));
    EXPECT_EQ(dialogs::helpPlace(bin_ + "/OLD.HLP", 7)->contents, bin_ + "/help/guide/index.html");
}

TEST(HelpBooks, ANameWithoutAFolderFindsTheBooksBesideThePrograms) {
    // The suite's own books, built beside the programs.
    const std::optional<dialogs::HelpPlace> place = dialogs::helpPlace("Vbhlv5.hlp", 12);
    ASSERT_TRUE(place);
    EXPECT_EQ(place->book, "addin");
    EXPECT_EQ(place->page, std::string(KS_BIN_DIR) + "/help/addin/options.html");
    EXPECT_EQ(place->anchor, "options");
}

// Every context of every table of the built books names a page that exists
// and an anchor in it; every link of every page leads to a page and anchor
// that exist.
TEST(HelpBooks, EveryAnchorTheTablesAndLinksNameExistsInTheBuiltPages) {
    const fs::path help = fs::path(KS_BIN_DIR) / "help";
    ASSERT_TRUE(fs::exists(help / "books.txt"));
    auto read = [](const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    std::map<fs::path, std::set<std::string>> anchors;  // page -> its anchors
    const std::regex anchor(R"((?:name|id)=\"([^\"]+)\")");
    for (const auto& entry : fs::recursive_directory_iterator(help)) {
        if (entry.path().extension() != ".html") continue;
        const std::string text = read(entry.path());
        auto& set = anchors[entry.path()];
        for (std::sregex_iterator m(text.begin(), text.end(), anchor), end; m != end; ++m) set.insert((*m)[1]);
    }
    auto check = [&](const fs::path& page, const std::string& name, const std::string& where) {
        SCOPED_TRACE(where);
        ASSERT_TRUE(anchors.count(page)) << page << " is no page of the books";
        if (!name.empty()) {
            EXPECT_TRUE(anchors[page].count(name)) << page << " has no anchor " << name;
        }
    };
    int tables = 0, contexts = 0;
    std::istringstream books(read(help / "books.txt"));
    for (std::string line; std::getline(books, line);) {
        std::istringstream words(line);
        std::string old, book, table;
        if (!(words >> old >> book >> table) || old[0] == '#') continue;
        ++tables;
        std::istringstream rows(read(help / book / table));
        ASSERT_TRUE(fs::exists(help / book / "index.html")) << book;
        for (std::string row; std::getline(rows, row);) {
            std::istringstream r(row);
            std::string number, target;
            if (!(r >> number >> target) || number[0] == '#') continue;
            ++contexts;
            const auto hash = target.find('#');
            check(help / book / target.substr(0, hash), hash == std::string::npos ? "" : target.substr(hash + 1),
                  book + "/" + table + " " + number);
        }
    }
    EXPECT_GE(tables, 5);
    EXPECT_GE(contexts, 30);
    const std::regex link(R"(href=\"([^\":]+)\")");
    for (const auto& [page, names] : anchors) {
        const std::string text = read(page);
        for (std::sregex_iterator m(text.begin(), text.end(), link), end; m != end; ++m) {
            const std::string target = (*m)[1];
            const auto hash = target.find('#');
            const fs::path file = hash == 0 ? page : (page.parent_path() / target.substr(0, hash)).lexically_normal();
            check(file, hash == std::string::npos ? "" : target.substr(hash + 1), page.string() + " -> " + target);
        }
    }
}

std::string readPage(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The pages speak of captions as the user sees them: an accelerator's "&"
// (an underlined letter on the screen) never shows as a character.
TEST(HelpBooks, NoPageShowsACaptionsAcceleratorMark) {
    const fs::path help = fs::path(KS_BIN_DIR) / "help";
    const std::regex mark("&amp;[A-Za-z]");
    int pages = 0;
    for (const auto& entry : fs::recursive_directory_iterator(help)) {
        if (entry.path().extension() != ".html") continue;
        ++pages;
        const std::string text = readPage(entry.path());
        std::smatch m;
        EXPECT_FALSE(std::regex_search(text, m, mark)) << entry.path() << ": " << m.str(0);
    }
    EXPECT_GT(pages, 5);
}

// The limits page names every old help file that a book takes the place of.
TEST(HelpBooks, TheLimitsPageNamesEveryHelpFileTheBooksReplace) {
    const fs::path help = fs::path(KS_BIN_DIR) / "help";
    std::string limits = readPage(help / "addin" / "limits.html");
    for (char& c : limits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::istringstream books(readPage(help / "books.txt"));
    int named = 0;
    for (std::string line; std::getline(books, line);) {
        std::istringstream words(line);
        std::string old;
        if (!(words >> old) || old[0] == '#') continue;
        ++named;
        EXPECT_NE(limits.find("<TT>" + old + "</TT>"), std::string::npos) << old;
    }
    EXPECT_GE(named, 5);
}

TEST_F(HelpBookTest, TheHelpWindowOpensAtTheAnchorWithBackForwardAndContents) {
    dialogs::setDialogService(dialogs::qtDialogService());
    dialogs::dialogService().showHelp(nullptr, bin_ + "/OLD.HLP", 7, "Test");
    dialogs::HelpWindow* window = dialogs::openHelpWindow();
    ASSERT_NE(window, nullptr);
    QTextBrowser* page = window->browser();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(page->source().fileName(), "page.html");
    EXPECT_EQ(page->source().fragment(), "seven");
    EXPECT_GT(page->verticalScrollBar()->value(), 0) << "the page is shown at its anchor, not at its top";
    EXPECT_EQ(window->windowTitle(), "Page");
    EXPECT_FALSE(window->backAction()->isEnabled());
    ASSERT_TRUE(window->contentsAction()->isEnabled());

    window->contentsAction()->trigger();
    EXPECT_EQ(page->source().fileName(), "index.html");
    EXPECT_EQ(window->windowTitle(), "Guide");
    ASSERT_TRUE(window->backAction()->isEnabled());
    window->backAction()->trigger();
    EXPECT_EQ(page->source().fileName(), "page.html");
    EXPECT_EQ(page->source().fragment(), "seven");
    ASSERT_TRUE(window->forwardAction()->isEnabled());
    window->forwardAction()->trigger();
    EXPECT_EQ(page->source().fileName(), "index.html");

    // A second request reuses the window: one more step in its history.
    dialogs::dialogService().showHelp(nullptr, bin_ + "/other.hlp", 3, "Test");
    EXPECT_EQ(dialogs::openHelpWindow(), window);
    EXPECT_EQ(page->source().fragment(), "eight");
    window->backAction()->trigger();
    EXPECT_EQ(page->source().fileName(), "index.html");
    // A look at a page of the suite's own books, when asked for.
    const QByteArray shots = qgetenv("KS_SCREENSHOT_DIR");
    if (!shots.isEmpty()) {
        dialogs::dialogService().showHelp(nullptr, "Vbhlv5.hlp", 62, "Test");
        window->resize(720, 520);
        QTest::qWait(200);
        window->grab().save(QString::fromLocal8Bit(shots) + "/help_window.png");
        dialogs::dialogService().showHelp(nullptr, "VBHLVTSM.HLP", 20, "Test");
        QTest::qWait(200);
        window->grab().save(QString::fromLocal8Bit(shots) + "/help_window_tsm.png");
        QTimer::singleShot(500, [shots] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                box->grab().save(QString::fromLocal8Bit(shots) + "/message_columns.png");
                box->close();
            }
        });
        dialogs::dialogService().message(nullptr,
                                         "Unable to recognize this type of file.\r\n\r\nThe recognized files:\r\n\r\n"
                                         "(may run)\t-  programs\r\nexe, dll\t\t-  OLE servers\r\n"
                                         "html, htm, hlp\t-  help files\r\n",
                                         "Test", 0);
    }
    window->close();
    QApplication::processEvents();
    dialogs::setDialogService(nullptr);
}

// Where the desktop was asked to open a link.
class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    explicit DesktopRecorder(const QStringList& schemes) : schemes_(schemes) {
        for (const QString& scheme : schemes_) QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~DesktopRecorder() override {
        for (const QString& scheme : schemes_) QDesktopServices::unsetUrlHandler(scheme);
    }
    std::vector<std::string> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url.toString(QUrl::FullyEncoded).toStdString()); }

private:
    QStringList schemes_;
};

// A page of links of every kind, in a book beside a second book, with a
// page outside the books.
class HelpLinkTest : public HelpBookTest {
protected:
    void SetUp() override {
        HelpBookTest::SetUp();
        dir_.write("Caf\xc3\xa9 bin/help/books.txt",
                   "OLD.HLP guide contexts.txt\r\nSECOND.HLP second contexts.txt\r\n");
        dir_.write("Caf\xc3\xa9 bin/help/guide/contexts.txt", "0 index.html\n5 links.html\n");
        dir_.write("Caf\xc3\xa9 bin/help/second/contexts.txt", "0 index.html\n");
        dir_.write("Caf\xc3\xa9 bin/help/second/index.html",
                   "<html><head><title>Second</title></head><body>2</body></html>");
        const QString book = QString::fromUtf8(dir_.path().c_str()) + QString::fromUtf8("/Caf\xc3\xa9 bin/help/guide/");
        std::string page = "<html><head><title>Links \xc3\xa9</title></head><body>";
        for (std::size_t i = 0; i < links().size(); ++i) {
            QString href = QString::fromUtf8(links()[i].href);
            href.replace("BOOK/", QUrl::fromLocalFile(book).toString());
            page += "<p><a href=\"" + href.toStdString() + "\">Link " + std::to_string(i) + "</a></p>";
        }
        dir_.write("Caf\xc3\xa9 bin/help/guide/links.html", page + "</body></html>");
    }
    struct Link {
        const char* href;
        const char* desktop;  // what the desktop is asked to open; empty: nothing
        const char* shown;    // the page the window shows then, with its anchor
    };
    static const std::vector<Link>& links() {
        static const std::vector<Link> all = {
            {"page.html#eight", "", "page.html#eight"},
            {"../second/index.html", "", "index.html#"},
            {"BOOK/page.html#seven", "", "page.html#seven"},
            {"#top", "", "links.html#top"},
            {"http://example.com/caf%C3%A9", "http://example.com/caf%C3%A9", "links.html#"},
            {"https://example.com/", "https://example.com/", "links.html#"},
            {"MAILTO:help@example.com", "mailto:help@example.com", "links.html#"},
            // Only the subject, body, cc and bcc go with a mail address.
            {"mailto:help@example.com?Subject=Caf%C3%A9&attach=/etc/passwd&body=a%26b&ATTACHMENT=x&cc=c@example.com"
             "&to=d@example.com&bcc=e@example.com&%61ttach=y",
             "mailto:help@example.com?Subject=Caf%C3%A9&body=a%26b&cc=c@example.com&bcc=e@example.com", "links.html#"},
            {"mailto:help@example.com?attach=%2Fetc%2Fpasswd", "mailto:help@example.com", "links.html#"},
            {"file:///etc/passwd", "", "links.html#"},
            {"BOOK/../../Loose.htm", "", "links.html#"},
            {"x-anything://run?now", "", "links.html#"},
            {"javascript:alert(1)", "", "links.html#"},
        };
        return all;
    }
};

// A click on a link of a help page: another page of the books opens in the
// window, a web or mail address goes to the desktop, nothing else goes
// anywhere (a file outside the books, a link of another kind).
TEST_F(HelpLinkTest, AClickOpensBookPagesInTheWindowAndOnlyWebAndMailOnTheDesktop) {
    dialogs::setDialogService(dialogs::qtDialogService());
    DesktopRecorder desktop({"http", "https", "mailto", "file", "x-anything", "javascript"});
    for (std::size_t i = 0; i < links().size(); ++i) {
        const Link& link = links()[i];
        SCOPED_TRACE(link.href);
        dialogs::dialogService().showHelp(nullptr, bin_ + "/OLD.HLP", 5, "Test");
        dialogs::HelpWindow* window = dialogs::openHelpWindow();
        ASSERT_TRUE(window);
        QTextBrowser* page = window->browser();
        ASSERT_EQ(page->source().fileName(), "links.html");
        const QTextCursor found = page->document()->find("Link " + QString::number(i));
        ASSERT_FALSE(found.isNull());
        QTextCursor middle(page->document());
        middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
        page->setTextCursor(middle);
        page->ensureCursorVisible();
        desktop.opened.clear();
        QTest::mouseClick(page->viewport(), Qt::LeftButton, Qt::NoModifier, page->cursorRect(middle).center());
        EXPECT_EQ(desktop.opened,
                  link.desktop[0] ? std::vector<std::string>{link.desktop} : std::vector<std::string>{});
        EXPECT_EQ((page->source().fileName() + "#" + page->source().fragment()).toStdString(), link.shown);
    }
    dialogs::openHelpWindow()->close();
    QApplication::processEvents();
    dialogs::setDialogService(nullptr);
}

// The window as a client reads it: named by the page's title; the page a
// document whose text reads out and whose links are its children, named
// by their words, which Press follows as a click does.
TEST_F(HelpLinkTest, ThePageIsADocumentWhoseLinksAClientPresses) {
    dialogs::setDialogService(dialogs::qtDialogService());
    DesktopRecorder desktop({"http", "https", "mailto", "file", "x-anything", "javascript"});
    dialogs::dialogService().showHelp(nullptr, bin_ + "/OLD.HLP", 5, "Test");
    dialogs::HelpWindow* window = dialogs::openHelpWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window)->text(QAccessible::Name), QString::fromUtf8("Links é"));
    QAccessibleInterface* document = QAccessible::queryAccessibleInterface(window->browser());
    ASSERT_TRUE(document);
    EXPECT_EQ(document->role(), QAccessible::Document);
    ASSERT_TRUE(document->textInterface());
    EXPECT_TRUE(document->textInterface()->text(0, document->textInterface()->characterCount()).contains("Link 4"));
    ASSERT_EQ(document->childCount(), static_cast<int>(links().size()));
    for (int i = 0; i < document->childCount(); ++i) {
        QAccessibleInterface* link = document->child(i);
        ASSERT_TRUE(link);
        EXPECT_EQ(link->role(), QAccessible::Link);
        EXPECT_EQ(link->text(QAccessible::Name), "Link " + QString::number(i));
        EXPECT_EQ(document->indexOfChild(link), i);
    }
    // Press on the web link asks the desktop; on a book's page, opens it.
    document->child(4)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"http://example.com/caf%C3%A9"});
    document->child(0)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(window->browser()->source().fileName(), "page.html");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(window)->text(QAccessible::Name), "Page");
    // The new page's links are the document's children now.
    EXPECT_EQ(document->childCount(), 0);
    window->close();
    QApplication::processEvents();
    dialogs::setDialogService(nullptr);
}

// A book read from a folder another user may fill (a tool set's own book):
// its pages and images are regular files inside the book's folder, read
// without waiting and up to a size. A named pipe, a device, or a file
// outside the book, named by the book's table or a page, shows nothing and
// the window goes on answering.
TEST_F(HelpBookTest, OnlyRegularFilesOfTheBooksOwnFolderAreRead) {
    const std::string help = "Caf\xc3\xa9 bin/help/";
    const std::string outside = dir_.path() + "/outside.fifo";
    ASSERT_EQ(::mkfifo(outside.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir_.path() + "/" + help + "guide/pipe.html").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((dir_.path() + "/" + help + "guide/pipe.png").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/dev/zero", (dir_.path() + "/" + help + "guide/zero.png").c_str()), 0);
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(QString::fromUtf8((dir_.path() + "/" + help + "guide/good.png").c_str()));
    dir_.write(help + "guide/beside.html", "<html><body>beside</body></html>");
    dir_.write(help + "guide/contexts.txt",
               "0 index.html\n1 ../../../outside.fifo\n2 pipe.html\n3 images.html\n4 ../guide/beside.html\n");
    const QString fifoUrl = QUrl::fromLocalFile(QString::fromUtf8(outside.c_str())).toString();
    dir_.write(help + "guide/images.html",
               "<html><head><title>Images</title></head><body><p>pictures</p>"
               "<img src=\"good.png\"><img src=\"pipe.png\"><img src=\"zero.png\">"
               "<img src=\"/dev/zero\"><img src=\"" +
                   fifoUrl.toStdString() +
                   "\">"
                   "<img src=\"../../../outside.fifo\"></body></html>");
    // A book whose folder is a way out of the folder of books is no book.
    dir_.write(help + "books.txt", "OLD.HLP guide contexts.txt\r\nOUT.HLP ../.. contexts.txt\r\n");
    dialogs::setDialogService(dialogs::qtDialogService());
    const struct {
        const char* file;
        int context;
        const char* shows;  // a text of the page shown; empty: nothing
    } cases[] = {
        {"/OLD.HLP", 1, "cannot be shown"},
        {"/OLD.HLP", 2, "cannot be shown"},
        {"/OLD.HLP", 4, "beside"},
        {"/OLD.HLP", 3, "pictures"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context);
        dialogs::dialogService().showHelp(nullptr, bin_ + c.file, c.context, "Test");
        dialogs::HelpWindow* window = dialogs::openHelpWindow();
        ASSERT_TRUE(window);
        QTextBrowser* page = window->browser();
        page->document()->documentLayout()->documentSize();  // lays the page out, its images read
        EXPECT_TRUE(page->toPlainText().contains(QString::fromUtf8(c.shows))) << page->toPlainText().toStdString();
    }
    QTextBrowser* page = dialogs::openHelpWindow()->browser();
    const struct {
        QString src;
        bool read;
    } images[] = {
        // clang-format off
        {"good.png", true},
        {"pipe.png", false},
        {"zero.png", false},
        {"/dev/zero", false},
        {fifoUrl, false},
        {"../../../outside.fifo", false},
        // clang-format on
    };
    // What the window holds for an image: its bytes, or the picture made of them.
    auto held = [](const QVariant& v) {
        if (v.typeId() == QMetaType::QImage) return !v.value<QImage>().isNull();
        if (v.typeId() == QMetaType::QPixmap) return !v.value<QPixmap>().isNull();
        return !v.toByteArray().isEmpty();
    };
    for (const auto& image : images) {
        const QUrl url = page->source().resolved(QUrl(image.src));
        EXPECT_EQ(held(page->loadResource(QTextDocument::ImageResource, url)), image.read) << image.src.toStdString();
        EXPECT_EQ(held(page->document()->resource(QTextDocument::ImageResource, url)), image.read)
            << image.src.toStdString();
    }
    EXPECT_FALSE(dialogs::hasHelpBook(bin_ + "/OUT.HLP"));
    dialogs::openHelpWindow()->close();
    QApplication::processEvents();
    dialogs::setDialogService(nullptr);
}

// The help window closes from the keyboard: Escape, or its Close button.
TEST_F(HelpBookTest, TheHelpWindowClosesWithEscapeAndItsCloseButton) {
    dialogs::setDialogService(dialogs::qtDialogService());
    for (bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Close");
        dialogs::dialogService().showHelp(nullptr, bin_ + "/OLD.HLP", 7, "Test");
        QPointer<dialogs::HelpWindow> window = dialogs::openHelpWindow();
        ASSERT_TRUE(window);
        QApplication::setActiveWindow(window);
        if (escape) {
            QTest::keyClick(window->browser(), Qt::Key_Escape);
        } else {
            ASSERT_TRUE(window->closeAction());
            QWidget* button = window->findChild<QToolBar*>()->widgetForAction(window->closeAction());
            ASSERT_TRUE(button);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        QApplication::processEvents();
        EXPECT_TRUE(!window || !window->isVisible());
    }
    dialogs::setDialogService(nullptr);
}

TEST(HelpKey, F1OpensTheTopicOfTheNearestWidgetInItsWindow) {
    testsupport::ScopedDialogService dialogs;
    QWidget window;
    dialogs::setHelpTopic(&window, "/bin/OLD.HLP", 12, "Title");
    auto* inner = new QWidget(&window);
    dialogs::setHelpTopic(inner, "/bin/OLD.HLP", 27, "Title");
    auto* plain = new QLineEdit(&window);
    auto* nested = new QLineEdit(inner);
    QDialog owned(&window);  // a window of its own without a topic
    auto* ownedEdit = new QLineEdit(&owned);
    window.show();
    owned.show();

    const struct {
        QWidget* pressedOn;
        int context;  // -1: nothing opens
    } cases[] = {{plain, 12}, {nested, 27}, {&window, 12}, {ownedEdit, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.context);
        dialogs->helpShown.clear();
        QTest::keyClick(c.pressedOn, Qt::Key_F1);
        if (c.context < 0) {
            EXPECT_TRUE(dialogs->helpShown.empty());
            continue;
        }
        ASSERT_EQ(dialogs->helpShown.size(), 1u);
        EXPECT_EQ(dialogs->helpShown[0].file, "/bin/OLD.HLP");
        EXPECT_EQ(dialogs->helpShown[0].context, c.context);
        EXPECT_EQ(dialogs->helpShown[0].title, "Title");
    }
    // Shift+F1 is no help key.
    dialogs->helpShown.clear();
    QTest::keyClick(plain, Qt::Key_F1, Qt::ShiftModifier);
    EXPECT_TRUE(dialogs->helpShown.empty());
}

}  // namespace

namespace {

// A message with tab-separated lines shows them in columns that line up,
// however wide each first column is and however many tabs stand between.
TEST(MessageColumns, TabbedLinesLineUpInColumns) {
    const QString text = QString::fromUtf8(
        "Unable to recognize this type of file.\r\n\r\nThe recognized files:\r\n\r\n"
        "(may run)\t-  programs\r\nexe, dll\t\t-  OLE servers\r\nhtml, htm, hlp\t-  help files\r\n"
        "caf\xc3\xa9 <b>\t-  text & more\r\n");
    const QString html = dialogs::messageColumns(text);
    ASSERT_FALSE(html.isEmpty());
    QTextDocument doc;
    doc.setHtml(html);
    doc.setTextWidth(800);
    EXPECT_TRUE(doc.toPlainText().contains("Unable to recognize this type of file."));
    std::vector<qreal> secondColumn, firstColumn;
    for (const char* cell : {"-  programs", "-  OLE servers", "-  help files", "-  text & more"}) {
        const QTextCursor found = doc.find(QString::fromUtf8(cell));
        ASSERT_FALSE(found.isNull()) << cell;
        secondColumn.push_back(doc.documentLayout()->blockBoundingRect(found.block()).x());
    }
    for (const char* cell : {"(may run)", "exe, dll", "html, htm, hlp", "caf\xc3\xa9 <b>"}) {
        const QTextCursor found = doc.find(QString::fromUtf8(cell));
        ASSERT_FALSE(found.isNull()) << cell;
        firstColumn.push_back(doc.documentLayout()->blockBoundingRect(found.block()).x());
    }
    for (qreal x : secondColumn) EXPECT_EQ(x, secondColumn.front());
    for (qreal x : firstColumn) EXPECT_EQ(x, firstColumn.front());
    EXPECT_GT(secondColumn.front(), firstColumn.front() + 40);
    EXPECT_TRUE(dialogs::messageColumns("No tabs\r\nhere").isEmpty());
}

}  // namespace

namespace {

// A message box's icon is named by the kind of message, and the box by its
// title, for a screen reader.
TEST(MessageBoxAccessibility, TheIconIsNamedByTheKindOfMessage) {
    namespace mb = vbrt::msgbox;
    auto service = dialogs::qtDialogService();
    const struct {
        int style;
        const char* icon;
    } cases[] = {{mb::kCritical, "Error"},
                 {mb::kExclamation, "Warning"},
                 {mb::kInformation, "Information"},
                 {mb::kQuestion | mb::kYesNo, "Question"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        QString iconName, boxName;
        QTimer::singleShot(0, [&] {
            QWidget* box = nullptr;
            EXPECT_TRUE(QTest::qWaitFor([&] { return (box = QApplication::activeModalWidget()) != nullptr; }, 5000));
            if (!box) return;
            if (auto* icon = box->findChild<QLabel*>("qt_msgboxex_icon_label"))
                iconName = QAccessible::queryAccessibleInterface(icon)->text(QAccessible::Name);
            boxName = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
            // A message box has no topic of its own; Escape answers it.
            EXPECT_EQ(testsupport::accessibilityFaults(*box, {true, false}), std::vector<std::string>{});
            if (box->isVisible()) QTest::keyClick(box, Qt::Key_Return);
        });
        service->message(nullptr, "Caf\xe9 is closed.", "Caf\xe9", c.style);
        EXPECT_EQ(iconName, c.icon);
        EXPECT_EQ(boxName, QString::fromUtf8("Café"));
    }
}

// The help window as a client sees it: a window whose buttons and page are
// named and pressed.
TEST(MessageBoxAccessibility, TheHelpWindowsControlsAreNamed) {
    dialogs::HelpWindow help;
    help.setAttribute(Qt::WA_DeleteOnClose, false);
    // Help on the help window is the page it shows.
    EXPECT_EQ(testsupport::accessibilityFaults(help, {true, false}), std::vector<std::string>{});
}

// A role given after Qt made its interface (a name set first asks for one)
// still holds.
TEST(MessageBoxAccessibility, ARoleGivenAfterANameHolds) {
    QWidget window;
    window.setAccessibleName(QString::fromUtf8("Café"));
    QAccessible::queryAccessibleInterface(&window);
    dialogs::setAccessibleRole(&window, QAccessible::Window);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&window);
    EXPECT_EQ(iface->role(), QAccessible::Window);
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8("Café"));
}

// The prompt for a line of text as a client sees it: a dialog whose box to
// type in and buttons are named.
TEST(MessageBoxAccessibility, TheInputPromptIsADialogWithNamedControls) {
    auto service = dialogs::qtDialogService();
    std::vector<std::string> faults{"not shown"};
    QTimer::singleShot(0, [&] {
        QWidget* box = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (box = QApplication::activeModalWidget()) != nullptr; }, 5000));
        if (!box) return;
        faults = testsupport::accessibilityFaults(*box, {true, false});
        if (box->isVisible()) QTest::keyClick(box, Qt::Key_Escape);
    });
    service->input(nullptr, "Name of the caf\xe9:", "Caf\xe9", "");
    EXPECT_EQ(faults, std::vector<std::string>{});
}

}  // namespace

#include "help_test.moc"
