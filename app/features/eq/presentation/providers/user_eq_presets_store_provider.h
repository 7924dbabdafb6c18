#pragma once
// The one store of the user's EQ presets: every surface that saves or deletes one shares its
// write queue.

#include "app/core/storage/shared_preferences_provider.h"
#include "app/features/eq/data/user_eq_presets_store.h"

#include "platform/state/provider.h"

#include <memory>

namespace torvelina::eq {

extern const Provider<std::shared_ptr<UserEqPresetsStore>> userEqPresetsStoreProvider;

}  // namespace torvelina::eq
