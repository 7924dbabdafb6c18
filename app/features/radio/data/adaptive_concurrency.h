#pragma once
// The self-tuning limit on parallel first-byte probes, judged every 24 results: silence among
// quick answers means dead stations, so the scan speeds up; silence with slow answers means a
// congested link, so it halves its pace.

#include <cstdint>
#include <optional>
#include <vector>

namespace torvelina::radio {

class AdaptiveConcurrency {
public:
    static constexpr int kMinimum = 3;
    static constexpr int kWindow = 24;

    AdaptiveConcurrency(int maximum, std::int64_t quickThresholdMs, int initial);

    void report(bool responded, std::optional<std::int64_t> firstByteMs);
    int current() const { return current_; }

private:
    bool answeredAreQuick() const;

    int maximum_;
    std::int64_t quickThresholdMs_;
    int current_;
    int reports_ = 0;
    int silent_ = 0;
    std::vector<std::int64_t> times_;
};

}  // namespace torvelina::radio
