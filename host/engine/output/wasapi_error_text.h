#pragma once
// The listener's text for a failed device call, and what kind of failure an ALSA error is.
//
// Names the engine shares with the rest of the program come from the desktop it was first
// written for; on Linux they mean:
//   WASAPI                the sound output layer: ALSA (PortAudio for the shared mix)
//   shared mode           playing into the system's mix (ALSA `default`, `dmix`, a sound server)
//   exclusive mode        bit-perfect output on a card's own `hw:` device, held by this program
//   endpoint              one playback device of a card ("hw:CARD=<id>,DEV=<n>")
//   WasapiErrorText       the listener's Russian text for an ALSA error number
// Names added here are Linux names (AlsaFailure, classifyAlsaError).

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
