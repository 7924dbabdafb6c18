#pragma once
// What the radar's corner read-outs of a playing station say, without widgets: the stream's
// weight ("measuring…" until a bitrate is measured), the receive speed ("—" until measured), the
// reserve and its colour on the buffer scale, the buffered time for the gauge, and the format
// plate's colour by codec; and where each of them lies on the radar.

#include "app/features/radio/presentation/providers/radio_startup_progress_provider.h"

#include <QColor>
#include <QRectF>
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

// The read-outs' places on a radar of `size`, all measured by its shorter side a: the weight at
// the top left and the speed at the top right (each its value over a label of up to two lines),
// and along the bottom the reserve (three parts of the row) and the format plate (four parts,
// right-aligned in a box 0.42·a wide), above the buffer gauge's bar.
struct RadarTelemetryLayout {
    double valuePixels = 0;    // the read-outs' values
    double labelPixels = 0;    // the read-outs' labels
    double reservePixels = 0;
    double platePixels = 0;    // the plate's text
    QRectF weight;             // value over label, left-aligned
    QRectF speed;              // value over label, right-aligned
    QRectF reserve;            // one line, bottom-aligned
    QRectF plate;              // the room the plate is right-aligned in; empty without a plate
    QRectF gauge;              // the gauge's bar
    bool operator==(const RadarTelemetryLayout&) const = default;
};

RadarTelemetryLayout radarTelemetryLayout(const QSizeF& size, bool plate);

}  // namespace torvelina
