#pragma once
// "Latest request wins": an operation takes the value of invalidate() when it starts and,
// after every awaited step, gives up quietly once isCurrent() says a newer one has started.
//
//   const auto generation = transportGeneration_.invalidate();
//   co_await engine->pause();
//   if (!transportGeneration_.isCurrent(generation)) co_return;

#include <cstdint>

namespace torvelina {

class GenerationCounter {
public:
    std::int64_t current() const { return value_; }
    std::int64_t invalidate() { return ++value_; }
    bool isCurrent(std::int64_t generation) const { return generation == value_; }

private:
    std::int64_t value_ = 0;
};

}  // namespace torvelina
