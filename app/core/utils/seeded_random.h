#pragma once
// A pseudo-random generator that gives the same sequence for a seed on every run, for
// decorative patterns that must not change between repaints.

#include <cstdint>
#include <random>

namespace torvelina {

class SeededRandom {
public:
    explicit SeededRandom(std::uint32_t seed) : engine_(seed) {}

    // Uniform in [0, 1).
    double nextDouble() { return double(engine_()) * (1.0 / 4294967296.0); }
    // Uniform integer in [0, bound); 0 for a bound below 1.
    int nextInt(int bound) { return bound < 1 ? 0 : int(nextDouble() * bound); }
    bool nextBool() { return nextDouble() < 0.5; }

private:
    std::mt19937 engine_;
};

}  // namespace torvelina
