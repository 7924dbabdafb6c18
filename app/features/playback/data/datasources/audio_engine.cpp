/*
 * Plays audio over two paths, a media player and a native engine, and carries the queue and the
 * transport settings across them. The native controller's active flag decides which path the
 * getters and the switching streams read and which one play and seek drive. Queue edits and steps
 * go to the media player; a step leaves the native path first and may enter it again for the new
 * item. Loads, pauses, stops and disposal advance one source generation, which a queue load checks
 * after its waits so that an overtaken load gives up.
 */
#include "app/features/playback/data/datasources/audio_engine.h"

#include "app/audio_player/audio_player_errors.h"
#include "app/core/logging/ignored_failure.h"
#include "app/features/engine/domain/poll_policy.h"
#include "app/features/playback/data/datasources/native_audio_errors.h"
#include "app/features/playback/domain/utils/audio_source_classification.h"
#include "app/features/playback/domain/utils/queue_edits.h"
#include "app/features/playback/domain/utils/queue_window.h"

#include "platform/state/async_tasks.h"

#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace torvelina::playback {

using audio::Micros;
using native_audio::DynamicAudioState;

namespace {

// The stage is carried over by its number, so the two stage enums must keep their enumerators in
// the same order.
EngineTransportState fromMediaPlayer(const audio::EngineTransportState& state) {
    return EngineTransportState{state.playing, static_cast<EngineTransportStage>(state.stage)};
}

// Only the present values of a stream of optional states.
template <class F>
auto presentStates(const Stream<NativeState>& states, F transform) {
    using U = std::decay_t<std::invoke_result_t<const F&, const DynamicAudioState&>>;
    // An absent state is dropped and not turned into a default, which would show as a position or
    // volume of zero while the engine has nothing to report.
    return Stream<U>([states, transform](typename Stream<U>::Listener listener) {
        return states.listen([transform, listener](const NativeState& state) {
            if (state) listener(transform(*state));
        });
    });
}

// The latest of the media player's position, buffered position and duration (none as zero).
Stream<PositionData> mediaPositionData(const audio::AudioPlayer& player) {
    return Stream<PositionData>(
        [position = player.positionStream(), buffered = player.bufferedPositionStream(),
         duration = player.durationStream()](Stream<PositionData>::Listener listener) {
            // Nothing goes out until all three streams have reported once; after that each report
            // sends the full triple. The duration is doubly optional to tell "not reported yet"
            // from "reported as unknown"; only the second is published, as zero.
            struct Latest {
                std::optional<Micros> position, buffered;
                std::optional<std::optional<Micros>> duration;
                Stream<PositionData>::Listener listener;
                void publish() const {
                    if (position && buffered && duration)
                        listener(PositionData{*position, *buffered, duration->value_or(Micros{0})});
                }
            };
            auto latest = std::make_shared<Latest>();
            latest->listener = std::move(listener);
            // The three inner subscriptions share one vector that the returned subscription's
            // closure keeps alive, so cancelling the outer one drops them together.
            auto subscriptions = std::make_shared<std::vector<Subscription>>();
            subscriptions->push_back(position.listen([latest](const Micros& value) {
                latest->position = value;
                latest->publish();
            }));
            subscriptions->push_back(buffered.listen([latest](const Micros& value) {
                latest->buffered = value;
                latest->publish();
            }));
            subscriptions->push_back(duration.listen([latest](const std::optional<Micros>& value) {
                latest->duration = value;
                latest->publish();
            }));
            return Subscription([subscriptions] { subscriptions->clear(); });
        });
}

// Counts a queue load as under way for as long as it runs.
class UnderWay {
public:
    // A count and not a flag, because loads can overlap: when a second load starts while the first
    // is suspended, the end of the first takes the count from 2 to 1 and a load is still reported.
    // As a local of the coroutine it is also released on the early error returns.
    explicit UnderWay(int& count) : count_(count) { ++count_; }
    ~UnderWay() { --count_; }
    UnderWay(const UnderWay&) = delete;
    UnderWay& operator=(const UnderWay&) = delete;

private:
    int& count_;
};

}  // namespace

