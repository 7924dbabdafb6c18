#pragma once
// A small HTTP server on the loopback interface for the range reads: each path is served one way
// (a 206 with the asked range, a 200 with the whole body, a 404, or no answer at all), and every
// request it got is kept with its range header.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QMap>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <memory>

namespace torvelina::testing {

class LoopbackHttpServer {
public:
    enum class Answer { partial, whole, notFound, never };
    struct Request {
        QString path;
        QByteArray range;
    };

    LoopbackHttpServer() {
        // No port is given, so the system picks a free one; url() reads it back.
        server_->listen(QHostAddress::LocalHost);
        QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection()) {
                // Kept across readyRead signals, because a header may arrive in several pieces.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                    buffer->append(socket->readAll());
                    if (buffer->contains("\r\n\r\n")) answer(socket, *buffer);
                });
            }
        });
    }

    // Serves `body` under `path` the given way.
    void serve(const QString& path, Answer answer, QByteArray body = {}) { routes_[path] = {answer, std::move(body)}; }
    QUrl url(const QString& pathAndQuery) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server_->serverPort()).arg(pathAndQuery));
    }
    const QList<Request>& requests() const { return requests_; }

private:
    struct Route {
        Answer answer = Answer::notFound;
        QByteArray body;
    };

    void answer(QTcpSocket* socket, const QByteArray& head) {
        const QList<QByteArray> lines = head.split('\n');
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        // path() leaves the query out, so /a?x=1 finds the route of /a.
        const QString path = QUrl(QString::fromLatin1(requestLine.value(1))).path();
        QByteArray range;
        for (const QByteArray& line : lines)
            if (line.toLower().startsWith("range:")) range = line.mid(6).trimmed();
        // Recorded before the route is looked up, so unanswered and unknown paths count too.
        requests_.append({path, range});
        const Route route = routes_.value(path);
        if (route.answer == Answer::never) return;
        QByteArray status = "404 Not Found";
        QByteArray body;
        if (route.answer == Answer::whole) {
            status = "200 OK";
            body = route.body;
        } else if (route.answer == Answer::partial) {
            // "bytes=a-b"
            const QList<QByteArray> bounds = range.mid(6).split('-');
            const qsizetype from = bounds.value(0).toLongLong();
            // Both bounds are inclusive and the end is clamped: bytes=4-99 on a 10-byte body gives
            // to = 9 and sends 6 bytes.
            const qsizetype to = qMin(bounds.value(1).toLongLong(), qsizetype(route.body.size()) - 1);
            status = "206 Partial Content";
            body = route.body.mid(from, to - from + 1);
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(body.size()) +
                      "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    std::unique_ptr<QTcpServer> server_ = std::make_unique<QTcpServer>();
    QMap<QString, Route> routes_;
    QList<Request> requests_;
};

}  // namespace torvelina::testing
