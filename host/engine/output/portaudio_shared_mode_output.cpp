/*
 * Plays rendered float stereo through PortAudio, whose callback pulls frames straight from the
 * render target and clamps them. Opening closes any earlier stream, initialises the library if
 * that has not been done, and then walks a list of candidate PCMs until one opens. Two atomic
 * flags link the control calls with PortAudio's callbacks: running is cleared before a wanted
 * stop, so a stream that finishes while it is still set marks the device as lost. The render
 * target has no lock, so it is set before a stream opens and cleared after it closes.
 */
#include "host/engine/output/portaudio_shared_mode_output.h"

#include <pa_linux_alsa.h>

#include "host/engine/output/alsa_pcm_backend.h"
#include "host/engine/output/shared_pcm_names.h"
#include "platform/ffmpeg/ffmpeg_library.h"

#include <algorithm>
#include <cmath>

namespace torvelina::engine {
namespace {

constexpr int kChannels = 2;
constexpr const char* kSharedContextFailed = "ALSA context failed: ";
constexpr const char* kSharedDeviceFailed = "ALSA shared device failed: ";

// paUnanticipatedHostError only says that the host API failed, so the host's own text is preferred
// when there is one. Other codes, and a missing or empty host text, fall back to PortAudio's
// general wording.
std::string describe(PaError error) {
    if (error == paUnanticipatedHostError) {
        const PaHostErrorInfo* info = Pa_GetLastHostErrorInfo();
        if (info != nullptr && info->errorText != nullptr && info->errorText[0] != '\0') {
            return info->errorText;
        }
    }
    return Pa_GetErrorText(error);
}

}  // namespace

std::unique_ptr<SharedModeOutput> makePortAudioSharedModeOutput() {
    return std::make_unique<PortAudioSharedModeOutput>();
}

PortAudioSharedModeOutput::~PortAudioSharedModeOutput() {
    close();
    // Pa_Terminate has to pair with a successful Pa_Initialize, so it is skipped when the library
    // never came up.
    if (contextReady_) Pa_Terminate();
}

Result<void> PortAudioSharedModeOutput::open(std::uint32_t sampleRateHz, const std::string& deviceId,
                                             RenderTarget target) {
    close();
    if (!contextReady_) {
        FfmpegLibrary::holdForAlsaPlugins();
        const PaError error = Pa_Initialize();
        if (error != paNoError) {
            return Result<void>::failure(kSharedContextFailed + describe(error));
        }
        contextReady_ = true;
    }
    const double rate = sampleRateHz == 0 ? 48000.0 : static_cast<double>(sampleRateHz);
    const auto periodFrames = static_cast<unsigned long>(std::lround(rate * kSharedPeriodSeconds));
    target_ = target;
    const std::string chosen = deviceId.size() <= kMaximumSharedDeviceIdLength ? deviceId : std::string();
    // Each failed Pa_OpenStream replaces this value, so the final message describes the last
    // failure. It stands as it is when no candidate got as far as an open call.
    PaError error = paDeviceUnavailable;
    for (const std::string& pcm : sharedPcmCandidates(chosen)) {
        PaStreamParameters parameters{};
        parameters.channelCount = kChannels;
        parameters.sampleFormat = paFloat32;
        parameters.suggestedLatency = kSharedPeriodSeconds * kSharedPeriodCount;
        PaAlsaStreamInfo alsaDevice{};
        std::string name;
        if (pcm == "default") {
            // PortAudio's own default device is ALSA's "default".
            parameters.device = Pa_GetDefaultOutputDevice();
            if (parameters.device == paNoDevice) continue;
            const PaDeviceInfo* info = Pa_GetDeviceInfo(parameters.device);
            name = info != nullptr && info->name != nullptr ? info->name : "";
        } else {
            PaAlsa_InitializeStreamInfo(&alsaDevice);
            alsaDevice.deviceString = pcm.c_str();
            // This constant makes PortAudio take the device from the ALSA stream info instead of a
            // device index. The info and the string it points to stay alive until the open call
            // below returns.
            parameters.device = paUseHostApiSpecificDeviceSpecification;
            parameters.hostApiSpecificStreamInfo = &alsaDevice;
            name = alsaEndpointName(chosen);
            if (name.empty()) name = pcm;  // a PCM of the user's own: its name is what they chose
        }
        PaStream* stream = nullptr;
        error = Pa_OpenStream(&stream, nullptr, &parameters, rate, periodFrames, paNoFlag,
                              &PortAudioSharedModeOutput::streamCallback, this);
        if (error != paNoError) continue;
        Pa_SetStreamFinishedCallback(stream, &PortAudioSharedModeOutput::streamFinished);
        stream_ = stream;
        deviceName_ = std::move(name);
        sampleRateHz_ = static_cast<std::uint32_t>(rate);
        lost_.store(false);
        return {};
    }
    target_ = {};
    return Result<void>::failure(kSharedDeviceFailed + describe(error));
}

Result<void> PortAudioSharedModeOutput::start() {
    if (stream_ == nullptr) return Result<void>::failure(describe(paBadStreamPtr));
    if (running_.load()) return {};
    lost_.store(false);
    // Set before the stream starts, so a device that goes away right after the start is already
    // recognised as lost. It is taken back when the start fails.
    running_.store(true);
    const PaError error = Pa_StartStream(stream_);
    if (error != paNoError) {
        running_.store(false);
        return Result<void>::failure(describe(error));
    }
    return {};
}

Result<void> PortAudioSharedModeOutput::stop() {
    if (stream_ == nullptr) return {};
    // Cleared first because stopping the stream fires the finished callback, which would otherwise
    // take this stop for a lost device.
    running_.store(false);
    if (Pa_IsStreamStopped(stream_) == 1) return {};
    const PaError error = Pa_StopStream(stream_);
    if (error != paNoError) return Result<void>::failure(describe(error));
    return {};
}

// Aborting drops queued audio, where stop lets it play out. The target is cleared only after the
// stream is closed, since the callback reads it without a lock.
void PortAudioSharedModeOutput::close() {
    if (stream_ == nullptr) return;
    running_.store(false);
    Pa_AbortStream(stream_);
    Pa_CloseStream(stream_);
    stream_ = nullptr;
    target_ = {};
    deviceName_.clear();
    sampleRateHz_ = 0;
}

bool PortAudioSharedModeOutput::deviceLost() const { return lost_.load(); }

int PortAudioSharedModeOutput::streamCallback(const void*, void* output, unsigned long frames,
                                              const PaStreamCallbackTimeInfo*, PaStreamCallbackFlags,
                                              void* self) {
    auto* out = static_cast<float*>(output);
    const auto& target = static_cast<PortAudioSharedModeOutput*>(self)->target_;
    if (out == nullptr || !target) return paContinue;
    // The count is per channel: 480 frames of interleaved stereo fill 960 floats.
    target(out, static_cast<std::uint32_t>(frames));
    // The shared mix takes samples in -1..1; the render path may exceed that (and counts it).
    for (unsigned long i = 0; i < frames * kChannels; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
    return paContinue;
}

void PortAudioSharedModeOutput::streamFinished(void* self) {
    auto* output = static_cast<PortAudioSharedModeOutput*>(self);
    // A stream that ends while nobody asked it to stop has lost its device.
    if (output->running_.load()) output->lost_.store(true);
}

}  // namespace torvelina::engine