// Judges a station by its live state and anything else by the playing and completed flags. A
// station in the playing state counts as playing whatever the flag says, while connecting,
// buffering and stalled keep the flag, so a paused station that buffers reads as paused and
// buffering. A failed station is idle and not playing.
EngineTransportState transportPlayerState(const DynamicAudioState& state) {
    using native_audio::LiveState;
    if (state.live) {
        switch (state.liveState) {
            case LiveState::playing:
                return {true, EngineTransportStage::ready};
            case LiveState::connecting:
            case LiveState::buffering:
            case LiveState::stalled:
                return {state.playing, EngineTransportStage::buffering};
            case LiveState::failed:
                return {false, EngineTransportStage::idle};
            case LiveState::off:
                return {state.playing && !state.completed, EngineTransportStage::ready};
        }
    }
    return {state.playing && !state.completed,
            state.completed ? EngineTransportStage::completed : EngineTransportStage::ready};
}

PositionData positionData(const DynamicAudioState& state) {
    const Micros position = state.position;
    const Micros duration = state.duration;
    Micros buffered = position;
    // Frames times a million over the rate gives microseconds: 24,000 frames at 48,000 Hz are
    // 500,000, so position 10 s gives 10.5 s buffered. A rate of zero skips the division and
    // leaves the buffered position at the position.
    if (state.sampleRateHz > 0) buffered += Micros(state.bufferFillFrames * 1'000'000 / state.sampleRateHz);
    // At 179.8 s of a 180 s track, half a second in the ring would give 180.3 s; the cap keeps it
    // at 180 s.
    if (buffered > duration) buffered = duration;
    return PositionData{position, buffered, duration};
}

// The native path's view of the front: the media player, the current source and the user's
// transport settings.
class AudioEngine::NativeFront final : public NativePathFront {
public:
    // Keeps only a reference to its engine, so each answer reflects the engine at the moment of
    // the question, even in the middle of a load.
    explicit NativeFront(AudioEngine& engine) : engine_(engine) {}

    audio::AudioPlayer& mediaPlayer() override { return *engine_.player_; }
    std::optional<NativeSource> currentNativeSource() const override { return engine_.currentNativeSource(); }
    bool isCurrentSourceLoad(SourceGeneration generation) const override {
        return engine_.isCurrentSourceLoad(generation);
    }
    bool isLoadingQueue() const override { return engine_.queueLoadsUnderWay_ > 0; }
    TransportSettings transportSettings() const override { return engine_.transport_; }
    void reportPlaybackError(const QString& text) override { engine_.playbackErrors_.add(text); }

private:
    AudioEngine& engine_;
};

// Member order matters here: the front must exist before the controller that is handed it, and
// destruction in reverse order removes the controller first.
AudioEngine::AudioEngine(std::shared_ptr<const native_audio::AudioEngineBridge> bridge,
                         std::unique_ptr<audio::AudioPlayer> player, Clock& clock,
                         std::shared_ptr<playback::RadioAirtimePriority> airtime)
    : player_(player ? std::move(player) : std::make_unique<audio::AudioPlayer>()),
      clock_(clock),
      nativeFront_(std::make_unique<NativeFront>(*this)),
      native_(std::make_unique<NativePathController>(std::move(bridge), *nativeFront_, clock)),
      airtime_(airtime ? std::move(airtime) : std::make_shared<playback::RadioAirtimePriority>()) {
    // A constructor cannot await, so the task is started detached and its result does not reach
    // the caller.
    startDetached(player_->setLoopMode(audio::LoopMode::off), "setting the media player's loop mode");
    initRadioLoading();
    // A superseded load is no failure: it never reaches the listeners.
    errorSubscription_ = player_->errorStream().listen([this](const Error& error) {
        // A skipped entry goes to its own stream, so listeners for playback errors are not told of
        // it.
        if (audio::audioPlayerErrorKind(error) == audio::AudioPlayerErrorKind::itemSkipped) {
            skippedItems_.add(QString::fromStdString(error.message));
        } else if (!isSupersededLoad(error)) {
            playbackErrors_.add(QString::fromStdString(error.message));
        }
    });
}

