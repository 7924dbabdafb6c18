/*
 * Checks the decision between exclusive and ordinary playback: the chooser either returns an open
 * output in the best kind for the rate or, after several tries, no output and a note for the user.
 * Waiting between tries goes through a callback, which the fixture records instead of sleeping.
 * The last tests follow the sound onwards through the filler, which turns rendered float stereo
 * into device bytes. It has to be prepared with the opened format before the output starts.
 */
#include "host/engine/output/exclusive_output_choice.h"

#include <gtest/gtest.h>

#include "engine/output/exclusive_fake_pcm_backend.h"
#include "host/engine/output/exclusive_filler.h"
#include "host/engine/output/sample_writer.h"

namespace torvelina::engine {
namespace {

using Kind = ExclusiveSampleKind;
using testing::FakeDeviceSetup;
using testing::FakePcmBackend;
using testing::formatsAt;

using testing::kDac;

class ExclusiveOutputChoiceTest : public ::testing::Test {
protected:
    ExclusiveOutputChoiceTest() {
        FakeDeviceSetup dac{.name = "USB DAC, USB Audio"};
        dac.accepted = formatsAt({44100, 48000}, {Kind::Int16, Kind::Int24In32});
        // A rate with a single kind of its own, so that a test can see the kind being chosen for
        // each rate separately.
        dac.accepted.push_back({96000, Kind::Int24Packed, 2});
        backend.addDevice(kDac, dac);
        backend.setDefault(kDac);
    }

    ExclusiveChoice choose(const std::string& deviceId, std::uint32_t rateHz) {
        return choice.choose(deviceId, rateHz, filler.asFiller());
    }

