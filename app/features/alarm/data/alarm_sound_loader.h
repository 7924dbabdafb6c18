#pragma once
// Chooses and loads what an alarm rings: its own sound file when one is set and loads, else the
// built-in signal. A file that is missing or fails to load is reported to `onFallback` (without an
// error when it does not exist) before the signal is loaded instead.

#include "platform/base/result.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace torvelina::alarm {

class AlarmSoundLoader {
public:
    // The built-in signal's key.
    static constexpr const char* kDefaultAsset = "assets/animations/default_alarm.wav";

    using LoadAsset = std::function<QCoro::Task<Result<void>>(QString key)>;
    using LoadFile = std::function<QCoro::Task<Result<void>>(QString path)>;
    using OnFallback = std::function<void(const QString& path, const std::optional<Error>& error)>;

    // The path or asset key that was loaded; fails only when the built-in signal fails to load.
    static QCoro::Task<Result<QString>> load(LoadAsset loadAsset, LoadFile loadFile, OnFallback onFallback,
                                             std::optional<QString> soundPath);
};

}  // namespace torvelina::alarm