// Defaulted here and not in the header, because destroying the pointer to NativeFront needs that
// class's full definition.
AudioEngine::~AudioEngine() = default;

// ---- Streams ----

Stream<EngineTransportState> AudioEngine::playerStateStream() const {
    // The first distinct keeps a repeated active flag from dropping the inner stream and
    // subscribing again. The one on the native branch is needed because each new native state maps
    // to a transport state, mostly an unchanged one while only the position moves.
    return native_->activeStream().distinct().switchMap(
        [states = native_->stateStream(), media = player_->playerStateStream()](bool active) {
            if (active) return presentStates(states, transportPlayerState).distinct();
            return media.map(fromMediaPlayer);
        });
}

// The media player reports its position many times a second. While the window shows nothing of
// the live telemetry but the position (or nothing at all), a report goes on only when it turns
// what shows the position, as the native path reads its position only at those turns: the
// screens' listeners do not run for a change nobody sees. The player itself keeps the latest.
Stream<PositionData> AudioEngine::pacedToWhatShows(
    Stream<PositionData> reports, std::shared_ptr<const NativePathController::WhatShows> shown) {
    return Stream<PositionData>([reports, shown](Stream<PositionData>::Listener listener) {
        // Holds the last report that was let through, not the last one received. Compared with the
        // last received, a run of small moves could each look invisible and never add up to a
        // visible one.
        auto last = std::make_shared<std::optional<PositionData>>();
        return reports.listen([last, shown, listener](const PositionData& data) {
            using std::chrono::duration_cast;
            using std::chrono::milliseconds;
            // The first report of a subscription has nothing to be compared with and so goes on; a
            // changed duration also goes on, however small the move in position.
            const PositionData* before = *last ? &**last : nullptr;
            // No screen shows the buffered position: alone it moves nothing.
            const bool unseen =
                !shown->liveTelemetry() && before && before->duration == data.duration &&
                !native_audio::positionTurnsVisibly(
                    duration_cast<milliseconds>(before->position), duration_cast<milliseconds>(data.position),
                    duration_cast<milliseconds>(data.duration), shown->seekBarPixels);
            if (unseen) return;
            *last = data;
            listener(data);
        });
    });
}

Stream<PositionData> AudioEngine::positionDataStream() const {
    // The pacing is inside the switch, so each return to the media player subscribes afresh and
    // its first complete report goes on. Native states are not paced again here.
    const Stream<PositionData> media = pacedToWhatShows(mediaPositionData(*player_), native_->whatShows());
    return native_->activeStream()
        .distinct()
        .switchMap([states = native_->stateStream(), media](bool active) {
            return active ? presentStates(states, positionData) : media;
        })
        .distinct();
}

Stream<double> AudioEngine::volumeStream() const {
    return native_->activeStream().distinct().switchMap(
        [states = native_->stateStream(), media = player_->volumeStream()](bool active) {
            // Native states carry the volume along with everything else, so without distinct a
            // moving position would repeat the same volume to the listeners.
            if (active)
                return presentStates(states, [](const DynamicAudioState& s) { return s.volume; }).distinct();
            return media;
        });
}

Stream<bool> AudioEngine::dynamicEqActiveStream() const {
    // An absent state counts as off here and is not skipped. The stream follows the state's own
    // dynamicEnabled, whereas isDynamicEqActive() asks the controller whether the native path is
    // active.
    return native_->stateStream()
        .map([](const NativeState& state) { return state && state->dynamicEnabled; })
        .distinct();
}

// ---- Getters ----

std::chrono::microseconds AudioEngine::position() const {
    // The native path can be active before it has a state; until then the media player's position
    // is returned.
    const NativeState state = dynamicAudioStateOrNull();
    if (isDynamicEqActive() && state) return state->position;
    return player_->position();
}

