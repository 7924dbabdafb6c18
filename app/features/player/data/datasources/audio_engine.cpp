/*
 * Plays the queue through two engines: the media player, which holds the queue, and a native
 * Windows engine that can take over the current item when processing is wanted. The streams follow
 * nativeActive_, while getters and transport calls ask isWindowsDynamicEqActive() which engine to
 * use. Replies from the native engine are published as new states, and transport, position and
 * volume are derived from those. Source loads carry a generation number, checked again after each
 * wait, so a load overtaken by a newer one, or by pause() or stop(), ends with
 * SupersededLoadError.
 */
#include "app/features/player/data/datasources/audio_engine.h"

#include "app/audio_player/superseded_load_error.h"
#include "app/features/player/data/datasources/audio_source_classification.h"
#include "app/features/player/data/datasources/queue_window.h"
#include "app/features/windows/audio/native_audio_errors.h"

#include "platform/state/async_tasks.h"

#include <QFileInfo>
#include <QUuid>

#include <algorithm>
#include <stdexcept>

namespace torvelina::player {

using audio::Micros;
using native_audio::WindowsDynamicAudioState;

namespace {

// The cast goes by numeric value, so both stage enums must keep their values in step. Adding or
// reordering a stage in one of them means doing the same in the other.
EngineTransportState fromMediaPlayer(const audio::EngineTransportState& state) {
    return EngineTransportState{state.playing, static_cast<EngineTransportStage>(state.stage)};
}

// Only the present values of a stream of optional states.
template <class F>
auto presentStates(const Stream<NativeState>& states, F transform) {
    using U = std::decay_t<std::invoke_result_t<const F&, const WindowsDynamicAudioState&>>;
    // Empty states are dropped rather than mapped, so a listener hears nothing until the native
    // engine has a state to show.
    return Stream<U>([states, transform](typename Stream<U>::Listener listener) {
        return states.listen([transform, listener](const NativeState& state) {
            if (state) listener(transform(*state));
        });
    });
}

// The latest of the media player's position, buffered position and duration (none as zero).
Stream<PositionData> mediaPositionData(const audio::AudioPlayer& player) {
    // Joins three streams into one. Each subscriber gets its own Latest, shared by the three
    // callbacks, and each new value publishes the whole set again.
    return Stream<PositionData>(
        [position = player.positionStream(), buffered = player.bufferedPositionStream(),
         duration = player.durationStream()](Stream<PositionData>::Listener listener) {
            struct Latest {
                std::optional<Micros> position, buffered;
                // The outer optional tells whether the stream has reported yet, the inner one
                // whether the duration is known. A reported but unknown duration therefore counts
                // as present and is published as zero.
                std::optional<std::optional<Micros>> duration;
                Stream<PositionData>::Listener listener;
                void publish() const {
                    if (position && buffered && duration)
                        listener(PositionData{*position, *buffered, duration->value_or(Micros{0})});
                }
            };
            auto latest = std::make_shared<Latest>();
            // Set before the first listen, so that a value arriving during subscription already
            // has a listener to go to.
            latest->listener = std::move(listener);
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
            // The returned subscription owns the three inner ones; cancelling it clears the list
            // and so ends them together.
            return Subscription([subscriptions] { subscriptions->clear(); });
        });
}

// An exception_ptr can be inspected only by rethrowing it. Anything not derived from
// std::exception carries no text and gets the fixed message.
QString errorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& failure) {
        return QString::fromUtf8(failure.what());
    } catch (...) {
        return QStringLiteral("Unknown playback error");
    }
}

}  // namespace

// A live stream is judged by its live state first. Playing reports true whatever the playing flag
// says, a failure reports idle and not playing, and the waiting states keep the flag but show
// buffering. A file is ready until it completes, and completion also clears playing.
EngineTransportState windowsTransportPlayerState(const WindowsDynamicAudioState& state) {
    using native_audio::WindowsLiveState;
    if (state.live) {
        switch (state.liveState) {
            case WindowsLiveState::playing:
                return {true, EngineTransportStage::ready};
            case WindowsLiveState::connecting:
            case WindowsLiveState::buffering:
            case WindowsLiveState::stalled:
                return {state.playing, EngineTransportStage::buffering};
            case WindowsLiveState::failed:
                return {false, EngineTransportStage::idle};
            case WindowsLiveState::off:
                return {state.playing && !state.completed, EngineTransportStage::ready};
        }
    }
    return {state.playing && !state.completed,
            state.completed ? EngineTransportStage::completed : EngineTransportStage::ready};
}

