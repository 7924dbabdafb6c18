// The providers that settings_switch_providers.h declares.
#include "app/features/settings/presentation/providers/settings_switch_providers.h"

namespace torvelina {

// The last argument counts only while nothing is stored under the key. Changing it therefore
// changes the setting for everyone who never touched the switch, and for nobody else. The notifier
// is given the key and not the provider's name, so renaming the provider leaves stored choices
// where they are.
const NotifierProvider<PreferenceSwitchNotifier> playOnLaunchProvider{
    "playOnLaunchProvider", [](Ref& ref) { return detail::switchNotifier(ref, prefs::playOnLaunch, false); }};

const NotifierProvider<PreferenceSwitchNotifier> quietDrivingProvider{
    "quietDrivingProvider", [](Ref& ref) { return detail::switchNotifier(ref, prefs::quietDriving, false); }};

// On until switched off, unlike the two above.
const NotifierProvider<PreferenceSwitchNotifier> volumeSliderOnPlayerProvider{
    "volumeSliderOnPlayerProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::volumeSliderOnPlayer, true); }};

const NotifierProvider<PreferenceSwitchNotifier> wavesOnSeekBarProvider{
    "wavesOnSeekBarProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::wavesOnSeekBar, true); }};

// The sense is negative: true means no blur, so the default of false leaves the blur on.
const NotifierProvider<PreferenceSwitchNotifier> coverBlurOffProvider{
    "coverBlurOffProvider", [](Ref& ref) { return detail::switchNotifier(ref, prefs::coverBlurOff, false); }};

const NotifierProvider<PreferenceSwitchNotifier> showRemainingTimeProvider{
    "showRemainingTimeProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::showRemainingTime, false); }};

// The preference key has a longer name than the provider; look for playWhenDacAppears when tracing
// the stored value.
const NotifierProvider<PreferenceSwitchNotifier> playWhenDacProvider{
    "playWhenDacProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::playWhenDacAppears, false); }};

const NotifierProvider<PreferenceSwitchNotifier> resumeAfterCallProvider{
    "resumeAfterCallProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::resumeAfterCall, true); }};

// Also negative in sense: with the default of true, ignoring is on until the user turns it off.
const NotifierProvider<PreferenceSwitchNotifier> ignoreHeadsetPlayProvider{
    "ignoreHeadsetPlayProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::ignoreHeadsetPlay, true); }};

// Separate from playWhenDacProvider, with its own key and the opposite default.
const NotifierProvider<PreferenceSwitchNotifier> autoDirectOnDacProvider{
    "autoDirectOnDacProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::autoDirectOnDac, true); }};

// The key is named playWhenHeadphonesAppear, again longer than the provider's name.
const NotifierProvider<PreferenceSwitchNotifier> playWhenHeadphonesProvider{
    "playWhenHeadphonesProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::playWhenHeadphonesAppear, false); }};

const NotifierProvider<PreferenceSwitchNotifier> volumeKeysSwitchTracksProvider{
    "volumeKeysSwitchTracksProvider",
    [](Ref& ref) { return detail::switchNotifier(ref, prefs::volumeKeysSwitchTracks, false); }};

}  // namespace torvelina
