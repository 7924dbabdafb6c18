/*
 * Drives one libmpv client for the audio engine and keeps the transport state the engine sees.
 * Requests go down through the wrapper; the handlers set in subscribe bring back changes of index,
 * position, duration and buffering, which updatePlaybackEvent publishes together as one event. A
 * load spans both directions: it opens the playlist, then waits on a completer that a handler, an
 * error, a newer load or release settles. Seeks that come before a usable duration wait in
 * pendingSeek_ until the duration handler sends them.
 */
#include "app/mpv_audio_backend/mpv_player.h"

#include "app/audio_player/audio_player_errors.h"
#include "app/audio_player/superseded_load_error.h"
#include "app/mpv_audio_backend/mpv_audio_backend.h"

#include <QRegularExpression>
#include <QUrl>

#include <charconv>

namespace torvelina::mpv {

Q_LOGGING_CATEGORY(mpvPlayerLog, "MpvPlayer")

using audio::EngineTransportStage;

namespace {

// The file length libmpv must have reported before a seek is sent; with a shorter or unknown
// length the target waits in pendingSeek_.
constexpr Micros kOneSecond{1'000'000};

MpvMediaItem itemOf(const audio::UriAudioSource& source) {
    return MpvMediaItem{source.uri, source.headers, {}, {}};
}

// A clip plays only its stretch of the file; the child's headers are not carried over.
MpvMediaItem itemOf(const audio::ClippingAudioSource& clip) {
    return MpvMediaItem{clip.child.uri, {}, clip.start, clip.end};
}

MpvMediaItem itemOf(const audio::QueueAudioSource& child) {
    return std::visit([](const auto& source) { return itemOf(source); }, child);
}

// Shortest text that reads back as the same double; whole numbers keep one decimal ("-150.0").
QString gainText(double gainDb) {
    // to_chars ignores the locale, so the decimal separator is a point everywhere. -150 becomes
    // "-150.0", -3.5 stays as it is, and text with an exponent gets no suffix.
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, gainDb).ptr;
    QString text = QString::fromLatin1(buffer, static_cast<int>(end - buffer));
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) text += QStringLiteral(".0");
    return text;
}

// "af" then "volume-gain". libmpv before 0.36 has no "volume-gain": the gain then rides at the
// end of the filter chain as FFmpeg's volume filter, so the equalizer's preamp is still heard.
Result<void> applyAudioFilter(MpvClientPlayer& player, const QString& filter, double gainDb) {
    // The chain is written first and without any gain, which also drops a gain appended by an
    // earlier call; that is why a gain of 0 needs no fallback. A refused "volume-gain" is not an
    // error: filter F with -6 dB is then written again as "F,lavfi=[volume=volume=-6.0dB]".
    TORVELINA_TRY(player.setEqualizerFilter(filter));
    if (player.setProperty(QStringLiteral("volume-gain"), gainText(gainDb)).ok() || gainDb == 0.0) return {};
    const QString gain = QStringLiteral("lavfi=[volume=volume=") + gainText(gainDb) + QStringLiteral("dB]");
    return player.setEqualizerFilter(filter.isEmpty() ? gain : filter + QLatin1Char(',') + gain);
}

}  // namespace

// The settings are read at this moment, so later changes to these options do not reach a player
// that already exists. If the client cannot be created, its message is passed on and no MpvPlayer
// is built.
Result<std::unique_ptr<MpvPlayer>> MpvPlayer::create(QString id, Filtering filtering) {
    MpvClientOptions options;
    options.title = MpvAudioBackend::playerTitle;
    options.bufferSizeBytes = MpvAudioBackend::bufferSize;
    options.logLevel = MpvAudioBackend::mpvLogLevel;
    options.protocolWhitelist = MpvAudioBackend::protocolWhitelist;
    options.audioOutput = MpvAudioBackend::audioOutputDriver;
    Result<std::unique_ptr<MpvClientPlayer>> client = MpvClientPlayer::create(options);
    if (!client.ok()) return Result<std::unique_ptr<MpvPlayer>>::failure(client.errorMessage());
    std::unique_ptr<MpvPlayer> player(new MpvPlayer(std::move(id), filtering, std::move(client).value()));
    return player;
}

