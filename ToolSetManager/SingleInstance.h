// One tool set manager per user: a later start hands over to the running one
// and ends. The running program listens on a local socket named for the
// user; a later start asks it to come forward, and it does so only while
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
    // The per-user name the program uses.
    static QString defaultServerName();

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
