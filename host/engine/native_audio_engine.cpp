/*
 * Runs one playback item at a time as a state machine: a load drops the old item and prepares the
 * new one, and play starts the output after a short wait for decoded frames. The decoder worker
 * fills ring_, and the output's thread drains it through render_, so a seek stops both before
 * moving the source. A live item opens in two stages, because its output and graph need a rate
 * that is known only once the stream is open. Nothing reports a lost output by itself: play, seek,
 * configureDsp and snapshot each look for one first.
 */
#include "host/engine/native_audio_engine.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "host/engine/decode/input_options.h"
#include "host/engine/decoder_seek.h"
#include "host/engine/native_dsp_graph.h"
#include "host/engine/native_engine_texts.h"
#include "host/engine/output/exclusive_stream_port.h"
#include "host/engine/output/wasapi_error_text.h"
#include "platform/base/utf8.h"
#include "platform/ffmpeg/ffmpeg_library.h"

namespace torvelina::engine {
namespace {

constexpr double kMaximumBalanceDb = 6.0;
constexpr double kMaximumTrackGainDb = 12.0;
constexpr int kSharedChannels = 2;
constexpr std::int32_t kSharedOutputBits = 32;
constexpr int kMaximumDsdRateHz = 96000;

bool endsWith(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The name the desktop's mixer shows for what plays: the file's own name, or the station's address.
std::string mediaTitleOf(const std::string& location) {
    const std::size_t slash = location.find_last_of('/');
    if (slash == std::string::npos || slash + 1 == location.size() ||
        location.find("://") != std::string::npos) {
        return location;
    }
    return location.substr(slash + 1);
}

// The division truncates, so 1000 frames at 48000 Hz give 20 ms. A rate of 0 gives 0 instead of
// dividing by zero.
std::int64_t framesToMs(std::uint64_t frames, std::uint32_t rateHz) {
    if (rateHz == 0) return 0;
    return static_cast<std::int64_t>(frames * 1000 / rateHz);
}

}  // namespace

// Members are initialised in the order the class declares them, not the order written here. ring_
// and clock_ must stay declared ahead of render_ and worker_, which are constructed from them.
NativeAudioEngine::NativeAudioEngine(NativeAudioEngineParts parts)
    : clock_(parts.clock != nullptr ? *parts.clock : SteadyEngineClock::instance()),
      shared_(parts.sharedOutput ? std::move(parts.sharedOutput) : makeSharedModeOutput()),
      exclusive_(parts.exclusiveOutput ? std::move(parts.exclusiveOutput) : makeAlsaExclusiveOutputPort()),
      // Its 2 MB (pre-faulted for the audio thread) come with the first item, not while idle.
      ring_(PcmRingBuffer::StorageLater{}),
      render_(ring_, clock_),
      worker_(ring_, clock_) {
    // The live start goal is three seconds of audio, 144000 frames at 48000 Hz. setUpRate applies
    // the same rule to later rates.
    liveGate_.setStartGoalFrames(std::uint64_t{3} * kDefaultRateHz);
    rebuildForRate(kDefaultRateHz);
}

NativeAudioEngine::~NativeAudioEngine() {
    unload();
    // spectrum_ is declared after render_ and so destroyed before it; render_ must not be left
    // pointing at an analyzer that is gone.
    render_.setSpectrum(nullptr);
}

Result<void> NativeAudioEngine::record(Result<void> outcome) {
    if (outcome) {
        // Success also wipes an older error, so a volume change that works clears the text a
        // failed play left behind.
        lastError_.clear();
    } else {
        lastError_ = outcome.errorMessage();
    }
    return outcome;
}

// NeedsRestart counts as loaded because play can still bring the item back. AwaitingLiveOutput
// does not, so a station is reported as not loaded until a play has opened its output.
bool NativeAudioEngine::loaded() const {
    return state_ == ItemState::Paused || state_ == ItemState::Playing || state_ == ItemState::NeedsRestart;
}

bool NativeAudioEngine::outputOpen() const { return shared_->isOpen() || exclusive_->isOpen(); }

bool NativeAudioEngine::exclusiveActive() const {
    return item_.output == ItemOutput::Exclusive && exclusive_->isOpen();
}

// Null for an empty engine and also for a live item, whose stream is opened by the worker and
// never stored in item_.
PcmFrameSource* NativeAudioEngine::source() {
    if (item_.ffmpegSource) return item_.ffmpegSource.get();
    if (item_.fallbackSource) return item_.fallbackSource.get();
    return nullptr;
}

void NativeAudioEngine::setUpRate(std::uint32_t rateHz) {
    const std::uint32_t rate = rateHz == 0 ? kDefaultRateHz : rateHz;
    // The goal is set on each call, but the render path and analyzer are rebuilt only when the
    // rate differs from the last item's, so two 44100 Hz files in a row share one analyzer.
    liveGate_.setStartGoalFrames(std::uint64_t{3} * rate);
    if (rate != rateHz_) rebuildForRate(rate);
}

void NativeAudioEngine::rebuildForRate(std::uint32_t rateHz) {
    rateHz_ = rateHz;
    render_.setSampleRate(rateHz);
    // The render path lets go of the old analyzer before it is destroyed. If create() fails,
    // spectrum_ stays null and playback goes on without a spectrum, which is why the other methods
    // test the pointer.
    render_.setSpectrum(nullptr);
    spectrum_.reset();
    auto created = SpectrumAnalyzer::create(static_cast<double>(rateHz), 2);
    if (created) spectrum_ = std::move(created).value();
    render_.setSpectrum(spectrum_.get());
}

Result<void> NativeAudioEngine::openOutput(std::uint32_t rateHz) {
    item_.output = ItemOutput::None;
    // A refused exclusive open is not an error here: its text becomes bitPerfectNote_ and the
    // shared output is tried instead. Only a shared output that fails to open makes this method
    // fail.
    if (bitPerfectRequested_) {
        auto opened = exclusive_->open(deviceId_, rateHz, render_.target());
        if (opened) {
            item_.output = ItemOutput::Exclusive;
            bitPerfectNote_.clear();
            deviceName_ = exclusive_->deviceName();
            return {};
        }
        bitPerfectNote_ = opened.errorMessage();
    }
    TORVELINA_TRY(shared_->open(rateHz, deviceId_, render_.target()));
    item_.output = ItemOutput::Shared;
    deviceName_ = shared_->deviceName();
    return {};
}

Result<void> NativeAudioEngine::openSource(const std::string& pathUtf8) {
    const bool dsd = endsWith(pathUtf8, ".dsf") || endsWith(pathUtf8, ".DSF") || endsWith(pathUtf8, ".dff");
    auto opened = FfmpegDecoder::open(pathUtf8, dsd ? kMaximumDsdRateHz : 0);
    if (opened) {
        // The info is copied out now because the decoder is moved into the frame source a few
        // lines down.
        const FfmpegDecoderInfo info = opened.value()->info();
        const std::uint32_t rate =
            info.sampleRateHz > 0 ? static_cast<std::uint32_t>(info.sampleRateHz) : kDefaultRateHz;
        item_.ffmpegSource = std::make_unique<FfmpegFrameSource>(std::move(opened).value());
        item_.sourceChannels = info.channels;
        item_.decoderName = info.codecName;
        // The rate has to be settled before the length is worked out, since totalFrames is counted
        // at rateHz_. A file of 180000 ms at 44100 Hz gives 7938000 frames; an unknown duration
        // gives 0.
        setUpRate(rate);
        item_.totalFrames =
            info.durationMs > 0 ? static_cast<std::uint64_t>(info.durationMs) * rateHz_ / 1000 : 0;
        return {};
    }
    // FFmpeg's own refusal is not shown: the fallback decoder's text says why neither opened.
    // An FFmpeg that could not be loaded is: it is why every format but the fallback's fails.
    auto fallback = std::make_unique<FallbackFrameSource>();
    if (Result<void> local = fallback->decoder().open(pathUtf8); !local) {
        if (!FfmpegLibrary::instance().ok()) return local.error().prefixed(opened.errorMessage() + "; ");
        return local.error();
    }
    // Rate and length are read before the source is moved into item_, after which the local
    // pointer is null.
    setUpRate(fallback->decoder().sampleRateHz());
    item_.totalFrames = fallback->decoder().totalFrames();
    item_.fallbackSource = std::move(fallback);
    return {};
}

// Needs the output stopped, because the graph goes in without the hand-over that configure() uses
// while playing. It is built for rateHz_, so setUpRate must have run for this item.
Result<void> NativeAudioEngine::installGraph(const NativeDspConfig& config) {
    TORVELINA_TRY_ASSIGN(auto graph, NativeDspGraph::build(config, rateHz_));
    render_.installDirect(std::move(graph));
    return {};
}

// Call only while the decoder worker is stopped, as this moves the source and flushes the ring the
// worker fills. The position is taken from the frame the seek returns, not from positionMs, so the
// reported time follows where decoding resumes. If the seek fails, the render state is left as it
// was.
Result<void> NativeAudioEngine::decoderSeek(std::int64_t positionMs) {
    TORVELINA_TRY_ASSIGN(const std::uint64_t resumedFrame, seekAndFlush(source(), positionMs, ring_));
    render_.setPositionFrames(resumedFrame);
    render_.resetTailDetector();
    render_.resetOnSeek();
    if (spectrum_) (void)spectrum_->restart();
    return {};
}

Result<void> NativeAudioEngine::startDecoder() {
    PcmFrameSource* from = source();
    // No source means nothing to start, and that counts as success.
    if (from == nullptr) return {};
    const SourceOrigin origin =
        item_.kind == ItemKind::NetworkFile ? SourceOrigin::NetworkFile : SourceOrigin::LocalFile;
    return worker_.startFile(*from, origin).prefixed(texts::kThreadStartFailed);
}

Result<void> NativeAudioEngine::startThreads() {
    TORVELINA_TRY(restartSpectrum().prefixed(texts::kThreadStartFailed));
    return startDecoder();
}

Result<void> NativeAudioEngine::restartSpectrum() {
    if (!spectrum_) return {};
    (void)spectrum_->restart();
    if (!spectrumShown_) return {};
    return spectrum_->start();
}

Result<void> NativeAudioEngine::loadLocal(const std::string& pathUtf8, std::int64_t positionMs,
                                          const NativeDspConfig& config) {
    unload();
    return record(openLocal(pathUtf8, positionMs, config));
}

Result<void> NativeAudioEngine::openLocal(const std::string& pathUtf8, std::int64_t positionMs,
                                          const NativeDspConfig& config) {
    render_.resetCounters();
    // The live status outlives unload(), and snapshot reports its state and error for files too.
    // Without this, a station's failure would still show beside the local file.
    liveStatus_.setState(LiveState::Off);
    liveStatus_.setError({});
    const bool network = isNetworkPath(pathUtf8);
    TORVELINA_TRY(
        sizeRing(network ? PcmRingBuffer::kNetworkCapacityFrames : PcmRingBuffer::kLocalCapacityFrames));
    // The returns up to here happen before item_ and state_ are set, so they have nothing to undo.
    if (pathUtf8.empty()) return Error{texts::kLocalPathEmpty};
    item_.kind = network ? ItemKind::NetworkFile : ItemKind::LocalFile;
    // A half-opened item is undone, never left loaded without its threads.
    Result<void> prepared = prepareLocal(pathUtf8, positionMs, config);
    if (!prepared) unload();
    return prepared;
}

// The order follows the data. openSource settles rateHz_, which openOutput and installGraph then
// use, and decoderSeek must place the source and empty the ring before startThreads lets the
// worker fill it.
Result<void> NativeAudioEngine::prepareLocal(const std::string& pathUtf8, std::int64_t positionMs,
                                             const NativeDspConfig& config) {
    TORVELINA_TRY(openSource(pathUtf8));
    shared_->setMediaTitle(mediaTitleOf(pathUtf8));
    TORVELINA_TRY(openOutput(rateHz_));
    TORVELINA_TRY(installGraph(config));
    TORVELINA_TRY(decoderSeek(positionMs));
    state_ = ItemState::Paused;
    return startThreads();
}

Result<void> NativeAudioEngine::sizeRing(std::uint64_t capacityFrames) {
    ringSized_ = true;
    return ring_.setCapacityFrames(capacityFrames);
}

Result<void> NativeAudioEngine::loadLive(const std::string& urlUtf8, const NativeDspConfig& config) {
    unload();
    return record(openLive(urlUtf8, config));
}

Result<void> NativeAudioEngine::openLive(const std::string& urlUtf8, const NativeDspConfig& config) {
    render_.resetCounters();
    if (urlUtf8.empty()) return Error{texts::kStationUrlEmpty};
    if (!isValidUtf8(urlUtf8)) return Error{texts::kStationUrlNotUtf8};
    item_.kind = ItemKind::Live;
    item_.liveUrl = urlUtf8;
    // The graph cannot be built until the stream's rate is known, so the settings wait here.
    // configure() replaces them if they change before the first play.
    item_.liveConfig = config;
    liveStatus_.resetForNewStream();
    liveGate_.reset();
    // Rate 0 stands until openLiveOutput passes the real one.
    render_.setLiveRate(0);
    render_.setLiveGate(&liveGate_);
    state_ = ItemState::AwaitingLiveOutput;
    Result<void> started = sizeRing(PcmRingBuffer::kNetworkCapacityFrames);
    if (started) {
        liveStatus_.setState(LiveState::Connecting);
        started =
            worker_.startLive(LiveStreamRequest{item_.liveUrl, LiveStreamOptions{}}, liveStatus_, liveGate_)
                .prefixed(texts::kThreadStartFailed);
    }
    if (!started) unload();
    return started;
}

Result<void> NativeAudioEngine::openLiveOutput() {
    const std::uint32_t streamRate = liveStatus_.streamRateHz();
    // The state stays AwaitingLiveOutput on this return, so a play that comes too early is refused
    // but a later one tries again.
    if (streamRate == 0) return Error{texts::kStationConnecting};
    setUpRate(streamRate);
    render_.setLiveRate(streamRate);
    shared_->setMediaTitle(mediaTitleOf(item_.liveUrl));
    TORVELINA_TRY(openOutput(rateHz_));
    TORVELINA_TRY(installGraph(item_.liveConfig));
    (void)restartSpectrum();  // the spectrum is a view; the station plays without it
    state_ = ItemState::Paused;
    return {};
}

// The result of the wait is dropped: after 250 ms the output starts even if fewer than 4096 frames
// (about 85 ms at 48000 Hz) are ready. Playing is set only after the start succeeds, so a refused
// start leaves the item paused.
Result<void> NativeAudioEngine::preRollAndStart() {
    (void)ring_.waitForFill(static_cast<std::uint64_t>(kPreRollFrames), clock_, kPreRollWaitMs);
    if (exclusiveActive()) {
        TORVELINA_TRY(exclusive_->start().prefixed(texts::kExclusiveStartFailed));
    } else {
        TORVELINA_TRY(shared_->start().prefixed(texts::kSharedStartFailed));
    }
    state_ = ItemState::Playing;
    return {};
}

Result<void> NativeAudioEngine::play() {
    // Must come first: playItem returns at once for an item marked Playing, so one whose device
    // was lost would otherwise never be started again.
    noticeStoppedItem();
    return record(playItem());
}

Result<void> NativeAudioEngine::playItem() {
    if (state_ == ItemState::AwaitingLiveOutput) TORVELINA_TRY(openLiveOutput());
    if (!loaded() || !outputOpen()) return Error{texts::kNothingLoaded};
    // An item that reached its end, or whose decoder is at no known place, is taken back to the
    // start first. A live item has no start to return to and skips this.
    if ((ring_.completed() || state_ == ItemState::NeedsRestart) && item_.kind != ItemKind::Live) {
        TORVELINA_TRY(seekItem(0));
    }
    // seekItem(0) resumes an item that was still marked Playing, so the output may already be
    // running by now and must not be started twice.
    if (state_ == ItemState::Playing) return {};
    return preRollAndStart();
}

Result<void> NativeAudioEngine::pause() { return record(pauseOutput()); }

Result<void> NativeAudioEngine::pauseOutput() {
    if (state_ != ItemState::Playing) return {};
    if (exclusiveActive()) {
        // Set before the stop, unlike in the shared branch, so an exclusive output that refuses to
        // stop still leaves the item paused.
        state_ = ItemState::Paused;
        return exclusive_->stop().prefixed(texts::kExclusiveFailed);
    }
    // A shared output that refuses to stop is still playing.
    if (shared_->isOpen()) TORVELINA_TRY(shared_->stop().prefixed(texts::kSharedPauseFailed));
    state_ = ItemState::Paused;
    return {};
}

Result<void> NativeAudioEngine::stop() { return record(stopItem()); }

Result<void> NativeAudioEngine::stopItem() {
    TORVELINA_TRY(pauseOutput());
    // For a station, stop is only a pause of the output; the worker keeps receiving the stream.
    if (item_.kind == ItemKind::Live) return {};
    return seekItem(0);
}

Result<void> NativeAudioEngine::seek(std::int64_t positionMs) {
    noticeStoppedItem();
    return record(seekItem(positionMs));
}

Result<void> NativeAudioEngine::seekItem(std::int64_t positionMs) {
    if (item_.kind == ItemKind::Live) return Error{texts::kLiveNotSeekable};
    if (!loaded() || source() == nullptr) return Error{texts::kSeekBeforeLoad};
    // Remembered now because the pause below changes state_, and the end of the method needs to
    // know whether to resume.
    const bool wasPlaying = state_ == ItemState::Playing;
    // A refused pause returns here, before the decoder thread or the ring has been touched.
    if (wasPlaying) TORVELINA_TRY(pauseOutput());
    // What a paused output still holds belongs to the old place.
    if (shared_->isOpen()) shared_->discardQueued();
    // The worker reads the source and writes the ring, so it has to be stopped before decoderSeek
    // changes either.
    worker_.stop();
    if (Result<void> sought = decoderSeek(positionMs); !sought) {
        // The decoder is somewhere unknown: leave the item stopped rather than let a later
        // play run the output on an empty ring with no decoder thread. Play seeks to the
        // start first.
        ring_.flush();
        ring_.setEnd(StreamEnd::Failed);
        state_ = ItemState::NeedsRestart;
        return sought;
    }
    // The seek itself worked, but without a decoder thread nothing would fill the ring, so the
    // item is marked for a restart just as after a failed seek.
    if (Result<void> started = startDecoder(); !started) {
        ring_.setEnd(StreamEnd::Failed);
        state_ = ItemState::NeedsRestart;
        return started;
    }
    // Clears NeedsRestart now that the decoder runs from a known place. Otherwise the next play
    // would jump back to the beginning instead of staying at positionMs.
    state_ = ItemState::Paused;
    if (wasPlaying) return playItem();
    return {};
}

Result<void> NativeAudioEngine::setVolume(double volume) {
    // The finite test is needed because NaN makes both range comparisons false and would slip
    // through them.
    if (!std::isfinite(volume) || volume < 0.0 || volume > 1.0) {
        return record(Error{texts::kVolumeOutOfRange});
    }
    render_.setVolumeTarget(static_cast<float>(volume));
    return record({});
}

Result<void> NativeAudioEngine::setStereoBalance(double balanceDb) {
    if (!std::isfinite(balanceDb) || balanceDb < -kMaximumBalanceDb || balanceDb > kMaximumBalanceDb) {
        return record(Error{texts::kBalanceOutOfRange});
    }
    // Balance only turns the opposite side down and never raises one. At +6 dB the right stays at
    // 1.0 and the left drops to about 0.50; at 0 dB both stay at 1.0.
    const double left = balanceDb > 0.0 ? std::pow(10.0, -balanceDb / 20.0) : 1.0;
    const double right = balanceDb < 0.0 ? std::pow(10.0, balanceDb / 20.0) : 1.0;
    render_.setBalanceTargets(static_cast<float>(left), static_cast<float>(right));
    return record({});
}

void NativeAudioEngine::setPhaseInvert(bool left, bool right) { render_.setPhaseInvert(left, right); }

void NativeAudioEngine::setTrackGain(double gainDb) {
    // NaN is replaced before the clamp because fmax returns its other operand for NaN, which would
    // turn it into -12 dB. Infinities are left to the clamp: a gain of +20 dB or infinity ends as
    // 12 dB, a factor of about 3.98.
    double gain = std::isnan(gainDb) ? 0.0 : gainDb;
    gain = std::fmin(std::fmax(gain, -kMaximumTrackGainDb), kMaximumTrackGainDb);
    trackGainDb_ = gain;
    render_.setTrackGainTarget(gain == 0.0 ? 1.0f : static_cast<float>(std::pow(10.0, gain / 20.0)));
}

Result<void> NativeAudioEngine::configureDsp(const NativeDspConfig& config) {
    noticeStoppedItem();
    return record(configure(config));
}

Result<void> NativeAudioEngine::configure(const NativeDspConfig& config) {
    // There is no graph or output yet, so the settings are only stored for openLiveOutput, and a
    // fault in them shows up at play rather than here.
    if (state_ == ItemState::AwaitingLiveOutput) {
        item_.liveConfig = config;
        return {};
    }
    if (!loaded() || !outputOpen()) return Error{texts::kConfigureBeforeLoad};
    render_.freeRetired();
    render_.clearAcknowledged();
    // Building comes before installing, so settings that cannot be built return an error and leave
    // the current graph in place.
    TORVELINA_TRY_ASSIGN(auto graph, NativeDspGraph::build(config, rateHz_));
    // With the output stopped the render path is not running and the graph can go straight in.
    // While playing it has to be handed over to the render thread, and the outcome of that
    // hand-over is returned.
    if (state_ != ItemState::Playing) {
        render_.installDirect(std::move(graph));
        return {};
    }
    return render_.swapWhilePlaying(std::move(graph));
}

void NativeAudioEngine::setBitPerfect(bool enabled) { bitPerfectRequested_ = enabled; }

void NativeAudioEngine::setOutputDevice(const std::string& deviceId) { deviceId_ = deviceId; }

void NativeAudioEngine::setSpectrumShown(bool shown) {
    if (shown == spectrumShown_) return;
    // Stored even when nothing is loaded: restartSpectrum reads it when the next item starts its
    // threads or opens its live output.
    spectrumShown_ = shown;
    if (!shown) {
        if (spectrum_) spectrum_->stop();
    } else if (state_ == ItemState::Paused || state_ == ItemState::Playing) {
        (void)restartSpectrum();  // the spectrum is a view: an item plays on without it
    }
}

// Also runs on an empty engine, since each load and the destructor call it, so every step must
// tolerate having nothing to stop. The rate, device choice and last error are left alone.
void NativeAudioEngine::unload() {
    // Unloading is not an operation of its own: a refused pause neither stops it nor becomes
    // the last error, and the outputs are closed below all the same.
    (void)pauseOutput();
    worker_.stop();
    if (spectrum_) {
        spectrum_->stop();
        (void)spectrum_->restart();
    }
    if (exclusive_->isOpen()) {
        (void)exclusive_->stop();
        exclusive_->close();
    }
    if (shared_->isOpen()) shared_->close();
    // Nothing uses the item's decoder now: the worker is joined and the outputs are closed.
    item_ = Item{};
    state_ = ItemState::Empty;
    // Graphs are released only after both outputs are closed, when no output thread can still be
    // rendering through them.
    render_.releaseGraphs();
    render_.snapGains();
    render_.telemetry().storeLimiter(0.0);
    ring_.flush();
    render_.setPositionFrames(0);
    render_.resetTailDetector();
    render_.setLiveGate(nullptr);
    render_.setLiveRate(0);
    liveStatus_.setStreamRateHz(0);
    // Failed survives the unload so that snapshot can go on reporting why the station ended.
    if (liveStatus_.state() != LiveState::Failed) liveStatus_.setState(LiveState::Off);
}

void NativeAudioEngine::noticeStoppedItem() {
    if (state_ != ItemState::Playing) return;
    std::string why;
    // After a lost output the decoder is still at a good place, so Paused is enough and play
    // carries on from there. Only a failed decoder calls for a restart.
    ItemState after = ItemState::Paused;
    if (exclusiveActive()) {
        if (const int error = exclusive_->streamFailure(); error != 0) {
            why = classifyAlsaError(error) == AlsaFailure::DeviceGone
                      ? std::string(texts::kOutputDeviceLost)
                      : texts::kExclusiveStreamStopped + WasapiErrorText(error);
        }
    } else if (shared_->deviceLost()) {
        why = texts::kOutputDeviceLost;
    }
    // A file whose decoder failed (a network read broke off) stops once what it delivered has
    // played; its decoder is at the break, so play starts it again from the beginning.
    if (why.empty() && item_.kind != ItemKind::Live && ring_.end() == StreamEnd::Failed &&
        ring_.fillFrames() == 0) {
        why = worker_.failureText();
        after = ItemState::NeedsRestart;
    }
    if (why.empty()) return;
    (void)pauseOutput();
    // Set after the pause on purpose: pauseOutput writes Paused over NeedsRestart, and leaves
    // Playing in place when a shared output refuses to stop.
    state_ = after;
    lastError_ = why;
}

void NativeAudioEngine::snapshot(EngineSnapshot& out) {
    // Runs before any field is read, so that the playing flag and the error text in one snapshot
    // agree.
    noticeStoppedItem();
    // Starting afresh keeps values from the last poll, such as the exclusive latency or the live
    // figures, out of a snapshot whose branches do not set them.
    out = EngineSnapshot{};
    const bool exclusive = exclusiveActive();
    out.available = shared_->contextReady() || shared_->isOpen() || exclusive;
    out.loaded = loaded();
    out.playing = state_ == ItemState::Playing;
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
    // What is heard: the frames rendered less those still in a sound server's buffer.
    std::uint64_t heardFrames = render_.positionFrames();
    // The min stops the unsigned subtraction from wrapping just after a start: 1000 frames
    // rendered against a latency of 2400 reports 0. Later, 96000 rendered less 4800 queued at
    // 48000 Hz reads 1900 ms.
    if (!exclusive && shared_->isOpen()) heardFrames -= std::min(heardFrames, shared_->latencyFrames());
    out.positionMs = framesToMs(heardFrames, rateHz_);
    out.durationMs = framesToMs(item_.totalFrames, rateHz_);
    out.volume = render_.volumeTarget();
    out.underrunCount = static_cast<std::int64_t>(render_.underrunCount());
    out.callbackCount = static_cast<std::int64_t>(render_.callbackCount());
    out.maxCallbackMicros = static_cast<std::int64_t>(render_.maxCallbackMicros());
    out.clippedFrames = static_cast<std::int64_t>(render_.clippedSamples());
    out.channelPeakLeft = render_.peakLeft();
    out.channelPeakRight = render_.peakRight();
    out.channelRmsLeft = render_.rmsLeft();
    out.channelRmsRight = render_.rmsRight();
    const std::uint64_t fill = ring_.fillFrames();
    out.bufferFillFrames = static_cast<std::int64_t>(fill);
    out.bufferCapacityFrames =
        static_cast<std::int64_t>(ringSized_ ? ring_.capacityFrames() : PcmRingBuffer::kLocalCapacityFrames);
    if (spectrum_) {
        const SpectrumSnapshot spectrum = spectrum_->snapshot();
        for (int i = 0; i < kSpectrumBandCount; ++i) out.spectrum[i] = spectrum.bands[i];
        out.spectrumWindowCount = static_cast<std::int64_t>(spectrum.windowCount);
        out.spectrumDroppedSampleCount = static_cast<std::int64_t>(spectrum.droppedSampleCount);
    }
    render_.telemetry().copyTo(out);
    out.error = lastError_;
    const bool live = item_.kind == ItemKind::Live;
    out.live = live;
    const LiveState stored = liveStatus_.state();
    if (live) {
        LiveState reported = stored;
        // Stalled and playing are worked out only while the output runs. A paused station keeps
        // its stored Buffering state, whatever the gate says.
        if (stored == LiveState::Buffering && state_ == ItemState::Playing) {
            reported = liveGate_.buffering() ? LiveState::Stalled : LiveState::Playing;
        }
        out.liveState = static_cast<std::int32_t>(reported);
        out.liveStallCount = static_cast<std::int64_t>(liveGate_.stallCount());
        out.liveIntakeRatio = liveGate_.intakeRatio();
        out.liveNetSpeedKbps = liveStatus_.netSpeedKbps();
        out.liveMeasuredBitrateKbps = liveStatus_.measuredBitrateKbps();
        const std::uint32_t streamRate = liveStatus_.streamRateHz();
        // rateHz_ can still be the previous item's until play opens the live output, so the
        // stream's own rate is preferred as soon as it is known.
        const std::uint32_t rate = streamRate != 0 ? streamRate : rateHz_;
        out.liveBufferedMs = framesToMs(fill, rate);
        out.liveStartGoalMs = framesToMs(liveGate_.startGoalFrames(), rate);
    } else {
        out.liveState = static_cast<std::int32_t>(stored);
    }
    // One copy under the lock serves all the text fields below, so they come from the same moment.
    const LiveStreamTexts liveTexts = liveStatus_.texts();
    out.liveError = liveTexts.error;
    out.liveBitrateKbps = liveTexts.bitrateKbps;
    out.liveTitle = liveTexts.title;
    out.liveStation = liveTexts.station;
    out.decoderName = live ? liveTexts.codecName : item_.decoderName;
}

}  // namespace torvelina::engine
