#include "host/engine/native_audio_engine.h"

#include <cmath>
#include <system_error>
#include <utility>

#include "host/engine/decoder_seek.h"
#include "host/engine/native_dsp_graph.h"
#include "host/engine/native_engine_texts.h"
#include "host/engine/output/exclusive_stream_port.h"
#include "host/engine/output/portaudio_shared_mode_output.h"

namespace torvelina::engine {
namespace {

constexpr double kMaximumBalanceDb = 6.0;
constexpr double kMaximumTrackGainDb = 12.0;
constexpr int kSharedChannels = 2;
constexpr std::int32_t kSharedOutputBits = 32;
constexpr int kMaximumDsdRateHz = 96000;

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool isNetworkPath(const std::string& path) {
    return startsWith(path, "http://") || startsWith(path, "https://");
}

bool isValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = 0;
        std::uint32_t codePoint = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            codePoint = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            codePoint = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            codePoint = lead & 0x07;
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        const std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (codePoint < smallest[length] || codePoint > 0x10FFFF ||
            (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
            return false;
        }
        i += length;
    }
    return true;
}

std::int64_t framesToMs(std::uint64_t frames, std::uint32_t rateHz) {
    if (rateHz == 0) return 0;
    return static_cast<std::int64_t>(frames * 1000 / rateHz);
}

}  // namespace

NativeAudioEngine::NativeAudioEngine(NativeAudioEngineParts parts)
    : clock_(parts.clock != nullptr ? *parts.clock : SteadyEngineClock::instance()),
      shared_(parts.sharedOutput ? std::move(parts.sharedOutput) : makePortAudioSharedModeOutput()),
      exclusive_(parts.exclusiveOutput ? std::move(parts.exclusiveOutput) : makeAlsaExclusiveOutputPort()),
      ring_(PcmRingBuffer::kLocalCapacityFrames),
      render_(ring_, clock_),
      worker_(ring_, clock_) {
    setUpRate(kDefaultRateHz);
}

NativeAudioEngine::~NativeAudioEngine() {
    unload();
    render_.setSpectrum(nullptr);
}

bool NativeAudioEngine::fail(std::string& error, std::string text) {
    lastError_ = std::move(text);
    error = lastError_;
    return false;
}

bool NativeAudioEngine::outputOpen() const { return shared_->isOpen() || exclusive_->isOpen(); }

bool NativeAudioEngine::exclusiveActive() const { return exclusiveInUse_ && exclusive_->isOpen(); }

PcmFrameSource* NativeAudioEngine::source() {
    if (ffmpegSource_) return ffmpegSource_.get();
    if (fallbackSource_) return fallbackSource_.get();
    return nullptr;
}

void NativeAudioEngine::setUpRate(std::uint32_t rateHz) {
    const std::uint32_t rate = rateHz == 0 ? kDefaultRateHz : rateHz;
    liveGate_.setStartGoalFrames(std::uint64_t{3} * rate);
    if (rate == rateHz_ && rateSetUp_) return;
    rateHz_ = rate;
    render_.setSampleRate(rate);
    render_.setSpectrum(nullptr);
    spectrum_.reset();
    auto created = SpectrumAnalyzer::create(static_cast<double>(rate), 2);
    if (created) spectrum_ = std::move(created).value();
    render_.setSpectrum(spectrum_.get());
    rateSetUp_ = true;
}

bool NativeAudioEngine::openOutput(std::uint32_t rateHz, std::string& failure) {
    exclusiveInUse_ = false;
    if (bitPerfectRequested_) {
        std::string note;
        if (exclusive_->open(deviceId_, rateHz, render_.target(), note)) {
            exclusiveInUse_ = true;
            bitPerfectNote_.clear();
            deviceName_ = exclusive_->deviceName();
            return true;
        }
        bitPerfectNote_ = note;
    }
    auto opened = shared_->open(rateHz, deviceId_, render_.target());
    if (!opened) {
        failure = opened.errorMessage();
        return false;
    }
    deviceName_ = shared_->deviceName();
    return true;
}

