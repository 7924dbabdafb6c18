/*
 * Flattens effect settings into keyed maps. The two core values are walked through their field
 * range tables, so key names and order come from the tables, while the other maps are spelled out
 * here.
 */
#include "app/features/eq/domain/effect_settings.h"

namespace torvelina::native_audio {

using toolkit::EncodableList;
using toolkit::EncodableMap;

toolkit::EncodableMap ReverbSettings::toMap() const {
    return {{"enabled", enabled}, {"amount", amount},        {"preset", idOf(preset).toStdString()},
            {"wet", wet},         {"roomSize", roomSize},    {"damping", damping},
            {"width", width},     {"decayScale", decayScale}};
}

EncodableMap toMap(const WidebandCompressorSettings& s) {
    EncodableMap map{{"enabled", s.enabled}};
    // Each row pairs a name with a pointer to a member, so a field added to the table is sent
    // without a change here.
    for (const CompressorFieldRange& row : kCompressorFieldRanges) map.set(row.range.name, s.*row.field);
    return map;
}

EncodableMap toMap(const DynamicEqBandSettings& s) {
    EncodableMap map{{"enabled", s.enabled}};
    for (const DynamicEqFieldRange& row : kDynamicEqFieldRanges) {
        // The mode is not a number and has no row of its own, so it is slipped in just before the
        // row that marks its place.
        if (row.field == kThresholdModeTravelsBefore)
            map.set("thresholdMode", audio::nameOf(s.thresholdMode));
        map.set(row.range.name, s.*row.field);
    }
    return map;
}

// Sections keep their order; an empty list gives an empty list, so the "sections" key is still
// present when the effect is off.
EncodableList coefficientMaps(const QList<eq::EqPlanSection>& sections) {
    EncodableList list;
    for (const eq::EqPlanSection& section : sections) {
        const audio::BiquadCoefficients& c = section.coefficients;
        list.emplace_back(EncodableMap{{"b0", c.b0}, {"b1", c.b1}, {"b2", c.b2}, {"a1", c.a1}, {"a2", c.a2}});
    }
    return list;
}

EncodableMap toMap(const SectionEffectSettings& s) {
    return {{"enabled", s.enabled}, {"amount", s.amount}, {"sections", coefficientMaps(s.sections)}};
}

}  // namespace torvelina::native_audio
