#pragma once
// Waits, in 1 ms steps and for at most `limitMs`, until a condition holds. A bound against a
// hung test, not a timing assertion: callers assert on the condition, not on the time.

#include <chrono>
#include <thread>

namespace torvelina::engine::test {

template <class Condition>
bool waitUntil(Condition condition, int limitMs = 20'000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

}  // namespace torvelina::engine::test
