/*
 * Turns effect settings into the keyed maps that are sent over the engine channel. Values are
 * written as they stand, without range checks, and a disabled effect still sends its full set
 * beside enabled = false.
 */
#include "app/features/windows/audio/windows_effect_settings.h"

namespace torvelina::native_audio {

using toolkit::EncodableList;
using toolkit::EncodableMap;

// headroomDb is left out: it stays on the application's side and is not part of the message.
toolkit::EncodableMap WindowsReverbSettings::toMap() const {
    return {{"enabled", enabled}, {"amount", amount},        {"preset", idOf(preset).toStdString()},
            {"wet", wet},         {"roomSize", roomSize},    {"damping", damping},
            {"width", width},     {"decayScale", decayScale}};
}

EncodableMap toMap(const WidebandCompressorSettings& s) {
    return {{"enabled", s.enabled},
            {"thresholdDbfs", s.thresholdDbfs},
            {"ratio", s.ratio},
            {"kneeDb", s.kneeDb},
            {"attackMs", s.attackMs},
            {"releaseMs", s.releaseMs},
            {"maximumReductionDb", s.maximumReductionDb}};
}

// The threshold mode travels as its name, not as the enum's number, so reordering the enum does
// not change the message.
EncodableMap toMap(const DynamicEqBandSettings& s) {
    return {{"enabled", s.enabled},
            {"frequencyHz", s.frequencyHz},
            {"quality", s.quality},
            {"detectorQuality", s.detectorQuality},
            {"maximumCutDb", s.maximumCutDb},
            {"thresholdMode", audio::nameOf(s.thresholdMode)},
            {"fixedThresholdDb", s.fixedThresholdDb},
            {"adaptiveOffsetDb", s.adaptiveOffsetDb},
            {"ratio", s.ratio},
            {"kneeDb", s.kneeDb},
            {"detectorAttackMs", s.detectorAttackMs},
            {"detectorReleaseMs", s.detectorReleaseMs},
            {"gainAttackMs", s.gainAttackMs},
            {"gainReleaseMs", s.gainReleaseMs},
            {"learningMs", s.learningMs},
            {"baselineTrackingMs", s.baselineTrackingMs}};
}

// Keeps the order of the sections, and no sections give an empty list. There is no a0 entry
// because the coefficients are normalised to a0 = 1; a section that changes nothing is b0 = 1 with
// the other four 0.
EncodableList coefficientMaps(const QList<eq::WindowsEqPlanSection>& sections) {
    EncodableList list;
    for (const eq::WindowsEqPlanSection& section : sections) {
        const audio::BiquadCoefficients& c = section.coefficients;
        list.emplace_back(EncodableMap{{"b0", c.b0}, {"b1", c.b1}, {"b2", c.b2}, {"a1", c.a1}, {"a2", c.a2}});
    }
    return list;
}

// Serves bass and crystal alike, so the map does not say which effect it describes. The headroom
// is omitted here too.
EncodableMap toMap(const WindowsSectionEffectSettings& s) {
    return {{"enabled", s.enabled}, {"amount", s.amount}, {"sections", coefficientMaps(s.sections)}};
}

}  // namespace torvelina::native_audio
