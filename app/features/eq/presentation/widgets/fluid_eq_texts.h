#pragma once
// The free-curve editor's number texts: a frequency ("999 Hz", "1.0 kHz", "10 kHz"), a gain
// ("+6.0 dB") and the header's status line, which names the node under the pointer (else the
// selected one) or, without one, the curve and how many corrections it has.

#include "app/features/eq/domain/eq_document.h"

#include <QList>
#include <QString>

#include <optional>

namespace torvelina::fluid_eq {

QString formatFrequency(double frequencyHz);
QString gainText(double gainDb);
// `node`: the hovered correction, else the selected one; none for the curve's own line.
QString statusText(const std::optional<eq::EqParametricNode>& node, const QString& presetName, int correctionCount);

}  // namespace torvelina::fluid_eq