// Reports an error only on the step from playing to stopped. If the previous state was playing and
// the current one is loaded, stopped, not completed and has an error, that error is returned. The
// next state with the same error yields nothing, because its predecessor was no longer playing.
// Live streams and a missing previous state yield nothing either.
std::optional<QString> nativeStopReason(const WindowsDynamicAudioState* previous,
                                        const WindowsDynamicAudioState& current) {
    if (previous == nullptr || !previous->playing || previous->completed || current.live) return std::nullopt;
    if (current.playing || current.completed || !current.loaded || !current.error) return std::nullopt;
    return current.error;
}

PositionData windowsPositionData(const WindowsDynamicAudioState& state) {
    const Micros position = state.position;
    const Micros duration = state.duration;
    Micros buffered = position;
    // Frames waiting in the buffer are turned into time: 24000 frames at 48000 Hz add 500000
    // microseconds. Multiplying first keeps the fraction of a second that integer division would
    // drop, and a rate of zero skips the division.
    if (state.sampleRateHz > 0) buffered += Micros(state.bufferFillFrames * 1'000'000 / state.sampleRateHz);
    // The buffer may reach past the end of the track. At 10.0 s with 0.5 s buffered and a duration
    // of 10.2 s, the result is 10.2 s.
    if (buffered > duration) buffered = duration;
    return PositionData{position, buffered, duration};
}

// A player passed in is used as it is; without one the engine creates its own.
AudioEngine::AudioEngine(std::shared_ptr<const native_audio::WindowsAudioEngineBridge> bridge,
                         std::unique_ptr<audio::AudioPlayer> player, Clock& clock)
    : bridge_(std::move(bridge)),
      player_(player ? std::move(player) : std::make_unique<audio::AudioPlayer>()),
      clock_(clock) {
    startDetached(player_->setLoopMode(audio::LoopMode::off), "setting the media player's loop mode");
    initRadioLoading();
    // A superseded load is no failure: it never reaches the listeners.
    errorSubscription_ = player_->errorStream().listen([this](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const audio::SupersededLoadError&) {
            return;
        } catch (...) {
        }
        playbackErrors_.add(errorText(error));
    });
}

// The flag goes down before the wait is cancelled, so a loop woken by the cancel already finds it
// false.
AudioEngine::~AudioEngine() {
    *alive_ = false;
    if (pollWait_) pollWait_->cancel();  // the poll loop ends now instead of at a tick that never comes
}

// ---- Streams ----

Stream<EngineTransportState> AudioEngine::playerStateStream() const {
    // Repeated equal values of the active flag are filtered out first; otherwise each one would
    // drop the current subscription and start another. When the flag does change, switchMap leaves
    // one engine's stream for the other's.
    return nativeActive_.stream().distinct().switchMap(
        [states = nativeState_.stream(), media = player_->playerStateStream()](bool active) {
            if (active) return presentStates(states, windowsTransportPlayerState).distinct();
            return media.map(fromMediaPlayer);
        });
}

Stream<PositionData> AudioEngine::positionDataStream() const {
    const Stream<PositionData> media = mediaPositionData(*player_);
    return nativeActive_.stream()
        .distinct()
        .switchMap([states = nativeState_.stream(), media](bool active) {
            return active ? presentStates(states, windowsPositionData) : media;
        })
        .distinct();
}

Stream<double> AudioEngine::volumeStream() const {
    return nativeActive_.stream().distinct().switchMap(
        [states = nativeState_.stream(), media = player_->volumeStream()](bool active) {
            if (active)
                return presentStates(states, [](const WindowsDynamicAudioState& s) { return s.volume; })
                    .distinct();
            return media;
        });
}

Stream<bool> AudioEngine::windowsDynamicEqActiveStream() const {
    // Follows the dynamicEnabled flag of the native state rather than nativeActive_, and a missing
    // state counts as false.
    return nativeState_.stream()
        .map([](const NativeState& state) { return state && state->dynamicEnabled; })
        .distinct();
}

