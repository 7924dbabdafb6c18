/*
 * Reduces the whole engine state to the values the signal path views show, then judges from them
 * whether effects run and whether output is bit-perfect. The mode flags are copied first because
 * they gate the rest: a group whose mode is off keeps its defaults, so changes there leave two
 * facts equal.
 */
#include "app/features/engine/domain/signal_engine_facts.h"

#include <cmath>

namespace torvelina {

SignalEngineFacts signalEngineFacts(const native_audio::DynamicAudioState& e) {
    SignalEngineFacts facts;
    facts.loaded = e.loaded;
    facts.live = e.live;
    facts.exclusive = e.exclusiveActive;
    facts.dynamic = e.dynamicEnabled;
    facts.compressor = e.compressorEnabled;
    facts.bass = e.bassEnabled;
    facts.crystal = e.crystalEnabled;
    facts.reverb = e.reverbEnabled;
    facts.dynamicBandCount = e.dynamicBands.size();
    if (facts.exclusive) {
        facts.deviceName = e.deviceName;
        facts.sampleRateHz = e.sampleRateHz;
        facts.outputBits = e.outputBits;
        // Any gain other than exactly unity changes the samples, however little.
        facts.unityGain = e.trackGainDb == 0.0 && e.volume == 1.0;
    }
    if (facts.dynamic) {
        facts.learning = e.dynamicTelemetry.isLearning;
        // While learning, the gain stays at 0, so its movement does not make the facts differ.
        if (!facts.learning) facts.dynamicGainDb = e.dynamicTelemetry.appliedGainDb;
    }
    if (facts.compressor) facts.compressorGainDb = e.compressorAppliedGainDb;
    if (facts.loaded) {
        const double fill =
            e.bufferCapacityFrames > 0 ? double(e.bufferFillFrames) / double(e.bufferCapacityFrames) : 0.0;
        // The percentage is rounded but the health test is not: 96 of 1000 frames shows as 10
        // percent and is still not healthy.
        facts.bufferPercent = std::lround(fill * 100.0);
        facts.bufferHealthy = fill >= 0.1;
        facts.underrunCount = e.underrunCount;
        facts.maxCallbackMicros = e.maxCallbackMicros;
    }
    return facts;
}

bool engineEffectsRunning(const SignalEngineFacts& e) {
    return e.dynamic || e.compressor || e.bass || e.crystal || e.reverb;
}

bool bitPerfectOutput(const SignalEngineFacts& e, bool eqActive, bool fixedGainActive, double balanceDb) {
    // unityGain stays true outside exclusive mode, so it means something only together with the
    // exclusive test.
    if (!e.exclusive || eqActive || fixedGainActive || engineEffectsRunning(e) || !e.unityGain) return false;
    return std::fabs(balanceDb) < 0.05;
}

}  // namespace torvelina
