#pragma once
// The frame FIFO between the decoder thread (single producer) and the render callback
// (single consumer). Interleaved stereo 32-bit floats; no locks. Each side moves the samples
// first and publishes its count afterwards, so the other side never sees a frame that is
// not fully written or a slot that is still being read.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "host/engine/engine_clock.h"
#include "host/engine/wake_signal.h"
#include "platform/base/result.h"

namespace torvelina::engine {

// Why the producer stopped delivering. `Finished` is a normal end of the item; `Failed`
// means the source broke (a live stream gave up, a network file failed mid-way): the render
// path drains what is left but must not report the item as played to its end.
enum class StreamEnd : uint8_t { None, Finished, Failed };

class PcmRingBuffer {
public:
    static constexpr uint64_t kLocalCapacityFrames = 262'144;
    static constexpr uint64_t kNetworkCapacityFrames = 2'880'000;
    static constexpr int kChannels = 2;
    // A sleeping producer is woken when this share of the ring (at least a decoder chunk) is free.
    static constexpr uint64_t kRefillDivisor = 4;
    static constexpr uint64_t kMinRefillFrames = 4096;

    // A ring whose storage cannot be allocated starts empty (capacity 0: nothing is written
    // or read); setCapacityFrames says why.
    explicit PcmRingBuffer(uint64_t capacityFrames = kLocalCapacityFrames);
    // A ring that takes its storage with its first setCapacityFrames; empty until then.
    struct StorageLater {};
    explicit PcmRingBuffer(StorageLater) noexcept {}

    PcmRingBuffer(const PcmRingBuffer&) = delete;
    PcmRingBuffer& operator=(const PcmRingBuffer&) = delete;

    // Control thread, while neither producer nor consumer runs. Resizes only when the
    // capacity changes (new storage is zeroed; a smaller ring returns the larger block)
    // and flushes. When the new block cannot be allocated the ring is left empty.
    Result<void> setCapacityFrames(uint64_t capacityFrames);
    // Control thread, while neither side runs: counts to 0, end and completion cleared.
    void flush() noexcept;

    uint64_t capacityFrames() const noexcept { return capacityFrames_; }

    // Any thread.
    uint64_t writeCount() const noexcept { return writeCount_.load(std::memory_order_acquire); }
    uint64_t readCount() const noexcept { return readCount_.load(std::memory_order_acquire); }
    uint64_t fillFrames() const noexcept;

    // Producer thread.
    uint64_t freeFrames() const noexcept;
    // Copies min(frames, free) frames and publishes them; returns the frames taken.
    uint64_t write(const float* stereoFrames, uint64_t frames) noexcept;
    // Sleeps (no timer) until at least refillRoomFrames() are free, or returns when
    // `keepWaiting` is false; whoever clears it calls wakeProducer() afterwards. Refilling in
    // large bursts keeps a playing engine's decoder asleep most of the time.
    void waitForRoom(const std::atomic<bool>& keepWaiting) noexcept;
    uint64_t refillRoomFrames() const noexcept;

    // Consumer thread: copies min(frames, fill) frames out and releases their slots. Wakes a
    // producer sleeping in waitForRoom() once its room is there (one system call per sleep).
    uint64_t read(float* stereoFrames, uint64_t frames) noexcept;

    // Any thread: ends a waitForRoom() now (after its `keepWaiting` was cleared).
    void wakeProducer() noexcept { roomSignal_.wakeAlways(); }
    bool producerSleeping() const noexcept { return roomSignal_.armed(); }
    // Wake-ups the consumer gave a sleeping producer.
    uint64_t producerWakeCount() const noexcept { return roomSignal_.notifications(); }

    // Any thread but the producer (one waiter at a time): sleeps until `frames` are buffered or
    // the stream has ended, at most `timeoutMs` of `clock`; returns whether that came.
    bool waitForFill(uint64_t frames, EngineClock& clock, int64_t timeoutMs) noexcept;

    // Signals kept with the ring. The end is set by the producer, cleared by flush.
    void setEnd(StreamEnd end) noexcept {
        end_.store(end, std::memory_order_release);
        fillSignal_.notifyIf([] { return true; });
    }
    StreamEnd end() const noexcept { return end_.load(std::memory_order_acquire); }
    bool endOfStream() const noexcept { return end() != StreamEnd::None; }
    // Set by the render path once the ring is drained after a finished stream.
    void setCompleted(bool completed) noexcept { completed_.store(completed, std::memory_order_release); }
    bool completed() const noexcept { return completed_.load(std::memory_order_acquire); }

private:
    struct AlignedFree {
        void operator()(float* p) const noexcept { std::free(p); }
    };

    bool hasRefillRoom() const noexcept;
    void copyIn(const float* source, uint64_t firstFrame, uint64_t frames) noexcept;
    void copyOut(float* destination, uint64_t firstFrame, uint64_t frames) const noexcept;

    std::unique_ptr<float[], AlignedFree> samples_;
    uint64_t capacityFrames_ = 0;
    alignas(64) std::atomic<uint64_t> writeCount_{0};
    alignas(64) std::atomic<uint64_t> readCount_{0};
    std::atomic<StreamEnd> end_{StreamEnd::None};
    WakeSignal roomSignal_;
    // The fill a waitForFill() waits for; the producer wakes it once a write reaches it.
    std::atomic<uint64_t> fillGoal_{0};
    WakeSignal fillSignal_;
    std::atomic<bool> completed_{false};
};

}  // namespace torvelina::engine
