#include "platform/state/clock.h"

#include "platform/state/async_tasks.h"

namespace torvelina {

namespace {

class SystemClock final : public Clock {
public:
    std::chrono::steady_clock::time_point now() const override { return std::chrono::steady_clock::now(); }
    std::chrono::system_clock::time_point wallNow() const override {
        return std::chrono::system_clock::now();
    }
    QCoro::Task<> delay(std::chrono::milliseconds duration) override { return torvelina::delay(duration); }
};

}  // namespace

Clock& Clock::system() {
    static SystemClock clock;
    return clock;
}

}  // namespace torvelina
