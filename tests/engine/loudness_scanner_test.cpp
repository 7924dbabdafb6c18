/*
 * Exercises the scanner that runs one scan at a time in the background while callers poll for its
 * result. Most of the tests park the worker inside a chosen read: they set holdAtRead before
 * start, wait until the read is holding, act on the scanner, then release it. This makes refusal,
 * cancelling and destruction happen at a known frame instead of depending on timing. Replies are
 * also checked as the maps built from a status, and the last test goes through a real file and the
 * shared instance.
 */
#include "host/engine/analysis/loudness_scanner.h"
#include "host/engine/analysis/loudness_reply.h"

#include "loudness_memory_frame_source.h"
#include "loudness_test_files.h"
#include "loudness_test_signals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace torvelina::engine {
namespace {

using testing::MemoryFrameSource;
using testing::MemorySourceLog;
using testing::SignalBuilder;

// Goes through the same two conversion steps for each status, so the tests compare the final keys
// and value types and not just the C++ struct.
EngineValue resultMap(const LoudnessScanStatus& status) {
    return buildLoudnessResultMap(toLoudnessScanReply(status));
}

// Opens the same in-memory signal for every scan, recording into one log.
LoudnessSourceOpener memoryOpener(const SignalBuilder& signal, std::shared_ptr<MemorySourceLog> log) {
    // The signal is held by reference and must outlive the scanner, which may open it from its
    // worker at any time until destroyed. Tests declare the signal first, so it is destroyed last.
    // The log is shared by value.
    return [&signal, log](const std::string&, int) -> Result<std::unique_ptr<LoudnessFrameSource>> {
        return std::unique_ptr<LoudnessFrameSource>(std::make_unique<MemoryFrameSource>(
            signal.samples(), signal.sampleRateHz(), signal.channels(), 0, log));
    };
}

// Polls every millisecond and gives up after 60 s. On a timeout the returned status is still
// pending, so callers must not assume a result is there.
LoudnessScanStatus waitForResult(const LoudnessScanner& scanner) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    LoudnessScanStatus status = scanner.result();
    while (status.pending && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        status = scanner.result();
    }
    return status;
}

TEST(LoudnessScannerTest, NoResultBeforeTheFirstScan) {
    SignalBuilder signal(48000, 2);
    LoudnessScanner scanner(memoryOpener(signal, std::make_shared<MemorySourceLog>()));
    EXPECT_EQ(scanner.result(), (LoudnessScanStatus{false, std::nullopt}));
    // With no scan yet there is no result, but the map still carries a code, 1, and leaves out the
    // loudness, peak and seconds keys.
    EXPECT_EQ(resultMap(scanner.result()), (EngineMap{{"pending", false}, {"code", std::int32_t{1}}}));
}

TEST(LoudnessScannerTest, SecondStartWhileOneRunsAnswersFalseAndLeavesItAlone) {
    SignalBuilder signal(48000, 2);
    signal.sine(1000, -23, 3);
    auto log = std::make_shared<MemorySourceLog>();
    // Reads count from zero, so the third one waits. The first scan is then certain to be running
    // when the second start arrives.
    log->holdAtRead = 2;
    LoudnessScanner scanner(memoryOpener(signal, log));

    const auto first = scanner.start("first", 0, 0);
    ASSERT_TRUE(first.ok());
    EXPECT_TRUE(first.value());
    ASSERT_TRUE(log->waitUntilHolding());

    const auto second = scanner.start("second", 0, 0);
    ASSERT_TRUE(second.ok());
    EXPECT_FALSE(second.value());
    EXPECT_EQ(buildLoudnessStartMap(second.value()), (EngineMap{{"started", false}}));
    // Checked while the worker is still held: the refused start must not have replaced or ended
    // the running scan.
    EXPECT_EQ(scanner.result(), (LoudnessScanStatus{true, std::nullopt}));
    EXPECT_EQ(resultMap(scanner.result()), (EngineMap{{"pending", true}}));

    log->release();
    const LoudnessScanStatus status = waitForResult(scanner);
    ASSERT_FALSE(status.pending);
    ASSERT_TRUE(status.result.has_value());
    EXPECT_EQ(status.result->code, LoudnessScanCode::measured);
    EXPECT_NEAR(status.result->lufs, -23.0, 0.05);
    EXPECT_NEAR(status.result->seconds, 3.0, 1e-9);
    // The running scan read the whole signal, the refused one nothing.
    EXPECT_EQ(log->reads, 3 * 48000 / 8192 + 2);

    // Reading does not clear: the same reply until the next start.
    const EngineValue reply = resultMap(scanner.result());
    EXPECT_EQ(reply, (EngineMap{{"pending", false},
                                {"code", std::int32_t{0}},
                                {"lufs", status.result->lufs},
                                {"peakDbfs", status.result->peakDbfs},
                                {"seconds", 3.0}}));
    EXPECT_EQ(resultMap(scanner.result()), reply);
}

