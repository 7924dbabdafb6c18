#pragma once
// Waveforms for the desktop seek bar, one shared loader for the whole run. A load asks the audio
// decoder for 3200 points of a file, sanitises them and enhances their detail; the last 24 loads
// are kept, keyed by path, size, modification time and point count, so a file is decoded once
// while it stays among them and again when it changed on disk. The cache keeps loads, not
// results: two requests for one file share one decoding. Streams, missing files and failures
// give no waveform (a failure stays cached as none until evicted). UI thread only.

#include "app/features/desktop/domain/waveform_shaping.h"
#include "platform/base/result.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace torvelina {

class WaveformService;

// A waveform that is loading or loaded (null: none), shared by everyone who asked for it.
class WaveformLoad {
public:
    static std::shared_ptr<WaveformLoad> finishedWith(Waveform waveform);

    bool finished() const { return finished_; }
    const Waveform& result() const { return result_; }
    void finish(Waveform waveform);
    // `done` runs on the event loop once the load has finished (soon, when it already has), as
    // long as `context` lives.
    void whenFinished(QObject* context, std::function<void(const Waveform&)> done);

    struct Awaiter {
        std::shared_ptr<WaveformLoad> load;
        bool await_ready() const noexcept { return load->finished_; }
        void await_suspend(std::coroutine_handle<> handle) { load->waiters_.push_back(handle); }
        Waveform await_resume() const { return load->result_; }
    };

private:
    bool finished_ = false;
    Waveform result_;
    std::vector<std::pair<QPointer<QObject>, std::function<void(const Waveform&)>>> callbacks_;
    std::vector<std::coroutine_handle<>> waiters_;
};
inline WaveformLoad::Awaiter operator co_await(std::shared_ptr<WaveformLoad> load) {
    return WaveformLoad::Awaiter{std::move(load)};
}

class DesktopWaveformService {
public:
    static constexpr int kCacheEntries = 24;
    // The decoder's raw values for a path and a point count: none (empty) or its failure when it
    // has no waveform to give.
    using Loader = std::function<QCoro::Task<Result<std::vector<double>>>(QString path, int points)>;

    // Loads through the audio decoder channel's waveform service.
    static Loader decoderLoader(std::shared_ptr<const WaveformService> decoder);

    explicit DesktopWaveformService(Loader loader) : loader_(std::move(loader)) {}

    std::shared_ptr<WaveformLoad> load(const std::optional<QString>& path);

    // "path|size|modified ms|3200"; none for a file that does not exist or cannot be read.
    static std::optional<QString> cacheKey(const QString& path);
    static bool isNetworkSource(const QString& path);
    // The cached keys, oldest first.
    QStringList cachedKeys() const;
    void clear() { cache_.clear(); }

private:
    static QCoro::Task<> loadSafely(Loader loader, QString path, std::shared_ptr<WaveformLoad> load);

    Loader loader_;
    std::vector<std::pair<QString, std::shared_ptr<WaveformLoad>>> cache_;  // oldest first
};

}  // namespace torvelina
