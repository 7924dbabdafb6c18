/*
 * Remembers across an alarm whether playback should come back.
 */
#include "app/features/playback/domain/utils/alarm_interruption.h"

namespace torvelina::playback {

bool AlarmInterruption::begin(bool playing) {
    // Playback may already be paused by the first start; going on would overwrite the remembered
    // answer.
    if (active_) return false;
    active_ = true;
    resumeAfter_ = playing;
    return playing;
}

bool AlarmInterruption::end() {
    if (!active_) return false;
    // Read before the reset, which would lose it.
    const bool resume = resumeAfter_;
    active_ = false;
    resumeAfter_ = false;
    return resume;
}

}  // namespace torvelina::playback
