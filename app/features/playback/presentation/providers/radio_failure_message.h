#pragma once
// The text shown for a station that failed to open: a device fault names the output device,
// anything else says that the station does not respond.

#include "platform/base/result.h"

#include <QString>

#include <optional>

namespace torvelina::playback {

QString radioFailureMessage(const Error& error, const std::optional<QString>& deviceName);

}  // namespace torvelina::playback
