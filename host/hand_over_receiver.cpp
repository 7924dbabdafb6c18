#include "host/hand_over_receiver.h"

#include "host/hand_over_protocol.h"
#include "host/runtime_directory.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <sys/socket.h>
#include <unistd.h>

namespace host {
namespace {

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
    if (server_) return {};
    const QString path = QString::fromStdString(handover::socketPath(runtimeDir_, readyEventName_));
    // We hold the single-instance lock, so a socket file left here belongs to a dead instance.
    QLocalServer::removeServer(path);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(path)) {
        const std::string why = server_->errorString().toStdString();
        delete server_;
        server_ = nullptr;
        return torvelina::Error{"Hand-over: cannot listen on " + path.toStdString() + ": " + why};
    }
    connect(server_, &QLocalServer::newConnection, this, &HandOverReceiver::acceptPending);
    return {};
}

void HandOverReceiver::acceptPending() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket)) {
            ++rejectedPeers_;
            socket->abort();
            socket->deleteLater();
            continue;
        }
        const QByteArray title = windowTitle_.toUtf8();
        std::string greeting(handover::kGreetingMagic, 4);
        handover::putUint32(greeting, static_cast<std::uint32_t>(title.size()));
        greeting.append(title.constData(), static_cast<std::size_t>(title.size()));
        socket->write(greeting.data(), static_cast<qint64>(greeting.size()));
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    }
}

void HandOverReceiver::readFrom(QLocalSocket* socket) {
    for (;;) {
        if (socket->bytesAvailable() < 8) return;
        const QByteArray head = socket->peek(8);
        const auto* bytes = reinterpret_cast<const unsigned char*>(head.constData());
        const std::uint32_t tag = handover::getUint32(bytes);
        const std::uint32_t size = handover::getUint32(bytes + 4);
        if (size > handover::kMaxDataBytes) {
            socket->abort();
            return;
        }
        if (socket->bytesAvailable() < 8 + static_cast<qint64>(size)) return;
        socket->read(8);
        const QByteArray data = socket->read(size);
        const std::uint8_t answer = handler_ ? handler_(tag, data) : 0;
        socket->write(reinterpret_cast<const char*>(&answer), 1);
        socket->flush();
    }
}

}  // namespace host