bool AudioEngine::isPlaying() const {
    // Unlike position() and duration(), this does not fall back to the media player when the
    // native state is absent: the answer is then not playing.
    if (isDynamicEqActive()) {
        const NativeState state = dynamicAudioStateOrNull();
        return state && state->playing && !state->completed;
    }
    return player_->playing();
}

std::optional<std::chrono::microseconds> AudioEngine::duration() const {
    const NativeState state = dynamicAudioStateOrNull();
    if (isDynamicEqActive() && state) return Micros(state->duration);
    return player_->duration();
}

double AudioEngine::volume() const {
    if (isDynamicEqActive()) {
        const NativeState state = dynamicAudioStateOrNull();
        // Before a native state arrives, the last volume asked for is returned.
        return state ? state->volume : transport_.volume;
    }
    return player_->volume();
}

PlayerLoopMode AudioEngine::loopMode() const {
    // Read from the media player on both paths, because setLoopMode sets it only there.
    switch (player_->loopMode()) {
        case audio::LoopMode::one:
            return PlayerLoopMode::one;
        case audio::LoopMode::all:
            return PlayerLoopMode::all;
        case audio::LoopMode::off:
            break;
    }
    return PlayerLoopMode::off;
}

// ---- Path choice ----

std::optional<NativeSource> AudioEngine::currentNativeSource() const {
    // The index comes from the media player and the items from loadedItems_. The two can differ in
    // length while an insertion is awaited, hence the range check; an index outside it leaves the
    // item null, and nativeSourceFor then has only the live address to go by.
    const std::optional<int> index = currentIndex();
    const PlaylistAudioItem* item = nullptr;
    if (loadedItems_ && index && *index >= 0 && *index < loadedItems_->size())
        item = &(*loadedItems_)[*index];
    return nativeSourceFor(item, liveUrl_, [](const QString& path) { return QFileInfo(path).isFile(); });
}

bool AudioEngine::isCurrentSourceLoad(SourceGeneration generation) const {
    // An empty generation means the request belongs to no load and passes as current; setSpeed and
    // setStereoBalanceDb ask for the native path that way.
    return !generation || sourceGeneration_.isCurrent(*generation);
}

Result<void> AudioEngine::ensureCurrentSourceLoad(SourceGeneration generation) const {
    if (!isCurrentSourceLoad(generation)) return supersededLoad();
    return {};
}

// Runs before the first wait of a load. Dropping the live address makes isLiveActive() false at
// once, and the new generation makes earlier loads stale; the caller keeps the returned number to
// compare after its waits.
std::int64_t AudioEngine::beginSourceLoad() {
    liveUrl_.reset();
    return sourceGeneration_.invalidate();
}

// ---- Queue ----

audio::QueueAudioSource AudioEngine::buildAudioSource(const PlaylistAudioItem& item) const {
    const audio::MediaItemTag tag{item.id, item.title, item.artist, item.album, item.artUri};
    const QUrl uri = resolveAudioSourceUri(item.id);
    // A local file is handed over as a plain path, anything else as a percent-encoded address.
    const QString text = uri.isLocalFile() ? uri.toLocalFile() : uri.toString(QUrl::FullyEncoded);
    // HLS is settled before the clip bounds are looked at, so such an item is passed on whole.
    if (item.isHls || isHlsAudioStreamUri(uri))
        return audio::UriAudioSource{text, {}, audio::UriSourceKind::hls, tag};
    audio::UriAudioSource source{text, {}, audio::UriSourceKind::progressive, tag};
    // Clipping depends on the start: without one the whole source is used, with one the end may
    // stay open.
    if (!item.clipStart) return source;
    return audio::ClippingAudioSource{std::move(source), Micros(*item.clipStart),
                                      item.clipEnd ? std::optional<Micros>(*item.clipEnd) : std::nullopt,
                                      tag};
}

// Compares ids and clip bounds, since two entries may be different clips of one file; titles and
// other tags do not count. The answer is false while the native path is active, so the load asks
// only after leaving it.
bool AudioEngine::isSameQueue(const QList<PlaylistAudioItem>& items) const {
    if (!loadedItems_ || isDynamicEqActive() || loadedItems_->size() != items.size()) return false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const PlaylistAudioItem& a = (*loadedItems_)[i];
        if (a.id != items[i].id || a.clipStart != items[i].clipStart || a.clipEnd != items[i].clipEnd)
            return false;
    }
    return true;
}

