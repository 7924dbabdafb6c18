#pragma once
// A wake-up that a real-time thread can give without locking, allocating or blocking: one
// waiting thread arms it and sleeps on a futex; the other side, once it sees the armed flag and
// the waited-for condition, disarms it and wakes the sleeper with one system call. An unarmed
// signal costs the notifier a fence and a load, so the wake rate is bounded by how often the
// waiter goes to sleep, not by how often the notifier runs.
//
// Waiter pattern (one waiting thread at a time):
//     while (!condition()) {
//         const uint32_t token = signal.arm();
//         if (condition()) { signal.disarm(); break; }
//         signal.wait(token);
//     }
// Notifier pattern: publish the state the condition reads, then notifyIf(condition). wakeAlways() is for the
// control side (stop): it wakes the waiter whether armed or not.

#include <atomic>
#include <cstdint>

namespace torvelina::engine {

class WakeSignal {
public:
    // --- waiting thread ---
    // Arms the signal and returns the token to hand to wait(). The condition must be checked
    // again after arming: a notifier that ran before the arming did not wake anyone.
    std::uint32_t arm() noexcept;
    void disarm() noexcept { armed_.store(false, std::memory_order_relaxed); }
    // Sleeps until a notification after arm() (returns at once when one came already).
    void wait(std::uint32_t token) noexcept;
    // The same, but gives up after `timeoutUs` of the machine's monotonic time.
    void waitFor(std::uint32_t token, std::int64_t timeoutUs) noexcept;

    // --- notifying thread (real-time safe) ---
    // Wakes the waiter when it is armed and `condition()` holds; returns whether it did.
    template <class Condition>
    bool notifyIf(Condition condition) noexcept {
        std::atomic_thread_fence(std::memory_order_seq_cst);
        if (!armed_.load(std::memory_order_relaxed) || !condition()) return false;
        return takeArmAndWake();
    }

    // --- any thread ---
    // Whether a waiter is armed (asleep, or about to sleep).
    bool armed() const noexcept { return armed_.load(std::memory_order_relaxed); }
    void wakeAlways() noexcept;
    // How many wake-ups notifyIf() gave since construction (for tests and benchmarks).
    std::uint64_t notifications() const noexcept { return notifications_.load(std::memory_order_relaxed); }

private:
    bool takeArmAndWake() noexcept;
    void bumpAndWake() noexcept;

    std::atomic<std::uint32_t> sequence_{0};
    std::atomic<bool> armed_{false};
    std::atomic<std::uint64_t> notifications_{0};
};

}  // namespace torvelina::engine
