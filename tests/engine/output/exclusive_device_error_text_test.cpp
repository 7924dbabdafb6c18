/*
 * Pins how ALSA's negative error numbers are sorted into failure kinds and worded for the user.
 * Each row passes one number through both functions, so the kind and the text are held together.
 */
#include "host/engine/output/wasapi_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace torvelina::engine {
namespace {

TEST(ExclusiveDeviceErrorText, EveryKnownErrorAndTheFallback) {
    struct Row {
        int alsaError;
        AlsaFailure kind;
        std::string text;
    };
    // Codes without wording of their own print the number and the system's message, so -EIO gives
    // "код -5 (Input/output error)". Those last two rows rest on Linux error numbering and on
    // untranslated system messages.
    const Row rows[] = {
        {-EACCES, AlsaFailure::AccessDenied, "доступ к устройству запрещён"},
        {-EPERM, AlsaFailure::AccessDenied, "доступ к устройству запрещён"},
        {-ENODEV, AlsaFailure::DeviceGone, "устройство исчезло"},
        {-ENOENT, AlsaFailure::DeviceGone, "устройство исчезло"},
        {-ENXIO, AlsaFailure::DeviceGone, "устройство исчезло"},
        {-EBADFD, AlsaFailure::DeviceGone, "устройство исчезло"},
        {-EINVAL, AlsaFailure::FormatRefused, "устройство не принимает такой формат"},
        {-EBUSY, AlsaFailure::DeviceBusy, "устройство занято другой программой в эксклюзивном режиме"},
        {-EIO, AlsaFailure::Other, "код -5 (Input/output error)"},
        {-ENOMEM, AlsaFailure::Other, "код -12 (Cannot allocate memory)"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(classifyAlsaError(row.alsaError), row.kind) << row.alsaError;
        EXPECT_EQ(WasapiErrorText(row.alsaError), row.text) << row.alsaError;
    }
    EXPECT_EQ(classifyAlsaError(0), AlsaFailure::None);
    EXPECT_EQ(classifyAlsaError(5), AlsaFailure::None);  // a positive frame count is no error
}

}  // namespace
}  // namespace torvelina::engine
