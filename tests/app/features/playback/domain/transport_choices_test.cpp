// Which step next, previous and the end of a track take.

#include "app/features/playback/domain/utils/transport_choices.h"

#include <gtest/gtest.h>

namespace torvelina::playback {
namespace {

using namespace std::chrono_literals;

// The first argument is an optional index, and its presence decides, not its value: a pick of 0
// still jumps to track 0 even when the second argument is false. Only without a pick does the
// second argument count, giving advance when true and stay when false.
TEST(NextChoice, TheTossPickWinsOverTheEnginesNextTrack) {
    EXPECT_EQ(chooseNext(2, true), (NextChoice{NextStep::jumpToIndex, 2}));
    EXPECT_EQ(chooseNext(0, false), (NextChoice{NextStep::jumpToIndex, 0}));
    EXPECT_EQ(chooseNext(std::nullopt, true).step, NextStep::advance);
    EXPECT_EQ(chooseNext(std::nullopt, false).step, NextStep::stay);
}

// All three conditions must hold together. Two tracks is the smallest queue that passes; the last
// two cases use five tracks, so there the length cannot be what fails them.
TEST(NextChoice, TossShuffleNeedsShuffleOnTheTossModeAndTwoTracks) {
    EXPECT_TRUE(tossShuffleActive(true, ShuffleMode::toss, 2));
    EXPECT_FALSE(tossShuffleActive(true, ShuffleMode::toss, 1));
    EXPECT_FALSE(tossShuffleActive(true, ShuffleMode::deck, 5));
    EXPECT_FALSE(tossShuffleActive(false, ShuffleMode::toss, 5));
}

// The limit is exclusive: at exactly 3 s the step is still chosen by whether a previous track
// exists, and one microsecond later the track restarts either way. At 90 s with no previous track
// the answer is therefore restartTrack, not stay.
TEST(PreviousChoice, ThreeSecondsInTheTrackStartsOverInsteadOfGoingBack) {
    struct Case {
        std::chrono::microseconds position;
        bool hasPrevious;
        PreviousStep expected;
    };
    for (const Case& c :
         {Case{0us, true, PreviousStep::previousTrack}, Case{3s, true, PreviousStep::previousTrack},
          Case{3s, false, PreviousStep::stay}, Case{3s + 1us, true, PreviousStep::restartTrack},
          Case{90s, false, PreviousStep::restartTrack}})
        EXPECT_EQ(choosePrevious(c.position, c.hasPrevious), c.expected) << c.position.count();
}

// Starts with every fact set and clears them one at a time from the highest rank down, so each
// expectation shows which fact takes over next. The order of these steps is the ranking itself.
TEST(TrackEndChoice, EachFactOutranksTheOnesAfterIt) {
    const TrackEndFacts everything{.crossfading = true,
                                   .engineAdvancesItself = true,
                                   .station = true,
                                   .stopAfterCurrent = true,
                                   .loopMode = PlayerLoopMode::one};
    TrackEndFacts facts = everything;
    EXPECT_EQ(chooseTrackEndStep(facts), TrackEndStep::nothing);
    facts.crossfading = false;
    EXPECT_EQ(chooseTrackEndStep(facts), TrackEndStep::nothing);
    facts.engineAdvancesItself = false;
    EXPECT_EQ(chooseTrackEndStep(facts), TrackEndStep::stationEnded);
    facts.station = false;
    EXPECT_EQ(chooseTrackEndStep(facts), TrackEndStep::advanceStopped);
    facts.stopAfterCurrent = false;
    EXPECT_EQ(chooseTrackEndStep(facts), TrackEndStep::repeatTrack);
    // Loop modes all and off give the same step, so this choice does not tell them apart.
    facts.loopMode = PlayerLoopMode::all;
    EXPECT_EQ(chooseTrackEndStep(facts), TrackEndStep::advance);
    facts.loopMode = PlayerLoopMode::off;
    EXPECT_EQ(chooseTrackEndStep(facts), TrackEndStep::advance);
}

// Three presses bring the button back to where it began.
TEST(LoopButton, TurnsOffOneAllAndBackToOff) {
    EXPECT_EQ(nextLoopMode(PlayerLoopMode::off), PlayerLoopMode::one);
    EXPECT_EQ(nextLoopMode(PlayerLoopMode::one), PlayerLoopMode::all);
    EXPECT_EQ(nextLoopMode(PlayerLoopMode::all), PlayerLoopMode::off);
}

}  // namespace
}  // namespace torvelina::playback
