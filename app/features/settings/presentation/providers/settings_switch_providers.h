#pragma once
// The yes/no settings of the settings screen, one long-lived provider each: the stored value (or
// its default), published first and then written on every toggle. Without a preferences store the
// defaults apply and nothing is written. Where a switch has no effect on this desktop (the
// headphone, DAC and call switches, the volume keys), only the stored value changes.

#include "app/core/storage/optional_preferences.h"
#include "app/core/storage/preference_switch_notifier.h"
#include "platform/state/notifier_provider.h"

#include <memory>

namespace torvelina {

namespace detail {
inline std::shared_ptr<PreferenceSwitchNotifier> switchNotifier(Ref& ref, const PreferenceKey& key,
                                                                bool whenAbsent) {
    return std::make_shared<PreferenceSwitchNotifier>(watchPreferencesIfAny(ref), key, whenAbsent);
}
}  // namespace detail

extern const NotifierProvider<PreferenceSwitchNotifier> playOnLaunchProvider;
extern const NotifierProvider<PreferenceSwitchNotifier> quietDrivingProvider;
extern const NotifierProvider<PreferenceSwitchNotifier> volumeSliderOnPlayerProvider;
extern const NotifierProvider<PreferenceSwitchNotifier> wavesOnSeekBarProvider;
extern const NotifierProvider<PreferenceSwitchNotifier> coverBlurOffProvider;
extern const NotifierProvider<PreferenceSwitchNotifier> showRemainingTimeProvider;
extern const NotifierProvider<PreferenceSwitchNotifier> playWhenDacProvider;
extern const NotifierProvider<PreferenceSwitchNotifier> resumeAfterCallProvider;
extern const NotifierProvider<PreferenceSwitchNotifier> ignoreHeadsetPlayProvider;
extern const NotifierProvider<PreferenceSwitchNotifier> autoDirectOnDacProvider;
extern const NotifierProvider<PreferenceSwitchNotifier> playWhenHeadphonesProvider;
extern const NotifierProvider<PreferenceSwitchNotifier> volumeKeysSwitchTracksProvider;

}  // namespace torvelina
