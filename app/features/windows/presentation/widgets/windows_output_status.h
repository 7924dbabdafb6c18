#pragma once
// What the bit-perfect section's explanation line says: the first of six cases that holds,
// with its text, colour and icon.

#include "app/l10n/app_localizations.h"

#include <QString>

#include <optional>

namespace torvelina {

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

}  // namespace torvelina
