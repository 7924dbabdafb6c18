#pragma once
// Opens a station on the native path: tries its candidate addresses in turn from a preferred
// one, waits up to 12 s for each to connect, and reports which one plays. The network airtime
// gate is held for the whole load. A newer load, pause or stop supersedes it. UI thread only.

#include "app/features/playback/data/datasources/radio_native_path.h"
#include "app/features/playback/data/datasources/station_addresses.h"
#include "app/features/playback/data/radio_airtime_priority.h"
#include "app/features/playback/domain/entities/radio_load_result.h"
#include "platform/base/result.h"
#include "platform/state/clock.h"

#include <QCoroTask>
#include <QStringList>

#include <chrono>
#include <functional>

namespace torvelina::playback {

enum class LiveOutcome { waiting, connected, failed };

// Not live, connecting or off: waiting; buffering, playing or stalled: connected; failed: failed.
LiveOutcome liveOutcome(const NativeLiveReading& reading);

namespace radio_texts {
inline constexpr char kNoDirectStream[] = "No direct radio stream was supplied";
inline constexpr char kAirDroppedWhileConnecting[] = "Эфир погашен во время подключения.";
inline constexpr char kStationDidNotOpen[] = "Станция не открылась.";
inline constexpr char kStationSilentFor12s[] = "Станция не ответила за 12 с.";
inline constexpr char kNotOpenedByOurEngine[] = "Станция не открылась нашим движком.";
}  // namespace radio_texts

class RadioLoader {
public:
    using Journal = std::function<void(const QString& line)>;
    static constexpr std::chrono::milliseconds kConnectWait{12'000};
    static constexpr std::chrono::milliseconds kConnectPoll{50};

    // Without a journal the lines go to the radio journal.
    RadioLoader(RadioNativePath& path, Clock& clock, playback::RadioAirtimePriority& airtime,
                Journal journal = {});

    // Fails as stationUnplayable with the last address's reason, as superseded, or as nativeState
    // with kNoDirectStream when the station has no address.
    QCoro::Task<Result<RadioLoadResult>> loadRadioWithMetadata(StationAddresses item,
                                                               int preferredCandidateIndex = 0);

    // The candidates from `preferred` (taken modulo their count, a negative one from the end)
    // round to the one before it.
    static QList<int> rotatedOrder(int count, int preferred);

private:
    QCoro::Task<Result<RadioLoadResult>> loadSteps(StationAddresses item, int preferredCandidateIndex);
    // Enters the native path for the live address and waits for it to connect.
    QCoro::Task<Result<void>> openLive(std::int64_t generation);
    QCoro::Task<Result<void>> awaitLiveConnection();
    Result<void> ensureCurrent(std::int64_t generation) const;

    RadioNativePath& path_;
    Clock& clock_;
    playback::RadioAirtimePriority& airtime_;
    Journal journal_;
};

}  // namespace torvelina::playback
