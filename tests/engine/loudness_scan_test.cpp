/*
 * Checks loudness scanning in two stages: where excerpts are placed for a given duration, and what
 * a scan reports once it has read a source. The scan tests feed generated sines or silence through
 * an in-memory source, so the expected loudness, peak and seconds can be worked out by hand. A log
 * shared with the source records seeks, reads and closing, and stays readable after the scan has
 * finished with the source. That is how the tests tell a wrong reading from a wrong path to it.
 */
#include "host/engine/analysis/loudness_scan.h"

#include "loudness_memory_frame_source.h"
#include "loudness_test_signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace torvelina::engine {
namespace {

using testing::MemoryFrameSource;
using testing::MemorySourceLog;
using testing::SignalBuilder;

// The opener it hands out captures this object by pointer, so the object must outlive the scan.
// Sources share one log, so a test that scans twice and compares seeks uses two openers, as the
// long-file test does.
struct MemoryOpener {
    SignalBuilder signal;
    std::int64_t durationMs;
    bool seeksFail = false;
    std::shared_ptr<MemorySourceLog> log = std::make_shared<MemorySourceLog>();

    LoudnessSourceOpener opener() const {
        return [this](const std::string&, int) -> Result<std::unique_ptr<LoudnessFrameSource>> {
            return std::unique_ptr<LoudnessFrameSource>(std::make_unique<MemoryFrameSource>(
                signal.samples(), signal.sampleRateHz(), signal.channels(), durationMs, log, seeksFail));
        };
    }
};

// Blocks until the scan is done. The cancel flag stays false throughout; tests of cancelling call
// scanLoudness with their own flag.
LoudnessScanResult scan(const MemoryOpener& source, std::int32_t sampleSeconds) {
    std::atomic<bool> cancel{false};
    return scanLoudness(source.opener(), LoudnessScanRequest{"memory", 0, sampleSeconds}, cancel);
}

TEST(LoudnessScanTest, ExcerptPlan) {
    struct Case {
        std::int64_t durationMs;
        std::int32_t sampleSeconds;
        LoudnessExcerptPlan expected;
    };
    // Expected starts lie at 15, 45 and 75 percent of the duration, cut to whole milliseconds:
    // 2998 ms gives 449.7, 1349.1 and 2248.5, hence 449, 1349 and 2248. Sampling needs a file
    // longer than 4.5 excerpts: 4.5 * 10000 = 45000 ms still reads whole, 45001 ms does not. The
    // frame count is the excerpt length at 48 kHz, 666 * 48 = 31968.
    const Case cases[] = {
        {60000, 30, {true, 480000, {9000, 27000, 45000}}},
        {45000, 30, {false, 0, {}}},
        {45001, 30, {true, 480000, {6750, 20250, 33750}}},
        {600000, 0, {false, 0, {}}},
        {600000, -30, {false, 0, {}}},
        {0, 30, {false, 0, {}}},
        // Two seconds: excerpts of 666 ms over files longer than 2997 ms.
        {2998, 2, {true, 31968, {449, 1349, 2248}}},
        {2997, 2, {false, 0, {}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(planLoudnessExcerpts(c.durationMs, c.sampleSeconds, 48000), c.expected)
            << c.durationMs << " ms, " << c.sampleSeconds << " s";
    }
}

TEST(LoudnessScanTest, LongFileIsMeasuredFromThreeExcerpts) {
    // 60 s: -26 dBFS outside the excerpts (9..19 s, 27..37 s, 45..55 s), -20 dBFS inside.
    SignalBuilder signal(48000, 2);
    signal.sine(1000, -26, 9)
        .sine(1000, -20, 10)
        .sine(1000, -26, 8)
        .sine(1000, -20, 10)
        .sine(1000, -26, 8)
        .sine(1000, -20, 10)
        .sine(1000, -26, 5);
    MemoryOpener source{signal, 60000};

    const LoudnessScanResult sampled = scan(source, 30);
    EXPECT_EQ(source.log->seeksMs, (std::vector<std::int64_t>{9000, 27000, 45000}));
    EXPECT_EQ(sampled.code, LoudnessScanCode::measured);
    EXPECT_NEAR(sampled.lufs, -20.0, 0.05);
    // Each pass stops after the read that completes its 10 s (reads of 8192 stereo frames).
    const double passSeconds = std::ceil(480000.0 / 8192.0) * 8192.0 / 48000.0;
    // 480000 / 8192 is 58.6, so a pass takes 59 reads, or 483328 frames, about 10.07 s. The three
    // passes report about 30.2 s, and the 0.07 s of quieter tone at each end is small enough for
    // the loudness tolerance.
    EXPECT_NEAR(sampled.seconds, 3 * passSeconds, 1e-9);
    EXPECT_NEAR(sampled.peakDbfs, -20.0, 0.01);

    MemoryOpener whole{signal, 60000};
    const LoudnessScanResult full = scan(whole, 0);
    EXPECT_TRUE(whole.log->seeksMs.empty());
    EXPECT_NEAR(full.seconds, 60.0, 1e-9);
    // Half of the minute is at -20 and half at -26, so the mean is taken over power, not decibels:
    // (0.01 + 0.00251) / 2 gives about -22.0 LUFS. Averaging the levels would give -23 and fail.
    EXPECT_NEAR(full.lufs, 10.0 * std::log10((std::pow(10.0, -2.0) + std::pow(10.0, -2.6)) / 2.0), 0.05);
}

TEST(LoudnessScanTest, FailedSeekEndsTheReading) {
    SignalBuilder signal(48000, 2);
    signal.sine(1000, -20, 60);
    MemoryOpener source{signal, 60000, true};
    const LoudnessScanResult result = scan(source, 30);
    // One logged seek shows that the scan gave up at the first excerpt instead of trying 27000 and
    // 45000 or reading from the start. With nothing read, the peak stays at its -120 floor.
    EXPECT_EQ(source.log->seeksMs, (std::vector<std::int64_t>{9000}));
    EXPECT_EQ(result.code, LoudnessScanCode::nothingGated);
    EXPECT_EQ(result.seconds, 0.0);
    EXPECT_EQ(result.peakDbfs, -120.0);
}

TEST(LoudnessScanTest, ResultCodes) {
    struct Case {
        const char* name;
        SignalBuilder signal;
        LoudnessScanResult expected;
    };
    SignalBuilder silence(44100, 2);
    silence.silence(5);
    SignalBuilder shortSine(48000, 2);
    // 0.3 s is shorter than the 400 ms gating block, so there is no loudness to report, yet peak
    // and seconds still describe what was read.
    shortSine.sine(1000, -6.0206, 0.3);  // peak 0.5
    SignalBuilder monoSine(48000, 1);
    monoSine.sine(1000, -23, 2.0);
    const Case cases[] = {
        {"silence", silence, {LoudnessScanCode::nothingGated, 0.0, -120.0, 5.0}},
        {"shorter than a block", shortSine, {LoudnessScanCode::nothingGated, 0.0, -6.0206, 0.3}},
    };
    for (const Case& c : cases) {
        MemoryOpener source{c.signal, 0};
        const LoudnessScanResult result = scan(source, 0);
        EXPECT_EQ(result.code, c.expected.code) << c.name;
        EXPECT_EQ(result.lufs, c.expected.lufs) << c.name;
        EXPECT_NEAR(result.peakDbfs, c.expected.peakDbfs, 1e-3) << c.name;
        EXPECT_NEAR(result.seconds, c.expected.seconds, 1e-9) << c.name;
        EXPECT_TRUE(source.log->closed) << c.name;
    }

    // A mono sine at -23 dBFS counts twice: -23 LUFS like the same sine on both channels.
    MemoryOpener mono{monoSine, 0};
    const LoudnessScanResult measured = scan(mono, 0);
    EXPECT_EQ(measured.code, LoudnessScanCode::measured);
    // One channel alone would come to -26, since a sine's mean power lies 3 dB under its peak;
    // counting it twice brings back those 3 dB.
    EXPECT_NEAR(measured.lufs, -23.0, 0.05);
    EXPECT_NEAR(measured.peakDbfs, -23.0, 0.01);
    EXPECT_NEAR(measured.seconds, 2.0, 1e-9);
}

TEST(LoudnessScanTest, UnopenableOrFormatlessSourcesAreUnreadable) {
    std::atomic<bool> cancel{false};
    const LoudnessScanResult unreadable{LoudnessScanCode::unreadable, 0.0, -120.0, 0.0};
    const LoudnessSourceOpener failing = [](const std::string&,
                                            int) -> Result<std::unique_ptr<LoudnessFrameSource>> {
        return Error{"cannot open"};
    };
    EXPECT_EQ(scanLoudness(failing, {"x", 0, 0}, cancel), unreadable);

    for (const auto& format : {std::pair{0, 2}, std::pair{48000, 0}, std::pair{-1, -1}}) {
        const auto [rateHz, channels] = format;
        auto log = std::make_shared<MemorySourceLog>();
        const LoudnessSourceOpener formatless = [&](const std::string&,
                                                    int) -> Result<std::unique_ptr<LoudnessFrameSource>> {
            // The samples are not zero: 1 << 20 out of 1 << 31 is about -66 dBFs. A scan that read
            // them despite the bad format would therefore show a peak above -120, besides raising
            // the read count.
            return std::unique_ptr<LoudnessFrameSource>(std::make_unique<MemoryFrameSource>(
                std::vector<std::int32_t>(1000, 1 << 20), format.first, format.second, 0, log));
        };
        EXPECT_EQ(scanLoudness(formatless, {"x", 0, 0}, cancel), unreadable) << rateHz << " Hz " << channels;
        EXPECT_EQ(log->reads, 0);
    }
}

TEST(LoudnessScanTest, CancelBeforeAReadStopsWithWhatWasRead) {
    SignalBuilder signal(48000, 2);
    signal.sine(1000, -10, 10);
    MemoryOpener source{signal, 10000};
    // Set before the scan begins, so the flag has to be looked at ahead of the first read, not
    // just between reads.
    std::atomic<bool> cancel{true};
    const LoudnessScanResult result = scanLoudness(source.opener(), {"memory", 0, 0}, cancel);
    EXPECT_EQ(result, (LoudnessScanResult{LoudnessScanCode::cancelled, 0.0, -120.0, 0.0}));
    EXPECT_EQ(source.log->reads, 0);
}

}  // namespace
}  // namespace torvelina::engine
