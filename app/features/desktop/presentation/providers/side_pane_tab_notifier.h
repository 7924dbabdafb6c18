#pragma once
// Which tab the desktop home's side pane shows, kept across restarts under
// "windows_side_pane_tab" (the tab's name). A change is published first and written afterwards,
// so the pane follows at once; without a preference store the default applies and nothing is
// written.

#include "app/core/storage/preferences_store.h"
#include "platform/state/notifier.h"

#include <QString>

#include <memory>

class AppLocalizations;

namespace torvelina {

enum class SidePaneTab { library, radio, signal };

QString sidePaneTabName(SidePaneTab tab);
// The tab's label in the side pane ("LIBRARY", "RADIO", "PATH").
QString sidePaneTabLabel(const AppLocalizations& texts, SidePaneTab tab);

class SidePaneTabNotifier : public Notifier<SidePaneTab> {
public:
    explicit SidePaneTabNotifier(std::shared_ptr<PreferencesStore> preferences);

    void select(SidePaneTab tab);

    // The stored tab; the older "windows_side_pane_shows_library" = false means the signal path.
    static SidePaneTab restore(const PreferencesStore* preferences);

private:
    std::shared_ptr<PreferencesStore> preferences_;
};

}  // namespace torvelina