QCoro::Task<Result<void>> AudioEngine::loadPlaylistWithMetadata(QList<PlaylistAudioItem> items,
                                                                int initialIndex,
                                                                std::chrono::microseconds initialPosition) {
    const UnderWay underWay(queueLoadsUnderWay_);
    // Taken before the first wait, so a load, pause or stop that comes in during a later wait
    // makes this load return the superseded error at its next check and not go on changing the
    // player.
    const std::int64_t generation = beginSourceLoad();
    // The native path is left paused, since the media player is about to be stopped and must not
    // take up the old item for that moment.
    TORVELINA_CO_TRY(co_await native_->leave(RememberedPlan::forgetUnlessWanted, AfterLeaving::stayPaused));
    TORVELINA_CO_TRY(ensureCurrentSourceLoad(generation));
    TORVELINA_CO_TRY(co_await player_->stop());
    TORVELINA_CO_TRY(ensureCurrentSourceLoad(generation));
    // An empty list is a success that leaves nothing loaded. It is handled after the stop, so the
    // old queue falls silent too.
    if (items.isEmpty()) {
        loadedItems_.reset();
        co_return {};
    }
    // With five items an index of 9 becomes 4 and -1 becomes 0. This must follow the empty check:
    // an upper bound of -1 below the lower bound of 0 is undefined for std::clamp.
    const int start = std::clamp(initialIndex, 0, static_cast<int>(items.size()) - 1);
    // An unchanged queue keeps its loaded sources and is only sought in; the native path is then
    // requested as after a full load.
    if (isSameQueue(items)) {
        TORVELINA_CO_TRY(
            co_await player_->seek(initialPosition, clampedQueueIndex(start, int(loadedItems_->size()))));
        TORVELINA_CO_TRY(ensureCurrentSourceLoad(generation));
        TORVELINA_CO_TRY(co_await native_->restoreRequest(generation, initialPosition));
        co_return ensureCurrentSourceLoad(generation);
    }
    const QueueWindow window =
        queueWindowFor(start, static_cast<int>(items.size()), static_cast<int>(items.size()));
    audio::ConcatenatingAudioSource source;
    for (int i = window.start; i < window.end; ++i) source.children.push_back(buildAudioSource(items[i]));
    // Set before the wait, so that currentNativeSource() looks up the player's index in the new
    // items while they load.
    loadedItems_ = items;
    const Result<std::optional<Micros>> loaded =
        co_await player_->setAudioSource(std::move(source), initialPosition, start);
    // Only a superseded load ends here. Any other failure is logged, as the error stream already
    // carries it, and the native path still gets its request for the item.
    if (!loaded && isSupersededLoad(loaded.error())) co_return loaded.error();
    if (!loaded)
        logIgnoredFailure(QStringLiteral("Audio engine: loading the queue"),
                          QStringLiteral("the media player reports it on its error stream"), loaded.error());
    TORVELINA_CO_TRY(ensureCurrentSourceLoad(generation));
    // The generation goes along so the controller can check it through the front, and the position
    // lets the native path begin at the same spot.
    TORVELINA_CO_TRY(co_await native_->restoreRequest(generation, initialPosition));
    co_return ensureCurrentSourceLoad(generation);
}

QCoro::Task<Result<void>> AudioEngine::addPlaylistItem(PlaylistAudioItem item) {
    if (!loadedItems_) co_return {};
    const int at = player_->queueLength();
    std::vector<audio::QueueAudioSource> children{buildAudioSource(item)};
    // The player is changed first: if it refuses, the error returns before loadedItems_ is touched
    // and the two lists still agree. The item is moved only after its source has been built from
    // it.
    TORVELINA_CO_TRY(co_await player_->insertEntries(at, std::move(children)));
    loadedItems_->append(std::move(item));
    co_return {};
}

