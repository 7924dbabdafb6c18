// The providers that navigation_index.h declares.
#include "app/core/navigation/navigation_index.h"

namespace torvelina {

const StateProvider<int> navigationIndexProvider{"navigationIndexProvider", 0};

}  // namespace torvelina
