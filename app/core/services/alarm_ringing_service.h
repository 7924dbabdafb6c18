#pragma once
// The alarm that rings now, for everything that must react to it: the ringing overlay shows it
// and the player pauses the music until it stops. The alarm service publishes it when an alarm
// starts ringing and clears it when the user stops it. UI thread only.

#include "platform/base/result.h"
#include "platform/state/stream.h"

#include <QCoroTask>

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace torvelina::alarm {

struct RingingAlarm {
    std::int64_t id = 0;  // tells one ringing from the next
    QDateTime startedAt;
    QString title;  // the alarm's label
    bool operator==(const RingingAlarm&) const = default;
};

class AlarmRingingService {
public:
    // The ringing alarm, or none; new listeners hear the present value at once.
    static Stream<std::optional<RingingAlarm>> currentAlarm();
    static const std::optional<RingingAlarm>& current();

    static void show(const RingingAlarm& alarm);
    static void dismiss();

    // What silences the ringing sound; the alarm service installs it.
    using StopHook = std::function<QCoro::Task<Result<void>>()>;
    static void setStopHook(StopHook hook);
    // Silences the ringing and then clears the record it silenced, also when silencing failed
    // (whose failure it returns); a newer ringing that began meanwhile stays. Nothing happens
    // while no alarm rings.
    static QCoro::Task<Result<void>> stop();
};

}  // namespace torvelina::alarm
