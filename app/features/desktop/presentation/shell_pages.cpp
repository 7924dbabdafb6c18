#include "app/features/windows/presentation/windows_shell_pages.h"

#include "app/features/settings/presentation/pages/settings_page.h"
#include "app/features/windows/presentation/pages/windows_sleep_timer_page.h"
#include "app/features/windows/presentation/pages/windows_volume_schedule_page.h"
#include "app/features/windows/presentation/windows_equalizer_stand_in.h"
#include "app/features/windows/presentation/windows_library_pane.h"
#include "app/features/windows/presentation/windows_radio_pane.h"
#include "app/features/windows/presentation/windows_signal_path_pane.h"
#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/placeholder_page.h"

namespace torvelina {

QWidget* buildWindowsShellPage(WindowsSection section, ProviderContainer* container) {
    if (section == WindowsSection::settings && container) {
        auto* settings = new SettingsPage(*container, /*showBack=*/false);
        settings->setObjectName(QStringLiteral("page_") + windowsSectionName(section));
        return settings;
    }
    if (section == WindowsSection::sleepTimer || section == WindowsSection::volumeSchedule) {
        QWidget* page = section == WindowsSection::sleepTimer
                            ? static_cast<QWidget*>(new WindowsSleepTimerPage(container))
                            : new WindowsVolumeSchedulePage(container);
        page->setObjectName(QStringLiteral("page_") + windowsSectionName(section));
        return page;
    }
    if (section == WindowsSection::equalizer) {
        auto* equalizer = new WindowsEqualizerStandIn(container);
        equalizer->setObjectName(QString::fromLatin1(kWindowsEqualizerSurface));
        return equalizer;
    }
    auto* page =
        new PlaceholderPage([section](const AppLocalizations& t) { return windowsSectionLabel(t, section); });
    page->setObjectName(QStringLiteral("page_") + windowsSectionName(section));
    return page;
}

QWidget* buildWindowsSidePane(WindowsSidePaneTab tab, ProviderContainer* container) {
    if (tab == WindowsSidePaneTab::library) return new WindowsLibraryPane(container);
    if (tab == WindowsSidePaneTab::radio) return new WindowsRadioPane(container);
    if (tab == WindowsSidePaneTab::signal) return new WindowsSignalPathPane(container);
    auto* pane =
        new PlaceholderPage([tab](const AppLocalizations& t) { return windowsSidePaneTabLabel(t, tab); });
    pane->setObjectName(QStringLiteral("sidePane_") + windowsSidePaneTabName(tab));
    return pane;
}

}  // namespace torvelina