QCoro::Task<Result<void>> AudioEngine::insertPlaylistItem(int index, PlaylistAudioItem item) {
    if (!loadedItems_) co_return {};
    // The upper bound is the length itself, so an index past the end appends: 9 in a queue of 4
    // inserts at 4.
    const int at = std::clamp(index, 0, player_->queueLength());
    std::vector<audio::QueueAudioSource> children{buildAudioSource(item)};
    TORVELINA_CO_TRY(co_await player_->insertEntries(at, std::move(children)));
    // The place was measured on the player's queue, and QList accepts no index beyond its own
    // size, so it is limited again here.
    loadedItems_->insert(std::min<qsizetype>(at, loadedItems_->size()), std::move(item));
    co_return {};
}

QCoro::Task<Result<void>> AudioEngine::reorderPlaylist(QList<int> originalIndicesInNewOrder) {
    const int n = static_cast<int>(originalIndicesInNewOrder.size());
    // A wrong length is returned as an error, while a list of the right length that is no
    // permutation throws, which the caller meets when awaiting the task.
    if (!loadedItems_ || player_->queueLength() != n)
        co_return native_audio::nativeStateError("The loaded playlist does not match the new order");
    if (!isCompletePermutation(originalIndicesInNewOrder))
        throw std::invalid_argument("originalIndicesInNewOrder: Expected a complete playlist permutation");
    // The moves run one at a time and in the order given, since each one shifts the entries that
    // later moves refer to.
    for (const QueueMove& move : queueMovesFor(originalIndicesInNewOrder))
        TORVELINA_CO_TRY(co_await player_->moveEntry(move.from, move.to));
    if (loadedItems_->size() == n) {
        QList<PlaylistAudioItem> reordered;
        // Each number names the old index of the entry for that new place: the order 2, 0, 1 turns
        // A, B, C into C, A, B.
        for (int original : originalIndicesInNewOrder) reordered.append((*loadedItems_)[original]);
        loadedItems_ = std::move(reordered);
    }
    co_return {};
}

QCoro::Task<Result<void>> AudioEngine::stepInQueue(QueueStep step) {
    if (isLiveActive()) co_return {};
    // The step is counted from the entry playing now. Handed back at the end of its entry, libmpv
    // may move on to the next one by itself before the step is taken; counted after that, the
    // step would pass over an entry unheard.
    const std::optional<int> target = step == QueueStep::next ? player_->nextIndex() : player_->previousIndex();
    const bool wasActive = isDynamicEqActive();
    // Read before the path is left, while the controller still has what it was playing with.
    // Leaving depends on wasActive and entering again on this value, so the two are decided
    // separately.
    const std::optional<NativePathController::Remembered> remembered = native_->rememberedForStep();
    if (wasActive) TORVELINA_CO_TRY(co_await native_->leave(RememberedPlan::keep, AfterLeaving::stayPaused));
    // At an end of the queue there may be no target; the seek is then skipped, and the native path
    // is still restored if there was something to restore.
    if (target) TORVELINA_CO_TRY(co_await player_->seek(Micros{0}, *target));
    if (remembered) co_return co_await native_->restoreAfterStep(*remembered);
    co_return {};
}

QCoro::Task<Result<void>> AudioEngine::seekToNext() { co_return co_await stepInQueue(QueueStep::next); }

QCoro::Task<Result<void>> AudioEngine::seekToPrevious() {
    co_return co_await stepInQueue(QueueStep::previous);
}

QCoro::Task<Result<void>> AudioEngine::seekToIndex(int index) {
    if (isLiveActive()) co_return {};
    // The index is absolute, so unlike a step it cannot be thrown off by the player moving on
    // during the hand-over.
    const int engineIndex = clampedQueueIndex(index, loadedItems_ ? int(loadedItems_->size()) : 0);
    const bool wasActive = isDynamicEqActive();
    const std::optional<NativePathController::Remembered> remembered = native_->rememberedForStep();
    if (wasActive) TORVELINA_CO_TRY(co_await native_->leave(RememberedPlan::keep, AfterLeaving::stayPaused));
    TORVELINA_CO_TRY(co_await player_->seek(Micros{0}, engineIndex));
    if (remembered) co_return co_await native_->enterWith(*remembered);
    co_return {};
}