MpvPlayer::MpvPlayer(QString id, Filtering filtering, std::unique_ptr<MpvClientPlayer> player)
    : id_(std::move(id)), filtering_(filtering), player_(std::move(player)) {
    ready_.complete();  // the handle is initialised by the time the wrapper exists
    // These writes go through setNetworkProperty, which logs a refusal and carries on, so a libmpv
    // that lacks one of the properties still gives a working player.
    if (MpvAudioBackend::networkCacheEnabled) {
        setNetworkProperty(QStringLiteral("cache"), QStringLiteral("yes"));
        setNetworkProperty(QStringLiteral("cache-on-disk"), QStringLiteral("no"));
        setNetworkProperty(QStringLiteral("cache-pause"), QStringLiteral("yes"));
        setNetworkProperty(QStringLiteral("cache-pause-initial"), QStringLiteral("yes"));
        setNetworkProperty(QStringLiteral("cache-pause-wait"),
                           QString::number(MpvAudioBackend::cachePauseWaitSeconds));
        setNetworkProperty(QStringLiteral("cache-secs"),
                           QString::number(MpvAudioBackend::networkCacheSeconds));
        setNetworkProperty(QStringLiteral("demuxer-readahead-secs"),
                           QString::number(MpvAudioBackend::networkCacheSeconds));
    }
    if (filtering_ == Filtering::equalizer &&
        (!MpvAudioBackend::audioFilter.isEmpty() || MpvAudioBackend::audioFilterGainDb != 0.0)) {
        // The handle was created a moment ago: only a disposed player refuses.
        (void)applyAudioFilter(*player_, MpvAudioBackend::audioFilter, MpvAudioBackend::audioFilterGainDb);
    }
    subscribe();
}

// An explicit release beforehand is fine, since release returns at once on a disposed client.
MpvPlayer::~MpvPlayer() { release(); }

QCoro::Task<> MpvPlayer::ready() { co_await ready_; }

void MpvPlayer::setNetworkProperty(const QString& name, const QString& value) {
    Result<void> set = player_->setProperty(name, value);
    if (!set.ok())
        qCWarning(mpvPlayerLog).noquote() << "Unable to set libmpv " + name + "=" + value + ": " +
                                                 QString::fromStdString(set.errorMessage());
}

