/*
 * Checks the worker that moves PCM frames from a source into a ring buffer, and the seek made
 * between two of its runs. A synthetic source delivers numbered samples, so a lost, repeated or
 * reordered frame shows up as a wrong value. The tests wait for a state of the ring or the worker
 * instead of a fixed time, and the test thread plays the part of the ring's reader. The worker is
 * declared after the ring and the source it uses, so it is destroyed first, while both still
 * exist.
 */
#include "host/engine/decoder_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/support/result_text.h"
#include "engine_fixtures.h"
#include "host/engine/decode/ffmpeg_frame_source.h"
#include "host/engine/decoder_seek.h"
#include "wait_until.h"

namespace torvelina::engine {
namespace {

using testing::failureText;

using test::waitUntil;

// Delivers frames whose left sample counts up and whose right sample is its negative, in
// reads of the requested size, until `totalFrames`; then ends with `endCode`.
class CountingSource final : public PcmFrameSource {
public:
    // An end code of 0 stands for a plain end and a nonzero one for a read error; the origin cases
    // further down rest on that difference.
    explicit CountingSource(int64_t totalFrames, int endCode = 0)
        : totalFrames_(totalFrames), endCode_(endCode) {}

    FrameRead readStereo(float* stereoFrames, int64_t frames) override {
        // The last read is cut to what is left: with 3 frames remaining, a request for 100 returns
        // 3, and the end code comes only with the next read. Later reads repeat it.
        const int64_t count = std::min(frames, totalFrames_ - next_);
        // The load and the store are separate steps, which is enough with a single reading thread;
        // the atomic lets the test thread look at the value meanwhile.
        largestRequest_ = std::max(largestRequest_.load(), frames);
        if (count <= 0) {
            return FrameRead{0, endCode_};
        }
        for (int64_t i = 0; i < count; ++i) {
            // A float holds whole numbers exactly up to 16,777,216, above the largest total used
            // here, so samples can be compared for equality.
            stereoFrames[2 * i] = static_cast<float>(next_ + i);
            stereoFrames[2 * i + 1] = -static_cast<float>(next_ + i);
        }
        next_ += count;
        delivered_ += count;
        return FrameRead{count, 0};
    }
    Result<uint64_t> seekToMs(int64_t positionMs) override {
        if (positionMs < 0) {
            return Result<uint64_t>::failure(kSeekRefusedText);
        }
        // One millisecond counts as one frame, so seeking to 15,000 ms makes frame 15,000 the next
        // one. The delivered count is not reset.
        next_ = positionMs;
        return static_cast<uint64_t>(positionMs);
    }
    std::string describeError(int code) const override { return "error " + std::to_string(code); }

