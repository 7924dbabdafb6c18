/*
 * Moves stereo frames from one producer to one consumer through two counts that only grow until a
 * flush. A count modulo the capacity gives the slot, and the difference of the counts gives the
 * fill, so a full ring and an empty one cannot be confused. Each side copies samples first, then
 * stores its own count with release, then wakes the other side if that side's condition is met.
 * Resizing and flushing touch both counts and therefore need both sides stopped.
 */
#include "host/engine/pcm_ring_buffer.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <string>

namespace torvelina::engine {
namespace {

constexpr size_t kAlignmentBytes = 32;

// Null when the block cannot be allocated.
float* allocateZeroedSamples(uint64_t capacityFrames) noexcept {
    size_t bytes = static_cast<size_t>(capacityFrames) * PcmRingBuffer::kChannels * sizeof(float);
    // aligned_alloc wants a multiple of the alignment: 5 frames need 40 bytes and get 64. The max
    // below covers a request of 0 bytes.
    bytes = (bytes + kAlignmentBytes - 1) / kAlignmentBytes * kAlignmentBytes;
    void* block = std::aligned_alloc(kAlignmentBytes, std::max(bytes, kAlignmentBytes));
    if (block != nullptr) {
        std::memset(block, 0, bytes);
    }
    return static_cast<float*>(block);
}

}  // namespace

PcmRingBuffer::PcmRingBuffer(uint64_t capacityFrames) {
    // A failure leaves the ring empty; the owner's next setCapacityFrames reports it.
    (void)setCapacityFrames(capacityFrames);
}

Result<void> PcmRingBuffer::setCapacityFrames(uint64_t capacityFrames) {
    assert(capacityFrames > 0);
    // An unchanged capacity keeps its block, old samples included; resetting the counts is enough
    // to make them unreachable.
    if (capacityFrames != capacityFrames_ || !samples_) {
        flush();
        samples_.reset();  // Release the old block before taking a new one.
        // Stays 0 if the allocation fails, so write and read find nothing to do and never reach
        // the null storage.
        capacityFrames_ = 0;
        samples_.reset(allocateZeroedSamples(capacityFrames));
        if (!samples_) {
            return Error{"Ring buffer: " + std::to_string(capacityFrames) + " frames could not be allocated.",
                         -ENOMEM};
        }
        capacityFrames_ = capacityFrames;
    }
    flush();
    return {};
}

void PcmRingBuffer::flush() noexcept {
    writeCount_.store(0, std::memory_order_release);
    readCount_.store(0, std::memory_order_release);
    end_.store(StreamEnd::None, std::memory_order_release);
    completed_.store(false, std::memory_order_release);
}

// The read count is loaded first. A consumer that moves on in between can only make the fill look
// too large, and freeFrames clamps that to no room.
uint64_t PcmRingBuffer::fillFrames() const noexcept {
    const uint64_t read = readCount();
    const uint64_t written = writeCount();
    return written > read ? written - read : 0;
}

uint64_t PcmRingBuffer::freeFrames() const noexcept {
    const uint64_t fill = fillFrames();
    return fill >= capacityFrames_ ? 0 : capacityFrames_ - fill;
}

uint64_t PcmRingBuffer::write(const float* stereoFrames, uint64_t frames) noexcept {
    const uint64_t written = writeCount_.load(std::memory_order_relaxed);  // Only we store it.
    // Acquire pairs with the consumer's release: slots counted as free here have already been
    // copied out.
    const uint64_t read = readCount_.load(std::memory_order_acquire);
    const uint64_t fill = written > read ? written - read : 0;
    const uint64_t room = fill >= capacityFrames_ ? 0 : capacityFrames_ - fill;
    const uint64_t count = std::min(frames, room);
    if (count == 0) {
        return 0;
    }
    copyIn(stereoFrames, written, count);
    writeCount_.store(written + count, std::memory_order_release);
    // The fill is judged by the read count loaded above.
    fillSignal_.notifyIf([&] { return fill + count >= fillGoal_.load(std::memory_order_relaxed); });
    return count;
}

uint64_t PcmRingBuffer::read(float* stereoFrames, uint64_t frames) noexcept {
    const uint64_t read = readCount_.load(std::memory_order_relaxed);  // Only we store it.
    const uint64_t written = writeCount_.load(std::memory_order_acquire);
    const uint64_t available = written > read ? written - read : 0;
    const uint64_t count = std::min(frames, available);
    if (count == 0) {
        return 0;
    }
    // The copy must come before the new read count, because that store lets the producer overwrite
    // these slots.
    copyOut(stereoFrames, read, count);
    readCount_.store(read + count, std::memory_order_release);
    roomSignal_.notifyIf([this] { return hasRefillRoom(); });
    return count;
}

uint64_t PcmRingBuffer::refillRoomFrames() const noexcept {
    // A quarter of 262144 frames is 65536. A ring of 8192 frames would give 2048, so the minimum
    // raises it to 4096, and a ring of 1000 frames is capped at 1000, or its producer would wait
    // for room that can never exist.
    return std::min(capacityFrames_, std::max(kMinRefillFrames, capacityFrames_ / kRefillDivisor));
}

// A ring without storage never has room: its producer sleeps until it is stopped.
bool PcmRingBuffer::hasRefillRoom() const noexcept {
    return capacityFrames_ > 0 && freeFrames() >= refillRoomFrames();
}

void PcmRingBuffer::waitForRoom(const std::atomic<bool>& keepWaiting) noexcept {
    if (hasRefillRoom()) return;
    // Room is checked again after arming, since a read that freed it before the arming found no
    // sleeper to wake.
    const uint32_t token = roomSignal_.arm();
    // The flag is read after arming: a stop that came before the arming is seen here, one that
    // comes after it changes the token and ends the wait.
    if (hasRefillRoom() || !keepWaiting.load(std::memory_order_acquire)) {
        roomSignal_.disarm();
        return;
    }
    roomSignal_.wait(token);
}

bool PcmRingBuffer::waitForFill(uint64_t frames, EngineClock& clock, int64_t timeoutMs) noexcept {
    // The goal has to be in place before the wait begins, as write compares its fill with it to
    // decide on a wake-up.
    fillGoal_.store(frames, std::memory_order_relaxed);
    return waitForCondition(clock, fillSignal_, timeoutMs,
                            [&] { return fillFrames() >= frames || endOfStream(); });
}

void PcmRingBuffer::copyIn(const float* source, uint64_t firstFrame, uint64_t frames) noexcept {
    // With a capacity of 8, 4 frames from count 14 start at slot 6: 2 fit before the end and 2 go
    // to slot 0. A capacity of 0 would divide by zero here, but write returns earlier because it
    // has no room.
    const uint64_t start = firstFrame % capacityFrames_;
    const uint64_t head = std::min(frames, capacityFrames_ - start);
    std::memcpy(samples_.get() + start * kChannels, source, head * kChannels * sizeof(float));
    if (head < frames) {
        std::memcpy(samples_.get(), source + head * kChannels, (frames - head) * kChannels * sizeof(float));
    }
}

// Mirrors copyIn, so a block that wrapped on its way in comes out in order.
void PcmRingBuffer::copyOut(float* destination, uint64_t firstFrame, uint64_t frames) const noexcept {
    const uint64_t start = firstFrame % capacityFrames_;
    const uint64_t head = std::min(frames, capacityFrames_ - start);
    std::memcpy(destination, samples_.get() + start * kChannels, head * kChannels * sizeof(float));
    if (head < frames) {
        std::memcpy(destination + head * kChannels, samples_.get(),
                    (frames - head) * kChannels * sizeof(float));
    }
}

}  // namespace torvelina::engine
