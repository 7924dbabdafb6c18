#include "host/engine/output/wasapi_error_text.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace torvelina::engine {
namespace {

TEST(ExclusiveDeviceErrorText, EveryKnownCodeAndTheFallback) {
    struct Row {
        std::uint32_t code;
        std::string text;
    };
    const Row rows[] = {
        {0x80070005, "доступ к устройству запрещён"},
        {0x88890004, "устройство исчезло"},
        {0x88890008, "устройство не принимает такой формат"},
        {0x8889000A, "устройство занято другой программой в эксклюзивном режиме"},
        {0x8889000E, "эксклюзивный режим запрещён в настройках устройства Windows"},
        {0x8889000F, "не удалось создать конечную точку вывода"},
        {0x88890019, "размер буфера не выровнен"},
        {0x80004005, "код 0x80004005"},  // an unspecified failure
        {0x0000ABCD, "код 0x0000ABCD"},
        {0xFFFFFFFF, "код 0xFFFFFFFF"},
    };
    for (const Row& row : rows) EXPECT_EQ(WasapiErrorText(row.code), row.text) << std::hex << row.code;
}

TEST(ExclusiveDeviceErrorText, AlsaErrorsMapOntoTheDeviceCodes) {
    struct Row {
        int alsaError;
        std::uint32_t code;
    };
    const Row rows[] = {
        {0, device_code::kOk},
        {5, device_code::kOk},  // a positive frame count is no error
        {-EBUSY, device_code::kDeviceInUse},
        {-EACCES, device_code::kAccessDenied},
        {-EPERM, device_code::kAccessDenied},
        {-ENODEV, device_code::kDeviceInvalidated},
        {-ENOENT, device_code::kDeviceInvalidated},
        {-ENXIO, device_code::kDeviceInvalidated},
        {-EBADFD, device_code::kDeviceInvalidated},
        {-EINVAL, device_code::kUnsupportedFormat},
        {-EIO, 0x80A50005},  // not mistaken for access denied, whose low half is also 5
        {-ENOMEM, 0x80A5000C},
    };
    for (const Row& row : rows) EXPECT_EQ(deviceErrorCode(row.alsaError), row.code) << row.alsaError;
    EXPECT_EQ(deviceErrorText(-EBUSY), "устройство занято другой программой в эксклюзивном режиме");
    EXPECT_EQ(deviceErrorText(-EIO), "код 0x80A50005");
}

}  // namespace
}  // namespace torvelina::engine
