/*
 * Keeps one running program per user and display, using a local-socket handshake. A later start
 * calls handOver, which connects to the server name, writes one request line and waits for a
 * single byte in reply. The running program calls listen and answers each connection in answer.
 * There it raises its window and replies "1" only when the line is the request and the window's
 * title is the program title; otherwise it replies "0". serverNameFor builds the shared name from
 * the runtime folder and a sanitised display name.
 */
#include "ToolSetManager/SingleInstance.h"

#include <QDir>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QWidget>
#include <unistd.h>

#include "ToolSetManager/TsmProgram.h"

namespace {
// The newline matters because the server reads by whole lines and waits until one is complete.
constexpr const char* kRequest = "activate\n";
}

SingleInstance::SingleInstance(QString serverName) : name_(std::move(serverName)) {}

QString SingleInstance::serverNameFor(const QString& runtimeFolder, const QString& display) {
    // An empty display name becomes "none", so the name never ends in a bare prefix.
    QString name = display.isEmpty() ? QStringLiteral("none") : display;
    // For example, the display ":0" becomes "_0", giving "<runtime folder>/halvornex-tsm-_0";
    // "wayland-0" stays as it is.
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != '.' && c != '-') c = '_';
    return runtimeFolder + "/halvornex-tsm-" + name;
}

QString SingleInstance::defaultServerName() {
    // The runtime folder: $XDG_RUNTIME_DIR, or a private one the toolkit makes.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    // Without a runtime folder, a per-user folder name under the temporary folder is built from
    // the user id.
    if (folder.isEmpty()) folder = QDir::tempPath() + QString("/halvornex-%1").arg(::getuid());
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = QGuiApplication::platformName();
    return serverNameFor(folder, display);
}

SingleInstance::HandOver SingleInstance::handOver(int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(name_);
    // Any timeout counts as NoneRunning: failing to connect, failing to write or waiting for the
    // reply. The caller then starts on its own.
    if (!socket.waitForConnected(timeoutMs)) return HandOver::NoneRunning;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(timeoutMs)) return HandOver::NoneRunning;
    // The loop waits until at least one byte of the reply has arrived.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs)) return HandOver::NoneRunning;
    // Any byte other than "1" means the running program declined.
    return socket.read(1) == "1" ? HandOver::Done : HandOver::Refused;
}

bool SingleInstance::listen(QWidget* window) {
    window_ = window;
    server_ = new QLocalServer(this);
    // UserAccessOption restricts the socket to the current user.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A failed listen is taken as a name left behind; the name is removed and listening is tried
    // once more.
    if (!server_->listen(name_)) {
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_)) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
    return true;
}

void SingleInstance::answer() {
    // All pending connections are drained, because one newConnection signal may stand for several.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            // A partial line stays buffered until a later readyRead completes it.
            if (!socket->canReadLine()) return;
            const bool request = socket->readLine() == kRequest;
            // The title check makes the program refuse while its main window shows another
            // caption; the later start then runs on its own.
            const bool found = request && window_ && window_->windowTitle() == QLatin1String(tsm::kTitle);
            if (found) {
                window_->showNormal();
                window_->raise();
                window_->activateWindow();
            }
            socket->write(found ? "1" : "0");
            socket->flush();
        });
    }
}
