#pragma once
// The native path's effect settings as the equalizer hands them over: compressor, bass,
// crystal and reverb. Each carries the headroom in dB it can add (0 when off).

#include "app/features/windows/audio/eq/windows_eq_plan.h"

#include "platform/base/wideband_compressor_settings.h"
#include "platform/toolkit/encodable_value.h"

#include <QList>
#include <QString>

namespace torvelina::native_audio {

// Shared with the engine (platform/base): the values, their defaults and their ranges.
using ::torvelina::WidebandCompressorSettings;
// The compressor's engine map: `enabled`, then its numbers under their names, in table order.
toolkit::EncodableMap toMap(const WidebandCompressorSettings& settings);

// Bass and crystal share one shape.
struct WindowsSectionEffectSettings {
    bool enabled = false;
    double amount = 0.0;
    QList<eq::WindowsEqPlanSection> sections;
    double headroomDb = 0.0;
    bool operator==(const WindowsSectionEffectSettings&) const = default;
};
using WindowsBassSettings = WindowsSectionEffectSettings;
using WindowsCrystalSettings = WindowsSectionEffectSettings;

struct WindowsReverbSettings {
    bool enabled = false;
    double amount = 0.0;
    QString presetId = QStringLiteral("hall");
    double wet = 0.0;
    double roomSize = 0.48;
    double damping = 0.38;
    double width = 0.9;
    double decayScale = 1.0;
    double headroomDb = 0.0;
    bool operator==(const WindowsReverbSettings&) const = default;
    toolkit::EncodableMap toMap() const;
};

}  // namespace torvelina::native_audio
