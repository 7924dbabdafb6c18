#pragma once
// What the signal path screens read of the engine's report, and the rule that says whether the
// samples leave the engine exactly as the file holds them.

#include "app/features/engine/domain/dynamic_audio_state.h"

#include <QString>

#include <optional>

namespace torvelina {

// The report changes with every poll while the native path plays (position, spectrum); these
// facts only when a shown value does, so comparing them tells whether a view would change.
// Fields a view does not read in the engine's present mode stay at their defaults.
struct SignalEngineFacts {
    bool loaded = false, live = false, exclusive = false;
    bool dynamic = false, compressor = false, bass = false, crystal = false, reverb = false;
    qsizetype dynamicBandCount = 0;
    // In exclusive output: the converter, its format, and whether any gain touches the samples.
    std::optional<QString> deviceName;
    qint64 sampleRateHz = 0;
    int outputBits = 0;
    bool unityGain = true;
    // While the stage runs: what it does now.
    bool learning = false;
    double dynamicGainDb = 0.0, compressorGainDb = 0.0;
    // While the engine holds the item: the buffer as its row shows it, underruns, callback time.
    long bufferPercent = 0;
    bool bufferHealthy = false;  // at least a tenth full
    qint64 underrunCount = 0, maxCallbackMicros = 0;
    bool operator==(const SignalEngineFacts&) const = default;
};

SignalEngineFacts signalEngineFacts(const native_audio::DynamicAudioState& engine);

// Any of the engine's own stages that reshape the sound is running.
bool engineEffectsRunning(const SignalEngineFacts& engine);

// Exclusive output with nothing between the file and the converter: no equalizer, no effect, no
// gain other than exactly unity and the balance centred.
bool bitPerfectOutput(const SignalEngineFacts& engine, bool eqActive, bool fixedGainActive, double balanceDb);

}  // namespace torvelina
