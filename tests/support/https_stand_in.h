#pragma once
// A stand-in for a web service over HTTPS on 127.0.0.1, for tests that must never reach the
// internet: it listens on a free port with a certificate made for it (by openssl, once per
// process), answers each GET through a handler the test gives, counts and keeps the requests, and
// can stall, drip, cut a body short, send one without end, or serve a file by byte ranges. Trust `caPem()` in
// the client under test. UI thread only.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <optional>
#include <memory>

namespace testing_support {

struct StandInRequest {
    QString path;  // decoded
    QUrlQuery query;
    QByteArray target;  // as sent
    QList<std::pair<QByteArray, QByteArray>> headers;

    QString queryValue(const QString& key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
    // The value of a header, its name in any case; empty when absent.
    QByteArray header(const QByteArray& name) const;
};

struct StandInAnswer {
    // whole: the body, then the end (or, without `closeAfterBody`, silence with the connection open);
    // stall: a byte every 100 ms, never the end; endless: a body without end; silent: no answer at
    // all; paced: the body handed out 16 KiB at a time as the client takes it (so a client that
    // leaves early is sent little); drip: `dripBytes` every `dripMs`, then the end.
    enum class Body { whole, stall, endless, silent, paced, drip };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    Body kind = Body::whole;
    // More headers, e.g. "Content-Range".
    QList<std::pair<QByteArray, QByteArray>> headers{};
    // The announced length when it is not the body's (a body cut short, or one that stalls).
    std::optional<qint64> contentLength{};
    bool closeAfterBody = true;
    int dripBytes = 1024;
    int dripMs = 20;
    // The wait before the answer's head is sent (a distant server).
    int delayMs = 0;

    static StandInAnswer json(const QByteArray& text, int status = 200) { return {status, text}; }
    static StandInAnswer text(const QByteArray& text, const QByteArray& type) { return {200, text, type}; }
    static StandInAnswer withStatus(int code) { return {code, {}}; }
    // `file` as a server with byte ranges answers `request`: 206 with "Content-Range: bytes a-b/total"
    // for "bytes=a-b" or "bytes=a-", 416 for a range past the end, 200 with the whole file without one.
    static StandInAnswer ranged(const StandInRequest& request, const QByteArray& file);
};

class HttpsStandIn : public QObject {
public:
    using Handler = std::function<StandInAnswer(const StandInRequest&)>;

    explicit HttpsStandIn(Handler handler = {});
    ~HttpsStandIn() override;

    // False when the certificate could not be made or no port was free.
    bool listening() const;
    quint16 port() const;
    // "127.0.0.1:<port>", for a hosts table.
    QString authority() const;
    // The certificate the server shows, as PEM: the one authority to trust.
    static QByteArray caPem();

    void setHandler(Handler handler) { handler_ = std::move(handler); }
    const QList<StandInRequest>& requests() const { return requests_; }
    // Bytes of body sent for the requests so far (an endless body stops when the client leaves).
    // Counted as written to this side's socket: on loopback that includes what the kernel's send
    // buffer took and the client never received.
    qint64 bodyBytesSent() const { return bodyBytesSent_; }
    // For paced answers: the bytes after the request that the clients' side acknowledged (TCP's own
    // count), less the answer heads; what the clients took off the wire. TLS adds about 22 bytes
    // to each 16 KiB piece.
    qint64 bytesTakenByClients() const;

private:
    void serve(QSslSocket* socket);
    void respond(QSslSocket* socket, const StandInAnswer& answer);

    QSslServer server_;
    Handler handler_;
    QList<StandInRequest> requests_;
    qint64 bodyBytesSent_ = 0;
    // Per paced answer: TCP's acknowledged count when its request arrived and as last sampled.
    struct AckedCount {
        qint64 atRequest = 0;
        qint64 last = 0;
        qint64 head = 0;
    };
    QList<std::shared_ptr<AckedCount>> acked_;
};

}  // namespace testing_support
