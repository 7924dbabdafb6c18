#pragma once
// What the radio page's radar panel shows for a radio state, without widgets: the scan's phase,
// progress (the roll call is the first fifth when the listening pass follows), counters, fastest
// station, elapsed and remaining time and traffic, and every text of the panel and of its button.
// The panel recomputes these on every publication of the radio state.

#include "app/core/utils/utc_timestamp.h"
#include "app/features/radio/presentation/providers/radio_state.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

class AppLocalizations;

namespace torvelina {

struct RadarPanelValues {
    bool running = false;
    bool quality = false;
    std::int64_t completed = 0;
    std::int64_t total = 0;
    double progress = 0;  // 0 .. 1
    bool betweenPasses = false;
    int answered = 0;
    int silent = 0;
    int smooth = 0;
    int stumbling = 0;
    std::optional<std::int64_t> fastestMs;
    std::optional<QString> fastestName;
    std::chrono::seconds elapsed{0};
    std::optional<std::chrono::seconds> remaining;
    double receivedMb = 0;
    bool hasResults = false;
    bool operator==(const RadarPanelValues&) const = default;
};

RadarPanelValues radarPanelValues(const radio::RadioState& state, UtcMicros now);

struct RadarPanelTexts {
    QString title;
    QString hint;
    std::optional<QString> progress;  // while running
    std::optional<QString> info;      // while running
    std::optional<QString> fastest;   // while running, with a fastest station
    std::optional<QString> status;    // not running, with results
    bool operator==(const RadarPanelTexts&) const = default;
};

RadarPanelTexts radarPanelTexts(const RadarPanelValues& values, const radio::RadioState& state,
                                const AppLocalizations& texts);

// "59 s", "2 min 5 s".
QString radarClock(std::chrono::seconds duration, const AppLocalizations& texts);
// The finished scan's line ("Snapshot 14:05 · stopped · quick response only · Wi-Fi"), the error,
// or the idle hint; the finish time in the local zone.
QString radioScanStatus(const radio::RadioState& state, const AppLocalizations& texts);

// The radar button's label and accessibility text.
QString radarButtonLabel(bool panelOpen, bool running, const AppLocalizations& texts);
QString radarButtonAccessibleName(bool panelOpen, bool running, const AppLocalizations& texts);

}  // namespace torvelina