// ---- Getters ----

std::chrono::microseconds AudioEngine::position() const {
    const NativeState state = windowsDynamicAudioStateOrNull();
    // The native position is used only when the path is active and a state exists; in the gap
    // before the first state the media player answers.
    if (isWindowsDynamicEqActive() && state) return state->position;
    return player_->position();
}

bool AudioEngine::isPlaying() const {
    if (isWindowsDynamicEqActive()) {
        const NativeState state = windowsDynamicAudioStateOrNull();
        // Unlike position(), this does not fall back to the media player: an active native path
        // without a state counts as not playing.
        return state && state->playing && !state->completed;
    }
    return player_->playing();
}

std::optional<std::chrono::microseconds> AudioEngine::duration() const {
    const NativeState state = windowsDynamicAudioStateOrNull();
    if (isWindowsDynamicEqActive() && state) return Micros(state->duration);
    return player_->duration();
}

double AudioEngine::volume() const {
    if (isWindowsDynamicEqActive()) {
        const NativeState state = windowsDynamicAudioStateOrNull();
        // Until the native engine has reported, the last volume asked for stands in.
        return state ? state->volume : volume_;
    }
    return player_->volume();
}

// The media player is asked even while the native engine sounds, because setLoopMode() stores the
// mode there.
PlayerLoopMode AudioEngine::loopMode() const {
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

std::optional<QString> AudioEngine::currentSupportedWindowsLocalPath() const {
    // Yields what the native engine can open for the current item, or nothing when the item has to
    // stay on the media player. An index outside the loaded list is treated like no index at all.
    const std::optional<int> index = currentIndex();
    if (!loadedItems_ || !index || *index < 0 || *index >= loadedItems_->size()) return std::nullopt;
    const PlaylistAudioItem& item = (*loadedItems_)[*index];
    // A clipped item (a CUE track) stays on the media player: the native engine has no clip end
    // and would play the whole file from a clip-relative position.
    if (item.clipStart || item.clipEnd) return std::nullopt;
    // A remote file qualifies only as a single plain source. Alternate addresses, adaptive
    // fallbacks or HLS rule it out here, and the item then has to pass the local file checks
    // below.
    if (item.alternateStreamUrls.isEmpty() && item.adaptiveFallbackPaths.isEmpty() && !item.isHls &&
        isSupportedWindowsNativeRemoteFileSource(item.id))
        return item.id;
    if (!isSupportedWindowsNativeDspSource(item.id)) return std::nullopt;
    const QString path = resolveAudioSourceUri(item.id).toLocalFile();
    // The file must exist at this moment; a directory or a deleted file gives nothing.
    if (!QFileInfo(path).isFile()) return std::nullopt;
    return path;
}

std::optional<QString> AudioEngine::currentWindowsLiveUrl() const {
    if (windowsLiveUrl_ && isSupportedWindowsNativeLiveSource(*windowsLiveUrl_)) return windowsLiveUrl_;
    return std::nullopt;
}

bool AudioEngine::nativeTransportCompatible() const {
    return windowsNativeTransportParametersCompatible(speed_, stereoBalanceDb_);
}

// With countBitPerfect false, a wish for bit-perfect output alone does not count, and at least one
// of the other kinds of processing must be wanted.
bool AudioEngine::anyNativeProcessingWanted(bool countBitPerfect) const {
    return (countBitPerfect && windowsBitPerfectWanted_) || windowsSpectrumWanted_ ||
           windowsDynamicEqWanted_ || windowsCompressor_.enabled || windowsBass_.enabled ||
           windowsCrystal_.enabled || windowsReverb_.enabled;
}

// Without a generation there is nothing to compare, so calls made outside a source load pass
// unchecked.
void AudioEngine::ensureCurrentSourceLoad(Generation generation) const {
    if (generation && !sourceGeneration_.isCurrent(*generation)) throw audio::SupersededLoadError();
}

// Every source load starts here. The new number makes all earlier ones outdated, and the old live
// address is dropped so that it cannot be taken for the new source.
std::int64_t AudioEngine::beginSourceLoad() {
    windowsLiveUrl_.reset();
    return sourceGeneration_.invalidate();
}

// Tries to move the current item to the native engine if processing is still wanted. It gives up
// quietly when that path is already active, when speed or balance do not suit it, or when no plan
// or settings are stored. Errors are swallowed, a superseded load included, so a caller with a
// generation must check it again afterwards.
QCoro::Task<> AudioEngine::restoreWindowsNativeRequest(Generation generation) {
    ensureCurrentSourceLoad(generation);
    if (!anyNativeProcessingWanted(true)) co_return;
    if (isWindowsDynamicEqActive() || !nativeTransportCompatible() || !windowsPlan_ ||
        !windowsDynamicSettings_)
        co_return;
    native_audio::NativeDspInputs inputs = dspInputs(windowsDynamicEqWanted_);
    inputs.dynamic = *windowsDynamicSettings_;
    try {
        co_await enableWindowsNativePath(std::move(inputs), windowsDynamicEqWanted_, generation);
    } catch (...) {
        // The item keeps playing on the media player.
    }
}

// ---- Queue ----

audio::QueueAudioSource AudioEngine::buildAudioSource(const PlaylistAudioItem& item) const {
    const audio::MediaItemTag tag{item.id, item.title, item.artist, item.album, item.artUri};
    const QUrl uri = resolveAudioSourceUri(item.id);
    const QString text = uri.isLocalFile() ? uri.toLocalFile() : uri.toString(QUrl::FullyEncoded);
    // HLS is decided before clipping, so an HLS item is passed on whole even when it has clip
    // times.
    if (item.isHls || isHlsAudioStreamUri(uri))
        return audio::UriAudioSource{text, {}, audio::UriSourceKind::hls, tag};
    audio::UriAudioSource source{text, {}, audio::UriSourceKind::progressive, tag};
    if (!item.clipStart) return source;
    // A clip without an end gets an empty end time instead of a number.
    return audio::ClippingAudioSource{std::move(source), Micros(*item.clipStart),
                                      item.clipEnd ? std::optional<Micros>(*item.clipEnd) : std::nullopt,
                                      tag};
}

int AudioEngine::engineIndexFor(int queueIndex) const {
    const int count = loadedItems_ ? static_cast<int>(loadedItems_->size()) : 0;
    // With 5 items, 9 becomes 4 and -2 becomes 0. An empty queue is handled first, since
    // std::clamp is undefined when its upper bound is below the lower one.
    return count < 1 ? 0 : std::clamp(queueIndex, 0, count - 1);
}

// Compares order, ids and clip times; a change of title or artwork alone does not count as a new
// queue. Clip times matter because several tracks can be cut from one file and share its id. While
// the native path is active the answer is false, so loading deactivates that path before asking.
bool AudioEngine::isSameQueue(const QList<PlaylistAudioItem>& items) const {
    if (!loadedItems_ || isWindowsDynamicEqActive() || loadedItems_->size() != items.size()) return false;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const PlaylistAudioItem& a = (*loadedItems_)[i];
        if (a.id != items[i].id || a.clipStart != items[i].clipStart || a.clipEnd != items[i].clipEnd)
            return false;
    }
    return true;
}

