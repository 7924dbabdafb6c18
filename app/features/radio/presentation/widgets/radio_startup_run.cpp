/*
 * Turns raw start-up readings into a bar value that does not slip back on small dips.
 */
#include "app/features/radio/presentation/widgets/radio_startup_run.h"

#include <algorithm>

namespace torvelina::radio {

bool RadioStartupRun::read(std::optional<double> progress) {
    bool started = false;
    if (progress) {
        // With 0.8 shown, a reading of 0.6 leaves 0.8 standing, while 0.5 starts a new run at 0.5.
        if (!held_ || shown_ > *progress + 0.25) {
            startRun(*progress);
            started = true;
        }
        held_ = true;
        shown_ = std::max(shown_, *progress);
    } else if (held_) {
        // Repeated empty readings start only one run.
        held_ = false;
        startRun(0);
        started = true;
    }
    return started;
}

void RadioStartupRun::startRun(double at) {
    shown_ = at;
    finished_ = false;
}

}  // namespace torvelina::radio
