/*
 * Turns a section or side pane tab into a newly made widget by a chain of early returns, with a
 * titled placeholder as the last resort. ShellPage::page calls the page builder when a section is
 * first needed and keeps the result, since nothing is cached here and a second call would make a
 * second widget. The provider container is passed on to the real pages and panes, and object names
 * are mostly built from the section or tab name.
 */
#include "app/features/desktop/presentation/shell_pages.h"

#include "app/features/alarm/presentation/pages/alarm_page.h"
#include "app/features/desktop/presentation/library_pane.h"
#include "app/features/desktop/presentation/signal_path_pane.h"
#include "app/features/eq/presentation/equalizer_page.h"
#include "app/features/library/presentation/pages/about_page.h"
#include "app/features/library/presentation/pages/library_page.h"
#include "app/features/main/presentation/radio_page_wiring.h"
#include "app/features/playback/presentation/pages/sleep_timer_page.h"
#include "app/features/playback/presentation/pages/volume_schedule_page.h"
#include "app/features/player/presentation/pages/player_page.h"
#include "app/features/radio/presentation/pages/radio_page.h"
#include "app/features/radio/presentation/pages/radio_relay_page.h"
#include "app/features/radio/presentation/radio_pane.h"
#include "app/features/settings/presentation/pages/settings_page.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/placeholder_page.h"

namespace torvelina {

// The Qt parent owns the returned page; with a null parent the caller does.
QWidget* buildShellPage(DesktopSection section, ProviderContainer* container, QWidget* parent) {
    // SettingsPage takes the container by reference, so a null one must not be dereferenced here.
    // Settings without a container then matches no later branch and ends as the placeholder, still
    // named as a settings page; the alarm branch works the same way.
    if (section == DesktopSection::settings && container) {
        auto* settings = new SettingsPage(*container, parent);
        settings->setObjectName(QStringLiteral("page_") + desktopSectionName(section));
        return settings;
    }
    if (section == DesktopSection::alarm && container) {
        auto* alarms = new alarm::AlarmPage(*container, /*showBackButton=*/false, parent);
        alarms->setObjectName(QStringLiteral("page_") + desktopSectionName(section));
        return alarms;
    }
    if (section == DesktopSection::sleepTimer || section == DesktopSection::volumeSchedule) {
        // The cast gives both arms of the conditional a common type, as the two page classes are
        // otherwise unrelated pointer types.
        QWidget* page = section == DesktopSection::sleepTimer
                            ? static_cast<QWidget*>(new SleepTimerPage(container, parent))
                            : new VolumeSchedulePage(container, parent);
        page->setObjectName(QStringLiteral("page_") + desktopSectionName(section));
        return page;
    }
    if (section == DesktopSection::library) {
        auto* library = new library::LibraryPage(container, parent);
        library->setObjectName(QStringLiteral("page_") + desktopSectionName(section));
        return library;
    }
    if (section == DesktopSection::about) {
        library::AboutPage::Options options;
        // Without a container the relay page option keeps its default value.
        if (container) options.relayPage = radio::radioRelayPageOpener(*container);
        auto* about = new library::AboutPage(/*showBack=*/false, std::move(options), parent);
        about->setObjectName(QStringLiteral("page_") + desktopSectionName(section));
        return about;
    }
    if (section == DesktopSection::radio)
        return buildRadioPage(container, parent);  // names itself page_radio
    if (section == DesktopSection::player) return new player::PlayerPage(container, parent);
    if (section == DesktopSection::equalizer) {
        // The right column shows the desktop's own signal path pane.
        auto* equalizer = new EqualizerPage(
            container,
            [container](QWidget* parent) -> QWidget* {
                // The inner parent is the widget handed to this callback, not the page's own
                // parent. The container is captured as a plain pointer, so it must outlive any
                // later call.
                auto* pane = new SignalPathPane(container, parent);
                pane->setObjectName(QStringLiteral("eqSignalPathPane"));
                return pane;
            },
            parent);
        // This name stays the same while the shell moves the page between the stack and EQ
        // fullscreen.
        equalizer->setObjectName(QString::fromLatin1(kEqualizerSurface));
        return equalizer;
    }
    // The section is captured by value because the title callback may run after this function has
    // returned.
    auto* page = new PlaceholderPage(
        [section](const AppLocalizations& t) { return desktopSectionLabel(t, section); }, parent);
    page->setObjectName(QStringLiteral("page_") + desktopSectionName(section));
    return page;
}

QWidget* buildSidePane(SidePaneTab tab, ProviderContainer* container, QWidget* parent) {
    if (tab == SidePaneTab::library) return new LibraryPane(container, parent);
    if (tab == SidePaneTab::radio) return new RadioPane(container, parent);
    if (tab == SidePaneTab::signal) return new SignalPathPane(container, parent);
    auto* pane =
        new PlaceholderPage([tab](const AppLocalizations& t) { return sidePaneTabLabel(t, tab); }, parent);
    pane->setObjectName(QStringLiteral("sidePane_") + sidePaneTabName(tab));
    return pane;
}

}  // namespace torvelina
