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

inline const NotifierProvider<PreferenceSwitchNotifier> playOnLaunchProvider{
    "playOnLaunchProvider", [](Ref& ref) { return detail::switchNotifier(ref, prefs::playOnLaunch, false); }};
inline const NotifierProvider<PreferenceSwitchNotifier> quietDrivingProvider{
    "quietDrivingProvider", [](Ref& ref) { return detail::switchNotifier(ref, prefs::quietDriving, false); }};
inline const NotifierProvider<PreferenceSwitchNotifier> volumeSliderOnPlayerProvider{
    "volumeSliderOnPlayerProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::volumeSliderOnPlayer, true); }};
inline const NotifierProvider<PreferenceSwitchNotifier> wavesOnSeekBarProvider{
    "wavesOnSeekBarProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::wavesOnSeekBar, true); }};
inline const NotifierProvider<PreferenceSwitchNotifier> coverBlurOffProvider{
    "coverBlurOffProvider", [](Ref& ref) { return detail::switchNotifier(ref, prefs::coverBlurOff, false); }};
inline const NotifierProvider<PreferenceSwitchNotifier> showRemainingTimeProvider{
    "showRemainingTimeProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::showRemainingTime, false); }};
inline const NotifierProvider<PreferenceSwitchNotifier> playWhenDacProvider{
    "playWhenDacProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::playWhenDacAppears, false); }};
inline const NotifierProvider<PreferenceSwitchNotifier> resumeAfterCallProvider{
    "resumeAfterCallProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::resumeAfterCall, true); }};
inline const NotifierProvider<PreferenceSwitchNotifier> ignoreHeadsetPlayProvider{
    "ignoreHeadsetPlayProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::ignoreHeadsetPlay, true); }};
inline const NotifierProvider<PreferenceSwitchNotifier> autoDirectOnDacProvider{
    "autoDirectOnDacProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::autoDirectOnDac, true); }};
inline const NotifierProvider<PreferenceSwitchNotifier> playWhenHeadphonesProvider{
    "playWhenHeadphonesProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::playWhenHeadphonesAppear, false); }};
inline const NotifierProvider<PreferenceSwitchNotifier> volumeKeysSwitchTracksProvider{
    "volumeKeysSwitchTracksProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::volumeKeysSwitchTracks, false); }};

}  // namespace torvelina
