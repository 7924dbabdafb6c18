#pragma once
// One output endpoint as listOutputDevices reports it; bad rows are dropped, not raised.

#include "platform/toolkit/encodable_value.h"

#include <QList>
#include <QString>

#include <optional>

namespace torvelina::native_audio {

struct OutputDevice {
    QString id;
    QString name;
    bool isDefault = false;
    QList<int> exclusiveRates;
    int exclusiveBits = 0;
    bool operator==(const OutputDevice&) const = default;

    static std::optional<OutputDevice> tryFromMap(const toolkit::EncodableMap& map);

    bool supportsBitPerfect() const { return !exclusiveRates.isEmpty(); }
    // "no bit-perfect support", "48 kHz • 24 bit", "44.1 and 48 kHz • 24 bit" or a range.
    QString exclusiveSummary() const;
};

}  // namespace torvelina::native_audio