// The handlers capture this, so they must be cleared before the object goes away; release does
// that. Handlers that touch transport state change all of it first and publish last, so that one
// event carries a consistent set of values.
void MpvPlayer::subscribe() {
    MpvClientHandlers handlers;
    // A report of the index already held resets nothing. This matters after seek has jumped to
    // another entry: seek sets currentIndex_ and position_ itself, and the later report from
    // libmpv must not put the position back to zero.
    handlers.playlist = [this](int index) {
        if (index != currentIndex_) {
            position_ = bufferedPosition_ = Micros{0};
            currentIndex_ = index;
            duration_.reset();
            leaveCompleted();
        }
        updatePlaybackEvent();
    };
    handlers.completed = [this](bool completed) {
        position_ = bufferedPosition_ = Micros{0};
        // Held, libmpv stays at the end of any entry; otherwise it moves on unless this is the last.
        const bool last = currentIndex_ + 1 == static_cast<int>(player_->playlist().size());
        // With three entries and no looping, only index 2 passes the last-entry test (2 + 1 == 3).
        // At index 1 without hold the stage is left alone, because the playlist handler will
        // report the next entry.
        if (completed && (holdAtItemEnd_ || (last && player_->playlistMode() == PlaylistMode::none)))
            stage_ = EngineTransportStage::completed;
        else if (!completed)
            leaveCompleted();  // sought back from the end
        updatePlaybackEvent();
    };
    // libmpv reports file time. For a clip starting at 30 s, a report of 42 s becomes 12 s, and
    // one from just before the start becomes 0 instead of going negative.
    handlers.position = [this](Micros position) {
        const Micros relative = position - currentClipStart().value_or(Micros{0});
        position_ = std::max(relative, Micros{0});
        updatePlaybackEvent();
    };
    handlers.duration = [this](Micros duration) {
        // Sends the seek that load or seek had to put off. The test uses the whole file's length,
        // not the clip's, and pendingSeek_ is emptied before the seek starts so that another
        // duration report cannot send it twice.
        if (pendingSeek_ && duration >= kOneSecond) {
            const Micros target = *pendingSeek_;
            pendingSeek_.reset();
            // Player and target are parameters, not captures: a coroutine copies its parameters
            // into its frame, while captures would die with this temporary lambda at the first
            // suspension.
            [](MpvClientPlayer* player, Micros at) -> QCoro::Task<> {
                const Result<void> sought = co_await player->seek(at);
                if (!sought.ok())
                    qCWarning(mpvPlayerLog) << "pending seek failed:" << sought.errorMessage().c_str();
            }(player_.get(), target);
        }
        updateDuration(duration);
        updatePlaybackEvent();
    };
    // libmpv counts volume in percent and the engine in fractions, so 50 becomes 0.5; setVolume
    // converts the other way.
    handlers.volume = [this](double volume) {
        sendData(audio::PlayerDataEvent::with<&audio::PlayerDataEvent::volume>(volume / 100.0));
    };
    handlers.rate = [this](double rate) {
        sendData(audio::PlayerDataEvent::with<&audio::PlayerDataEvent::speed>(rate));
    };
    handlers.pitch = [this](double pitch) {
        sendData(audio::PlayerDataEvent::with<&audio::PlayerDataEvent::pitch>(pitch));
    };
    handlers.playlistMode = [this](PlaylistMode mode) {
        const audio::LoopMode loop = mode == PlaylistMode::single ? audio::LoopMode::one
                                     : mode == PlaylistMode::loop ? audio::LoopMode::all
                                                                  : audio::LoopMode::off;
        sendData(audio::PlayerDataEvent::with<&audio::PlayerDataEvent::loopMode>(loop));
    };
    handlers.buffering = [this](bool buffering) { onBuffering(buffering); };
    handlers.buffer = [this](Micros buffered) {
        bufferedPosition_ = buffered;
        // A second way for a clip's load to finish, beside onBuffering. Once load has set loaded_
        // and nothing is buffering, data beyond the clip's start is enough: with a start of 30 s,
        // a buffer reaching 31 s completes it. Items without a start are left to onBuffering and
        // load.
        const std::optional<Micros> start = currentClipStart();
        if (!player_->isBuffering() && loaded_ && start && *start < bufferedPosition_ &&
            stage_ == EngineTransportStage::loading)
            completePendingLoad();
        updatePlaybackEvent();
    };
    handlers.log = [](const QString& level, const QString& prefix, const QString& text) {
        qCInfo(mpvPlayerLog).noquote() << "MPV: [" + level + "] " + prefix + ": " + text;
    };
    handlers.error = [this](const QString& text) { onError(text); };
    player_->setHandlers(std::move(handlers));
}

// Prefers the wrapper's own index and falls back to currentIndex_ while that is negative. The
// clamp keeps a stale index inside the list, and an empty list gives null. The pointer refers to a
// playlist element, so do not hold it across a change to the playlist.
const MpvMediaItem* MpvPlayer::currentMedia() const {
    const auto& items = player_->playlist();
    if (items.empty()) return nullptr;
    const int index = std::clamp(player_->index() < 0 ? currentIndex_ : player_->index(), 0,
                                 static_cast<int>(items.size()) - 1);
    return &items[static_cast<std::size_t>(index)];
}

