#pragma once
// `backHandlersProvider`: the back-press handlers of the running application, one list for the
// root view and every inner screen it shows.

#include "app/core/navigation/back_handlers.h"
#include "platform/state/provider.h"

#include <memory>

namespace torvelina {

extern const Provider<std::shared_ptr<BackHandlers>> backHandlersProvider;

}  // namespace torvelina
