// The providers that shared_preferences_provider.h declares.
#include "app/core/storage/shared_preferences_provider.h"

namespace torvelina {

// Reading this provider without an override throws, so start-up has to supply the loaded store
// before anything asks for it.
const Provider<std::shared_ptr<PreferencesStore>> sharedPreferencesProvider{
    "sharedPreferencesProvider", [](Ref&) -> std::shared_ptr<PreferencesStore> {
        throw std::logic_error(
            "sharedPreferencesProvider must be overridden in main with the loaded preferences store");
    }};

}  // namespace torvelina