QCoro::Task<> AudioEngine::loadPlaylistWithMetadata(QList<PlaylistAudioItem> items, int initialIndex,
                                                    std::chrono::microseconds initialPosition) {
    const std::int64_t generation = beginSourceLoad();
    co_await deactivateWindowsDynamicEq(true, false);
    ensureCurrentSourceLoad(generation);
    co_await player_->stop();
    // Another load, pause or stop may have run during the wait. Without these checks an older call
    // would go on and overwrite what the newer one set up.
    ensureCurrentSourceLoad(generation);
    if (items.isEmpty()) {
        loadedItems_.reset();
        co_return;
    }
    const int start = std::clamp(initialIndex, 0, static_cast<int>(items.size()) - 1);
    // The same queue needs no rebuilding: the player moves to the wanted item and position, and
    // its sources stay loaded.
    if (isSameQueue(items)) {
        co_await player_->seek(initialPosition, engineIndexFor(start));
        ensureCurrentSourceLoad(generation);
        co_await restoreWindowsNativeRequest(generation);
        ensureCurrentSourceLoad(generation);
        co_return;
    }
    const QueueWindow window =
        queueWindowFor(start, static_cast<int>(items.size()), static_cast<int>(items.size()));
    audio::ConcatenatingAudioSource source;
    for (int i = window.start; i < window.end; ++i) source.children.push_back(buildAudioSource(items[i]));
    loadedItems_ = items;
    try {
        // A superseded load is passed on so that the caller learns it was overtaken; other
        // failures end here and the load carries on.
        co_await player_->setAudioSource(std::move(source), initialPosition, start);
    } catch (const audio::SupersededLoadError&) {
        throw;
    } catch (...) {
        // Reported on the error stream by the media player.
    }
    ensureCurrentSourceLoad(generation);
    co_await restoreWindowsNativeRequest(generation);
    ensureCurrentSourceLoad(generation);
}

