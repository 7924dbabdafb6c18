/*
 * Opens a station by trying its candidate addresses in turn on the native path, from the preferred
 * one onward, until one connects. A newer load can begin during an await, so loadSteps takes a
 * generation number first and ensureCurrent compares it again afterwards; a load that lost its
 * turn ends in SupersededLoadError. awaitWindowsLiveConnection polls the native reading and throws
 * on failure, which sends the loop to the next candidate.
 */
#include "app/features/player/data/datasources/radio_loader.h"

#include "app/audio_player/superseded_load_error.h"
#include "app/core/services/radio_journal.h"
#include "app/features/player/data/datasources/media_player_failure.h"

#include <stdexcept>

namespace torvelina::player {

WindowsLiveOutcome windowsLiveOutcome(const NativeLiveReading& reading) {
    // Without the live flag the phase is not looked at, so even a failed phase counts as waiting.
    if (!reading.live) return WindowsLiveOutcome::waiting;
    switch (reading.phase) {
        case NativeLivePhase::buffering:
        case NativeLivePhase::playing:
        // A stall counts as connected: the station did open, so no other candidate is tried for
        // it.
        case NativeLivePhase::stalled:
            return WindowsLiveOutcome::connected;
        case NativeLivePhase::failed:
            return WindowsLiveOutcome::failed;
        case NativeLivePhase::connecting:
        case NativeLivePhase::off:
            break;
    }
    return WindowsLiveOutcome::waiting;
}

// An empty journal is replaced by RadioJournal::write, so journal_ can be called without a test.
RadioLoader::RadioLoader(RadioNativePath& path, Clock& clock, radio::RadioAirtimePriority& airtime,
                         Journal journal)
    : path_(path),
      clock_(clock),
      airtime_(airtime),
      journal_(journal ? std::move(journal) : Journal(&RadioJournal::write)) {}

QList<int> RadioLoader::rotatedOrder(int count, int preferred) {
    QList<int> order;
    if (count <= 0) return order;
    // The second remainder brings negative preferences into range: for three candidates, -1
    // becomes 2 and the order is 2, 0, 1; a preference of 4 becomes 1.
    const int start = ((preferred % count) + count) % count;
    for (int k = 0; k < count; ++k) order.push_back((start + k) % count);
    return order;
}

void RadioLoader::ensureCurrent(std::int64_t generation) const {
    if (!path_.isCurrentSourceLoad(generation)) throw audio::SupersededLoadError();
}

QCoro::Task<RadioLoadResult> RadioLoader::loadRadioWithMetadata(StationAddresses item,
                                                                int preferredCandidateIndex) {
    // The lambda only starts the member coroutine; its captures are not used after that.
    auto held = airtime_.holdWhile<RadioLoadResult>(
        [this, item, preferredCandidateIndex] { return loadSteps(item, preferredCandidateIndex); });
    co_return co_await held;
}

// The item is taken by value, so the coroutine frame holds its own copy across every suspension.
QCoro::Task<RadioLoadResult> RadioLoader::loadSteps(StationAddresses item, int preferredCandidateIndex) {
    const std::int64_t generation = path_.beginSourceLoad();
    auto stopping = path_.stopMediaPlayer();
    raiseIfFailed(co_await std::move(stopping));
    ensureCurrent(generation);
    path_.dropLoadedQueue();

    const QStringList candidates = item.candidatePaths();
    // The player is stopped and its queue dropped by this point, so an item without addresses
    // still ends the previous playback.
    if (candidates.isEmpty()) throw std::logic_error(radio_texts::kNoDirectStream);

    auto left = path_.leaveNativePath();
    co_await left;
    ensureCurrent(generation);

    std::optional<QString> lastMessage;
    for (const int index : rotatedOrder(int(candidates.size()), preferredCandidateIndex)) {
        ensureCurrent(generation);
        const QString& url = candidates[index];
        bool superseded = false;
        try {
            path_.setLiveUrl(url);
            auto entered = path_.enterNativeLive(generation);
            co_await entered;
            auto connected = awaitWindowsLiveConnection();
            co_await connected;
            ensureCurrent(generation);
            journal_(QStringLiteral("дорога: наш движок Windows — ") + url);
            // The index counts in candidatePaths order, not in the rotated one.
            co_return RadioLoadResult{index, item.adaptiveFallbackPaths.contains(url)};
        } catch (const audio::SupersededLoadError&) {
            // Passed on untouched, so that being superseded is not recorded as a candidate's
            // failure.
            throw;
        } catch (const RadioUnplayableException& error) {
            // A handler cannot contain co_await, so it only notes the message and whether the load
            // is still current; the path is left after the try block.
            superseded = !path_.isCurrentSourceLoad(generation);
            lastMessage = error.message();
        } catch (const std::exception& error) {
            superseded = !path_.isCurrentSourceLoad(generation);
            lastMessage = QString::fromStdString(error.what());
        }
        // Thrown before the cleanup below, which would otherwise clear the address a newer load
        // may have set.
        if (superseded) throw audio::SupersededLoadError();
        path_.setLiveUrl(std::nullopt);
        auto cleared = path_.leaveNativePath();
        co_await cleared;
    }
    // The last cleanup was an await too, so a superseded load must not report its station as
    // unplayable. Otherwise the message of the last candidate tried is the one reported.
    ensureCurrent(generation);
    throw RadioUnplayableException(
        lastMessage.value_or(QString::fromUtf8(radio_texts::kNotOpenedByOurEngine)));
}

QCoro::Task<> RadioLoader::awaitWindowsLiveConnection() {
    // Set on every call, so each candidate gets the full wait rather than a share of it.
    const auto deadline = clock_.now() + kConnectWait;
    while (clock_.now() < deadline) {
        if (!path_.nativeActive())
            throw RadioUnplayableException(QString::fromUtf8(radio_texts::kAirDroppedWhileConnecting));
        // No reading yet is treated like waiting: the loop pauses and polls again until the
        // deadline.
        if (const auto reading = path_.nativeLiveReading()) {
            switch (windowsLiveOutcome(*reading)) {
                case WindowsLiveOutcome::failed:
                    throw RadioUnplayableException(
                        reading->liveError.value_or(QString::fromUtf8(radio_texts::kStationDidNotOpen)));
                case WindowsLiveOutcome::connected:
                    co_return;
                case WindowsLiveOutcome::waiting:
                    break;
            }
        }
        auto pause = clock_.delay(kConnectPoll);
        co_await pause;
    }
    throw RadioUnplayableException(QString::fromUtf8(radio_texts::kStationSilentFor12s));
}

}  // namespace torvelina::player
