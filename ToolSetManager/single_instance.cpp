/*
 * Keeps one program per user and display. handOver connects to a local socket whose name comes
 * from the user's runtime folder and the display, checks that the peer runs as this user, sends
 * one request line and reads a one-byte reply. listen starts the server, and answer brings the
 * given window forward in reply to each request. Both sides build the name through
 * defaultServerName, so a later start and the running program meet only when they agree on folder
 * and display. listen must have its window before any connection arrives, since answer reads
 * window_ on each request.
 */
#include "ToolSetManager/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <sys/socket.h>
#include <unistd.h>

#include "ToolSetManager/tsm_program.h"

namespace {

// answer compares a whole line from readLine with this text, newline included, so a sender must
// end its request with "\n".
constexpr const char* kRequest = "activate\n";

// A folder for this user alone: a folder itself, not a link to one, owned by
// the user and closed to everyone else. Another user who made it first (in
// a shared temporary folder) could listen there in the program's name.
bool isPrivateFolder(const QString& folder) {
    const QFileInfo info(folder);
    // Any group or other bit counts as shared: mode 0700 passes, while 0750 fails on ReadGroup and
    // ExeGroup.
    const QFile::Permissions others =
        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return !info.isSymbolicLink() && info.isDir() && info.ownerId() == ::getuid() && !(info.permissions() & others);
}

// The user's runtime folder, made when it is missing from the temporary
// folder; "" when it is not the user's alone.
QString runtimeFolder() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty()) {
        // Without XDG_RUNTIME_DIR, uid 1000 gives "<tmp>/halvornex-1000". mkdir does nothing to a
        // folder that already exists, so an existing one is judged only by the check below.
        folder = QDir::tempPath() + QString("/halvornex-%1").arg(::getuid());
        QDir().mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return isPrivateFolder(folder) ? folder : QString();
}

// Whether the program at the other end of `socket` runs as this user.
bool peerIsThisUser(const QLocalSocket& socket) {
    // SO_PEERCRED fills in the credentials of the process at the other end of a local socket. A
    // failing call counts as another user.
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return ::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 &&
           peer.uid == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(QString serverName) : name_(std::move(serverName)) {}

QString SingleInstance::serverNameFor(const QString& runtimeFolder, const QString& display) {
    // An empty display becomes "none". Any character other than a letter, digit, '.' or '-'
    // becomes '_', so ":0" gives "<folder>/halvornex-tsm-_0".
    QString name = display.isEmpty() ? QStringLiteral("none") : display;
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != '.' && c != '-') c = '_';
    return runtimeFolder + "/halvornex-tsm-" + name;
}

QString SingleInstance::defaultServerName() {
    const QString folder = runtimeFolder();
    if (folder.isEmpty()) return {};
    // DISPLAY is tried first, then WAYLAND_DISPLAY, then the platform plugin's name, so a start
    // without either variable still gets a name.
    QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = QGuiApplication::platformName();
    return serverNameFor(folder, display);
}

SingleInstance::HandOver SingleInstance::handOver(int timeoutMs) const {
    if (name_.isEmpty()) return HandOver::NoneRunning;
    QLocalSocket socket;
    socket.connectToServer(name_);
    // No listener within the timeout reads as no program running, and the caller then listens
    // itself.
    if (!socket.waitForConnected(timeoutMs)) return HandOver::NoneRunning;
    if (!peerIsThisUser(socket)) return HandOver::Refused;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(timeoutMs)) return HandOver::NoneRunning;
    // The reply can arrive after the write completes. The loop waits for at least one byte, and a
    // timeout or a closed socket counts as no program running.
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(timeoutMs)) return HandOver::NoneRunning;
    // Only the byte "1" counts as Done; "0" or any other byte is Refused.
    return socket.read(1) == "1" ? HandOver::Done : HandOver::Refused;
}

bool SingleInstance::listen(QWidget* window) {
    window_ = window;
    if (name_.isEmpty()) return false;
    server_ = new QLocalServer(this);
    // UserAccessOption limits the socket file to its owner.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(name_)) {
        // A first failure is taken to be a socket file left behind. It is removed and listening is
        // tried once more.
        QLocalServer::removeServer(name_);
        if (!server_->listen(name_)) return false;
    }
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::answer);
    return true;
}

void SingleInstance::answer() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Each socket deletes itself when its peer disconnects, so the server keeps no list of
        // sockets.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
            // Partial data stays buffered until a later readyRead completes the line.
            if (!socket->canReadLine()) return;
            const bool request = socket->readLine() == kRequest;
            // Only a window whose title is still exactly the program's title comes forward; any
            // other title answers "0".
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
