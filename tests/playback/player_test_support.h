/*
 * Plays the part of a player engine for notifier tests without any audio. Calls change a plain
 * in-memory queue and index, most also append a line to `calls`, and the test reads these fields
 * or pushes events into the public stream controllers itself. Only the two load methods can
 * suspend, on a shared gate; the other calls run straight to their result. Index changes go
 * through moveTo(), which feeds the index stream, while play(), pause() and finishItem() feed the
 * state and error streams. Preset failures are used up by one call, except `failingIds`, which
 * stays in force.
 */
#pragma once
// Test doubles for the player notifier: an in-memory engine whose loads can be held, and a clock
// advanced by hand.

#include "app/features/playback/domain/repositories/player_engine.h"

#include <QSet>
#include <QStringList>

#include <algorithm>
#include <coroutine>
#include <map>
#include <memory>
#include <vector>

namespace player_testing {

using namespace torvelina;
using namespace torvelina::playback;

// An awaitable that holds whoever awaits it until open() is called.
class Gate {
public:
    struct Wait {
        Gate* gate;
        // Once opened, the gate lets later callers straight through, since open_ is not set back
        // to false.
        bool await_ready() const noexcept { return gate->open_; }
        // The raw handle does not own the coroutine and Wait keeps a plain pointer to the gate, so
        // both must stay alive until the resume.
        void await_suspend(std::coroutine_handle<> caller) { gate->waiters_.push_back(caller); }
        void await_resume() const noexcept {}
    };
    Wait wait() { return Wait{this}; }
    void open() {
        open_ = true;
        // The list is taken out before anyone is resumed, so the loop walks its own vector and
        // waiters_ is already empty when a resumed caller looks at the gate. Waiters run in order
        // of arrival, inside this call.
        for (auto waiter : std::exchange(waiters_, {})) waiter.resume();
    }
    bool hasWaiters() const { return !waiters_.empty(); }

private:
    bool open_ = false;
    std::vector<std::coroutine_handle<>> waiters_;
};

// The engine as the notifier sees it, over an in-memory queue. With `mediaPlayerHoldsQueue` the
// media player moves on at the end of an item by itself (index event); without it (the native
// path) the end of an item is a completed state and the notifier moves.
class FakeEngine final : public PlayerEngine {
public:
    QList<PlaylistAudioItem> items;
    std::optional<int> index;
    bool playing = false;
    double currentVolume = 1.0;
    double currentSpeed = 1.0;
    PlayerLoopMode loop = PlayerLoopMode::off;
    bool mediaPlayerHoldsQueue = true;
    bool holdAtEnd = false;  // told to stay at the end of the current item (stop-after)
    // Checked by play() and by the automatic move in finishItem(); loading such an item still
    // succeeds.
    QSet<QString> failingIds;                 // items that fail to open when played
    std::shared_ptr<Gate> loadGate;           // when set, loads (of stations too) wait for it
    std::optional<QString> loadFailure;       // the next load fails with this text
    std::optional<QString> queueEditFailure;  // the next addition or insertion fails with this text
    std::optional<std::chrono::microseconds> reportedDuration;
    std::optional<QString> radioFailure;                    // the next station load fails with this text
    std::optional<std::chrono::milliseconds> liveBuffered;  // the native engine's reserve of a station
    std::optional<QString> deviceName;
    // Calls in the order they were made, with the arguments as requested, before clamping. Volume,
    // speed, loop mode and shuffle changes leave no line here.
    QStringList calls;
    // Keeps the successive volumes, so a ramp can be checked step by step; currentVolume holds
    // just the last one.
    std::vector<double> volumeSteps;

    BehaviorSubject<std::optional<int>> indexSubject{std::optional<int>()};
    StreamController<PositionData> positions;
    StreamController<EngineTransportState> states;
    StreamController<QString> errors;
    StreamController<QString> skipped;  // items the engine went past by itself
    StreamController<double> volumes;
    StreamController<double> speeds;

    Stream<PositionData> positionDataStream() const override { return positions.stream(); }
    Stream<EngineTransportState> playerStateStream() const override { return states.stream(); }
    Stream<QString> playbackErrorStream() const override { return errors.stream(); }
    Stream<QString> skippedItemStream() const override { return skipped.stream(); }
    Stream<std::optional<int>> currentIndexStream() const override { return indexSubject.stream(); }
    Stream<double> volumeStream() const override { return volumes.stream(); }
    Stream<double> speedStream() const override { return speeds.stream(); }

