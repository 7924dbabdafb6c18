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
// `interval` shortened by the test time scale, never below 1 ms.
std::chrono::milliseconds scaledByTestTime(std::chrono::milliseconds interval);

}  // namespace torvelina
