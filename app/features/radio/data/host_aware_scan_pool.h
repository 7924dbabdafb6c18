#pragma once
// Runs the scan's workers over a queue of stations with two limits at once: how many are in flight
// (the adaptive limit when one is given) and how many per server host. Each worker starts in a
// later turn of the event loop, never inside the pump. While a station is being opened (the
// airtime gate is held) no new worker starts: the pool waits until the gate frees or 24 s pass.
// UI thread only.

#include "app/features/playback/data/radio_airtime_priority.h"
#include "app/features/radio/data/adaptive_concurrency.h"
#include "app/features/radio/domain/radio_scan_cancellation_token.h"
#include "app/features/radio/domain/radio_station.h"
#include "platform/state/clock.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

namespace torvelina::radio {

struct HostAwareScanPoolRun {
    std::function<QCoro::Task<>(RadioStation station)> worker;
    int maxInFlight = 1;
    std::function<QString(const RadioStation&)> hostKey;
    int perHostLimit = 1;
    QList<RadioStation> items;
    std::shared_ptr<RadioScanCancellationToken> token;
    AdaptiveConcurrency* adaptive = nullptr;  // its limit replaces maxInFlight
    std::shared_ptr<playback::RadioAirtimePriority> gate;  // none: never held
    std::function<void(const QString&)> journal;
    Clock* clock = &Clock::system();
};

class HostAwareScanPool {
public:
    // Completes when every dispatched worker has finished and the queue is empty, or the scan was
    // cancelled. A worker's failure is ignored.
    static QCoro::Task<> run(HostAwareScanPoolRun run);
};

}  // namespace torvelina::radio
