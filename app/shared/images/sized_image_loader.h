#pragma once
// Pictures decoded at the size they are shown, off the UI thread, and kept by source and size.
// Covers and row artwork are asked for on every paint; the answer is either the decoded picture,
// a known failure (so a broken file is not decoded again on every frame) or "not yet", in which
// case a decode is queued and `loaded` fires when it is done. The newest request is decoded
// first, so the rows a user scrolled to come before the rows already scrolled past.
//
// A source is a local file path or an http(s) address.

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <optional>

class QNetworkAccessManager;

namespace torvelina {

class SizedImageLoader : public QObject {
    Q_OBJECT

public:
    struct Limits {
        qint64 cacheKiB = 96 * 1024;  // decoded pictures kept, by their size in memory
        int workers = 2;              // decodes at once
        int pendingMax = 512;         // queued decodes; the oldest are dropped past this
    };

    explicit SizedImageLoader(Limits limits, QObject* parent = nullptr);
    explicit SizedImageLoader(QObject* parent = nullptr);
    ~SizedImageLoader() override;

    // The one loader that screens share, so a cover decoded for one list is there for the next.
    static SizedImageLoader& shared();

    // The picture of `source` with its shorter side `side` pixels (never enlarged): the picture
    // when decoded, a null image when it cannot be loaded, none when it is not known yet.
    std::optional<QImage> cached(const QString& source, int side) const;
    // As `cached`, and queues the decode when it is not known yet.
    std::optional<QImage> get(const QString& source, int side);
    // Queues a decode unless the picture is known or already on its way.
    void request(const QString& source, int side);
    // Forgets every queued decode that has not started (a list that was replaced, say).
    void dropPending();

    // Synchronous decode of a local file or of bytes, as the workers do it.
    static QImage decodeFile(const QString& path, int side);
    static QImage decodeBytes(const QByteArray& bytes, int side);
    static bool isNetworkSource(const QString& source);

    // Waits until every queued and running decode is done (tests and benchmarks).
    void waitForIdle();

signals:
    void loaded(const QString& source, int side);

private:
    struct Key {
        QString source;
        int side = 0;
        friend bool operator==(const Key&, const Key&) = default;
        friend size_t qHash(const Key& key, size_t seed = 0) { return qHashMulti(seed, key.source, key.side); }
    };

    void pump();
    void startFile(const Key& key);
    void startNetwork(const Key& key);
    void finish(const Key& key, QImage image);

    Limits limits_;
    QCache<Key, QImage> cache_;
    QSet<Key> known_;  // queued or running
    QList<Key> pending_;
    int running_ = 0;
    QThreadPool pool_;
    QNetworkAccessManager* network_ = nullptr;
};

}  // namespace torvelina
