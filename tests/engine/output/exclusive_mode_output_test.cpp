/*
 * Takes the exclusive output through its whole life against the fake sound system: open, pre-roll,
 * filling period by period, underrun, device loss, stop and close. A filler supplies numbered
 * frames, the fake stream records them, and playback advances when a test consumes frames. Filling
 * goes on in the background after a start, so tests wait for a byte count, a start count or a
 * state flag before they check results.
 */
#include "host/engine/output/exclusive_mode_output.h"

#include <gtest/gtest.h>

#include <atomic>

#include "engine/output/exclusive_fake_pcm_backend.h"
#include "engine/support/result_text.h"
#include "host/engine/output/sample_writer.h"
#include "host/engine/output/wasapi_error_text.h"

namespace torvelina::engine {
namespace {

using testing::failureText;

using Kind = ExclusiveSampleKind;
using testing::FakeDeviceSetup;
using testing::FakePcmBackend;
using testing::formatsAt;

using testing::kDac;

// Writes frame numbers as 16-bit stereo samples (left n, right -n), so the recording shows
// every frame in order; `limit` frames per call, the rest left to the output to silence.
struct CountingFiller {
    // Atomic, since the filler is called in the background while a test reads the counters.
    // Numbering starts at 1, so in these short runs a frame of zeros can be nothing but silence.
    std::atomic<std::uint32_t> next{1};
    std::atomic<int> calls{0};
    std::uint32_t limit = UINT32_MAX;

