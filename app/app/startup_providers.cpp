/*
 * Gives typed access to the values start-up placed in a ProviderScope. Each accessor picks its
 * field from the overrides and passes it through one shared null check, so a missing value
 * surfaces at the first read, not when the scope is built.
 */
#include "app/app/startup_providers.h"

#include <stdexcept>

namespace torvelina {
namespace {

// The reference borrows from the shared_ptr held in the scope and adds no owner, so callers must
// not keep it after the last owner is gone.
template <class T>
T& required(const std::shared_ptr<T>& value, const char* text) {
    if (!value) throw std::logic_error(text);
    return *value;
}

}  // namespace

store::Box<library::TrackModel>& trackBoxProvider(const ProviderScope& scope) {
    return required(scope.overrides().trackBox, "trackBoxProvider должен быть переопределен");
}

store::Box<audio_dna::HearingProfileModel>& hearingProfileBoxProvider(const ProviderScope& scope) {
    return required(scope.overrides().hearingProfileBox, "hearingProfileBoxProvider должен быть переопределен");
}

store::Box<library::PlaylistModel>& playlistBoxProvider(const ProviderScope& scope) {
    return required(scope.overrides().playlistBox, "playlistBoxProvider должен быть переопределен");
}

store::Box<alarm::AlarmModel>& alarmBoxProvider(const ProviderScope& scope) {
    return required(scope.overrides().alarmBox, "Должен быть переопределён в main (app/main/app_startup.cpp)");
}

PreferencesStore& sharedPreferencesProvider(const ProviderScope& scope) {
    return required(scope.overrides().sharedPreferences,
                    "sharedPreferencesProvider must be overridden in main with the loaded preferences store");
}

}  // namespace torvelina
