#pragma once
// Everything the signal path pane shows, worked out from the values the desktop home hands it:
// the stage texts top to bottom, the status rows with their tones and the verdict. Pure, so the
// pane only paints what this returns.

#include "app/features/player/domain/entities/player_state.h"
#include "app/features/windows/audio/windows_audio_engine_capabilities.h"
#include "app/features/windows/audio/windows_dynamic_audio_state.h"
#include "app/features/windows/domain/windows_signal_path.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace torvelina {

struct WindowsSignalPathInputs {
    player::PlayerState player;
    // None while the engine is still being probed or when probing failed.
    std::optional<native_audio::WindowsAudioEngineCapabilities> capabilities;
    // The equalizer is on and shaping: enabled, a plan applied, and that plan does something.
    bool active = false;
    int sectionCount = 0;
    std::shared_ptr<const native_audio::WindowsDynamicAudioState> dynamicState;
    bool dynamicRequested = false, compressorRequested = false, gravityRequested = false,
         crystalRequested = false, reverbRequested = false;
    bool fixedGainRequested = false;    // switched on with a gain above 0 dB
    std::optional<QString> formatLine;  // none for a station or while no format is known
};

enum class WindowsSignalTone { ok, pending, grey };

struct WindowsSignalStatusRow {
    QString label;
    QString value;
    WindowsSignalTone tone = WindowsSignalTone::grey;
    bool operator==(const WindowsSignalStatusRow&) const = default;
};

struct WindowsSignalPathView {
    bool onAir = false;  // a live stream plays on the native engine
    QString source;
    QString decoder;
    QString processing;
    QString output;
    // The last stage: "MIXER" (bypassed, drawn green) in exclusive output, else "SHARED MIX".
    QString mixerTitle;
    QString mixerValue;
    bool mixerBypassed = false;
    QList<WindowsSignalStatusRow> rows;
    bool operator==(const WindowsSignalPathView&) const = default;
};

// `dacShort` names a converter whose name the engine did not report.
WindowsSignalPathView windowsSignalPathView(const WindowsSignalPathInputs& inputs, const QString& dacShort);

// The verdict: "BIT-PERFECT" or "DSP ACTIVE" in exclusive output, else `fallback`.
QString windowsSignalStatusLabel(const native_audio::WindowsDynamicAudioState* engine,
                                 const QString& fallback, bool fixedGainActive, bool active,
                                 double balanceDb);

}  // namespace torvelina