    ExclusiveFillerFn fn() {
        // The closure points back to this object, which must therefore stay in place for as long
        // as an output may call it.
        return [this](std::uint8_t* buffer, std::uint32_t frames) {
            ++calls;
            const std::uint32_t count = std::min(frames, limit);
            for (std::uint32_t i = 0; i < count; ++i) {
                const auto n = static_cast<std::int32_t>(next++);
                // The number is put into the upper 16 bits because writeSample takes a full 32-bit
                // sample and a 16-bit kind keeps its top half: frame 1 goes in as 0x00010000 and
                // is recorded as 1.
                buffer = writeSample(buffer, Kind::Int16, n << 16);
                buffer = writeSample(buffer, Kind::Int16, -(n << 16));
            }
            return count;
        };
    }
};

std::vector<std::int16_t> samples16(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::int16_t> out(bytes.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Joins the low byte first, as the samples are stored: 0xFF, 0xFF becomes 0xFFFF, which
        // the cast turns into -1.
        out[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    }
    return out;
}

class ExclusiveModeOutputTest : public ::testing::Test {
protected:
    ExclusiveModeOutputTest() {
        FakeDeviceSetup dac{.name = "USB DAC, USB Audio"};
        // Float32 is left out and the rates stop at 48000 Hz, which gives the tests formats that
        // this device refuses.
        dac.accepted =
            formatsAt({44100, 48000}, {Kind::Int16, Kind::Int24Packed, Kind::Int24In32, Kind::Int32});
        backend.addDevice(kDac, dac);
        backend.setDefault(kDac);
    }

    // Declared before the output so that it is built first and destroyed after it.
    FakePcmBackend backend;
    // The fake makes the filler wait like a card does, so the real-time request is safe here.
    ExclusiveModeOutput output{backend, {.realtimePriority = true, .periodUs = 10000}};
    CountingFiller filler;
};

TEST_F(ExclusiveModeOutputTest, OpenAtTenMillisecondsGivesBufferLatencyNameAndFrameSize) {
    ASSERT_EQ(failureText(output.open(kDac, {48000, Kind::Int24Packed, 2}, filler.fn())), "");
    EXPECT_TRUE(output.isOpen());
    EXPECT_FALSE(output.isRunning());
    // 48000 Hz for 10 ms is 480 frames. This is one period, not the 960 frames that the fake
    // device buffers in two. A packed 24-bit stereo frame takes 2 times 3 bytes, hence 6.
    EXPECT_EQ(output.bufferFrames(), 480u);
    EXPECT_DOUBLE_EQ(output.latencyMs(), 10.0);
    EXPECT_EQ(output.bytesPerFrame(), 6u);
    EXPECT_EQ(output.deviceName(), "USB DAC, USB Audio");
    EXPECT_EQ(output.format(), (ExclusiveFormat{48000, Kind::Int24Packed, 2}));

    output.close();
    EXPECT_FALSE(output.isOpen());
    EXPECT_EQ(output.bufferFrames(), 0u);
    EXPECT_EQ(output.bytesPerFrame(), 0u);
    EXPECT_EQ(output.deviceName(), "");
    // Closing resets the format to a rate of 0 instead of keeping the last one, so old values
    // cannot be taken for a live stream.
    EXPECT_EQ(output.format(), (ExclusiveFormat{0, Kind::Int16, 2}));
    EXPECT_EQ(output.latencyMs(), 0.0);
}

TEST_F(ExclusiveModeOutputTest, EmptyIdOpensTheDefaultEndpoint) {
    ASSERT_TRUE(output.open("", {44100, Kind::Int32, 2}, filler.fn()).ok());
    EXPECT_EQ(output.deviceName(), "USB DAC, USB Audio");
    EXPECT_EQ(output.bufferFrames(), 441u);
}

TEST_F(ExclusiveModeOutputTest, EachFailedOpenStepHasItsText) {
    // Two devices fail at the open itself and the third at configuration, after its format has
    // been accepted.
    backend.addDevice("hw:CARD=Busy,DEV=0", {.name = "Busy", .openError = -EBUSY});
    backend.addDevice("hw:CARD=Locked,DEV=0", {.name = "Locked", .openError = -EACCES});
    backend.addDevice("hw:CARD=Odd,DEV=0",
                      {.name = "Odd", .accepted = formatsAt({48000}, {Kind::Int16}), .configureError = -EIO});
    struct Row {
        std::string id;
        ExclusiveFormat format;
        bool withFiller;
        std::string text;
    };
    // The first part of each text names the step that failed and the part after the last colon
    // words the error number. Rows without a device error have just the one part. The 96000 Hz and
    // float rows are refused by the fixture's own device.
    const Row rows[] = {
        {kDac, {48000, Kind::Int16, 2}, false, "не задан наполнитель буфера"},
        {kDac, {0, Kind::Int16, 2}, true, "пустой формат"},
        {kDac, {48000, Kind::Int16, 0}, true, "пустой формат"},
        {"hw:CARD=Nope,DEV=0", {48000, Kind::Int16, 2}, true, "устройство не найдено: устройство исчезло"},
        {"hw:CARD=Busy,DEV=0",
         {48000, Kind::Int16, 2},
         true,
         "не удалось открыть устройство: устройство занято другой программой в эксклюзивном режиме"},
        {"hw:CARD=Locked,DEV=0",
         {48000, Kind::Int16, 2},
         true,
         "не удалось открыть устройство: доступ к устройству запрещён"},
        {kDac,
         {96000, Kind::Int32, 2},
         true,
         "устройство не принимает 96000 Гц / 32 бита целые: устройство не принимает такой формат"},
        {kDac,
         {44100, Kind::Float32, 2},
         true,
         "устройство не принимает 44100 Гц / 32 бита float: устройство не принимает такой формат"},
        {"hw:CARD=Odd,DEV=0",
         {48000, Kind::Int16, 2},
         true,
         "эксклюзивный режим не открылся: код -5 (Input/output error)"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(failureText(output.open(row.id, row.format, row.withFiller ? filler.fn() : nullptr)),
                  row.text);
        EXPECT_FALSE(output.isOpen());
        EXPECT_EQ(output.deviceName(), "");
    }

    // With no devices and no default, an empty id leads nowhere and is reported like an unknown
    // device.
    FakePcmBackend empty;
    ExclusiveModeOutput nowhere(empty);
    EXPECT_EQ(failureText(nowhere.open("", {48000, Kind::Int16, 2}, filler.fn())),
              "устройство не найдено: устройство исчезло");
}

TEST_F(ExclusiveModeOutputTest, StartAndStopOnClosedAndRunningOutputs) {
    // Starting a closed output is an error, but stopping one succeeds, so cleanup code may call
    // stop() without checking first.
    EXPECT_EQ(failureText(output.start()), "устройство не открыто");
    EXPECT_EQ(failureText(output.stop()), "");

    ASSERT_TRUE(output.open(kDac, {48000, Kind::Int16, 2}, filler.fn()).ok());
    ASSERT_TRUE(output.start().ok());
    // The pre-roll has filled the buffer and nothing is consumed, so the filler stays idle and its
    // call count can be compared without a race.
    const int calls = filler.calls;
    EXPECT_TRUE(output.start().ok());  // already running: nothing happens
    EXPECT_EQ(filler.calls, calls);
    EXPECT_EQ(backend.lastStream()->starts(), 1);
    EXPECT_TRUE(output.stop().ok());
    EXPECT_FALSE(output.isRunning());
    EXPECT_FALSE(backend.lastStream()->started());
}

TEST_F(ExclusiveModeOutputTest, PreRollsTheWholeBufferThenFillsEachPeriodInOrder) {
    ASSERT_TRUE(output.open(kDac, {48000, Kind::Int16, 2}, filler.fn()).ok());
    auto stream = backend.lastStream();
    ASSERT_TRUE(output.start().ok());
    // Pre-roll: the two device periods, before the device started.
    EXPECT_EQ(stream->written().size(), 960u * 4);
    EXPECT_TRUE(stream->started());

    // Each step frees exactly one period, so 480 more frames must follow: 960 + 480 = 1440, then
    // 1920. At 16-bit stereo a frame is 4 bytes.
    stream->consume(480);
    ASSERT_TRUE(stream->waitForBytes(1440u * 4));
    stream->consume(480);
    ASSERT_TRUE(stream->waitForBytes(1920u * 4));
    ASSERT_TRUE(output.stop().ok());

    const auto samples = samples16(stream->written());
    ASSERT_EQ(samples.size(), 1920u * 2);
    for (std::size_t frame = 0; frame < 1920; ++frame) {
        // Frame numbers above 32767 wrap; the recording must hold every frame, in order.
        ASSERT_EQ(samples[2 * frame], static_cast<std::int16_t>(frame + 1)) << frame;
        ASSERT_EQ(samples[2 * frame + 1], static_cast<std::int16_t>(-static_cast<int>(frame + 1))) << frame;
    }
}

TEST_F(ExclusiveModeOutputTest, FramesTheFillerLeavesArePlayedAsSilence) {
    filler.limit = 100;
    ASSERT_TRUE(output.open(kDac, {48000, Kind::Int16, 2}, filler.fn()).ok());
    auto stream = backend.lastStream();
    ASSERT_TRUE(output.start().ok());
    // Nothing was consumed, so the recording holds the pre-roll alone: two filler calls of 480
    // frames, with 100 frames supplied in each.
    ASSERT_TRUE(output.stop().ok());
    const auto samples = samples16(stream->written());
    ASSERT_EQ(samples.size(), 960u * 2);
    // Frame 99 is the last one supplied and holds 100; frames 100 to 479 must be zero.
    EXPECT_EQ(samples[2 * 99], 100);
    EXPECT_EQ(samples[2 * 100], 0);
    EXPECT_EQ(samples[2 * 479 + 1], 0);
    EXPECT_EQ(samples[2 * 480], 101);  // the second period starts where the filler went on
}

TEST_F(ExclusiveModeOutputTest, AnUnderrunIsRecoveredAndCounted) {
    ASSERT_TRUE(output.open(kDac, {48000, Kind::Int16, 2}, filler.fn()).ok());
    auto stream = backend.lastStream();
    ASSERT_TRUE(output.start().ok());
    // Waiting for the second start, and not for bytes, shows that recovery went all the way
    // through, because the refill is written before the device starts again.
    stream->underrun();
    // Recovery refills the whole buffer and starts the device again.
    ASSERT_TRUE(stream->waitForStarts(2));
    EXPECT_EQ(output.underrunCount(), 1u);
    EXPECT_FALSE(output.deviceLost());
    EXPECT_EQ(output.failureError(), 0);
    stream->consume(480);
    // 960 frames of pre-roll, 960 of refill after the underrun and 480 for the period just
    // consumed make 2400.
    ASSERT_TRUE(stream->waitForBytes(2400u * 4));
    EXPECT_TRUE(output.stop().ok());
}

TEST_F(ExclusiveModeOutputTest, ADeviceThatDisappearsMidPlayIsReported) {
    ASSERT_TRUE(output.open(kDac, {48000, Kind::Int16, 2}, filler.fn()).ok());
    auto stream = backend.lastStream();
    ASSERT_TRUE(output.start().ok());
    stream->consume(480);
    ASSERT_TRUE(stream->waitForBytes(1440u * 4));
    stream->disappear();
    // The loss is noticed in the background, so the test polls for it. The limit on spins makes a
    // missed loss fail the test instead of hanging it.
    for (int spins = 0; !output.deviceLost() && spins < 20'000'000; ++spins) std::this_thread::yield();
    EXPECT_TRUE(output.deviceLost());
    EXPECT_EQ(classifyAlsaError(output.failureError()), AlsaFailure::DeviceGone);
    // A second wait is needed because the lost flag may be visible before the output has finished
    // winding down.
    for (int spins = 0; output.isRunning() && spins < 20'000'000; ++spins) std::this_thread::yield();
    EXPECT_FALSE(output.isRunning());

    // After the loss, both calls pass on the device's error, each under its own prefix; close()
    // still brings the output back to the closed state.
    EXPECT_EQ(failureText(output.start()), "запуск не удался: устройство исчезло");
    EXPECT_EQ(failureText(output.stop()), "остановка не удалась: устройство исчезло");
    output.close();
    EXPECT_FALSE(output.isOpen());
}

// The format is accepted and configuration succeeds, so the failure comes from the device's start
// alone. The output must not count as running then, though it stays open.
TEST_F(ExclusiveModeOutputTest, AStartTheDeviceRefusesLeavesTheOutputOpenAndStopped) {
    backend.addDevice("hw:CARD=Stuck,DEV=0",
                      {.name = "Stuck", .accepted = formatsAt({48000}, {Kind::Int16}), .startError = -EIO});
    ASSERT_TRUE(output.open("hw:CARD=Stuck,DEV=0", {48000, Kind::Int16, 2}, filler.fn()).ok());
    EXPECT_EQ(failureText(output.start()), "запуск не удался: код -5 (Input/output error)");
    EXPECT_TRUE(output.isOpen());
    EXPECT_FALSE(output.isRunning());
}

TEST_F(ExclusiveModeOutputTest, ReopeningClosesTheFirstStream) {
    ASSERT_TRUE(output.open(kDac, {48000, Kind::Int16, 2}, filler.fn()).ok());
    ASSERT_TRUE(output.start().ok());
    // Opened again without a stop() in between: the running stream has to end, and the sizes must
    // be those of the new format, 441 frames and 2 times 4 bytes.
    ASSERT_TRUE(output.open(kDac, {44100, Kind::Int32, 2}, filler.fn()).ok());
    EXPECT_FALSE(output.isRunning());
    EXPECT_EQ(output.bufferFrames(), 441u);
    EXPECT_EQ(output.bytesPerFrame(), 8u);
}

}  // namespace
}  // namespace torvelina::engine
