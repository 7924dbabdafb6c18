/*
 * Builds the editor's readouts, where the status line joins the frequency and gain texts for a
 * node and otherwise falls back to the curve's name and correction count.
 */
#include "app/features/eq/presentation/widgets/fluid_eq_texts.h"

#include <cmath>

namespace torvelina::fluid_eq {

QString formatFrequency(double frequencyHz) {
    if (frequencyHz < 1000.0) return QString::number(std::llround(frequencyHz)) + QStringLiteral(" Hz");
    const double khz = frequencyHz / 1000.0;
    // One decimal below 10 kHz, none from there: 2500 gives "2.5 kHz", 12400 gives "12 kHz".
    return QString::number(khz, 'f', khz < 10.0 ? 1 : 0) + QStringLiteral(" kHz");
}

QString gainText(double gainDb) {
    // Negative numbers bring their own minus sign; zero counts as positive and reads "+0.0 dB".
    return (gainDb >= 0 ? QStringLiteral("+") : QString()) + QString::number(gainDb, 'f', 1) +
           QStringLiteral(" dB");
}

QString statusText(const std::optional<eq::EqParametricNode>& node, const QString& presetName, int correctionCount) {
    if (node)
        return formatFrequency(node->frequencyHz) + QStringLiteral("  \u0394 ") + gainText(node->gainDb) +
               QStringLiteral("  Q ") + QString::number(node->quality, 'f', 2);
    return presetName.toUpper() + QStringLiteral("  \u00B7  ") + QString::number(correctionCount) +
           (correctionCount == 1 ? QStringLiteral(" CORRECTION") : QStringLiteral(" CORRECTIONS"));
}

}  // namespace torvelina::fluid_eq
