#include "app/features/windows/audio/windows_effect_settings.h"

namespace torvelina::native_audio {

toolkit::EncodableMap WidebandCompressorSettings::toMap() const {
    return {{"enabled", enabled},
            {"thresholdDbfs", thresholdDbfs},
            {"ratio", ratio},
            {"kneeDb", kneeDb},
            {"attackMs", attackMs},
            {"releaseMs", releaseMs},
            {"maximumReductionDb", maximumReductionDb}};
}

toolkit::EncodableMap WindowsReverbSettings::toMap() const {
    return {{"enabled", enabled}, {"amount", amount},        {"preset", presetId.toStdString()},
            {"wet", wet},         {"roomSize", roomSize},    {"damping", damping},
            {"width", width},     {"decayScale", decayScale}};
}

}  // namespace torvelina::native_audio
