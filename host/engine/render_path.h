#pragma once
// Everything between the ring buffer and the output device: track gain, the DSP graph with its
// click-free swaps, clip counting, telemetry, the spectrum tap, the end-of-item rules, volume,
// balance and phase, peaks and levels (RMS) and the callback counters.
//
// Threads: render() runs on the output's real-time thread and never allocates, locks, logs or
// throws. Everything else runs on the control thread; the methods that touch the current or
// incoming graph (installDirect, resetOnSeek, releaseGraphs, setSampleRate, snapGains) are only
// called while no output is running.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "host/engine/crossfade_table.h"
#include "host/engine/dsp_telemetry.h"
#include "host/engine/engine_clock.h"
#include "host/engine/native_dsp_graph.h"
#include "host/engine/output/render_target.h"
#include "host/engine/pcm_ring_buffer.h"
#include "host/engine/relaxed_atomic.h"
#include "host/engine/tail_detector.h"
#include "platform/base/result.h"

namespace torvelina::engine {

class LiveGate;
class SpectrumAnalyzer;

inline constexpr std::uint32_t kCrossfadeBlockFrames = 4096;
inline constexpr std::int64_t kSwapAcknowledgeWaitMs = 250;

class RenderPath {
public:
    RenderPath(PcmRingBuffer& ring, EngineClock& clock);
    ~RenderPath();
    RenderPath(const RenderPath&) = delete;
    RenderPath& operator=(const RenderPath&) = delete;

    // --- render thread -------------------------------------------------------------------
    void render(float* stereoFrames, std::uint32_t frames) noexcept;
    RenderTarget target() noexcept { return {&RenderPath::renderInto, this}; }

    // --- control thread, output stopped ------------------------------------------------------
    // Ramp lengths and the tail detector follow the engine rate.
    void setSampleRate(std::uint32_t sampleRateHz);
    // The new graph becomes current at once; any swap under way (pending, incoming) is dropped
    // and the transition is over.
    void installDirect(std::unique_ptr<NativeDspGraph> graph);
    // Node states of the current graph back to their just-built values.
    void resetOnSeek();
    // Frees every graph slot and clears the swap state.
    void releaseGraphs();
    // Current volume, balance and track gain jump to their targets.
    void snapGains();
    void setLiveGate(LiveGate* gate) { liveGate_ = gate; }
    void setSpectrum(SpectrumAnalyzer* spectrum) { spectrum_ = spectrum; }
    void resetCounters();
    void resetTailDetector() { tailDetector_.reset(); }

    // --- control thread, output running or not ---------------------------------------------
    // Hands a graph to the running render thread and sleeps until the crossfade has finished
    // (at most 250 ms of `clock`).
    Result<void> swapWhilePlaying(std::unique_ptr<NativeDspGraph> graph);
    // Places a graph in the hand-over slot without waiting; fails while a swap is under way.
    Result<void> offerSwap(std::unique_ptr<NativeDspGraph> graph);
    // Frees a graph the render thread has retired.
    void freeRetired();
    // The graph the render thread has retired, for reuse.
    std::unique_ptr<NativeDspGraph> takeRetired();
    void clearAcknowledged() { acknowledged_.store(false, std::memory_order_release); }

    void setVolumeTarget(float volume) { volumeTarget_ = volume; }
    float volumeTarget() const { return volumeTarget_; }
    void setBalanceTargets(float left, float right) {
        balanceLeftTarget_ = left;
        balanceRightTarget_ = right;
    }
    void setPhaseInvert(bool left, bool right) {
        phaseInvertLeft_ = left;
        phaseInvertRight_ = right;
    }
    void setTrackGainTarget(float linear) { trackGainTarget_ = linear; }
    void setLiveRate(std::uint32_t rateHz) { liveRateHz_ = rateHz; }

    // --- observation (any thread) -------------------------------------------------------
    std::uint64_t positionFrames() const { return position_.load(std::memory_order_acquire); }
    void setPositionFrames(std::uint64_t frames) { position_.store(frames, std::memory_order_release); }
    std::uint64_t underrunCount() const { return underruns_.load(std::memory_order_relaxed); }
    std::uint64_t callbackCount() const { return callbacks_.load(std::memory_order_relaxed); }
    std::uint64_t maxCallbackMicros() const { return maxCallbackMicros_.load(std::memory_order_relaxed); }
    std::uint64_t clippedSamples() const { return clippedSamples_.load(std::memory_order_relaxed); }
    float peakLeft() const { return peakLeft_; }
    float peakRight() const { return peakRight_; }
    // Each channel's root mean square over the last whole 50 ms window of output.
    float rmsLeft() const { return rmsLeft_; }
    float rmsRight() const { return rmsRight_; }
    bool completed() const { return ring_.completed(); }
    bool transitionInProgress() const { return transition_.load(std::memory_order_acquire); }

