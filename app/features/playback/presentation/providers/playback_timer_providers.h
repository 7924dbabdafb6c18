#pragma once
// The sleep timer and the volume schedule as providers. Both reach the player through a
// replaceable action, read when it runs.

#include "app/core/utils/test_time_scale.h"
#include "app/features/playback/presentation/providers/player_providers.h"
#include "app/features/playback/presentation/providers/sleep_timer_notifier.h"
#include "app/features/playback/presentation/providers/volume_schedule_notifier.h"
#include "platform/state/providers.h"

#include <QTime>

#include <chrono>
#include <functional>

namespace torvelina::playback {

extern const Provider<std::chrono::milliseconds> sleepTimerTickIntervalProvider;

extern const Provider<SleepTimerNotifier::PausePlayback> sleepTimerPausePlaybackProvider;

extern const NotifierProvider<SleepTimerNotifier> sleepTimerProvider;

using VolumeScheduleSetVolume = std::function<QCoro::Task<Result<void>>(double)>;
extern const Provider<VolumeScheduleSetVolume> volumeScheduleSetVolumeProvider;

extern const Provider<std::function<QTime()>> volumeScheduleNowProvider;

extern const NotifierProvider<VolumeScheduleNotifier> volumeScheduleProvider;

}  // namespace torvelina::playback
