#pragma once
// The choices of what the radio lists: the catalog mode, the genre filter and the scan's phase.

#include "app/features/radio/domain/radio_genre.h"

#include <QString>

namespace torvelina::radio {

enum class RadioMode { hiRes, russia, world, favorites };

// A scan runs while the phase is `firstByte` (the roll call) or `quality` (a deep scan's second
// pass).
enum class RadioScanPhase { idle, firstByte, quality, completed, stopped };

constexpr bool isScanRunning(RadioScanPhase phase) {
    return phase == RadioScanPhase::firstByte || phase == RadioScanPhase::quality;
}

// The mode's stored name ("hiRes", "russia", "world", "favorites").
QString radioModeName(RadioMode mode);

}  // namespace torvelina::radio
