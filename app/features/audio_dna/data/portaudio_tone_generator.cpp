/*
 * Plays one rendered tone at a time through a PortAudio stream. sendTone closes the previous
 * stream, renders the whole tone into memory, starts the device and then polls until the device
 * thread reports the end. The device thread and the waiting coroutine share a TonePlayback, which
 * must outlive the stream. A generation counter tells a waiting sendTone that a stop, a dispose or
 * a newer tone has replaced it.
 */
#include "app/features/audio_dna/data/portaudio_tone_generator.h"

#include "platform/ffmpeg/ffmpeg_library.h"
#include "platform/state/async_tasks.h"

#include <portaudio.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <numbers>
#include <string>

namespace torvelina::audio_dna {

// What the sound device's thread reads: filled before the stream starts, never resized after.
struct TonePlayback {
    std::vector<float> frames;
    // Counted in stereo frames, not floats. Relaxed access is enough, since the render callback
    // alone reads and writes it.
    std::atomic<std::size_t> position{0};
    std::atomic<bool> finished{false};
};

namespace {

constexpr double kFallbackRateHz = 48000.0;
constexpr auto kPollInterval = std::chrono::milliseconds(10);
// How long past its length a tone may take before the device counts as stuck.
constexpr auto kEndGrace = std::chrono::milliseconds(3000);

std::string toneFailure(const char* what, PaError error) {
    return std::string("Tone generator: ") + what + ": " + Pa_GetErrorText(error);
}

// The sound device's thread: copies, never allocates or waits.
int renderTonePlayback(const void*, void* output, unsigned long frameCount, const PaStreamCallbackTimeInfo*,
                       PaStreamCallbackFlags, void* userData) {
    auto* playback = static_cast<TonePlayback*>(userData);
    auto* out = static_cast<float*>(output);
    // Two floats make one frame. With 48000 frames in total, position 47616 and a request for 512,
    // the callback copies 384 frames, fills 128 with silence and returns paComplete.
    const std::size_t total = playback->frames.size() / 2;
    const std::size_t from = std::min(playback->position.load(std::memory_order_relaxed), total);
    const std::size_t count = std::min<std::size_t>(frameCount, total - from);
    std::copy_n(playback->frames.data() + from * 2, count * 2, out);
    std::fill(out + count * 2, out + std::size_t(frameCount) * 2, 0.0f);
    playback->position.store(from + count, std::memory_order_relaxed);
    return from + count >= total ? paComplete : paContinue;
}

// PortAudio calls this once the stream has become inactive, after the remaining buffers have
// played, so the wait covers the audible end and not just the last copy.
void tonePlaybackFinished(void* userData) { static_cast<TonePlayback*>(userData)->finished.store(true); }

}  // namespace

PortAudioToneGenerator::PortAudioToneGenerator() = default;

PortAudioToneGenerator::~PortAudioToneGenerator() {
    // The stream must be closed before PortAudio is terminated. The flag is false after dispose(),
    // which keeps terminations matched to initialisations.
    closeStream();
    if (initialised_) Pa_Terminate();
}

std::vector<float> PortAudioToneGenerator::renderTone(const ToneRequest& request, double rateHz) {
    const auto frameCount = std::size_t(std::lround(rateHz * request.durationMs / 1000.0));
    std::vector<float> frames(frameCount * 2, 0.0f);
    // Volume is clamped before scaling: 0.6 gives a peak of 0.3, and 1.5 gives 0.5.
    const double amplitude = std::clamp(request.volume, 0.0, 1.0) * kMaximumAmplitude;
    // At 48000 Hz a fade lasts 240 frames. The minimum of one keeps the division in the gain
    // formula from dividing by zero.
    const auto fadeFrames = std::max<std::size_t>(1, std::size_t(std::lround(rateHz * kFadeMs / 1000.0)));
    const std::size_t side = request.ear == TestEar::left ? 0 : 1;
    const double step = 2.0 * std::numbers::pi * request.frequencyHz / rateHz;
    for (std::size_t i = 0; i < frameCount; ++i) {
        // Raised-cosine edges: the level between them is the one asked for.
        double gain = 1.0;
        const std::size_t fromEnd = frameCount - 1 - i;
        const std::size_t edge = std::min(i, fromEnd);
        // The distance to the nearer end sets the gain: 0 at the first and last frame, 0.5 at 120
        // of 240, and 1 from 240 on. A tone shorter than two fades does not reach its full level.
        if (edge < fadeFrames) gain = 0.5 - 0.5 * std::cos(std::numbers::pi * double(edge) / double(fadeFrames));
        frames[i * 2 + side] = float(amplitude * gain * std::sin(step * double(i)));
    }
    return frames;
}

Result<void> PortAudioToneGenerator::open(const ToneRequest& request) {
    if (!initialised_) {
        FfmpegLibrary::holdForAlsaPlugins();
        const PaError error = Pa_Initialize();
        if (error != paNoError) return Result<void>::failure(toneFailure("no sound system", error));
        initialised_ = true;
    }
    const PaDeviceIndex device = Pa_GetDefaultOutputDevice();
    if (device == paNoDevice) return Result<void>::failure(toneFailure("no output device", paDeviceUnavailable));
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    // The tone is rendered at the device's own default rate, or at the fallback when the device
    // reports none.
    const double rate = info != nullptr && info->defaultSampleRate > 0 ? info->defaultSampleRate : kFallbackRateHz;
    PaStreamParameters parameters{};
    parameters.device = device;
    parameters.channelCount = 2;
    parameters.sampleFormat = paFloat32;
    parameters.suggestedLatency = info != nullptr ? info->defaultHighOutputLatency : 0.1;
    auto playback = std::make_unique<TonePlayback>();
    playback->frames = renderTone(request, rate);
    PaStream* stream = nullptr;
    PaError error = Pa_OpenStream(&stream, nullptr, &parameters, rate, paFramesPerBufferUnspecified, paNoFlag,
                                  &renderTonePlayback, playback.get());
    if (error != paNoError) return Result<void>::failure(toneFailure("the output device did not open", error));
    // PortAudio accepts this callback only while the stream is stopped, so it is set before the
    // start.
    Pa_SetStreamFinishedCallback(stream, &tonePlaybackFinished);
    error = Pa_StartStream(stream);
    if (error != paNoError) {
        Pa_CloseStream(stream);
        return Result<void>::failure(toneFailure("the output device did not start", error));
    }
    stream_ = stream;
    // Moving the pointer leaves the TonePlayback at the same address, so the pointer already given
    // to the running stream stays valid.
    playback_ = std::move(playback);
    return Result<void>::success();
}

QCoro::Task<Result<void>> PortAudioToneGenerator::sendTone(ToneRequest request) {
    // Keeps the generator alive while the coroutine is suspended; the object must therefore be
    // owned by a shared_ptr.
    auto self = shared_from_this();
    closeStream();
    const int generation = ++generation_;
    TORVELINA_CO_TRY(open(request));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(request.durationMs) + kEndGrace;
    // The generation is compared first because a stop resets playback_ to null; the order keeps a
    // replaced tone from dereferencing it. A 1000 ms tone may take 4000 ms before it fails.
    while (generation == generation_ && !playback_->finished.load()) {
        if (std::chrono::steady_clock::now() > limit) {
            closeStream();
            co_return Result<void>::failure("Tone generator: the output device stopped taking sound");
        }
        co_await delay(kPollInterval);
    }
    // A stop or a newer tone took over: this tone has ended all the same.
    if (generation == generation_) closeStream();
    co_return Result<void>::success();
}

QCoro::Task<Result<void>> PortAudioToneGenerator::stop() {
    // A waiting sendTone sees the new number when its poll delay ends, then returns success
    // without touching the stream.
    ++generation_;
    closeStream();
    co_return Result<void>::success();
}

QCoro::Task<Result<void>> PortAudioToneGenerator::dispose() {
    ++generation_;
    closeStream();
    if (initialised_) {
        Pa_Terminate();
        // Clearing the flag lets a later tone initialise PortAudio again.
        initialised_ = false;
    }
    co_return Result<void>::success();
}

void PortAudioToneGenerator::closeStream() {
    if (stream_ != nullptr) {
        auto* stream = static_cast<PaStream*>(stream_);
        // Abort drops the buffers still pending instead of playing them out. The stream is closed
        // before the playback data is freed, because the device thread reads that data until then.
        // Calling this with no open stream is harmless.
        Pa_AbortStream(stream);
        Pa_CloseStream(stream);
        stream_ = nullptr;
    }
    playback_.reset();
}

}  // namespace torvelina::audio_dna
