#pragma once
// A latest-value cell shared between the render thread and the snapshot: loads and stores are
// relaxed (no ordering between cells is promised, a snapshot may mix two callbacks' values).

#include <atomic>

namespace torvelina::engine {

template <class T>
class RelaxedAtomic {
public:
    constexpr RelaxedAtomic(T initial = T{}) noexcept : value_(initial) {}
    RelaxedAtomic(const RelaxedAtomic&) = delete;
    RelaxedAtomic& operator=(const RelaxedAtomic&) = delete;

    T load() const noexcept { return value_.load(std::memory_order_relaxed); }
    void store(T value) noexcept { value_.store(value, std::memory_order_relaxed); }
    RelaxedAtomic& operator=(T value) noexcept {
        store(value);
        return *this;
    }
    operator T() const noexcept { return load(); }

    static_assert(std::atomic<T>::is_always_lock_free, "the render thread needs lock-free cells");

private:
    std::atomic<T> value_;
};

}  // namespace torvelina::engine