    struct NodeFlags {
        bool dynamicEnabled = false;
        bool compressorEnabled = false;
        bool bassEnabled = false;
        bool crystalEnabled = false;
        bool reverbEnabled = false;
    };
    NodeFlags nodeFlags() const;
    const DspTelemetry& telemetry() const { return telemetry_; }
    DspTelemetry& telemetry() { return telemetry_; }

private:
    static void renderInto(void* self, float* stereoFrames, std::uint32_t frames) noexcept;
    void runDsp(float* stereoFrames, std::uint32_t frames) noexcept;
    void applyTrackGain(float* stereoFrames, std::uint32_t frames) noexcept;
    void applyOutputStage(float* stereoFrames, std::uint32_t frames) noexcept;
    void finishCrossfade() noexcept;
    // Adds a block's sums of squares to the window; a full window publishes its RMS.
    void publishRms(double squaresLeft, double squaresRight, std::uint32_t frames) noexcept;
    void publishNodeFlags(const NativeDspGraph* graph) noexcept;
    static void deleteGraph(NativeDspGraph* graph);

    PcmRingBuffer& ring_;
    EngineClock& clock_;
    LiveGate* liveGate_ = nullptr;
    SpectrumAnalyzer* spectrum_ = nullptr;
    const CrossfadeTable& crossfade_;

    // Graph slots. current_ and incoming_ belong to the render thread while an output runs.
    NativeDspGraph* current_ = nullptr;
    NativeDspGraph* incoming_ = nullptr;
    std::uint32_t crossfadePosition_ = 0;
    std::atomic<NativeDspGraph*> pending_{nullptr};
    NativeDspGraph* offered_ = nullptr;  // the control thread's last offer, compared on take-back
    std::atomic<NativeDspGraph*> retired_{nullptr};
    std::atomic<bool> acknowledged_{false};
    // Wakes a control thread waiting in swapWhilePlaying() when the crossfade is over.
    WakeSignal acknowledgedSignal_;
    std::atomic<bool> transition_{false};
    std::vector<float> crossfadeScratch_;

    // Gains: targets written by the control thread, currents moved by the render thread.
    RelaxedAtomic<float> volumeTarget_{1.0f};
    RelaxedAtomic<float> balanceLeftTarget_{1.0f};
    RelaxedAtomic<float> balanceRightTarget_{1.0f};
    RelaxedAtomic<float> trackGainTarget_{1.0f};
    RelaxedAtomic<bool> phaseInvertLeft_{false};
    RelaxedAtomic<bool> phaseInvertRight_{false};
    float volume_ = 1.0f;
    float balanceLeft_ = 1.0f;
    float balanceRight_ = 1.0f;
    float trackGain_ = 1.0f;
    float volumeRampFrames_ = 384.0f;
    float balanceRampFrames_ = 384.0f;
    std::uint32_t sampleRateHz_ = 48000;
    RelaxedAtomic<std::uint32_t> liveRateHz_{0};

    TailDetector tailDetector_;
    DspTelemetry telemetry_;

    std::atomic<std::uint64_t> position_{0};
    std::atomic<std::uint64_t> underruns_{0};
    std::atomic<std::uint64_t> callbacks_{0};
    std::atomic<std::uint64_t> maxCallbackMicros_{0};
    std::atomic<std::uint64_t> clippedSamples_{0};
    RelaxedAtomic<float> peakLeft_{0.0f};
    RelaxedAtomic<float> peakRight_{0.0f};
    // Sums of squares of the window under way (render thread only), then its published RMS.
    double rmsSumLeft_ = 0.0;
    double rmsSumRight_ = 0.0;
    std::uint32_t rmsWindowFill_ = 0;
    std::uint32_t rmsWindowFrames_ = 2400;
    RelaxedAtomic<float> rmsLeft_{0.0f};
    RelaxedAtomic<float> rmsRight_{0.0f};

    RelaxedAtomic<bool> dynamicEnabled_{false};
    RelaxedAtomic<bool> compressorEnabled_{false};
    RelaxedAtomic<bool> bassEnabled_{false};
    RelaxedAtomic<bool> crystalEnabled_{false};
    RelaxedAtomic<bool> reverbEnabled_{false};
};

}  // namespace torvelina::engine