    int64_t delivered() const { return delivered_; }
    int64_t largestRequest() const { return largestRequest_; }

private:
    int64_t totalFrames_;
    int endCode_;
    // Not atomic: a seek from the test thread may change it only while no worker is reading.
    int64_t next_ = 0;
    std::atomic<int64_t> delivered_{0};
    std::atomic<int64_t> largestRequest_{0};
};

// Callers wait for the end of the stream first, so the fill level no longer grows between the two
// calls that ask for it. A frame is two floats, hence the doubled sizes.
std::vector<float> drain(PcmRingBuffer& ring) {
    std::vector<float> all(2 * ring.fillFrames());
    const uint64_t got = ring.read(all.data(), ring.fillFrames());
    all.resize(2 * got);
    return all;
}

TEST(DecoderWorker, FillsTheRingWithEveryFrameInOrderAndMarksAFinishedEnd) {
    // The ring holds far more than the source's 10,007 frames, so the worker can finish without
    // anyone reading.
    PcmRingBuffer ring(100'000);
    CountingSource source(10'007);
    DecoderWorker worker(ring);
    ASSERT_TRUE(worker.startFile(source, SourceOrigin::LocalFile).ok());
    ASSERT_TRUE(waitUntil([&] { return ring.endOfStream(); }));
    // The end mark and the end of the worker are separate events, so each has its own wait.
    ASSERT_TRUE(waitUntil([&] { return !worker.running(); }));
    EXPECT_EQ(ring.end(), StreamEnd::Finished);
    EXPECT_LE(source.largestRequest(), DecoderWorker::kChunkFrames);
    const std::vector<float> all = drain(ring);
    ASSERT_EQ(all.size(), 2u * 10'007u);
    for (size_t i = 0; i < 10'007; ++i) {
        ASSERT_EQ(all[2 * i], static_cast<float>(i));
        ASSERT_EQ(all[2 * i + 1], -static_cast<float>(i));
    }
    EXPECT_TRUE(worker.failureText().empty());
}

TEST(DecoderWorker, AFullRingStopsTheReadsUntilTheReaderMakesRoom) {
    PcmRingBuffer ring(10'000);
    CountingSource source(1'000'000);
    DecoderWorker worker(ring);
    ASSERT_TRUE(worker.startFile(source, SourceOrigin::LocalFile).ok());
    ASSERT_TRUE(waitUntil([&] { return ring.fillFrames() == ring.capacityFrames(); }));
    EXPECT_EQ(source.delivered(), 10'000) << "never asks for more than the ring holds";

    std::vector<float> out(2 * 5'000);
    // Taking half of the 10,000 frames makes room for exactly 5,000 more, which brings the
    // source's total to 15,000.
    ring.read(out.data(), 5'000);
    ASSERT_TRUE(waitUntil([&] { return ring.fillFrames() == ring.capacityFrames(); }));
    EXPECT_EQ(source.delivered(), 15'000);
    EXPECT_TRUE(worker.running());
    worker.stop();
    EXPECT_FALSE(worker.running());
    // A requested stop is not an end of the stream: the source still had frames to give, so the
    // ring must stay unmarked.
    EXPECT_FALSE(ring.endOfStream());
}

// Playing drains the ring a callback at a time; the worker sleeps through all of them until a
// refill's worth of room is free, then fills the ring in one burst.
TEST(DecoderWorker, AFullRingPutsTheWorkerToSleepUntilARefillFits) {
    PcmRingBuffer ring(100'000);
    CountingSource source(10'000'000);
    DecoderWorker worker(ring);
    ASSERT_TRUE(worker.startFile(source, SourceOrigin::LocalFile).ok());
    ASSERT_TRUE(waitUntil([&] { return ring.producerSleeping(); }));
    ASSERT_EQ(source.delivered(), 100'000);

    const uint64_t refill = ring.refillRoomFrames();
    std::vector<float> callback(2 * 500);
    // The loop stops just short of the threshold. If the refill were 1,200 frames, it would read
    // twice and leave at 1,000, because a third read would reach 1,500.
    uint64_t taken = 0;
    while (taken + 500 < refill) taken += ring.read(callback.data(), 500);
    EXPECT_EQ(ring.producerWakeCount(), 0u);
    EXPECT_EQ(source.delivered(), 100'000);

    // This one read takes the free room to the threshold or past it, so the wake count goes from 0
    // to 1: one wake for a refill, not one for each callback.
    taken += ring.read(callback.data(), 500);
    EXPECT_EQ(ring.producerWakeCount(), 1u);
    // Both conditions are needed: the worker may still count as sleeping just after the wake,
    // while the ring is not yet full again.
    ASSERT_TRUE(
        waitUntil([&] { return ring.producerSleeping() && ring.fillFrames() == ring.capacityFrames(); }));
    EXPECT_EQ(source.delivered(), static_cast<int64_t>(100'000 + taken));
    worker.stop();
    EXPECT_FALSE(worker.running());
}

struct EndCase {
    SourceOrigin origin;
    int endCode;
    StreamEnd expectedEnd;
    const char* expectedText;
};

class WorkerEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(WorkerEnd, ReadErrorsOfNetworkFilesAreFailuresAndOfLocalFilesAnEnd) {
    const EndCase& c = GetParam();
    PcmRingBuffer ring(100'000);
    CountingSource source(5'000, c.endCode);
    DecoderWorker worker(ring);
    ASSERT_TRUE(worker.startFile(source, c.origin).ok());
    // Waits for the worker itself, because a failed read and a finished one must both end it.
    ASSERT_TRUE(waitUntil([&] { return !worker.running(); }));
    EXPECT_EQ(ring.end(), c.expectedEnd);
    EXPECT_EQ(worker.failureText(), c.expectedText);
    EXPECT_EQ(ring.fillFrames(), 5'000u) << "what was read before the failure still plays";
}

// The same code -5 is a finished end without text for a local file, but a failure for a network
// file, where the source's own description follows the prefix.
INSTANTIATE_TEST_SUITE_P(Origins, WorkerEnd,
                         ::testing::Values(EndCase{SourceOrigin::LocalFile, 0, StreamEnd::Finished, ""},
                                           EndCase{SourceOrigin::LocalFile, -5, StreamEnd::Finished, ""},
                                           EndCase{SourceOrigin::NetworkFile, 0, StreamEnd::Finished, ""},
                                           EndCase{SourceOrigin::NetworkFile, -5, StreamEnd::Failed,
                                                   "Network read failed: error -5"}));

TEST(DecoderWorker, StartWhileRunningIsIgnoredAndStopIsIdempotent) {
    PcmRingBuffer ring(1'000);
    CountingSource first(1'000'000);
    CountingSource second(1'000'000);
    DecoderWorker worker(ring);
    ASSERT_TRUE(worker.startFile(first, SourceOrigin::LocalFile).ok());
    // The second start reports success yet leaves the first source in place, as the delivered
    // counts of 1,000 and 0 show.
    ASSERT_TRUE(worker.startFile(second, SourceOrigin::LocalFile).ok());
    ASSERT_TRUE(waitUntil([&] { return ring.fillFrames() == ring.capacityFrames(); }));
    worker.stop();
    worker.stop();
    EXPECT_EQ(first.delivered(), 1'000);
    EXPECT_EQ(second.delivered(), 0);
    // The flag stays raised after a stop; that does not prevent a later start, which the seek test
    // below makes on a stopped worker.
    EXPECT_TRUE(worker.abortFlag().load());
}

TEST(DecoderWorker, SeekFlushesTheRingAndRestartsFromTheSourcesPosition) {
    PcmRingBuffer ring(100'000);
    CountingSource source(20'000);
    DecoderWorker worker(ring);
    ASSERT_TRUE(worker.startFile(source, SourceOrigin::LocalFile).ok());
    ASSERT_TRUE(waitUntil([&] { return ring.endOfStream(); }));
    // The worker must be stopped before the seek, which moves the source and empties the ring from
    // this thread.
    worker.stop();
    // Set by hand so that the check after the seek proves the flag was cleared.
    ring.setCompleted(true);

    Result<uint64_t> resumed = seekAndFlush(&source, 15'000, ring);
    ASSERT_TRUE(resumed);
    EXPECT_EQ(resumed.value(), 15'000u);
    EXPECT_EQ(ring.fillFrames(), 0u);
    EXPECT_FALSE(ring.endOfStream());
    EXPECT_FALSE(ring.completed());

    ASSERT_TRUE(worker.startFile(source, SourceOrigin::LocalFile).ok());
    ASSERT_TRUE(waitUntil([&] { return ring.endOfStream(); }));
    const std::vector<float> all = drain(ring);
    // From frame 15,000 of 20,000, 5,000 remain, and the first sample carries its frame number.
    ASSERT_EQ(all.size(), 2u * 5'000u);
    EXPECT_EQ(all.front(), 15'000.0f);
}

TEST(DecoderSeek, FailuresKeepTheRingAndNameTheCause) {
    PcmRingBuffer ring(100);
    const std::vector<float> one = {0.5f, 0.5f};
    // A single buffered frame is enough to show that neither failure flushes the ring.
    ring.write(one.data(), 1);
    CountingSource source(10);

    Result<uint64_t> noDecoder = seekAndFlush(nullptr, 0, ring);
    ASSERT_FALSE(noDecoder);
    EXPECT_EQ(noDecoder.errorMessage(), "Decoder is not initialized.");

    Result<uint64_t> refused = seekAndFlush(&source, -1, ring);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.errorMessage(), "Native seek failed: reader refused the position.");
    EXPECT_EQ(ring.fillFrames(), 1u);
}

TEST(DecoderSeek, MillisecondsToFrames) {
    struct Case {
        int64_t ms;
        uint32_t rate;
        uint64_t frames;
    };
    // Negative times give frame 0 and fractions are dropped: 1 ms at 44,100 Hz is 44.1 frames, so
    // 44, and 999 ms at 7 Hz is 6.993, so 6.
    for (const Case& c : {Case{-5, 48000, 0}, Case{0, 48000, 0}, Case{1, 44100, 44},
                          Case{10'000, 44100, 441'000}, Case{999, 7, 6}}) {
        EXPECT_EQ(msToFrames(c.ms, c.rate), c.frames) << c.ms << " ms at " << c.rate;
    }
}

TEST(DecoderWorker, MonoFileFillsBothChannelsWithTheSameSamples) {
    auto opened = FfmpegDecoder::open(test::fixturePath("sox_1k_mono.wav"));
    ASSERT_TRUE(opened.ok());
    FfmpegFrameSource source(std::move(opened).value());
    PcmRingBuffer ring(100'000);
    DecoderWorker worker(ring);
    ASSERT_TRUE(worker.startFile(source, SourceOrigin::LocalFile).ok());
    ASSERT_TRUE(waitUntil([&] { return ring.endOfStream(); }));
    const std::vector<float> all = drain(ring);
    ASSERT_EQ(all.size(), 2u * 22'050u);
    float loudest = 0.0f;
    for (size_t i = 0; i < all.size(); i += 2) {
        ASSERT_EQ(all[i], all[i + 1]);
        loudest = std::max(loudest, all[i]);
    }
    // The tolerance leaves room for samples that miss the exact crest of the wave.
    EXPECT_NEAR(loudest, 0.5f, 0.01f);
}

}  // namespace
}  // namespace torvelina::engine
