/*
 * Builds the radio page and subscribes it to two settings, handing each subscription to the page.
 */
#include "app/features/main/presentation/radio_page_wiring.h"

#include "app/features/library/presentation/providers/library_view_providers.h"
#include "app/features/radio/presentation/pages/radio_page.h"
#include "app/features/settings/presentation/providers/settings_switch_providers.h"

namespace torvelina {

RadioPage* buildRadioPage(ProviderContainer* container, QWidget* parent) {
    auto* page = new RadioPage(container, Clock::system(), parent);
    // Without a container there is nothing to follow, so the page is returned with its own initial
    // quiet and alphabet settings.
    if (!container) return page;
    page->keep(container->watch(quietDrivingProvider, [page](bool on) { page->setQuietDriving(on); }));
    page->keep(container->watch(library::alphabetIndexVisibilityProvider,
                                [page](bool on) { page->setAlphabetWanted(on); }));
    return page;
}

}  // namespace torvelina
