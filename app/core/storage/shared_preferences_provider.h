#pragma once
// The loaded preferences store, handed over by start-up.

#include "app/core/storage/preferences_store.h"
#include "platform/state/provider.h"

#include <memory>
#include <stdexcept>

namespace torvelina {

inline const Provider<std::shared_ptr<PreferencesStore>> sharedPreferencesProvider{
    "sharedPreferencesProvider", [](Ref&) -> std::shared_ptr<PreferencesStore> {
        throw std::logic_error(
            "sharedPreferencesProvider must be overridden in main with the loaded preferences store");
    }};

}  // namespace torvelina
