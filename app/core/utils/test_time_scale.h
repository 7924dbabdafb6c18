#pragma once
// How much faster than real time the sleep timer runs: 1 unless the environment variable
// TORVELINA_TEST_TIME_SCALE holds a number above 1. Only the end-to-end tests set it, so that a
// quarter-hour timer can be seen to end within seconds; the program otherwise keeps real time.

#include <chrono>

namespace torvelina {

inline constexpr const char* kTestTimeScaleVariable = "TORVELINA_TEST_TIME_SCALE";

// Read from the environment each time (the tests set it before start-up); 1 for anything that is
// not a finite number above 1, and at most 10,000.
double testTimeScale();
// A countdown that counts `counted` off at each tick fired every `firesEvery`. Sped up, it fires
// at most 20 times a second and counts more per tick, so that a sped-up countdown does not cost
// a screen refresh every millisecond.
struct CountdownTick {
    std::chrono::milliseconds counted;
    std::chrono::milliseconds firesEvery;
};
CountdownTick countdownTickAtTestTime(std::chrono::milliseconds tick);

}  // namespace torvelina
