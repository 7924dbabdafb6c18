#pragma once
// What the bit-perfect section's explanation line says: the first of six cases that holds,
// with its text, colour and icon.

#include "app/features/engine/domain/dynamic_audio_state.h"
#include "app/l10n/app_localizations.h"

#include <QString>

#include <optional>

namespace torvelina {

// What the status line reads of the engine's latest state, and all that it reads: the state
// changes with every poll while the engine plays, these facts only when the line would.
struct OutputEngineFacts {
    bool exclusiveActive = false;
    // Read in exclusive output only.
    qint64 sampleRateHz = 0;
    int outputBits = 0;
    // Read in shared output only.
    std::optional<QString> bitPerfectNote;
    bool operator==(const OutputEngineFacts&) const = default;
};

OutputEngineFacts outputEngineFacts(const native_audio::DynamicAudioState& engine);

struct OutputStatusInputs {
    bool enabled = false;
    bool exclusiveActive = false;
    std::optional<QString> outputSummary{};
    std::optional<QString> bitPerfectNote{};
    bool selectedSupportsBitPerfect = false;
    bool playing = false;
};

struct OutputStatusLine {
    enum class Tone { secondary, green, orange };
    enum class Icon { information, checkCircle, error, hourglass };
    QString text;
    Tone tone = Tone::secondary;
    Icon icon = Icon::information;
    bool operator==(const OutputStatusLine&) const = default;
};

OutputStatusLine describeOutputStatus(const OutputStatusInputs& inputs, const AppLocalizations& texts);

// The inputs for a choice of output (`enabled`, `selectedSupportsBitPerfect`), the player's
// `playing` and the engine's facts, when the engine has reported.
OutputStatusInputs outputStatusInputs(bool enabled, bool selectedSupportsBitPerfect, bool playing,
                                      const std::optional<OutputEngineFacts>& engine);

}  // namespace torvelina