bool NativeAudioEngine::openSource(const std::string& pathUtf8, std::string& failure) {
    const bool dsd = endsWith(pathUtf8, ".dsf") || endsWith(pathUtf8, ".DSF") || endsWith(pathUtf8, ".dff");
    FfmpegDecoder::Opened opened = FfmpegDecoder::open(pathUtf8, dsd ? kMaximumDsdRateHz : 0);
    if (opened.decoder) {
        const FfmpegDecoderInfo info = opened.decoder->info();
        const std::uint32_t rate =
            info.sampleRateHz > 0 ? static_cast<std::uint32_t>(info.sampleRateHz) : kDefaultRateHz;
        ffmpegSource_ = std::make_unique<FfmpegFrameSource>(std::move(opened.decoder));
        sourceChannels_ = info.channels;
        decoderName_ = info.codecName;
        setUpRate(rate);
        totalFrames_ = info.durationMs > 0 ? static_cast<std::uint64_t>(info.durationMs) * rateHz_ / 1000 : 0;
        decoderOpen_ = true;
        return true;
    }
    auto fallback = std::make_unique<FallbackFrameSource>();
    auto result = fallback->decoder().open(pathUtf8);
    if (!result) {
        failure = result.errorMessage();
        return false;
    }
    setUpRate(fallback->decoder().sampleRateHz());
    totalFrames_ = fallback->decoder().totalFrames();
    decoderName_.clear();
    fallbackSource_ = std::move(fallback);
    decoderOpen_ = true;
    return true;
}

bool NativeAudioEngine::installGraph(const NativeDspConfig& config, std::string& failure) {
    auto built = NativeDspGraph::build(config, rateHz_);
    if (!built) {
        failure = built.errorMessage();
        return false;
    }
    render_.installDirect(std::move(built).value());
    return true;
}

bool NativeAudioEngine::decoderSeek(std::int64_t positionMs, std::string& failure) {
    auto resumed = seekAndFlush(decoderOpen_ ? source() : nullptr, positionMs, ring_);
    if (!resumed) {
        failure = resumed.errorMessage();
        return false;
    }
    render_.setPositionFrames(resumed.value());
    render_.resetTailDetector();
    render_.resetOnSeek();
    if (spectrum_) (void)spectrum_->restart();
    return true;
}

bool NativeAudioEngine::startThreads(std::string& failure) {
    if (spectrum_) {
        (void)spectrum_->restart();
        auto started = spectrum_->start();
        if (!started) {
            failure = texts::kThreadStartFailed + started.errorMessage();
            return false;
        }
    }
    try {
        if (PcmFrameSource* from = source()) {
            worker_.startFile(*from, itemIsNetwork_ ? SourceOrigin::NetworkFile : SourceOrigin::LocalFile);
        }
    } catch (const std::system_error& e) {
        worker_.stop();
        failure = texts::kThreadStartFailed + std::string(e.what());
        return false;
    }
    return true;
}

bool NativeAudioEngine::loadLocal(const std::string& pathUtf8, std::int64_t positionMs,
                                  const NativeDspConfig& config, std::string& error) {
    unload();
    clearError();
    render_.resetCounters();
    liveStatus_.setState(LiveState::Off);
    liveStatus_.setError({});
    ring_.setCapacityFrames(isNetworkPath(pathUtf8) ? PcmRingBuffer::kNetworkCapacityFrames
                                                    : PcmRingBuffer::kLocalCapacityFrames);
    if (pathUtf8.empty()) return fail(error, texts::kLocalPathEmpty);
    itemIsNetwork_ = isNetworkPath(pathUtf8);
    std::string failure;
    if (!openSource(pathUtf8, failure) || !openOutput(rateHz_, failure) || !installGraph(config, failure) ||
        !decoderSeek(positionMs, failure)) {
        unload();
        return fail(error, failure);
    }
    loaded_ = true;
    // A half-started item is undone, never left loaded without its threads.
    if (!startThreads(failure)) {
        unload();
        return fail(error, failure);
    }
    return true;
}