QCoro::Task<Result<void>> AudioEngine::setLoopMode(PlayerLoopMode mode) {
    // Goes to the media player whichever path sounds, because the queue that repeats is held
    // there.
    co_return co_await player_->setLoopMode(mode == PlayerLoopMode::one   ? audio::LoopMode::one
                                            : mode == PlayerLoopMode::all ? audio::LoopMode::all
                                                                          : audio::LoopMode::off);
}

// The native path plays one item and never moves on by itself; the media player holds the queue.
QCoro::Task<Result<void>> AudioEngine::setStopAtTrackEnd(bool stop) {
    co_return co_await player_->setHoldAtItemEnd(stop);
}

QCoro::Task<Result<void>> AudioEngine::setShuffleMode() {
    // Turns the player's own shuffling off, so entries follow the queue; another order is made by
    // reorderPlaylist.
    co_return co_await player_->setShuffleModeEnabled(false);
}

// ---- Transport ----

QCoro::Task<Result<void>> AudioEngine::play() {
    if (isDynamicEqActive()) {
        // The media player is silenced first, so the two paths do not sound together; if that
        // fails, the native path is not started.
        TORVELINA_CO_TRY(co_await player_->pause());
        co_return co_await native_->transport(NativeTransportRequest::play);
    }
    // Not awaited, so success here means only that the start was asked for, not that sound has
    // begun.
    startDetached(player_->play(), "starting the media player");
    co_return {};
}

// Pauses or stops both paths; the first failure is passed on once both were asked.
QCoro::Task<Result<void>> AudioEngine::halt(NativeTransportRequest request) {
    // Overtakes a load that is still running: it ends as superseded at its next check, so it does
    // not go on to request the native path after the user paused or stopped.
    sourceGeneration_.invalidate();
    // (No co_await inside a conditional expression: g++ 12 destroys its result twice.)
    auto halting = request == NativeTransportRequest::stop ? player_->stop() : player_->pause();
    const Result<void> halted = co_await std::move(halting);
    // Asked even when the media player failed, otherwise that failure would leave the native path
    // sounding.
    Result<void> native = co_await native_->transport(request);
    TORVELINA_CO_TRY(halted);
    co_return native;
}

QCoro::Task<Result<void>> AudioEngine::pause() { co_return co_await halt(NativeTransportRequest::pause); }

QCoro::Task<Result<void>> AudioEngine::stop() { co_return co_await halt(NativeTransportRequest::stop); }

QCoro::Task<Result<void>> AudioEngine::seek(std::chrono::microseconds position) {
    // A station has no position to seek to, so the request succeeds without effect.
    if (isLiveActive()) co_return {};
    if (isDynamicEqActive()) co_return co_await native_->seek(position);
    co_return co_await player_->seek(position);
}

QCoro::Task<Result<void>> AudioEngine::setVolume(double volume) {
    // std::clamp lets NaN through, so a value that is not finite becomes 0 first; 1.4 becomes 1.0.
    // The setting is stored before either path is asked, so the native path reads the wanted
    // volume from the front even if a call below fails.
    transport_.volume = std::clamp(std::isfinite(volume) ? volume : 0.0, 0.0, 1.0);
    if (isDynamicEqActive()) TORVELINA_CO_TRY(co_await native_->setVolume(transport_.volume));
    co_return co_await player_->setVolume(transport_.volume);
}