    QCoro::Task<Result<void>> loadPlaylistWithMetadata(QList<PlaylistAudioItem> list, int initialIndex,
                                                       std::chrono::microseconds initialPosition) override {
        // Logged before the gate, so a test sees a held load at once. Three items asked for at
        // index 7 from 1.5 s give "load 3 @7 1500ms", though the index used is 2.
        calls << QStringLiteral("load %1 @%2 %3ms")
                     .arg(list.size())
                     .arg(initialIndex)
                     .arg(std::chrono::duration_cast<std::chrono::milliseconds>(initialPosition).count());
        // Taken before the wait: a failure set while this load is held belongs to the next one. A
        // failing load leaves items, playing and index as they were.
        const auto failure = std::exchange(loadFailure, std::nullopt);
        // The local shared_ptr keeps the gate alive across the suspension even if the test
        // replaces loadGate.
        if (auto gate = loadGate) {
            auto held = gate->wait();
            co_await held;
        }
        if (failure) co_return Error{failure->toStdString()};
        items = list;
        playing = false;
        // An empty list clears the index, which also keeps std::clamp from getting an upper bound
        // of -1 below its lower bound of 0.
        moveTo(items.isEmpty() ? std::optional<int>()
                               : std::optional<int>(std::clamp(initialIndex, 0, int(items.size()) - 1)));
        co_return {};
    }
    QCoro::Task<Result<RadioLoadResult>> loadRadioWithMetadata(PlaylistAudioItem item,
                                                               int preferredCandidateIndex) override {
        calls << QStringLiteral("radio ") + item.id +
                     (preferredCandidateIndex ? QStringLiteral(" from %1").arg(preferredCandidateIndex)
                                              : QString());
        // The queue goes before the gate and even if the station then fails, so isPlaylistLoaded()
        // is false while the load is still held.
        items.clear();
        const auto failure = std::exchange(radioFailure, std::nullopt);
        if (auto gate = loadGate) {
            auto held = gate->wait();
            co_await held;
        }
        if (failure) co_return engineError(EngineFailure::stationUnplayable, failure->toStdString());
        co_return RadioLoadResult{};
    }
    QCoro::Task<Result<void>> addPlaylistItem(PlaylistAudioItem item) override {
        calls << QStringLiteral("add ") + item.id;
        // One preset failure serves additions and insertions alike; whichever comes first uses it
        // up and leaves the queue unchanged.
        if (const auto failure = std::exchange(queueEditFailure, std::nullopt))
            co_return Error{failure->toStdString()};
        items.push_back(item);
        co_return {};
    }
    QCoro::Task<Result<void>> insertPlaylistItem(int at, PlaylistAudioItem item) override {
        calls << QStringLiteral("insert %1 ").arg(at) + item.id;
        if (const auto failure = std::exchange(queueEditFailure, std::nullopt))
            co_return Error{failure->toStdString()};
        // The upper bound is the size itself, so an insertion past the end appends: in a queue of
        // 3, position 9 becomes 3.
        items.insert(std::clamp(at, 0, int(items.size())), item);
        co_return {};
    }
    QCoro::Task<Result<void>> reorderPlaylist(QList<int> order) override {
        QStringList text;
        for (int i : order) text << QString::number(i);
        calls << QStringLiteral("reorder ") + text.join(QLatin1Char(','));
        QList<PlaylistAudioItem> reordered;
        // order[k] is the old position of the item that ends up at k, so the entries must be valid
        // positions in items.
        for (int i : order) reordered.push_back(items[i]);
        items = reordered;
        // The current item stays current: with order 2,0,1 and index 0 the new index is 1. This
        // relies on order containing the old index, as indexOf() gives -1 otherwise.
        if (index) moveTo(int(order.indexOf(*index)));
        co_return {};
    }
    QCoro::Task<Result<void>> play() override {
        calls << QStringLiteral("play");
        // A failed open is reported on the error stream while the call itself returns success, and
        // no state event is sent.
        if (index && failingIds.contains(items[*index].id)) {
            playing = false;
            errors.add(QStringLiteral("cannot open ") + items[*index].id);
            co_return {};
        }
        playing = true;
        states.add({true, EngineTransportStage::ready});
        co_return {};
    }
    QCoro::Task<Result<void>> pause() override {
        calls << QStringLiteral("pause");
        playing = false;
        states.add({false, EngineTransportStage::ready});
        co_return {};
    }
    QCoro::Task<Result<void>> stop() override {
        calls << QStringLiteral("stop");
        // Unlike pause(), this sends no state event.
        playing = false;
        co_return {};
    }
    QCoro::Task<Result<void>> seek(std::chrono::microseconds position) override {
        calls << QStringLiteral("seek %1ms")
                     .arg(std::chrono::duration_cast<std::chrono::milliseconds>(position).count());
        co_return {};
    }
    QCoro::Task<Result<void>> seekToNext() override {
        calls << QStringLiteral("next");
        // Without a next item the call is still logged, but no index event follows.
        if (auto n = nextIndex()) moveTo(*n);
        co_return {};
    }
    QCoro::Task<Result<void>> seekToPrevious() override {
        calls << QStringLiteral("previous");
        if (index && *index > 0) moveTo(*index - 1);
        co_return {};
    }
    QCoro::Task<Result<void>> seekToIndex(int at) override {
        calls << QStringLiteral("index %1").arg(at);
        moveTo(at);
        co_return {};
    }
    QCoro::Task<Result<void>> setVolume(double volume) override {
        currentVolume = volume;
        volumeSteps.push_back(volume);
        volumes.add(volume);
        co_return {};
    }
    QCoro::Task<Result<void>> setSpeed(double speed) override {
        currentSpeed = speed;
        speeds.add(speed);
        co_return {};
    }
    QCoro::Task<Result<void>> setStereoBalanceDb(double balanceDb) override {
        calls << QStringLiteral("balance %1").arg(balanceDb);
        co_return {};
    }
    QCoro::Task<> setPhaseInvert(bool left, bool right) override {
        calls << QStringLiteral("phase %1 %2").arg(left).arg(right);
        co_return;
    }
    QCoro::Task<torvelina::Result<void>> setDirizEraEqBands(std::map<int, double> bandsDb) override {
        calls << QStringLiteral("hearing bands %1").arg(bandsDb.size());
        co_return {};
    }
    QCoro::Task<torvelina::Result<void>> clearDirizEraEq() override {
        calls << QStringLiteral("hearing bands cleared");
        co_return {};
    }
    QCoro::Task<Result<void>> setLoopMode(PlayerLoopMode mode) override {
        loop = mode;
        co_return {};
    }
    QCoro::Task<Result<void>> setShuffleMode() override { co_return {}; }
    QCoro::Task<Result<void>> setStopAtTrackEnd(bool stop) override {
        calls << (stop ? QStringLiteral("hold at end") : QStringLiteral("move on at end"));
        holdAtEnd = stop;
        co_return {};
    }

