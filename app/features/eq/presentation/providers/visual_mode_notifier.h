#pragma once
// How much animation the desktop equalizer page shows, kept across restarts under
// "windows_eq_visual_mode" (the mode's index). A change is published first and written
// afterwards, so the page follows at once; an equal mode writes nothing.

#include "app/core/storage/preferences_store.h"
#include "app/features/eq/domain/eq_visual_mode.h"
#include "platform/state/notifier.h"

#include <memory>

namespace torvelina {

class VisualModeNotifier : public Notifier<EqVisualMode> {
public:
    explicit VisualModeNotifier(std::shared_ptr<PreferencesStore> preferences);

    void set(EqVisualMode mode);
    void cycle() { set(nextEqVisualMode(state())); }

    static EqVisualMode read(const PreferencesStore* preferences);

private:
    std::shared_ptr<PreferencesStore> preferences_;
};

}  // namespace torvelina
