#include "app/core/localization/app_locale_controller.h"

namespace torvelina {

AppLocaleController::AppLocaleController(std::shared_ptr<PreferencesStore> preferences, QObject* parent)
    : QObject(parent), preferences_(std::move(preferences)),
      state_(appLocalePreferenceFromStorage(preferences_->getString(QString::fromLatin1(kPreferenceKey)))) {}

bool AppLocaleController::setPreference(AppLocalePreference choice) {
    if (choice == state_) return false;
    state_ = choice;
    emit stateChanged(choice);
    return preferences_->setString(QString::fromLatin1(kPreferenceKey), appLocaleStoredCode(choice));
}

}  // namespace torvelina