bool NativeAudioEngine::loadLive(const std::string& urlUtf8, const NativeDspConfig& config,
                                 std::string& error) {
    unload();
    clearError();
    render_.resetCounters();
    if (urlUtf8.empty()) return fail(error, texts::kStationUrlEmpty);
    if (!isValidUtf8(urlUtf8)) return fail(error, texts::kStationUrlNotUtf8);
    liveUrl_ = urlUtf8;
    storedConfig_ = config;
    liveOutputReady_ = false;
    liveStatus_.resetForNewStream();
    liveGate_.reset();
    render_.setLiveRate(0);
    render_.setLiveGate(&liveGate_);
    ring_.setCapacityFrames(PcmRingBuffer::kNetworkCapacityFrames);
    live_ = true;
    liveStatus_.setState(LiveState::Connecting);
    std::string failure;
    try {
        worker_.startLive(LiveStreamRequest{liveUrl_, LiveStreamOptions{}}, liveStatus_, liveGate_);
    } catch (const std::system_error& e) {
        worker_.stop();
        unload();
        return fail(error, texts::kThreadStartFailed + std::string(e.what()));
    }
    return true;
}

bool NativeAudioEngine::preRollAndStart(std::string& error) {
    const std::int64_t deadlineUs = clock_.nowUs() + kPreRollWaitMs * 1000;
    while (ring_.fillFrames() < static_cast<std::uint64_t>(kPreRollFrames) && !ring_.endOfStream() &&
           clock_.nowUs() < deadlineUs) {
        clock_.sleepMs(1);
    }
    if (exclusiveActive()) {
        std::string failure;
        if (!exclusive_->start(failure)) return fail(error, texts::kExclusiveStartFailed + failure);
    } else {
        auto started = shared_->start();
        if (!started) return fail(error, texts::kSharedStartFailed + started.errorMessage());
    }
    playing_ = true;
    return true;
}

bool NativeAudioEngine::play(std::string& error) {
    noticeLostOutput();
    clearError();
    if (live_ && !liveOutputReady_) {
        const std::uint32_t streamRate = liveStatus_.streamRateHz();
        if (streamRate == 0) return fail(error, texts::kStationConnecting);
        setUpRate(streamRate);
        render_.setLiveRate(streamRate);
        std::string failure;
        if (!openOutput(rateHz_, failure)) return fail(error, failure);
        decoderOpen_ = true;
        loaded_ = true;
        if (!installGraph(storedConfig_, failure)) {
            loaded_ = false;
            return fail(error, failure);
        }
        if (spectrum_) {
            (void)spectrum_->restart();
            (void)spectrum_->start();
        }
        liveOutputReady_ = true;
    }
    if (!loaded_ || !outputOpen()) return fail(error, texts::kNothingLoaded);
    if ((ring_.completed() || needsRestart_) && !live_) {
        std::string failure;
        if (!seek(0, failure)) return fail(error, failure);
    }
    if (playing_) return true;
    return preRollAndStart(error);
}

bool NativeAudioEngine::pause(std::string& error) {
    clearError();
    if (exclusiveActive() && playing_) {
        playing_ = false;
        std::string failure;
        if (!exclusive_->stop(failure)) return fail(error, texts::kExclusiveFailed + failure);
    } else if (shared_->isOpen() && playing_) {
        auto stopped = shared_->stop();
        if (!stopped) return fail(error, texts::kSharedPauseFailed + stopped.errorMessage());
    }
    playing_ = false;
    return true;
}

bool NativeAudioEngine::stop(std::string& error) {
    if (!pause(error)) return false;
    if (live_) return true;
    return seek(0, error);
}

bool NativeAudioEngine::seek(std::int64_t positionMs, std::string& error) {
    noticeLostOutput();
    clearError();
    if (live_) return fail(error, texts::kLiveNotSeekable);
    if (!loaded_ || !decoderOpen_) return fail(error, texts::kSeekBeforeLoad);
    const bool wasPlaying = playing_;
    if (wasPlaying && !pause(error)) return false;
    worker_.stop();
    std::string failure;
    if (!decoderSeek(positionMs, failure)) {
        // The decoder is somewhere unknown: leave the item stopped rather than let a later
        // play run the output on an empty ring with no decoder thread. Play seeks to the
        // start first.
        ring_.flush();
        ring_.setEnd(StreamEnd::Failed);
        needsRestart_ = true;
        playing_ = false;
        return fail(error, failure);
    }
    try {
        worker_.startFile(*source(), itemIsNetwork_ ? SourceOrigin::NetworkFile : SourceOrigin::LocalFile);
    } catch (const std::system_error& e) {
        worker_.stop();
        ring_.setEnd(StreamEnd::Failed);
        needsRestart_ = true;
        return fail(error, texts::kThreadStartFailed + std::string(e.what()));
    }
    needsRestart_ = false;
    if (wasPlaying) return play(error);
    return true;
}

