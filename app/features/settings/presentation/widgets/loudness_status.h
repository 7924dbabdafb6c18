#pragma once
// What the loudness section shows for the alignment state and the engine's current gain: the
// switch's subtitle, the measuring progress, and the status line with its optional second line.

#include "app/l10n/app_localizations.h"

#include <QString>

#include <optional>

namespace torvelina {

// A gain as the section writes it: one decimal, "+" when above zero, the minus sign U+2212
// when below, and a plain "0 dB" when it rounds to zero.
QString formatLoudnessDb(double gainDb);

struct LoudnessInputs {
    bool enabled = false;
    int scanned = 0;
    int total = 0;
    // The measuring loop runs: tracks it can never measure (streams) leave scanned below total
    // for good, so the bar follows the loop, not the counts alone.
    bool measuring = false;
    double gainDb = 0.0;
    bool exclusiveActive = false;
};

struct LoudnessView {
    enum class Status { none, correction, noCorrection };
    QString subtitle;
    // Only while the measuring loop runs with files left: scanned / total, within 0..1.
    std::optional<double> progress;
    Status status = Status::none;
    QString statusText;
    // The not-bit-perfect line under a correction while exclusive output runs; empty otherwise.
    QString secondLine;
};

LoudnessView describeLoudness(const LoudnessInputs& inputs, const AppLocalizations& texts);

}  // namespace torvelina