QCoro::Task<Result<void>> AudioEngine::setSpeed(double speed) {
    // A speed that is not finite falls back to normal speed; 0.1 becomes 0.25 and 5 becomes 3.
    const double clamped = std::clamp(std::isfinite(speed) ? speed : 1.0, 0.25, 3.0);
    TORVELINA_CO_TRY(co_await player_->setSpeed(clamped));
    // Stored only once the media player has accepted it, so a refused speed does not affect the
    // choice of path below.
    transport_.speed = clamped;
    if (isDynamicEqActive()) {
        // The new speed can rule the native path out or allow it again. When it is ruled out, the
        // plan is kept and playback resumes on the media player if it was running; when it is
        // allowed but not active, the path is requested.
        if (!transport_.allowNativePath())
            co_return co_await native_->leave(RememberedPlan::keep, AfterLeaving::resumeIfPlaying);
        co_return {};
    }
    if (transport_.allowNativePath()) co_return co_await native_->restoreRequest(std::nullopt);
    co_return {};
}

QCoro::Task<Result<void>> AudioEngine::setStereoBalanceDb(double balanceDb) {
    // Limited to 6 dB either way, so 9 becomes 6, and a value that is not finite becomes centred.
    // The media player is not given the balance, which is why an inactive native path is requested
    // below.
    transport_.stereoBalanceDb = std::clamp(std::isfinite(balanceDb) ? balanceDb : 0.0, -6.0, 6.0);
    if (isDynamicEqActive()) co_return co_await native_->setStereoBalanceDb(transport_.stereoBalanceDb);
    if (transport_.allowNativePath()) co_return co_await native_->restoreRequest(std::nullopt);
    co_return {};
}

QCoro::Task<> AudioEngine::setPhaseInvert(bool left, bool right) {
    // Both paths hear it: the media player plays whatever the native path does not.
    transport_.phaseInvertLeft = left;
    // Both flags are stored before the first wait, so a native path entered meanwhile reads the
    // new values from the front.
    transport_.phaseInvertRight = right;
    const Result<void> media = co_await player_->setPhaseInvert(left, right);
    if (!media)
        logIgnoredFailure(QStringLiteral("Audio engine: inverting the phase on the media player"),
                          QStringLiteral("the native path still inverts it"), media.error());
    co_await native_->setPhaseInvert(left, right);
}

QCoro::Task<Result<void>> AudioEngine::dispose() {
    // A running load is made stale and the error listener removed before anything is torn down, so
    // errors from the teardown are not published. The native path goes before the media player,
    // which it reaches through the front.
    sourceGeneration_.invalidate();
    errorSubscription_.cancel();
    co_await native_->dispose();
    co_return co_await player_->dispose();
}

// ---- Native path control ----

QCoro::Task<Result<void>> AudioEngine::configureDynamicEq(native_audio::NativeDspInputs inputs) {
    co_return co_await native_->configure(std::move(inputs));
}

QCoro::Task<Result<void>> AudioEngine::enableSpectrumAnalyzer(native_audio::NativeDspInputs inputs) {
    co_return co_await native_->enableSpectrumAnalyzer(std::move(inputs));
}

QCoro::Task<Result<void>> AudioEngine::enableDynamicEq(native_audio::NativeDspInputs inputs) {
    co_return co_await native_->enableDynamicEq(std::move(inputs));
}

QCoro::Task<Result<void>> AudioEngine::disableDynamicEq() { co_return co_await native_->disableDynamicEq(); }

bool AudioEngine::canActivateNativeDspForCurrentSource() const {
    return native_->canActivateForCurrentSource();
}

QCoro::Task<Result<NativeState>> AudioEngine::setBitPerfect(bool enabled) {
    co_return co_await native_->setBitPerfect(enabled);
}

QCoro::Task<Result<NativeState>> AudioEngine::setOutputDevice(QString deviceId) {
    co_return co_await native_->setOutputDevice(std::move(deviceId));
}

QCoro::Task<Result<void>> AudioEngine::setDirizEraEqBands(std::map<int, double> bandsDb) {
    // Only publishes the bands and touches neither path; the subscribers of
    // dirizEraEqBandsStream() act on them, so success says nothing about what is heard.
    dirizEraBands_.add(std::move(bandsDb));
    co_return {};
}

QCoro::Task<Result<void>> AudioEngine::clearDirizEraEq() {
    // The empty map stands for off and travels the same way as a change of bands.
    dirizEraBands_.add({});
    co_return {};
}

}  // namespace torvelina::playback
