/*
 * Turns engine states into the small values the radio visuals show. The functions answer none for
 * a null state or one that is not live, and each stream provider maps the engine's state stream
 * through one of them. Three of the four providers then drop repeats, which is effective because
 * their functions round first.
 */
#include "app/features/radio/presentation/providers/radio_startup_progress_provider.h"

#include <algorithm>
#include <cmath>

namespace torvelina::radio {

namespace {

bool isLive(const EngineState* state) { return state && state->live; }

// std::round rounds halves away from zero.
std::int64_t toTens(std::int64_t kbps) { return std::int64_t(std::round(double(kbps) / 10.0)) * 10; }

// The buffer in seconds to the nearest quarter: 1370 ms / 250 is 5.48, rounded to 5, and 5 / 4 is
// 1.25.
double quarterSeconds(const EngineState& state) {
    return std::round(double(state.liveBuffered.count()) / 250.0) / 4.0;
}

}  // namespace

std::optional<double> radioStartupProgressOf(const EngineState* state) {
    if (!isLive(state)) return std::nullopt;
    // Tested before the goal, so a playing station gives 1.0 whatever its goal or buffer.
    if (state->liveState == native_audio::LiveState::playing) return 1.0;
    // The test keeps a zero goal out of the division. With a goal of 2000 ms, 950 ms buffered
    // gives 0.475, and 2000 ms gives 0.97 instead of 1.
    if (state->liveStartGoal.count() > 0)
        return std::clamp(double(state->liveBuffered.count()) / double(state->liveStartGoal.count()), 0.0,
                          0.97);
    return std::nullopt;
}

std::optional<RadioLiveNumbers> radioLiveNumbersOf(const EngineState* state) {
    if (!isLive(state)) return std::nullopt;
    // 1284 kbps becomes 1280 and 1285 becomes 1290, so small swings in the raw speed mostly yield
    // equal values.
    return RadioLiveNumbers{toTens(state->liveNetSpeedKbps), toTens(state->liveMeasuredBitrateKbps),
                            quarterSeconds(*state)};
}

std::optional<double> radioBufferSecondsOf(const EngineState* state) {
    if (!isLive(state)) return std::nullopt;
    return quarterSeconds(*state);
}

std::optional<double> radioIntakePaceOf(const EngineState* state) {
    if (!isLive(state)) return std::nullopt;
    if (state->liveNetSpeedKbps < 1) return 0.0;
    // The negated comparison also catches NaN, which a plain test for zero or less would let
    // through.
    if (!(state->liveIntakeRatio > 0)) return 1.0;
    // A ratio of 1.26 becomes 12.6, then 13, then 1.3; a ratio of 9.5 is clamped to 8.
    return std::round(std::clamp(state->liveIntakeRatio, 0.0, 8.0) * 10.0) / 10.0;
}

const StreamProvider<std::optional<double>> radioStartupProgressProvider{
    "radioStartupProgress",
    [](Ref& ref) { return detail::liveStream<double>(ref, &radioStartupProgressOf); }};

const StreamProvider<std::optional<RadioLiveNumbers>> radioLiveNumbersProvider{
    "radioLiveNumbers",
    [](Ref& ref) { return detail::liveStream<RadioLiveNumbers>(ref, &radioLiveNumbersOf).distinct(); }};

const StreamProvider<std::optional<double>> radioBufferSecondsProvider{
    "radioBufferSeconds",
    [](Ref& ref) { return detail::liveStream<double>(ref, &radioBufferSecondsOf).distinct(); }};

const StreamProvider<std::optional<double>> radioIntakePaceProvider{
    "radioIntakePace",
    [](Ref& ref) { return detail::liveStream<double>(ref, &radioIntakePaceOf).distinct(); }};

}  // namespace torvelina::radio
