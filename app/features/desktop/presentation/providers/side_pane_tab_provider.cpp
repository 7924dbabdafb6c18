// The providers that side_pane_tab_provider.h declares.
#include "app/features/desktop/presentation/providers/side_pane_tab_provider.h"

namespace torvelina {

const NotifierProvider<SidePaneTabNotifier> sidePaneTabProvider{
    "windowsSidePaneTab",
    [](Ref& ref) { return std::make_shared<SidePaneTabNotifier>(watchPreferencesIfAny(ref)); }};

}  // namespace torvelina
