/*
 * Answers HTTPS requests on the loopback address from inside the test process, driven by the Qt
 * event loop. The constructor loads a shared certificate and listens; each accepted socket goes to
 * serve(), which gathers one request head, records it and asks the handler for an answer.
 * respond() then writes the head and lets the answer's kind decide how the body follows, with
 * timers and write signals tied to the socket's lifetime. The byte counters outlive the sockets,
 * so a test can read them after a client has left.
 */
#include "support/https_stand_in.h"

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace testing_support {

namespace {

// TCP's count of this socket's sent bytes that the peer acknowledged; none once it is closed.
std::optional<qint64> bytesAckedByPeer(const QSslSocket* socket) {
    const qintptr fd = socket->socketDescriptor();
    if (fd < 0) return std::nullopt;
    tcp_info info{};
    socklen_t size = sizeof(info);
    if (getsockopt(int(fd), IPPROTO_TCP, TCP_INFO, &info, &size) != 0) return std::nullopt;
    return qint64(info.tcpi_bytes_acked);
}

struct Identity {
    QSslCertificate certificate;
    QSslKey key;
    QByteArray pem;
};

// A self-signed certificate for 127.0.0.1, made once per process.
const Identity& identity() {
    // A failure is kept too: an early return stores a null certificate and key, and later calls do
    // not run openssl again. The temporary folder goes when this lambda ends, so everything is
    // read into memory before that.
    static const Identity made = [] {
        Identity out;
        QTemporaryDir dir;
        const QString key = dir.filePath(QStringLiteral("key.pem"));
        const QString certificate = dir.filePath(QStringLiteral("certificate.pem"));
        QProcess openssl;
        openssl.setProcessChannelMode(QProcess::MergedChannels);
        // -nodes leaves the key unencrypted, so it loads without a passphrase. The address is in
        // subjectAltName because clients match an IP host against that entry.
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                       QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"),
                       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("2"),
                       QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                       QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-keyout"), key,
                       QStringLiteral("-out"), certificate});
        if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0) return out;
        QFile keyFile(key);
        QFile certificateFile(certificate);
        if (!keyFile.open(QIODevice::ReadOnly) || !certificateFile.open(QIODevice::ReadOnly)) return out;
        out.pem = certificateFile.readAll();
        out.certificate = QSslCertificate(out.pem, QSsl::Pem);
        out.key = QSslKey(keyFile.readAll(), QSsl::Ec, QSsl::Pem);
        return out;
    }();
    return made;
}

QByteArray reason(int status) {
    switch (status) {
    case 200: return "OK";
    case 206: return "Partial Content";
    case 416: return "Range Not Satisfiable";
    case 204: return "No Content";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

}  // namespace

QByteArray StandInRequest::header(const QByteArray& name) const {
    for (const auto& [key, value] : headers)
        if (key.toLower() == name.toLower()) return value;
    return {};
}

StandInAnswer StandInAnswer::ranged(const StandInRequest& request, const QByteArray& file) {
    const QByteArray range = request.header("range").trimmed();
    StandInAnswer answer{200, file, "application/octet-stream"};
    if (!range.startsWith("bytes=")) return answer;
    const QList<QByteArray> bounds = range.mid(6).split('-');
    const qint64 size = file.size();
    const qint64 from = bounds.value(0).toLongLong();
    const qint64 to = bounds.value(1).isEmpty() ? size - 1 : std::min(bounds.value(1).toLongLong(), size - 1);
    if (from >= size || to < from) {
        answer.status = 416;
        answer.body.clear();
        answer.headers = {{"Content-Range", "bytes */" + QByteArray::number(size)}};
        return answer;
    }
    answer.status = 206;
    answer.body = file.mid(from, to - from + 1);
    answer.headers = {{"Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/' +
                                            QByteArray::number(size)}};
    return answer;
}

HttpsStandIn::HttpsStandIn(Handler handler) : handler_(std::move(handler)) {
    const Identity& id = identity();
    // Returning before listen() is what makes listening() report false when openssl failed.
    if (id.certificate.isNull() || id.key.isNull()) return;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(id.certificate);
    tls.setPrivateKey(id.key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server_.setSslConfiguration(tls);
    connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* next = server_.nextPendingConnection()) serve(static_cast<QSslSocket*>(next));
    });
    // Port 0 lets the system pick a free port, which port() then reports.
    server_.listen(QHostAddress::LocalHost, 0);
}

HttpsStandIn::~HttpsStandIn() = default;

qint64 HttpsStandIn::bytesTakenByClients() const {
    qint64 taken = 0;
    // The figure includes TLS overhead. With 1500 acknowledged at the request, 18058 last and a
    // head of 130, the result is 16428: one piece of 16384 plus 22 bytes each for the head's and
    // the piece's record. The floor of 0 covers a head acknowledged only in part.
    for (const auto& count : acked_) taken += std::max<qint64>(0, count->last - count->atRequest - count->head);
    return taken;
}

bool HttpsStandIn::listening() const { return server_.isListening(); }

quint16 HttpsStandIn::port() const { return server_.serverPort(); }

QString HttpsStandIn::authority() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

QByteArray HttpsStandIn::caPem() { return identity().pem; }

