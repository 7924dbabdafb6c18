/*
 * Answers picture requests from a cost-limited cache and fills it through a small worker pool.
 * `request` records a key in `known_` and `pending_`, `pump` starts as many keys as there are free
 * slots, and each started key ends in `finish`, which stores the result, announces it and pumps
 * again. Workers touch only the values handed to them; the cache, the queue and the counter belong
 * to the loader's thread and have no lock, so the non-static methods must be called there.
 */
#include "app/shared/images/sized_image_loader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFuture>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

namespace torvelina {
namespace {

// A failure still takes a slot, so a folder of broken files cannot grow the cache without bound.
constexpr int kFailureCostKiB = 1;

// Costs are in KiB, the unit of the cache limit: a 96 by 96 picture at 4 bytes a pixel is 36864
// bytes and costs 36. The lower bound of 1 stops a tiny picture from rounding down to a free
// entry.
int costKiB(const QImage& image) {
    return image.isNull() ? kFailureCostKiB : std::max(1, static_cast<int>(image.sizeInBytes() / 1024));
}

// Scaled while decoding: the reader never holds the full-size picture. Qt's allocation limit stays
// in force, so a small file that claims a huge picture is refused rather than decoded.
QImage readScaled(QImageReader& reader, int side) {
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // Expanding makes `side` the shorter edge: 1000 by 500 with `side` 100 is read as 200 by 100.
    // With `side` zero or below, or a size the reader cannot tell in advance, the picture is read
    // unscaled.
    if (full.isValid() && side > 0 && std::min(full.width(), full.height()) > side) {
        reader.setScaledSize(full.scaled(side, side, Qt::KeepAspectRatioByExpanding));
    }
    QImage image = reader.read();
    if (image.isNull()) return {};
    // One pixel format for every picture, the one painting blits fastest.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace

SizedImageLoader::SizedImageLoader(Limits limits, QObject* parent)
    : QObject(parent), limits_(limits), cache_(limits.cacheKiB) {
    pool_.setMaxThreadCount(std::max(1, limits_.workers));
}

SizedImageLoader::SizedImageLoader(QObject* parent) : SizedImageLoader(Limits{}, parent) {}

SizedImageLoader::~SizedImageLoader() {
    pending_.clear();
    pool_.waitForDone();
}

SizedImageLoader& SizedImageLoader::shared() {
    // The pointer clears itself when the application deletes the loader, so it cannot dangle here.
    static QPointer<SizedImageLoader> instance;
    if (!instance) {
        // Owned by the application, so its workers finish before Qt goes away.
        instance = new SizedImageLoader(QCoreApplication::instance());
    }
    return *instance;
}

bool SizedImageLoader::isNetworkSource(const QString& source) {
    const QUrl url(source);
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QImage SizedImageLoader::decodeFile(const QString& path, int side) {
    QImageReader reader(path);
    return readScaled(reader, side);
}

QImage SizedImageLoader::decodeBytes(const QByteArray& bytes, int side) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readScaled(reader, side);
}

std::optional<QImage> SizedImageLoader::cached(const QString& source, int side) const {
    // An empty source is reported as a known failure, so `get` queues nothing for it.
    if (source.isEmpty()) return QImage();
    if (const QImage* image = cache_.object(Key{source, side})) return *image;
    return std::nullopt;
}

std::optional<QImage> SizedImageLoader::get(const QString& source, int side) {
    auto found = cached(source, side);
    if (!found) request(source, side);
    return found;
}

void SizedImageLoader::request(const QString& source, int side) {
    if (source.isEmpty()) return;
    Key key{source, side};
    if (cache_.contains(key)) return;
    if (known_.contains(key)) {
        // Asked again: it is wanted now, so it moves to the front of the queue.
        const auto at = pending_.indexOf(key);
        // The index is -1 for a key that is already running; there is nothing left to reorder
        // then.
        if (at >= 0) pending_.move(at, pending_.size() - 1);
        return;
    }
    known_.insert(key);
    // The end of the list is the front of the queue: `pump` takes from the end, while the limit
    // below drops from the start. A dropped key also leaves `known_`, otherwise it could not be
    // requested again.
    pending_.append(std::move(key));
    while (pending_.size() > limits_.pendingMax) known_.remove(pending_.takeFirst());
    pump();
}

void SizedImageLoader::dropPending() {
    // Only waiting keys are forgotten. Running ones stay in `known_` until `finish`, so they are
    // not started twice.
    for (const Key& key : std::as_const(pending_)) known_.remove(key);
    pending_.clear();
}

void SizedImageLoader::pump() {
    while (running_ < limits_.workers && !pending_.isEmpty()) {
        Key key = pending_.takeLast();
        // The slot is held until `finish`, which for a network source covers the download as well
        // as the decode.
        ++running_;
        if (isNetworkSource(key.source)) {
            startNetwork(key);
        } else {
            startFile(key);
        }
    }
}

// The worker gets copies of the path and side. The continuation names `this` as its context, so
// `finish` runs on the loader's thread through its event loop.
void SizedImageLoader::startFile(const Key& key) {
    QtConcurrent::run(&pool_, [path = key.source, side = key.side] { return decodeFile(path, side); })
        .then(this, [this, key](QImage image) { finish(key, std::move(image)); });
}

void SizedImageLoader::startNetwork(const Key& key) {
    if (!network_) network_ = new QNetworkAccessManager(this);
    QNetworkRequest request{QUrl(key.source)};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Milliseconds; a stalled transfer is aborted and arrives below as an error.
    request.setTransferTimeout(15000);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, key, reply] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) {
            // The null image frees the slot and is cached as a failure, so the address is not
            // fetched again while that entry stays in the cache.
            finish(key, {});
            return;
        }
        QtConcurrent::run(&pool_, [bytes = reply->readAll(), side = key.side] { return decodeBytes(bytes, side); })
            .then(this, [this, key](QImage image) { finish(key, std::move(image)); });
    });
}

// The cost is read before the image is moved away, and the picture is inserted before `loaded` is
// emitted, so a receiver that calls `cached` from its slot can already find it.
void SizedImageLoader::finish(const Key& key, QImage image) {
    --running_;
    known_.remove(key);
    const int cost = costKiB(image);
    cache_.insert(key, new QImage(std::move(image)), cost);
    emit loaded(key.source, key.side);
    pump();
}

void SizedImageLoader::waitForIdle() {
    while (running_ > 0 || !pending_.isEmpty()) {
        // Waiting for the pool alone is not enough: `finish` and the network replies arrive as
        // events, so they must be processed here for `running_` to fall.
        pool_.waitForDone(10);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
}

}  // namespace torvelina
