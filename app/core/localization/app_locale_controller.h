#pragma once
// The chosen interface language, read from the preferences once and stored on every change.
// A change is published before it is written, so the interface switches at once even when
// the write is slow or fails (the old value then stays stored for the next start).

#include "app/core/localization/app_locale_preference.h"
#include "app/core/storage/preferences_store.h"
#include "app/core/storage/shared_preferences_provider.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

#include <memory>

namespace torvelina {

class AppLocaleController : public Notifier<AppLocalePreference> {
public:
    explicit AppLocaleController(std::shared_ptr<PreferencesStore> preferences);

    // Nothing when the choice is the current one; returns whether the stored value was written.
    bool setPreference(AppLocalePreference choice);

private:
    std::shared_ptr<PreferencesStore> preferences_;
};

// The language choice the root view follows; made anew when the preferences store is replaced.
extern const NotifierProvider<AppLocaleController> appLocaleProvider;

}  // namespace torvelina