    double volume() const override { return currentVolume; }
    bool isPlaying() const override { return playing; }
    PlayerLoopMode loopMode() const override { return loop; }
    std::optional<int> currentIndex() const override { return index; }
    // In a queue of 3 with index 2 the result is empty when looping is off and 0 with `all`.
    // seekToNext() and finishItem() follow the same answer.
    std::optional<int> nextIndex() const override {
        if (!index) return std::nullopt;
        if (*index + 1 < items.size()) return *index + 1;
        if (loop == PlayerLoopMode::all && !items.isEmpty()) return 0;
        return std::nullopt;
    }
    bool hasNext() const override { return nextIndex().has_value(); }
    bool hasPrevious() const override { return index && *index > 0; }
    bool isPlaylistLoaded() const override { return mediaPlayerHoldsQueue && !items.isEmpty(); }
    std::optional<std::chrono::microseconds> duration() const override { return reportedDuration; }
    std::optional<std::chrono::milliseconds> liveReserve() const override { return liveBuffered; }
    std::optional<QString> nativeDeviceName() const override { return deviceName; }

    // The current item has played to its end.
    void finishItem() {
        // Moving on sends an index event and no completed state; that state is left for a queue
        // without a next item, a hold at the end, or the native path.
        if (mediaPlayerHoldsQueue && hasNext() && !holdAtEnd) {
            moveTo(*nextIndex());
            // The index has already moved when a failing item stops playback, so the index event
            // comes before the error.
            if (playing && index && failingIds.contains(items[*index].id)) {
                playing = false;
                errors.add(QStringLiteral("cannot open"));
            }
            return;
        }
        playing = false;
        states.add({false, EngineTransportStage::completed});
    }

    void moveTo(std::optional<int> at) {
        // Set before the event, so a listener that reads currentIndex() gets the new value. The
        // event goes out even when the index is unchanged.
        index = at;
        indexSubject.add(at);
    }
};

}  // namespace player_testing
