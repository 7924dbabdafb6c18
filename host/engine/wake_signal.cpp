#include "host/engine/wake_signal.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

namespace torvelina::engine {
namespace {

// The futex word is the 32-bit sequence itself; std::atomic<uint32_t> has its layout.
static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t));

void futexWait(std::atomic<std::uint32_t>* word, std::uint32_t expected) noexcept {
    // Returns at once (EAGAIN) when the word changed since the token was taken; EINTR and
    // spurious returns are fine: the caller checks its condition again.
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAIT_PRIVATE, expected, nullptr,
              nullptr, 0);
}

void futexWaitFor(std::atomic<std::uint32_t>* word, std::uint32_t expected, std::int64_t timeoutUs) noexcept {
    // A relative timeout on the monotonic clock; an early return only costs the caller a look.
    const timespec timeout{static_cast<time_t>(timeoutUs / 1'000'000),
                           static_cast<long>(timeoutUs % 1'000'000) * 1000};
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAIT_PRIVATE, expected, &timeout,
              nullptr, 0);
}

void futexWakeAll(std::atomic<std::uint32_t>* word) noexcept {
    ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr,
              nullptr, 0);
}

}  // namespace

std::uint32_t WakeSignal::arm() noexcept {
    const std::uint32_t token = sequence_.load(std::memory_order_acquire);
    armed_.store(true, std::memory_order_relaxed);
    // See takeArmAndWake().
    std::atomic_thread_fence(std::memory_order_seq_cst);
    return token;
}

void WakeSignal::wait(std::uint32_t token) noexcept { futexWait(&sequence_, token); }

void WakeSignal::waitFor(std::uint32_t token, std::int64_t timeoutUs) noexcept {
    if (timeoutUs > 0) futexWaitFor(&sequence_, token, timeoutUs);
}

// The fence in notifyIf() pairs with the one in arm(): either the notifier sees the flag, or
// the waiter's second look at its condition sees what the notifier published.
bool WakeSignal::takeArmAndWake() noexcept {
    if (!armed_.exchange(false, std::memory_order_acq_rel)) return false;
    notifications_.fetch_add(1, std::memory_order_relaxed);
    bumpAndWake();
    return true;
}

void WakeSignal::wakeAlways() noexcept {
    armed_.store(false, std::memory_order_relaxed);
    bumpAndWake();
}

void WakeSignal::bumpAndWake() noexcept {
    sequence_.fetch_add(1, std::memory_order_acq_rel);
    futexWakeAll(&sequence_);
}

}  // namespace torvelina::engine
