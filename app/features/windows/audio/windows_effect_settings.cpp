#include "app/features/windows/audio/windows_effect_settings.h"

namespace torvelina::native_audio {

toolkit::EncodableMap toMap(const WidebandCompressorSettings& settings) {
    toolkit::EncodableMap map{{"enabled", settings.enabled}};
    for (const CompressorFieldRange& row : kCompressorFieldRanges)
        map.set(row.range.name, settings.*row.field);
    return map;
}

toolkit::EncodableMap WindowsReverbSettings::toMap() const {
    return {{"enabled", enabled}, {"amount", amount},        {"preset", presetId.toStdString()},
            {"wet", wet},         {"roomSize", roomSize},    {"damping", damping},
            {"width", width},     {"decayScale", decayScale}};
}

}  // namespace torvelina::native_audio
