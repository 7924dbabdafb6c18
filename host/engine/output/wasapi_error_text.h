#pragma once
// The listener's text for a failed device call, and what kind of failure an ALSA error is.
//
// WASAPI is what the application calls the sound output layer, ALSA here (see the glossary in
// host/audio_engine_channel.h); the texts are keyed by ALSA's own error numbers.

#include <string>

namespace torvelina::engine {

// What an ALSA error means for the output that met it.
enum class AlsaFailure {
    None,           // 0 or a positive count: no error
    DeviceGone,     // unplugged, never existed, or the card went away under the stream
    DeviceBusy,     // another program (or a sound server) holds the device
    AccessDenied,   // the user may not open it
    FormatRefused,  // the device's configuration space excludes the format
    Other,
};

// `alsaError`: ALSA's return value, 0 or a negative error number.
AlsaFailure classifyAlsaError(int alsaError) noexcept;

// Russian text for an ALSA return value; errors without a text of their own give
// "код <n> (<ALSA's description>)".
std::string WasapiErrorText(int alsaError);

}  // namespace torvelina::engine
