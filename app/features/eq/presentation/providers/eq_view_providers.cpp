// The providers that eq_view_providers.h declares.
#include "app/features/eq/presentation/providers/eq_view_providers.h"

namespace torvelina {

// The starting mode is read from the watched preferences as the notifier is built; with no store
// it starts at full and later changes are not saved.
const NotifierProvider<VisualModeNotifier> visualModeProvider{
    "windowsVisualMode",
    [](Ref& ref) { return std::make_shared<VisualModeNotifier>(watchPreferencesIfAny(ref)); }};

const NotifierProvider<EqSidePanelNotifier> eqSidePanelProvider{
    "windowsEqSidePanel",
    [](Ref& ref) { return std::make_shared<EqSidePanelNotifier>(watchPreferencesIfAny(ref)); }};

}  // namespace torvelina