QCoro::Task<> AudioEngine::addPlaylistItem(PlaylistAudioItem item) {
    if (!loadedItems_) co_return;
    const int at = player_->queueLength();
    std::vector<audio::QueueAudioSource> children{buildAudioSource(item)};
    co_await player_->insertEntries(at, std::move(children));
    // Appended only after the player has accepted the entry, so a failed insert leaves the list as
    // it was.
    loadedItems_->append(std::move(item));
}

QCoro::Task<> AudioEngine::insertPlaylistItem(int index, PlaylistAudioItem item) {
    if (!loadedItems_) co_return;
    const int at = std::clamp(index, 0, player_->queueLength());
    std::vector<audio::QueueAudioSource> children{buildAudioSource(item)};
    co_await player_->insertEntries(at, std::move(children));
    // The position was bounded by the player's queue length before the wait; it is bounded again
    // by the list's own size, since inserting beyond its end is not allowed.
    loadedItems_->insert(std::min<qsizetype>(at, loadedItems_->size()), std::move(item));
}

// Each number names the old position of the item that belongs at that place. The player is
// rearranged by single moves instead of a reload, and the item list follows once all moves are
// done.
QCoro::Task<> AudioEngine::reorderPlaylist(QList<int> originalIndicesInNewOrder) {
    const int n = static_cast<int>(originalIndicesInNewOrder.size());
    if (!loadedItems_ || player_->queueLength() != n)
        throw native_audio::NativeStateError("The loaded playlist does not match the new order");
    QList<int> sorted = originalIndicesInNewOrder;
    std::sort(sorted.begin(), sorted.end());
    // Sorted, a full permutation reads 0, 1, 2 and so on. With [0, 0, 2] the second value is 0
    // instead of 1, so duplicates, gaps and numbers out of range are refused before anything
    // moves.
    for (int i = 0; i < n; ++i)
        if (sorted[i] != i)
            throw std::invalid_argument(
                "originalIndicesInNewOrder: Expected a complete playlist permutation");
    // Mirrors the player's order during the moves. For [2, 1, 0] it starts as [0, 1, 2]; moving 2
    // to the front gives [2, 0, 1], then moving 1 to place 1 gives [2, 1, 0]. Places before i are
    // already settled, so j is never below i.
    QList<int> working;
    for (int i = 0; i < n; ++i) working.append(i);
    for (int i = 0; i < n; ++i) {
        const int j = static_cast<int>(working.indexOf(originalIndicesInNewOrder[i]));
        if (j == i) continue;
        co_await player_->moveEntry(j, i);
        working.move(j, i);
    }
    if (loadedItems_->size() == n) {
        QList<PlaylistAudioItem> reordered;
        for (int original : originalIndicesInNewOrder) reordered.append((*loadedItems_)[original]);
        loadedItems_ = std::move(reordered);
    }
}

QCoro::Task<> AudioEngine::seekToNext() {
    if (isWindowsLiveActive()) co_return;
    const bool wasActive = isWindowsDynamicEqActive();
    // Plan and settings are copied before the first wait, so the step restores what was in force
    // when it began, whatever happens to the members meanwhile.
    const auto plan = windowsPlan_;
    const auto settings = windowsDynamicSettings_;
    // The media player owns the queue, so the native path is left before the step and taken up
    // again for the new item.
    if (wasActive) co_await deactivateWindowsDynamicEq(false, false);
    co_await player_->seekToNext();
    if (wasActive && plan && settings) co_await restoreWindowsNativeAfterStep(*plan, *settings);
}

