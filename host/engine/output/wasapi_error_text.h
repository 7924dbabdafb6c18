#pragma once
// The listener's text for a failed device call, and the mapping of ALSA's error numbers onto the
// device result codes those texts are keyed by.

#include <cstdint>
#include <string>

namespace torvelina::engine {

namespace device_code {
inline constexpr std::uint32_t kOk = 0;
inline constexpr std::uint32_t kAccessDenied = 0x80070005;
inline constexpr std::uint32_t kDeviceInvalidated = 0x88890004;
inline constexpr std::uint32_t kUnsupportedFormat = 0x88890008;
inline constexpr std::uint32_t kDeviceInUse = 0x8889000A;
inline constexpr std::uint32_t kExclusiveModeNotAllowed = 0x8889000E;
inline constexpr std::uint32_t kEndpointCreateFailed = 0x8889000F;
inline constexpr std::uint32_t kBufferSizeNotAligned = 0x88890019;
// Other error numbers (ALSA's and the system's) keep their value in the low 16 bits under this
// prefix, apart from the codes above (EIO is 5, as is the access-denied code's low half).
inline constexpr std::uint32_t kErrorNumberPrefix = 0x80A50000;
}  // namespace device_code

// Russian text for a device result code; codes without a text of their own give "код 0x%08lX".
std::string WasapiErrorText(std::uint32_t code);

// Result code for an ALSA return value (0 or a negative error number).
std::uint32_t deviceErrorCode(int alsaError) noexcept;

// Shorthand: the listener's text for an ALSA return value.
inline std::string deviceErrorText(int alsaError) { return WasapiErrorText(deviceErrorCode(alsaError)); }

}  // namespace torvelina::engine
