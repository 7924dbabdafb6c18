/*
 * Plays a known ramp through the exclusive output into an ALSA device that captures to a file,
 * then compares that file byte by byte with the same ramp converted separately. The filler
 * callback produces the sound on the output's side while the test waits on a frame counter. Each
 * sample kind gets its own run, which covers the header fields as well as the data. A last test
 * checks the error for a device that does not exist.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/output/exclusive_alsa_test_config.h"
#include "engine/support/result_text.h"
#include "host/engine/output/alsa_pcm_backend.h"
#include "host/engine/output/exclusive_filler.h"
#include "host/engine/output/exclusive_mode_output.h"
#include "host/engine/output/sample_writer.h"

namespace torvelina::engine {
namespace {

using Kind = ExclusiveSampleKind;
using testing::failureText;

// Sample i of the stream: a ramp of 1021 steps over -1..1, distinct in every kind.
float rampSample(std::uint64_t i) { return static_cast<float>(i % 1021) / 510.5f - 1.0f; }

// Members are built in order, so the test configuration is in place before the backend exists and
// is removed after it.
class ExclusiveAlsaStreamTest : public ::testing::TestWithParam<Kind> {
protected:
    testing::AlsaTestConfig config;
    AlsaPcmBackend backend;
};

TEST_P(ExclusiveAlsaStreamTest, WhatReachesTheDeviceIsTheRenderedSoundBitForBit) {
    const Kind kind = GetParam();
    std::atomic<std::uint64_t> renderedFrames{0};
    std::uint64_t next = 0;
    // next belongs to the callback alone; the test thread watches renderedFrames instead, which is
    // why that one is atomic.
    ExclusiveFiller filler([&](float* stereo, std::uint32_t frames) {
        for (std::uint32_t i = 0; i < 2 * frames; ++i) stereo[i] = rampSample(next++);
        renderedFrames.fetch_add(frames, std::memory_order_release);
    });
    // The null device consumes as fast as it is fed; keep its filler at ordinary priority.
    ExclusiveModeOutput output(backend, {.realtimePriority = false, .periodUs = 10000});
    ASSERT_EQ(failureText(output.open("torvelina_capture", {96000, kind, 2}, filler.asFiller())), "");
    EXPECT_EQ(output.deviceName(), "torvelina_capture");
    // 10000 us at 96000 Hz is 960 frames.
    EXPECT_EQ(output.bufferFrames(), 960u);
    // The buffer size is known once the device is open, and the filler needs it before start
    // begins asking for sound.
    filler.prepare(kind, output.bufferFrames());

    ASSERT_EQ(failureText(output.start()), "");
    const std::uint64_t wanted = 40 * output.bufferFrames();
    // Waits for 40 buffers, 38400 frames. The spin limit ends the wait if the device stalls, and
    // the size check further down then fails instead of the test hanging.
    for (int spins = 0; renderedFrames.load(std::memory_order_acquire) < wanted && spins < 50'000'000;
         ++spins) {
        std::this_thread::yield();
    }
    ASSERT_EQ(failureText(output.stop()), "");
    EXPECT_FALSE(output.deviceLost());
    const std::uint32_t bytesPerFrame = output.bytesPerFrame();
    output.close();

    const std::vector<std::uint8_t> file = config.captured();
    ASSERT_GE(file.size(), 44u);
    const auto le16 = [&](std::size_t at) { return file[at] | (file[at + 1] << 8); };
    const auto le32 = [&](std::size_t at) {
        // The low half comes first: 96000 is 0x17700, stored as 0x7700 and then 0x0001.
        return static_cast<std::uint32_t>(le16(at) | (le16(at + 2) << 16));
    };
    EXPECT_EQ(le16(22), 2);
    EXPECT_EQ(le32(24), 96000u);
    EXPECT_EQ(le16(32), static_cast<int>(bytesPerFrame));
    // Both 24-in-32 and 32-bit integer travel as S32_LE; S24_LE would show 24 bits in 4 bytes.
    const int containerBits[] = {16, 24, 32, 32, 32};
    // Indexed by the numeric value of the kind, so the table must follow the order of the enum.
    EXPECT_EQ(le16(34), containerBits[static_cast<int>(kind)]);

    const std::vector<std::uint8_t> captured(file.begin() + 44, file.end());
    // Asks for 8 buffers and not the 40 rendered, so the check does not depend on how much queued
    // sound reaches the file at stop.
    ASSERT_GE(captured.size(), 8u * 960 * bytesPerFrame);
    ASSERT_EQ(captured.size() % bytesPerFrame, 0u);
    std::vector<std::uint8_t> expected(captured.size());
    std::uint8_t* out = expected.data();
    // Starts from sample 0 and covers exactly what was captured. A lost or repeated buffer would
    // show: 1920 samples are not a multiple of 1021, so the ramp would be out of step from there
    // on.
    for (std::uint64_t i = 0; i < captured.size() / bytesPerFrame * 2; ++i) {
        out = writeSample(out, kind, toInt32(rampSample(i)));
    }
    EXPECT_TRUE(captured == expected) << "the captured stream differs from the rendered one";
}

INSTANTIATE_TEST_SUITE_P(EveryKind, ExclusiveAlsaStreamTest,
                         ::testing::Values(Kind::Int16, Kind::Int24Packed, Kind::Int24In32, Kind::Int32,
                                           Kind::Float32),
                         [](const auto& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique within the suite.
                             return "Kind" + std::to_string(static_cast<int>(info.param));
                         });

TEST(ExclusiveAlsaStream, AnUnknownDeviceIsNotFound) {
    testing::AlsaTestConfig config;
    AlsaPcmBackend backend;
    ExclusiveModeOutput output(backend);
    // The callback can stay empty because open is expected to fail before any sound is asked for.
    ExclusiveFiller filler([](float*, std::uint32_t) {});
    EXPECT_EQ(failureText(output.open("hw:CARD=TorvelinaNoSuchCard,DEV=0", {44100, Kind::Int16, 2},
                                      filler.asFiller())),
              "устройство не найдено: устройство исчезло");
}

}  // namespace
}  // namespace torvelina::engine