QCoro::Task<> AudioEngine::seekToPrevious() {
    if (isWindowsLiveActive()) co_return;
    const bool wasActive = isWindowsDynamicEqActive();
    const auto plan = windowsPlan_;
    const auto settings = windowsDynamicSettings_;
    if (wasActive) co_await deactivateWindowsDynamicEq(false, false);
    co_await player_->seekToPrevious();
    if (wasActive && plan && settings) co_await restoreWindowsNativeAfterStep(*plan, *settings);
}

// Starts the chosen item from its beginning; an index outside the queue goes to the nearest end.
// Nothing happens during a live stream.
QCoro::Task<> AudioEngine::seekToIndex(int index) {
    if (isWindowsLiveActive()) co_return;
    const int engineIndex = engineIndexFor(index);
    const bool wasActive = isWindowsDynamicEqActive();
    const auto plan = windowsPlan_;
    const auto settings = windowsDynamicSettings_;
    if (wasActive) co_await deactivateWindowsDynamicEq(false, false);
    co_await player_->seek(Micros{0}, engineIndex);
    if (wasActive && plan && settings) {
        native_audio::NativeDspInputs inputs = dspInputs(windowsDynamicEqWanted_);
        // The copies replace whatever dspInputs() filled in, so the new item gets the plan and
        // settings that were active before the jump.
        inputs.plan = *plan;
        inputs.dynamic = *settings;
        co_await enableWindowsNativePath(std::move(inputs), windowsDynamicEqWanted_, std::nullopt);
    }
}

QCoro::Task<> AudioEngine::setLoopMode(PlayerLoopMode mode) {
    co_await player_->setLoopMode(mode == PlayerLoopMode::one   ? audio::LoopMode::one
                                  : mode == PlayerLoopMode::all ? audio::LoopMode::all
                                                                : audio::LoopMode::off);
}

// Shuffling in the media player is switched off on every call, which keeps its playing order equal
// to the queue order.
QCoro::Task<> AudioEngine::setShuffleMode() { co_await player_->setShuffleModeEnabled(false); }

// ---- Transport ----

QCoro::Task<> AudioEngine::play() {
    if (isWindowsDynamicEqActive()) {
        // The media player is silenced first, so that the two engines do not sound together.
        co_await player_->pause();
        co_await windowsTransition_.run(&AudioEngine::nativeTransport, this, 0);
        co_return;
    }
    // Not awaited: play() finishes without waiting for the media player's call to end.
    startDetached(player_->play(), "starting the media player");
}

QCoro::Task<> AudioEngine::pause() {
    // A load still under way becomes outdated and stops at its next check, instead of carrying on
    // after the user paused.
    sourceGeneration_.invalidate();
    std::exception_ptr first;
    try {
        co_await player_->pause();
    } catch (...) {
        first = std::current_exception();
    }
    // The native engine is told to pause even if the media player failed, so one error cannot
    // leave the other engine sounding. The first error is rethrown once both have been tried;
    // stop() works the same way.
    try {
        co_await windowsTransition_.run(&AudioEngine::nativeTransport, this, 1);
    } catch (...) {
        if (!first) first = std::current_exception();
    }
    if (first) std::rethrow_exception(first);
}

QCoro::Task<> AudioEngine::stop() {
    sourceGeneration_.invalidate();
    std::exception_ptr first;
    try {
        co_await player_->stop();
    } catch (...) {
        first = std::current_exception();
    }
    try {
        co_await windowsTransition_.run(&AudioEngine::nativeTransport, this, 2);
    } catch (...) {
        if (!first) first = std::current_exception();
    }
    if (first) std::rethrow_exception(first);
}

// The request is 0 for play, 1 for pause and 2 for stop. Whether the path is active is checked
// here, when the request runs, so pause() and stop() can send it without asking first.
QCoro::Task<> AudioEngine::nativeTransport(int request) {
    if (!isWindowsDynamicEqActive()) co_return;
    const auto bridge = bridge_;
    auto call = request == 0   ? bridge->playDynamic()
                : request == 1 ? bridge->pauseDynamic()
                               : bridge->stopDynamic();
    WindowsDynamicAudioState state = co_await std::move(call);
    publishWindowsNativeState(std::make_shared<const WindowsDynamicAudioState>(std::move(state)));
}

