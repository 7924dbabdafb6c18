#pragma once
// The station scan: measures on the network of the moment how quickly each station answers and,
// in a deep scan, how smoothly its stream flows; reports every result as it comes and returns the
// report. A quick scan asks one station per server host first, lends that answer to the host's
// other stations, confirms silent hosts with a second station and then asks the remaining
// stations of live hosts one by one. A deep scan asks every station and then listens to each one
// that answered. Background work: it waits while a station is being opened and uses fewer
// connections while the player plays. One scan at a time; UI thread only.

#include "app/features/playback/data/radio_airtime_priority.h"
#include "app/features/radio/data/radio_station_probe.h"
#include "app/features/radio/domain/radio_network_snapshot.h"
#include "app/features/radio/domain/radio_scan_report.h"
#include "app/features/radio/domain/radio_scan_update.h"
#include "platform/state/clock.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace torvelina::radio {

// The parallelism of one scan on one network.
struct RadioScanConcurrency {
    int firstBytePool = 64;
    int qualityPool = 12;
    int adaptiveMaximum = 40;
    std::int64_t quickThresholdMs = 1000;

    static RadioScanConcurrency of(const RadioNetworkSnapshot& network, bool playbackActive);
};

class RadioScanService {
public:
    using OnUpdate = std::function<void(const RadioScanUpdate&)>;
    using Journal = std::function<void(const QString&)>;

    // `probes` makes the scan's probe from its token and whether the link is mobile.
    RadioScanService(RadioStationProbeFactory probes, std::shared_ptr<playback::RadioAirtimePriority> gate,
                     Clock& clock = Clock::system(), Journal journal = {});
    ~RadioScanService();

    // Probes over HTTP, through the relay when one is set.
    static RadioStationProbeFactory httpProbes();

    // Cancels a scan still running, then scans the groups' valid stations (a stream address met
    // twice is scanned once, for the earlier station). A cancelled scan returns its report marked
    // stopped with what was finished.
    QCoro::Task<RadioScanReport> scan(bool deep, QList<RadioScanGroup> groups, RadioNetworkSnapshot network,
                                      OnUpdate onUpdate, bool playbackActive, bool withQuality);
    void cancel();
    void dispose() { cancel(); }

    // The host key of a stream: its lower-cased host, or the whole address lower-cased.
    static QString hostOf(const QString& streamUrl);

private:
    RadioStationProbeFactory probes_;
    std::shared_ptr<playback::RadioAirtimePriority> gate_;
    Clock& clock_;
    Journal journal_;
    std::shared_ptr<RadioScanCancellationToken> active_;
};

}  // namespace torvelina::radio
