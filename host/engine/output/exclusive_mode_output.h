#pragma once
// Bit-perfect playback: one endpoint opened for this program alone at the track's own rate and
// sample kind, fed by its own filler thread. The thread sleeps in poll on the device and a stop
// event, runs at real-time priority where the system allows it, and asks the filler for one
// period of frames each time the device has room.
//
// Threads: each method below says who calls it. The engine control thread opens, starts, stops
// and closes; the filler runs on the filler thread only.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/engine/output/exclusive_format.h"
#include "host/engine/output/pcm_backend.h"
#include "platform/base/result.h"

namespace torvelina::engine {

// Writes up to `frames` frames of the stream's format into `buffer`; returns the frames written.
// Frames it leaves unwritten are played as silence.
using ExclusiveFillerFn = std::function<std::uint32_t(std::uint8_t* buffer, std::uint32_t frames)>;

class ExclusiveModeOutput {
public:
    struct Options {
        // Ask for SCHED_FIFO on the filler thread (a refusal is not an error). Turn it off for
        // devices that never make the filler wait, such as ALSA's null device in tests: a
        // real-time thread that never sleeps would starve the machine.
        bool realtimePriority = true;
        // The period asked of the device; it settles on the nearest it supports.
        std::uint32_t periodUs = 10000;
    };

    explicit ExclusiveModeOutput(PcmBackend& backend) : ExclusiveModeOutput(backend, Options{}) {}
    ExclusiveModeOutput(PcmBackend& backend, Options options);
    ~ExclusiveModeOutput();
    ExclusiveModeOutput(const ExclusiveModeOutput&) = delete;
    ExclusiveModeOutput& operator=(const ExclusiveModeOutput&) = delete;

    // --- engine control thread ---------------------------------------------------------
    // Opens `deviceId` (the default endpoint when empty) at exactly `format`. Any open stream is
    // closed first. On failure everything is released; the error's text is the listener's and
    // its code ALSA's error number, when there is one.
    Result<void> open(const std::string& deviceId, const ExclusiveFormat& format, ExclusiveFillerFn filler);
    // Pre-rolls the device buffer, starts the filler thread and the device.
    Result<void> start();
    // Joins the filler thread, then stops the device. Succeeds on a closed output.
    Result<void> stop();
    void close();

    double latencyMs() const;
    bool isOpen() const { return opened_; }
    const ExclusiveFormat& format() const { return format_; }
    std::uint32_t bufferFrames() const { return bufferFrames_; }
    std::uint32_t bytesPerFrame() const { return bytesPerFrame_; }
    const std::string& deviceName() const { return deviceName_; }

    // --- any thread (set by the filler thread) --------------------------------------------
    // False once stop() ran or the filler thread left its loop on a failure.
    bool isRunning() const { return running_.load(std::memory_order_acquire); }
    // Set when the device went away under a running stream; the thread has then left its loop,
    // the output is no longer running, and the engine should report it.
    bool deviceLost() const noexcept { return deviceLost_.load(std::memory_order_acquire); }
    // The ALSA error (negative) that ended the filler thread, 0 while it has not failed.
    int failureError() const noexcept { return failureError_.load(std::memory_order_acquire); }
    // Underruns and suspends the filler thread recovered from since the last start.
    std::uint64_t underrunCount() const noexcept { return underrunCount_.load(std::memory_order_relaxed); }

private:
    // --- filler thread (pump() also pre-rolls in start(), before the thread exists) -------
    void fillerLoop() noexcept;
    // Writes what the device has room for, one period at a time. Returns an error, or 0.
    long pump() noexcept;
    // Underruns and suspends are recovered; anything else ends the loop. Returns true to go on.
    bool recoverOrFail(long error) noexcept;
    // --- engine control thread -----------------------------------------------------------
    void signalStop() noexcept;
    void drainStop() noexcept;
    Result<void> fail(std::string text, int alsaError = 0);

    PcmBackend& backend_;
    Options options_;
    std::unique_ptr<PcmPlaybackDevice> device_;
    ExclusiveFillerFn filler_;
    ExclusiveFormat format_{0, ExclusiveSampleKind::Int16, 2};
    std::uint32_t bufferFrames_ = 0;
    std::uint32_t bytesPerFrame_ = 0;
    std::string deviceName_;
    bool opened_ = false;

    int stopEventFd_ = -1;
    std::vector<std::uint8_t> periodBuffer_;  // one period of device bytes, sized at open
    std::vector<pollfd> pollFds_;             // the device's descriptors, then the stop event
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> deviceLost_{false};
    std::atomic<int> failureError_{0};
    std::atomic<std::uint64_t> underrunCount_{0};
};

}  // namespace torvelina::engine
