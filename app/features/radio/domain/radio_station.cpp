#include "app/features/radio/domain/radio_station.h"

#include <QStringList>

namespace torvelina::radio {

namespace {

// Always a decimal point: the summary reads the same in every language.
QString rateText(int sampleRateHz) {
    if (sampleRateHz % 1000 == 0) return QString::number(sampleRateHz / 1000) + QStringLiteral(" kHz");
    return QString::number(sampleRateHz / 1000.0, 'f', 1) + QStringLiteral(" kHz");
}

}  // namespace

QString RadioStation::technicalSummary() const {
    QStringList parts;
    if (!codec.isEmpty()) parts << codec;
    if (bitDepth > 0 && sampleRateHz > 0)
        parts << QString::number(bitDepth) + QStringLiteral("-bit/") + rateText(sampleRateHz);
    else if (sampleRateHz > 0)
        parts << rateText(sampleRateHz);
    else if (bitDepth > 0)
        parts << QString::number(bitDepth) + QStringLiteral("-bit");
    return parts.join(QStringLiteral(" \u2022 "));
}

}  // namespace torvelina::radio
