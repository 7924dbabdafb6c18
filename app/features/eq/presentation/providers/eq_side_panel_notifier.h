#pragma once
// Whether the desktop equalizer page shows its side panel, kept across restarts under
// "windows_eq_side_panel_visible" (shown when nothing is stored). Published first, written after.

#include "app/core/storage/preferences_store.h"
#include "platform/state/notifier.h"

#include <memory>

namespace torvelina {

class EqSidePanelNotifier : public Notifier<bool> {
public:
    explicit EqSidePanelNotifier(std::shared_ptr<PreferencesStore> preferences);

    void toggle();

    static bool read(const PreferencesStore* preferences);

private:
    std::shared_ptr<PreferencesStore> preferences_;
};

}  // namespace torvelina