bool NativeAudioEngine::setVolume(double volume, std::string& error) {
    clearError();
    if (!std::isfinite(volume) || volume < 0.0 || volume > 1.0) {
        return fail(error, texts::kVolumeOutOfRange);
    }
    render_.setVolumeTarget(static_cast<float>(volume));
    return true;
}

bool NativeAudioEngine::setStereoBalance(double balanceDb, std::string& error) {
    clearError();
    if (!std::isfinite(balanceDb) || balanceDb < -kMaximumBalanceDb || balanceDb > kMaximumBalanceDb) {
        return fail(error, texts::kBalanceOutOfRange);
    }
    const double left = balanceDb > 0.0 ? std::pow(10.0, -balanceDb / 20.0) : 1.0;
    const double right = balanceDb < 0.0 ? std::pow(10.0, balanceDb / 20.0) : 1.0;
    render_.setBalanceTargets(static_cast<float>(left), static_cast<float>(right));
    return true;
}

void NativeAudioEngine::setPhaseInvert(bool left, bool right) { render_.setPhaseInvert(left, right); }

void NativeAudioEngine::setTrackGain(double gainDb, std::string& error) {
    double gain = std::isnan(gainDb) ? 0.0 : gainDb;
    gain = std::fmin(std::fmax(gain, -kMaximumTrackGainDb), kMaximumTrackGainDb);
    trackGainDb_ = gain;
    render_.setTrackGainTarget(gain == 0.0 ? 1.0f : static_cast<float>(std::pow(10.0, gain / 20.0)));
    error.clear();
}

bool NativeAudioEngine::configureDsp(const NativeDspConfig& config, std::string& error) {
    noticeLostOutput();
    clearError();
    if (live_ && !liveOutputReady_) {
        storedConfig_ = config;
        return true;
    }
    if (!loaded_ || !outputOpen()) return fail(error, texts::kConfigureBeforeLoad);
    render_.freeRetired();
    render_.clearAcknowledged();
    auto built = NativeDspGraph::build(config, rateHz_);
    if (!built) return fail(error, built.errorMessage());
    if (!playing_) {
        render_.installDirect(std::move(built).value());
        return true;
    }
    auto swapped = render_.swapWhilePlaying(std::move(built).value());
    if (!swapped) return fail(error, swapped.errorMessage());
    return true;
}

void NativeAudioEngine::setBitPerfect(bool enabled) { bitPerfectRequested_ = enabled; }

void NativeAudioEngine::setOutputDevice(const std::string& deviceId) { deviceId_ = deviceId; }

void NativeAudioEngine::closeSource() {
    ffmpegSource_.reset();
    fallbackSource_.reset();
    sourceChannels_ = 0;
    decoderName_.clear();
    decoderOpen_ = false;
}

void NativeAudioEngine::unload() {
    const std::string keptError = lastError_;  // unloading is not an operation of its own
    std::string ignored;
    pause(ignored);
    lastError_ = keptError;
    loaded_ = false;
    worker_.stop();
    if (spectrum_) {
        spectrum_->stop();
        (void)spectrum_->restart();
    }
    if (exclusive_->isOpen()) {
        std::string stopFailure;
        exclusive_->stop(stopFailure);
        exclusive_->close();
    }
    exclusiveInUse_ = false;
    closeSource();
    if (shared_->isOpen()) shared_->close();
    render_.releaseGraphs();
    render_.snapGains();
    render_.telemetry().storeLimiter(0.0);
    playing_ = false;
    ring_.flush();
    render_.setPositionFrames(0);
    totalFrames_ = 0;
    render_.resetTailDetector();
    live_ = false;
    needsRestart_ = false;
    liveOutputReady_ = false;
    render_.setLiveGate(nullptr);
    render_.setLiveRate(0);
    liveStatus_.setStreamRateHz(0);
    if (liveStatus_.state() != LiveState::Failed) liveStatus_.setState(LiveState::Off);
}

void NativeAudioEngine::noticeLostOutput() {
    if (!playing_) return;
    const bool lost = exclusiveActive() ? exclusive_->deviceLost() : shared_->deviceLost();
    if (!lost) return;
    std::string ignored;
    pause(ignored);
    playing_ = false;
    lastError_ = texts::kOutputDeviceLost;
}

