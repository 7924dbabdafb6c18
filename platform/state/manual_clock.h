#pragma once
// A clock for tests: time stands still until advance() moves it; delays that fall due on the
// way resume in order of their due time (then in the order they were asked for), at their own
// time, including delays those resumptions ask for within the same advance.

#include "platform/state/clock.h"

#include <coroutine>
#include <cstdint>
#include <map>
#include <utility>

namespace torvelina {

class ManualClock final : public Clock {
public:
    explicit ManualClock(
        std::chrono::system_clock::time_point wallStart = std::chrono::system_clock::time_point{})
        : wallStart_(wallStart) {}

    std::chrono::steady_clock::time_point now() const override { return steadyStart_ + elapsed_; }
    std::chrono::system_clock::time_point wallNow() const override {
        return wallStart_ + std::chrono::duration_cast<std::chrono::system_clock::duration>(elapsed_);
    }
    QCoro::Task<> delay(std::chrono::milliseconds duration) override;
    QCoro::Task<bool> delay(std::chrono::milliseconds duration,
                            std::shared_ptr<DelayCancellation> cancellation) override;

    void advance(std::chrono::milliseconds duration);
    std::size_t pendingDelays() const { return waiting_.size(); }

private:
    struct Wait;
    using Key = std::pair<std::chrono::milliseconds, std::uint64_t>;  // due time, order asked

    // A cancelled wait resumes at once, out of its turn.
    void resumeEarly(const Key& key);

    std::chrono::steady_clock::time_point steadyStart_{};
    std::chrono::system_clock::time_point wallStart_;
    std::chrono::milliseconds elapsed_{0};
    std::uint64_t asked_ = 0;
    std::map<Key, std::coroutine_handle<>> waiting_;
};

}  // namespace torvelina
