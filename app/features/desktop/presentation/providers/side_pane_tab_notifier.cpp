/*
 * Turns the side pane's tabs into stored names and labels, and keeps the chosen one. The notifier
 * starts from `restore` and then changes through `select`. Names are written and matched through
 * `sidePaneTabName`, so altering one there makes choices already stored under it unreadable.
 */
#include "app/features/desktop/presentation/providers/side_pane_tab_notifier.h"

#include "app/core/storage/preference_keys.h"
#include "app/l10n/app_localizations.h"

namespace torvelina {

QString sidePaneTabName(SidePaneTab tab) {
    switch (tab) {
        case SidePaneTab::library:
            return QStringLiteral("library");
        case SidePaneTab::radio:
            return QStringLiteral("radio");
        case SidePaneTab::signal:
            return QStringLiteral("signal");
    }
    return QStringLiteral("library");
}

QString sidePaneTabLabel(const AppLocalizations& t, SidePaneTab tab) {
    switch (tab) {
        case SidePaneTab::library:
            return t.wTabLibrary();
        case SidePaneTab::radio:
            return t.wTabRadio();
        case SidePaneTab::signal:
            return t.wTabSignal();
    }
    return {};
}

// The base class is initialised first, so `restore` reads the store before the pointer is moved
// into the member.
SidePaneTabNotifier::SidePaneTabNotifier(std::shared_ptr<PreferencesStore> preferences)
    : Notifier(restore(preferences.get())), preferences_(std::move(preferences)) {}

SidePaneTab SidePaneTabNotifier::restore(const PreferencesStore* preferences) {
    if (!preferences) return SidePaneTab::library;
    if (const auto stored = preferences->getString(prefs::sidePaneTab.key())) {
        for (const auto tab : {SidePaneTab::library, SidePaneTab::radio, SidePaneTab::signal})
            if (*stored == sidePaneTabName(tab)) return tab;
    }
    // Reached also when the stored name is unknown. A missing value is not equal to false, so it
    // leads to the library.
    if (preferences->getBool(prefs::sidePaneShowsLibrary.key()) == false) return SidePaneTab::signal;
    return SidePaneTab::library;
}

void SidePaneTabNotifier::select(SidePaneTab tab) {
    if (!setState(tab)) return;
    if (preferences_) preferences_->setString(prefs::sidePaneTab.key(), sidePaneTabName(tab));
}

}  // namespace torvelina