void HttpsStandIn::serve(QSslSocket* socket) {
    socket->setParent(this);
    auto received = std::make_shared<QByteArray>();
    connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QSslSocket::readyRead, this, [this, socket, received] {
        received->append(socket->readAll());
        const qsizetype end = received->indexOf("\r\n\r\n");
        if (end < 0) return;
        const QList<QByteArray> lines = received->left(end).split('\n');
        received->clear();
        // One request is read per connection, matching the "Connection: close" in the answer;
        // later bytes are not parsed.
        disconnect(socket, &QSslSocket::readyRead, this, nullptr);
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        StandInRequest request;
        request.target = first.value(1);
        const QUrl url(QString::fromLatin1(request.target), QUrl::StrictMode);
        request.path = url.path(QUrl::FullyDecoded);
        // Kept encoded so that an escaped & in a value does not split it; queryValue() decodes
        // afterwards.
        request.query = QUrlQuery(url.query(QUrl::FullyEncoded));
        for (qsizetype i = 1; i < lines.size(); ++i) {
            // Only the first colon separates, so "Host: localhost:8080" keeps its port.
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0) request.headers.push_back({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
        }
        // Recorded before the handler runs, so a handler that reads requests() finds the current
        // request as the last one.
        requests_.push_back(request);
        const StandInAnswer answer = handler_ ? handler_(request) : StandInAnswer::withStatus(404);

        if (answer.kind == StandInAnswer::Body::silent) return;
        if (answer.delayMs > 0) {
            // The socket is the timer's context, so a client that leaves during the wait cancels
            // the answer.
            QTimer::singleShot(answer.delayMs, socket, [this, socket, answer] { respond(socket, answer); });
            return;
        }
        respond(socket, answer);
    });
    // Bytes that came in before the slot was connected may raise no further signal, so the slot is
    // run by hand for them.
    if (socket->bytesAvailable() > 0) emit socket->readyRead();
}

void HttpsStandIn::respond(QSslSocket* socket, const StandInAnswer& answer) {
    const bool unbounded = answer.kind == StandInAnswer::Body::stall || answer.kind == StandInAnswer::Body::endless;
    // A body without an end announces 2^40 bytes, so the client keeps waiting for more; an
    // explicit contentLength takes precedence.
    const qint64 length = answer.contentLength.value_or(unbounded ? qint64(1) << 40 : answer.body.size());
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reason(answer.status) + "\r\n";
    if (!answer.contentType.isEmpty()) head += "Content-Type: " + answer.contentType + "\r\n";
    for (const auto& [name, value] : answer.headers) head += name + ": " + value + "\r\n";
    head += "Content-Length: " + QByteArray::number(length) + "\r\nConnection: close\r\n\r\n";
    socket->write(head);
    switch (answer.kind) {
    case StandInAnswer::Body::silent:
        break;
    case StandInAnswer::Body::whole:
        socket->write(answer.body);
        bodyBytesSent_ += answer.body.size();
        if (answer.closeAfterBody) socket->disconnectFromHost();
        break;
    case StandInAnswer::Body::stall: {
        // Never silent for long, never done: only a limit on the whole answer ends it.
        auto* trickle = new QTimer(socket);
        // The timer is a child of the socket, so it stops when a leaving client gets the socket
        // deleted.
        connect(trickle, &QTimer::timeout, socket, [this, socket] {
            socket->write("x");
            ++bodyBytesSent_;
        });
        trickle->start(100);
        break;
    }
    case StandInAnswer::Body::endless: {
        const QByteArray chunk(64 * 1024, 'x');
        auto more = [this, socket, chunk] {
            // Writing pauses while more than 256 KiB is queued, so memory stays bounded with a
            // slow client. Each encryptedBytesWritten signal tries again.
            if (socket->bytesToWrite() > 4 * chunk.size()) return;
            socket->write(chunk);
            bodyBytesSent_ += chunk.size();
        };
        connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
        more();
        break;
    }
    case StandInAnswer::Body::paced: {
        constexpr qint64 kPiece = 16 * 1024;
        auto sent = std::make_shared<qint64>(0);
        // What the client takes is sampled while the connection lives: its acknowledgements arrive
        // without any event on this side.
        auto count = std::make_shared<AckedCount>();
        // The acknowledged count already includes the TLS handshake, so this baseline is
        // subtracted later.
        count->atRequest = count->last = bytesAckedByPeer(socket).value_or(0);
        count->head = head.size();
        acked_.push_back(count);
        auto sample = [socket, count] {
            if (const auto now = bytesAckedByPeer(socket)) count->last = std::max(count->last, *now);
        };
        auto* sampler = new QTimer(socket);
        connect(sampler, &QTimer::timeout, socket, sample);
        connect(socket, &QAbstractSocket::errorOccurred, socket, sample);
        connect(socket, &QAbstractSocket::aboutToClose, socket, sample);
        sampler->start(1);
        auto more = [this, socket, sent, sample, body = answer.body] {
            sample();
            // The next piece waits until the previous one has left the socket's buffer. A body of
            // 40000 bytes goes out as 16384, 16384 and 7232, and the call after that closes the
            // connection.
            if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0) return;
            if (*sent >= body.size()) {
                socket->disconnectFromHost();
                return;
            }
            const QByteArray piece = body.mid(*sent, kPiece);
            socket->write(piece);
            *sent += piece.size();
            bodyBytesSent_ += piece.size();
        };
        connect(socket, &QSslSocket::encryptedBytesWritten, socket, more);
        more();
        break;
    }
    case StandInAnswer::Body::drip: {
        auto* drip = new QTimer(socket);
        auto sent = std::make_shared<qint64>(0);
        connect(drip, &QTimer::timeout, socket, [this, socket, sent, drip, body = answer.body, step = answer.dripBytes] {
            // The end comes one tick after the last piece: 2500 bytes at 1024 per tick go out as
            // 1024, 1024 and 452, and the fourth tick closes. dripBytes must be above 0, or the
            // sent count would not advance.
            if (*sent >= body.size()) {
                drip->stop();
                socket->disconnectFromHost();
                return;
            }
            const QByteArray piece = body.mid(*sent, step);
            socket->write(piece);
            *sent += piece.size();
            bodyBytesSent_ += piece.size();
        });
        drip->start(answer.dripMs);
        break;
    }
    }
}

}  // namespace testing_support
