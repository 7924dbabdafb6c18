#pragma once
// The page the program opens on, and the page last visited, which the "last visited" choice opens.
// A choice is published first and then written; without a store nothing is written.

#include "app/core/storage/optional_preferences.h"
#include "app/core/storage/preferences_store.h"
#include "app/features/settings/domain/startup_section.h"
#include "platform/state/notifier.h"
#include "platform/state/notifier_provider.h"

#include <memory>

namespace torvelina {

class StartupSectionNotifier : public Notifier<StartupSection> {
public:
    explicit StartupSectionNotifier(std::shared_ptr<PreferencesStore> preferences);

    void set(StartupSection section);
    void rememberVisited(int navigationIndex);
    // The stored index of the last visited page; 0 when none is stored.
    int lastVisitedIndex() const;
    // Whether the user ever chose a page (a stored choice, whatever it says).
    bool chosen() const;

private:
    std::shared_ptr<PreferencesStore> preferences_;
};

extern const NotifierProvider<StartupSectionNotifier> startupSectionProvider;

}  // namespace torvelina
