#pragma once
// The native path's effect settings as the equalizer hands them over: compressor, bass,
// crystal and reverb. Each carries the headroom in dB it can add (0 when off).

#include "app/features/windows/audio/eq/windows_eq_plan.h"

#include "platform/toolkit/encodable_value.h"

#include <QList>
#include <QString>

namespace torvelina::native_audio {

struct WidebandCompressorSettings {
    bool enabled = false;
    double thresholdDbfs = -12.0;
    double ratio = 1.35;
    double kneeDb = 8.0;
    double attackMs = 60.0;
    double releaseMs = 300.0;
    double maximumReductionDb = 3.0;
    bool operator==(const WidebandCompressorSettings&) const = default;
    toolkit::EncodableMap toMap() const;
};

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
