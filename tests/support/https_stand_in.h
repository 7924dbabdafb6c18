#pragma once
// A stand-in for a web service over HTTPS on 127.0.0.1, for tests that must never reach the
// internet: it listens on a free port with a certificate made for it (by openssl, once per
// process), answers each GET through a handler the test gives, counts and keeps the requests, and
// can stall (a byte every 100 ms, never the end) or send a body without end. Trust `caPem()` in
// the client under test. UI thread only.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslServer>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

namespace testing_support {

struct StandInRequest {
    QString path;  // decoded
    QUrlQuery query;
    QByteArray target;  // as sent
    QList<std::pair<QByteArray, QByteArray>> headers;

    QString queryValue(const QString& key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
};

struct StandInAnswer {
    enum class Body { whole, stall, endless };

    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json; charset=utf-8";
    Body kind = Body::whole;

    static StandInAnswer json(const QByteArray& text, int status = 200) { return {status, text}; }
    static StandInAnswer text(const QByteArray& text, const QByteArray& type) { return {200, text, type}; }
    static StandInAnswer withStatus(int code) { return {code, {}}; }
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
    qint64 bodyBytesSent() const { return bodyBytesSent_; }

private:
    void serve(QSslSocket* socket);

    QSslServer server_;
    Handler handler_;
    QList<StandInRequest> requests_;
    qint64 bodyBytesSent_ = 0;
};

}  // namespace testing_support
