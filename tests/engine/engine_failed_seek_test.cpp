// A seek the decoder refuses leaves the item stopped with the reason, never playing silence.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/support/audio_fixtures.h"
#include "engine/support/engine_harness.h"
#include "engine/support/result_text.h"

namespace torvelina::engine {
namespace {

using testing::failureText;

using testing::EngineHarness;

TEST(EngineFailedSeek, ARefusedSeekStopsTheItemAndPlayTriesAgainFromTheStart) {
    const std::string original = testing::generateFixture(
        "seek-victim.flac", "sox -n -r 48000 -c 2 -b 16 {out} synth 6 sine 1000 vol 0.5");
    const std::string path = testing::fixtureDirectory() + "/seek-victim-copy.flac";
    std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
    EngineHarness h;
    ASSERT_TRUE(h.load(path)) << h.error;
    ASSERT_EQ(failureText(h.engine().play()), "");
    // The file loses its body while it plays: the decoder can no longer find the position.
    std::filesystem::resize_file(path, 200);
    EXPECT_EQ(failureText(h.engine().seek(4000)), "Native seek failed: reader refused the position.");
    EngineSnapshot s = h.state();
    EXPECT_FALSE(s.playing);
    EXPECT_TRUE(s.loaded);
    EXPECT_FALSE(s.completed);
    EXPECT_EQ(s.error, "Native seek failed: reader refused the position.");
    EXPECT_FALSE(h.sink().running());

    // Play does not start the output on an empty ring: it seeks to the start, which fails too.
    EXPECT_EQ(failureText(h.engine().play()), "Native seek failed: reader refused the position.");
    EXPECT_FALSE(h.state().playing);
    EXPECT_FALSE(h.sink().running());

    // Once the file is whole again, play starts over from the beginning.
    std::filesystem::copy_file(original, path, std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(failureText(h.engine().play()), "");
    s = h.state();
    EXPECT_TRUE(s.playing);
    EXPECT_LT(s.positionMs, 4000);
    EXPECT_EQ(s.error, "");
}

}  // namespace
}  // namespace torvelina::engine
