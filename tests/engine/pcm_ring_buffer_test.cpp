/*
 * Exercises the ring that carries stereo float frames from one producer thread to one reader,
 * together with the in-place conversions from 32-bit integers. Ring counts are in frames while
 * buffers hold two interleaved floats per frame, hence the doubled vector sizes throughout. The
 * single-threaded tests pin short writes and reads, wrapping, flushing and resizing. The threaded
 * ones check that frames arrive whole and in order, and that each side can sleep until the other
 * wakes it, with counters and test clocks showing that no timer was involved.
 */
#include "host/engine/pcm_ring_buffer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <thread>
#include <vector>

#include "fake_engine_clock.h"
#include "host/engine/pcm_conversion.h"
#include "wait_until.h"

namespace torvelina::engine {
namespace {

std::vector<float> frames(std::initializer_list<float> values) { return std::vector<float>(values); }

TEST(PcmRingBuffer, WrapsAroundWithExactValuesAndCounts) {
    PcmRingBuffer ring(5);
    EXPECT_EQ(ring.capacityFrames(), 5u);
    EXPECT_EQ(ring.write(frames({1, -1, 2, -2, 3, -3}).data(), 3), 3u);
    EXPECT_EQ(ring.fillFrames(), 3u);
    EXPECT_EQ(ring.freeFrames(), 2u);

    // Larger than the two frames asked for, so the zeros left at the end show that read touches
    // nothing beyond the count it returns.
    std::vector<float> out(8, 0.0f);
    EXPECT_EQ(ring.read(out.data(), 2), 2u);
    EXPECT_EQ(out, frames({1, -1, 2, -2, 0, 0, 0, 0}));

    // Four more frames: two fit before the end of the storage, two wrap to its start.
    EXPECT_EQ(ring.write(frames({4, -4, 5, -5, 6, -6, 7, -7}).data(), 4), 4u);
    // One frame was left after the read, and four more fill the capacity of five.
    EXPECT_EQ(ring.fillFrames(), 5u);
    EXPECT_EQ(ring.write(frames({9, 9}).data(), 1), 0u) << "a full ring takes nothing";

    std::vector<float> all(10, 0.0f);
    // Asks for seven frames although the buffer has room for five: read stops at the fill level.
    EXPECT_EQ(ring.read(all.data(), 7), 5u);
    EXPECT_EQ(all, frames({3, -3, 4, -4, 5, -5, 6, -6, 7, -7}));
    // The counts are running totals, 3 + 4 written and 2 + 5 read; they do not wrap at the
    // capacity.
    EXPECT_EQ(ring.writeCount(), 7u);
    EXPECT_EQ(ring.readCount(), 7u);
    EXPECT_EQ(ring.read(all.data(), 1), 0u);
}

TEST(PcmRingBuffer, WriteTakesOnlyWhatFits) {
    PcmRingBuffer ring(4);
    const std::vector<float> six(12, 0.25f);
    // A write is cut short, not refused: four of the six frames go in, and the caller has to offer
    // the other two again.
    EXPECT_EQ(ring.write(six.data(), 6), 4u);
    EXPECT_EQ(ring.freeFrames(), 0u);
}

TEST(PcmRingBuffer, FlushAndResizeClearCountsAndSignals) {
    PcmRingBuffer ring(8);
    ring.write(frames({1, 1}).data(), 1);
    ring.setEnd(StreamEnd::Failed);
    ring.setCompleted(true);
    // Flushing drops the audio together with the counts, the end marker and the completed flag, so
    // nothing of the old stream can be taken for the state of the next one.
    ring.flush();
    EXPECT_EQ(ring.fillFrames(), 0u);
    EXPECT_EQ(ring.writeCount(), 0u);
    EXPECT_EQ(ring.end(), StreamEnd::None);
    EXPECT_FALSE(ring.completed());

    ring.write(frames({1, 1}).data(), 1);
    ring.setEnd(StreamEnd::Finished);
    // Changing the capacity discards the contents and the end marker as a flush does. The write
    // and read that follow show that the new storage is usable straight away.
    ASSERT_TRUE(ring.setCapacityFrames(PcmRingBuffer::kNetworkCapacityFrames).ok());
    EXPECT_EQ(ring.capacityFrames(), PcmRingBuffer::kNetworkCapacityFrames);
    EXPECT_EQ(ring.fillFrames(), 0u);
    EXPECT_FALSE(ring.endOfStream());
    std::vector<float> out(2, 1.0f);
    EXPECT_EQ(ring.write(frames({0.5f, 0.5f}).data(), 1), 1u);
    EXPECT_EQ(ring.read(out.data(), 1), 1u);
    EXPECT_EQ(out, frames({0.5f, 0.5f}));
}

// An idle engine's ring holds no storage: nothing goes in or out until it is sized.
TEST(PcmRingBuffer, ARingWhoseStorageComesLaterIsEmptyUntilSized) {
    PcmRingBuffer ring{PcmRingBuffer::StorageLater{}};
    EXPECT_EQ(ring.capacityFrames(), 0u);
    std::vector<float> out(2, 1.0f);
    EXPECT_EQ(ring.write(frames({0.5f, 0.5f}).data(), 1), 0u);
    EXPECT_EQ(ring.read(out.data(), 1), 0u);
    // A read that returns 0 leaves the caller's buffer as it was; it does not fill it with
    // silence.
    EXPECT_EQ(out, frames({1.0f, 1.0f}));

    ASSERT_TRUE(ring.setCapacityFrames(3).ok());
    EXPECT_EQ(ring.capacityFrames(), 3u);
    EXPECT_EQ(ring.write(frames({0.25f, -0.25f}).data(), 1), 1u);
    EXPECT_EQ(ring.read(out.data(), 1), 1u);
    EXPECT_EQ(out, frames({0.25f, -0.25f}));
}

// One thread writes a counting sequence in uneven chunks, another reads it in other uneven
// chunks; every frame must arrive once, in order, with both samples intact.
TEST(PcmRingBuffer, ConcurrentReaderNeverSeesATornOrLostFrame) {
    // Frame numbers are stored as floats, which are exact for integers up to 2^24 = 16777216, so
    // each of these 400,000 frames has a value of its own.
    constexpr uint64_t kTotalFrames = 400'000;
    // The capacity exceeds the largest chunk of either side (613 and 997) but is no multiple of
    // them, so the wrap falls at changing places within the chunks.
    PcmRingBuffer ring(1031);
    std::atomic<bool> readerFailed{false};

    std::thread producer([&] {
        std::vector<float> chunk(2 * 613);
        uint64_t next = 0;
        uint64_t round = 0;
        while (next < kTotalFrames) {
            // The remainder is 0 to 612, so a chunk is 1 to 613 frames, cut at the end to what is
            // left of the sequence.
            const uint64_t want = std::min<uint64_t>(1 + (round++ * 7919) % 613, kTotalFrames - next);
            for (uint64_t i = 0; i < want; ++i) {
                // The right sample is the negated left one, so a frame made of halves from two
                // different writes cannot pass the check.
                chunk[2 * i] = static_cast<float>(next + i);
                chunk[2 * i + 1] = -static_cast<float>(next + i);
            }
            // Advances only by what the ring took; frames that did not fit are generated again in
            // the next round.
            next += ring.write(chunk.data(), want);
            std::this_thread::yield();
        }
    });

    std::vector<float> chunk(2 * 997);
    uint64_t expected = 0;
    uint64_t round = 0;
    while (expected < kTotalFrames && !readerFailed) {
        // May return 0 while the producer is behind; the loop then simply asks again.
        const uint64_t got = ring.read(chunk.data(), 1 + (round++ * 104729) % 997);
        for (uint64_t i = 0; i < got; ++i) {
            if (chunk[2 * i] != static_cast<float>(expected) ||
                chunk[2 * i + 1] != -static_cast<float>(expected)) {
                readerFailed = true;
                break;
            }
            ++expected;
        }
        EXPECT_LE(ring.fillFrames(), ring.capacityFrames());
    }
    producer.join();
    EXPECT_FALSE(readerFailed) << "at frame " << expected;
    EXPECT_EQ(expected, kTotalFrames);
}

// A producer on a full ring sleeps without a timer; the reader wakes it once, when a refill's worth
// of room is free, and not on every read before or after.
TEST(PcmRingBuffer, AProducerWaitingForRoomIsWokenOnceWhenARefillFits) {
    PcmRingBuffer ring(10'000);
    const uint64_t refill = ring.refillRoomFrames();
    ASSERT_EQ(refill, PcmRingBuffer::kMinRefillFrames);
    std::vector<float> block(2 * 10'000);
    ASSERT_EQ(ring.write(block.data(), 10'000), 10'000u);

    std::atomic<bool> keepWaiting{true};
    std::atomic<bool> returned{false};
    std::thread producer([&] {
        ring.waitForRoom(keepWaiting);
        returned = true;
    });
    // The reads must not start before the producer sleeps: room freed earlier would let
    // waitForRoom return without a wake-up, and the count below would stay 0.
    ASSERT_TRUE(test::waitUntil([&] { return ring.producerSleeping(); }));
    // Frees refill - 1 frames one at a time, leaving the room a single frame short of the
    // threshold.
    for (uint64_t i = 0; i + 1 < refill; ++i) ring.read(block.data(), 1);
    EXPECT_EQ(ring.producerWakeCount(), 0u);
    EXPECT_TRUE(ring.producerSleeping());

    ring.read(block.data(), 1);
    EXPECT_EQ(ring.producerWakeCount(), 1u);
    producer.join();
    EXPECT_TRUE(returned);
    ring.read(block.data(), 100);
    EXPECT_EQ(ring.producerWakeCount(), 1u) << "nobody sleeps, nobody is woken";
}

TEST(PcmRingBuffer, WakeProducerEndsAWaitOnceItsFlagIsCleared) {
    // The one-frame ring covers the smallest size, where a full ring must still be able to put its
    // producer to sleep.
    for (const uint64_t capacity : {uint64_t{10'000}, uint64_t{1}}) {
        PcmRingBuffer ring(capacity);
        std::vector<float> block(2 * capacity);
        ring.write(block.data(), capacity);
        std::atomic<bool> keepWaiting{true};
        std::thread producer([&] { ring.waitForRoom(keepWaiting); });
        ASSERT_TRUE(test::waitUntil([&] { return ring.producerSleeping(); }));
        // The flag is cleared before the wake-up; in the other order the producer could wake, find
        // it still set and go back to sleep.
        keepWaiting = false;
        ring.wakeProducer();
        producer.join();
        // The count covers only wake-ups caused by a reader making room, not those asked for
        // through wakeProducer.
        EXPECT_EQ(ring.producerWakeCount(), 0u);
    }
}

// The pre-roll wait sleeps until the producer's write reaches the asked fill, or its end: woken
// by the producer, never by a timer.
TEST(PcmRingBuffer, AFillWaitIsWokenByTheWriteThatReachesItOrByTheEnd) {
    // With ends set only 2000 of the 3000 frames arrive, and the wait must still succeed, because
    // no more can come after the end.
    for (const bool ends : {false, true}) {
        PcmRingBuffer ring(10'000);
        test::CountingSteadyClock clock;
        std::vector<float> block(2 * 1000);
        // Holds the producer back until this thread is about to wait. It may still write first,
        // which is why the number of signal waits has only an upper limit.
        std::atomic<bool> waiting{false};
        std::thread producer([&] {
            ASSERT_TRUE(test::waitUntil([&] { return waiting.load(); }));
            ring.write(block.data(), 1000);
            ring.write(block.data(), 1000);
            if (ends) {
                ring.setEnd(StreamEnd::Finished);
            } else {
                ring.write(block.data(), 1000);
            }
        });
        waiting = true;
        EXPECT_TRUE(ring.waitForFill(3000, clock, 60'000)) << "ends: " << ends;
        producer.join();
        EXPECT_EQ(clock.timedSleeps(), 0);
        EXPECT_LE(clock.signalWaits(), 3) << "one wake-up per write at most";
    }
}

TEST(PcmRingBuffer, AFillWaitGivesUpAfterItsTimeout) {
    PcmRingBuffer ring(10'000);
    test::FakeEngineClock clock;
    std::vector<float> block(2 * 100);
    ring.write(block.data(), 100);
    EXPECT_FALSE(ring.waitForFill(4096, clock, 250));
    // The fake clock records a single sleep of the whole timeout: 100 of 4096 frames are there and
    // nobody writes more.
    EXPECT_EQ(clock.sleepsMs(), std::vector<int64_t>{250});
    // The fill is already reached, so the wait returns without another sleep.
    EXPECT_TRUE(ring.waitForFill(100, clock, 250));
    EXPECT_EQ(clock.sleepsMs().size(), 1u);
}

TEST(PcmConversion, Signed32BecomesFloatsAndMonoWidensToStereo) {
    // Divided by 2^31 these give -1, 0.5, 0 and -0.25, all exact in a float, so the results can be
    // compared for equality.
    const std::vector<int32_t> integers = {INT32_MIN, 1 << 30, 0, -(1 << 29)};
    std::vector<float> buffer(8, 9.0f);
    // Both types are four bytes wide, so the integers fill the first half of the buffer. The other
    // half is the room that widening mono to stereo needs.
    std::memcpy(buffer.data(), integers.data(), integers.size() * sizeof(int32_t));
    // Copied first because each conversion overwrites its input.
    std::vector<float> stereo = buffer;
    s32ToFloatInPlace(stereo.data(), 2, 2);
    EXPECT_EQ(std::vector<float>(stereo.begin(), stereo.begin() + 4), frames({-1.0f, 0.5f, 0.0f, -0.25f}));

    // Sample i ends up in slots 2i and 2i + 1. Writing from the front would destroy sample 1 while
    // storing frame 0, so the order of the conversion matters.
    s32ToStereoFloatInPlace(buffer.data(), 4, 1);
    EXPECT_EQ(buffer, frames({-1.0f, -1.0f, 0.5f, 0.5f, 0.0f, 0.0f, -0.25f, -0.25f}));
}

}  // namespace
}  // namespace torvelina::engine
