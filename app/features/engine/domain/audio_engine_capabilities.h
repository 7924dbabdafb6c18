#pragma once
// What the host's engine reports it can do (the capability probe), parsed strictly.

#include "platform/base/result.h"
#include "platform/toolkit/encodable_value.h"

#include <QString>

#include <optional>

namespace torvelina::native_audio {

struct AudioEngineCapabilities {
    bool nativeBridgeAvailable = false;
    std::optional<QString> defaultOutputDeviceId;
    std::optional<QString> defaultOutputDevice;
    bool sharedMixFormatAvailable = false;
    int sharedMixSampleRateHz = 0, sharedMixChannels = 0, sharedMixBitsPerSample = 0,
        sharedMixValidBitsPerSample = 0;
    bool sharedMixIsFloat = false;
    bool nativeDynamicLocalImplemented = false;
    bool operator==(const AudioEngineCapabilities&) const = default;

    // Every flag false, every count 0, no texts: used whenever the host cannot answer.
    static AudioEngineCapabilities unavailable() { return {}; }
    // Fails with the text of the first fault found.
    static Result<AudioEngineCapabilities> fromMap(const toolkit::EncodableMap& map);

    // "44.1 kHz | 24-bit in 32-bit | 2 ch", or none without a shared mix format.
    std::optional<QString> sharedMixFormatLabel() const;
};

}  // namespace torvelina::native_audio
