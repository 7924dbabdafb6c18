/*
 * Listens on a local socket in the runtime folder and feeds what arrives to the handler. The
 * constructor writes a marker file with the process id, signalReady later opens the socket in the
 * same folder, and each accepted connection is greeted with the window title and then served
 * through readFrom. The handler should be set before signalReady, because messages are answered
 * with 0 while there is none.
 */
#include "host/hand_over_receiver.h"

#include "host/hand_over_messages.h"
#include "host/hand_over_protocol.h"
#include "host/runtime_directory.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace host {
namespace {

// Asks the kernel for the user id behind the other end of the socket; a lookup that fails counts
// as a foreign peer.
bool peerIsThisUser(const QLocalSocket* socket) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const int fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return false;
    return credentials.uid == getuid();
}

}  // namespace

HandOverReceiver::HandOverReceiver(std::string readyEventName, QString windowTitle, QObject* parent)
    : QObject(parent), readyEventName_(std::move(readyEventName)), windowTitle_(std::move(windowTitle)) {
    // Without a runtime folder runtimeDir_ stays empty, which signalReady reports as an error and
    // the destructor takes as having no marker to remove.
    if (auto dir = runtimeDirectory()) {
        runtimeDir_ = dir.value();
        QFile marker(QString::fromStdString(handover::eventMarkerPath(runtimeDir_, readyEventName_)));
        if (marker.open(QIODevice::WriteOnly | QIODevice::Truncate))
            marker.write(QByteArray::number(static_cast<qint64>(getpid())));
    }
}

HandOverReceiver::~HandOverReceiver() {
    if (server_) server_->close();
    if (!runtimeDir_.empty())
        QFile::remove(QString::fromStdString(handover::eventMarkerPath(runtimeDir_, readyEventName_)));
}

torvelina::Result<void> HandOverReceiver::signalReady() {
    if (runtimeDir_.empty()) return torvelina::Error{"Hand-over: no runtime folder to listen in."};
    // A repeated call succeeds without touching the server that already listens.
    if (server_) return {};
    const QString path = QString::fromStdString(handover::socketPath(runtimeDir_, readyEventName_));
    // We hold the single-instance lock, so a socket file left here belongs to a dead instance.
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    // Has to be set before listen, since it decides the access rights the socket is created with.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        const std::string why = server_->errorString().toStdString();
        delete server_;
        // Back to null, so that a later call tries again instead of taking the early return above.
        server_ = nullptr;
        return torvelina::Error{"Hand-over: cannot listen on " + path.toStdString() + ": " + why};
    }
    connect(server_, &QLocalServer::newConnection, this, &HandOverReceiver::acceptPending);
    return {};
}

void HandOverReceiver::acceptPending() {
    // Drains all waiting connections, so the code does not rely on one signal per peer.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            ++rejectedPeers_;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const QByteArray title = windowTitle_.toUtf8();
        // The length counts UTF-8 bytes, not characters: a title of 9 bytes makes a greeting of 4
        // + 4 + 9 = 17 bytes.
        std::string greeting(handover::kGreetingMagic, 4);
        handover::putUint32(greeting, static_cast<std::uint32_t>(title.size()));
        greeting.append(title.constData(), static_cast<std::size_t>(title.size()));
        socket->write(greeting.data(), static_cast<qint64>(greeting.size()));
        // With the receiver as context object, the connection ends when either it or the socket is
        // destroyed, so the captured pointers are not used after that.
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    }
}

void HandOverReceiver::readFrom(QLocalSocket* socket) {
    if (!handover::serveMessages(*socket, handler_)) {
        // Aborting emits disconnected, which schedules the deletion of the socket; it is deferred,
        // so the pointer stays valid until control returns to the event loop.
        socket->abort();
        return;
    }
    socket->flush();
}

}  // namespace host