void NativeAudioEngine::snapshot(EngineSnapshot& out) {
    noticeLostOutput();
    out = EngineSnapshot{};
    const bool exclusive = exclusiveActive();
    out.available = shared_->contextReady() || shared_->isOpen() || exclusive;
    out.loaded = loaded_;
    out.playing = playing_;
    out.completed = ring_.completed();
    const RenderPath::NodeFlags flags = render_.nodeFlags();
    out.dynamicEnabled = flags.dynamicEnabled;
    out.compressorEnabled = flags.compressorEnabled;
    out.bassEnabled = flags.bassEnabled;
    out.crystalEnabled = flags.crystalEnabled;
    out.reverbEnabled = flags.reverbEnabled;
    if (exclusive) {
        out.sampleRateHz = static_cast<std::int32_t>(exclusive_->sampleRateHz());
        out.channels = static_cast<std::int32_t>(exclusive_->channels());
        out.outputBits = exclusive_->bitDepth();
        out.exclusiveLatencyMs = exclusive_->latencyMs();
    } else if (shared_->isOpen()) {
        out.sampleRateHz = static_cast<std::int32_t>(shared_->sampleRateHz());
        out.channels = kSharedChannels;
        out.outputBits = kSharedOutputBits;
    }
    out.bitPerfectRequested = bitPerfectRequested_;
    out.exclusiveActive = exclusive;
    out.bitPerfectNote = bitPerfectNote_;
    out.deviceName = deviceName_;
    out.trackGainDb = trackGainDb_;
    out.positionMs = framesToMs(render_.positionFrames(), rateHz_);
    out.durationMs = framesToMs(totalFrames_, rateHz_);
    out.volume = render_.volumeTarget();
    out.underrunCount = static_cast<std::int64_t>(render_.underrunCount());
    out.callbackCount = static_cast<std::int64_t>(render_.callbackCount());
    out.maxCallbackMicros = static_cast<std::int64_t>(render_.maxCallbackMicros());
    out.clippedFrames = static_cast<std::int64_t>(render_.clippedSamples());
    out.channelPeakLeft = render_.peakLeft();
    out.channelPeakRight = render_.peakRight();
    const std::uint64_t fill = ring_.fillFrames();
    out.bufferFillFrames = static_cast<std::int64_t>(fill);
    out.bufferCapacityFrames = static_cast<std::int64_t>(ring_.capacityFrames());
    if (spectrum_) {
        const SpectrumSnapshot spectrum = spectrum_->snapshot();
        for (int i = 0; i < kSpectrumBandCount; ++i) out.spectrum[i] = spectrum.bands[i];
        out.spectrumWindowCount = static_cast<std::int64_t>(spectrum.windowCount);
        out.spectrumDroppedSampleCount = static_cast<std::int64_t>(spectrum.droppedSampleCount);
    }
    render_.telemetry().copyTo(out);
    out.error = lastError_;
    out.live = live_;
    const LiveState stored = liveStatus_.state();
    if (live_) {
        LiveState reported = stored;
        if (stored == LiveState::Buffering && playing_) {
            reported = liveGate_.buffering() ? LiveState::Stalled : LiveState::Playing;
        }
        out.liveState = static_cast<std::int32_t>(reported);
        out.liveStallCount = static_cast<std::int64_t>(liveGate_.stallCount());
        out.liveIntakeRatio = liveGate_.intakeRatio();
        out.liveNetSpeedKbps = liveStatus_.netSpeedKbps();
        out.liveMeasuredBitrateKbps = liveStatus_.measuredBitrateKbps();
        const std::uint32_t streamRate = liveStatus_.streamRateHz();
        const std::uint32_t rate = streamRate != 0 ? streamRate : rateHz_;
        out.liveBufferedMs = framesToMs(fill, rate);
        out.liveStartGoalMs = framesToMs(liveGate_.startGoalFrames(), rate);
    } else {
        out.liveState = static_cast<std::int32_t>(stored);
    }
    const LiveStreamTexts liveTexts = liveStatus_.texts();
    out.liveError = liveTexts.error;
    out.liveBitrateKbps = liveTexts.bitrateKbps;
    out.liveTitle = liveTexts.title;
    out.liveStation = liveTexts.station;
    out.decoderName = live_ ? liveTexts.codecName : decoderName_;
}

}  // namespace torvelina::engine
