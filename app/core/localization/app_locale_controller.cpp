#include "app/core/localization/app_locale_controller.h"

namespace torvelina {

AppLocaleController::AppLocaleController(std::shared_ptr<PreferencesStore> preferences)
    : Notifier<AppLocalePreference>(
          appLocalePreferenceFromStorage(preferences->getString(QString::fromLatin1(kPreferenceKey)))),
      preferences_(std::move(preferences)) {}

bool AppLocaleController::setPreference(AppLocalePreference choice) {
    if (!setState(choice)) return false;
    return preferences_->setString(QString::fromLatin1(kPreferenceKey), appLocaleStoredCode(choice));
}

}  // namespace torvelina
