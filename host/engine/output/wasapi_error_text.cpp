/*
 * Sorts ALSA return values into failure classes and words them for the listener. The text is
 * chosen from the class rather than the raw number, so moving an errno to another class changes
 * its message too.
 */
#include "host/engine/output/wasapi_error_text.h"

#include <alsa/asoundlib.h>

#include <cerrno>

namespace torvelina::engine {

AlsaFailure classifyAlsaError(int alsaError) noexcept {
    if (alsaError >= 0) return AlsaFailure::None;
    // ALSA returns errno values negated, so -EBUSY is turned back into EBUSY before it can match a
    // case.
    switch (-alsaError) {
        case ENODEV:
        case ENOENT:
        case ENXIO:
        case EBADFD:
        case ESHUTDOWN:
            return AlsaFailure::DeviceGone;
        case EBUSY:
            return AlsaFailure::DeviceBusy;
        case EACCES:
        case EPERM:
            return AlsaFailure::AccessDenied;
        // ALSA refuses a configuration outside the device's space with EINVAL.
        case EINVAL:
            return AlsaFailure::FormatRefused;
        default:
            return AlsaFailure::Other;
    }
}

std::string WasapiErrorText(int alsaError) {
    switch (classifyAlsaError(alsaError)) {
        case AlsaFailure::AccessDenied:
            return "доступ к устройству запрещён";
        case AlsaFailure::DeviceGone:
            return "устройство исчезло";
        case AlsaFailure::FormatRefused:
            return "устройство не принимает такой формат";
        case AlsaFailure::DeviceBusy:
            return "устройство занято другой программой в эксклюзивном режиме";
        case AlsaFailure::None:
        case AlsaFailure::Other:
            break;
    }
    // None lands here as well, so 0 gives "код 0 (...)" and not an empty text. snd_strerror takes
    // the number with its sign.
    return "код " + std::to_string(alsaError) + " (" + snd_strerror(alsaError) + ")";
}

}  // namespace torvelina::engine