    FakePcmBackend backend;
    // Filled by the callback below, so retry delays cost no time and can be counted.
    std::vector<std::chrono::milliseconds> pauses;
    ExclusiveOutputChoice choice{backend,
                                 [this](std::chrono::milliseconds pause) { pauses.push_back(pause); },
                                 {.realtimePriority = false, .periodUs = 10000}};
    // A render path that plays a ramp: sample i of the stream is i / 256 - 0.5 (exact in every kind).
    std::uint32_t rendered = 0;
    // The counter runs on across calls, so the ramp continues over period borders and a lost or
    // repeated block would show. Sample 0 is -0.5, sample 128 is 0 and sample 255 is 0.49609375.
    ExclusiveFiller filler{[this](float* stereo, std::uint32_t frames) {
        for (std::uint32_t i = 0; i < 2 * frames; ++i, ++rendered) {
            stereo[i] = static_cast<float>(rendered % 256) / 256.0f - 0.5f;
        }
    }};
};

TEST_F(ExclusiveOutputChoiceTest, AnAcceptedRateOpensTheBestKindAtOnce) {
    ExclusiveChoice chosen = choose("", 48000);
    ASSERT_NE(chosen.output, nullptr);
    EXPECT_EQ(chosen.bitPerfectNote, "");
    EXPECT_EQ(chosen.attempts, 1);
    EXPECT_TRUE(pauses.empty());
    EXPECT_TRUE(chosen.output->isOpen());
    EXPECT_EQ(chosen.output->format(), (ExclusiveFormat{48000, Kind::Int24In32, 2}));
    EXPECT_EQ(bitDepthOf(chosen.output->format().kind), 24);
    EXPECT_EQ(chosen.output->deviceName(), "USB DAC, USB Audio");

    // The first output is still open here; the fake lets one device be opened more than once.
    EXPECT_EQ(choose(kDac, 96000).output->format().kind, Kind::Int24Packed);
}

TEST_F(ExclusiveOutputChoiceTest, ARefusedRateFallsBackToSharedWithTheNoteAfterFourTries) {
    ExclusiveChoice chosen = choose(kDac, 88200);
    EXPECT_EQ(chosen.output, nullptr);
    EXPECT_EQ(chosen.attempts, 4);
    EXPECT_EQ(chosen.bitPerfectNote,
              "ЦАП не принимает 88200 Гц в эксклюзивном режиме — играем обычным трактом");
    // Pauses lie between tries, with none after the last: four tries make three pauses of 150 ms.
    EXPECT_EQ(pauses, std::vector<std::chrono::milliseconds>(3, std::chrono::milliseconds(150)));
}

TEST_F(ExclusiveOutputChoiceTest, AFailedOpenFallsBackWithTheOutputsTextInTheNote) {
    // The rate still passes the probe, so the failure comes when the output configures the device,
    // and the note carries that output's text instead of blaming the rate.
    backend.setup(kDac).configureError = -EBUSY;
    ExclusiveChoice chosen = choose(kDac, 44100);
    EXPECT_EQ(chosen.output, nullptr);
    EXPECT_EQ(chosen.attempts, 4);
    EXPECT_EQ(chosen.bitPerfectNote,
              "эксклюзивный режим не открылся: устройство занято другой программой в эксклюзивном режиме"
              " — играем обычным трактом");
    EXPECT_EQ(pauses.size(), 3u);
}

TEST_F(ExclusiveOutputChoiceTest, ADeviceThatIsBusyForAMomentIsTakenOnALaterTry) {
    // The probe of the first try finds the device held by another program.
    backend.setup(kDac).busyOpens = 1;
    // The first try uses up the one busy open, so the second succeeds after a single pause and
    // leaves no note.
    ExclusiveChoice chosen = choose(kDac, 44100);
    ASSERT_NE(chosen.output, nullptr);
    EXPECT_EQ(chosen.attempts, 2);
    EXPECT_EQ(chosen.bitPerfectNote, "");
    EXPECT_EQ(pauses.size(), 1u);
}

TEST_F(ExclusiveOutputChoiceTest, ADeviceThatCannotBeAskedFallsBackSayingWhy) {
    // A device that is busy or gone never refused the rate: the note names what happened.
    struct Row {
        std::string id;
        int busyOpens;
        const char* note;
    };
    // Four busy opens last for all four tries because a try ends at its first refused open.
    const Row rows[] = {
        {"hw:CARD=Gone,DEV=0", 0, "устройство не найдено: устройство исчезло — играем обычным трактом"},
        {kDac, 4,
         "не удалось открыть устройство: устройство занято другой программой в эксклюзивном режиме"
         " — играем обычным трактом"},
    };
    for (const Row& row : rows) {
        // The first row's id was never added to the backend, and setup() would throw for it.
        if (row.busyOpens > 0) backend.setup(row.id).busyOpens = row.busyOpens;
        ExclusiveChoice chosen = choose(row.id, 44100);
        EXPECT_EQ(chosen.output, nullptr) << row.id;
        EXPECT_EQ(chosen.attempts, 4) << row.id;
        EXPECT_EQ(chosen.bitPerfectNote, row.note) << row.id;
    }
}

TEST_F(ExclusiveOutputChoiceTest, TheChosenStreamPlaysTheRenderPathBitExact) {
    ExclusiveChoice chosen = choose(kDac, 44100);
    ASSERT_NE(chosen.output, nullptr);
    ExclusiveModeOutput& output = *chosen.output;
    filler.prepare(output.format().kind, output.bufferFrames());
    EXPECT_EQ(filler.scratchFloats(), 2u * 4096);  // never smaller than 4096 frames

    // Taken after the choice, because each open replaces the backend's last stream and the chosen
    // output's is the one to watch.
    auto stream = backend.lastStream();
    ASSERT_TRUE(output.start().ok());
    stream->consume(441);
    // The pre-roll of two periods plus the one consumed makes 3 times 441 frames, at 8 bytes for a
    // stereo frame of 4-byte samples.
    ASSERT_TRUE(stream->waitForBytes(3u * 441 * 8));
    ASSERT_TRUE(output.stop().ok());

    const std::vector<std::uint8_t> played = stream->written();
    ASSERT_EQ(played.size(), 3u * 441 * 8);
    std::vector<std::uint8_t> expected(played.size());
    std::uint8_t* out = expected.data();
    // Rebuilds the same ramp from sample 0 without the output, so a dropped, repeated or altered
    // sample breaks the comparison.
    for (std::uint32_t i = 0; i < 3 * 441 * 2; ++i) {
        const float x = static_cast<float>(i % 256) / 256.0f - 0.5f;
        out = writeSample(out, Kind::Int24In32, toInt32(x));
    }
    EXPECT_EQ(played, expected);
    // -0.5 is 0xC0000000; the low byte of the padded kind stays zero.
    EXPECT_EQ((std::vector<std::uint8_t>(played.begin(), played.begin() + 4)),
              (std::vector<std::uint8_t>{0x00, 0x00, 0x00, 0xC0}));
}

TEST(ExclusiveFiller, RendersNothingWithoutBufferFramesOrEnoughScratch) {
    int renders = 0;
    ExclusiveFiller filler([&](float* stereo, std::uint32_t frames) {
        ++renders;
        for (std::uint32_t i = 0; i < 2 * frames; ++i) stereo[i] = 1.0f;
    });
    // The 0xAA pattern marks bytes that the filler has not touched.
    std::vector<std::uint8_t> buffer(5000 * 8, 0xAA);
    EXPECT_EQ(filler.fill(buffer.data(), 16), 0u);  // not prepared
    filler.prepare(Kind::Int16, 480);
    EXPECT_EQ(filler.fill(nullptr, 16), 0u);
    EXPECT_EQ(filler.fill(buffer.data(), 0), 0u);
    // One frame more than the scratch space of 4096 that prepare() set up for a 480-frame buffer;
    // it is refused whole, not cut short.
    EXPECT_EQ(filler.fill(buffer.data(), 4097), 0u);
    // Refused calls must not reach the render path, or the sound would move on without being
    // played.
    EXPECT_EQ(renders, 0);
    EXPECT_EQ(filler.fill(buffer.data(), 3), 3u);
    EXPECT_EQ(renders, 1);
    // Three 16-bit stereo frames fill 12 bytes. Full scale 1.0 is held at 0x7FFF, stored low byte
    // first, and the two bytes after it keep their pattern.
    EXPECT_EQ((std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + 14)),
              (std::vector<std::uint8_t>{0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF, 0x7F, 0xFF,
                                         0x7F, 0xAA, 0xAA}));
    filler.release();
    EXPECT_EQ(filler.fill(buffer.data(), 3), 0u);
}

}  // namespace
}  // namespace torvelina::engine