TEST(LoudnessScannerTest, CancelWhileReadingKeepsPeakAndSecondsOfThePartRead) {
    SignalBuilder signal(48000, 2);
    signal.sine(1000, -12, 1).sine(1000, -6, 9);  // the louder part lies beyond the reads
    auto log = std::make_shared<MemorySourceLog>();
    log->holdAtRead = 3;  // three reads of 8192 frames done, the fourth waits
    LoudnessScanner scanner(memoryOpener(signal, log));
    ASSERT_TRUE(scanner.start("x", 0, 0).value());
    ASSERT_TRUE(log->waitUntilHolding());

    // The request goes in before the release. The other way round, the worker could read on past
    // the fourth block before seeing it, and the exact counts below would no longer hold.
    scanner.setCancelRequested(true);
    log->release();
    const LoudnessScanStatus status = waitForResult(scanner);
    ASSERT_TRUE(status.result.has_value());
    EXPECT_EQ(status.result->code, LoudnessScanCode::cancelled);
    // 32768 frames are about 0.68 s, long enough for a gating block, but a cancelled scan gives no
    // loudness for a part of the track. They also end inside the first second, so the peak is -12
    // and not the later -6.
    EXPECT_EQ(status.result->lufs, 0.0);
    // The held read still delivered, then the cancel was seen before the fifth.
    EXPECT_NEAR(status.result->seconds, 4 * 8192 / 48000.0, 1e-9);
    EXPECT_NEAR(status.result->peakDbfs, -12.0, 0.01);
    EXPECT_EQ(log->reads, 4);
    EXPECT_EQ(*resultMap(status).asMap().find("code"), EngineValue(std::int32_t{2}));

    // A new start clears the cancel request.
    log->holdAtRead = -1;
    ASSERT_TRUE(scanner.start("x", 0, 0).value());
    EXPECT_EQ(waitForResult(scanner).result->code, LoudnessScanCode::measured);
}

TEST(LoudnessScannerTest, CancelRequestCanBeWithdrawn) {
    SignalBuilder signal(48000, 2);
    signal.sine(1000, -20, 2);
    auto log = std::make_shared<MemorySourceLog>();
    log->holdAtRead = 0;
    LoudnessScanner scanner(memoryOpener(signal, log));
    ASSERT_TRUE(scanner.start("x", 0, 0).value());
    ASSERT_TRUE(log->waitUntilHolding());
    // The worker is blocked inside its first read during both calls, so it cannot see the flag
    // while it is true. The request is a state that can be taken back, not an event that sticks.
    scanner.setCancelRequested(true);
    scanner.setCancelRequested(false);
    log->release();
    EXPECT_EQ(waitForResult(scanner).result->code, LoudnessScanCode::measured);
}

TEST(LoudnessScannerTest, DestructionJoinsARunningScan) {
    SignalBuilder signal(48000, 2);
    signal.sine(1000, -20, 5);
    auto log = std::make_shared<MemorySourceLog>();
    log->holdAtRead = 1;
    {
        LoudnessScanner scanner(memoryOpener(signal, log));
        ASSERT_TRUE(scanner.start("x", 0, 0).value());
        ASSERT_TRUE(log->waitUntilHolding());
        // Released before the scope ends, because a destructor that joins would otherwise wait for
        // a read nobody lets go.
        log->release();
    }
    std::lock_guard lock(log->mutex);
    // There is no polling here: the source must already be closed when the destructor returns,
    // though 5 s of signal were still being read.
    EXPECT_TRUE(log->closed);
}

TEST(LoudnessScannerTest, ProcessWideScannerMeasuresAFile) {
    testing::ScratchFolder folder;
    SignalBuilder signal(44100, 2);
    signal.sine(1000, -18, 4);
    const auto path = folder.file("scan.flac");
    ASSERT_TRUE(testing::writeAudioFile(path, signal, SF_FORMAT_FLAC | SF_FORMAT_PCM_16));

    LoudnessScanner& scanner = LoudnessScanner::scanner();
    EXPECT_EQ(&scanner, &LoudnessScanner::scanner());
    ASSERT_TRUE(scanner.start(path.string(), 0, 0).value());
    const LoudnessScanStatus status = waitForResult(scanner);
    ASSERT_TRUE(status.result.has_value());
    EXPECT_EQ(status.result->code, LoudnessScanCode::measured);
    EXPECT_NEAR(status.result->lufs, -18.0, 0.05);
    EXPECT_NEAR(status.result->peakDbfs, -18.0, 0.01);
    EXPECT_NEAR(status.result->seconds, 4.0, 1e-9);

    // A missing file does not make start fail. The error appears in the result, which also
    // replaces the one from the previous scan.
    ASSERT_TRUE(scanner.start(folder.file("missing.flac").string(), 0, 0).value());
    EXPECT_EQ(waitForResult(scanner).result,
              (LoudnessScanResult{LoudnessScanCode::unreadable, 0.0, -120.0, 0.0}));
}

}  // namespace
}  // namespace torvelina::engine