QCoro::Task<> AudioEngine::seek(std::chrono::microseconds position) {
    if (isWindowsLiveActive()) co_return;
    if (isWindowsDynamicEqActive()) {
        // The local copy shares ownership of the bridge, which keeps it alive until the awaited
        // call returns.
        const auto bridge = bridge_;
        WindowsDynamicAudioState state = co_await bridge->seekDynamic(position);
        publishWindowsNativeState(std::make_shared<const WindowsDynamicAudioState>(std::move(state)));
        co_return;
    }
    co_await player_->seek(position);
}

QCoro::Task<> AudioEngine::setVolume(double volume) {
    // Values that are not finite become 0, infinity included, because std::clamp cannot bring NaN
    // into range. An ordinary 1.7 becomes 1.0.
    volume_ = std::clamp(std::isfinite(volume) ? volume : 0.0, 0.0, 1.0);
    if (isWindowsDynamicEqActive()) {
        const auto bridge = bridge_;
        WindowsDynamicAudioState state = co_await bridge->setDynamicVolume(volume_);
        publishWindowsNativeState(std::make_shared<const WindowsDynamicAudioState>(std::move(state)));
    }
    // The media player gets the volume as well while the native engine plays, so the level is the
    // same when playback returns to it.
    co_await player_->setVolume(volume_);
}

QCoro::Task<> AudioEngine::setSpeed(double speed) {
    const double clamped = std::clamp(std::isfinite(speed) ? speed : 1.0, 0.25, 3.0);
    co_await player_->setSpeed(clamped);
    // Stored only after the player took the speed, so a failed call leaves the old value for the
    // compatibility check.
    speed_ = clamped;
    if (isWindowsDynamicEqActive()) {
        // The native path is left when it cannot play at this speed. In the other direction, a
        // speed that suits it again gives a wanted path another try below.
        if (!nativeTransportCompatible()) co_await deactivateWindowsDynamicEq(false, true);
        co_return;
    }
    if (nativeTransportCompatible()) co_await restoreWindowsNativeRequest(std::nullopt);
}

QCoro::Task<> AudioEngine::setStereoBalanceDb(double balanceDb) {
    // Kept within 6 dB to either side, with 0 for values that are not finite. The stored value
    // also feeds nativeTransportCompatible().
    stereoBalanceDb_ = std::clamp(std::isfinite(balanceDb) ? balanceDb : 0.0, -6.0, 6.0);
    if (isWindowsDynamicEqActive()) {
        const auto bridge = bridge_;
        WindowsDynamicAudioState state = co_await bridge->setDynamicStereoBalance(stereoBalanceDb_);
        publishWindowsNativeState(std::make_shared<const WindowsDynamicAudioState>(std::move(state)));
        co_return;
    }
    if (nativeTransportCompatible()) co_await restoreWindowsNativeRequest(std::nullopt);
}

// Does nothing while the native path is inactive. A failure is dropped and leaves the last
// published state in place.
QCoro::Task<> AudioEngine::setPhaseInvert(bool left, bool right) {
    if (!isWindowsDynamicEqActive()) co_return;
    try {
        const auto bridge = bridge_;
        WindowsDynamicAudioState state = co_await bridge->setDynamicPhaseInvert(left, right);
        publishWindowsNativeState(std::make_shared<const WindowsDynamicAudioState>(std::move(state)));
    } catch (...) {
    }
}

QCoro::Task<> AudioEngine::dispose() {
    sourceGeneration_.invalidate();
    errorSubscription_.cancel();
    // Polling and error reports end before the engines are taken down, so neither runs against one
    // that is being unloaded.
    stopWindowsNativePolling();
    if (isWindowsDynamicEqActive()) {
        // A failed unload is ignored so that the media player is still disposed of.
        try {
            const auto bridge = bridge_;
            co_await bridge->unloadDynamic();
        } catch (...) {
        }
    }
    co_await player_->dispose();
}

// Replaces the whole set of bands, so a band missing from the new map does not keep its old gain.
QCoro::Task<> AudioEngine::setDirizEraEqBands(std::map<int, double> bandsDb) {
    dirizEraBands_ = std::move(bandsDb);
    co_return;
}

QCoro::Task<> AudioEngine::clearDirizEraEq() {
    dirizEraBands_.clear();
    co_return;
}

}  // namespace torvelina::player
