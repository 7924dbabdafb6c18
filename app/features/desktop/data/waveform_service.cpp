/*
 * Hands out shared waveform loads and fills them from a decoder coroutine. A request first finds
 * its load in the cache by key; otherwise a new load is cached and a detached task decodes, shapes
 * and finishes it. Finishing stores the result and queues the callbacks and suspended coroutines
 * on the event loop, so none of them runs inside finish(). The cache and the load's lists have no
 * lock and rely on a single thread.
 */
#include "app/features/desktop/data/waveform_service.h"

#include "app/core/services/waveform_service.h"
#include "platform/state/async_tasks.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QMetaObject>

#include <algorithm>

namespace torvelina {

namespace {

// The decoder is taken by value, so the coroutine's own share keeps it alive while it is
// suspended.
QCoro::Task<Result<std::vector<double>>> decodeThroughChannel(std::shared_ptr<const WaveformService> decoder,
                                                              QString path, int points) {
    auto load = decoder->load(std::move(path), points);
    TORVELINA_CO_TRY_ASSIGN(const QList<double> values, co_await load);
    co_return std::vector<double>(values.begin(), values.end());
}

}  // namespace

std::shared_ptr<WaveformLoad> WaveformLoad::finishedWith(Waveform waveform) {
    auto load = std::make_shared<WaveformLoad>();
    load->finish(std::move(waveform));
    return load;
}

void WaveformLoad::finish(Waveform waveform) {
    // The first result wins; a second call changes nothing and notifies nobody.
    if (finished_) return;
    finished_ = true;
    result_ = std::move(waveform);
    // The list is emptied as it is taken, so the load does not hold on to callbacks that have been
    // queued.
    for (auto& [context, done] : std::exchange(callbacks_, {})) {
        // The QPointer is null once its context is destroyed. If the context dies after this
        // point, Qt drops the queued call.
        if (!context) continue;
        QMetaObject::invokeMethod(
            context, [done = std::move(done), result = result_] { done(result); }, Qt::QueuedConnection);
    }
    for (auto handle : std::exchange(waiters_, {}))
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
}

void WaveformLoad::whenFinished(QObject* context, std::function<void(const Waveform&)> done) {
    if (!finished_) {
        callbacks_.emplace_back(context, std::move(done));
        return;
    }
    // Queued even though the result is there, so the caller sees the same order of events in both
    // cases.
    QMetaObject::invokeMethod(
        context, [done = std::move(done), result = result_] { done(result); }, Qt::QueuedConnection);
}

DesktopWaveformService::Loader DesktopWaveformService::decoderLoader(
    std::shared_ptr<const WaveformService> decoder) {
    return [decoder = std::move(decoder)](QString path, int points) {
        return decodeThroughChannel(decoder, std::move(path), points);
    };
}

bool DesktopWaveformService::isNetworkSource(const QString& path) {
    const QString lower = path.toLower();
    return lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")) ||
           lower.startsWith(QLatin1String("icy://"));
}

std::optional<QString> DesktopWaveformService::cacheKey(const QString& path) {
    const QFileInfo file(path);
    if (!file.exists() || !file.isFile()) return std::nullopt;
    const QDateTime modified = file.lastModified();
    if (!modified.isValid()) return std::nullopt;
    // For example "/m/a.flac|1000|1700000000000|3200". A changed size or time makes a new key, and
    // the old entry stays until it is pushed out.
    return QStringLiteral("%1|%2|%3|%4")
        .arg(path)
        .arg(file.size())
        .arg(modified.toMSecsSinceEpoch())
        .arg(kWaveformPoints);
}

std::shared_ptr<WaveformLoad> DesktopWaveformService::load(const std::optional<QString>& path) {
    // Answers without a waveform are made on the spot and not cached, so a file that appears later
    // is found by the next request.
    if (!path || path->isEmpty() || isNetworkSource(*path)) return WaveformLoad::finishedWith(nullptr);
    const std::optional<QString> key = cacheKey(*path);
    if (!key) return WaveformLoad::finishedWith(nullptr);
    const auto cached =
        std::find_if(cache_.begin(), cache_.end(), [&](const auto& entry) { return entry.first == *key; });
    if (cached != cache_.end()) {
        // Used again: it becomes the most recent.
        auto entry = std::move(*cached);
        cache_.erase(cached);
        cache_.push_back(std::move(entry));
        return cache_.back().second;
    }
    auto load = std::make_shared<WaveformLoad>();
    // Cached before decoding starts, so a second request meanwhile gets this load. A 25th entry
    // pushes out the front one, the least recently used; whoever holds that load still gets its
    // result.
    cache_.emplace_back(*key, load);
    while (cache_.size() > std::size_t(kCacheEntries)) cache_.erase(cache_.begin());
    startDetached(loadSafely(loader_, *path, load), "loading a waveform");
    return load;
}

// Static and with everything by value: the task does not touch the service, which may be gone when
// decoding ends.
QCoro::Task<> DesktopWaveformService::loadSafely(Loader loader, QString path,
                                                 std::shared_ptr<WaveformLoad> load) {
    Waveform waveform;
    auto decode = loader(path, kWaveformPoints);
    // A failed decoding draws the bar without a waveform, as a file without one does.
    if (const Result<std::vector<double>> raw = co_await decode; raw && !raw.value().empty())
        waveform =
            std::make_shared<const std::vector<double>>(enhanceWaveformDetail(sanitizeWaveform(raw.value())));
    // Reached after a failed or empty decoding too, with a null waveform, so those who wait are
    // released.
    load->finish(std::move(waveform));
}

QStringList DesktopWaveformService::cachedKeys() const {
    QStringList keys;
    for (const auto& entry : cache_) keys << entry.first;
    return keys;
}

}  // namespace torvelina
