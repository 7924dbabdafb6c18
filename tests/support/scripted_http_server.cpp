/*
 * Accepts loopback connections, reads the head of one request from each, records it and plays back
 * a reply. A new connection goes to `serve`, which collects bytes until the blank line, takes the
 * next reply from the queue and starts a timer; the timer hands socket and reply to `respond`.
 * Everything after the constructor's `listen` is driven by signals and timers, so the thread's
 * event loop has to run for a client to get an answer. Replies are used up in the order in which
 * request heads complete, which can differ from the order of connecting.
 */
#include "tests/support/scripted_http_server.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <sys/socket.h>

namespace testing_support {

QByteArray ScriptedRequest::header(const QByteArray& name) const {
    // The first match wins when a header is repeated; a missing header and an empty one both give
    // an empty value.
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
    return {};
}

ScriptedHttpServer::ScriptedHttpServer(const QHostAddress& address) {
    // One signal can stand for several waiting connections, hence the loop until none is left.
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) serve(socket);
    });
    // Port 0 lets the system pick a free port, so servers in parallel tests do not collide.
    server_.listen(address, 0);
}

ScriptedHttpServer::~ScriptedHttpServer() = default;

QString ScriptedHttpServer::baseUrl() const {
    return QStringLiteral("http://%1:%2").arg(server_.serverAddress().toString()).arg(port());
}

void ScriptedHttpServer::script(std::initializer_list<ScriptedReply> replies) {
    for (const ScriptedReply& reply : replies) script_.push_back(reply);
}

void ScriptedHttpServer::serve(QTcpSocket* socket) {
    socket->setParent(this);
    // The head may arrive in several pieces; the buffer is shared with the handler because it must
    // outlive this call.
    auto buffer = std::make_shared<QByteArray>();
    connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
        buffer->append(socket->readAll());
        const qsizetype end = buffer->indexOf("\r\n\r\n");
        if (end < 0) return;
        // The buffer still holds the head, so a later piece, such as a request body, would
        // otherwise record the request again and use up another reply.
        disconnect(socket, &QTcpSocket::readyRead, nullptr, nullptr);
        const QList<QByteArray> lines = buffer->left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        ScriptedRequest request;
        request.method = first.value(0);
        request.target = first.value(1);
        // The made-up host only completes the address for parsing: `/a%20b?x=1` gives the path `/a
        // b` and the query `x=1`.
        const QUrl url(QStringLiteral("http://host") + QString::fromLatin1(request.target));
        request.path = url.path(QUrl::FullyDecoded);
        request.query = QUrlQuery(url);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0) request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        // Recorded before the reply is chosen, so a request left hanging is listed too.
        requests_ << request;
        ScriptedReply reply = fallback_;
        if (!script_.empty()) {
            reply = script_.front();
            script_.pop_front();
        }
        if (reply.kind == ScriptedReply::Kind::hang) return;
        // The client may leave during the delay, and the socket is then deleted; the guarded
        // pointer turns the late answer into nothing.
        QPointer<QTcpSocket> alive(socket);
        QTimer::singleShot(reply.delay, this, [this, alive, reply] {
            if (alive) respond(alive, reply);
        });
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
}

std::vector<ScriptedReply::Chunk> ScriptedReply::steady(std::chrono::milliseconds from, std::chrono::milliseconds to,
                                                        qsizetype bytesPerMs, std::chrono::milliseconds every) {
    std::vector<Chunk> chunks;
    // From 0 to 200 ms at 16 bytes per ms and a 50 ms step, this gives 800 bytes at 0, 50, 100 and
    // 150 ms. The step must be positive for the loop to end.
    for (auto at = from; at < to; at += every) chunks.push_back({at, qsizetype(bytesPerMs * every.count())});
    return chunks;
}

void ScriptedHttpServer::respond(QTcpSocket* socket, const ScriptedReply& reply) {
    if (reply.kind == ScriptedReply::Kind::close) {
        socket->abort();
        return;
    }
    if (reply.kind == ScriptedReply::Kind::reset) {
        // Lingering switched on with a time of zero makes the close send a reset instead of an
        // orderly end, so it has to be set before `abort`.
        const linger hard{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
        socket->abort();
        return;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\n";
    head += "Content-Type: " + reply.contentType + "\r\n";
    if (reply.kind == ScriptedReply::Kind::stream) {
        socket->write(head + "Connection: close\r\n\r\n");
        socket->flush();
        QPointer<QTcpSocket> alive(socket);
        std::chrono::milliseconds last{0};
        for (const ScriptedReply::Chunk& chunk : reply.chunks) {
            // Chunks need not be listed in time order: the close is set 5 ms after the latest one.
            // With no chunks it comes 5 ms after the headers.
            last = std::max(last, chunk.at);
            QTimer::singleShot(chunk.at, Qt::PreciseTimer, socket, [alive, bytes = chunk.bytes] {
                if (!alive || alive->state() != QAbstractSocket::ConnectedState) return;
                alive->write(QByteArray(bytes, 'x'));
                alive->flush();
            });
        }
        if (reply.streamEnd == ScriptedReply::StreamEnd::close)
            QTimer::singleShot(last + std::chrono::milliseconds(5), Qt::PreciseTimer, socket, [alive] {
                if (alive) alive->disconnectFromHost();
            });
        return;
    }
    if (reply.kind == ScriptedReply::Kind::endless) {
        socket->write(head + "Connection: close\r\n\r\n");
        // The timer is the socket's child, so the feed ends when the socket is deleted.
        auto* feed = new QTimer(socket);
        connect(feed, &QTimer::timeout, socket, [socket] { socket->write(QByteArray(16 * 1024, 'x')); });
        feed->start(5);
        return;
    }
    head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
    if (!reply.location.isEmpty()) head += "Location: " + reply.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    socket->write(head + reply.body);
    // Unlike `abort`, this sends what is still waiting to be written before it closes.
    socket->disconnectFromHost();
}

}  // namespace testing_support