bool MpvPlayer::isCurrentNetworkMedia() const {
    const MpvMediaItem* media = currentMedia();
    if (!media) return false;
    const QUrl url(media->uri, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

std::optional<Micros> MpvPlayer::currentClipStart() const {
    const MpvMediaItem* media = currentMedia();
    return media ? media->start : std::nullopt;
}

// Takes the file's length and stores the length of what is played. For a 300 s file, a clip from
// 30 s to 90 s gives 60 s, and a clip with only a start at 30 s gives 270 s. The clip's end wins
// over the file's length whenever it is set.
void MpvPlayer::updateDuration(Micros duration) {
    const MpvMediaItem* media = currentMedia();
    Micros length = media && media->end ? *media->end : duration;
    if (media && media->start) length -= *media->start;
    duration_ = length;
}

// Several handlers and load itself may call this for the same load; the guards let only the first
// call through. Stage and duration are settled before the completer, so whoever awaited the load
// finds the player ready. The duration may still be empty if libmpv has not reported one.
void MpvPlayer::completePendingLoad() {
    if (stage_ != EngineTransportStage::loading || !loadCompleter_ || loadCompleter_->isCompleted()) return;
    if (!duration_ && player_->duration()) updateDuration(*player_->duration());
    stage_ = EngineTransportStage::ready;
    loadCompleter_->complete(duration_);
    updatePlaybackEvent();
}

// Leaves the stage alone, so the caller decides what it becomes. Without a load in progress, or
// with one already settled, nothing happens.
void MpvPlayer::failPendingLoad(const QString& text) {
    if (!loadCompleter_ || loadCompleter_->isCompleted()) return;
    loadCompleter_->complete(
        audio::audioPlayerError(audio::AudioPlayerErrorKind::playbackFailure, text.toStdString()));
}

// Another entry, or the last one sought back from its end, has something left to play.
void MpvPlayer::leaveCompleted() {
    if (stage_ == EngineTransportStage::completed) stage_ = EngineTransportStage::ready;
}

// The one place where hasPlayed_ becomes true, so a change to ready must be followed by this call
// for onError to tell a broken stream from an item that never started.
void MpvPlayer::updatePlaybackEvent() {
    if (stage_ == EngineTransportStage::ready) hasPlayed_ = true;
    sendEvent(audio::PlaybackEvent{stage_, QDateTime::currentDateTimeUtc(), position_, bufferedPosition_,
                                   duration_, currentIndex_});
}

void MpvPlayer::onBuffering(bool buffering) {
    const std::optional<Micros> start = currentClipStart();
    // The end of buffering is ignored for a clip whose start the buffer has not passed while the
    // entry is not yet opened; taking it as real would end the load too early. The start of
    // buffering always gets through.
    if (!(buffering || !start || *start < bufferedPosition_ || player_->isCurrentOpened())) return;
    // While loading, the stage does not switch to buffering. An end of buffering that arrives
    // before loaded_ is set completes nothing here; load checks for it again after its own steps.
    if (stage_ == EngineTransportStage::loading) {
        if (!buffering && loaded_) completePendingLoad();
    } else if (stage_ != EngineTransportStage::completed || buffering) {
        stage_ = buffering ? EngineTransportStage::buffering : EngineTransportStage::ready;
        if (!duration_ && player_->duration()) updateDuration(*player_->duration());
    }
    updatePlaybackEvent();
}

void MpvPlayer::onError(const QString& text) {
    static const QRegularExpression failedToOpen(QStringLiteral("^Failed to open (.*)\\.$"));
    const QRegularExpressionMatch match = failedToOpen.match(text);
    const MpvMediaItem* media = currentMedia();
    // An entry that fails while the queue moves on by itself is skipped by libmpv; it must be
    // heard of all the same.
    const auto skipped = [&] {
        sendError(audio::audioPlayerError(audio::AudioPlayerErrorKind::itemSkipped,
                                          match.captured(1).toStdString()));
    };
    // The failed URI is not the current entry's, so what is playing goes on: the skip is reported
    // and stage, position and any pending load stay as they are.
    if (match.hasMatch() && (!media || match.captured(1) != media->uri)) {
        qCCritical(mpvPlayerLog).noquote() << "ERROR OCCURRED: " + text;
        skipped();
        return;
    }
    // Both values are read before the lines below overwrite them, since they decide which error is
    // sent.
    const bool wasLoading = stage_ == EngineTransportStage::loading;
    const bool hadPlayed = hasPlayed_;
    stage_ = EngineTransportStage::idle;
    hasPlayed_ = false;
    qCCritical(mpvPlayerLog).noquote() << "ERROR OCCURRED: " + text;
    // A load must end; a stream that broke off after playing must be heard of, not just go idle.
    if (wasLoading) failPendingLoad(text);
    updatePlaybackEvent();
    // Listeners get the idle event first, then the error. A failed load is reported through its
    // completer alone; an item that had reached ready gives playbackFailure; one that never did is
    // reported as skipped, provided the text names a URI that failed to open.
    if (!wasLoading && hadPlayed) {
        sendError(audio::audioPlayerError(audio::AudioPlayerErrorKind::playbackFailure, text.toStdString()));
    } else if (!wasLoading && match.hasMatch()) {
        skipped();
    }
}

// The source becomes a flat list of items before any state changes, so an unsupported source
// leaves the current playback untouched. From there the order matters: settle the older load,
// reset the state, open, apply the filter, and only then let the load complete.
QCoro::Task<Result<std::optional<Micros>>> MpvPlayer::load(audio::AudioSource source,
                                                           std::optional<Micros> initialPosition,
                                                           std::optional<int> initialIndex) {
    std::vector<MpvMediaItem> items;
    int startIndex = initialIndex.value_or(0);
    if (const auto* uri = std::get_if<audio::UriAudioSource>(&source)) {
        items.push_back(itemOf(*uri));
        qCDebug(mpvPlayerLog).noquote() << "playable is " + uri->uri;
    } else if (const auto* clip = std::get_if<audio::ClippingAudioSource>(&source)) {
        items.push_back(itemOf(*clip));
    } else if (const auto* queue = std::get_if<audio::ConcatenatingAudioSource>(&source)) {
        for (const auto& child : queue->children) items.push_back(itemOf(child));
    } else {
        co_return audio::audioPlayerError(
            audio::AudioPlayerErrorKind::unsupportedOperation,
            audio::audioSourceTypeName(source).toStdString() + " is currently not supported");
    }
    // While this is false, the buffering handlers cannot complete the load, and play and pause
    // only note the wish.
    loaded_ = false;
    hasPlayed_ = false;
    // An older load still waiting gets its answer here; once emplace replaces the completer,
    // nothing else could reach it.
    if (loadCompleter_ && !loadCompleter_->isCompleted())
        loadCompleter_->complete(audio::supersededLoadError("Loading interrupted"));
    loadCompleter_.emplace();
    // A later load replaces loadCompleter_, so this call waits on its own copy and receives the
    // superseded error instead of the newer load's result.
    const audio::Completer<Result<std::optional<Micros>>> pending = *loadCompleter_;
    currentIndex_ = startIndex;
    position_ = bufferedPosition_ = Micros{0};
    duration_.reset();
    pendingSeek_.reset();
    stage_ = EngineTransportStage::loading;
    updatePlaybackEvent();
    // An earlier load may have left the shorter-lived playback setting in place (see the end of
    // this method), so the value for loading is put back first.
    if (MpvAudioBackend::networkCacheEnabled)
        TORVELINA_CO_TRY(co_await setProperty(QStringLiteral("cache-pause-wait"),
                                              QString::number(MpvAudioBackend::cachePauseWaitSeconds)));

    // playing_ carries a play or pause requested before the load into the open call.
    TORVELINA_CO_TRY(co_await player_->open(std::move(items), startIndex, playing_));
    if (filtering_ == Filtering::equalizer)
        TORVELINA_CO_TRY(
            co_await setAudioFilter(MpvAudioBackend::audioFilter, MpvAudioBackend::audioFilterGainDb));
    loaded_ = true;
    // The item may have opened while the steps above were awaited; its buffering event is past.
    if (!player_->isBuffering() &&
        (player_->isCurrentOpened() || (MpvAudioBackend::networkCacheEnabled && isCurrentNetworkMedia())))
        completePendingLoad();
    // position_ is relative to the clip and pendingSeek_ is file time: 5 s into a clip starting at
    // 30 s waits as 35 s. If the length is already known, the target is taken out before the
    // await, so the duration handler cannot send it as well.
    if (initialPosition) {
        position_ = *initialPosition;
        pendingSeek_ = *initialPosition + currentClipStart().value_or(Micros{0});
        if (player_->duration() && *player_->duration() >= kOneSecond) {
            const Micros target = *pendingSeek_;
            pendingSeek_.reset();
            TORVELINA_CO_TRY(co_await player_->seek(target));
        }
    }
    updatePlaybackEvent();
    // Returns at once if the load was completed above; otherwise it suspends until a handler, an
    // error, release or a newer load settles it.
    TORVELINA_CO_TRY_ASSIGN(const std::optional<Micros> duration, co_await pending);
    if (MpvAudioBackend::networkCacheEnabled && isCurrentNetworkMedia())
        TORVELINA_CO_TRY(co_await setProperty(QStringLiteral("cache-pause-wait"),
                                              QString::number(MpvAudioBackend::cachePauseWaitLoadedSeconds)));
    co_return duration;
}

// Before a load has finished, only the wish is stored; load passes it to open.
QCoro::Task<Result<void>> MpvPlayer::play() {
    playing_ = true;
    if (loaded_) TORVELINA_CO_TRY(player_->setPause(false));
    co_return Result<void>{};
}

QCoro::Task<Result<void>> MpvPlayer::pause() {
    playing_ = false;
    if (loaded_) TORVELINA_CO_TRY(player_->setPause(true));
    co_return Result<void>{};
}

QCoro::Task<Result<void>> MpvPlayer::seek(Micros position, std::optional<int> index) {
    // Only a different entry is jumped to: libmpv restarts the file whose own position is
    // written back, and refuses the seek that follows while it opens it again.
    const bool moved = index && *index != player_->index();
    if (moved) {
        TORVELINA_CO_TRY(co_await player_->jump(*index));
        // The pause is written again after the jump so that a paused player does not start on the
        // new entry.
        if (!playing_) TORVELINA_CO_TRY(player_->setPause(true));
        // The entry is current from here on: libmpv reports it only later, and whoever reads the
        // current entry meanwhile (the native path entering for it) must not get the previous one.
        currentIndex_ = *index;
        bufferedPosition_ = Micros{0};
        duration_.reset();
    }
    position_ = position;
    const Micros target = position + currentClipStart().value_or(Micros{0});
    // After a jump the known length is the previous item's until libmpv reports the new one.
    const std::optional<Micros> known = moved ? std::nullopt : player_->duration();
    // Sought back from the end: libmpv tells that it left the end only later.
    if (!known || target < *known) leaveCompleted();
    if (!known || *known < kOneSecond)
        pendingSeek_ = target;
    else
        TORVELINA_CO_TRY(co_await player_->seek(target));
    updatePlaybackEvent();
    co_return Result<void>{};
}

QCoro::Task<Result<void>> MpvPlayer::setVolume(double volume) {
    co_return player_->setVolume(volume * 100.0);
}

QCoro::Task<Result<void>> MpvPlayer::setSpeed(double speed) { co_return player_->setRate(speed); }

QCoro::Task<Result<void>> MpvPlayer::setPhaseInvert(bool left, bool right) {
    co_return player_->setPhaseInvert(left, right);
}

QCoro::Task<Result<void>> MpvPlayer::setPitch(double pitch) { co_return player_->setPitch(pitch); }

QCoro::Task<Result<void>> MpvPlayer::setLoopMode(audio::LoopMode mode) {
    co_return player_->setPlaylistMode(mode == audio::LoopMode::one   ? PlaylistMode::single
                                       : mode == audio::LoopMode::all ? PlaylistMode::loop
                                                                      : PlaylistMode::none);
}

// The flag is also kept here because the completed handler needs it: when holding, the end of any
// entry counts as completed, not just the last one's.
QCoro::Task<Result<void>> MpvPlayer::setHoldAtItemEnd(bool hold) {
    holdAtItemEnd_ = hold;
    co_return player_->setHoldAtEnd(hold);
}

QCoro::Task<Result<void>> MpvPlayer::setShuffleMode(audio::ShuffleMode mode) {
    // Every mode other than none turns shuffling on and is reported as all. The event is sent from
    // here, after libmpv accepted the change, because subscribe sets no handler for shuffling.
    const bool on = mode != audio::ShuffleMode::none;
    TORVELINA_CO_TRY(co_await player_->setShuffle(on));
    sendData(audio::PlayerDataEvent::with<&audio::PlayerDataEvent::shuffleMode>(
        on ? audio::ShuffleMode::all : audio::ShuffleMode::none));
    co_return Result<void>{};
}

// Each child is appended and then moved into place. Inserting two at index 1 into three entries
// gives move(3, 1), then move(4, 2), which keeps their order. A negative index, or one at or past
// the end, leaves them appended. If a step fails, the children already inserted stay.
QCoro::Task<Result<void>> MpvPlayer::insertEntries(int index, std::vector<audio::QueueAudioSource> children) {
    int k = 0;
    for (const auto& child : children) {
        TORVELINA_CO_TRY(co_await player_->add(itemOf(child)));
        const int n = static_cast<int>(player_->playlist().size());
        if (n > 1 && index + k < n - 1 && index >= 0)
            TORVELINA_CO_TRY(co_await player_->move(n - 1, index + k));
        ++k;
    }
    co_return Result<void>{};
}

// libmpv's move places the entry before the target index, counted before the entry is taken out.
// Moving 1 to 3 therefore passes 4, while moving 3 to 1 passes 1 unchanged.
QCoro::Task<Result<void>> MpvPlayer::moveEntry(int currentIndex, int newIndex) {
    co_return co_await player_->move(currentIndex, newIndex >= currentIndex ? newIndex + 1 : newIndex);
}

QCoro::Task<Result<void>> MpvPlayer::setAudioFilter(QString filter, double gainDb) {
    co_await ready_;
    co_return applyAudioFilter(*player_, filter, gainDb);
}

QCoro::Task<> MpvPlayer::setAudioDevice(QString deviceId) {
    // "hw:1,0" becomes "alsa/hw:1,0"; blank text selects "auto".
    const QString trimmed = deviceId.trimmed();
    const QString value = trimmed.isEmpty() ? QStringLiteral("auto") : QStringLiteral("alsa/") + trimmed;
    const Result<void> set = co_await setProperty(QStringLiteral("audio-device"), value);
    if (!set.ok())
        qCWarning(mpvPlayerLog).noquote() << "Unable to set libmpv audio-device=" + value + ": " +
                                                 QString::fromStdString(set.errorMessage());
}

// Name and value are taken by value so that they outlive the caller's arguments if the coroutine
// suspends.
QCoro::Task<Result<void>> MpvPlayer::setProperty(QString name, QString value) {
    co_await ready_;
    // libmpv's own refusal of a value is not reported back; only a released player fails.
    if (player_->isDisposed()) co_return playerDisposedError();
    (void)player_->setProperty(name, value);
    co_return Result<void>{};
}

// Handlers are cleared before dispose so that shutting down cannot call back into this object. A
// load still waiting is failed last, so its caller is not left suspended. player_ itself stays
// allocated, which lets later calls ask isDisposed.
void MpvPlayer::release() {
    if (player_->isDisposed()) return;
    qCInfo(mpvPlayerLog) << "releasing player resources";
    loaded_ = false;
    player_->clearHandlers();
    player_->dispose();
    failPendingLoad(QStringLiteral("The player was released"));
}

}  // namespace torvelina::mpv
