// One tool set manager per user and display: a later start hands over to
// the running one and ends. The running program listens on a local socket
// in the user's runtime folder ($XDG_RUNTIME_DIR, or without one a folder of
// the user's own in the temporary folder, made for the user alone), named
// for the display, so a start on another display opens its own window; a
// later start asks it to come forward, and it does so only while its main
// window bears the program's caption (otherwise the later start runs on its
// own). The later start's argument is dropped.
//
// Another user must not be able to stop the program: a runtime folder that
// is not the user's alone (another owner, open to others, a link) is not
// used, and the program then runs without the check; an answer counts only
// from a program of the same user.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class HandOver { Done, Refused, NoneRunning };

    explicit SingleInstance(QString serverName);
    // The name the program uses: the user's runtime folder and the display;
    // "" without a runtime folder.
    static QString defaultServerName();
    // The socket for a display in a runtime folder; characters of the
    // display's name that a file name should not hold become "_".
    static QString serverNameFor(const QString& runtimeFolder, const QString& display);

    // Asks the running program to come forward: Done when it did, Refused
    // when it would not or runs as another user, NoneRunning when none
    // answers (or the name is "").
    HandOver handOver(int timeoutMs = 2000) const;
    // Answers later starts for `window`; clears a name left by a program
    // that ended without closing it. Called only when no program answered;
    // false for the name "".
    bool listen(QWidget* window);

private:
    void answer();

    QString name_;
    QLocalServer* server_ = nullptr;
    QWidget* window_ = nullptr;
};
