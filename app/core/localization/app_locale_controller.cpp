/*
 * Holds the language choice as notifier state and writes each actual change to the preferences
 * under its stored code.
 */
#include "app/core/localization/app_locale_controller.h"

#include "app/core/storage/preference_keys.h"

namespace torvelina {

// The base class is initialised first, so the stored choice is read before the pointer is moved
// into preferences_.
AppLocaleController::AppLocaleController(std::shared_ptr<PreferencesStore> preferences)
    : Notifier<AppLocalePreference>(
          appLocalePreferenceFromStorage(preferences->getString(prefs::appLocalePreferenceV1.key()))),
      preferences_(std::move(preferences)) {}

bool AppLocaleController::setPreference(AppLocalePreference choice) {
    if (!setState(choice)) return false;
    return preferences_->setString(prefs::appLocalePreferenceV1.key(), appLocaleStoredCode(choice));
}

const NotifierProvider<AppLocaleController> appLocaleProvider{
    "appLocaleProvider",
    [](Ref& ref) { return std::make_shared<AppLocaleController>(ref.watch(sharedPreferencesProvider)); }};

}  // namespace torvelina
