#pragma once
// The preference store for the desktop's view state, watched so the state is built anew when the
// store is replaced; none where start-up has not handed one over (then defaults apply and nothing
// is written).

#include "app/core/storage/shared_preferences_provider.h"
#include "platform/state/provider.h"

#include <exception>
#include <memory>

namespace torvelina {

inline std::shared_ptr<PreferencesStore> watchPreferencesIfAny(Ref& ref) {
    try {
        return ref.watch(sharedPreferencesProvider);
    } catch (const std::exception&) {
        return nullptr;
    }
}

}  // namespace torvelina
