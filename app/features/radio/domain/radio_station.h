#pragma once
// A radio station as the rest of the application meets it: its id (a track of the station has
// the id "radio_" followed by it), its name, the address of its stream and what is known of its
// format.

#include <QString>

namespace torvelina::radio {

struct RadioStation {
    QString id;
    QString name;
    QString url;
    QString codec{};  // "" when unknown
    int bitDepth = 0;
    int sampleRateHz = 0;

    // The codec, then "24-bit/96 kHz" (or the rate alone, or "16-bit"), joined by " • "; "" when
    // nothing is known.
    QString technicalSummary() const;

    bool operator==(const RadioStation&) const = default;
};

}  // namespace torvelina::radio
