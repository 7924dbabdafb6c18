#pragma once
// The host's playback engine: at most one item (a local file, an http(s) file or a live
// stream), decoded on its own thread into the ring, rendered through the DSP graph to the shared
// or the bit-perfect output, with the telemetry the application polls.
//
// Every operation runs on the control (UI) thread, one at a time. Each returns success, and on
// failure fills the caller's error text and the engine's last error with the same words.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "host/engine/analysis/spectrum_analyzer.h"
#include "host/engine/decode/ffmpeg_frame_source.h"
#include "host/engine/decoder_worker.h"
#include "host/engine/engine_clock.h"
#include "host/engine/engine_snapshot.h"
#include "host/engine/fallback_frame_source.h"
#include "host/engine/live_gate.h"
#include "host/engine/live_stream_status.h"
#include "host/engine/native_dsp_config.h"
#include "host/engine/output/exclusive_output_port.h"
#include "host/engine/output/shared_mode_output.h"
#include "host/engine/pcm_ring_buffer.h"
#include "host/engine/render_path.h"

namespace torvelina::engine {

struct NativeAudioEngineParts {
    // The shared output; PortAudio when empty.
    std::unique_ptr<SharedModeOutput> sharedOutput;
    // Bit-perfect output; the machine's ALSA devices when empty.
    std::unique_ptr<ExclusiveOutputPort> exclusiveOutput;
    // Monotonic time and the control thread's short sleeps; the steady clock when null.
    EngineClock* clock = nullptr;
};

class NativeAudioEngine {
public:
    static constexpr std::int64_t kPreRollFrames = 4096;
    static constexpr std::int64_t kPreRollWaitMs = 250;
    static constexpr std::uint32_t kDefaultRateHz = 48000;

    explicit NativeAudioEngine(NativeAudioEngineParts parts = {});
    ~NativeAudioEngine();
    NativeAudioEngine(const NativeAudioEngine&) = delete;
    NativeAudioEngine& operator=(const NativeAudioEngine&) = delete;

    bool loadLocal(const std::string& pathUtf8, std::int64_t positionMs, const NativeDspConfig& config,
                   std::string& error);
    bool loadLive(const std::string& urlUtf8, const NativeDspConfig& config, std::string& error);
    bool play(std::string& error);
    bool pause(std::string& error);
    bool stop(std::string& error);
    bool seek(std::int64_t positionMs, std::string& error);
    bool setVolume(double volume, std::string& error);
    bool setStereoBalance(double balanceDb, std::string& error);
    void setPhaseInvert(bool left, bool right);
    void setTrackGain(double gainDb, std::string& error);
    bool configureDsp(const NativeDspConfig& config, std::string& error);
    void setBitPerfect(bool enabled);
    void setOutputDevice(const std::string& deviceId);
    void unload();
    // Also notices a lost output device: the item then stops and the state says why.
    void snapshot(EngineSnapshot& out);

    std::uint32_t sampleRateHz() const { return rateHz_; }
    const PcmRingBuffer& ring() const { return ring_; }

private:
    bool fail(std::string& error, std::string text);
    void clearError() { lastError_.clear(); }
    void setUpRate(std::uint32_t rateHz);
    bool openOutput(std::uint32_t rateHz, std::string& failure);
    bool openSource(const std::string& pathUtf8, std::string& failure);
    bool installGraph(const NativeDspConfig& config, std::string& failure);
    bool decoderSeek(std::int64_t positionMs, std::string& failure);
    bool startThreads(std::string& failure);
    bool preRollAndStart(std::string& error);
    void closeSource();
    void noticeLostOutput();
    bool outputOpen() const;
    bool exclusiveActive() const;
    PcmFrameSource* source();

    EngineClock& clock_;
    std::unique_ptr<SharedModeOutput> shared_;
    std::unique_ptr<ExclusiveOutputPort> exclusive_;
    PcmRingBuffer ring_;
    RenderPath render_;
    LiveGate liveGate_;
    LiveStreamStatus liveStatus_;
    DecoderWorker worker_;
    std::unique_ptr<SpectrumAnalyzer> spectrum_;
    std::unique_ptr<FfmpegFrameSource> ffmpegSource_;
    std::unique_ptr<FallbackFrameSource> fallbackSource_;

    bool loaded_ = false;
    bool playing_ = false;
    bool live_ = false;
    bool liveOutputReady_ = false;
    bool decoderOpen_ = false;
    // A seek failed: the decoder is at no known place, play starts again from 0.
    bool needsRestart_ = false;
    bool exclusiveInUse_ = false;
    std::uint32_t rateHz_ = kDefaultRateHz;
    bool rateSetUp_ = false;
    std::uint64_t totalFrames_ = 0;
    int sourceChannels_ = 0;
    std::string decoderName_;
    std::string liveUrl_;
    bool itemIsNetwork_ = false;
    NativeDspConfig storedConfig_;

    bool bitPerfectRequested_ = false;
    std::string deviceId_;
    std::string deviceName_;
    std::string bitPerfectNote_;
    double trackGainDb_ = 0.0;
    std::string lastError_;
};

}  // namespace torvelina::engine
