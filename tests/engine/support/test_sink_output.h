#pragma once
// An in-process stand-in for the shared output: renders into preallocated memory, either on a
// thread of its own while started (like a device) or only when the test pulls a period.

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "host/engine/output/shared_mode_output.h"

namespace torvelina::engine::testing {

// Set on the sink's render thread (and by tests around manual pulls); the allocation counter
// counts only there.
bool onRenderThread();
void setOnRenderThread(bool value);
std::uint64_t renderThreadAllocations();

class TestSinkOutput final : public SharedModeOutput {
public:
    enum class Mode { Thread, Manual };

    explicit TestSinkOutput(Mode mode = Mode::Thread, std::size_t captureFrames = 1u << 21);
    ~TestSinkOutput() override;

    Result<void> open(std::uint32_t sampleRateHz, const std::string& deviceId, RenderTarget target) override;
    Result<void> start() override;
    Result<void> stop() override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool contextReady() const override { return contextReady_; }
    std::string deviceName() const override { return open_ ? "Test sink" : ""; }
    std::uint32_t sampleRateHz() const override { return rateHz_; }
    bool deviceLost() const override { return lost_.load(); }
    // Frames the test says are still held past the output, as a sound server holds them.
    std::uint64_t latencyFrames() const override { return queuedFrames_.load(); }
    void discardQueued() override {
        queuedFrames_.store(0);
        ++discards_;
    }
    void setQueuedFrames(std::uint64_t frames) { queuedFrames_.store(frames); }
    int discards() const { return discards_; }

    // Manual mode (or a stopped thread mode): render one block now, if started.
    void pull(std::uint32_t frames);
    // The device goes away: the render thread ends and the output reports the loss.
    void loseDevice();
    void failNextOpen(std::string text) { openFailure_ = std::move(text); }
    void failStart(std::string text) { startFailure_ = std::move(text); }

    bool running() const { return running_.load(); }
    std::string openedDeviceId() const { return deviceId_; }
    // Interleaved stereo samples rendered since the last clear (at most the capture size).
    std::vector<float> captured() const;
    std::size_t capturedFrames() const { return writeIndex_.load() / 2; }
    void clearCapture() { writeIndex_.store(0); }
    std::uint32_t periodFrames() const { return periodFrames_; }

private:
    void renderLoop();
    void renderBlock(std::uint32_t frames);

    const Mode mode_;
    std::vector<float> capture_;
    std::vector<float> block_;
    std::atomic<std::size_t> writeIndex_{0};
    RenderTarget target_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<bool> lost_{false};
    std::atomic<std::uint64_t> queuedFrames_{0};
    int discards_ = 0;
    bool open_ = false;
    bool contextReady_ = false;
    std::uint32_t rateHz_ = 0;
    std::uint32_t periodFrames_ = 480;
    std::string deviceId_;
    std::string openFailure_;
    std::string startFailure_;
};

}  // namespace torvelina::engine::testing
