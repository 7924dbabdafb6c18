#pragma once
// The loaded preferences store, handed over by start-up.

#include "app/core/storage/preferences_store.h"
#include "platform/state/provider.h"

#include <memory>
#include <stdexcept>

namespace torvelina {

extern const Provider<std::shared_ptr<PreferencesStore>> sharedPreferencesProvider;

}  // namespace torvelina
