/*
 * Turns a station's list of addresses into one connected live stream. A load takes a new
 * generation number, stops the media player, leaves the native path, then opens one candidate
 * after another until a reading shows a connection. Other code on the UI thread can run at each
 * co_await, so the generation is compared again before the shared path is changed further; a stale
 * load ends without undoing what its successor set up. A candidate that fails leads to the next
 * one, while a superseded load or a failed transition between candidates ends the whole load.
 */
#include "app/features/playback/data/datasources/radio_loader.h"

#include "app/core/services/radio_journal.h"
#include "app/features/playback/domain/entities/engine_failure.h"

#include <string>

namespace torvelina::playback {

// The live flag is tested before the phase, so a failed phase in a reading that is not live still
// counts as waiting.
LiveOutcome liveOutcome(const NativeLiveReading& reading) {
    if (!reading.live) return LiveOutcome::waiting;
    switch (reading.phase) {
        case NativeLivePhase::buffering:
        case NativeLivePhase::playing:
        case NativeLivePhase::stalled:
            return LiveOutcome::connected;
        case NativeLivePhase::failed:
            return LiveOutcome::failed;
        case NativeLivePhase::connecting:
        case NativeLivePhase::off:
            break;
    }
    return LiveOutcome::waiting;
}

RadioLoader::RadioLoader(RadioNativePath& path, Clock& clock, playback::RadioAirtimePriority& airtime,
                         Journal journal)
    : path_(path),
      clock_(clock),
      airtime_(airtime),
      journal_(journal ? std::move(journal) : Journal(&RadioJournal::write)) {}

QList<int> RadioLoader::rotatedOrder(int count, int preferred) {
    QList<int> order;
    if (count <= 0) return order;
    // The remainder keeps the sign of `preferred`, hence the added count. With count 4, preferred
    // 6 starts at 2 and gives 2, 3, 0, 1; preferred -1 becomes -1 + 4 = 3 and gives 3, 0, 1, 2.
    const int start = ((preferred % count) + count) % count;
    for (int k = 0; k < count; ++k) order.push_back((start + k) % count);
    return order;
}

Result<void> RadioLoader::ensureCurrent(std::int64_t generation) const {
    if (!path_.isCurrentSourceLoad(generation)) return supersededLoad();
    return {};
}

QCoro::Task<Result<RadioLoadResult>> RadioLoader::loadRadioWithMetadata(StationAddresses item,
                                                                        int preferredCandidateIndex) {
    // The lambda only starts the member coroutine; its captures are not used after that.
    auto held = airtime_.holdWhile<Result<RadioLoadResult>>(
        [this, item, preferredCandidateIndex] { return loadSteps(item, preferredCandidateIndex); });
    co_return co_await held;
}

QCoro::Task<Result<RadioLoadResult>> RadioLoader::loadSteps(StationAddresses item,
                                                            int preferredCandidateIndex) {
    // Taken before the first co_await, so an older load still in progress finds itself stale at
    // its next check.
    const std::int64_t generation = path_.beginSourceLoad();
    auto stopping = path_.stopMediaPlayer();
    TORVELINA_CO_TRY(co_await std::move(stopping));
    TORVELINA_CO_TRY(ensureCurrent(generation));
    // Waits for the check above, because a newer load may have begun while the player was
    // stopping.
    path_.dropLoadedQueue();

    const QStringList candidates = item.candidatePaths();
    if (candidates.isEmpty()) co_return engineError(EngineFailure::nativeState, radio_texts::kNoDirectStream);

    auto left = path_.leaveNativePath();
    TORVELINA_CO_TRY(co_await left);
    TORVELINA_CO_TRY(ensureCurrent(generation));

    std::optional<Error> lastFailure;
    for (const int index : rotatedOrder(int(candidates.size()), preferredCandidateIndex)) {
        TORVELINA_CO_TRY(ensureCurrent(generation));
        const QString& url = candidates[index];
        path_.setLiveUrl(url);
        Result<void> opened = co_await openLive(generation);
        // awaitLiveConnection polls without looking at the generation, so the connection it saw
        // may belong to a newer load.
        if (opened) opened = ensureCurrent(generation);
        if (opened) {
            journal_(QStringLiteral("дорога: наш движок Windows — ") + url);
            // The index counts in candidatePaths order, not in the rotated order: starting at 2,
            // success on the second try reports 3.
            co_return RadioLoadResult{index, item.adaptiveFallbackPaths.contains(url)};
        }
        if (isSupersededLoad(opened.error())) co_return opened.error();
        // The failure may come from a newer load taking over the path. Returning here keeps the
        // lines below from clearing the address that load has set.
        if (!path_.isCurrentSourceLoad(generation)) co_return supersededLoad();
        lastFailure = opened.error();
        path_.setLiveUrl(std::nullopt);
        auto cleared = path_.leaveNativePath();
        TORVELINA_CO_TRY(co_await cleared);
    }
    TORVELINA_CO_TRY(ensureCurrent(generation));
    if (!lastFailure)
        co_return engineError(EngineFailure::stationUnplayable, radio_texts::kNotOpenedByOurEngine);
    // The last address's failure, reason included, now counts as the station's.
    Error unplayable = std::move(*lastFailure);
    unplayable.code = static_cast<int>(EngineFailure::stationUnplayable);
    co_return unplayable;
}

QCoro::Task<Result<void>> RadioLoader::openLive(std::int64_t generation) {
    auto entered = path_.enterNativeLive(generation);
    TORVELINA_CO_TRY(co_await entered);
    auto connected = awaitLiveConnection();
    co_return co_await connected;
}

QCoro::Task<Result<void>> RadioLoader::awaitLiveConnection() {
    // Each candidate gets its own full wait, so three silent stations' addresses can take about 36
    // s.
    const auto deadline = clock_.now() + kConnectWait;
    while (clock_.now() < deadline) {
        // Tested before the reading, which is only the last published state and could still say
        // connected after the path was left.
        if (!path_.nativeActive())
            co_return engineError(EngineFailure::stationUnplayable, radio_texts::kAirDroppedWhileConnecting);
        if (const auto reading = path_.nativeLiveReading()) {
            switch (liveOutcome(*reading)) {
                case LiveOutcome::failed:
                    co_return engineError(EngineFailure::stationUnplayable,
                                          reading->liveError ? reading->liveError->toStdString()
                                                             : std::string(radio_texts::kStationDidNotOpen));
                case LiveOutcome::connected:
                    co_return {};
                case LiveOutcome::waiting:
                    // Leaves the switch only; the loop goes on to the pause and the next poll.
                    break;
            }
        }
        auto pause = clock_.delay(kConnectPoll);
        co_await pause;
    }
    co_return engineError(EngineFailure::stationUnplayable, radio_texts::kStationSilentFor12s);
}

}  // namespace torvelina::playback
