#pragma once
// The selected page index shared by every screen: 0 library, 1 player, 2 equalizer (an empty
// slot of the tabbed page), 3 alarms, 4 hearing test, 5 radio, 6..9 desktop pages.

#include "platform/state/notifier_provider.h"

namespace torvelina {

extern const StateProvider<int> navigationIndexProvider;

}  // namespace torvelina
