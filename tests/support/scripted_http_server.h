#pragma once
// A plain HTTP server for tests that must never reach the internet: it listens on a loopback
// address of the test's choice (127.0.0.1, 127.0.0.2, ...), answers each connection with the next
// scripted reply (or the default one when the script is used up) and keeps every request with its
// headers. A reply may wait before answering, answer with any status and body, hang (send nothing
// and keep the connection open), close the connection without a word or answer with a body
// that never ends. One request per connection. UI thread only.

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrlQuery>

#include <chrono>
#include <deque>
#include <utility>
#include <vector>

class QTcpSocket;

namespace testing_support {

struct ScriptedReply {
    enum class Kind { answer, hang, close, endless, stream, reset };
    // One piece of a scripted stream body, at its time after the headers.
    struct Chunk {
        std::chrono::milliseconds at;
        qsizetype bytes;
    };
    enum class StreamEnd { close, hang };

    Kind kind = Kind::answer;
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    std::chrono::milliseconds delay{0};
    QByteArray location{};  // sent as the Location header when not empty
    std::vector<Chunk> chunks{};
    StreamEnd streamEnd = StreamEnd::hang;

    static ScriptedReply json(QByteArray body, std::chrono::milliseconds delay = {}) {
        return {Kind::answer, 200, std::move(body), "application/json", delay};
    }
    static ScriptedReply withStatus(int code, std::chrono::milliseconds delay = {}) {
        return {Kind::answer, code, {}, "text/plain", delay};
    }
    // A redirect to `target` (an address, or a path on this server).
    static ScriptedReply redirect(QByteArray target) {
        return {Kind::answer, 302, {}, "text/plain", {}, std::move(target)};
    }
    static ScriptedReply hang() { return {Kind::hang, 0, {}, {}, {}}; }
    static ScriptedReply close(std::chrono::milliseconds delay = {}) { return {Kind::close, 0, {}, {}, delay}; }
    // Status 200 without a length, then 16 KiB of body every few milliseconds until the client goes.
    static ScriptedReply endless() { return {Kind::endless, 200, {}, "application/octet-stream", {}}; }
    // Headers after `delay` (no length), then each chunk at its time; then the connection closes or
    // stays open without data.
    static ScriptedReply stream(std::vector<Chunk> chunks, std::chrono::milliseconds delay = {},
                                StreamEnd end = StreamEnd::hang, int status = 200) {
        return {Kind::stream, status, {}, "audio/mpeg", delay, {}, std::move(chunks), end};
    }
    // After `delay`, the connection is reset (SO_LINGER 0): the client sees "reset by peer".
    static ScriptedReply reset(std::chrono::milliseconds delay = {}) { return {Kind::reset, 0, {}, {}, delay}; }
    // Chunks of `bytesPerMs` × `every` bytes at every `every` from `from` (inclusive) to `to` (exclusive).
    static std::vector<Chunk> steady(std::chrono::milliseconds from, std::chrono::milliseconds to, qsizetype bytesPerMs,
                                     std::chrono::milliseconds every = std::chrono::milliseconds(50));
};

struct ScriptedRequest {
    QByteArray method;
    QByteArray target;  // as sent
    QString path;       // decoded
    QUrlQuery query;
    QList<std::pair<QByteArray, QByteArray>> headers;

    QByteArray header(const QByteArray& name) const;
    QString queryValue(const QString& key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
};

class ScriptedHttpServer : public QObject {
public:
    explicit ScriptedHttpServer(const QHostAddress& address = QHostAddress::LocalHost);
    ~ScriptedHttpServer() override;

    bool listening() const { return server_.isListening(); }
    quint16 port() const { return server_.serverPort(); }
    // "http://<address>:<port>"
    QString baseUrl() const;

    // Replies for the next connections, in order; then `fallback` answers.
    void script(std::initializer_list<ScriptedReply> replies);
    void setFallback(ScriptedReply reply) { fallback_ = std::move(reply); }
    const QList<ScriptedRequest>& requests() const { return requests_; }
    // Stops listening: later connections to its port are refused.
    void close() { server_.close(); }

private:
    void serve(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const ScriptedReply& reply);

    QTcpServer server_;
    std::deque<ScriptedReply> script_;
    ScriptedReply fallback_ = ScriptedReply::json("[]");
    QList<ScriptedRequest> requests_;
};

}  // namespace testing_support
