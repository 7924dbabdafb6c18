/*
 * Decides between bit-perfect playback and the ordinary path. choose() probes the device, takes
 * the best stereo kind for the rate and tries to open it, repeating the whole sequence after a
 * pause when a step fails. A result without an output means the ordinary path, and its note tells
 * the listener why.
 */
#include "host/engine/output/exclusive_output_choice.h"

#include <thread>

#include "host/engine/output/wasapi_error_text.h"

namespace torvelina::engine {

namespace {
const char* const kFallbackSuffix = " — играем обычным трактом";
}

ExclusiveOutputChoice::ExclusiveOutputChoice(PcmBackend& backend, Pause pause,
                                             ExclusiveModeOutput::Options options)
    : backend_(backend), catalog_(backend), pause_(std::move(pause)), options_(options) {
    // An empty pause becomes a real sleep, so choose() then blocks its calling thread between
    // attempts.
    if (!pause_) pause_ = [](std::chrono::milliseconds delay) { std::this_thread::sleep_for(delay); };
}

ExclusiveChoice ExclusiveOutputChoice::choose(const std::string& deviceId, std::uint32_t sampleRateHz,
                                              const ExclusiveFillerFn& filler) {
    ExclusiveChoice choice;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        choice.attempts = attempt;
        // Cleared each round so that a success after a failed attempt carries no stale reason;
        // when all attempts fail, the last one's reason remains.
        choice.bitPerfectNote.clear();
        const ExclusiveFormatList formats = catalog_.probeExclusiveFormats(deviceId);
        if (!formats.probed) {
            // A device that could not even be asked (busy, gone) says so; it did not refuse the rate.
            const char* what = classifyAlsaError(formats.openError) == AlsaFailure::DeviceGone
                                   ? "устройство не найдено: "
                                   : "не удалось открыть устройство: ";
            choice.bitPerfectNote = what + WasapiErrorText(formats.openError) + kFallbackSuffix;
        } else if (const auto kind = bestKind(formats, sampleRateHz, 2)) {
            auto output = std::make_unique<ExclusiveModeOutput>(backend_, options_);
            // open() takes the filler by value, so each attempt gets its own copy and a failed one
            // leaves the original usable.
            auto opened = output->open(deviceId, ExclusiveFormat{sampleRateHz, *kind, 2}, filler);
            if (opened) {
                choice.output = std::move(output);
                return choice;
            }
            choice.bitPerfectNote = opened.errorMessage() + kFallbackSuffix;
        } else {
            choice.bitPerfectNote = "ЦАП не принимает " + std::to_string(sampleRateHz) +
                                    " Гц в эксклюзивном режиме" + kFallbackSuffix;
        }
        if (attempt < kAttempts) pause_(kPauseBetweenAttempts);
    }
    return choice;
}

}  // namespace torvelina::engine
