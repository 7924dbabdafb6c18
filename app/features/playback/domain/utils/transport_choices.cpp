/*
 * Maps player facts to one step without acting on it. The order of the tests is the rule: an
 * earlier condition overrides the later ones.
 */
#include "app/features/playback/domain/utils/transport_choices.h"

namespace torvelina::playback {

bool tossShuffleActive(bool shuffleEnabled, ShuffleMode mode, qsizetype queueLength) {
    return shuffleEnabled && mode == ShuffleMode::toss && queueLength >= 2;
}

NextChoice chooseNext(std::optional<int> tossPick, bool engineHasNext) {
    // The optional is tested, not its value, so a pick of 0 still jumps.
    if (tossPick) return {NextStep::jumpToIndex, *tossPick};
    if (engineHasNext) return {NextStep::advance, 0};
    return {};
}

PreviousStep choosePrevious(std::chrono::microseconds position, bool engineHasPrevious) {
    // At exactly three seconds it still goes back. A later restart needs no previous track.
    if (position > kPreviousRestartsAfter) return PreviousStep::restartTrack;
    return engineHasPrevious ? PreviousStep::previousTrack : PreviousStep::stay;
}

TrackEndStep chooseTrackEndStep(const TrackEndFacts& facts) {
    if (facts.crossfading || facts.engineAdvancesItself) return TrackEndStep::nothing;
    if (facts.station) return TrackEndStep::stationEnded;
    // Tested before the loop mode, so stopping after the current track wins over repeating it.
    if (facts.stopAfterCurrent) return TrackEndStep::advanceStopped;
    if (facts.loopMode == PlayerLoopMode::one) return TrackEndStep::repeatTrack;
    return TrackEndStep::advance;
}

}  // namespace torvelina::playback
