// Skipping past tracks that fail to open, and where that stops.

#include "app/features/playback/domain/utils/unplayable_track_run.h"

#include <gtest/gtest.h>

namespace torvelina::playback {
namespace {

// With a queue of three, failures one and two allow a skip and the third is refused. That refusal
// also clears the count, so the fourth call is a first failure again.
TEST(UnplayableTrackRun, SkipsUntilAsManyFailedInARowAsTheQueueHoldsThenStartsOver) {
    UnplayableTrackRun run;
    EXPECT_TRUE(run.failed(true, 3));
    EXPECT_TRUE(run.failed(true, 3));
    EXPECT_FALSE(run.failed(true, 3)) << "the third failure of three stops";
    EXPECT_TRUE(run.failed(true, 3)) << "and the count starts over";
}

// played() clears the one failure counted so far, so with a queue of two it again takes two
// failures to stop. A false first argument stops at once, whatever the count.
TEST(UnplayableTrackRun, APlayingTrackEndsTheRunAndTheLastTrackNeverSkips) {
    UnplayableTrackRun run;
    EXPECT_TRUE(run.failed(true, 2));
    run.played();
    EXPECT_TRUE(run.failed(true, 2));
    EXPECT_FALSE(run.failed(true, 2));
    EXPECT_FALSE(run.failed(false, 5)) << "nothing to skip to";
    EXPECT_TRUE(run.failed(true, 5)) << "a stop starts the count over";
}

}  // namespace
}  // namespace torvelina::playback
