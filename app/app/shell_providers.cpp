/*
 * Builds the skin and language notifiers from the member preferences_, declared before them,
 * because the parameter is already moved-from.
 */
#include "app/app/shell_providers.h"

namespace torvelina {

ShellProviders::ShellProviders(std::shared_ptr<PreferencesStore> preferences, QObject* parent)
    : QObject(parent), preferences_(std::move(preferences)), skin_(preferences_), appLocale_(preferences_),
      tabHistory_(navigationIndex_) {}

}  // namespace torvelina
