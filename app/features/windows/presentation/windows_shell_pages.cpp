/*
 * Builds the placeholder widgets for the desktop sections and side pane tabs. Each gets its label
 * through a callback that takes the text table, so the text is not fixed at construction, and an
 * object name by which it can be found.
 */
#include "app/features/windows/presentation/windows_shell_pages.h"

#include "app/l10n/app_localizations.h"
#include "app/shared/widgets/placeholder_page.h"

namespace torvelina {

QWidget* buildWindowsShellPage(WindowsSection section, ProviderContainer*) {
    auto* page =
        new PlaceholderPage([section](const AppLocalizations& t) { return windowsSectionLabel(t, section); });
    // The equalizer has a fixed name of its own; other sections get "page_" plus their section
    // name.
    page->setObjectName(section == WindowsSection::equalizer
                            ? QString::fromLatin1(kWindowsEqualizerSurface)
                            : QStringLiteral("page_") + windowsSectionName(section));
    return page;
}

QWidget* buildWindowsSidePane(WindowsSidePaneTab tab, ProviderContainer*) {
    auto* pane =
        new PlaceholderPage([tab](const AppLocalizations& t) { return windowsSidePaneTabLabel(t, tab); });
    pane->setObjectName(QStringLiteral("sidePane_") + windowsSidePaneTabName(tab));
    return pane;
}

}  // namespace torvelina
