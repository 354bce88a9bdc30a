// The help window and the F1 key.
//
// The help window shows a help page, at an anchor, with back and forward
// through the pages seen and a way to the book's contents; a program has one,
// which every later request reuses. A link to another page of the help books
// opens in the window; a web address goes to the desktop, and so does a mail
// address with only its subject, body, cc and bcc; any other link does
// nothing. A page and its images are read only from its own book's folder,
// only from regular files and only up to a size. The F1 key opens the help
// topic of the focused control or of the nearest window around it that has
// one.
#pragma once

#include <QPointer>
#include <QWidget>
#include <string>

#include "dialogs/help_books.h"

class QAction;
class QTextBrowser;
class QUrl;
class QToolBar;

namespace dialogs {

class HelpWindow : public QWidget {
    Q_OBJECT

public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Opens a page at its anchor; the page before it is one Back away.
    void open(const HelpPlace& place);
    QTextBrowser* browser() const { return browser_; }
    QAction* backAction() const { return back_; }
    QAction* forwardAction() const { return forward_; }
    QAction* contentsAction() const { return contents_; }
    QAction* closeAction() const { return close_; }
    // What a click on a link does: `link` as the page wrote it.
    void followLink(const QUrl& link);

private:
    QToolBar* bar_;
    QTextBrowser* browser_;
    QAction* back_;
    QAction* forward_;
    QAction* contents_;
    QAction* close_;
    std::string contentsPage_;
};

// The program's help window, made on first use; the open one, or nullptr
// when there is none.
HelpWindow& helpWindow();
HelpWindow* openHelpWindow();

// Gives `widget` (a window, or a control of one) the help topic that F1
// opens from it or from any control inside it that has no topic of its own:
// the help file and context through the dialog service, with `title` for a
// message. The first call sets up the F1 key for the whole program.
void setHelpTopic(QWidget* widget, const std::string& helpFile, int context, const std::string& title);
// The topic F1 opens from `widget`: its own or that of the nearest widget
// around it in its window; an empty file where there is none.
struct HelpTopic {
    std::string helpFile;
    int context = 0;
    std::string title;
};
HelpTopic helpTopicOf(const QWidget* widget);

}  // namespace dialogs
