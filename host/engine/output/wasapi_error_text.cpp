#include "host/engine/output/wasapi_error_text.h"

#include <cerrno>
#include <cstdio>

namespace torvelina::engine {

std::string WasapiErrorText(std::uint32_t code) {
    switch (code) {
        case device_code::kAccessDenied:
            return "доступ к устройству запрещён";
        case device_code::kDeviceInvalidated:
            return "устройство исчезло";
        case device_code::kUnsupportedFormat:
            return "устройство не принимает такой формат";
        case device_code::kDeviceInUse:
            return "устройство занято другой программой в эксклюзивном режиме";
        case device_code::kExclusiveModeNotAllowed:
            return "эксклюзивный режим запрещён в настройках устройства Windows";
        case device_code::kEndpointCreateFailed:
            return "не удалось создать конечную точку вывода";
        case device_code::kBufferSizeNotAligned:
            return "размер буфера не выровнен";
        default:
            break;
    }
    char text[32];
    std::snprintf(text, sizeof text, "код 0x%08lX", static_cast<unsigned long>(code));
    return text;
}

std::uint32_t deviceErrorCode(int alsaError) noexcept {
    if (alsaError >= 0) return device_code::kOk;
    const int error = -alsaError;
    switch (error) {
        case EBUSY:
            return device_code::kDeviceInUse;
        case EACCES:
        case EPERM:
            return device_code::kAccessDenied;
        // A card that was unplugged or never existed, or a stream whose card went away under it.
        case ENODEV:
        case ENOENT:
        case ENXIO:
        case EBADFD:
        case ESHUTDOWN:
            return device_code::kDeviceInvalidated;
        // ALSA refuses a configuration outside the device's space with EINVAL.
        case EINVAL:
            return device_code::kUnsupportedFormat;
        default:
            break;
    }
    return device_code::kErrorNumberPrefix | (static_cast<std::uint32_t>(error) & 0xFFFFu);
}

}  // namespace torvelina::engine
