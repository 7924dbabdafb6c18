#pragma once
// The text shown for a station that failed to open: a device fault names the output device,
// anything else says why the station could not be played, in words (the engine's own text,
// with its codes, stays in the log).

#include "app/l10n/lookup_app_localizations.h"
#include "platform/base/result.h"

#include <QString>

#include <optional>

namespace torvelina::playback {

// The engine's text of a station that went silent on the air and did not come back.
inline constexpr char kEngineStationSilentText[] = "Станция замолчала и не отозвалась.";

// Why a station did not open, from the engine's text of it.
QString stationFailureInWords(const QString& engineText, const AppLocalizations& l10n);

QString radioFailureMessage(const Error& error, const std::optional<QString>& deviceName);

}  // namespace torvelina::playback
