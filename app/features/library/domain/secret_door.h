#pragma once
// The hidden door behind the About page's logo: seven taps, each at most two seconds after the
// one before (exactly two still counts), open it. Taps five and six say how many are left; a
// slower tap starts the count again, and so does opening.

#include <chrono>
#include <optional>

namespace torvelina::library {

class SecretDoor {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr int kTaps = 7;
    static constexpr std::chrono::microseconds kQuickGap{2'000'000};

    struct Outcome {
        bool opens = false;
        int left = 0;  // taps still needed, when worth saying (after tap 5 and 6); else 0
        bool operator==(const Outcome&) const = default;
    };

    Outcome tap(TimePoint now);
    int count() const { return count_; }

private:
    int count_ = 0;
    std::optional<TimePoint> last_;
};

}  // namespace torvelina::library
