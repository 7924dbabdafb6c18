#pragma once
// The text shown for a station that failed to open: a device fault names the output device,
// anything else says that the station does not respond.

#include <QString>

#include <exception>
#include <optional>

namespace torvelina::player {

QString windowsRadioFailureMessage(const std::exception_ptr& error, const std::optional<QString>& deviceName);

}  // namespace torvelina::player
