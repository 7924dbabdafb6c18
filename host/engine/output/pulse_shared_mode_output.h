#pragma once
// SharedModeOutput through the desktop's sound server (PulseAudio, or PipeWire's PulseAudio
// interface) with libpulse's asynchronous API on a threaded main loop. The server's write
// requests wake the loop's thread, which renders as many 10 ms periods as were asked for: the
// buffer the server is asked to keep lets one wake fill several periods, so the thread wakes far
// less often than once a period. The stream carries the program's name, icon and role and
// follows the server's default sink unless a sink was chosen.
//
// Threads: the public methods run on the engine control thread; `deviceLost` and
// `latencyFrames` on any thread. The render target runs on the loop's thread, inside the
// server's write request, and there the output itself neither allocates, logs nor throws.

#include <pulse/pulseaudio.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/engine/output/shared_mode_output.h"

namespace torvelina::engine {

class PulseSharedModeOutput final : public SharedModeOutput {
public:
    // Total latency asked of the server, and the least it may ask for at once. Each request wakes
    // the loop's thread twice (the request, then the server handing back the played block), so
    // 45 ms requests keep it near 44 wakes a second. The server gives the sink what the stream
    // leaves of the total, (100 - 2 x 45) / 2 = 5 ms, rather than pushing it to its minimum;
    // a pause still stops at once, and a change of settings is heard within 100 ms.
    static constexpr std::chrono::milliseconds kTargetLatency{100};
    static constexpr std::chrono::milliseconds kMinimumRequest{45};

    // Connects to the sound server (never starting one); fails when none answers within `limit`.
    static Result<std::unique_ptr<PulseSharedModeOutput>> connect(std::chrono::milliseconds limit);

    ~PulseSharedModeOutput() override;
    PulseSharedModeOutput(const PulseSharedModeOutput&) = delete;
    PulseSharedModeOutput& operator=(const PulseSharedModeOutput&) = delete;

    Result<void> open(std::uint32_t sampleRateHz, const std::string& deviceId, RenderTarget target) override;
    Result<void> start() override;
    Result<void> stop() override;
    void close() override;

    bool isOpen() const override { return stream_ != nullptr; }
    bool contextReady() const override;
    std::string deviceName() const override { return deviceName_; }
    std::uint32_t sampleRateHz() const override { return sampleRateHz_; }
    bool deviceLost() const override { return lost_.load(); }
    std::uint64_t latencyFrames() const override { return latencyFrames_.load(std::memory_order_relaxed); }
    void setMediaTitle(const std::string& title) override;
    void discardQueued() override;

private:
    PulseSharedModeOutput() = default;
    Result<void> connectContext(std::chrono::milliseconds limit);
    void disconnectContext();
    Result<void> openStream(const std::string& deviceId);
    // The sink's description; nothing when the server has no sink of that name. Loop locked.
    std::optional<std::string> sinkDescription(const std::string& sinkName);
    // Waits with the loop locked until the operation is done or `limit` passes; unrefs it.
    bool awaitOperation(pa_operation* operation, std::chrono::milliseconds limit);
    template <class Done>
    bool awaitLocked(Done done, std::chrono::milliseconds limit);
    void fill(std::size_t requestedBytes) noexcept;
    void storeLatency() noexcept;

    static void contextStateChanged(pa_context* context, void* self);
    static void streamStateChanged(pa_stream* stream, void* self);
    static void writeRequested(pa_stream* stream, std::size_t bytes, void* self);
    static void fillOnce(pa_mainloop_api* api, void* self);

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;
    RenderTarget target_;
    std::string deviceName_;
    std::string chosenDevice_;
    std::string mediaTitle_;
    std::uint32_t sampleRateHz_ = 0;
    std::uint32_t periodFrames_ = 0;
    // Sized at open for every period one request may ask for.
    std::vector<float> scratch_;
    std::atomic<bool> contextUp_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> lost_{false};
    std::atomic<std::uint64_t> latencyFrames_{0};
};

}  // namespace torvelina::engine
