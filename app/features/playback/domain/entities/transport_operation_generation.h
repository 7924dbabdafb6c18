#pragma once
// The counter behind "latest request wins": an operation keeps the value it started with and
// gives up its remaining steps once `current` has moved on.

#include <cstdint>

namespace torvelina::playback {

class TransportOperationGeneration {
public:
    std::int64_t invalidate() { return ++counter_; }
    std::int64_t current() const { return counter_; }

private:
    std::int64_t counter_ = 0;
};

}  // namespace torvelina::playback
