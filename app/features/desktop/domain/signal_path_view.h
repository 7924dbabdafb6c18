#pragma once
// Everything the signal path pane shows, worked out from the values the desktop home hands it:
// the stage texts top to bottom, the status rows with their tones and the verdict. Pure, so the
// pane only paints what this returns.

#include "app/features/desktop/domain/signal_path.h"
#include "app/features/engine/domain/audio_engine_capabilities.h"
#include "app/features/engine/domain/dynamic_audio_state.h"
#include "app/features/playback/domain/entities/player_state.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace torvelina {

// What the view reads of the engine's report, and all that it reads. The report changes with
// every poll while the native path plays (position, spectrum); these facts only when a shown
// value does, so comparing them tells whether the view would change. Fields the view does not
// read in the engine's present mode stay at their defaults.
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

struct SignalPathInputs {
    playback::PlayerState player;
    // None while the engine is still being probed or when probing failed.
    std::optional<native_audio::AudioEngineCapabilities> capabilities;
    // The equalizer is on and shaping: enabled, a plan applied, and that plan does something.
    bool active = false;
    int sectionCount = 0;
    std::shared_ptr<const native_audio::DynamicAudioState> dynamicState;
    bool dynamicRequested = false, compressorRequested = false, gravityRequested = false,
         crystalRequested = false, reverbRequested = false;
    bool fixedGainRequested = false;    // switched on with a gain above 0 dB
    std::optional<QString> formatLine;  // none for a station or while no format is known
};

enum class SignalTone { ok, pending, grey };

struct SignalStatusRow {
    QString label;
    QString value;
    SignalTone tone = SignalTone::grey;
    bool operator==(const SignalStatusRow&) const = default;
};

struct SignalPathView {
    bool onAir = false;  // a live stream plays on the native engine
    QString source;
    QString decoder;
    QString processing;
    QString output;
    // The last stage: "MIXER" (bypassed, drawn green) in exclusive output, else "SHARED MIX".
    QString mixerTitle;
    QString mixerValue;
    bool mixerBypassed = false;
    QList<SignalStatusRow> rows;
    bool operator==(const SignalPathView&) const = default;
};

// `dacShort` names a converter whose name the engine did not report.
SignalPathView signalPathView(const SignalPathInputs& inputs, const QString& dacShort);

// The verdict: "BIT-PERFECT" or "DSP ACTIVE" in exclusive output, else `fallback`.
QString signalStatusLabel(const SignalEngineFacts* engine, const QString& fallback, bool fixedGainActive,
                          bool active, double balanceDb);

}  // namespace torvelina
