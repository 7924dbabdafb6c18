#pragma once
// Everything the signal path pane shows, worked out from the values the desktop home hands it:
// the stage texts top to bottom, the status rows with their tones and the verdict. Pure, so the
// pane only paints what this returns.

#include "app/features/desktop/domain/signal_path.h"
#include "app/features/engine/domain/audio_engine_capabilities.h"
#include "app/features/engine/domain/dynamic_audio_state.h"
#include "app/features/engine/domain/signal_engine_facts.h"
#include "app/features/playback/domain/entities/player_state.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace torvelina {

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
