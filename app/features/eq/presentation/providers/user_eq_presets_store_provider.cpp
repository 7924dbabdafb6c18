// The providers that user_eq_presets_store_provider.h declares.
#include "app/features/eq/presentation/providers/user_eq_presets_store_provider.h"

namespace torvelina::eq {

// Watching the preferences ties this store to them: a replaced preferences object gives a new
// store, while pointers already held keep the old one.
const Provider<std::shared_ptr<UserEqPresetsStore>> userEqPresetsStoreProvider{
    "userEqPresetsStore",
    [](Ref& ref) { return std::make_shared<UserEqPresetsStore>(ref.watch(sharedPreferencesProvider)); }};

}  // namespace torvelina::eq
