// The providers that navigation_index.h declares: defined once here, so that a file
// including the header does not compile every one of them again.
#include "app/core/navigation/navigation_index.h"

namespace torvelina {

const StateProvider<int> navigationIndexProvider{"navigationIndexProvider", 0};

}  // namespace torvelina
