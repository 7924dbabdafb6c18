#pragma once
// The engine's choice of a bit-perfect output for a track: up to four tries to open the chosen
// device at the track's rate in the best sample kind it lists, with short pauses between tries
// (a device another program has just let go of is often still busy). When no try succeeds the
// engine plays through the shared output and shows the note.
//
// choose() runs on the engine control thread (it may pause there up to three times); the pause
// is injected so tests do not sleep.
//
// The engine's part, in order:
//   ExclusiveFiller filler(renderInto);           // lives as long as any output using it
//   ExclusiveChoice choice = chooser.choose(deviceId, rateHz, filler.asFiller());
//   if (choice.output) filler.prepare(choice.output->format().kind, choice.output->bufferFrames());
//   else { note = choice.bitPerfectNote; open the shared output; }
// A card takes one exclusive stream at a time: destroy the previous output before choosing again.
// While playing, poll `failureError()` of the output to notice a card that went
// away or a stream that failed.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/engine/output/exclusive_mode_output.h"
#include "host/engine/output/output_endpoint_catalog.h"
#include "host/engine/output/pcm_backend.h"

namespace torvelina::engine {

struct ExclusiveChoice {
    // The opened (not started) output; null means: play through the shared output.
    std::unique_ptr<ExclusiveModeOutput> output;
    // Why bit-perfect output is not in use; empty when `output` is set.
    std::string bitPerfectNote;
    int attempts = 0;
};

class ExclusiveOutputChoice {
public:
    static constexpr int kAttempts = 4;
    static constexpr std::chrono::milliseconds kPauseBetweenAttempts{150};

    using Pause = std::function<void(std::chrono::milliseconds)>;

    ExclusiveOutputChoice(PcmBackend& backend, Pause pause, ExclusiveModeOutput::Options options = {});

    // `deviceId` empty means the default endpoint. The filler is handed to the opened output.
    ExclusiveChoice choose(const std::string& deviceId, std::uint32_t sampleRateHz,
                           const ExclusiveFillerFn& filler);

private:
    PcmBackend& backend_;
    OutputEndpointCatalog catalog_;
    Pause pause_;
    ExclusiveModeOutput::Options options_;
};

}  // namespace torvelina::engine
