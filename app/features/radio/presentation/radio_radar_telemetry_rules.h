#pragma once
// What the radar's corner read-outs of a playing station say, without widgets: the stream's
// weight ("measuring…" until a bitrate is measured), the receive speed ("—" until measured), the
// reserve and its colour on the buffer scale, the buffered time for the gauge, and the format
// plate's colour by codec.

#include "app/features/radio/presentation/providers/radio_startup_progress_provider.h"

#include <QColor>
#include <QString>

#include <cstdint>

class AppLocalizations;

namespace torvelina {

struct RadarTelemetryTexts {
    QString weight;
    QString speed;
    QString reserve;
    QColor reserveColour;
    std::int64_t bufferedMs = 0;
    bool operator==(const RadarTelemetryTexts&) const = default;
};

RadarTelemetryTexts radarTelemetryTexts(const radio::RadioLiveNumbers& numbers, const AppLocalizations& texts);

// Violet for FLAC, green for DSD (dsd, dsf, dff), else the accent; by the lower-cased label.
QColor radarFormatPlateColour(const QString& codecLabel, const QColor& accent);

}  // namespace torvelina
