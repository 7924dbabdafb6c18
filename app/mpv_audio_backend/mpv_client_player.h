#pragma once
// The thin player wrapper over one libmpv handle: options at creation, properties, commands
// (asynchronous where libmpv may take its time), the playlist it has been given, and the
// observed properties turned into callbacks. libmpv's wake-up callback only posts a queued
// call to this object's thread (the UI thread), which drains the events there.

#include "app/audio_player/completer.h"
#include "app/mpv_audio_backend/mpv_library.h"
#include "app/mpv_audio_backend/mpv_media_item.h"

#include "platform/base/result.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace torvelina::mpv {

// The "af" stage that multiplies the chosen channels by −1, on stereo (other layouts are mixed to
// stereo first, as the output is); empty when neither is chosen.
QString phaseInvertFilter(bool left, bool right);

enum class PlaylistMode { none, single, loop };

struct MpvClientOptions {
    QString title;
    qint64 bufferSizeBytes = 32 * 1024 * 1024;
    QString logLevel = QStringLiteral("error");
    QStringList protocolWhitelist;
    QString audioOutput;  // empty: libmpv's own choice
};

// The failure of every request to a disposed player.
Error playerDisposedError();

// What the wrapper reports, one callback per stream.
struct MpvClientHandlers {
    std::function<void(int index)> playlist;
    std::function<void(bool)> completed;
    std::function<void(Micros)> position;
    std::function<void(Micros)> duration;
    std::function<void(double)> volume;  // 0..100
    std::function<void(double)> rate;
    std::function<void(double)> pitch;
    std::function<void(PlaylistMode)> playlistMode;
    std::function<void(bool)> buffering;
    std::function<void(Micros)> buffer;
    std::function<void(const QString& level, const QString& prefix, const QString& text)> log;
    std::function<void(const QString&)> error;
};

class MpvClientPlayer : public QObject {
    Q_OBJECT
public:
    static Result<std::unique_ptr<MpvClientPlayer>> create(const MpvClientOptions& options);
    ~MpvClientPlayer() override;

    void setHandlers(MpvClientHandlers handlers) { handlers_ = std::move(handlers); }
    void clearHandlers() { handlers_ = {}; }
    const MpvClientHandlers& handlers() const { return handlers_; }

    bool isDisposed() const { return handle_ == nullptr; }
    // Terminates the handle; later requests fail with playerDisposedError().
    void dispose();

    // Raw property access by text form; a refusal is reported.
    Result<void> setProperty(const QString& name, const QString& value);
    // None when libmpv has no value for it, or the player was disposed.
    std::optional<QString> property(const QString& name) const;
    // A command run by libmpv's core thread; the task ends with its reply.
    QCoro::Task<Result<void>> command(QStringList arguments);

    // Replaces the playlist with the items, selects `index` and starts paused or playing.
    QCoro::Task<Result<void>> open(std::vector<MpvMediaItem> items, int index, bool play);
    QCoro::Task<Result<void>> add(MpvMediaItem item);
    QCoro::Task<Result<void>> move(int from, int to);
    QCoro::Task<Result<void>> jump(int index);
    QCoro::Task<Result<void>> seek(Micros position);
    // The setters below fail only on a disposed player: libmpv's refusal of a value is not
    // reported back.
    Result<void> setPause(bool paused);
    Result<void> setVolume(double volume0to100);
    Result<void> setRate(double rate);
    Result<void> setPitch(double pitch);
    // The equalizer's part of the "af" chain; the tempo filter, once set, stays behind it.
    Result<void> setEqualizerFilter(const QString& chain);
    // The channels turned upside down, at the very end of the "af" chain.
    Result<void> setPhaseInvert(bool left, bool right);
    Result<void> setPlaylistMode(PlaylistMode mode);
    // Held, libmpv pauses at the end of every entry ("keep-open" always) instead of opening the
    // next; otherwise only at the end of the last one.
    Result<void> setHoldAtEnd(bool hold);
    QCoro::Task<Result<void>> setShuffle(bool shuffle);

    const std::vector<MpvMediaItem>& playlist() const { return items_; }
    int index() const { return index_; }
    bool isBuffering() const { return pausedForCache_ || !restarted_; }
    bool isCurrentOpened() const { return restarted_; }
    // The current item's length; asks libmpv when its change has not been drained yet.
    std::optional<Micros> duration() const;
    bool shuffle() const { return shuffle_; }
    PlaylistMode playlistMode() const { return playlistMode_; }

private:
    Q_INVOKABLE void drainEvents() { drain(); }
    MpvClientPlayer(const MpvLibrary* lib, mpv_handle* handle, QStringList whitelist);
    void drain();
    void handlePropertyChange(std::uint64_t id, const mpv_event_property& property);
    void handleEndFile(const mpv_event_end_file& endFile);
    void updateBuffering();
    // "af": the equalizer's chain, then the tempo filter once rate or pitch has been set, then
    // the phase inversion.
    void writeFilterChain();
    QString filenameOfEntry(std::int64_t entryId) const;
    void reloadOrderFromMpv();
    std::int64_t entryIdAt(int position) const;
    QCoro::Task<Result<void>> appendUnchecked(MpvMediaItem item);
    Result<void> requireHandle() const;

    const MpvLibrary* lib_;
    mpv_handle* handle_;
    QStringList whitelist_;
    MpvClientHandlers handlers_;
    std::vector<MpvMediaItem> items_;
    std::vector<std::int64_t> entryIds_;
    int index_ = -1;
    bool pausedForCache_ = false;
    bool restarted_ = false;
    bool lastBuffering_ = true;
    std::optional<Micros> duration_;
    bool shuffle_ = false;
    PlaylistMode playlistMode_ = PlaylistMode::none;
    double rate_ = 1.0, pitch_ = 1.0;
    bool tempoSet_ = false;
    QString equalizerFilter_;
    bool invertLeft_ = false, invertRight_ = false;
    std::uint64_t nextReplyId_ = 1;
    std::unordered_map<std::uint64_t, audio::Completer<Result<int>>> pendingReplies_;
    // Replies resume their waiters from the event loop, possibly after this player is gone; a
    // waiter holds a weak reference and checks it before touching the player again.
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace torvelina::mpv
