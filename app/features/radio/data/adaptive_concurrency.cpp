/*
 * Tunes a parallelism limit from probe results: report fills a window of 24, moves the limit by
 * the share of silent results, then starts an empty window.
 */
#include "app/features/radio/data/adaptive_concurrency.h"

#include <algorithm>

namespace torvelina::radio {

// Raising the maximum to at least kMinimum keeps the bounds of each clamp in order.
AdaptiveConcurrency::AdaptiveConcurrency(int maximum, std::int64_t quickThresholdMs, int initial)
    : maximum_(std::max(maximum, kMinimum)),
      quickThresholdMs_(quickThresholdMs),
      current_(std::clamp(initial, kMinimum, maximum_)) {}

bool AdaptiveConcurrency::answeredAreQuick() const {
    // Fewer than three timings prove nothing, so a mostly silent window halves the limit.
    if (times_.size() < 3) return false;
    std::vector<std::int64_t> sorted = times_;
    std::sort(sorted.begin(), sorted.end());
    return sorted[sorted.size() / 2] <= quickThresholdMs_;
}

void AdaptiveConcurrency::report(bool responded, std::optional<std::int64_t> firstByteMs) {
    ++reports_;
    if (!responded)
        ++silent_;
    else if (firstByteMs)
        times_.push_back(*firstByteMs);
    if (reports_ < kWindow) return;
    const double silentShare = double(silent_) / double(reports_);
    // With 6 of 24 silent (0.25) a limit of 12 becomes 16 after quick answers, otherwise 6. With 3
    // silent (0.125) it stays; with 2 (0.083) it grows by 4.
    if (silentShare >= 0.25)
        current_ = std::clamp(answeredAreQuick() ? current_ + 4 : current_ / 2, kMinimum, maximum_);
    else if (silentShare < 0.1)
        current_ = std::clamp(current_ + 4, kMinimum, maximum_);
    reports_ = 0;
    silent_ = 0;
    times_.clear();
}

}  // namespace torvelina::radio
