// One tool set manager per user and display: a later start hands over to
// the running one and ends. The running program listens on a local socket
// in the user's runtime folder ($XDG_RUNTIME_DIR, which only the user can
// enter), named for the display, so a start on another display opens its
// own window; a later start asks it to come forward, and it does so only while
// its main window bears the program's caption (otherwise the later start
// runs on its own). The later start's argument is dropped.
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
    // The name the program uses: the user's runtime folder and the display.
    static QString defaultServerName();
    // The socket for a display in a runtime folder; characters of the
    // display's name that a file name should not hold become "_".
    static QString serverNameFor(const QString& runtimeFolder, const QString& display);

    HandOver handOver(int timeoutMs = 2000) const;
    // Answers later starts for `window`; clears a name left by a program
    // that ended without closing it. Called only when no program answered.
    bool listen(QWidget* window);

private:
    void answer();

    QString name_;
    QLocalServer* server_ = nullptr;
    QWidget* window_ = nullptr;
};
