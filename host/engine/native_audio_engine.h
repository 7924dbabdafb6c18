#pragma once
// The host's playback engine: at most one item (a local file, an http(s) file or a live
// stream), decoded on its own thread into the ring, rendered through the DSP graph to the shared
// or the bit-perfect output, with the telemetry the application polls.
//
// Threads: every method runs on the engine control thread, one call at a time; from there the
// engine starts and joins its decoder thread and starts and stops the output, whose own thread
// runs the render path. A refused operation returns its error, and the engine keeps the same
// words as its last error (reported in the snapshot).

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
#include "platform/base/result.h"

namespace torvelina::engine {

struct NativeAudioEngineParts {
    // The shared output; when empty, the desktop's sound server if one answers, else PortAudio.
    std::unique_ptr<SharedModeOutput> sharedOutput;
    // Bit-perfect output; the machine's ALSA devices when empty.
    std::unique_ptr<ExclusiveOutputPort> exclusiveOutput;
    // Monotonic time and the control thread's short sleeps; the steady clock when null.
    EngineClock* clock = nullptr;
};

// The life of the engine's item.
enum class ItemState {
    Empty,
    // A live item: its stream opens on the decoder thread; the first play opens its output
    // and builds its graph once the stream's rate is known.
    AwaitingLiveOutput,
    // Decoder, output and graph are ready; the output is stopped.
    Paused,
    Playing,
    // A seek failed and left the decoder at no known place: the item stays loaded and paused,
    // and the next play starts again from the beginning.
    NeedsRestart,
};

enum class ItemKind { None, LocalFile, NetworkFile, Live };

class NativeAudioEngine {
public:
    static constexpr std::int64_t kPreRollFrames = 4096;
    static constexpr std::int64_t kPreRollWaitMs = 250;
    static constexpr std::uint32_t kDefaultRateHz = 48000;

    // --- engine control thread ---------------------------------------------------------------
    explicit NativeAudioEngine(NativeAudioEngineParts parts = {});
    ~NativeAudioEngine();
    NativeAudioEngine(const NativeAudioEngine&) = delete;
    NativeAudioEngine& operator=(const NativeAudioEngine&) = delete;

    // Each load unloads the previous item first. A load that fails leaves nothing loaded.
    Result<void> loadLocal(const std::string& pathUtf8, std::int64_t positionMs,
                           const NativeDspConfig& config);
    // Returns at once: the stream opens on the decoder thread.
    Result<void> loadLive(const std::string& urlUtf8, const NativeDspConfig& config);
    // Waits up to kPreRollWaitMs for the ring to fill before the output starts.
    Result<void> play();
    Result<void> pause();
    Result<void> stop();
    Result<void> seek(std::int64_t positionMs);
    Result<void> setVolume(double volume);
    Result<void> setStereoBalance(double balanceDb);
    void setPhaseInvert(bool left, bool right);
    // Never refused: NaN counts as 0 dB and the gain is clamped to ±12 dB.
    void setTrackGain(double gainDb);
    // While playing, waits up to kSwapAcknowledgeWaitMs for the render thread to take the graph.
    Result<void> configureDsp(const NativeDspConfig& config);
    // Both take effect when the next output opens.
    void setBitPerfect(bool enabled);
    void setOutputDevice(const std::string& deviceId);
    // Whether anything shows the spectrum (shown until told otherwise): while nothing does, the
    // analyzer's worker stays stopped and the render thread's blocks are not analysed. Shown
    // again, it starts from fresh windows for an item that is loaded.
    void setSpectrumShown(bool shown);
    // Never refused, and keeps the last error.
    void unload();
    // Also notices an item that stopped on its own (a lost or failed output, a decoder that
    // failed mid-way): the item then stops and the state says why.
    void snapshot(EngineSnapshot& out);

    std::uint32_t sampleRateHz() const { return rateHz_; }
    ItemState itemState() const { return state_; }
    const PcmRingBuffer& ring() const { return ring_; }

private:
    enum class ItemOutput { None, Shared, Exclusive };

    // What the current item holds. unload() stops the threads and outputs that use it, then
    // resets it whole.
    struct Item {
        ItemKind kind = ItemKind::None;
        std::unique_ptr<FfmpegFrameSource> ffmpegSource;
        std::unique_ptr<FallbackFrameSource> fallbackSource;
        ItemOutput output = ItemOutput::None;
        std::uint64_t totalFrames = 0;  // 0 when unknown
        int sourceChannels = 0;
        std::string decoderName;
        std::string liveUrl;
        // A live item's graph is built from it when its output opens.
        NativeDspConfig liveConfig;
    };

    // The last error becomes the outcome's text, or empty on success.
    Result<void> record(Result<void> outcome);
    Result<void> openLocal(const std::string& pathUtf8, std::int64_t positionMs,
                           const NativeDspConfig& config);
    Result<void> prepareLocal(const std::string& pathUtf8, std::int64_t positionMs,
                              const NativeDspConfig& config);
    Result<void> openLive(const std::string& urlUtf8, const NativeDspConfig& config);
    // The ring takes its storage with the first item; until then the state shows the capacity a
    // local item gets.
    Result<void> sizeRing(std::uint64_t capacityFrames);
    Result<void> openLiveOutput();
    // Fresh windows for the spectrum, its worker started only while something shows it.
    Result<void> restartSpectrum();
    Result<void> playItem();
    Result<void> pauseOutput();
    Result<void> stopItem();
    Result<void> seekItem(std::int64_t positionMs);
    Result<void> configure(const NativeDspConfig& config);

    void setUpRate(std::uint32_t rateHz);
    void rebuildForRate(std::uint32_t rateHz);
    Result<void> openOutput(std::uint32_t rateHz);
    Result<void> openSource(const std::string& pathUtf8);
    Result<void> installGraph(const NativeDspConfig& config);
    Result<void> decoderSeek(std::int64_t positionMs);
    Result<void> startThreads();
    Result<void> startDecoder();
    Result<void> preRollAndStart();
    void noticeStoppedItem();
    bool loaded() const;
    bool outputOpen() const;
    bool exclusiveActive() const;
    PcmFrameSource* source();

    EngineClock& clock_;
    std::unique_ptr<SharedModeOutput> shared_;
    std::unique_ptr<ExclusiveOutputPort> exclusive_;
    PcmRingBuffer ring_;
    bool ringSized_ = false;
    RenderPath render_;
    LiveGate liveGate_;
    LiveStreamStatus liveStatus_;
    DecoderWorker worker_;
    std::unique_ptr<SpectrumAnalyzer> spectrum_;

    ItemState state_ = ItemState::Empty;
    Item item_;

    // The engine rate: the current (or last) item's, kept across unload.
    std::uint32_t rateHz_ = kDefaultRateHz;
    // Output choice and what it produced; kept across unload.
    bool bitPerfectRequested_ = false;
    bool spectrumShown_ = true;
    std::string deviceId_;
    std::string deviceName_;
    std::string bitPerfectNote_;
    double trackGainDb_ = 0.0;
    std::string lastError_;
};

}  // namespace torvelina::engine
