// The providers that playback_timer_providers.h declares.
#include "app/features/playback/presentation/providers/playback_timer_providers.h"

namespace torvelina::playback {

const Provider<std::chrono::milliseconds> sleepTimerTickIntervalProvider{
    "sleepTimerTickInterval", [](Ref&) { return SleepTimerNotifier::kDefaultTickInterval; }};

const Provider<SleepTimerNotifier::PausePlayback> sleepTimerPausePlaybackProvider{
    "sleepTimerPausePlayback", [](Ref& ref) -> SleepTimerNotifier::PausePlayback {
        // The lambda outlives this call, so it holds the container by pointer instead of the Ref
        // handed in here; the container must still exist whenever the action runs.
        ProviderContainer* container = &ref.container();
        return [container] { return container->notifier(playerProvider).pause(); };
    }};

const NotifierProvider<SleepTimerNotifier> sleepTimerProvider{
    "sleepTimer", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        // One interval becomes two values, the time a tick counts off and the time between ticks;
        // they are passed on separately because nothing here makes them equal.
        const CountdownTick tick = countdownTickAtTestTime(ref.read(sleepTimerTickIntervalProvider));
        return std::make_shared<SleepTimerNotifier>(
            *ref.read(playerClockProvider),
            [container] { return container->read(sleepTimerPausePlaybackProvider)(); }, tick.counted,
            tick.firesEvery);
    }};

const Provider<VolumeScheduleSetVolume> volumeScheduleSetVolumeProvider{
    "volumeScheduleSetVolume", [](Ref& ref) -> VolumeScheduleSetVolume {
        ProviderContainer* container = &ref.container();
        // The task is returned, not detached, so the schedule receives the Result and a failed
        // volume change reaches it as a value.
        return [container](double volume) { return container->notifier(playerProvider).setVolume(volume); };
    }};

const Provider<std::function<QTime()>> volumeScheduleNowProvider{
    "volumeScheduleNow", [](Ref&) { return std::function<QTime()>([] { return QTime::currentTime(); }); }};

const NotifierProvider<VolumeScheduleNotifier> volumeScheduleProvider{
    "volumeSchedule", [](Ref& ref) {
        ProviderContainer* container = &ref.container();
        const std::shared_ptr<PreferencesStore> preferences = ref.watch(sharedPreferencesProvider);
        VolumeScheduleDependencies deps;
        // The closures share ownership of the store, so it stays alive as long as the notifier
        // keeps these functions.
        deps.readStored = [preferences] {
            return preferences->getString(VolumeScheduleNotifier::kPreferenceKey);
        };
        deps.store = [preferences](const QString& text) {
            preferences->setString(VolumeScheduleNotifier::kPreferenceKey, text);
        };
        deps.setVolume = [container](double volume) {
            return container->read(volumeScheduleSetVolumeProvider)(volume);
        };
        deps.now = [container] { return container->read(volumeScheduleNowProvider)(); };
        auto notifier =
            std::make_shared<VolumeScheduleNotifier>(*ref.read(playerClockProvider), std::move(deps));
        // load() comes after construction, when the functions above are in place, and before the
        // return, so no reader of the provider gets the notifier ahead of this call.
        notifier->load();
        return notifier;
    }};

}  // namespace torvelina::playback
