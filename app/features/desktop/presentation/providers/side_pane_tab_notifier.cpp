#include "app/features/windows/presentation/providers/windows_side_pane_tab_notifier.h"

#include "app/core/storage/preference_keys.h"
#include "app/l10n/app_localizations.h"

namespace torvelina {

QString windowsSidePaneTabName(WindowsSidePaneTab tab) {
    switch (tab) {
        case WindowsSidePaneTab::library:
            return QStringLiteral("library");
        case WindowsSidePaneTab::radio:
            return QStringLiteral("radio");
        case WindowsSidePaneTab::signal:
            return QStringLiteral("signal");
    }
    return QStringLiteral("library");
}

QString windowsSidePaneTabLabel(const AppLocalizations& t, WindowsSidePaneTab tab) {
    switch (tab) {
        case WindowsSidePaneTab::library:
            return t.wTabLibrary();
        case WindowsSidePaneTab::radio:
            return t.wTabRadio();
        case WindowsSidePaneTab::signal:
            return t.wTabSignal();
    }
    return {};
}

WindowsSidePaneTabNotifier::WindowsSidePaneTabNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(restore(preferences.get())), preferences_(std::move(preferences)) {}

WindowsSidePaneTab WindowsSidePaneTabNotifier::restore(const PreferencesStore* preferences) {
    if (!preferences) return WindowsSidePaneTab::library;
    if (const auto stored = preferences->getString(prefs::windowsSidePaneTab.key())) {
        for (const auto tab :
             {WindowsSidePaneTab::library, WindowsSidePaneTab::radio, WindowsSidePaneTab::signal})
            if (*stored == windowsSidePaneTabName(tab)) return tab;
    }
    if (preferences->getBool(prefs::windowsSidePaneShowsLibrary.key()) == false)
        return WindowsSidePaneTab::signal;
    return WindowsSidePaneTab::library;
}

void WindowsSidePaneTabNotifier::select(WindowsSidePaneTab tab) {
    if (!setState(tab)) return;
    if (preferences_) preferences_->setString(prefs::windowsSidePaneTab.key(), windowsSidePaneTabName(tab));
}

}  // namespace torvelina
